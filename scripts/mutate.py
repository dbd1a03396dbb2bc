#!/usr/bin/env python3
"""Mutation testing: put one small plausible bug at a time into the sources, build, run the
tests, and count the bugs the tests notice (killed) and those they let through (survived).

    scripts/mutate.py [--sample N] [--seed S] [--only LIST] [--list] [--edit FILE OLD NEW]... PATH...

PATH: files or folders below the repository (platform/sdl, app, ...). Mutants are single
changes on one line of code (never in a comment, a string or a preprocessor line): a
comparison flipped or loosened (== !=, === !==, < <=, > >=), && and || swapped, true and false
swapped, a negation dropped, a whole number one off, a one-line guard (`if (...) return/
continue/break`) never taken. --sample N takes N mutants of each PATH, at random with --seed (the same seed and
sources give the same sample); --only FILE takes the mutants named in FILE (lines as --list
prints them: "path:line:column:operator"), to measure a pass again after tests were added.

Every mutant is applied in a scratch copy of the working tree (build/mutate/src, refreshed
from the tree at each run), never in the tree itself, and built there with the `fast` preset
(incrementally: a mutant costs one file's compile, the links and the tests). A mutant that
does not build is stillborn and not counted. The tests a mutant runs depend on where it is:
the C++ of the game, the platforms and the tools run pw_tests (stopping at the first failure)
and then the ctest cases that start the executable (but the two slowest); the Android side,
its Java included, runs pw_jvm_tests, the JVM that runs the bridge and the Java the tests
compile; the page (platform/web: its C++, pre.js, sw.js and index.html's inline script) is
built in the scratch copy's page build (build/web-mutate, at -O1) and runs the page's tests
in Chromium, the quickest first. --shard K/N with a --scratch each runs N side by side. One
line per mutant and a summary per PATH go to standard output and to build/mutate/results.txt.
"""

import argparse
import fnmatch
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, "build", "mutate")
SCRATCH = os.path.join(WORK, "src")
BUILD = os.path.join(SCRATCH, "build", "fast")
WEB_BUILD = os.path.join(SCRATCH, "build", "web-mutate")
JOBS = "4"

# The page's own tests, the quickest first (each stops at its first failure).
WEB_TESTS = ["host_test.mjs", "app_test.mjs", "browser_test.mjs"]

# The page for mutants is the web preset's build at -O1 without link-time optimisation: a
# mutant's link takes seconds, not the minute of the -Oz build across the whole program, and
# the page behaves the same. A launcher in front of emcc takes the two flags out.
QUICK_EMCC = """#!/bin/bash
args=()
for a in "$@"; do case "$a" in -Oz) args+=(-O1) ;; -flto) ;; *) args+=("$a") ;; esac; done
exec "${args[@]}"
"""

CODE_SUFFIXES = (".cpp", ".h", ".java", ".js", ".html")

# (name, pattern over code, replacement). Binary operators are matched with the blanks the
# code style puts around them, which keeps template brackets, ->, << and >> out.
OPERATORS = [
    ("eq-to-ne", r" == ", " != "),
    ("ne-to-eq", r" != ", " == "),
    ("le-to-lt", r" <= ", " < "),
    ("ge-to-gt", r" >= ", " > "),
    ("lt-to-le", r" < ", " <= "),
    ("gt-to-ge", r" > ", " >= "),
    ("eq-to-ne", r" === ", " !== "),
    ("ne-to-eq", r" !== ", " === "),
    ("and-to-or", r" && ", " || "),
    ("or-to-and", r" \|\| ", " && "),
    ("true-to-false", r"\btrue\b", "false"),
    ("false-to-true", r"\bfalse\b", "true"),
    ("drop-not", r"!(?=[A-Za-z_(])", ""),
]
NUMBER = re.compile(r"(?<![\w.])(\d+)(?![\w.'])")
GUARD = re.compile(r"^(\s*)if \((.*)\) (return\b.*|continue;|break;)$")


def code_spans(line):
    """The parts of `line` outside string and character literals and a // comment."""
    spans, start, i, quote = [], 0, 0, None
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 2
                continue
            if c == quote:
                quote = None
                start = i + 1
        elif c in "\"'":
            # A digit separator (1'000) is no quote.
            if c == "'" and i > 0 and line[i - 1].isdigit() and i + 1 < len(line) and line[i + 1].isdigit():
                i += 1
                continue
            spans.append((start, i))
            quote = c
        elif line.startswith("//", i):
            spans.append((start, i))
            return spans
        i += 1
    if not quote:
        spans.append((start, len(line)))
    return spans


def mutants_of(path, text):
    """Every mutant of one file: (line index, column, operator, new line)."""
    out, in_block = [], False
    lines = text.split("\n")
    # A page's code is its inline scripts: the lines between <script> and </script>.
    html, in_script = path.endswith(".html"), False
    for n, line in enumerate(lines):
        stripped = line.strip()
        if html:
            if stripped.startswith("<script") and "src=" not in stripped:
                in_script = "</script>" not in stripped
                continue
            if stripped.startswith("</script>"):
                in_script = False
            if not in_script:
                continue
        if in_block:
            if "*/" in stripped:
                in_block = False
            continue
        if stripped.startswith("/*"):
            in_block = "*/" not in stripped
            continue
        if (not stripped or stripped.startswith(("#", "//", "*", "static_assert", "import ", "package "))
                or "PW_FIELD" in line or "PW_OP" in line):
            continue
        spans = code_spans(line)
        for name, pattern, repl in OPERATORS:
            for a, b in spans:
                for m in re.finditer(pattern, line[a:b]):
                    col = a + m.start()
                    out.append((n, col, name, line[:col] + repl + line[col + len(m.group(0)):]))
        for a, b in spans:
            for m in NUMBER.finditer(line[a:b]):
                col = a + m.start()
                value = int(m.group(1))
                for delta, name in ((1, "num-plus-1"), (-1, "num-minus-1")):
                    if value + delta < 0:
                        continue
                    out.append((n, col, name, line[:col] + str(value + delta) + line[col + len(m.group(1)):]))
        g = GUARD.match(line)
        if g and all(a <= line.index("if (") < b for a, b in spans[:1]):
            out.append((n, len(g.group(1)), "guard-never",
                        f"{g.group(1)}if (false && ({g.group(2)})) {g.group(3)}"))
    return out


def source_files(paths):
    files = []
    for p in paths:
        full = os.path.join(ROOT, p)
        if os.path.isfile(full):
            files.append(p)
            continue
        for d, _, names in os.walk(full):
            for name in sorted(names):
                if name.endswith(CODE_SUFFIXES):
                    files.append(os.path.relpath(os.path.join(d, name), ROOT))
    return sorted(files)


def run(cmd, cwd, timeout, env=None):
    try:
        p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           timeout=timeout, env=env)
        return p.returncode, p.stdout.decode(errors="replace")
    except subprocess.TimeoutExpired as e:
        return "timeout", (e.stdout or b"").decode(errors="replace")


def refresh_scratch():
    """Copies the working tree's files into the scratch copy, rewriting only those that differ
    (so the scratch build stays incremental), and removes files the tree no longer has."""
    listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=ROOT,
                            stdout=subprocess.PIPE, check=True).stdout.decode().split("\n")
    wanted = {f for f in listed if f and os.path.isfile(os.path.join(ROOT, f))}
    for f in wanted:
        src, dst = os.path.join(ROOT, f), os.path.join(SCRATCH, f)
        with open(src, "rb") as s:
            data = s.read()
        if os.path.exists(dst) and not os.path.islink(dst):
            with open(dst, "rb") as d:
                if d.read() == data:
                    continue
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        # A fresh time, never the tree's: a file older than what the scratch build made from
        # its previous content would not be built again.
        shutil.copyfile(src, dst)
        shutil.copymode(src, dst)
    for d, dirs, names in os.walk(SCRATCH):
        rel = os.path.relpath(d, SCRATCH)
        if rel.split(os.sep)[0] in ("build", ".git"):
            dirs[:] = []
            continue
        for name in names:
            f = os.path.normpath(os.path.join(rel, name))
            if f not in wanted:
                os.remove(os.path.join(d, name))


def configure_web():
    """Configures the scratch copy's page build (build/web-mutate, its folder `page`)."""
    code, libs = run([os.path.join(SCRATCH, "scripts", "web_libs.sh")], SCRATCH, 3600)
    if code != 0:
        sys.exit("mutate: scripts/web_libs.sh failed:\n" + libs[-4000:])
    launcher = os.path.join(WORK, "quick-emcc.sh")
    with open(launcher, "w") as f:
        f.write(QUICK_EMCC)
    os.chmod(launcher, 0o755)
    # The tests' playwright-core, installed in the tree (scripts/web_test.sh), shared.
    modules = os.path.join(SCRATCH, "tests", "web", "node_modules")
    if not os.path.lexists(modules):
        os.symlink(os.path.join(ROOT, "tests", "web", "node_modules"), modules)
    env = dict(os.environ, PW_WEB_LIBS=libs.strip().split("\n")[-1])
    return run(["cmake", "--preset", "web", "-B", WEB_BUILD, f"-DPW_WEB_PAGE_DIR={WEB_BUILD}/page"]
               + [f"-DCMAKE_{v}_LAUNCHER={launcher}" for v in
                  ("C_COMPILER", "CXX_COMPILER", "CXX_LINKER")], SCRATCH, 600, env)


def tests_for(path):
    """The commands that test a mutant of `path`, run in the scratch build; each must pass."""
    gtest = [os.path.join(BUILD, "tests", "pw_tests"), "--gtest_fail_fast", "--gtest_brief=1"]
    # Without the two that take 45 s each (the window smoke test and the fake ad's window
    # closed from outside): the start-up cases cover most of their code in 10 s.
    shells = ["ctest", "--test-dir", BUILD, "-j", JOBS, "--timeout", "120", "-R", "^startup_",
              "-E", "startup_close_in_ad"]
    jvm = [os.path.join(BUILD, "tests", "platform", "android", "pw_jvm_tests"), "--gtest_fail_fast"]
    if path.startswith("platform/android/"):  # the Java runs in the same JVM tests
        return [jvm]
    if path.startswith("platform/web/"):
        # The web core tests under node build none of platform/web: only the page's tests.
        page = os.path.join(WEB_BUILD, "page")
        return [["node", f"tests/web/{t}", page] for t in WEB_TESTS
                if os.path.exists(os.path.join(SCRATCH, "tests", "web", t))]
    return [gtest, shells]


def build_of(path):
    """The build folder and targets a mutant of `path` needs."""
    if path.startswith("platform/android/"):  # its Java is compiled for them by javac
        return BUILD, ["pw_jvm_tests"]
    if path.startswith("platform/web/"):
        return WEB_BUILD, ["page"]
    return BUILD, ["pw_tests", "partywalk"]


def main():
    global WORK, SCRATCH, BUILD, WEB_BUILD, JOBS
    # Stopped from outside (even when started in the background, where SIGINT is ignored),
    # the mutant in hand is taken out before the script ends.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    signal.signal(signal.SIGINT, signal.default_int_handler)
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("paths", nargs="*")
    ap.add_argument("--sample", type=int, default=0, help="mutants per PATH (0: all)")
    ap.add_argument("--seed", type=int, default=23)
    ap.add_argument("--only", help="a file of mutants to run, as --list prints them")
    ap.add_argument("--list", action="store_true", help="print the chosen mutants, run nothing")
    ap.add_argument("--edit", nargs=3, action="append", default=[], metavar=("FILE", "OLD", "NEW"),
                    help="a mutant of one's own: the first OLD in FILE replaced by NEW (repeatable)")
    ap.add_argument("--edits", help="a file of mutants of one's own, one a line as JSON: "
                    "[FILE, OLD, NEW] (what --edit takes); a pass's survivors, measured again "
                    "after the sources moved")
    ap.add_argument("--no-shells", action="store_true",
                    help="run only the gtest binaries, not the ctest cases that start the executable")
    ap.add_argument("--shard", default="0/1", metavar="K/N",
                    help="only every Nth of the chosen mutants, from the Kth (0-based): N runs "
                    "side by side, each with a --scratch of its own")
    ap.add_argument("--jobs", default=JOBS, help="build jobs (and ctest's)")
    ap.add_argument("--results", default=None)
    ap.add_argument("--scratch", default=WORK,
                    help="the folder of the scratch copy and its build (one run at a time each)")
    args = ap.parse_args()
    WORK = os.path.abspath(args.scratch)
    SCRATCH = os.path.join(WORK, "src")
    BUILD = os.path.join(SCRATCH, "build", "fast")
    WEB_BUILD = os.path.join(SCRATCH, "build", "web-mutate")
    JOBS = str(args.jobs)
    if args.results is None:
        args.results = os.path.join(WORK, "results.txt")

    only = None
    if args.only:
        with open(args.only) as f:
            only = {line.split()[0] for line in f if line.strip() and not line.startswith("#")}

    chosen = []  # (group, path, line, col, op, new line)
    def group_of(path):
        return max((g for g in args.paths if path == g or path.startswith(g.rstrip("/") + "/")), key=len)
    for group in args.paths:
        candidates = []
        for path in source_files([group]):
            if group_of(path) != group:
                continue  # a narrower PATH holds it
            with open(os.path.join(ROOT, path), encoding="utf-8") as f:
                text = f.read()
            for n, col, op, new in mutants_of(path, text):
                candidates.append((group, path, n, col, op, new))
        if only is not None:
            candidates = [c for c in candidates if f"{c[1]}:{c[2] + 1}:{c[3] + 1}:{c[4]}" in only]
        elif args.sample and len(candidates) > args.sample:
            candidates = random.Random(f"{args.seed}:{group}").sample(candidates, args.sample)
        chosen += sorted(candidates, key=lambda c: (c[1], c[2], c[3], c[4]))
        print(f"# {group}: {len(candidates)} mutants chosen", file=sys.stderr)

    if args.edits:
        import json
        with open(args.edits) as f:
            args.edit += [json.loads(line) for line in f if line.strip()]
    for path, old, new in args.edit:
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            lines = f.read().split("\n")
        at = [(n, l.index(old)) for n, l in enumerate(lines) if old in l]
        if not at:
            sys.exit(f"mutate: {path} has no {old!r}")
        n, col = at[0]
        parts = path.split("/")
        group = "/".join(parts[:2] if parts[0] == "platform" else parts[:1])
        chosen.append((group, path, n, col, "edit", lines[n][:col] + new + lines[n][col + len(old):]))

    k, n_shards = (int(x) for x in args.shard.split("/"))
    chosen = chosen[k::n_shards]

    if args.list:
        for group, path, n, col, op, new in chosen:
            print(f"{path}:{n + 1}:{col + 1}:{op}  {new.strip()}")
        return 0

    os.makedirs(SCRATCH, exist_ok=True)
    refresh_scratch()
    builds = sorted({build_of(c[1])[0] for c in chosen} |
                    {build_of(p.rstrip("/") + "/")[0] for p in args.paths})
    for build in builds:
        code, log = configure_web() if build == WEB_BUILD else run(["cmake", "--preset", "fast"], SCRATCH, 600)
        if code != 0:
            sys.exit("mutate: configure failed:\n" + log)
        code, log = run(["cmake", "--build", build, "-j", JOBS], SCRATCH, 1800)
        if code != 0:
            sys.exit("mutate: the unmutated tree does not build:\n" + log[-4000:])

    results = open(args.results, "a")
    results.write(f"# run of {time.strftime('%Y-%m-%d %H:%M:%S')} at "
                  f"{subprocess.run(['git', 'rev-parse', '--short', 'HEAD'], cwd=ROOT, stdout=subprocess.PIPE).stdout.decode().strip()}"
                  f" seed {args.seed} sample {args.sample}\n")
    tally = {}
    for group, path, n, col, op, new in chosen:
        file = os.path.join(SCRATCH, path)
        with open(file, encoding="utf-8") as f:
            original = f.read()
        lines = original.split("\n")
        lines[n] = new
        started = time.time()
        with open(file, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        try:
            build, targets = build_of(path)
            cmd = ["cmake", "--build", build, "-j", JOBS, "--target"] + targets
            code, log = run(cmd, SCRATCH, 900)
            if code != 0:
                verdict, why = "stillborn", ""
            else:
                verdict, why = "survived", ""
                for test in tests_for(path):
                    if args.no_shells and test[0] == "ctest" and "^startup_" in test:
                        continue
                    code, log = run(test, SCRATCH, 600 if test[0] == "node" else 300)
                    if code != 0:
                        verdict = "killed"
                        failed = re.findall(r"\[  FAILED  \] (\S+)|\d+ - (\S+) \(Failed|Timeout\)"
                                            r"|(\w+_test: FAILED: [^\n]{0,70})", log)
                        names = [a or b or c for a, b, c in failed]
                        why = names[0] if names else ("timeout" if code == "timeout" else f"exit {code}")
                        break
        finally:
            with open(file, "w", encoding="utf-8") as f:
                f.write(original)
        t = tally.setdefault(group, {"killed": 0, "survived": 0, "stillborn": 0})
        t[verdict] += 1
        line = (f"{verdict:9} {path}:{n + 1}:{col + 1}:{op}  {new.strip()}"
                f"  [{time.time() - started:.0f} s{', ' + why if why else ''}]")
        print(line, flush=True)
        results.write(line + "\n")
        results.flush()
    # Leave the scratch builds as the tree is, for the next run.
    for build in builds:
        run(["cmake", "--build", build, "-j", JOBS], SCRATCH, 1800)
    for group, t in tally.items():
        counted = t["killed"] + t["survived"]
        rate = f"{100.0 * t['killed'] / counted:.0f}%" if counted else "-"
        summary = (f"# {group}: {t['killed']} killed, {t['survived']} survived, "
                   f"{t['stillborn']} stillborn: kill rate {rate}")
        print(summary)
        results.write(summary + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
