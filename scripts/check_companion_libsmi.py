#!/usr/bin/env python3
"""Checks what telvane -full writes of each definition against libsmi.

Usage: scripts/check_companion_libsmi.py [--telvane BIN] [--corpus DIR]
           [--jobs N] [--examples N] [FILE ...]

Compiles every file of the corpus (or the FILEs given) with
`telvane -full -I DIR ...` over the corpus folders, reads the companion that
it writes beside the database with a small parser of its own, and runs
`smidump -f xml -k FILE` with the same folders on SMIPATH. For every object
of the file's modules that both know (same module, same name) it compares:
description and reference (white space folded), units, status, the type
name of the syntax, the base type, the enumeration and BITS labels, the
display hint, DEFVAL, INDEX (with IMPLIED) or AUGMENTS, and the objects of
notifications and traps. It prints per field how many objects were
compared and how many agree, then every difference, grouped by field and by
cause, with examples. The exit status is 0 when every field agrees on at
least 99.5 % of the objects compared, 1 otherwise, 2 when a tool is
missing.

libsmi says some things its own way; these are the same value, not
differences: INTEGER is its Integer32 (and SMIv1's Counter and Gauge are
Counter32 and Gauge32); the base type is the SMI's own type that libsmi's
chain of types ends at, or the base type it gives the last one (OctetString
is OCTET STRING, Enumeration is Integer32, and Unsigned32, Unsigned64 and
OctetString stand for the SMI types that libsmi groups under them, SMIv1's
NetworkAddress among the octet strings); named numbers are listed in the
order of their numbers; a DEFVAL of BITS is "(a, b)" in that order, of an
OBJECT IDENTIFIER its number, of a hexadecimal string 0x and its digits (or
the text, where libsmi shows it so).
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_CORPUS = os.path.join(os.path.dirname(REPO), "shared", "corpus")
FIELDS = ["description", "reference", "units", "status", "type-name", "base", "enum",
          "bits", "hint", "defval", "index", "augments", "objects"]
THRESHOLD = 0.995

# ---------------------------------------------------------------------------
# The companion file (its format: src/base/companion_format.h).


def unescape(text):
    out = bytearray()
    i = 0
    raw = text.encode("latin-1")
    while i < len(raw):
        c = raw[i]
        if c != 0x5C:
            out.append(c)
            i += 1
            continue
        e = raw[i + 1:i + 2]
        if e == b"\\":
            out.append(0x5C)
            i += 2
        elif e == b"n":
            out.append(0x0A)
            i += 2
        elif e == b"x":
            out.append(int(raw[i + 2:i + 4], 16))
            i += 4
        else:
            raise ValueError("bad escape in %r" % text)
    return out.decode("utf-8", "replace")


def read_companion(path):
    """{(module, name): {key: [values]}} for the object and type records,
    and {module: {key: [values]}} for the module records."""
    objects, modules = {}, {}
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    if not lines or not lines[0].startswith("telvane companion "):
        raise ValueError("%s: not a companion file" % path)
    fields = None
    for line in lines[2:]:
        words = line.split(" ")
        if words[0] in ("object", "type") and len(words) == 3:
            fields = objects.setdefault((unescape(words[1]), unescape(words[2])), {})
            fields["#record"] = [words[0]]
        elif words[0] == "module" and len(words) == 2:
            fields = modules.setdefault(unescape(words[1]), {})
        elif words[0] == "end" or not line:
            fields = None
        elif fields is not None:
            key, _, value = line.partition(" ")
            fields.setdefault(key, []).append(unescape(value))
    return objects, modules


# ---------------------------------------------------------------------------
# libsmi's view: smidump -f xml.


class Smidump:
    """Runs smidump and keeps what it says of each module it was asked for."""

    def __init__(self, path_dirs):
        self.env = dict(os.environ, SMIPATH=":".join(path_dirs))
        self.modules = {}  # name: parsed xml root or None

    def dump(self, what):
        run = subprocess.run(["smidump", "-k", "-f", "xml", what], env=self.env,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        text = run.stdout.decode("utf-8", "replace")
        if "<smi" not in text:
            return None
        try:
            return ET.fromstring(text)
        except ET.ParseError:
            return None

    def module(self, name):
        if name not in self.modules:
            self.modules[name] = self.dump(name)
        return self.modules[name]


def fold(text):
    return " ".join((text or "").split())


def typedefs_of(root):
    found = {}
    if root is None:
        return found
    for td in root.iter("typedef"):
        if td.get("name"):
            found[td.get("name")] = td
    return found


# The base types in one set of words: SMIv1's in SMIv2's, libsmi's own
# (OctetString, Enumeration ...) in the SMI's.
SMI_BASE = {
    "INTEGER": "Integer32", "Counter": "Counter32", "Gauge": "Gauge32",
    "OctetString": "OCTET STRING", "ObjectIdentifier": "OBJECT IDENTIFIER", "Bits": "BITS",
    "Enumeration": "Integer32",
}
INLINE_TYPE_NAMES = {"Enumeration": "Integer32", "Integer32": "Integer32",
                     "OctetString": "OctetString", "ObjectIdentifier": "ObjectIdentifier",
                     "Bits": "Bits", "Unsigned32": "Unsigned32"}
BUILT_IN_NAMES = {"INTEGER": "Integer32", "Integer32": "Integer32", "OCTET STRING": "OctetString",
                  "OBJECT IDENTIFIER": "ObjectIdentifier", "BITS": "Bits"}


class LibsmiFacts:
    """The facts of a syntax as libsmi has them, the chain of typedefs
    followed across modules."""

    def __init__(self, smidump, root):
        self.smidump = smidump
        self.local = typedefs_of(root)
        self.root = root

    def typedef(self, module, name):
        if module == "" or module is None:
            return None
        if self.root is not None and module == self.root.find("module").get("name"):
            return self.local.get(name)
        return typedefs_of(self.smidump.module(module)).get(name)

    def chain(self, syntax):
        """The typedefs from the syntax's own (inline) one up its parents:
        a list of (module, name, element)."""
        out = []
        if syntax is None:
            return out
        inline = syntax.find("typedef")
        ref = syntax.find("type")
        if inline is not None:
            out.append(("", "", inline))
            parent = inline.find("parent")
            module, name = (parent.get("module"), parent.get("name")) if parent is not None \
                else (None, None)
        elif ref is not None:
            module, name = ref.get("module"), ref.get("name")
        else:
            return out
        seen = 0
        while name and seen < 20:
            seen += 1
            td = self.typedef(module, name)
            out.append((module, name, td))
            if td is None:
                break
            parent = td.find("parent")
            if parent is None:
                break
            module, name = parent.get("module"), parent.get("name")
        return out

    def facts(self, syntax):
        chain = self.chain(syntax)
        type_name = None
        for module, name, _ in chain:
            if name:
                type_name = name
                break
        # An inline type without a parent is named by its base type.
        if type_name is None and chain and chain[0][2] is not None:
            type_name = INLINE_TYPE_NAMES.get(chain[0][2].get("basetype"))
        base = hint = None
        named = None
        # The base type: the SMI's own type that the chain ends at, else
        # the base type that libsmi gives the last typedef.
        grouped = False
        for module, name, td in chain:
            if td is None and name:
                base, grouped = SMI_BASE.get(name, name), False
            elif td is not None and td.get("basetype"):
                base = SMI_BASE.get(td.get("basetype"), td.get("basetype"))
                grouped = base in LIBSMI_GROUPS
        for module, name, td in chain:
            if td is None:
                continue
            fmt = td.find("format")
            if hint is None and fmt is not None:
                hint = fmt.text
            nn = td.findall("namednumber")
            if named is None and nn:
                named = [(n.get("name"), n.get("number")) for n in nn]
        return type_name, base, grouped, hint, named


def oid_names(roots):
    names = {}
    for root in roots:
        if root is None:
            continue
        for el in root.iter():
            if el.get("oid") and el.get("name"):
                names.setdefault(el.get("name"), el.get("oid"))
    return names


# ---------------------------------------------------------------------------
# The comparison.

STATUS_V1 = {"mandatory": "mandatory", "optional": "optional"}


# The base types that libsmi gives a typedef group the SMI's: a typedef of
# Counter32 has the base type Unsigned32.
LIBSMI_GROUPS = {
    "Unsigned32": {"Counter32": "Unsigned32", "Gauge32": "Unsigned32", "TimeTicks": "Unsigned32"},
    "Unsigned64": {"Counter64": "Unsigned64"},
    "OCTET STRING": {"IpAddress": "OCTET STRING", "Opaque": "OCTET STRING",
                     "NetworkAddress": "OCTET STRING"},
}


def our_base(fields):
    base = first(fields, "base")
    return None if base is None else SMI_BASE.get(base, base)


def first(fields, key):
    values = fields.get(key)
    return values[0] if values else None


def hex_to_libsmi(value):
    m = re.fullmatch(r"'([0-9A-Fa-f]*)'[Hh]", value)
    if m:
        return "0x" + m.group(1).lower() if m.group(1) else '""'
    m = re.fullmatch(r"'([01]*)'[Bb]", value)
    if m:
        return "0x%X" % int(m.group(1), 2) if m.group(1) else '""'
    return None


def our_defval(value, base, names, bit_numbers):
    """Our DEFVAL in libsmi's words: BITS as "(a, b)" in the order of
    their numbers, an OBJECT IDENTIFIER as its number, a hexadecimal string
    as 0x and its digits."""
    if value is None:
        return None
    v = value.strip()
    if v.startswith("{") and v.endswith("}"):
        inner = v[1:-1].strip()
        if base == "OBJECT IDENTIFIER":
            parts = inner.split()
            if parts and all(p.isdigit() for p in parts):
                return ".".join(parts)
            if len(parts) == 1:
                return names.get(parts[0], v)
        items = [s.strip() for s in inner.split(",") if s.strip()]
        items.sort(key=lambda b: bit_numbers.get(b, 0))
        return "(" + ", ".join(items) + ")"
    converted = hex_to_libsmi(v)
    if converted is not None:
        return converted
    if base == "OBJECT IDENTIFIER" and v in names:
        return names[v]
    return v


def their_defval(value, mine):
    """libsmi writes a hexadecimal string that is all printable as text."""
    if value and mine and mine.startswith("0x") and value.startswith('"'):
        try:
            if bytes.fromhex(mine[2:]).decode("ascii") == value[1:-1]:
                return mine
        except ValueError:
            pass
    return value


def libsmi_defval(el):
    d = el.find("default")
    return None if d is None else (d.text or "")


def by_number(named):
    """Named numbers in the order of their numbers, as libsmi lists them."""
    if not named:
        return named
    def number(item):
        try:
            return int(item[1])
        except ValueError:
            return 0
    return sorted(named, key=number)


def compare_node(el, ours, facts, names, add, module_el):
    """Compares one object both know; add(field, ours, theirs) records a
    comparison."""
    syntax = el.find("syntax")
    type_name, base, grouped, hint, named = facts.facts(syntax)
    identity = module_el is not None and first(ours, "kind") == "module-identity"
    # libsmi keeps a MODULE-IDENTITY's texts with the module; the macro
    # has no STATUS, which libsmi gives as current.
    described = module_el if identity else el
    add("description", fold(first(ours, "description")) or None,
        fold(described.findtext("description")) or None)
    add("reference", fold(first(ours, "reference")) or None, fold(el.findtext("reference")) or None)
    add("units", first(ours, "units"), el.findtext("units"))
    # Nor has TRAP-TYPE.
    if not identity and first(ours, "kind") != "trap":
        add("status", first(ours, "status"), el.get("status"))
    if syntax is not None:
        mine = first(ours, "type-name")
        add("type-name", BUILT_IN_NAMES.get(mine, mine), BUILT_IN_NAMES.get(type_name, type_name))
        mine_base = our_base(ours)
        if grouped:
            mine_base = LIBSMI_GROUPS[base].get(mine_base, mine_base)
        add("base", mine_base, base)
        labels = by_number([tuple(v.split(" ", 1)) for v in ours.get("enum", [])]) or None
        bits = by_number([tuple(v.split(" ", 1)) for v in ours.get("bits", [])]) or None
        theirs = by_number(named) if named else None
        if base == "BITS":
            add("bits", bits, theirs)
        else:
            add("enum", labels, theirs)
        add("hint", first(ours, "hint"), hint)
        bit_numbers = {label: int(number) for label, number in (bits or []) if number.lstrip("-").isdigit()}
        mine_defval = our_defval(first(ours, "defval"), base, names, bit_numbers)
        add("defval", mine_defval, their_defval(libsmi_defval(el), mine_defval))
    linkage = el.find("linkage")
    if el.tag == "row":
        mine_index = ours.get("index", [])
        theirs_index = []
        implied = linkage is not None and linkage.get("implied") == "true"
        aug = None
        if linkage is not None:
            theirs_index = [i.get("name") for i in linkage.findall("index")]
            a = linkage.find("augments")
            aug = a.get("name") if a is not None else None
        if implied and theirs_index:
            theirs_index[-1] = "IMPLIED " + theirs_index[-1]
        if mine_index or theirs_index:
            add("index", mine_index or None, theirs_index or None)
        if first(ours, "augments") or aug:
            add("augments", first(ours, "augments"), aug)
    if el.tag == "notification":
        theirs_objects = [o.get("name") for o in el.iter("object")]
        add("objects", ours.get("varbind") or None, theirs_objects or None)


NODE_TAGS = ("node", "scalar", "table", "row", "column", "notification")


def check_file(path, telvane, dirs, smidump_cache_dirs):
    """Compiles and dumps one file; returns (comparisons, notes): a list of
    (field, module, name, ours, theirs) and what could not be checked."""
    work = tempfile.mkdtemp(prefix="libsmi-check.")
    notes = []
    try:
        env = dict(os.environ, TMP=work)
        args = [telvane, "-full"]
        for d in dirs:
            args += ["-I", d]
        args += [path, "-out", os.path.join(work, "x.mdb")]
        subprocess.run(args, cwd=work, env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        companion = os.path.join(work, "x.mdf")
        if not os.path.exists(companion):
            return [], ["%s: no companion written" % path]
        objects, modules = read_companion(companion)
        smidump = Smidump(smidump_cache_dirs)
        root = smidump.dump(path)
        if root is None:
            return [], ["%s: smidump gave nothing" % path]
        module = root.find("module").get("name")
        if module not in modules or unescape_path(modules[module]) != path:
            return [], ["%s: module %s not in the companion as this file's" % (path, module)]
        facts = LibsmiFacts(smidump, root)
        imported = {i.get("module") for i in root.iter("import")}
        names = oid_names([root] + [smidump.module(m) for m in sorted(imported)])
        out = []
        for el in root.iter():
            if el.tag not in NODE_TAGS or not el.get("name"):
                continue
            ours = objects.get((module, el.get("name")))
            if ours is None:
                continue

            def add(field, mine, theirs, name=el.get("name")):
                if mine is None and theirs is None:
                    return
                out.append((field, module, name, mine, theirs))

            compare_node(el, ours, facts, names, add, root.find("module"))
        return out, notes
    finally:
        shutil.rmtree(work, ignore_errors=True)


def unescape_path(fields):
    return first(fields, "file")


def corpus_files(corpus):
    files = []
    for d in sorted(os.listdir(corpus)):
        directory = os.path.join(corpus, d)
        if not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            p = os.path.join(directory, name)
            if os.path.isfile(p) and not name.startswith("README"):
                files.append(p)
    return files


def cause_of(field, mine, theirs):
    """A short label for why two values differ, for grouping."""
    if mine is None:
        return "telvane has none"
    if theirs is None:
        return "libsmi has none"
    if field == "status" and mine == "deprecated" and theirs == "obsolete":
        return "libsmi reads the deprecated of an SMIv1 module as obsolete"
    if field == "defval" and str(mine).startswith("0x") and str(theirs).startswith("0x") and \
            len(mine) == len(theirs):
        return "libsmi misreads a hexadecimal DEFVAL of 64 bits or more"
    if field in ("description", "reference") and fold(str(mine)).replace(" ", "") == \
            fold(str(theirs)).replace(" ", ""):
        return "white space inside words"
    return "values differ"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--telvane", default=os.path.join(REPO, "build", "telvane"))
    parser.add_argument("--corpus", default=DEFAULT_CORPUS)
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS", "4")))
    parser.add_argument("--examples", type=int, default=5)
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    if not shutil.which("smidump"):
        print("smidump (Debian package smitools) is not installed", file=sys.stderr)
        return 2
    if not os.access(args.telvane, os.X_OK):
        print("%s: no telvane binary" % args.telvane, file=sys.stderr)
        return 2
    dirs = [os.path.join(args.corpus, d) for d in sorted(os.listdir(args.corpus))
            if os.path.isdir(os.path.join(args.corpus, d))]
    files = [os.path.abspath(f) for f in args.files] or corpus_files(args.corpus)
    comparisons, notes = [], []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for found, noted in pool.map(lambda p: check_file(p, args.telvane, dirs, dirs), files):
            comparisons += found
            notes += noted
    totals = {f: [0, 0] for f in FIELDS}
    differences = {}
    for field, module, name, mine, theirs in comparisons:
        totals[field][0] += 1
        if mine == theirs:
            totals[field][1] += 1
        else:
            key = (field, cause_of(field, mine, theirs))
            differences.setdefault(key, []).append((module, name, mine, theirs))
    ok = True
    print("%-12s %8s %8s %8s" % ("field", "compared", "equal", "share"))
    for field in FIELDS:
        n, eq = totals[field]
        share = eq / n if n else 1.0
        ok &= share >= THRESHOLD
        print("%-12s %8d %8d %7.2f%%%s" % (field, n, eq, 100 * share,
                                          "" if share >= THRESHOLD else "  below 99.5 %"))
    for (field, cause), items in sorted(differences.items()):
        print("\n%s, %s: %d" % (field, cause, len(items)))
        for module, name, mine, theirs in items[:args.examples]:
            print("  %s::%s\n    telvane: %r\n    libsmi:  %r" % (module, name, mine, theirs))
    if notes:
        print("\nnot checked: %d files" % len(notes))
        for note in notes:
            print("  " + note)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
