#!/usr/bin/env python3
"""Plants one small fault at a time in a source file and reports the ones the
tests miss.

For each mutant the file is rewritten, only the test program(s) covering it
are rebuilt and run, and the file is restored (also on Ctrl-C). A mutant is
"killed" when its tests fail, crash or time out, "survived" when they pass,
and skipped when it does not compile. Survivors are printed as
FILE:LINE: kind: old -> new, followed by the line.

Kinds of change (--ops, comma-separated; all by default):
  strict  a comparison made strict or not strict (<= <, < <=, >= >, > >=)
  turn    a comparison turned (< >, <= >=, == !=)
  const   an integer constant plus or minus one
  negate  the condition of an if or while negated
  notify  a call to a notification removed (DoX(...), XChanged(...),
          Changed(), Change(), Modified(), ...Notify...(...) as a statement)
  logic   && and || swapped

Usage:
  scripts/mutate.py FILE [-B BUILD] [-t TARGET]... [-f GTEST_FILTER]
                    [--lines A-B[,C-D]] [--diff REF] [--max N] [-j N]
                    [--ops LIST] [--list]

The build folder (-B; default build/plain, else build/test) must be
configured with CL_TESTS=ON. A plain build (CL_SANITIZE=OFF) suits it best:
it compiles each library source on its own, where the sanitized build
compiles them in groups of eight (CL_UNITY) so that each mutant recompiles
a whole group, and its tests run several times faster.
The test program is found from the tests folder that mirrors the file's
folder (lib/pagecontrol/x.cpp -> tests/lib/pagecontrol -> test_pagecontrol,
plus programs of its registered subfolders); -t names it instead. A gtest
filter (-f) shortens each run to the tests that concern the file; the
program stops at its first failure. --diff REF keeps the lines changed since
REF (for a file changed by an issue), --max N spreads N mutants evenly over
the file. Compiles run without ccache, so mutants do not fill the cache.
"""
import argparse
import os
import re
import signal
import subprocess
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

NOTIFY_NAME = (r"(?:Do[A-Z]\w*|\w*Changed|Changed|Change|Modified|\w*Notify\w*|"
               r"\w*Notification\w*|CallNotify|Fire\w*)")
NOTIFY_RE = re.compile(r"(^|[{;)]\s*|\belse\s+)((?:[\w:]+(?:->|\.))*" + NOTIFY_NAME +
                       r"\((?:[^;()]|\([^;()]*\))*\))\s*;")
COND_RE = re.compile(r"\b(if|while)\s*\(")
CMP_RE = re.compile(r"(?<=\s)(<=|>=|==|!=|<|>)(?=\s)")
INT_RE = re.compile(r"(?<![\w.'])(?<![eE][-+])(\d+)(?![\w.'])")
LOGIC_RE = re.compile(r"&&|\|\|")
DECL_RE = re.compile(r"\s*(?:const\s+)?(?:auto|[A-Za-z_][\w:]*(?:<[^()]*>)?)\s*[*&]*\s+[*&]*\w+\s*=[^=]")

STRICT = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}
TURN = {"<": ">", ">": "<", "<=": ">=", ">=": "<=", "==": "!=", "!=": "=="}
ALL_OPS = ["strict", "turn", "const", "negate", "notify", "logic"]


def mask_code(lines):
    """The code of each line, with comments, strings and characters blanked
    (same length), and the preprocessor lines blanked whole."""
    out = []
    in_block = False
    for line in lines:
        chars = list(line)
        i = 0
        n = len(chars)
        state = "block" if in_block else "code"
        if not in_block and line.lstrip().startswith("#"):
            out.append(" " * n)
            continue
        while i < n:
            c = chars[i]
            if state == "block":
                if line.startswith("*/", i):
                    chars[i] = chars[i + 1] = " "
                    i += 2
                    state = "code"
                    continue
                chars[i] = " " if c != "\n" else c
                i += 1
                continue
            if line.startswith("//", i):
                for k in range(i, n):
                    if chars[k] != "\n":
                        chars[k] = " "
                break
            if line.startswith("/*", i):
                chars[i] = chars[i + 1] = " "
                i += 2
                state = "block"
                continue
            if c in "\"'":
                # A digit separator (1'000) is not a character literal.
                if c == "'" and i > 0 and line[i - 1].isalnum() and i + 1 < n and line[i + 1].isalnum():
                    i += 1
                    continue
                q = c
                chars[i] = " "
                i += 1
                while i < n and line[i] != q:
                    if line[i] == "\\":
                        chars[i] = " "
                        i += 1
                    if i < n:
                        chars[i] = " "
                        i += 1
                if i < n:
                    chars[i] = " "
                    i += 1
                continue
            i += 1
        in_block = state == "block"
        out.append("".join(chars))
    return out


def matching_paren(code, open_at):
    depth = 0
    for k in range(open_at, len(code)):
        if code[k] == "(":
            depth += 1
        elif code[k] == ")":
            depth -= 1
            if depth == 0:
                return k
    return -1


def mutants_of_line(line, code, ops):
    """(kind, start, end, replacement) for each change the line allows."""
    found = []
    if "strict" in ops or "turn" in ops:
        for m in CMP_RE.finditer(code):
            op = m.group(1)
            if "strict" in ops and op in STRICT:
                found.append(("strict", m.start(), m.end(), STRICT[op]))
            if "turn" in ops:
                found.append(("turn", m.start(), m.end(), TURN[op]))
    if "const" in ops:
        for m in INT_RE.finditer(code):
            value = int(m.group(1))
            found.append(("const", m.start(), m.end(), str(value + 1)))
            if value > 0:
                found.append(("const", m.start(), m.end(), str(value - 1)))
    if "negate" in ops:
        for m in COND_RE.finditer(code):
            open_at = m.end() - 1
            close_at = matching_paren(code, open_at)
            if close_at < 0:
                continue
            inner = line[open_at + 1:close_at]
            if DECL_RE.match(inner):
                continue  # a condition that declares its variable cannot be negated
            found.append(("negate", open_at, close_at + 1, "(!(" + inner + "))"))
    if "notify" in ops:
        for m in NOTIFY_RE.finditer(code):
            found.append(("notify", m.start(2), m.end(2), "(void)0"))
    if "logic" in ops:
        for m in LOGIC_RE.finditer(code):
            found.append(("logic", m.start(), m.end(), "||" if m.group(0) == "&&" else "&&"))
    return found


def parse_ranges(text):
    ranges = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        ranges.append((int(a), int(b or a)))
    return ranges


def changed_lines(path, ref):
    diff = subprocess.run(["git", "-C", TOP, "diff", "-U0", ref, "--", path],
                          capture_output=True, text=True, check=True).stdout
    ranges = []
    for m in re.finditer(r"^@@ -\S+ \+(\d+)(?:,(\d+))? @@", diff, re.M):
        start, count = int(m.group(1)), int(m.group(2) or "1")
        if count:
            ranges.append((start, start + count - 1))
    return ranges


def test_areas():
    """(tests folder, program) of every test program of tests/CMakeLists.txt."""
    areas = []
    with open(os.path.join(TOP, "tests", "CMakeLists.txt")) as f:
        for m in re.finditer(r"cl_test_(?:area|tree)\((\w+)\s+(\S+)", f.read()):
            areas.append((m.group(2).rstrip("/"), m.group(1)))
    return areas


def covering_targets(path):
    rel = os.path.relpath(os.path.abspath(path), TOP)
    folder = "tests/" + os.path.dirname(rel)
    areas = test_areas()
    while folder and folder != "tests":
        own = [t for d, t in areas if d == folder]
        if own:
            below = [t for d, t in areas if d.startswith(folder + "/")]
            return own + below
        folder = os.path.dirname(folder)
    return []


class Runner:
    def __init__(self, build, targets, gfilter, jobs, timeout):
        self.build = build
        self.targets = targets
        self.gfilter = gfilter
        self.jobs = jobs
        self.timeout = timeout

    def compile(self, cache=True):
        env = dict(os.environ)
        if not cache:
            env["CCACHE_DISABLE"] = "1"
        r = subprocess.run(["ninja", "-C", self.build, "-j", str(self.jobs)] + self.targets,
                           capture_output=True, text=True, env=env)
        return r.returncode == 0, r.stdout + r.stderr

    def run_tests(self):
        """True when every program passes; the time taken."""
        env = dict(os.environ)
        env["GTEST_FAIL_FAST"] = "1"
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        if self.gfilter:
            env["GTEST_FILTER"] = self.gfilter
        start = time.time()
        for t in self.targets:
            cmd = ["ctest", "--test-dir", self.build, "-R", "^" + t + "$", "--timeout", str(int(self.timeout))]
            r = subprocess.run(cmd, capture_output=True, text=True, env=env)
            if r.returncode != 0 or "No tests were found" in r.stdout + r.stderr:
                return False, time.time() - start, r.stdout[-3000:]
        return True, time.time() - start, ""


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("file")
    p.add_argument("-B", "--build", default="")
    p.add_argument("-t", "--target", action="append", default=[])
    p.add_argument("-f", "--filter", default="")
    p.add_argument("-j", "--jobs", type=int, default=2)
    p.add_argument("--lines", default="")
    p.add_argument("--diff", default="")
    p.add_argument("--max", type=int, default=0)
    p.add_argument("--ops", default=",".join(ALL_OPS))
    p.add_argument("--timeout", type=float, default=0, help="seconds per test run (default: 3x the first run + 30)")
    p.add_argument("--list", action="store_true", help="list the mutants without running them")
    args = p.parse_args()

    path = os.path.abspath(args.file)
    ops = set(args.ops.split(","))
    unknown = ops - set(ALL_OPS)
    if unknown:
        sys.exit("mutate: unknown kinds: " + ", ".join(sorted(unknown)))
    with open(path) as f:
        original = f.read()
    lines = original.splitlines(keepends=True)
    code = mask_code(lines)

    keep = None
    if args.lines:
        keep = parse_ranges(args.lines)
    if args.diff:
        keep = (keep or []) + changed_lines(path, args.diff)
    mutants = []
    for no, (line, masked) in enumerate(zip(lines, code), start=1):
        if keep is not None and not any(a <= no <= b for a, b in keep):
            continue
        for kind, s, e, new in mutants_of_line(line, masked, ops):
            mutants.append((no, kind, s, e, new))
    if args.max and len(mutants) > args.max:
        step = len(mutants) / args.max
        mutants = [mutants[int(i * step)] for i in range(args.max)]

    rel = os.path.relpath(path, TOP)
    if args.list:
        for no, kind, s, e, new in mutants:
            line = lines[no - 1]
            print(f"{rel}:{no}: {kind}: {line[s:e]} -> {new}")
        print(f"{len(mutants)} mutants")
        return 0

    targets = args.target or covering_targets(path)
    if not targets:
        sys.exit(f"mutate: no test program mirrors {rel}; name one with -t")
    build = args.build
    if not build:
        plain = os.path.join(TOP, "build", "plain")
        build = plain if os.path.isdir(plain) else os.path.join(TOP, "build", "test")
    build = os.path.abspath(build)
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            if re.search(r"^CL_UNITY:BOOL=ON$", f.read(), re.M):
                print("mutate: this build compiles the libraries in groups (CL_UNITY): each mutant "
                      "recompiles a group; a plain build is quicker", flush=True)
    except OSError:
        sys.exit(f"mutate: {build} is not a configured build folder")
    runner = Runner(build, targets, args.filter, args.jobs, args.timeout or 600)

    def restore(*_):
        with open(path, "w") as f:
            f.write(original)
        if _:
            sys.exit(130)
    signal.signal(signal.SIGINT, restore)
    signal.signal(signal.SIGTERM, restore)

    print(f"mutate: {rel}: {len(mutants)} mutants, tests {' '.join(targets)}"
          + (f" ({args.filter})" if args.filter else ""), flush=True)
    ok, log = runner.compile()
    if not ok:
        sys.exit("mutate: the unchanged tree does not build:\n" + log[-3000:])
    passed, secs, out = runner.run_tests()
    if not passed:
        sys.exit("mutate: the tests fail before any change:\n" + out)
    if not args.timeout:
        runner.timeout = 3 * secs + 30
    print(f"mutate: tests pass in {secs:.1f} s", flush=True)

    survivors = []
    counts = {"killed": 0, "survived": 0, "no build": 0}
    try:
        for i, (no, kind, s, e, new) in enumerate(mutants, start=1):
            line = lines[no - 1]
            changed = lines[:no - 1] + [line[:s] + new + line[e:]] + lines[no:]
            with open(path, "w") as f:
                f.write("".join(changed))
            began = time.time()
            ok, _ = runner.compile(cache=False)
            if not ok:
                result = "no build"
            else:
                passed, _, _ = runner.run_tests()
                result = "survived" if passed else "killed"
            counts[result] += 1
            desc = f"{rel}:{no}: {kind}: {line[s:e]} -> {new}"
            print(f"[{i}/{len(mutants)}] {result} ({time.time() - began:.0f} s): {desc}", flush=True)
            if result == "survived":
                survivors.append((desc, line.strip()))
    finally:
        restore()
        runner.compile()

    print(f"\nmutate: {rel}: {counts['killed']} killed, {counts['survived']} survived, "
          f"{counts['no build']} did not build")
    for desc, text in survivors:
        print(f"SURVIVED {desc}\n    {text}")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
