// End-to-end runs of telvane-show on instances both ways and on its JSON
// export: a module written for these tests, compiled by telvane; databases
// written by hand for names that need escaping and for row names that hold
// a dot. The JSON is read back with a strict parser and compared with what
// `describe` prints for every node.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "e2e/json_value.h"
#include "e2e/show_runs.h"

namespace telvane::e2e {
namespace {

// A scalar, a table indexed by two not-accessible columns, an object that
// only a notification carries, an enumerated textual convention and an
// inline enumeration, and a branch below the imported mib-2.
constexpr const char* kInstMib =
    "INST-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS enterprises, mib-2, OBJECT-TYPE, NOTIFICATION-TYPE FROM SNMPv2-SMI\n"
    "        TEXTUAL-CONVENTION FROM SNMPv2-TC;\n"
    "inst OBJECT IDENTIFIER ::= { enterprises 4242 }\n"
    "PortState ::= TEXTUAL-CONVENTION\n"
    "    STATUS current\n"
    "    DESCRIPTION \"Up or down.\"\n"
    "    SYNTAX INTEGER { up(1), down(2) }\n"
    "instUptime OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current\n"
    "    DESCRIPTION \"A scalar.\" ::= { inst 1 }\n"
    "instPortTable OBJECT-TYPE SYNTAX SEQUENCE OF InstPortEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"Ports by slot and port.\" ::= { inst 2 }\n"
    "instPortEntry OBJECT-TYPE SYNTAX InstPortEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"A port.\" INDEX { instSlot, instPort }\n"
    "    ::= { instPortTable 1 }\n"
    "InstPortEntry ::= SEQUENCE { instSlot INTEGER, instPort INTEGER, instPortState PortState }\n"
    "instSlot OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS not-accessible STATUS current\n"
    "    DESCRIPTION \"The first index.\" ::= { instPortEntry 1 }\n"
    "instPort OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS not-accessible STATUS current\n"
    "    DESCRIPTION \"The second index.\" ::= { instPortEntry 2 }\n"
    "instPortState OBJECT-TYPE SYNTAX PortState MAX-ACCESS read-write STATUS current\n"
    "    DESCRIPTION \"A column.\" ::= { instPortEntry 3 }\n"
    "instAlarmCode OBJECT-TYPE SYNTAX INTEGER { minor(1), major(2) }\n"
    "    MAX-ACCESS accessible-for-notify STATUS current\n"
    "    DESCRIPTION \"Carried by the alarm.\" ::= { inst 3 }\n"
    "instNotifications OBJECT IDENTIFIER ::= { inst 4 }\n"
    "instAlarm NOTIFICATION-TYPE OBJECTS { instAlarmCode } STATUS current\n"
    "    DESCRIPTION \"An alarm.\" ::= { instNotifications 1 }\n"
    "instMib2 OBJECT IDENTIFIER ::= { mib-2 4242 }\n"
    "instMib2Count OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current\n"
    "    DESCRIPTION \"Below a name the database does not hold.\" ::= { instMib2 1 }\n"
    "END\n";

void compile_inst_mib(const Sandbox& box) {
  box.write("inst.mib", kInstMib);
  compile(box, {"inst.mib"});
}

TEST(ShowInstances, BothWaysForScalarsColumnsIndexesAndNotificationObjects) {
  Sandbox box;
  compile_inst_mib(box);
  const std::string port_state = "1.3.6.1.4.1.4242.2.1.3";
  const Expected runs[] = {
      {{"oid", "instUptime.0", "instPortState.3.17", "instSlot.3.17", "instAlarmCode.0",
        "mib-2.4242.1.0"},
       "instUptime.0 1.3.6.1.4.1.4242.1.0\ninstPortState.3.17 " + port_state +
           ".3.17\ninstSlot.3.17 1.3.6.1.4.1.4242.2.1.1.3.17\n"
           "instAlarmCode.0 1.3.6.1.4.1.4242.3.0\nmib-2.4242.1.0 1.3.6.1.2.1.4242.1.0\n",
       "",
       0},
      // Index columns and the objects that a notification carries are
      // stored as not accessible; their instances read all the same.
      {{"name", "1.3.6.1.4.1.4242.1.0", port_state + ".3.17", ".1.3.6.1.4.1.4242.2.1.1.3.17",
        "1.3.6.1.4.1.4242.2.1.2.3.17", "1.3.6.1.4.1.4242.3.0", "1.3.6.1.2.1.4242.1.0"},
       "1.3.6.1.4.1.4242.1.0 instUptime.0\n" + port_state +
           ".3.17 instPortState.3.17\n.1.3.6.1.4.1.4242.2.1.1.3.17 instSlot.3.17\n"
           "1.3.6.1.4.1.4242.2.1.2.3.17 instPort.3.17\n1.3.6.1.4.1.4242.3.0 instAlarmCode.0\n"
           "1.3.6.1.2.1.4242.1.0 instMib2Count.0\n",
       "",
       0},
      // MODULE::NAME with an instance, both ways; a name followed by the
      // numbers of objects below it is that object, not an instance.
      {{"oid", "INST-MIB::instPortState.3.17", "inst.2.1.3.3.17", "instPortEntry.3.3.17",
        "inst.2.1"},
       "INST-MIB::instPortState.3.17 " + port_state + ".3.17\ninst.2.1.3.3.17 " + port_state +
           ".3.17\ninstPortEntry.3.3.17 " + port_state + ".3.17\ninst.2.1 1.3.6.1.4.1.4242.2.1\n",
       "",
       0},
      {{"name", "INST-MIB::instUptime.0", "INST-MIB::inst.2.1.3.3.17"},
       "INST-MIB::instUptime.0 instUptime.0\nINST-MIB::inst.2.1.3.3.17 instPortState.3.17\n",
       "",
       0},
      // Below a branch, a row or a table there is no instance: the message
      // says where the numbers left the tree and why.
      {{"oid", "inst.9", "INST-MIB::inst.2.1.9.1", "instPortTable.7", "mib-2.7", "nothing.1",
        "NOPE::inst.1"},
       "",
       "telvane-show: no object named 'inst.9': 'inst' has objects below it, none numbered 9\n"
       "telvane-show: no object named 'INST-MIB::inst.2.1.9.1': 'instPortEntry' has objects "
       "below it, none numbered 9\n"
       "telvane-show: no object named 'instPortTable.7': 'instPortTable' is a table; its "
       "instances follow its columns\n"
       "telvane-show: no object named 'mib-2.7': 'mib-2' has objects below it, none numbered 7\n"
       "telvane-show: no object named 'nothing.1'\n"
       "telvane-show: no module named 'NOPE'\n",
       1},
      {{"name", "1.3.6.1.4.1.4242.2.1.9.1", "1.3.6.1.4.1.4242.2.5", "1.3.6.1.4.1.4242.9"},
       "",
       "telvane-show: no object on 1.3.6.1.4.1.4242.2.1.9.1 (nearest: instPortEntry.9.1)\n"
       "telvane-show: no object on 1.3.6.1.4.1.4242.2.5 (nearest: instPortTable.5)\n"
       "telvane-show: no object on 1.3.6.1.4.1.4242.9 (nearest: inst.9)\n",
       1},
      // What was found is printed, what was not is said, and the status is 1.
      {{"oid", "instUptime.0", "inst.9"},
       "instUptime.0 1.3.6.1.4.1.4242.1.0\n",
       "telvane-show: no object named 'inst.9': 'inst' has objects below it, none numbered 9\n",
       1},
  };
  for (const Expected& e : runs)
    expect_run(box, e);
}

std::string member_text(const JsonValue& node, const char* key) {
  const JsonValue* value = node.get(key);
  EXPECT_TRUE(value != nullptr && value->kind == JsonValue::Kind::kString) << key;
  return value != nullptr ? value->text : std::string();
}

const std::vector<JsonValue>& children_of(const JsonValue& node) {
  static const std::vector<JsonValue> kNone;
  const JsonValue* children = node.get("children");
  EXPECT_TRUE(children != nullptr && children->kind == JsonValue::Kind::kArray);
  return children != nullptr ? children->items : kNone;
}

// A node as `describe` would print it.
std::string as_description(const JsonValue& node) {
  std::string text =
      "name: " + member_text(node, "name") + "\noid: " + member_text(node, "oid") + "\n";
  std::string children = "children: " + std::to_string(children_of(node).size()) + "\n";
  if (node.get("module") == nullptr) {
    EXPECT_EQ(3u, node.members.size()) << text;  // a heading: name, oid, children
    return text + children + "note: not in the database; objects hang from it\n";
  }
  for (const char* key : {"module", "parent", "type", "access"})
    text += std::string(key) + ": " + member_text(node, key) + "\n";
  text += children;
  const JsonValue* enums = node.get("enums");
  EXPECT_TRUE(enums != nullptr && enums->kind == JsonValue::Kind::kArray);
  if (enums == nullptr) return text;
  for (const JsonValue& list : enums->items) {
    text += "enums:";
    for (const JsonValue& value : list.items) {
      const JsonValue* number = value.get("number");
      EXPECT_TRUE(number != nullptr && number->kind == JsonValue::Kind::kNumber);
      text += " " + member_text(value, "name") + "(" + (number ? number->text : "") + ")";
    }
    text += "\n";
  }
  return text;
}

// Every node of `nodes` and below, depth first.
void collect(const std::vector<JsonValue>& nodes, std::vector<const JsonValue*>& all) {
  for (const JsonValue& node : nodes) {
    all.push_back(&node);
    collect(children_of(node), all);
  }
}

// The numbers of a numeric OID, for comparing OIDs as OIDs.
std::vector<long long> oid_numbers(const std::string& oid) {
  std::vector<long long> numbers;
  size_t start = 0;
  for (size_t dot; (dot = oid.find('.', start)) != std::string::npos; start = dot + 1)
    numbers.push_back(std::stoll(oid.substr(start, dot - start)));
  numbers.push_back(std::stoll(oid.substr(start)));
  return numbers;
}

TEST(ShowJson, WholeTreeAndSubtreeAgreeWithDescribeForEveryNode) {
  Sandbox box;
  compile_inst_mib(box);
  RunResult whole = show(box, {"json"});
  ASSERT_EQ(0, whole.status) << whole.describe() << whole.err;
  EXPECT_EQ("", whole.err);
  JsonValue tree = parsed(whole);
  ASSERT_EQ(JsonValue::Kind::kArray, tree.kind);
  std::vector<const JsonValue*> nodes;
  collect(tree.items, nodes);
  // Each node as describe prints it, against describe of every name.
  std::vector<std::string> from_json, names;
  for (const JsonValue* node : nodes) {
    from_json.push_back(as_description(*node));
    std::string name = member_text(*node, "name");
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    // Children in OID order.
    const std::vector<JsonValue>& children = children_of(*node);
    for (size_t i = 1; i < children.size(); ++i)
      EXPECT_LE(oid_numbers(member_text(children[i - 1], "oid")),
                oid_numbers(member_text(children[i], "oid")))
          << name;
  }
  std::vector<std::string> args = {"describe"};
  args.insert(args.end(), names.begin(), names.end());
  RunResult described = show(box, args);
  ASSERT_EQ(0, described.status) << described.err;
  std::vector<std::string> from_describe;
  std::string text = described.out + "\n";
  for (size_t start = 0, end; (end = text.find("\n\n", start)) != std::string::npos;
       start = end + 2)
    from_describe.push_back(text.substr(start, end - start + 1));
  std::sort(from_json.begin(), from_json.end());
  std::sort(from_describe.begin(), from_describe.end());
  EXPECT_EQ(from_describe, from_json);
  // The fixed rows, the module's 12 objects and the headings internet and
  // mib-2 are all there.
  EXPECT_EQ(8u + 12u + 2u, nodes.size());

  // A subtree, by name and by OID, is the same node as in the whole tree.
  const JsonValue* table = nullptr;
  for (const JsonValue* node : nodes)
    if (member_text(*node, "name") == "instPortTable") table = node;
  ASSERT_NE(nullptr, table);
  for (const char* target : {"instPortTable", "INST-MIB::instPortTable", "1.3.6.1.4.1.4242.2"}) {
    SCOPED_TRACE(target);
    RunResult sub = show(box, {"json", target});
    EXPECT_EQ(0, sub.status) << sub.err;
    JsonValue value = parsed(sub);
    ASSERT_EQ(1u, value.items.size());
    EXPECT_TRUE(value.items[0] == *table);
  }
  // A heading holds its name, its OID and its children only.
  JsonValue heading = parsed(show(box, {"json", "mib-2"}));
  ASSERT_EQ(1u, heading.items.size());
  EXPECT_EQ(
      "name: mib-2\noid: 1.3.6.1.2.1\nchildren: 1\nnote: not in the database; objects hang "
      "from it\n",
      as_description(heading.items[0]));
  // Exit statuses and messages as for tree.
  expect_run(box, {{"json", "nothing"}, "", "telvane-show: no object named 'nothing'\n", 1});
  expect_run(box, {{"json", "1.3.6.1.4.1.4242.1.0"},
                   "",
                   "telvane-show: no object on 1.3.6.1.4.1.4242.1.0 (nearest: instUptime.0)\n",
                   1});
}

// Names may hold any byte but white space: the JSON escapes what it must,
// keeps valid UTF-8 and writes any other byte as the character of its
// number. Enumeration numbers are JSON numbers whatever digits the file has.
TEST(ShowJson, NamesThatNeedEscapingGiveValidJson) {
  Sandbox box;
  box.write("e.mdb", kShowHeader +
                         "6 1 3 "
                         "1 / 0 0 0 5 3 internet "
                         "7 q\"uote 0 0 0 2 1 / "
                         "8 back\\slash 0 0 0 2 1 / "
                         "9 ctl\x01\x1f\x7f 0 0 0 2 1 / "
                         "10 caf\xc3\xa9 0 0 0 2 1 / "
                         "11 lat\xe9n 0 0 0 2 1 / "
                         "0 3 q\"uote "
                         "a\"b(1) c\\d(-02) e\x02(007) ");
  RunResult run = show(box, {"-f", "e.mdb", "json"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("\"lat\\u00e9n\""));
  JsonValue tree = parsed(run);
  ASSERT_EQ(1u, tree.items.size());
  ASSERT_EQ(1u, children_of(tree.items[0]).size());
  const std::vector<JsonValue>& rows = children_of(children_of(tree.items[0])[0]);
  std::vector<std::string> names;
  for (const JsonValue& row : rows)
    names.push_back(member_text(row, "name"));
  EXPECT_EQ((std::vector<std::string>{"q\"uote", "back\\slash", "ctl\x01\x1f\x7f", "caf\xc3\xa9",
                                      "lat\xc3\xa9n"}),
            names);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ("enums: a\"b(1) c\\d(-2) e\x02(7)\n",
            as_description(rows[0]).substr(as_description(rows[0]).find("enums:")));
}

// Rows named like `adslAtucTraps.0`, an arc without a name of its own: the
// name reads whole, an instance may follow it, and a row whose name is the
// whole text wins over the same text read as a name and numbers.
TEST(ShowDottedNames, ReadAsNamesWithInstancesAndInJson) {
  Sandbox box;
  box.write("d.mdb", kShowHeader +
                         "8 1 2 "
                         "1 / 0 0 0 5 3 internet "
                         "94 adslLineMib 0 1 0 5 3 transmission "
                         "2 adslAtucTraps 1 1 0 5 3 adslLineMib "
                         "0 adslAtucTraps.0 1 1 0 5 3 adslAtucTraps "
                         "1 adslAtucRateChangeTrap 1 1 0 5 3 adslAtucTraps.0 "
                         "7 decoy 1 1 0 5 3 adslLineMib "
                         "1 decoyChild 1 1 0 2 1 decoy "
                         "9 decoy.1 1 1 0 2 1 adslLineMib "
                         "0 2 mcCurrentMIB ROOT-MIB(1) ADSL-LINE-MIB(2) ");
  const std::string traps = "1.3.6.1.2.1.10.94.2";
  const Expected runs[] = {
      {{"-f", "d.mdb", "oid", "adslAtucTraps.0", "ADSL-LINE-MIB::adslAtucTraps.0",
        "adslAtucTraps.0.1", "decoy.1", "decoy.1.5", "adslAtucRateChangeTrap"},
       "adslAtucTraps.0 " + traps + ".0\nADSL-LINE-MIB::adslAtucTraps.0 " + traps +
           ".0\nadslAtucTraps.0.1 " + traps +
           ".0.1\ndecoy.1 1.3.6.1.2.1.10.94.9\ndecoy.1.5 1.3.6.1.2.1.10.94.9.5\n"
           "adslAtucRateChangeTrap " +
           traps + ".0.1\n",
       "",
       0},
      {{"-f", "d.mdb", "oid", "adslAtucTraps.0.7"},
       "",
       "telvane-show: no object named 'adslAtucTraps.0.7': 'adslAtucTraps.0' has objects below "
       "it, none numbered 7\n",
       1},
      {{"-f", "d.mdb", "name", traps + ".0", traps + ".0.1", "adslAtucTraps.0", "adslAtucTraps.0.1",
        "1.3.6.1.2.1.10.94.9.5", "decoy.1"},
       traps + ".0 adslAtucTraps.0\n" + traps +
           ".0.1 adslAtucRateChangeTrap\nadslAtucTraps.0 adslAtucTraps.0\n"
           "adslAtucTraps.0.1 adslAtucRateChangeTrap\n1.3.6.1.2.1.10.94.9.5 decoy.1.5\n"
           "decoy.1 decoy.1\n",
       "",
       0},
      {{"-f", "d.mdb", "tree", "adslAtucTraps.0"},
       "adslAtucTraps.0(0)\n  adslAtucRateChangeTrap(1)\n",
       "",
       0},
      {{"-f", "d.mdb", "describe", "decoy.1"},
       "name: decoy.1\noid: 1.3.6.1.2.1.10.94.9\nmodule: ADSL-LINE-MIB\nparent: adslLineMib\n"
       "type: INTEGER\naccess: read-only\nchildren: 0\n",
       no_companion_note("d.mdf"),
       0},
  };
  for (const Expected& e : runs)
    expect_run(box, e);
  for (const char* target : {"adslAtucTraps.0", "decoy.1"}) {
    SCOPED_TRACE(target);
    JsonValue value = parsed(show(box, {"-f", "d.mdb", "json", target}));
    ASSERT_EQ(1u, value.items.size());
    EXPECT_EQ(target, member_text(value.items[0], "name"));
  }
  JsonValue traps_json = parsed(show(box, {"-f", "d.mdb", "json", "adslAtucTraps.0"}));
  ASSERT_EQ(1u, traps_json.items.size());
  EXPECT_EQ(traps + ".0", member_text(traps_json.items[0], "oid"));
  ASSERT_EQ(1u, children_of(traps_json.items[0]).size());
  EXPECT_EQ("adslAtucRateChangeTrap", member_text(children_of(traps_json.items[0])[0], "name"));
}

// The reader that the tests above rely on refuses what is not JSON.
TEST(JsonReader, RefusesWhatIsNotStrictJson) {
  const char* bad[] = {"",           "[1,]",          "[01]",          "{\"a\":1,\"a\":2}",
                       "[\"\x01\"]", "[\"\xe9\"]",    "[\"\\ud800\"]", "[\"\xed\xa0\x80\"]",
                       "[1] x",      "{\"a\" 1}",     "[\"\\x41\"]",   "[-]",
                       "[1.]",       "[\"\xc0\x80\"]"};
  for (const char* text : bad) {
    JsonValue value;
    std::string error;
    EXPECT_FALSE(parse_json(text, value, error)) << text;
  }
  JsonValue value;
  std::string error;
  ASSERT_TRUE(
      parse_json(" [\"\\u00e9\\ud83d\\ude00\\n\", -0.5e+3, {\"k\": [true, null]}] ", value, error))
      << error;
  EXPECT_EQ("\xc3\xa9\xf0\x9f\x98\x80\n", value.items[0].text);
  EXPECT_EQ("-0.5e+3", value.items[1].text);
}

}  // namespace
}  // namespace telvane::e2e
