#!/usr/bin/env python3
"""Finds waits in the tests that break on a crowded machine, and lists each with file:line.

Kinds:
  short-limit     a checked wait for a condition (ASSERT/EXPECT or `if (!...)` around runMainUntil,
                  waitUntil, waitFor, wait_for, arrived, take) with a literal limit below the hang
                  limit of tests/support/hang_guard.h: on a crowded machine the condition comes late
                  and the test fails although nothing is wrong. Leave the limit out (the hang limit).
  local-promise   a std::promise kept in the test's frame and set by work that captured it by
                  reference: work on another thread that sets it after a limited wait gave up (or
                  an assertion ended the test) writes into an ended frame. Use testsupport::Handoff
                  or Signal, whose copies share their state.
  sleep           a sleep in a test (sleep_for, usleep, sleepFor): a poll loop duplicates the hang
                  guard's waits, a plain sleep stands in for a condition.
  settle-window   runMainUntil([] { return false; }, N): runs the main loop for a fixed time instead of
                  until what the test looks at next has happened.
  script-wait     a host script's bare `wait N`: a fixed time instead of `wait N shown|gone|idle`.
  unchecked-cast  a dynamic cast's result used through `->` before any check of it: one regression
                  then crashes the process, and with it every other suite of its test entry.

A line (or the line above it) carrying "waits-check: allow" followed by a reason is not counted:
for a sleep whose length is the subject of the test, or a window that checks nothing comes.

Findings that were in the tree when the check came are listed in scripts/test_waits_known.txt
(kind, file, count): they are printed as known and do not fail the check; a file with more of a
kind than listed, or any other finding, fails it. --update rewrites the list from the tree (only
to record findings fixed; a new finding is fixed, not listed).

  scripts/check_test_waits.py [--root DIR] [--update]
"""
import argparse
import os
import re
import sys

HANG_LIMIT_SECONDS = 60
ALLOW = "waits-check: allow"

CHECKED = re.compile(r"\b(ASSERT_\w+|EXPECT_\w+)\s*\(|\bif\s*\(\s*!?\s*(runMainUntil|waitUntil|waitFor)|\breturn\s+\w*\(?\s*(runMainUntil|waitUntil|waitFor)")
WAIT_CALL = re.compile(r"\b(runMainUntil|wait_for|arrived|take)\s*\(")
SLEEP = re.compile(r"\b(sleep_for|usleep|sleepFor|sleep_until)\s*\(")
PROMISE = re.compile(r"^\s*std::promise<.*>\s+\w+(\s*,\s*\w+)*\s*;")
SETTLE = re.compile(r"runMainUntil\(\s*\[\]\s*(\(\s*\))?\s*\{\s*return false;\s*\}\s*,\s*([0-9.]+)\s*\)")
CAST = re.compile(r"\bauto\s*\*?\s+(\w+)\s*=\s*(?:std::)?dynamic_(?:pointer_)?cast<")
SCRIPT_WAIT = re.compile(r"^\s*wait\s+[0-9.]+\s*$")


def seconds_of(text):
    """The limit a call's last argument names, in seconds, or None when it is no literal."""
    text = text.strip()
    m = re.fullmatch(r"([0-9]+(?:\.[0-9]+)?)", text)
    if m:
        return float(m.group(1))
    m = re.fullmatch(r"(?:std::)?(?:chrono::)?(seconds|milliseconds)\s*[({]\s*([0-9]+)\s*[)}]", text)
    if m:
        return float(m.group(2)) / (1000 if m.group(1) == "milliseconds" else 1)
    m = re.fullmatch(r"([0-9]+)(ms|s)", text)
    if m:
        return float(m.group(1)) / (1000 if m.group(2) == "ms" else 1)
    return None


def call_arguments(text, start):
    """The top-level arguments of the call whose '(' is at text[start], or None when it does not close."""
    depth = 0
    args, current = [], []
    i = start
    in_string = None
    while i < len(text):
        c = text[i]
        if in_string:
            current.append(c)
            if c == "\\":
                current.append(text[i + 1] if i + 1 < len(text) else "")
                i += 2
                continue
            if c == in_string:
                in_string = None
        elif c in "\"'":
            in_string = c
            current.append(c)
        elif c in "([{":
            depth += 1
            if depth > 1:
                current.append(c)
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append("".join(current))
                return args
            current.append(c)
        elif c == "," and depth == 1:
            args.append("".join(current))
            current = []
        else:
            current.append(c)
        i += 1
    return None


def allowed(lines, index):
    return ALLOW in lines[index] or (index > 0 and ALLOW in lines[index - 1])


def statement_at(lines, index):
    """The text from the start of the statement holding line `index` to its end (at most 12 lines each way)."""
    first = index
    while first > 0 and index - first < 12 and not re.search(r"[;{}]\s*(//.*)?$", lines[first - 1]):
        first -= 1
    last = index
    while last < len(lines) - 1 and last - index < 12 and not re.search(r";\s*(//.*)?$", lines[last]):
        last += 1
    return first, "\n".join(lines[first:last + 1])


def promise_set_by_reference(lines, index):
    """Whether a promise declared on line `index` is set in a lambda that captures by reference."""
    names = re.findall(r"(\w+)\s*(?=[,;])", lines[index].split(">")[-1])
    for j in range(index + 1, min(len(lines), index + 40)):
        for name in names:
            if re.search(r"\b" + name + r"\.set_value\(", lines[j]) and any(
                    "[&" in lines[k] for k in range(max(index + 1, j - 6), j + 1)):
                return True
    return False


def unchecked_use(lines, index, name):
    """The line (index) where the cast result `name` is first used through -> unchecked, or None."""
    checked = re.compile(r"\b(ASSERT_\w+|EXPECT_\w+|if|while)\s*\(.*\b" + name + r"\b|\b" + name + r"\s*(&&|\?|==|!=)")
    use = re.compile(r"\b" + name + r"->")
    for j in range(index, min(len(lines), index + 30)):
        code = lines[j].split("//")[0]
        if j > index and re.search(r"^\s*\}", code) and lines[index][:len(lines[index]) - len(lines[index].lstrip())] \
                .startswith(code[:len(code) - len(code.lstrip())]) and len(code) - len(code.lstrip()) < \
                len(lines[index]) - len(lines[index].lstrip()):
            return None   # the block holding the cast ended
        if checked.search(code):
            return None
        if use.search(code):
            return j
    return None


def check_source(path, rel, findings):
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    in_support = rel.startswith("tests/support/")
    seen_short = set()
    for i, line in enumerate(lines):
        code = line.split("//")[0]
        if allowed(lines, i):
            continue
        if SLEEP.search(code) and not in_support:
            findings.append(("sleep", rel, i + 1, line.strip()))
        if PROMISE.search(code) and promise_set_by_reference(lines, i):
            findings.append(("local-promise", rel, i + 1, line.strip()))
        cast = CAST.search(code)
        if cast:
            used = unchecked_use(lines, i, cast.group(1))
            if used is not None and not allowed(lines, used):
                findings.append(("unchecked-cast", rel, used + 1, lines[used].strip()))
        m = SETTLE.search(code)
        if m:
            findings.append(("settle-window", rel, i + 1, line.strip()))
            continue
        for call in WAIT_CALL.finditer(code):
            first, statement = statement_at(lines, i)
            offset = sum(len(l) + 1 for l in lines[first:i]) + call.end() - 1
            args = call_arguments(statement, offset)
            if not args:
                continue
            if call.group(1) == "runMainUntil":
                # A wait for a predicate with its limit; other waitFor()s count what they wait for.
                if len(args) < 2 or not args[0].strip().startswith("["):
                    continue
            limit = seconds_of(args[-1]) if args[-1].strip() else None
            if limit is None or limit == 0:   # 0: a look whether it is there yet, no wait
                continue
            key = (first, call.group(1))
            if key in seen_short:
                continue
            if limit < HANG_LIMIT_SECONDS and CHECKED.search(statement) and not in_support:
                seen_short.add(key)
                findings.append(("short-limit", rel, i + 1, line.strip()))


def check_script(path, rel, findings):
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    for i, line in enumerate(lines):
        if SCRIPT_WAIT.match(line) and not allowed(lines, i):
            findings.append(("script-wait", rel, i + 1, line.strip()))


def scan(root):
    findings = []
    for top in ("tests", "app/test"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root)
                if name.endswith((".cpp", ".h", ".cc")):
                    check_source(path, rel, findings)
                elif ".script" in name:
                    check_script(path, rel, findings)
    findings.sort(key=lambda f: (f[0], f[1], f[2]))
    return findings


def read_known(path):
    known = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#")[0].strip()
                if line:
                    kind, rel, count = line.split()
                    known[(kind, rel)] = int(count)
    return known


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--update", action="store_true")
    options = parser.parse_args()
    root = os.path.abspath(options.root)
    known_path = os.path.join(root, "scripts", "test_waits_known.txt")
    findings = scan(root)
    counts = {}
    for kind, rel, _, _ in findings:
        counts[(kind, rel)] = counts.get((kind, rel), 0) + 1
    if options.update:
        with open(known_path, "w", encoding="utf-8") as f:
            f.write("# Waits in the tests found by scripts/check_test_waits.py when it came, still to be\n"
                    "# turned into waits for a condition: kind, file, count. Only ever made shorter.\n")
            for (kind, rel), count in sorted(counts.items()):
                f.write(f"{kind} {rel} {count}\n")
        print(f"{known_path}: {len(findings)} findings recorded")
        return 0
    known = read_known(known_path)
    failed = 0
    for kind, rel, line, text in findings:
        over = counts[(kind, rel)] > known.get((kind, rel), 0)
        failed += over
        print(f"{rel}:{line}: {kind}{'' if over else ' (known)'}: {text[:140]}")
    summary = {}
    for kind, _, _, _ in findings:
        summary[kind] = summary.get(kind, 0) + 1
    print("waits check: " + (", ".join(f"{k} {v}" for k, v in sorted(summary.items())) or "nothing found"))
    fewer = [(k, r) for (k, r), n in known.items() if counts.get((k, r), 0) < n]
    if fewer:
        print(f"fewer than listed in {len(fewer)} place(s): shorten the list with --update")
    if failed:
        print(f"waits check: {failed} finding(s) beyond scripts/test_waits_known.txt; see the kinds in "
              "scripts/check_test_waits.py", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
