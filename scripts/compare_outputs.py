#!/usr/bin/env python3
"""Proves that a change to the compiler changed no output byte.

Usage: scripts/compare_outputs.py OLD_BINARY NEW_BINARY [CORPUS_DIR]

Runs an old and a new telvane binary on every regular file below CORPUS_DIR
(default: ../shared/corpus next to the checkout, any file name) in nine modes
and compares, run by run: standard output, standard error, exit status, every
file left in the working directory (vorn.mdb) and in TMP (the ten work files
that -d keeps), and a listing (type, permissions, name) of both directories.

Each run gets a fresh empty working directory and a fresh TMP (TEMP unset),
and TELVANE_MIBDIRS unset: a user's folders of modules would make every run
search and compile imports.
Both binaries see the same text for the input path, the working directory,
TMP and their own name (argv[0] is "telvane"), so the only thing normalised
is the random six characters of the private work directory TLVwork.XXXXXX.

Prints one "DIFF file [mode] what" line per difference in corpus order, a
short diff of the first few, and "compared N files x 9 modes: D differences".
Exit status: 0 when D is 0, 1 when something differs, 2 on a usage error,
130 when interrupted.

Environment: JOBS (files compared in parallel, default 2), TIMEOUT (seconds
per run, default 60; a run that times out on one side only is a difference),
SHOW_DIFFS (how many differences get a short diff, default 3).
"""
import concurrent.futures
import difflib
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_CORPUS = os.path.join(os.path.dirname(REPO), "shared", "corpus")

MODES = [
    ["-d"],
    ["-check", "-d"],
    ["-types", "-d"],
    ["-geninc", "-d"],
    ["-verbose", "-d"],
    ["-verbose", "-pedantic", "-d"],
    ["-V2", "-d"],
    ["-nomerge", "-d"],
    [],
]
WORK_DIR_NAME = "TLVwork.XXXXXX"
WORK_DIR_PATTERN = re.compile(r"TLVwork\.[A-Za-z0-9]{6}")
SHORT_DIFF_LINES = 20
SHORT_DIFF_WIDTH = 200
TIMED_OUT = "timeout"


class Interrupted(Exception):
    """Ctrl-C or TERM: stop every run and clean up."""


class Runner:
    """Runs the binaries and keeps track of the live processes to stop them."""

    def __init__(self, timeout):
        self.timeout = timeout
        self.stopping = threading.Event()
        self.live = set()
        self.lock = threading.Lock()

    # Runs one binary; returns (status, stdout, stderr) with status TIMED_OUT
    # when it ran over the limit. Each run is a process group of its own, so a
    # wrapper script and everything it started can be stopped together.
    def run(self, binary, args, cwd, env):
        if self.stopping.is_set():
            raise Interrupted()
        proc = subprocess.Popen(
            ["telvane"] + args, executable=binary, cwd=cwd, env=env,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, start_new_session=True)
        with self.lock:
            self.live.add(proc)
        try:
            out, err = proc.communicate(timeout=self.timeout)
            status = proc.returncode
        except subprocess.TimeoutExpired:
            kill_group(proc)
            out, err = proc.communicate()
            status = TIMED_OUT
        finally:
            with self.lock:
                self.live.discard(proc)
        if self.stopping.is_set():
            raise Interrupted()
        return status, out, err

    def stop(self):
        self.stopping.set()
        with self.lock:
            for proc in self.live:
                kill_group(proc)


def kill_group(proc):
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


class Outcome:
    """What one run left behind, with the work directory's name normalised."""

    def __init__(self, status, stdout, stderr, files, listing):
        self.status = status
        self.stdout = stdout
        self.stderr = stderr
        self.files = files  # report name -> content
        self.listing = listing  # lines "type mode path"


# Renames the private work directory to TLVwork.XXXXXX and returns its old
# name. A run makes at most one; should there be more, they keep their names
# and show up as a listing difference.
def normalise_work_dir(tmp):
    names = [n for n in os.listdir(tmp) if WORK_DIR_PATTERN.fullmatch(n)]
    if len(names) != 1:
        return None
    os.rename(os.path.join(tmp, names[0]), os.path.join(tmp, WORK_DIR_NAME))
    return names[0]


# Every entry below the working directory and TMP as "type mode path", and the
# content of every regular file, named vorn.mdb, TLVwork.fm1 (in the work
# directory) or cwd/... and TMP/... for anything else.
def collect_files(run_dir):
    listing, files = [], {}
    for top, label in (("cwd", "cwd"), ("tmp", "TMP")):
        root = os.path.join(run_dir, top)
        for dirpath, dirnames, filenames in os.walk(root):
            for name in dirnames + filenames:
                path = os.path.join(dirpath, name)
                rel = label + "/" + os.path.relpath(path, root)
                mode = os.lstat(path).st_mode
                listing.append((rel, "%s %o %s" % (entry_type(mode), stat.S_IMODE(mode), rel)))
                if stat.S_ISREG(mode):
                    with open(path, "rb") as f:
                        files[report_name(rel)] = f.read()
    return [line for _, line in sorted(listing)], files


def entry_type(mode):
    for test, letter in ((stat.S_ISDIR, "d"), (stat.S_ISREG, "f"), (stat.S_ISLNK, "l")):
        if test(mode):
            return letter
    return "?"


def report_name(rel):
    if rel == "cwd/vorn.mdb":
        return "vorn.mdb"
    if os.path.dirname(rel) == "TMP/" + WORK_DIR_NAME:
        return os.path.basename(rel)
    return rel


# Runs one binary in run_dir/cwd with TMP=run_dir/tmp, both made fresh. In the
# messages, the work directory becomes $TMP/TLVwork.XXXXXX; the TMP path is the
# same for both sides and is replaced only to keep reports short and stable.
def run_once(runner, binary, args, run_dir):
    shutil.rmtree(run_dir, ignore_errors=True)
    cwd, tmp = os.path.join(run_dir, "cwd"), os.path.join(run_dir, "tmp")
    os.makedirs(cwd)
    os.makedirs(tmp)
    env = dict(os.environ, TMP=tmp)
    env.pop("TEMP", None)
    env.pop("TELVANE_MIBDIRS", None)
    status, out, err = runner.run(binary, args, cwd, env)
    old_name = normalise_work_dir(tmp)
    if old_name:
        out, err = (text.replace(old_name.encode(), WORK_DIR_NAME.encode()) for text in (out, err))
    out, err = (text.replace(tmp.encode(), b"$TMP") for text in (out, err))
    listing, files = collect_files(run_dir)
    shutil.rmtree(run_dir)
    return Outcome(status, out, err, files, listing)


# --- comparing ---------------------------------------------------------------


# Returns (what, short diff or None) for every difference between two outcomes, and a
# note when both timed out (outputs cut off by a kill are not compared).
def compare_outcomes(old, new):
    if old.status == TIMED_OUT and new.status == TIMED_OUT:
        return [], "both timed out"
    if TIMED_OUT in (old.status, new.status):
        return [("timeout (OLD %s, NEW %s)" % (old.status, new.status), None)], None
    found = []
    if old.status != new.status:
        found.append(("status (OLD %s, NEW %s)" % (old.status, new.status), None))
    for what in ("stdout", "stderr"):
        a, b = getattr(old, what), getattr(new, what)
        if a != b:
            found.append((what, text_diff(what, a, b)))
    for name in sorted(set(old.files) | set(new.files)):
        a, b = old.files.get(name), new.files.get(name)
        if a is None or b is None:
            found.append(("%s (only %s has it)" % (name, "NEW" if a is None else "OLD"), None))
        elif a != b:
            found.append((name, byte_diff(a, b)))
    if old.listing != new.listing:
        found.append(("listing", line_diff("listing", old.listing, new.listing)))
    return found, None


def text_diff(what, a, b):
    # latin-1 maps every byte to one character, so nothing is lost or refused.
    return line_diff(what, a.decode("latin-1").splitlines(),
                     b.decode("latin-1").splitlines())


def line_diff(what, a, b):
    lines = difflib.unified_diff(a, b, "OLD " + what, "NEW " + what, lineterm="", n=2)
    return "\n".join(line[:SHORT_DIFF_WIDTH] for _, line in zip(range(SHORT_DIFF_LINES), lines))


# The database and the work files have long lines: show the first differing
# byte with a little context instead of a line diff.
def byte_diff(a, b):
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    line = a.count(b"\n", 0, at) + 1
    start = max(0, at - 40)
    return ("first difference at byte %d (line %d), sizes %d and %d\n  OLD: %r\n  NEW: %r"
            % (at + 1, line, len(a), len(b), a[start:at + 40], b[start:at + 40]))


def mode_label(args):
    return "[%s]" % (" ".join(args) or "no options")


# Compares one corpus file in every mode. Both sides run in the same
# directory, one after the other, so every path they see is the same text.
def compare_file(runner, old_bin, new_bin, input_path, rel, scratch_dir):
    lines, diffs = [], []
    run_dir = os.path.join(scratch_dir, "run")
    for args in MODES:
        old = run_once(runner, old_bin, args + [input_path], run_dir)
        new = run_once(runner, new_bin, args + [input_path], run_dir)
        found, note = compare_outcomes(old, new)
        if note:
            lines.append("NOTE %s %s %s" % (rel, mode_label(args), note))
        for what, diff in found:
            lines.append("DIFF %s %s %s" % (rel, mode_label(args), what))
            if diff is not None:
                diffs.append("==> %s %s %s\n%s" % (rel, mode_label(args), what, diff))
    shutil.rmtree(scratch_dir, ignore_errors=True)
    return lines, diffs


# --- the whole corpus --------------------------------------------------------


def corpus_files(corpus):
    found = []
    for dirpath, _, filenames in os.walk(corpus):
        for name in filenames:
            path = os.path.join(dirpath, name)
            if os.path.isfile(path) and not os.path.islink(path):
                found.append(os.path.relpath(path, corpus))
    return sorted(found)


def resolve_binary(given):
    path = given if os.sep in given else shutil.which(given)
    if not path or not os.path.isfile(path) or not os.access(path, os.X_OK):
        usage_error("not an executable file: %s" % given)
    return os.path.abspath(path)


def usage_error(message):
    print("compare_outputs: %s" % message, file=sys.stderr)
    sys.exit(2)


def number_setting(name, default, minimum=1):
    value = os.environ.get(name, str(default))
    if not value.isdigit() or int(value) < minimum:
        usage_error("%s must be a number of at least %d: %s" % (name, minimum, value))
    return int(value)


def on_term(signum, frame):
    raise KeyboardInterrupt()


# Runs every file, JOBS at a time; returns per file (lines, diffs), with a
# comparison that broke off counted as a difference.
def compare_corpus(runner, old_bin, new_bin, corpus, files, jobs, scratch):
    results = [None] * len(files)
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=jobs)
    try:
        futures = {
            pool.submit(compare_file, runner, old_bin, new_bin, os.path.join(corpus, rel),
                        rel, os.path.join(scratch, "%05d" % i)): i
            for i, rel in enumerate(files)}
        for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
            i = futures[future]
            try:
                results[i] = future.result()
            except OSError as error:
                results[i] = (["DIFF %s comparison failed: %s" % (files[i], error)], [])
            if sys.stderr.isatty():
                print("\r%d/%d files" % (done, len(files)), end="", file=sys.stderr)
    except KeyboardInterrupt:
        runner.stop()
        pool.shutdown(wait=True, cancel_futures=True)
        raise
    pool.shutdown()
    if sys.stderr.isatty():
        print(file=sys.stderr)
    return results


def print_report(files, results, show_diffs):
    lines = [line for file_lines, _ in results for line in file_lines]
    diffs = [diff for _, file_diffs in results for diff in file_diffs]
    for line in lines:
        print(line)
    for diff in diffs[:show_diffs]:
        print()
        print(diff)
    differences = sum(line.startswith("DIFF ") for line in lines)
    print()
    print("compared %d files x %d modes: %d differences" % (len(files), len(MODES), differences))
    return differences


def main(argv):
    if len(argv) not in (3, 4) or argv[1].startswith("-"):
        usage_error("usage: scripts/compare_outputs.py OLD_BINARY NEW_BINARY [CORPUS_DIR]")
    old_bin, new_bin = resolve_binary(argv[1]), resolve_binary(argv[2])
    corpus = os.path.abspath(argv[3] if len(argv) == 4 else DEFAULT_CORPUS)
    if not os.path.isdir(corpus):
        usage_error("no corpus directory: %s" % corpus)
    files = corpus_files(corpus)
    if not files:
        usage_error("no files below %s" % corpus)
    jobs = number_setting("JOBS", 2)
    runner = Runner(number_setting("TIMEOUT", 60))
    show_diffs = number_setting("SHOW_DIFFS", 3, minimum=0)

    print("comparing %d files x %d modes, %d in parallel: %s vs %s"
          % (len(files), len(MODES), jobs, old_bin, new_bin), file=sys.stderr)
    signal.signal(signal.SIGTERM, on_term)
    scratch = tempfile.mkdtemp(prefix="compare_outputs.")
    try:
        results = compare_corpus(runner, old_bin, new_bin, corpus, files, jobs, scratch)
    except KeyboardInterrupt:
        print("\ninterrupted", file=sys.stderr)
        return 130
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if print_report(files, results, show_diffs) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
