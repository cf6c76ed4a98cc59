#!/usr/bin/env python3
"""Benchmark of the telvane compiler: one command, one table.

Builds a Release binary in build-release/, generates the benchmark inputs
into build-release/bench/, runs the compiler (default database mode) on each
input several times, interleaved with snmptranslate -Tp and smilint -l 0
where those are installed (each given a directory of only the modules that
the input needs, and no default modules) and with io-floor (bench/io_floor.c: the file I/O
of a compilation and nothing else, for scale) and design-floor (io-floor
--design: that and the file operations of the design: work directory, ten
work files, rename), and prints per input and tool
the median wall time, the fastest run, the CPU time, the time per megabyte
of input, the peak memory and telvane's time as a fraction of the other
tool's. Then it compiles every file of the corpus one at a time (the batch),
with the same tools in turn, times an empty module against /bin/true, counts
the instructions of telvane and of the peers on gen-4900 and on the module of
../shared/bench/genmib.py 4900 with callgrind (with --passes also per pass),
and telvane's (and the baseline's) on the empty module and the batch, checks
the performance targets and prints one PASS/FAIL line for each.
--instructions-only runs only the counts: the measure of every change to a
pass, against the build before it (--baseline). The module search of -I is timed in pairs: a
directory of 4,000 files against one of only the needed files, and IF-MIB
with -I over the corpus against its modules concatenated by hand. The loop
compiles the files of a generated vendor tree one at a time with -I over
every folder, telvane with and without its module index against smilint
and snmptranslate given the same folders (--loop-only runs that section
alone). The -big section compiles generated modules of 10,000, 30,000 and 100,000
objects with -big, for time, peak memory and instructions (--big-only runs
that section alone). The -m ALL section compiles every module of the public
corpus, and of a generated vendor tree of 3,000 modules, into one database
in one run with -big, against snmptranslate -m ALL -Tp over the same
folders, and asks each database for its temperatures (--tree-only runs that
section alone). A separate section times telvane-show: a database of 5,000 objects, loaded and asked
each command, and gen-4900's database with its companion, asked for one object and for an
instance both ways (--show-only runs that section alone).

Usage: python3 bench/bench.py [--runs N] [--quick] [--corpus DIR] [--largest N]
                              [--batch-rounds N] [--empty-runs N] [--tmp DIR]
                              [--build-dir DIR] [--no-build] [--binary PATH]
                              [--baseline PATH] [--passes] [--no-instructions]
                              [--instructions-only] [--jobs N] [--genmib PATH]
                              [--show-only] [--loop-files N] [--loop-rounds N]
                              [--loop-only] [--big-only] [--tree-only]
The exit status is 0 when every checked target passes, 1 otherwise.
"""
import argparse
import concurrent.futures
import hashlib
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import generate

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Generated inputs: (name, generator arguments). The 4,900-object module is
# the main comparison input; the compiler's sorter refuses 5,000 object
# lines, so bigger inputs grow by their descriptions instead.
GENERATED = [
    ("gen-1000", {"objects": 1000}),
    ("gen-2450", {"objects": 2450}),
    ("gen-4900", {"objects": 4900}),
    ("gen-4900-long", {"objects": 4900, "desc_lines": "LONG"}),
    ("quiet-20000", {"objects": 1000, "quiet": 20000}),
    ("notes-20000", {"objects": 1000, "notes": 20000}),
]
MAIN_INPUT = "gen-4900"

# The targets.
MAX_INSTRUCTION_SHARE = 0.7  # instructions of telvane / snmptranslate on gen-4900
MAX_WALL_SHARE_OF_PEER = 0.8  # wall time of telvane / snmptranslate on gen-4900, paired
MAX_SHARE_OF_TRUE = 1.5  # CPU time of an empty module against /bin/true
MAX_FULL_FACTOR = 1.5  # wall time of telvane -full / telvane on gen-4900, paired
FULL_TOOL = "telvane -full"
MAX_DOUBLING_FACTOR = 2.2
MAX_NOTES_FACTOR = 2.0
MEMORY_ALLOWANCE_MB = 16.0

MB = 1024.0 * 1024.0
TIME_TOOL = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None


def log(text):
    print(text, file=sys.stderr, flush=True)


def build(build_dir):
    log("Building a Release binary in %s ..." % build_dir)
    subprocess.check_call(["cmake", "-S", REPO, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                           "-DTELVANE_TESTS=OFF"], stdout=subprocess.DEVNULL)
    subprocess.check_call(["cmake", "--build", build_dir, "-j2", "--target", "telvane",
                           "telvane-show"], stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "telvane")


def write_module(path, args):
    with open(path, "w") as out:
        out.write(generate.module_text(**args))
    return os.path.getsize(path)


def long_desc_lines(inputs_dir, base_size):
    """The description length that makes the 4,900-object module about
    twice as large as with the default three lines."""
    probe = os.path.join(inputs_dir, "probe.mib")
    best, best_gap = 3, None
    for lines in range(4, 20):
        size = write_module(probe, {"objects": 4900, "desc_lines": lines})
        gap = abs(size - 2 * base_size)
        if best_gap is None or gap < best_gap:
            best, best_gap = lines, gap
        if size > 2 * base_size:
            break
    os.remove(probe)
    return best


def make_inputs(inputs_dir):
    os.makedirs(inputs_dir, exist_ok=True)
    inputs = []
    base_size = None
    for name, args in GENERATED:
        if args.get("desc_lines") == "LONG":
            args = dict(args, desc_lines=long_desc_lines(inputs_dir, base_size))
        path = os.path.join(inputs_dir, name + ".mib")
        size = write_module(path, args)
        if name == MAIN_INPUT:
            base_size = size
        inputs.append({"name": name, "path": path, "size": size, "dirs": None})
    return inputs


def corpus_inputs(corpus, count):
    """The `count` largest files of the corpus, one per module name, each
    with the directories the other tools search for its imports."""
    subdirs = [d for d in ("ietf", "iana", "net-snmp") if os.path.isdir(os.path.join(corpus, d))]
    files = []
    for d in subdirs:
        for name in os.listdir(os.path.join(corpus, d)):
            path = os.path.join(corpus, d, name)
            if os.path.isfile(path) and not name.startswith("README"):
                files.append((os.path.getsize(path), name, path, d))
    files.sort(reverse=True)
    chosen, seen = [], set()
    if count <= 0:
        return chosen
    for size, name, path, d in files:
        module = name[:-4] if name.endswith(".txt") else name
        if module in seen:
            continue
        seen.add(module)
        dirs = [os.path.join(corpus, d)] + [os.path.join(corpus, s) for s in subdirs if s != d]
        chosen.append({"name": module, "path": path, "size": size, "dirs": dirs})
        if len(chosen) == count:
            break
    return chosen


def run_once(argv, env, out_path, err_path):
    """Runs argv once; returns (wall seconds, CPU seconds, status)."""
    with open(out_path, "wb") as out, open(err_path, "wb") as err, \
            open(os.devnull, "rb") as devnull:
        actions = [(os.POSIX_SPAWN_DUP2, devnull.fileno(), 0),
                   (os.POSIX_SPAWN_DUP2, out.fileno(), 1),
                   (os.POSIX_SPAWN_DUP2, err.fileno(), 2)]
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    return wall, usage.ru_utime + usage.ru_stime, status


def peak_memory(argv, env, out_path, err_path):
    """Peak resident set of one run in bytes, or None. The child of this
    script would report this script's own memory too (the high-water mark
    survives exec), so GNU time, a small process, starts the tool."""
    if not TIME_TOOL:
        return None
    report = out_path + ".rss"
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        subprocess.call([TIME_TOOL, "-f", "%M", "-o", report] + argv, env=env, stdout=out,
                        stderr=err, stdin=subprocess.DEVNULL)
    with open(report) as f:
        return int(f.read().split()[-1]) * 1024


def build_floors(bench_dir):
    """Compiles io_floor.c, for scale: run as io-floor (the I/O of the
    passes) and as design-floor (with --design: that and the file
    operations of the design: private work directory, ten work files, the
    database's rename). An empty dict without a C compiler."""
    compiler = shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")
    if not compiler:
        return {}
    binary = os.path.join(bench_dir, "io_floor")
    subprocess.check_call([compiler, "-O2", "-o", binary,
                           os.path.join(REPO, "bench", "io_floor.c")])
    return {"io-floor": [binary], "design-floor": [binary, "--design"]}


def tool_commands(inp, binary, baseline, floors, work_dir):
    """The command lines of each tool for one input: {tool: (argv, env)}.
    The peers search only the scratch directory of the modules that the
    input needs (see peer_directory) and load no default modules: without
    it they are left out."""
    commands = {"telvane": ([binary, inp["path"]], dict(os.environ))}
    if inp["name"] == MAIN_INPUT:
        # The same run with the companion file: reading every definition
        # whole and writing what it read beside the database.
        commands[FULL_TOOL] = ([binary, "-full", inp["path"]], dict(os.environ))
    if baseline:
        commands["baseline"] = ([baseline, inp["path"]], dict(os.environ))
    if "io-floor" in floors:
        commands["io-floor"] = (floors["io-floor"] + [inp["path"], work_dir], dict(os.environ))
    if "design-floor" in floors:
        # Its work directory goes where telvane's goes: into TMP.
        commands["design-floor"] = (floors["design-floor"] + [inp["path"],
                                    os.environ.get("TMP", "/tmp")], dict(os.environ))
    modules = inp.get("peer_dir")
    if not modules:
        return commands
    snmptranslate = shutil.which("snmptranslate")
    if snmptranslate:
        commands["snmptranslate"] = (
            [snmptranslate, "-M", modules, "-m", inp["path"], "-Tp"], dict(os.environ))
    smilint = shutil.which("smilint")
    if smilint:
        env = dict(os.environ)
        env["SMIPATH"] = modules
        commands["smilint"] = ([smilint, "-l", "0", inp["path"]], env)
    return commands


# ---------------------------------------------------------------------------
# The peers' modules: snmptranslate and smilint each get a directory that
# holds copies of exactly the modules that the input imports, directly or
# through other imports, found in the corpus (the input's own directory
# first). Given the corpus directories instead, snmptranslate would index
# every file in them on each run, and with "-m +" it would load its default
# module list too, work that a compiler of one module does not need.

# A quoted text, or a comment: from "--" to the next "--" or the line's end.
QUOTE_OR_COMMENT = re.compile(r'"[^"]*"|--.*?(?:--|$)', re.M)
MODULE_HEADER = re.compile(r"\b([A-Za-z][A-Za-z0-9-]*)\s+DEFINITIONS\b[^:;]*::=\s*BEGIN\b")
IMPORTS_CLAUSE = re.compile(r"\bIMPORTS\b(.*?);", re.S)
FROM_MODULE = re.compile(r"\bFROM\s+([A-Za-z][A-Za-z0-9-]*)")


def module_text(path):
    with open(path, errors="replace") as f:
        return QUOTE_OR_COMMENT.sub(" ", f.read())


def imported_modules(path):
    """The names of the modules that the file imports from."""
    names = []
    for clause in IMPORTS_CLAUSE.findall(module_text(path)):
        names += [n for n in FROM_MODULE.findall(clause) if n not in names]
    return names


class CorpusModules:
    """Which file of each corpus directory defines which module."""

    def __init__(self, corpus):
        self.files = {}  # directory: {module: path}
        for d in sorted(os.listdir(corpus)):
            directory = os.path.join(corpus, d)
            if not os.path.isdir(directory):
                continue
            found = self.files.setdefault(directory, {})
            for name in sorted(os.listdir(directory)):
                path = os.path.join(directory, name)
                if not os.path.isfile(path) or name.startswith("README"):
                    continue
                for module in MODULE_HEADER.findall(module_text(path)):
                    found.setdefault(module, path)

    def find(self, module, dirs):
        for d in dirs:
            path = self.files.get(d, {}).get(module)
            if path:
                return path
        return None

    def needed_files(self, path, dirs):
        """The files of the modules that `path` needs, its imports'
        imports included, searched in `dirs` in order."""
        needed, pending = [], [path]
        while pending:
            for module in imported_modules(pending.pop()):
                found = self.find(module, dirs)
                if found and found != path and found not in needed:
                    needed.append(found)
                    pending.append(found)
        return needed


def peer_directory(corpus_modules, inp, root):
    """A directory under `root` with copies of the modules that the input
    needs, shared by the inputs that need the same ones."""
    files = sorted(corpus_modules.needed_files(inp["path"], inp["dirs"]))
    key = hashlib.sha1("\n".join(files).encode()).hexdigest()[:12]
    directory = os.path.join(root, key)
    if not os.path.isdir(directory):
        os.makedirs(directory + ".part", exist_ok=True)
        for f in files:
            shutil.copyfile(f, os.path.join(directory + ".part", os.path.basename(f)))
        os.rename(directory + ".part", directory)
    return directory


def attach_peer_directories(inputs, corpus_modules, root):
    for inp in inputs:
        if inp["dirs"]:
            inp["peer_dir"] = peer_directory(corpus_modules, inp, root)


def in_turn(items, run):
    """The tools of one round in that round's order: every other round takes
    them backwards, so that no tool always runs right after the same other
    one. Always in one order, two builds of the same instruction count came
    out up to 10 % apart."""
    items = list(items)
    return items if run % 2 == 0 else items[::-1]


def measure(inputs, binary, baseline, floors, runs, work_dir):
    """Median wall time, fastest run and peak RSS of every tool on every
    input. The runs of the tools on one input are interleaved, so that a
    change in the machine's load hits them alike."""
    os.makedirs(work_dir, exist_ok=True)
    os.chdir(work_dir)  # the database file lands here
    out_path = os.path.join(work_dir, "stdout.txt")
    err_path = os.path.join(work_dir, "stderr.txt")
    results = {}
    for inp in inputs:
        commands = tool_commands(inp, binary, baseline, floors, work_dir)
        times = {tool: [] for tool in commands}
        cpus = {tool: [] for tool in commands}
        failures = {}
        log("Measuring %s (%d runs) ..." % (inp["name"], runs))
        for run in range(runs + 1):  # the first round only warms the caches
            for tool, (argv, env) in in_turn(commands.items(), run):
                wall, cpu, status = run_once(argv, env, out_path, err_path)
                compiler = tool in ("telvane", "baseline", FULL_TOOL)
                if os.WIFSIGNALED(status) or (not compiler and os.WEXITSTATUS(status) > 1):
                    with open(err_path, errors="replace") as err:
                        failures[tool] = err.readline().strip()
                if run > 0:
                    times[tool].append(wall)
                    cpus[tool].append(cpu)
        results[inp["name"]] = {
            tool: {"median": statistics.median(times[tool]), "min": min(times[tool]),
                   "cpu": statistics.median(cpus[tool]),
                   "peak": peak_memory(argv, env, out_path, err_path),
                   "failure": failures.get(tool)}
            for tool, (argv, env) in commands.items()
        }
    return results


def batch_files(corpus):
    """Every MIB file of the corpus, each with the directories the other
    tools search for its imports (its own first)."""
    subdirs = [d for d in sorted(os.listdir(corpus)) if os.path.isdir(os.path.join(corpus, d))]
    files = []
    for d in subdirs:
        for name in sorted(os.listdir(os.path.join(corpus, d))):
            path = os.path.join(corpus, d, name)
            if os.path.isfile(path) and not name.startswith("README"):
                dirs = [os.path.join(corpus, d)] + [os.path.join(corpus, s)
                                                    for s in subdirs if s != d]
                files.append({"name": name, "path": path, "size": os.path.getsize(path),
                              "dirs": dirs})
    return files


def measure_batch(files, binary, baseline, floors, rounds, work_dir):
    """The whole batch, every file compiled one at a time by each tool in
    turn, `rounds` times: per tool the median over the rounds of the total
    wall and CPU time."""
    os.makedirs(work_dir, exist_ok=True)
    os.chdir(work_dir)
    out_path = os.path.join(work_dir, "stdout.txt")
    err_path = os.path.join(work_dir, "stderr.txt")
    totals = {}
    log("Measuring the batch: %d files, %d rounds ..." % (len(files), rounds))
    for round_index in range(rounds):
        round_totals = {}
        for file_index, inp in enumerate(files):
            commands = tool_commands(inp, binary, baseline, floors, work_dir)
            for tool, (argv, env) in in_turn(commands.items(), round_index + file_index):
                wall, cpu, _ = run_once(argv, env, out_path, err_path)
                w, c = round_totals.get(tool, (0.0, 0.0))
                round_totals[tool] = (w + wall, c + cpu)
        for tool, (w, c) in round_totals.items():
            totals.setdefault(tool, []).append((w, c))
    return {tool: {"wall": statistics.median(w for w, _ in rounds_of),
                   "cpu": statistics.median(c for _, c in rounds_of)}
            for tool, rounds_of in totals.items()}


def measure_empty(binary, runs, work_dir):
    """CPU and wall time of telvane on an empty module against /bin/true,
    in turn, process start and exit included on both sides."""
    path = write_empty_module(work_dir)
    os.chdir(work_dir)
    out_path = os.path.join(work_dir, "stdout.txt")
    err_path = os.path.join(work_dir, "stderr.txt")
    commands = {"telvane": [binary, path], "true": ["/bin/true"]}
    cpus = {tool: [] for tool in commands}
    walls = {tool: [] for tool in commands}
    for run in range(runs + 1):
        for tool, argv in in_turn(commands.items(), run):
            wall, cpu, _ = run_once(argv, dict(os.environ), out_path, err_path)
            if run > 0:
                cpus[tool].append(cpu)
                walls[tool].append(wall)
    return {tool: {"cpu": statistics.median(cpus[tool]), "wall": statistics.median(walls[tool])}
            for tool in commands}


def print_batch(files, batch):
    print()
    print("batch: %d corpus files (%.1f MB), each compiled alone; median of the rounds' totals"
          % (len(files), sum(f["size"] for f in files) / MB))
    print("%-13s %9s %9s %10s %12s" % ("tool", "wall s", "cpu s", "ms/file", "telvane/tool"))
    base = batch["telvane"]["wall"]
    for tool, r in batch.items():
        ratio = "" if tool == "telvane" else "%.3f" % (base / r["wall"])
        print("%-13s %9.2f %9.2f %10.2f %12s" % (tool, r["wall"], r["cpu"],
                                                   r["wall"] * 1e3 / len(files), ratio))


def print_table(inputs, results):
    print()
    print("%-22s %7s  %-13s %9s %7s %7s %7s %7s %12s" %
          ("input", "size MB", "tool", "median ms", "min ms", "cpu ms", "ms/MB", "peak MB",
           "telvane/tool"))
    print("-" * 104)
    for inp in inputs:
        rows = results[inp["name"]]
        size_mb = inp["size"] / MB
        base = rows["telvane"]["median"]
        first = True
        for tool, r in rows.items():
            ratio = "" if tool == "telvane" else "%.3f" % (base / r["median"])
            peak = "n/a" if r["peak"] is None else "%.1f" % (r["peak"] / MB)
            print("%-22s %7s  %-13s %9.1f %7.1f %7.1f %7.1f %7s %12s" %
                  (inp["name"] if first else "", "%.2f" % size_mb if first else "", tool,
                   r["median"] * 1e3, r["min"] * 1e3, r["cpu"] * 1e3,
                   r["median"] * 1e3 / size_mb, peak, ratio))
            first = False
    for inp in inputs:
        for tool, r in results[inp["name"]].items():
            if r["failure"]:
                print("note: %s on %s failed: %s" % (tool, inp["name"], r["failure"]))


def check(label, value, limit, passes):
    print("%s  %s: %.3f (limit %.3f)" % ("PASS" if passes else "FAIL", label, value, limit))
    return passes


def check_targets(inputs, results, batch, empty, tools_missing, have_corpus):
    print()
    ok = True
    main = results[MAIN_INPUT]
    t = main["telvane"]["median"]
    if "snmptranslate" in main:
        share = t / main["snmptranslate"]["median"]
        ok &= check("wall time telvane / snmptranslate on %s (paired medians)" % MAIN_INPUT,
                    share, MAX_WALL_SHARE_OF_PEER, share <= MAX_WALL_SHARE_OF_PEER)
    else:
        print("SKIP  wall time telvane / snmptranslate on %s: snmptranslate is not installed "
              "or the corpus (its SMI modules) is missing" % MAIN_INPUT)
    if FULL_TOOL in main:
        factor = main[FULL_TOOL]["median"] / t
        ok &= check("wall time telvane -full / telvane on %s (paired medians)" % MAIN_INPUT,
                    factor, MAX_FULL_FACTOR, factor <= MAX_FULL_FACTOR)
    if "io-floor" in main:
        print("note: for scale, telvane / io-floor on %s: %.3f" % (MAIN_INPUT,
                                                                   t / main["io-floor"]["median"]))
    if batch:
        b = batch["telvane"]["wall"]
        if "io-floor" in batch:
            print("note: for scale, telvane / io-floor on the batch: %.3f"
                  % (b / batch["io-floor"]["wall"]))
        for tool in ("smilint", "snmptranslate"):
            if tool in batch:
                share = b / batch[tool]["wall"]
                ok &= check("telvane / %s on the batch" % tool, share, 1.0, share < 1.0)
            else:
                print("SKIP  telvane / %s on the batch: %s is not installed" % (tool, tool))
    else:
        print("SKIP  the batch: not run (no corpus, or --quick or --batch-rounds 0)")
    if empty:
        share = empty["telvane"]["cpu"] / empty["true"]["cpu"]
        ok &= check("CPU time of an empty module / /bin/true", share, MAX_SHARE_OF_TRUE,
                    share <= MAX_SHARE_OF_TRUE)
    for small, large in (("gen-2450", "gen-4900"), ("gen-4900", "gen-4900-long")):
        factor = results[large]["telvane"]["median"] / results[small]["telvane"]["median"]
        sizes = [i["size"] for i in inputs if i["name"] in (small, large)]
        ok &= check("time %s / %s (input x%.2f)" % (large, small, sizes[1] / sizes[0]),
                    factor, MAX_DOUBLING_FACTOR, factor <= MAX_DOUBLING_FACTOR)
    factor = results["notes-20000"]["telvane"]["median"] / results["quiet-20000"]["telvane"]["median"]
    ok &= check("time notes-20000 / quiet-20000 (same size)", factor, MAX_NOTES_FACTOR,
                factor <= MAX_NOTES_FACTOR)
    if TIME_TOOL:
        worst = max(inputs, key=lambda i: results[i["name"]]["telvane"]["peak"] - i["size"])
        extra = (results[worst["name"]]["telvane"]["peak"] - worst["size"]) / MB
        ok &= check("peak memory above input size, MB (worst: %s)" % worst["name"], extra,
                    MEMORY_ALLOWANCE_MB, extra <= MEMORY_ALLOWANCE_MB)
    else:
        print("SKIP  peak memory: /usr/bin/time (Debian package time) is not installed")
    floor = main.get("io-floor")
    if floor:
        for tool in ("snmptranslate", "smilint"):
            if tool in main:
                print("note: for scale, io-floor / %s on %s: %.3f (the I/O alone)"
                      % (tool, MAIN_INPUT, floor["median"] / main[tool]["median"]))
    if batch and "design-floor" in batch:
        print("note: for scale, telvane / design-floor on the batch: %.3f, and design-floor / "
              "io-floor: %.3f (what the file operations of the design cost on this file system)"
              % (batch["telvane"]["wall"] / batch["design-floor"]["wall"],
                 batch["design-floor"]["wall"] / batch["io-floor"]["wall"]))
    if not have_corpus:
        print("note: no corpus found, so no real MIB files were measured and the other tools "
              "were not run (they need the SMI modules that the corpus holds)")
    return ok


# ---------------------------------------------------------------------------
# Instructions: callgrind counts what one run executes in user space, which,
# unlike the wall time, depends neither on the machine nor on its load, so
# a change of a few per cent shows, and runs can go side by side. Counted:
# both big modules (gen-4900, and the module of ../shared/bench/genmib.py
# 4900) with the peers, the empty module, and the batch (every corpus file
# compiled alone, the sum); with --baseline each also for the build before
# the change. --passes also splits telvane's count (and the baseline's) by
# pass on the big modules. Every run starts in a fresh empty directory, so
# that each finds the same files (no database from an earlier run).

# The pass functions, as callgrind_annotate names them, in the order of a
# run; a function called twice (the sort) counts both calls.
PASS_FUNCTIONS = [
    ("1 major comments", "telvane::normalise::strip_major_comments("),
    ("2 quoted text", "telvane::normalise::blank_quoted_text("),
    ("3 inline comments", "telvane::normalise::strip_inline_comments("),
    ("4 module bodies", "telvane::normalise::extract_module_bodies("),
    ("5 token spacing", "telvane::normalise::space_tokens("),
    ("6 entry types", "telvane::tables::scan_entry_types("),
    ("7 objects", "telvane::objects::parse_objects("),
    ("8+10 sorts", "telvane::tree::sort_work_file("),
    ("9 reduction", "telvane::tree::reduce_tree("),
    ("11 tree index", "telvane::tree::write_tree_index("),
    ("12 enumerations", "telvane::enums::extract_enumerations("),
    ("database writer", "telvane::output::write_database("),
]

# The second big module: written by the script that the issues measure with.
GENMIB_OBJECTS = 4900
GENMIB_INPUT = "genmib-%d" % GENMIB_OBJECTS
# telvane / snmptranslate on that module.
MAX_GENMIB_INSTRUCTION_SHARE = 0.65
# The rows of the instruction table, in order: the inputs that the peers
# compile too, then the empty module and the batch.
EMPTY_INPUT = "empty module"
BATCH_INPUT = "batch"
COMPILERS = ("telvane", "baseline")
# Two runs of one build can differ by a few dozen instructions (the random
# names of the work directory and of the temporary database take their
# own paths through the C library): a share within this of 1 is no change.
INSTRUCTION_NOISE = 1e-4


def count_instructions(argv, env, scratch):
    """Runs argv once under callgrind in a fresh directory below `scratch`;
    returns (instruction count or None, the profile's path or None). The
    profile is kept only when asked for (`scratch` then keeps it)."""
    os.makedirs(scratch, exist_ok=True)
    run_dir = tempfile.mkdtemp(prefix="run.", dir=scratch)
    out_file = os.path.join(run_dir, "callgrind.out")
    with open(os.devnull, "wb") as devnull:
        subprocess.call(["valgrind", "--tool=callgrind", "--dump-instr=no",
                         "--callgrind-out-file=" + out_file] + argv, env=env, stdin=devnull,
                        stdout=devnull, stderr=devnull, cwd=run_dir)
    total = None
    if os.path.exists(out_file):
        with open(out_file) as f:
            for line in f:
                if line.startswith("totals:") or line.startswith("summary:"):
                    total = int(line.split()[1])
                    break
    return total, out_file if total is not None else None


def pass_instructions(out_file):
    """The inclusive instruction count of each pass function of a callgrind
    profile: {pass: count}, a pass missing when its function is not found."""
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", out_file],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          universal_newlines=True).stdout
    counts = {}
    for line in text.splitlines():
        fields = line.split(None, 2)
        if len(fields) < 3 or not fields[0].replace(",", "").isdigit():
            continue
        for name, function in PASS_FUNCTIONS:
            if name not in counts and (":" + function) in fields[2]:
                counts[name] = int(fields[0].replace(",", ""))
    return counts


def make_genmib(inputs_dir, genmib_script):
    """The module of genmib.py, written once into the inputs; None when the
    script is not there."""
    if not os.path.isfile(genmib_script):
        return None
    path = os.path.join(inputs_dir, GENMIB_INPUT + ".mib")
    with open(path, "w") as out:
        subprocess.check_call([sys.executable, genmib_script, str(GENMIB_OBJECTS)], stdout=out)
    return {"name": GENMIB_INPUT, "path": path, "size": os.path.getsize(path), "dirs": None}


def write_empty_module(work_dir):
    path = os.path.join(work_dir, "empty.mib")
    os.makedirs(work_dir, exist_ok=True)
    with open(path, "w") as f:
        f.write("EMPTY-MIB DEFINITIONS ::= BEGIN\nEND\n")
    return path


# The system calls of a run on the empty module (strace -f -c): the fixed
# cost of every run, most of a shell loop over many small files.
MAX_EMPTY_SYSCALLS = 165


def count_syscalls(binary, empty_path, scratch):
    """System calls of telvane on the empty module, counted by strace in a
    fresh directory on the second run (the database of the first is there,
    as in a loop over files); None without strace."""
    strace = shutil.which("strace")
    if not strace:
        return None
    os.makedirs(scratch, exist_ok=True)
    run_dir = tempfile.mkdtemp(prefix="strace.", dir=scratch)
    report = os.path.join(run_dir, "strace.txt")
    calls = None
    with open(os.devnull, "wb") as devnull:
        for _ in range(2):
            subprocess.call([strace, "-f", "-c", "-o", report, binary, empty_path], cwd=run_dir,
                            stdin=devnull, stdout=devnull, stderr=devnull)
    with open(report) as f:
        for line in f:
            fields = line.split()
            if fields and fields[-1] == "total" and len(fields) >= 5:
                calls = int(fields[3])
    shutil.rmtree(run_dir, ignore_errors=True)
    return calls


def measure_instructions(big_inputs, empty_path, batch, binary, baseline, work_dir, with_passes,
                         jobs):
    """The instruction counts: {row: {tool: {"total": n, "passes": {...}}}}
    for each big input (telvane, the baseline, the installed peers), the
    empty module and the batch (telvane and the baseline; the batch's total
    is the sum over its files, None when a run gave no count). None when
    valgrind is not installed."""
    if not shutil.which("valgrind"):
        return None
    scratch = os.path.join(work_dir, "callgrind")
    shutil.rmtree(scratch, ignore_errors=True)
    tasks = []  # (row, tool, argv, env, with passes)
    for inp in big_inputs:
        for tool, (argv, env) in tool_commands(inp, binary, baseline, {}, work_dir).items():
            tasks.append((inp["name"], tool, argv, env, with_passes and tool in COMPILERS))
    compilers = [(tool, path) for tool, path in (("telvane", binary), ("baseline", baseline))
                 if path]
    for tool, path in compilers:
        tasks.append((EMPTY_INPUT, tool, [path, empty_path], dict(os.environ), False))
    for f in batch:
        for tool, path in compilers:
            tasks.append((BATCH_INPUT, tool, [path, f["path"]], dict(os.environ), False))
    log("Counting instructions: %d runs under callgrind, %d at a time (the batch: %d files) ..."
        % (len(tasks), jobs, len(batch)))

    def run(task):
        row, tool, argv, env, passes = task
        total, profile = count_instructions(argv, env, scratch)
        return row, tool, total, pass_instructions(profile) if passes and profile else {}

    counts = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for row, tool, total, passes in pool.map(run, tasks):
            entry = counts.setdefault(row, {}).setdefault(tool, {"total": 0, "passes": {}})
            if row == BATCH_INPUT:
                entry["runs"] = entry.get("runs", 0) + 1
                entry["total"] = None if total is None or entry["total"] is None \
                    else entry["total"] + total
            elif total is not None:
                entry["total"] = total
                entry["passes"] = passes
            else:
                del counts[row][tool]
    for tool, path in compilers:
        calls = count_syscalls(path, empty_path, scratch)
        if calls is not None and tool in counts.get(EMPTY_INPUT, {}):
            counts[EMPTY_INPUT][tool]["syscalls"] = calls
    shutil.rmtree(scratch, ignore_errors=True)
    return counts


def print_instructions(counts, batch_files_count):
    print()
    if counts is None:
        print("instructions: valgrind is not installed (Debian package valgrind)")
        return
    print("instructions (callgrind, user space); the batch: the sum over its %d files"
          % batch_files_count)
    peers = [t for t in ("snmptranslate", "smilint")
             if any(t in tools for tools in counts.values())]
    columns = ["telvane"] + (["baseline", "telvane/baseline"] if any(
        "baseline" in tools for tools in counts.values()) else [])
    for peer in peers:
        columns += [peer, "telvane/" + peer]
    widths = [max(14, len(c) + 2) for c in columns]
    print("%-16s" % "input" + "".join("%*s" % (w, c) for w, c in zip(widths, columns)))
    for row, tools in counts.items():
        mine = tools.get("telvane", {}).get("total")
        cells = []
        for width, column in zip(widths, columns):
            if "/" in column:
                other = tools.get(column.split("/")[1], {}).get("total")
                cells.append("%*.3f" % (width, mine / other) if mine and other else
                             "%*s" % (width, "-"))
            else:
                n = tools.get(column, {}).get("total")
                cells.append("%*.3f M" % (width - 2, n / 1e6) if n else "%*s" % (width, "-"))
        print("%-16s" % row + "".join(cells))
    empty = counts.get(EMPTY_INPUT, {})
    if "syscalls" in empty.get("telvane", {}):
        print("system calls of the empty module (strace -f -c, database already there): "
              + ", ".join("%s %d" % (tool, empty[tool]["syscalls"]) for tool in COMPILERS
                          if "syscalls" in empty.get(tool, {})))
    for row, tools in counts.items():
        if not tools.get("telvane", {}).get("passes"):
            continue
        shown = [t for t in COMPILERS if t in tools]
        print()
        print("by pass on %s (inclusive counts)" % row)
        print("%-20s" % "pass" + "".join("%14s" % t for t in shown) +
              ("%18s" % "telvane/baseline" if len(shown) == 2 else ""))
        for name, _ in PASS_FUNCTIONS:
            row_counts = [tools[t]["passes"].get(name) for t in shown]
            line = "%-20s" % name + "".join(
                "%12.2f M" % (n / 1e6) if n is not None else "%14s" % "-" for n in row_counts)
            if len(shown) == 2 and None not in row_counts and row_counts[1]:
                line += "%18.3f" % (row_counts[0] / row_counts[1])
            print(line)
        totals = [tools[t]["total"] for t in shown]
        line = "%-20s" % "whole run" + "".join("%12.2f M" % (n / 1e6) for n in totals)
        if len(shown) == 2:
            line += "%18.3f" % (totals[0] / totals[1])
        print(line)


def check_instructions(counts):
    """The targets of the instruction counts: on each big module a share of
    snmptranslate's, and, against a baseline, no row above it."""
    if counts is None:
        print("SKIP  instructions: valgrind is not installed")
        return True
    ok = True
    for row, limit in ((MAIN_INPUT, MAX_INSTRUCTION_SHARE),
                       (GENMIB_INPUT, MAX_GENMIB_INSTRUCTION_SHARE)):
        tools = counts.get(row)
        if tools is None:
            continue
        if "snmptranslate" not in tools or "telvane" not in tools:
            print("SKIP  instructions telvane / snmptranslate on %s: snmptranslate is not "
                  "installed or the corpus (its SMI modules) is missing" % row)
            continue
        share = tools["telvane"]["total"] / tools["snmptranslate"]["total"]
        ok &= check("instructions telvane / snmptranslate on %s" % row, share, limit,
                    share <= limit)
    for row, tools in counts.items():
        mine = tools.get("telvane", {}).get("total")
        old = tools.get("baseline", {}).get("total")
        if mine and old:
            share = mine / old
            ok &= check("instructions telvane / baseline on %s" % row, share, 1.0,
                        share <= 1.0 + INSTRUCTION_NOISE)
    empty = counts.get(EMPTY_INPUT, {})
    calls = empty.get("telvane", {}).get("syscalls")
    if calls is None:
        print("SKIP  system calls of the empty module: strace is not installed")
        return ok
    ok &= check("system calls of the empty module", calls, MAX_EMPTY_SYSCALLS,
                calls <= MAX_EMPTY_SYSCALLS)
    old_calls = empty.get("baseline", {}).get("syscalls")
    if old_calls:
        ok &= check("system calls of the empty module, telvane / baseline", calls / old_calls, 1.0,
                    calls <= old_calls)
    return ok


# ---------------------------------------------------------------------------
# -I: the module search must cost little. A module found by its file name
# still costs a look at the rest of its directory, since another file of it
# may hold a later revision of the module; the directory's module index
# answers that, at a cost that grows with its entries but stays far below
# reading them, so a directory of 4,000 files costs little more than a
# directory of only the needed files; and IF-MIB compiled with -I over the
# corpus costs about what the same modules cost when concatenated by hand.

IMPORT_DIR_FILES = 4000
MAX_BIG_DIRECTORY_FACTOR = 1.25
MAX_SEARCH_FACTOR = 1.2
IMPORT_DEPENDENCIES = 3
IMPORT_OBJECTS = 150  # objects per dependency and in the input


def import_module_text(name, imports, parent, objects, prefix):
    lines = ["%s DEFINITIONS ::= BEGIN" % name, "IMPORTS %s;" % imports,
             "%sRoot OBJECT IDENTIFIER ::= { %s }" % (prefix, parent)]
    for i in range(1, objects + 1):
        lines += ["%sObject%d OBJECT-TYPE" % (prefix, i), "    SYNTAX INTEGER { on(1), off(2) }",
                  "    MAX-ACCESS read-only", "    STATUS current",
                  '    DESCRIPTION "Object %d of %s."' % (i, name),
                  "    ::= { %sRoot %d }" % (prefix, i), ""]
    return "\n".join(lines + ["END", ""])


def make_import_dirs(bench_dir):
    """needed/ holds the dependencies of the input, big/ the same and
    filler modules up to IMPORT_DIR_FILES files (made once, then reused)."""
    root = os.path.join(bench_dir, "imports")
    needed, big = os.path.join(root, "needed"), os.path.join(root, "big")
    for d in (needed, big):
        os.makedirs(d, exist_ok=True)
    names = ["DEP%d-MIB" % i for i in range(1, IMPORT_DEPENDENCIES + 1)]
    for i, name in enumerate(names):
        text = import_module_text(name, "mib-2 FROM SNMPv2-SMI", "mib-2 %d" % (9000 + i),
                                  IMPORT_OBJECTS, "dep%d" % (i + 1))
        for d in (needed, big):
            with open(os.path.join(d, name + ".txt"), "w") as f:
                f.write(text)
    for i in range(IMPORT_DIR_FILES - len(names)):
        path = os.path.join(big, "FILLER%04d-MIB.txt" % i)
        if not os.path.exists(path):
            with open(path, "w") as f:
                f.write(import_module_text("FILLER%04d-MIB" % i, "enterprises FROM SNMPv2-SMI",
                                           "enterprises %d" % (10000 + i), 2, "filler%d" % i))
    imports = " ".join("dep%dRoot FROM %s" % (i + 1, n) for i, n in enumerate(names))
    source = os.path.join(root, "IMPORTING-MIB.mib")
    with open(source, "w") as f:
        f.write(import_module_text("IMPORTING-MIB", imports, "dep1Root 99", IMPORT_OBJECTS, "imp"))
    return source, needed, big


def paired_factor(command_a, command_b, runs, work_dir):
    """Median over `runs` pairs (after one warm-up pair) of wall(A) / wall(B),
    A and B run in turn; and the medians of each."""
    out_path = os.path.join(work_dir, "stdout.txt")
    err_path = os.path.join(work_dir, "stderr.txt")
    ratios, a_walls, b_walls = [], [], []
    for run in range(runs + 1):
        walls = {}
        for key, command in in_turn((("a", command_a), ("b", command_b)), run):
            walls[key], _, _ = run_once(command, dict(os.environ), out_path, err_path)
        a, b = walls["a"], walls["b"]
        if run > 0:
            ratios.append(a / b)
            a_walls.append(a)
            b_walls.append(b)
    return statistics.median(ratios), statistics.median(a_walls), statistics.median(b_walls)


def pulled_in_files(binary, argv, work_dir):
    """The files that a -verbose run pulls in, in order."""
    err_path = os.path.join(work_dir, "stderr.txt")
    run_once([binary, "-verbose", "-check"] + argv, dict(os.environ),
             os.path.join(work_dir, "stdout.txt"), err_path)
    files = []
    with open(err_path, errors="replace") as err:
        for line in err:
            if line.startswith("Importing module "):
                path = line.rstrip("\n").split(" from '", 1)[1][:-1]
                if path not in files:
                    files.append(path)
    return files


def bench_imports(binary, bench_dir, corpus, runs, work_dir):
    os.makedirs(work_dir, exist_ok=True)
    os.chdir(work_dir)
    runs = max(runs, 21)
    log("Measuring the module search (%d pairs each) ..." % runs)
    source, needed, big = make_import_dirs(bench_dir)
    factor, a, b = paired_factor([binary, "-I", big, source], [binary, "-I", needed, source],
                                 runs, work_dir)
    print()
    print("module search: -I over %d files %.1f ms, over the %d needed files %.1f ms"
          % (IMPORT_DIR_FILES, a * 1e3, IMPORT_DEPENDENCIES, b * 1e3))
    ok = check("-I over %d files / over only the needed files (median of pairs)"
               % IMPORT_DIR_FILES, factor, MAX_BIG_DIRECTORY_FACTOR,
               factor <= MAX_BIG_DIRECTORY_FACTOR)
    if_mib = os.path.join(corpus, "ietf", "IF-MIB")
    if not os.path.isfile(if_mib):
        print("SKIP  IF-MIB with -I against its modules concatenated: no corpus")
        return ok
    dirs = []
    for d in ("ietf", "iana", "net-snmp"):
        dirs += ["-I", os.path.join(corpus, d)]
    concatenated = os.path.join(bench_dir, "imports", "IF-MIB-concatenated.mib")
    with open(concatenated, "wb") as out:
        for path in pulled_in_files(binary, dirs + [if_mib], work_dir) + [if_mib]:
            with open(path, "rb") as f:
                out.write(f.read())
    factor, a, b = paired_factor([binary] + dirs + [if_mib], [binary, concatenated], runs,
                                 work_dir)
    print("IF-MIB: with -I %.1f ms, its modules concatenated by hand %.1f ms" % (a * 1e3, b * 1e3))
    ok &= check("IF-MIB with -I / its modules concatenated (median of pairs)", factor,
                MAX_SEARCH_FACTOR, factor <= MAX_SEARCH_FACTOR)
    return ok


# ---------------------------------------------------------------------------
# The loop: a vendor's tree of thousands of modules, every file compiled
# alone with -I over every folder of the tree (and of the corpus), as a
# shell loop does. Modules found only by their headers make each run of
# telvane look at every file of the folders, unless the module index of
# the folders in the cache folder answers; the peers get the same folders
# on their paths.

LOOP_VENDORS = 20
LOOP_MODULES = 200  # per vendor: 4,000 modules and 40 vendor roots
LOOP_WARM_UP = 5  # files run once before the measured rounds


def loop_commands(binary, path, folders, cache_dir):
    """{tool: (argv, env)} for one file of the loop."""
    includes = []
    for folder in folders:
        includes += ["-I", folder]
    with_index = dict(os.environ, TELVANE_CACHE_DIR=cache_dir)
    without_index = dict(os.environ, TELVANE_CACHE_DIR="")
    commands = {"telvane": ([binary] + includes + [path], with_index),
                "telvane-no-index": ([binary] + includes + [path], without_index)}
    smilint = shutil.which("smilint")
    if smilint:
        commands["smilint"] = ([smilint, "-l", "0", path],
                               dict(os.environ, SMIPATH=":".join(folders)))
    snmptranslate = shutil.which("snmptranslate")
    if snmptranslate:
        commands["snmptranslate"] = (
            [snmptranslate, "-M", ":".join(folders), "-m", path, "-Tp"], dict(os.environ))
    return commands


def bench_loop(binary, bench_dir, corpus, files_wanted, rounds, work_dir):
    """Times the loop: `files_wanted` files of the vendor tree spread evenly
    over it (0: every file), each compiled alone by each tool in turn,
    `rounds` times after a warm-up on its first files (which also makes
    telvane's module indexes). Prints the seconds per file of each tool and
    checks that telvane with its index is ahead of both peers. True when it
    is (or when a peer is missing)."""
    os.makedirs(work_dir, exist_ok=True)
    os.chdir(work_dir)
    log("Writing the vendor tree for the loop (once) ...")
    folders = generate.vendor_tree(os.path.join(bench_dir, "loop-tree"), LOOP_VENDORS,
                                   LOOP_MODULES)
    files = []
    for folder in folders:
        files += [os.path.join(folder, n) for n in sorted(os.listdir(folder))]
    total_files = len(files)
    folders += [os.path.join(corpus, d) for d in ("ietf", "iana", "net-snmp")
                if os.path.isdir(os.path.join(corpus, d))]
    in_folders = sum(len(os.listdir(f)) for f in folders)
    if 0 < files_wanted < len(files):
        step = len(files) / float(files_wanted)
        files = [files[int(i * step)] for i in range(files_wanted)]
    cache_dir = os.path.join(bench_dir, "loop-cache")
    shutil.rmtree(cache_dir, ignore_errors=True)
    out_path = os.path.join(work_dir, "stdout.txt")
    err_path = os.path.join(work_dir, "stderr.txt")
    totals = {}
    log("Measuring the loop: %d of %d files, -I over %d folders of %d files, %d round(s) "
        "after a warm-up ..." % (len(files), total_files, len(folders), in_folders, rounds))
    for round_index in range(rounds + 1):
        # The warm-up round takes a few files: enough to fill the system's
        # caches and to make telvane's indexes, as the first run of a loop does.
        for file_index, path in enumerate(files if round_index > 0 else files[:LOOP_WARM_UP]):
            commands = loop_commands(binary, path, folders, cache_dir)
            for tool, (argv, env) in in_turn(commands.items(), round_index + file_index):
                wall, cpu, _ = run_once(argv, env, out_path, err_path)
                if round_index > 0:
                    w, c = totals.get(tool, (0.0, 0.0))
                    totals[tool] = (w + wall, c + cpu)
    runs = len(files) * rounds
    print()
    print("loop: %d of the %d files of a generated vendor tree, each compiled alone with -I over "
          "%d folders of %d files (%s), %d round(s)" % (
              len(files), total_files, len(folders), in_folders,
              "the tree and the corpus" if len(folders) > LOOP_VENDORS else "no corpus", rounds))
    print("%-17s %9s %9s %9s %9s %12s" % ("tool", "wall s", "cpu s", "ms/file", "files/s",
                                          "telvane/tool"))
    base = totals["telvane"][0]
    for tool, (wall, cpu) in totals.items():
        ratio = "" if tool == "telvane" else "%.3f" % (base / wall)
        print("%-17s %9.2f %9.2f %9.2f %9.1f %12s" % (tool, wall, cpu, wall * 1e3 / runs,
                                                    runs / wall, ratio))
    ok = True
    for tool in ("smilint", "snmptranslate"):
        if tool in totals:
            share = base / totals[tool][0]
            ok &= check("telvane (module index) / %s in the loop" % tool, share, 1.0, share < 1.0)
        else:
            print("SKIP  telvane / %s in the loop: %s is not installed" % (tool, tool))
    return ok


# ---------------------------------------------------------------------------
# telvane-show: a database of 5,000 objects loads and answers each command.
#
# The compiler's sorter refuses 5,000 object lines, so the database is
# grown by bench/generate.py from the one that telvane compiles from the
# 1,000-object module.

SHOW_OBJECTS = 5000
SHOW_SOURCE = "gen-1000"
# "A few milliseconds": the load and the answer, beyond the program's start,
# which on a loaded machine alone can take as long (the table shows both).
SHOW_MAX_MS = 5.0
# The whole database as JSON writes about 200 bytes an object.
SHOW_JSON_MAX_MS = 20.0
# What `find` is asked: the names of the tables whose number starts with 1,
# about half of the database, listed in OID order.
SHOW_PATTERN = "bencht1*"


def show_commands(show, db, last):
    """The timed commands, each as (label, arguments after -f DB): every
    command of telvane-show, with what makes it work hardest on this
    database (the whole tree, as text and as JSON, an object at the bottom
    of the tree and an instance of it both ways, a pattern that matches
    about half the names)."""
    oid = subprocess.run([show, "-f", db, "oid", last], stdout=subprocess.PIPE,
                         universal_newlines=True, check=True).stdout.split()[1]
    _, rows, indexes, _ = generate.read_database(db)
    enumerated = [i[2] for i in indexes if any(r[1] == i[2] for r in rows)][-1]
    table = next(r[1] for r in rows if r[1].endswith("Table") and r[1].startswith("bench"))
    return [
        ("tree", ["tree"]),
        ("tree NAME", ["tree", table]),
        ("json", ["json"]),
        ("json NAME", ["json", table]),
        ("oid", ["oid", last]),
        ("oid instance", ["oid", last + ".7.3"]),
        ("name", ["name", oid + ".7"]),
        ("name instance", ["name", last + ".7.3"]),
        ("describe", ["describe", last]),
        ("describe OID", ["describe", oid]),
        ("find", ["find", SHOW_PATTERN]),
        ("enums", ["enums", enumerated]),
        ("check", ["check"]),
    ]


def time_show_commands(commands, runs, work_dir):
    """Runs every command of `commands` (label -> argv) `runs` times after
    one warm-up round, interleaved, each round in turn the other way
    round; returns label -> wall times, or None (with a FAIL line) when a
    command fails."""
    out_path = os.path.join(work_dir, "show.out")
    err_path = os.path.join(work_dir, "show.err")
    times = {key: [] for key in commands}
    for run in range(runs + 1):  # the first round only warms the caches
        for key, argv in in_turn(commands.items(), run):
            wall, _, status = run_once(argv, dict(os.environ), out_path, err_path)
            if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
                with open(err_path, errors="replace") as err:
                    print("FAIL  %s: %s" % (" ".join(argv[1:]), err.read().strip()))
                return None
            if run > 0:
                times[key].append(wall)
    return times


def print_show_times(commands, times, start_key, shown_from=3):
    """The table of a telvane-show section: median and fastest wall time of
    each command and its median beyond the program's start."""
    start = statistics.median(times[start_key]) * 1e3
    print("%-13s %-40s %10s %11s %13s" % ("command", "arguments", "median ms", "fastest ms",
                                          "beyond start"))
    for key, argv in commands.items():
        median = statistics.median(times[key]) * 1e3
        shown = " ".join(argv[shown_from:]) if key != start_key else "check, database without records"
        beyond = "" if key == start_key else "%.2f" % (median - start)
        print("%-13s %-40s %10.2f %11.2f %13s"
              % (key, shown[:40], median, min(times[key]) * 1e3, beyond))
    return start


def bench_show(show, binary, inputs, bench_dir, runs):
    """Times every command of telvane-show on the 5,000-object database,
    interleaved with the same program on a database without records (its
    start: loading, argument parsing, the empty file), and prints each and
    one PASS/FAIL line per command: the load and the answer beyond the
    start. Returns whether every target passes (True when telvane-show is
    not built: skipped)."""
    print()
    print("telvane-show: %s" % show)
    if not os.access(show, os.X_OK):
        print("SKIP  telvane-show: not built (cmake --build %s --target telvane-show)"
              % os.path.dirname(show))
        return True
    work_dir = os.path.join(bench_dir, "work")
    os.makedirs(work_dir, exist_ok=True)
    compiled = os.path.join(bench_dir, "show-source.mdb")
    source = next(i["path"] for i in inputs if i["name"] == SHOW_SOURCE)
    # Status 1: the module is not VORN-MIB; the database is written all the same.
    subprocess.call([binary, "-out", compiled, source], cwd=work_dir,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    db = os.path.join(bench_dir, "show-5000.mdb")
    text, last = generate.grown_database(compiled, SHOW_OBJECTS)
    with open(db, "w") as out:
        out.write(text)
    empty = os.path.join(bench_dir, "show-empty.mdb")
    with open(empty, "w") as out:
        out.write(generate.empty_database(compiled))
    commands = {label: [show, "-f", db] + args for label, args in show_commands(show, db, last)}
    commands["start"] = [show, "-f", empty, "check"]
    runs = max(runs, 21)
    log("Measuring telvane-show on %d objects (%d runs of %d commands) ..."
        % (SHOW_OBJECTS, runs, len(commands)))
    times = time_show_commands(commands, runs, work_dir)
    if times is None:
        return False
    print("database of %d objects (%.0f KB); %d runs of each command, interleaved, after one "
          "warm-up round" % (SHOW_OBJECTS, os.path.getsize(db) / 1024.0, runs))
    start = print_show_times(commands, times, "start")
    ok = True
    for key in commands:
        if key == "start":
            continue
        beyond = statistics.median(times[key]) * 1e3 - start
        limit = SHOW_JSON_MAX_MS if key == "json" else SHOW_MAX_MS
        ok &= check("telvane-show %s on %d objects beyond its start, median ms"
                    % (key, SHOW_OBJECTS), beyond, limit, beyond <= limit)
    return ok & bench_show_companion(show, binary, inputs, bench_dir, empty, runs)


# telvane-show with the companion of the main input: the commands that read
# it for one object (describe, and an instance both ways by its row's index)
# answer within SHOW_MAX_MS beyond the program's start too.
COMPANION_INPUT = MAIN_INPUT
COLUMN = re.compile(r"^bench(T\d+)C\d+$")


def companion_database(binary, source, db, work_dir):
    """Compiles `source` into `db` with its companion beside it: with
    telvane -full where the compiler has it, else by generate.py from the
    module's own text. Returns how the companion was made."""
    companion = re.sub(r"\.mdb$", "", db) + ".mdf"
    for path in (db, companion):
        if os.path.exists(path):
            os.remove(path)
    subprocess.call([binary, "-full", "-out", db, source], cwd=work_dir,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if os.path.exists(db) and os.path.exists(companion):
        return "telvane -full"
    subprocess.call([binary, "-out", db, source], cwd=work_dir,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(source) as f:
        module = f.read()
    with open(db, "rb") as f:
        database = f.read()
    with open(companion, "w") as out:
        out.write(generate.companion_text(module, database, os.path.basename(source)))
    return "bench/generate.py"


def bench_show_companion(show, binary, inputs, bench_dir, empty, runs):
    """Times describe, name and oid of an instance on the main input's
    database with its companion, interleaved with the program's start and
    with describe on the same database without a companion; one PASS/FAIL
    line per command that reads the companion."""
    work_dir = os.path.join(bench_dir, "work")
    source = next(i["path"] for i in inputs if i["name"] == COMPANION_INPUT)
    db = os.path.join(bench_dir, "show-companion.mdb")
    made = companion_database(binary, source, db, work_dir)
    bare = os.path.join(bench_dir, "show-bare.mdb")
    shutil.copyfile(db, bare)
    _, rows, _, _ = generate.read_database(db)
    column = [r[1] for r in rows if COLUMN.match(r[1])][-1]
    oid = subprocess.run([show, "-f", db, "oid", column], stdout=subprocess.PIPE,
                         universal_newlines=True, check=True).stdout.split()[1]
    commands = {
        "start": [show, "-f", empty, "check"],
        "no companion": [show, "-f", bare, "describe", column],
        "describe": [show, "-f", db, "describe", column],
        "name": [show, "-f", db, "name", oid + ".7"],
        "oid": [show, "-f", db, "oid", column + ".7"],
    }
    log("Measuring telvane-show with the companion of %s ..." % COMPANION_INPUT)
    times = time_show_commands(commands, runs, work_dir)
    if times is None:
        return False
    print()
    print("telvane-show with a companion: %s (%.0f KB) and its companion (%.0f KB, by %s); "
          "%d runs of each command, interleaved" %
          (COMPANION_INPUT, os.path.getsize(db) / 1024.0,
           os.path.getsize(re.sub(r"\.mdb$", ".mdf", db)) / 1024.0, made, runs))
    start = print_show_times(commands, times, "start")
    ok = True
    for key in ("describe", "name", "oid"):
        beyond = statistics.median(times[key]) * 1e3 - start
        ok &= check("telvane-show %s with the companion of %s beyond its start, median ms"
                    % (key, COMPANION_INPUT), beyond, SHOW_MAX_MS, beyond <= SHOW_MAX_MS)
    return ok


# ---------------------------------------------------------------------------
# -big: the capacities lifted, a run is limited by memory alone, and its
# lookups are indexed, so time grows no faster than n log n and memory no
# faster than n. Generated modules of 10,000 to 100,000 object lines (one
# entry type for each table of 20 columns: 455 to 4,546 types) are compiled
# with -big, each alone; time, peak memory and, where valgrind is, the
# instructions of one run.

BIG_OBJECTS = [10000, 30000, 100000]


def n_log_n_factor(small, large):
    """What n log n grows by from `small` to `large` objects."""
    return (large * math.log(large)) / (small * math.log(small))


def bench_big(binary, bench_dir, runs, work_dir, with_instructions):
    """Times telvane -big on the generated modules and prints a table and
    the PASS/FAIL lines: growth from the smallest to the largest module
    within n log n (instructions when valgrind is there, else the median
    wall time, which a loaded machine may spoil) and peak memory within the
    input size plus MEMORY_ALLOWANCE_MB. Returns whether both pass."""
    inputs_dir = os.path.join(bench_dir, "inputs")
    os.makedirs(inputs_dir, exist_ok=True)
    os.makedirs(work_dir, exist_ok=True)
    os.chdir(work_dir)
    runs = max(3, runs // 2)
    rows = []
    for objects in BIG_OBJECTS:
        path = os.path.join(inputs_dir, "big-%d.mib" % objects)
        size = write_module(path, {"objects": objects})
        argv = [binary, "-big", path]
        env = dict(os.environ)
        out_path = os.path.join(work_dir, "big.out")
        err_path = os.path.join(work_dir, "big.err")
        log("Measuring telvane -big on %d objects (%d runs) ..." % (objects, runs))
        walls, cpus = [], []
        for run in range(runs + 1):  # the first run only warms the caches
            wall, cpu, status = run_once(argv, env, out_path, err_path)
            # Status 1: the module is not VORN-MIB; the database is written all the same.
            if not os.WIFEXITED(status) or os.WEXITSTATUS(status) > 1:
                with open(err_path, errors="replace") as err:
                    print("FAIL  telvane -big on %d objects: %s" % (objects, err.read().strip()))
                return False
            if run > 0:
                walls.append(wall)
                cpus.append(cpu)
        peak = peak_memory(argv, env, out_path, err_path)
        instructions = None
        if with_instructions and shutil.which("valgrind"):
            log("Counting the instructions of telvane -big on %d objects ..." % objects)
            instructions = count_instructions(argv, env, os.path.join(work_dir, "callgrind.big"))
        rows.append({"objects": objects, "size": size, "wall": statistics.median(walls),
                     "fastest": min(walls), "cpu": statistics.median(cpus), "peak": peak,
                     "instructions": instructions})

    print()
    print("telvane -big: median and fastest wall time of %d runs after one warm-up run" % runs)
    print("%9s %9s %10s %11s %9s %9s %14s %12s" % ("objects", "input MB", "median s", "fastest s",
                                                   "cpu s", "peak MB", "instructions",
                                                   "us/object"))
    for r in rows:
        peak = "%9.1f" % (r["peak"] / MB) if r["peak"] is not None else "%9s" % "-"
        instructions = ("%12.1f M" % (r["instructions"] / 1e6) if r["instructions"] is not None
                        else "%14s" % "-")
        print("%9d %9.2f %10.3f %11.3f %9.3f %s %s %12.2f"
              % (r["objects"], r["size"] / MB, r["wall"], r["fastest"], r["cpu"], peak,
                 instructions, r["wall"] / r["objects"] * 1e6))

    small, large = rows[0], rows[-1]
    limit = n_log_n_factor(small["objects"], large["objects"])
    if small["instructions"] and large["instructions"]:
        ok = check("telvane -big instructions, %d objects / %d objects"
                   % (large["objects"], small["objects"]),
                   large["instructions"] / small["instructions"], limit,
                   large["instructions"] <= limit * small["instructions"])
    else:
        ok = check("telvane -big median wall time, %d objects / %d objects"
                   % (large["objects"], small["objects"]), large["wall"] / small["wall"], limit,
                   large["wall"] <= limit * small["wall"])
    for r in rows:
        if r["peak"] is None:
            continue
        allowed = r["size"] / MB + MEMORY_ALLOWANCE_MB
        ok &= check("telvane -big peak MB on %d objects" % r["objects"], r["peak"] / MB, allowed,
                    r["peak"] / MB <= allowed)
    return ok


# ---------------------------------------------------------------------------
# -m ALL: one database of a whole tree of modules in one run. Every module of
# the public corpus, and of a generated vendor tree of 3,000 modules, is
# compiled with -big into one database, paired with snmptranslate loading
# every module of the same folders (-m ALL -Tp); then the database is asked
# for its temperatures, as a user of the tree asks it.

TREE_VENDORS = 15
TREE_MODULES = 200  # per vendor: 3,000 modules, and each vendor's SMI and TC
# The module that the runs name as their input: any module of the folders.
TREE_INPUT = "IF-MIB"
TREE_QUERY = "*Temperature*"
# The query's answer beyond the program's start, median ms.
TREE_QUERY_MAX_MS = 20.0


def tree_cases(bench_dir, corpus):
    """(label, folders) of the trees compiled whole: the public corpus, and
    the generated tree with a folder of the public modules it imports (the
    SMI modules, which snmptranslate needs as files, IF-MIB and what that
    imports). Without the corpus, neither can be compared."""
    public = [os.path.join(corpus, d) for d in ("ietf", "iana", "net-snmp")
              if os.path.isdir(os.path.join(corpus, d))]
    if not public:
        return []
    folders = generate.vendor_tree(os.path.join(bench_dir, "all-tree"), TREE_VENDORS,
                                   TREE_MODULES, temperatures=True)
    sample = os.path.join(folders[0], sorted(os.listdir(folders[0]))[0])
    modules = CorpusModules(corpus)
    needed = modules.needed_files(sample, public)
    needed += [f for f in modules.needed_files(modules.find(TREE_INPUT, public), public)
               if f not in needed]
    needed.append(modules.find(TREE_INPUT, public))
    shared = os.path.join(bench_dir, "all-tree-public")
    shutil.rmtree(shared, ignore_errors=True)
    os.makedirs(shared)
    for f in needed:
        shutil.copyfile(f, os.path.join(shared, os.path.basename(f)))
    return [("public corpus", public),
            ("generated tree of %d modules" % (TREE_VENDORS * TREE_MODULES), folders + [shared])]


def bench_tree(binary, show, bench_dir, corpus, runs, work_dir):
    """Times telvane -big -m ALL against snmptranslate -m ALL -Tp over each
    tree of tree_cases, in turn, and the query of each database; prints a
    table and the PASS/FAIL lines: telvane's median below snmptranslate's,
    and the query within TREE_QUERY_MAX_MS beyond telvane-show's start.
    True when every check passes (or a tool is missing: skipped)."""
    os.makedirs(work_dir, exist_ok=True)
    os.chdir(work_dir)
    cases = tree_cases(bench_dir, corpus)
    if not cases:
        print()
        print("SKIP  -m ALL: no corpus (%s) for the public modules" % corpus)
        return True
    snmptranslate = shutil.which("snmptranslate")
    out_path = os.path.join(work_dir, "tree.out")
    err_path = os.path.join(work_dir, "tree.err")
    env = dict(os.environ)
    runs = max(runs, 5)
    rows = []
    ok = True
    for label, folders in cases:
        path = ":".join(folders)
        db = os.path.join(work_dir, "tree-%d.mdb" % len(rows))
        commands = {"telvane": [binary, "-big", "-I", path, "-m", "ALL", "-out", db, TREE_INPUT]}
        if snmptranslate:
            commands["snmptranslate"] = [snmptranslate, "-M", path, "-m", "ALL", "-Tp"]
        log("Measuring -m ALL over the %s (%d runs each) ..." % (label, runs))
        times = {tool: [] for tool in commands}
        first = None
        for run in range(runs + 1):  # the first round makes the module indexes
            for tool, argv in in_turn(commands.items(), run):
                wall, _, status = run_once(argv, env, out_path, err_path)
                # Status 1: no VORN-MIB; the database is written all the same.
                if tool == "telvane" and (not os.WIFEXITED(status) or os.WEXITSTATUS(status) > 1
                                          or not os.path.isfile(db)):
                    with open(err_path, errors="replace") as err:
                        print("FAIL  telvane -m ALL over the %s: %s" % (label, err.read().strip()))
                    return False
                if run == 0 and tool == "telvane":
                    first = wall
                if run > 0:
                    times[tool].append(wall)
        _, records, _, _ = generate.read_database(db)
        row = {"label": label, "files": sum(len(os.listdir(f)) for f in folders),
               "objects": len(records), "first": first,
               "telvane": statistics.median(times["telvane"]),
               "snmptranslate": (statistics.median(times["snmptranslate"])
                                 if snmptranslate else None)}
        row.update(query_times(show, db, runs, work_dir))
        rows.append(row)

    print()
    print("-m ALL: one run of telvane -big -m ALL (after one run that makes the module indexes) "
          "against snmptranslate -m ALL -Tp, in turn, medians of %d runs; then telvane-show find "
          "'%s' on the database" % (runs, TREE_QUERY))
    print("%-32s %6s %8s %10s %10s %10s %8s %8s %8s %7s" % (
        "folders", "files", "objects", "first s", "telvane s", "snmptr. s", "ratio", "find ms",
        "start ms", "found"))
    for r in rows:
        peer = r["snmptranslate"]
        print("%-32s %6d %8d %10.3f %10.3f %10s %8s %8.2f %8.2f %7d" % (
            r["label"], r["files"], r["objects"], r["first"], r["telvane"],
            "%.3f" % peer if peer else "-", "%.3f" % (r["telvane"] / peer) if peer else "-",
            r["find"], r["start"], r["found"]))
    for r in rows:
        if r["snmptranslate"]:
            ratio = r["telvane"] / r["snmptranslate"]
            ok &= check("telvane -big -m ALL / snmptranslate -m ALL -Tp, %s" % r["label"], ratio,
                        1.0, ratio < 1.0)
        else:
            print("SKIP  telvane / snmptranslate over the %s: snmptranslate is not installed"
                  % r["label"])
        beyond = r["find"] - r["start"]
        ok &= check("telvane-show find '%s' beyond its start, %s, median ms" % (TREE_QUERY,
                                                                              r["label"]),
                    beyond, TREE_QUERY_MAX_MS, beyond <= TREE_QUERY_MAX_MS)
    return ok


def query_times(show, db, runs, work_dir):
    """The median wall times of telvane-show find TREE_QUERY on `db` and of
    its start (check of a database without records), in turn, in ms; and
    how many names the query found."""
    empty = os.path.join(work_dir, "tree-empty.mdb")
    with open(empty, "w") as out:
        out.write(generate.empty_database(db))
    commands = {"find": [show, "-f", db, "find", TREE_QUERY], "start": [show, "-f", empty, "check"]}
    out_path = os.path.join(work_dir, "query.out")
    err_path = os.path.join(work_dir, "query.err")
    times = {key: [] for key in commands}
    runs = max(runs, 21)
    for run in range(runs + 1):
        for key, argv in in_turn(commands.items(), run):
            wall, _, _ = run_once(argv, dict(os.environ), out_path, err_path)
            if run > 0:
                times[key].append(wall)
    found = len(subprocess.run(commands["find"], stdout=subprocess.PIPE,
                               universal_newlines=True).stdout.splitlines())
    return {"find": statistics.median(times["find"]) * 1e3,
            "start": statistics.median(times["start"]) * 1e3, "found": found}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--runs", type=int, default=11, help="measured runs per tool and input")
    ap.add_argument("--corpus", default=os.path.join(REPO, "..", "shared", "corpus"))
    ap.add_argument("--largest", type=int, default=4, help="corpus files to measure")
    ap.add_argument("--build-dir", default=os.path.join(REPO, "build-release"))
    ap.add_argument("--no-build", action="store_true", help="use the binary as it is")
    ap.add_argument("--binary", help="the compiler to measure (implies --no-build)")
    ap.add_argument("--baseline", help="an earlier build of the compiler, run in turn with the "
                    "one measured, for a paired comparison (column telvane/tool)")
    ap.add_argument("--batch-rounds", type=int, default=3,
                    help="times the whole corpus is compiled, file by file (0: no batch)")
    ap.add_argument("--empty-runs", type=int, default=101,
                    help="paired runs of the empty module and /bin/true")
    ap.add_argument("--tmp", help="the directory for the file I/O of every run: telvane's TMP "
                    "(its work files), the directory where its database lands and io-floor's "
                    "work directory (default: TMP as it is, and build-release/bench/work)")
    ap.add_argument("--passes", action="store_true",
                    help="split telvane's instruction count (and the baseline's) by pass")
    ap.add_argument("--no-instructions", action="store_true",
                    help="no callgrind counts (they need valgrind and take a minute)")
    ap.add_argument("--instructions-only", action="store_true",
                    help="only the callgrind counts: the big modules, the empty module and the "
                    "batch, with the ratios to the baseline (the measure of a change to a pass)")
    ap.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1),
                    help="callgrind runs side by side (default: up to 6)")
    ap.add_argument("--genmib", default=os.path.join(REPO, "..", "shared", "bench", "genmib.py"),
                    help="the script that writes the second big module")
    ap.add_argument("--quick", action="store_true", help="3 runs, no corpus files, no batch")
    ap.add_argument("--show-only", action="store_true", help="only the telvane-show section")
    ap.add_argument("--loop-files", type=int, default=300,
                    help="files of the vendor tree compiled in the loop (0: all of them)")
    ap.add_argument("--loop-rounds", type=int, default=1,
                    help="measured passes of the loop (0: no loop)")
    ap.add_argument("--loop-only", action="store_true", help="only the loop section")
    ap.add_argument("--big-only", action="store_true", help="only the -big section")
    ap.add_argument("--tree-only", action="store_true",
                    help="only the -m ALL section (whole trees in one run)")
    a = ap.parse_args()
    if a.quick:
        a.runs, a.largest, a.batch_rounds, a.empty_runs, a.loop_rounds = 3, 0, 0, 21, 0

    build_dir = os.path.abspath(a.build_dir)
    if a.binary:
        binary = os.path.abspath(a.binary)
    elif a.no_build:
        binary = os.path.join(build_dir, "telvane")
    else:
        binary = build(build_dir)
    bench_dir = os.path.join(build_dir, "bench")
    # The module indexes of the runs with -I stay with the benchmark, out of
    # the user's cache (the loop gives its own).
    os.environ["TELVANE_CACHE_DIR"] = os.path.join(bench_dir, "cache")
    # Every run names its folders itself; none come from the user's setup.
    os.environ.pop("TELVANE_MIBDIRS", None)
    inputs = make_inputs(os.path.join(bench_dir, "inputs"))
    genmib = make_genmib(os.path.join(bench_dir, "inputs"), os.path.abspath(a.genmib))
    if a.show_only:
        ok = bench_show(os.path.join(build_dir, "telvane-show"), binary, inputs, bench_dir, a.runs)
        return 0 if ok else 1
    if a.big_only:
        work_dir = os.path.join(bench_dir, "work")
        if a.tmp:
            os.environ["TMP"] = os.path.abspath(a.tmp)
            work_dir = os.path.join(os.path.abspath(a.tmp), "telvane-bench")
        ok = bench_big(binary, bench_dir, a.runs, work_dir, not a.no_instructions)
        return 0 if ok else 1
    if a.tree_only:
        work_dir = os.path.join(bench_dir, "work")
        if a.tmp:
            os.environ["TMP"] = os.path.abspath(a.tmp)
            work_dir = os.path.join(os.path.abspath(a.tmp), "telvane-bench")
        ok = bench_tree(binary, os.path.join(build_dir, "telvane-show"), bench_dir,
                        os.path.abspath(a.corpus), a.runs, work_dir)
        return 0 if ok else 1
    if a.loop_only:
        work_dir = os.path.join(bench_dir, "work")
        if a.tmp:
            os.environ["TMP"] = os.path.abspath(a.tmp)
            work_dir = os.path.join(os.path.abspath(a.tmp), "telvane-bench")
        ok = bench_loop(binary, bench_dir, os.path.abspath(a.corpus), a.loop_files,
                        max(a.loop_rounds, 1), work_dir)
        return 0 if ok else 1

    corpus = os.path.abspath(a.corpus)
    have_corpus = os.path.isdir(os.path.join(corpus, "ietf"))
    corpus_modules = None
    if have_corpus:
        default_dirs = [os.path.join(corpus, d) for d in ("ietf", "iana")
                        if os.path.isdir(os.path.join(corpus, d))]
        for inp in inputs + ([genmib] if genmib else []):
            inp["dirs"] = default_dirs
        if not a.instructions_only:
            inputs += corpus_inputs(corpus, a.largest)
        log("Finding the modules that each input needs, for the peers ...")
        corpus_modules = CorpusModules(corpus)
        attach_peer_directories(inputs + ([genmib] if genmib else []), corpus_modules,
                                os.path.join(bench_dir, "peer-modules"))
    tools_missing = [t for t in ("snmptranslate", "smilint") if not shutil.which(t)]
    for tool in tools_missing:
        log("%s is not installed: skipped (Debian package %s)" %
            (tool, "snmp" if tool == "snmptranslate" else "smitools"))
    if not genmib:
        log("%s is not there: %s is left out" % (a.genmib, GENMIB_INPUT))

    work_dir = os.path.join(bench_dir, "work")
    if a.tmp:
        os.environ["TMP"] = os.path.abspath(a.tmp)
        work_dir = os.path.join(os.path.abspath(a.tmp), "telvane-bench")
    baseline = os.path.abspath(a.baseline) if a.baseline else None
    big_inputs = [i for i in inputs if i["name"] == MAIN_INPUT] + ([genmib] if genmib else [])
    # The batch of the instruction counts: every corpus file, unless --quick.
    count_files = batch_files(corpus) if have_corpus and not a.quick else []
    if a.instructions_only:
        instructions = measure_instructions(big_inputs, write_empty_module(work_dir), count_files,
                                            binary, baseline, work_dir, a.passes, a.jobs)
        print("telvane: %s" % binary)
        if baseline:
            print("baseline: %s" % baseline)
        print_instructions(instructions, len(count_files))
        print()
        return 0 if check_instructions(instructions) else 1

    floors = build_floors(bench_dir)
    results = measure(inputs, binary, baseline, floors, a.runs, work_dir)
    batch = None
    files = batch_files(corpus) if have_corpus and a.batch_rounds > 0 else []
    if files:
        attach_peer_directories(files, corpus_modules, os.path.join(bench_dir, "peer-modules"))
        batch = measure_batch(files, binary, baseline, floors, a.batch_rounds, work_dir)
    empty = measure_empty(binary, a.empty_runs, work_dir)
    instructions = None if a.no_instructions else measure_instructions(
        big_inputs, write_empty_module(work_dir), count_files, binary, baseline, work_dir,
        a.passes, a.jobs)
    print("telvane: %s" % binary)
    print("file I/O in: TMP=%s, databases and io-floor in %s"
          % (os.environ.get("TMP", "(not set: /tmp)"), work_dir))
    if baseline:
        print("baseline: %s" % baseline)
    print("wall time: median and fastest of %d runs after one warm-up run; cpu: median user+system;"
          % a.runs)
    print("peak MB: largest resident set of one run; telvane/tool: ratio of the medians")
    print_table(inputs, results)
    if batch:
        print_batch(files, batch)
    print()
    print("empty module: telvane cpu %.2f ms, wall %.2f ms; /bin/true cpu %.2f ms, wall %.2f ms"
          % (empty["telvane"]["cpu"] * 1e3, empty["telvane"]["wall"] * 1e3,
             empty["true"]["cpu"] * 1e3, empty["true"]["wall"] * 1e3))
    if not a.no_instructions:
        print_instructions(instructions, len(count_files))
    ok = check_targets(inputs, results, batch, empty, tools_missing, have_corpus)
    if not a.no_instructions:
        ok &= check_instructions(instructions)
    ok &= bench_imports(binary, bench_dir, corpus, a.runs, work_dir)
    if a.loop_rounds > 0:
        ok &= bench_loop(binary, bench_dir, corpus, a.loop_files, a.loop_rounds, work_dir)
    ok &= bench_big(binary, bench_dir, a.runs, work_dir, not a.no_instructions)
    ok &= bench_tree(binary, os.path.join(build_dir, "telvane-show"), bench_dir, corpus, a.runs,
                     work_dir)
    ok &= bench_show(os.path.join(build_dir, "telvane-show"), binary, inputs, bench_dir, a.runs)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
