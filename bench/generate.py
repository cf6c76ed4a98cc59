#!/usr/bin/env python3
"""The inputs of the benchmarks: generated MIB modules and databases.

A module has a branch, tables of twenty columns with descriptions,
enumerated columns and textual conventions, so every pass of the compiler
has work. --notes adds N declarations whose values the compiler refuses
with a note (a bad object number), to measure the cost of diagnostics;
--quiet adds N declarations of exactly the same size that the compiler
passes over without a note (values under internet), the comparison input
of the same size.

A database of any number of objects, for telvane-show, is grown from a
database that telvane compiled from such a module: its tables are copied
under new table numbers until it holds the objects asked for. Everything
else (the header, the codes, the fixed rows and enumerations) is what
telvane wrote. No module can be compiled into a database of 5,000 objects
or more, since the compiler's sorter refuses 5,000 object lines.

Usage: generate.py --objects N [--desc-lines K] [--notes N] [--quiet N]
                   [--name NAME] > out.mib
       generate.py --objects N --database COMPILED.mdb > out.mdb
       generate.py --objects N [...] --companion COMPILED.mdb > out.mdf
bench/bench.py imports it; scripts/size_bench.sh and the pass benchmarks
run it.
"""
import argparse
import os
import re
import sys

HEADER = """{name} DEFINITIONS ::= BEGIN

IMPORTS
    MODULE-IDENTITY, OBJECT-TYPE, Integer32, Counter32, enterprises
        FROM SNMPv2-SMI
    TEXTUAL-CONVENTION, DisplayString, RowStatus
        FROM SNMPv2-TC;

benchMIB MODULE-IDENTITY
    LAST-UPDATED "202601010000Z"
    ORGANIZATION "Telvane benchmarks"
    CONTACT-INFO "none"
    DESCRIPTION  "A generated module."
    ::= {{ enterprises 4242 }}

BenchLevel ::= TEXTUAL-CONVENTION
    STATUS      current
    DESCRIPTION "A generated enumeration."
    SYNTAX      INTEGER {{ low(1), medium(2), high(3) }}

benchObjects OBJECT IDENTIFIER ::= {{ benchMIB 1 }}
"""

COLUMN = """
{col} OBJECT-TYPE
    SYNTAX      {syntax}
    MAX-ACCESS  {access}
    STATUS      current
    DESCRIPTION
{desc}
    ::= {{ {entry} {num} }}
"""


COLUMNS_PER_TABLE = 20

TABLE = """
-- table {n}
{t} OBJECT-TYPE
    SYNTAX      SEQUENCE OF BenchT{n}Entry
    MAX-ACCESS  not-accessible
    STATUS      current
    DESCRIPTION "Table {n}."
    ::= {{ benchObjects {n} }}

{e} OBJECT-TYPE
    SYNTAX      BenchT{n}Entry
    MAX-ACCESS  not-accessible
    STATUS      current
    DESCRIPTION "Row of table {n}."
    INDEX       {{ benchT{n}Index }}
    ::= {{ {t} 1 }}

BenchT{n}Entry ::= SEQUENCE {{ benchT{n}Index Integer32, benchT{n}Value Integer32 }}
"""


def description(k, seed):
    words = ("the value of this column is counted in units of the generated "
             "benchmark and -- not a comment inside quotes -- kept as text").split()
    lines = []
    for i in range(k):
        line = " ".join(words[(seed + i + j) % len(words)] for j in range(10))
        # A source line that starts with "--" is a comment line even inside
        # a quoted text, and would take the closing quote with it.
        if line.startswith("--"):
            line = "and " + line
        lines.append("        " + ('"' if i == 0 else ' ') + line)
    lines[-1] += '"'
    return "\n".join(lines)


def module_text(objects, desc_lines=3, notes=0, quiet=0, name="BENCH-MIB"):
    """The text of a generated module of `objects` objects."""
    out = [HEADER.format(name=name)]
    made = 1  # benchObjects
    table = 0
    syntaxes = ["Integer32", "Counter32", "DisplayString", "BenchLevel",
                "INTEGER { up(1), down(2), testing(3) }", "RowStatus"]
    while made < objects:
        table += 1
        t, e = "benchT%dTable" % table, "benchT%dEntry" % table
        out.append(TABLE.format(n=table, t=t, e=e))
        made += 2
        for c in range(1, COLUMNS_PER_TABLE + 1):
            if made >= objects:
                break
            syntax = syntaxes[(table + c) % len(syntaxes)]
            access = "read-create" if c % 3 else "read-only"
            out.append(COLUMN.format(col="benchT%dC%d" % (table, c), syntax=syntax,
                                     access=access, entry=e, num=c,
                                     desc=description(desc_lines, table * 31 + c)))
            made += 1
    for i in range(notes):
        out.append("benchBad%d OBJECT IDENTIFIER ::= { benchObjects -1 }\n" % i)
    # Same length as the line above: two more name characters, four more
    # digits, and "internet" in place of "benchObjects -".
    for i in range(quiet):
        out.append("benchQuiet%d OBJECT IDENTIFIER ::= { internet 1000 }\n" % i)
    out.append("\nEND\n")
    return "".join(out)


# ---------------------------------------------------------------------------
# A vendor's folder tree: many modules, each compiled alone with -I over
# every folder, as a shell loop over a vendor's MIBs does.

VENDOR_SMI = """-- {vendor}'s root
{smi} DEFINITIONS ::= BEGIN
IMPORTS MODULE-IDENTITY, enterprises FROM SNMPv2-SMI;
{root} MODULE-IDENTITY
    LAST-UPDATED "202601010000Z"
    ORGANIZATION "{vendor}"
    CONTACT-INFO "none"
    DESCRIPTION  "The root of the vendor's modules."
    ::= {{ enterprises {number} }}
{root}Mgmt OBJECT IDENTIFIER ::= {{ {root} 1 }}
END
"""

VENDOR_TC = """{tc} DEFINITIONS ::= BEGIN
IMPORTS TEXTUAL-CONVENTION FROM SNMPv2-TC;
{tc_name} ::= TEXTUAL-CONVENTION
    STATUS      current
    DESCRIPTION "The state of a part."
    SYNTAX      INTEGER {{ ok(1), degraded(2), failed(3) }}
END
"""

VENDOR_MODULE = """{name} DEFINITIONS ::= BEGIN

IMPORTS
    MODULE-IDENTITY, OBJECT-TYPE, Integer32, Counter32
        FROM SNMPv2-SMI
    DisplayString, RowStatus
        FROM SNMPv2-TC
    {root}Mgmt
        FROM {smi}
    {tc_name}
        FROM {tc}{more};

{ident} MODULE-IDENTITY
    LAST-UPDATED "202601010000Z"
    ORGANIZATION "{vendor}"
    CONTACT-INFO "none"
    DESCRIPTION  "Module {index} of the vendor."
    ::= {{ {root}Mgmt {number} }}

{ident}Table OBJECT-TYPE
    SYNTAX      SEQUENCE OF {entry_type}
    MAX-ACCESS  not-accessible
    STATUS      current
    DESCRIPTION "The table of module {index}."
    ::= {{ {ident} 1 }}

{ident}Entry OBJECT-TYPE
    SYNTAX      {entry_type}
    MAX-ACCESS  not-accessible
    STATUS      current
    DESCRIPTION "A row."
    INDEX       {{ {ident}C1 }}
    ::= {{ {ident}Table 1 }}
"""


def vendor_tree(root, vendors=20, modules=200, columns=12, temperatures=False):
    """Writes `vendors` folders of `modules` modules each below `root`
    (once: an existing tree is kept) and returns the folders. Each folder
    holds the vendor's root module and its textual conventions in files
    not named for them, so that a compiler finds them by their headers;
    half the modules are in files named for them, half not. Every fourth
    module imports from IF-MIB (a public module), every tenth from a module
    that no folder holds, as vendors' MIBs do. With `temperatures`, the
    fourth column of every table is named for a temperature
    (v00Part7Temperature), for the queries of a whole tree."""
    folders = []
    for v in range(vendors):
        vendor = "vendor%02d" % v
        folder = os.path.join(root, vendor)
        folders.append(folder)
        if os.path.isdir(folder):
            continue
        os.makedirs(folder + ".part", exist_ok=True)
        prefix = "v%02d" % v
        smi, tc = "VENDOR%02d-SMI" % v, "VENDOR%02d-TC" % v
        names = {"vendor": vendor, "smi": smi, "tc": tc, "prefix": prefix,
                 "root": prefix + "Root", "number": 30000 + v,
                 "tc_name": prefix.upper() + "Status"}
        write(os.path.join(folder + ".part", vendor + "-smi.my"), VENDOR_SMI.format(**names))
        write(os.path.join(folder + ".part", vendor + "-tc.my"), VENDOR_TC.format(**names))
        for i in range(modules):
            name = "V%02d-PART%03d-MIB" % (v, i)
            more = ""
            if i % 4 == 0:
                more += "\n    ifIndex\n        FROM IF-MIB"
            if i % 10 == 0:
                more += "\n    oldThing\n        FROM V%02d-OLD-MIB" % v
            ident = "%sPart%d" % (prefix, i)
            text = [VENDOR_MODULE.format(name=name, more=more, ident=ident, index=i,
                                         entry_type="%sPart%dEntry" % (prefix.upper(), i),
                                         **dict(names, number=i + 1))]
            syntaxes = [("Integer32", "Counter32", "DisplayString", names["tc_name"])[c % 4]
                        for c in range(1, columns + 1)]
            column = (lambda c: "%sTemperature" % ident if temperatures and c == 4
                      else "%sC%d" % (ident, c))
            text.append("\n%sPart%dEntry ::= SEQUENCE { %s }\n" % (
                prefix.upper(), i, ", ".join("%s %s" % (column(c), syntax)
                                             for c, syntax in enumerate(syntaxes, 1))))
            for c, syntax in enumerate(syntaxes, 1):
                text.append(COLUMN.format(col=column(c), syntax=syntax,
                                          access="read-only", entry=ident + "Entry", num=c,
                                          desc=description(2, i + c)))
            text.append("\nEND\n")
            file_name = name + ".my" if i % 2 == 0 else "%s_part%03d.mib" % (prefix, i)
            write(os.path.join(folder + ".part", file_name), "".join(text))
        os.rename(folder + ".part", folder)
    return folders


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


# ---------------------------------------------------------------------------
# Databases.

OBJECT_TOKENS = 8  # number name parent_uid uid flags type access parent
INDEX_TOKENS = 3  # first_value count name
TEMPLATE = re.compile(r"^benchT1(?=[A-Z])")  # the names of table 1


def read_database(path):
    """The header line and the three lists of records of a database."""
    with open(path) as f:
        header = f.readline()
        tokens = f.read().split()
    counts = [int(t) for t in tokens[:3]]
    at = 3
    objects = [tokens[at + i * OBJECT_TOKENS:at + (i + 1) * OBJECT_TOKENS]
               for i in range(counts[0])]
    at += counts[0] * OBJECT_TOKENS
    indexes = [tokens[at + i * INDEX_TOKENS:at + (i + 1) * INDEX_TOKENS]
               for i in range(counts[1])]
    at += counts[1] * INDEX_TOKENS
    values = tokens[at:at + counts[2]]
    return header, objects, indexes, values


def database_text(header, objects, indexes, values):
    tokens = [str(len(objects)), str(len(indexes)), str(len(values))]
    for record in objects + indexes:
        tokens += record
    tokens += values
    return header + "".join(t + " " for t in tokens)


def empty_database(compiled):
    """A database without records, with the header that telvane wrote."""
    header, _, _, _ = read_database(compiled)
    return database_text(header, [], [], [])


def grown_database(compiled, objects):
    """The text of a database of exactly `objects` objects grown from the
    database `compiled`, and the name of the last object added: a column at
    the bottom of the tree. The rows of table 1 (the table, its entry and its
    columns, with the index records of the columns) are copied as tables
    2, 3, ... beyond the module's last, and the rows are ordered by number,
    then name, as telvane orders them."""
    header, rows, indexes, values = read_database(compiled)
    template = [r for r in rows if TEMPLATE.match(r[1])]
    template_indexes = [r for r in indexes if TEMPLATE.match(r[2])]
    if not template or len(rows) > objects:
        sys.exit("generate.py: %s has no table 1, or more than %d objects" % (compiled, objects))
    table = max(int(r[0]) for r in rows if re.match(r"^benchT\d+Table$", r[1]))
    last = None
    while len(rows) < objects:
        table += 1
        prefix = "benchT%d" % table
        for r in template:
            if len(rows) == objects:
                break
            copy = [TEMPLATE.sub(prefix, t) for t in r]
            if copy[1].endswith("Table"):
                copy[0] = str(table)
            rows.append(copy)
            last = copy[1]
        names = set(r[1] for r in rows[-len(template):])
        indexes += [[i[0], i[1], TEMPLATE.sub(prefix, i[2])] for i in template_indexes
                    if TEMPLATE.sub(prefix, i[2]) in names]
    rows.sort(key=lambda r: (int(r[0]), (r[1] + '"').encode()))
    return database_text(header, rows, indexes, values), last


# ---------------------------------------------------------------------------
# The companion of a database (src/base/companion_format.h), as
# telvane -full writes it for a module of module_text: read back from the
# module's own text, so that the two always agree.

FNV_OFFSET = 0xcbf29ce484222325
FNV_PRIME = 0x100000001b3
FNV_MASK = (1 << 64) - 1


def checksum_hex(data):
    """The 64-bit FNV-1a checksum of `data` (bytes) as 16 hexadecimal digits."""
    h = FNV_OFFSET
    for b in data:
        h = ((h ^ b) * FNV_PRIME) & FNV_MASK
    return "%016x" % h


def escaped(text, in_header=False):
    out = []
    for b in text.encode():
        if b == 0x5c:
            out.append("\\\\")
        elif b == 0x0a:
            out.append("\\n")
        elif b < 0x20 or b > 0x7e or (in_header and b == 0x20):
            out.append("\\x%02x" % b)
        else:
            out.append(chr(b))
    return "".join(out)


DEFINITION = re.compile(r"^(?!IMPORTS\b)(\S+) (OBJECT-TYPE|MODULE-IDENTITY|OBJECT IDENTIFIER"
                        r"|::= TEXTUAL-CONVENTION|::= SEQUENCE)", re.M)
CLAUSE = re.compile(r'\b(SYNTAX|MAX-ACCESS|STATUS|INDEX|LAST-UPDATED|ORGANIZATION|CONTACT-INFO)'
                    r'\s+("[^"]*"|\{[^}]*\}|SEQUENCE OF \S+|INTEGER \{[^}]*\}|\S+)')
QUOTED_DESCRIPTION = re.compile(r'\bDESCRIPTION\s+"([^"]*)"')
ENUM_ITEM = re.compile(r"([A-Za-z][\w-]*)\((-?\d+)\)")
TYPE_NAME = re.compile(r"SEQUENCE OF \S+|OCTET STRING|OBJECT IDENTIFIER|[^\s({]+")
# The base types of the types that the generated modules name, and of the
# conventions of SNMPv2-TC that they import; their own conventions are
# added as they are read.
BASES = {"Integer32": "Integer32", "Counter32": "Counter32", "INTEGER": "Integer32",
         "OCTET STRING": "OCTET STRING", "DisplayString": "OCTET STRING",
         "RowStatus": "Integer32"}


def description_of(text):
    """A quoted text as the companion keeps it: line breaks kept, the
    indentation common to its lines after the first removed."""
    lines = text.split("\n")
    rest = [l for l in lines[1:] if l.strip()]
    indent = min((len(l) - len(l.lstrip()) for l in rest), default=0)
    return "\n".join([lines[0]] + [l[indent:] for l in lines[1:]])


def companion_text(module, database, file_name):
    """The companion of `database` (its bytes), compiled from `module`, the
    text of a module that module_text wrote."""
    name = re.search(r"^(\S+) DEFINITIONS", module, re.M).group(1)
    records = [("module %s" % escaped(name, True),
                [("file", file_name), ("language", "SMIv2"),
                 ("line", str(module[:module.index(" DEFINITIONS")].count("\n") + 1))])]
    enums, bases = {}, dict(BASES)
    starts = list(DEFINITION.finditer(module))
    line_number, counted = 1, 0
    for i, m in enumerate(starts):
        block = module[m.start():starts[i + 1].start() if i + 1 < len(starts) else len(module)]
        block = re.sub(r"^--[^\n]*", "", block, flags=re.M)
        defined, what = m.group(1), m.group(2)
        line_number += module.count("\n", counted, m.start())
        counted = m.start()
        line = str(line_number)
        clauses = {}
        for c in CLAUSE.finditer(QUOTED_DESCRIPTION.sub("", block)):
            clauses.setdefault(c.group(1), c.group(2))
        fields = [("line", line)]
        description = QUOTED_DESCRIPTION.search(block)
        if what == "::= SEQUENCE":
            body = re.search(r"SEQUENCE\s*(\{[^}]*\})", block).group(1)
            records.append(("type %s %s" % (name, defined),
                            [("kind", "type")] + fields +
                            [("syntax", "SEQUENCE " + " ".join(body.split()))]))
            continue
        if what == "OBJECT IDENTIFIER":
            records.append(("object %s %s" % (name, defined), [("kind", "node")] + fields))
            continue
        if what == "MODULE-IDENTITY":
            records[0][1].extend([("identity", defined)] +
                                 [(k.lower(), clauses[k].strip('"')) for k in
                                  ("LAST-UPDATED", "ORGANIZATION", "CONTACT-INFO")] +
                                 [("description", description_of(description.group(1)))])
            records.append(("object %s %s" % (name, defined),
                            [("kind", "module-identity")] + fields))
            continue
        syntax = " ".join(clauses["SYNTAX"].split())
        type_name = TYPE_NAME.match(syntax).group(0)
        if what == "::= TEXTUAL-CONVENTION":
            enums[defined] = ENUM_ITEM.findall(syntax)
            bases[defined] = bases[type_name]
            fields = ([("kind", "textual-convention")] + fields +
                      [("status", clauses["STATUS"]), ("syntax", syntax),
                       ("type-name", type_name), ("base", bases[type_name])] +
                      [("enum", "%s %s" % e) for e in enums[defined]])
            records.append(("type %s %s" % (name, defined),
                            fields + [("description", description_of(description.group(1)))]))
            continue
        if syntax.startswith("SEQUENCE OF"):
            kind = "table"
        elif "INDEX" in clauses:
            kind = "row"
        else:
            kind = "column"
        fields = ([("kind", kind)] + fields +
                  [("status", clauses["STATUS"]), ("access", clauses["MAX-ACCESS"]),
                   ("syntax", syntax), ("type-name", type_name)])
        if kind == "column":
            fields.append(("base", bases[type_name]))
            if type_name == "DisplayString":
                fields += [("hint", "255a"), ("size", "0..255")]
            values = ENUM_ITEM.findall(syntax) or enums.get(type_name, [])
            if type_name == "RowStatus":
                values = [("active", "1"), ("notInService", "2"), ("notReady", "3"),
                          ("createAndGo", "4"), ("createAndWait", "5"), ("destroy", "6")]
            fields += [("enum", "%s %s" % v) for v in values]
        if kind == "row":
            fields += [("index", i.strip()) for i in clauses["INDEX"].strip("{}").split(",")]
        fields.append(("description", description_of(description.group(1))))
        records.append(("object %s %s" % (name, defined), fields))
    out = ["telvane companion 1", "database %d %s" % (len(database), checksum_hex(database))]
    for header, fields in records:
        out.append(header)
        for key, value in fields:
            out.append(key + (" " + escaped(value) if value else ""))
    out.append("end %d" % len(records))
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--objects", type=int, required=True)
    ap.add_argument("--desc-lines", type=int, default=3)
    ap.add_argument("--notes", type=int, default=0)
    ap.add_argument("--quiet", type=int, default=0)
    ap.add_argument("--name", default="BENCH-MIB")
    ap.add_argument("--database", metavar="COMPILED.mdb",
                    help="write a database of N objects grown from this one")
    ap.add_argument("--companion", metavar="COMPILED.mdb",
                    help="write the companion of this database, compiled from the module")
    a = ap.parse_args()
    if a.companion:
        with open(a.companion, "rb") as f:
            database = f.read()
        module = module_text(a.objects, a.desc_lines, a.notes, a.quiet, a.name)
        sys.stdout.write(companion_text(module, database, "%s.mib" % a.name))
    elif a.database:
        sys.stdout.write(grown_database(a.database, a.objects)[0])
    else:
        sys.stdout.write(module_text(a.objects, a.desc_lines, a.notes, a.quiet, a.name))


if __name__ == "__main__":
    main()
