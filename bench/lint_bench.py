#!/usr/bin/env python3
"""The lint's benchmark: telvane -lint over the whole public corpus in one run, with -I over its
folders, paired with smilint -l 3 over the same files with the same search path.

    python3 bench/lint_bench.py [--runs N] [--corpus DIR] [--binary PATH] [--no-build]

Three commands run in turn, round after round (every other round in the opposite order, so
that neither always follows the other): telvane -lint as it chooses its worker processes,
telvane -lint in one process (TELVANE_LINT_JOBS=1), and smilint. It prints for each the median
and the fastest wall time and the median CPU time (user + system, of the command and its
children), and the ratios to smilint taken pair by pair (below 1: faster). It exits with 0 when
the lint's default run is faster than smilint on the median of the pairs, 1 otherwise, and 2
when something is missing (the corpus, smilint, the binary).
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["ietf", "iana", "net-snmp"]


def build(build_dir):
    subprocess.check_call(["cmake", "-S", REPO, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                           "-DTELVANE_TESTS=OFF"], stdout=subprocess.DEVNULL)
    subprocess.check_call(["cmake", "--build", build_dir, "-j2", "--target", "telvane"],
                          stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "telvane")


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(command, env, cwd):
    """Wall and CPU seconds of one run, and its exit status."""
    cpu_before = children_cpu()
    start = time.perf_counter()
    status = subprocess.call(command, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    return wall, children_cpu() - cpu_before, status


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--corpus", default=os.path.join(os.path.dirname(REPO), "shared",
                                                         "corpus"))
    parser.add_argument("--binary", help="the telvane to measure (default: build-release/)")
    parser.add_argument("--no-build", action="store_true")
    args = parser.parse_args()

    corpus = os.path.abspath(args.corpus)
    if not all(os.path.isdir(os.path.join(corpus, f)) for f in FOLDERS):
        print("SKIP  no corpus with %s in %s" % (", ".join(FOLDERS), corpus))
        return 2
    smilint = shutil.which("smilint")
    if smilint is None:
        print("SKIP  smilint is not installed (Debian package smitools)")
        return 2
    binary = args.binary
    if binary is None:
        build_dir = os.path.join(REPO, "build-release")
        binary = os.path.join(build_dir, "telvane") if args.no_build else build(build_dir)
    binary = os.path.abspath(binary)
    if not os.path.exists(binary):
        print("SKIP  no binary at %s" % binary)
        return 2

    files = []
    for folder in FOLDERS:
        files += sorted(os.path.join(folder, name)
                        for name in os.listdir(os.path.join(corpus, folder)))
    size = sum(os.path.getsize(os.path.join(corpus, f)) for f in files)
    dirs = []
    for folder in FOLDERS:
        dirs += ["-I", folder]
    env = dict(os.environ)
    env.pop("TELVANE_LINT_JOBS", None)
    one = dict(env, TELVANE_LINT_JOBS="1")
    peer = dict(env, SMIPATH=":".join(FOLDERS))
    commands = [
        ("telvane -lint", [binary, "-lint"] + dirs + files, env),
        ("telvane -lint, one process", [binary, "-lint"] + dirs + files, one),
        ("smilint -l 3", [smilint, "-l", "3"] + files, peer),
    ]
    print("%d files, %.1f MB; %d runs of each, in turn; warm-up run not counted"
          % (len(files), size / 1e6, args.runs))
    for _, command, command_env in commands:
        timed(command, command_env, corpus)
    walls = {name: [] for name, _, _ in commands}
    cpus = {name: [] for name, _, _ in commands}
    for round_ in range(args.runs):
        order = commands if round_ % 2 == 0 else list(reversed(commands))
        for name, command, command_env in order:
            wall, cpu, status = timed(command, command_env, corpus)
            if status < 0:
                print("FAIL  %s ended by signal %d" % (name, -status))
                return 1
            walls[name].append(wall)
            cpus[name].append(cpu)
    peer_name = commands[-1][0]
    print("%-28s %10s %10s %10s %16s" % ("", "median s", "fastest s", "cpu s", "wall / smilint"))
    verdict = 0
    for name, _, _ in commands:
        ratios = [a / b for a, b in zip(walls[name], walls[peer_name])]
        ratio = statistics.median(ratios)
        print("%-28s %10.3f %10.3f %10.3f %16s" % (
            name, statistics.median(walls[name]), min(walls[name]), statistics.median(cpus[name]),
            "" if name == peer_name else "%.2f" % ratio))
        if name == commands[0][0] and ratio >= 1:
            verdict = 1
    print("%s  telvane -lint faster than smilint over the corpus" % ("PASS" if verdict == 0
                                                                      else "FAIL"))
    return verdict


if __name__ == "__main__":
    sys.exit(main())
