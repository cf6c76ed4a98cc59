#!/usr/bin/env python3
"""Writes a synthetic SMIv2 MIB module for benchmarks and size tests.

The module has a branch, tables of columns with descriptions, enumerated
columns and textual conventions, so every pass of the compiler has work.
Usage: gen_mib.py --objects N [--desc-lines K] [--notes N] [--quiet N]
                  [--name NAME] > out.mib
--notes adds N declarations whose values the compiler refuses with a note
(a bad object number), to measure the cost of diagnostics; --quiet adds N
declarations of exactly the same size that the compiler passes over without
a note (values under internet), the comparison input of the same size.
"""
import argparse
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--objects", type=int, required=True)
    ap.add_argument("--desc-lines", type=int, default=3)
    ap.add_argument("--notes", type=int, default=0)
    ap.add_argument("--quiet", type=int, default=0)
    ap.add_argument("--name", default="BENCH-MIB")
    a = ap.parse_args()
    out = [HEADER.format(name=a.name)]
    made = 1  # benchObjects
    table = 0
    syntaxes = ["Integer32", "Counter32", "DisplayString", "BenchLevel",
                "INTEGER { up(1), down(2), testing(3) }", "RowStatus"]
    while made < a.objects:
        table += 1
        t, e = "benchT%dTable" % table, "benchT%dEntry" % table
        out.append("""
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
""".format(n=table, t=t, e=e))
        made += 2
        for c in range(1, 21):
            if made >= a.objects:
                break
            syntax = syntaxes[(table + c) % len(syntaxes)]
            access = "read-create" if c % 3 else "read-only"
            out.append(COLUMN.format(col="benchT%dC%d" % (table, c), syntax=syntax,
                                     access=access, entry=e, num=c,
                                     desc=description(a.desc_lines, table * 31 + c)))
            made += 1
    for i in range(a.notes):
        out.append("benchBad%d OBJECT IDENTIFIER ::= { benchObjects -1 }\n" % i)
    # Same length as the line above: two more name characters, four more
    # digits, and "internet" in place of "benchObjects -".
    for i in range(a.quiet):
        out.append("benchQuiet%d OBJECT IDENTIFIER ::= { internet 1000 }\n" % i)
    out.append("\nEND\n")
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
