#!/usr/bin/env python3
"""Measures the object identifiers of compiled MIBs against an independent tool.

Usage: scripts/oid_truth.py [--telvane BIN] [--show BIN] [--corpus DIR] [--list N] [--enums]

Compiles every file below the corpus folders ietf, iana and net-snmp alone,
with -I naming the three folders, and for each object of the file's own
modules compares the OID that `telvane-show oid NAME` prints with the one that
`snmptranslate -M DIRS -m ALL -On MODULE::NAME` prints (the Debian package
`snmp`). The objects of a file's own modules are the rows of the database
whose module is one of the modules that the run compiled from the file itself
(the -verbose lines "Processing: NAME" that are not those of the pulled-in
modules, which "Importing module NAME" lists in the same order).

With --enums it compares the enumerations instead: for each such object,
the values that `telvane-show enums MODULE::NAME` prints with those of the
SYNTAX that `snmptranslate -Td MODULE::NAME` prints (INTEGER { ... }). An
object counts as enumerated when either side gives it values; the built-in
RowStatus spells destroy(6) "distroy(6)", which counts as equal.

Prints the share of objects that are numeric and equal, every object whose
numbers differ, and the others counted by cause, with a few names each. Skips
itself (exit status 0, a note on standard error) when snmptranslate is not
installed. Exit status: 0 when no object has a different number, 1 when one
does, 2 on a usage error.

Environment: JOBS (files measured in parallel, default 2).
"""
import argparse
import collections
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_CORPUS = os.path.join(os.path.dirname(REPO), "shared", "corpus")
FOLDERS = ["ietf", "iana", "net-snmp"]
NUMERIC = re.compile(r"^\.?[0-9]+(\.[0-9]+)*$")
# The name that the compiler gives a value assignment without a declaration
# head that it knows: no object of the module.
UNKNOWN = "Unknown"
UNKNOWN_CAUSE = "rows named 'Unknown' (a value whose declaration head the compiler does not know)"


def run(argv, cwd=None, env=None):
    proc = subprocess.run(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return proc.returncode, proc.stdout.decode("latin-1"), proc.stderr.decode("latin-1")


def read_database(path):
    """The object rows (name, uid) and the module names by uid of a vorn.mdb."""
    with open(path, "rb") as f:
        f.readline()
        words = f.read().decode("latin-1").split()
    objects, indexes, values = int(words[0]), int(words[1]), int(words[2])
    pos = 3
    rows = []
    for _ in range(objects):
        rows.append((words[pos + 1], int(words[pos + 3])))
        pos += 8
    modules = {}
    index_rows = [words[pos + 3 * i:pos + 3 * i + 3] for i in range(indexes)]
    pos += 3 * indexes
    value_words = words[pos:pos + values]
    for first, count, name in index_rows:
        if name.strip('"') != "mcCurrentMIB":
            continue
        for value in value_words[int(first):int(first) + int(count)]:
            m = re.match(r"^(.*)\((\d+)\)$", value)
            if m:
                modules[int(m.group(2)) - 1] = m.group(1)
    return rows, modules


def own_module_uids(stderr):
    """uids of the modules that the run compiled from the input file itself.
    The modules are processed in the order compiled, the pulled-in ones in
    the order that the "Importing module" lines list them; the input's stand
    among them (after them, unless a module that uses its types follows)."""
    processed = re.findall(r"^Processing: (\S+)$", stderr, re.M)
    imported = re.findall(r"^Importing module (\S+) from ", stderr, re.M)
    own = set()
    pulled = 0
    for uid, name in enumerate(processed, start=1):
        if pulled < len(imported) and name == imported[pulled]:
            pulled += 1
        else:
            own.add(uid)
    return own


def telvane_oids(show, db, names):
    """name -> list of (oid, module tag or None) as telvane-show prints them."""
    found = collections.defaultdict(list)
    for start in range(0, len(names), 200):
        _, out, _ = run([show, "-f", db, "oid"] + names[start:start + 200])
        for line in out.splitlines():
            parts = line.split()
            if len(parts) >= 2:
                tag = parts[2].strip("[]") if len(parts) > 2 else None
                found[parts[0]].append((parts[1], tag))
    return found


def reference_oids(dirs, queries):
    """MODULE::NAME -> numeric OID, or None where snmptranslate knows none.
    snmptranslate stops at the first name it does not know, so the list is
    given again from the one after it."""
    result = {}
    rest = list(queries)
    while rest:
        _, out, err = run(["snmptranslate", "-M", ":".join(dirs), "-m", "ALL", "-On"] + rest)
        answers = [line.strip() for line in out.splitlines() if line.strip()]
        for query, oid in zip(rest, answers):
            result[query] = oid.lstrip(".")
        rest = rest[len(answers):]
        if rest:
            result[rest[0]] = None
            rest = rest[1:]
    return result


SYNTAX_VALUES = re.compile(r"^\s*SYNTAX\s+(\S+)[^{\n]*(?:\{([^}]*)\})?", re.M)
VALUE = re.compile(r"([A-Za-z][\w-]*)\s*\(\s*(-?\d+)\s*\)")


def telvane_values(show, db, queries):
    """MODULE::NAME -> list of value lists ("name(number)" each), as
    telvane-show enums prints them (one line per list)."""
    found = collections.defaultdict(list)
    for start in range(0, len(queries), 200):
        _, out, _ = run([show, "-f", db, "enums"] + queries[start:start + 200])
        for line in out.splitlines():
            parts = line.split()
            if parts:
                found[parts[0]].append(parts[1:])
    return found


def reference_values(dirs, queries):
    """MODULE::NAME -> (syntax word, values) of the SYNTAX that snmptranslate
    -Td prints, or None where it knows no such object. Values only for
    INTEGER { ... }. The answers come in order, each headed by MODULE::NAME
    (the module where snmptranslate found the name first, which may be
    another one that defines it too); snmptranslate stops at the first name
    it does not know, so the list is given again from the one after it."""
    result = {}
    rest = list(queries)
    while rest:
        _, out, _ = run(["snmptranslate", "-M", ":".join(dirs), "-m", "ALL", "-Td"] + rest)
        blocks = []
        modules = []
        for line in out.splitlines():
            if (len(blocks) < len(rest) and "::" in line and
                    line.split("::", 1)[1] == rest[len(blocks)].split("::", 1)[1]):
                blocks.append([])
                modules.append(line.split("::", 1)[0])
            elif blocks:
                blocks[-1].append(line)
        for query, block, module in zip(rest, blocks, modules):
            m = SYNTAX_VALUES.search("\n".join(block))
            if not m:
                result[query] = ("", [], module)  # no SYNTAX: a node, a group, a notification
                continue
            values = ["%s(%s)" % v for v in VALUE.findall(m.group(2) or "")]
            result[query] = (m.group(1), values if m.group(1) == "INTEGER" else [], module)
        rest = rest[len(blocks):]
        if rest:
            result[rest[0]] = None
            rest = rest[1:]
    return result


# The causes that a run must not show: values in the database that the
# object's syntax does not give.
WRONG_VALUES = "VALUES WHERE ITS SYNTAX GIVES NONE"


def enum_cause(module, mine, ref):
    """The cause of an object's values, or None for an object that neither
    side enumerates."""
    if ref is None:
        return "snmptranslate knows no such object" if mine else None
    syntax, values, answered = ref
    if not mine and not values:
        return None
    lists = [[v.replace("distroy(6)", "destroy(6)") for v in l] for l in mine]
    if len(lists) > 1:
        return "equal" if all(l == values for l in lists) else "several value lists"
    spelled = lists[0] if lists else []
    if spelled == values:
        return "equal"
    if answered != module:
        return ("snmptranslate answers with the object of that name of another module (it keeps"
                " one object per name; compare by hand)")
    if not values:
        return WRONG_VALUES + " (%s)" % (syntax or "no SYNTAX")
    if not spelled:
        return "no values in the database"
    if set(spelled) - set(values):
        return ("more values than snmptranslate shows (it drops some: names such as"
                " mandatory or current, values after a comment; compare by hand)")
    return "fewer values than snmptranslate shows (another revision of the type's module)"


def measure_enums(args, path, db, objects, dirs):
    queries = ["%s::%s" % o for o in objects if o[1] != UNKNOWN]
    shown = telvane_values(args.show, db, queries)
    reference = reference_values(dirs, queries)
    results = []
    for query in queries:
        ref = reference.get(query)
        cause = enum_cause(query.split("::", 1)[0], shown.get(query, []), ref)
        if cause is not None:
            module, name = query.split("::", 1)
            results.append((module, name, " ".join(sum(shown.get(query, []), [])) or None,
                            " ".join(ref[1]) if ref else None, cause))
    return results


def measure_file(args, path, scratch):
    """(file, list of (module, name, telvane oid, reference oid, cause))."""
    work = tempfile.mkdtemp(dir=scratch)
    try:
        env = dict(os.environ, TMP=work)
        env.pop("TEMP", None)
        # The folders searched are the -I folders given here, none of the user's.
        env.pop("TELVANE_MIBDIRS", None)
        db = os.path.join(work, "vorn.mdb")
        argv = [args.telvane, "-verbose"]
        for folder in FOLDERS:
            argv += ["-I", os.path.join(args.corpus, folder)]
        status, _, err = run(argv + ["-out", db, path], cwd=work, env=env)
        if not os.path.exists(db):
            return path, [("", "", None, None, "no database (status %d)" % status)]
        rows, modules = read_database(db)
        own = own_module_uids(err)
        objects = [(modules.get(uid, "?"), name) for name, uid in rows if uid in own]
        if args.enums:
            dirs = [os.path.join(args.corpus, folder) for folder in FOLDERS]
            return path, measure_enums(args, path, db, sorted(set(objects)), dirs)
        names = sorted({name for _, name in objects})
        shown = telvane_oids(args.show, db, names)
        queries = ["%s::%s" % o for o in objects if o[1] != UNKNOWN]
        dirs = [os.path.join(args.corpus, folder) for folder in FOLDERS]
        reference = reference_oids(dirs, queries)
        with open(path, "rb") as f:
            source = f.read().decode("latin-1")
        results = []
        for module, name in objects:
            candidates = shown.get(name, [])
            mine = [oid for oid, tag in candidates if tag in (None, module)]
            oid = mine[0] if mine else None
            ref = reference.get("%s::%s" % (module, name))
            results.append((module, name, oid, ref, cause_of(oid, ref, len(mine), name, source)))
        return path, results
    finally:
        shutil.rmtree(work, ignore_errors=True)


# The names that the SMI fixes above every module; a database holds a row
# of them only when the SMI module itself is the input.
SMI_TOP = {"ccitt", "iso", "joint-iso-ccitt", "org", "dod", "internet"}
# The name of an arc without a name: its parent's name, a dot and a number.
ARC = re.compile(r"^.+\.[0-9]+$")


def cause_of(oid, ref, rows, name, source):
    if name == UNKNOWN:
        return UNKNOWN_CAUSE
    if oid is not None and ref is not None and NUMERIC.match(oid):
        if rows > 1:
            return "equal" if oid == ref else "several rows of one name in one module"
        return "equal" if oid == ref else "DIFFERENT NUMBER"
    if oid is None:
        return "telvane-show finds no such object"
    if ref is None:
        if ARC.match(name):
            return ("an arc without a name, which the compiler names after its parent and"
                    " snmptranslate does not name")
        return ("snmptranslate knows no such object (with -m ALL it may take another revision of"
                " the module from another folder)")
    top = oid.split(".")[0]
    if top in SMI_TOP:
        return "chain stops at the SMI's own '%s'" % top
    components = value_components(source, top)
    if components is not None and components > 2:
        return ("chain stops at '%s', whose value has %d components in a form that the compiler"
                " refuses" % (top, components))
    return "chain stops at '%s', defined nowhere in the compilation" % top


def value_components(source, name):
    """The number of components of the value assigned to `name` in the
    source text, or None when no assignment of it is found."""
    m = re.search(r"(?ms)^\s*%s\s.*?::=\s*\{([^}]*)\}" % re.escape(name), source)
    if not m:
        return None
    return len(re.findall(r"[A-Za-z0-9-]+(?:\s*\(\s*\d+\s*\))?", m.group(1)))


def corpus_files(corpus):
    files = []
    for folder in FOLDERS:
        root = os.path.join(corpus, folder)
        for name in sorted(os.listdir(root)):
            path = os.path.join(root, name)
            if os.path.isfile(path):
                files.append(path)
    return files


def report_enums(results, list_count):
    by_cause = collections.defaultdict(list)
    for path, rows in results:
        for module, name, mine, ref, cause in rows:
            by_cause[cause].append((os.path.relpath(path, os.path.dirname(os.path.dirname(path))),
                                    module, name, mine, ref))
    total = sum(len(rows) for rows in by_cause.values())
    equal = len(by_cause.get("equal", []))
    print("files: %d  enumerated objects: %d  values equal: %d (%.2f %%)" %
          (len(results), total, equal, 100.0 * equal / max(total, 1)))
    wrong = 0
    for cause, rows in sorted(by_cause.items(), key=lambda item: -len(item[1])):
        if cause == "equal":
            continue
        bad = cause.startswith(WRONG_VALUES)
        wrong += len(rows) if bad else 0
        print("%6d  %s" % (len(rows), cause))
        listed = rows if bad or cause.startswith("more values") else rows[:list_count]
        for path, module, name, mine, ref in listed:
            print("          %s %s::%s telvane %s reference %s" %
                  (path, module, name, shortened(mine), shortened(ref)))
    return wrong


def shortened(values, most=12):
    """A value list for the listing: its first values and how many more."""
    if values is None:
        return None
    words = values.split()
    return values if len(words) <= most else "%s ... (%d values)" % (" ".join(words[:most]),
                                                                    len(words))


def report(results, list_count):
    total = sum(len(r) for _, r in results)
    by_cause = collections.defaultdict(list)
    for path, rows in results:
        for module, name, oid, ref, cause in rows:
            by_cause[cause].append((os.path.relpath(path, os.path.dirname(os.path.dirname(path))),
                                    module, name, oid, ref))
    equal = len(by_cause.get("equal", []))
    named = total - len(by_cause.get(UNKNOWN_CAUSE, []))
    print("files: %d  objects: %d  numeric and equal: %d (%.2f %%; %.2f %% of the %d that are"
          " not rows named '%s')" % (len(results), total, equal, 100.0 * equal / max(total, 1),
                                     100.0 * equal / max(named, 1), named, UNKNOWN))
    for cause, rows in sorted(by_cause.items(), key=lambda item: -len(item[1])):
        if cause == "equal":
            continue
        shown = rows if cause == "DIFFERENT NUMBER" else rows[:list_count]
        print("%6d  %s" % (len(rows), cause))
        for path, module, name, oid, ref in shown:
            print("          %s %s::%s telvane %s reference %s" % (path, module, name, oid, ref))
    return len(by_cause.get("DIFFERENT NUMBER", []))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--telvane", default=os.path.join(REPO, "build", "telvane"))
    parser.add_argument("--show", default=os.path.join(REPO, "build", "telvane-show"))
    parser.add_argument("--corpus", default=DEFAULT_CORPUS)
    parser.add_argument("--list", type=int, default=5, help="names shown per cause")
    parser.add_argument("--enums", action="store_true",
                        help="compare the enumerations instead of the OIDs")
    args = parser.parse_args()
    if shutil.which("snmptranslate") is None:
        print("oid_truth: snmptranslate is not installed (Debian package snmp); skipped",
              file=sys.stderr)
        return 0
    for binary in (args.telvane, args.show):
        if not os.access(binary, os.X_OK):
            print("oid_truth: not an executable file: %s" % binary, file=sys.stderr)
            return 2
    # The runs happen in scratch directories, so every path is made absolute.
    args.telvane = os.path.abspath(args.telvane)
    args.show = os.path.abspath(args.show)
    args.corpus = os.path.abspath(args.corpus)
    files = corpus_files(args.corpus)
    jobs = int(os.environ.get("JOBS", "2"))
    scratch = tempfile.mkdtemp(prefix="oid_truth.")
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            results = list(pool.map(lambda p: measure_file(args, p, scratch), files))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if args.enums:
        return 1 if report_enums(results, args.list) else 0
    return 1 if report(results, args.list) else 0


if __name__ == "__main__":
    sys.exit(main())
