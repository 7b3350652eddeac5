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
  sleep           a sleep in a test (sleep_for, usleep, sleepFor, nanosleep, a poll or select on no
                  descriptor): a poll loop duplicates the hang guard's waits, a plain sleep stands in
                  for a condition.
  busy-wait       a loop that spins until a clock reaches a time (while (steady_clock::now() < end)
                  with an empty body or one that only yields): a sleep by another name.
  settle-window   runMainUntil([] { return false; }, N) (also with captures, a named limit, or through
                  RunLoop::runUntil): runs the main loop for a fixed time instead of
                  until what the test looks at next has happened; also each call of a helper that
                  does so (`settle(0.3)` where settle hands its argument on as the window,
                  `settleMain()` whose body holds a window or calls such a helper), found in the
                  file and the test headers it includes.
  elapsed-assert  an assertion on the time a step took (EXPECT_LT(steady_clock::now() - start, 2s)):
                  on a crowded machine any step may take longer.
  script-wait     a host script's bare `wait N`: a fixed time instead of `wait N shown|gone|idle`;
                  also in the host scripts a test driver (.sh) hands the host.
  script-short    a host script's wait for a condition with a limit below the hang limit
                  (`wait 10 shown X`): on a crowded machine the screen comes later. Use `wait 60`.
  driver-sleep    a test driver's sleep outside a loop that looks for a condition (.sh `sleep N`,
                  .py `time.sleep`), or inside a loop of a fixed count (`for _ in $(seq 50)`, `for
                  ... in range(50)`), which gives up after that many turns and carries on: a fixed
                  time instead of a condition. Loop `while`/`until` the condition, with a deadline
                  that fails.

Waits counted as short-limit include the helpers runMainUntil, runUntil, waitUntil, waitFor,
wait_for, arrived, take, pollUntil, eventually and rawStatus (whose limit is in milliseconds); a
limit given as a named constant is looked up in the file and its test headers (the hang limit's
names count as the hang limit). A wait counts as checked also when its result is kept in a name
that an assertion or an `if` reads within the next lines.
  unchecked-cast  a dynamic cast's result used through `->` before any check of it: one regression
                  then crashes the process, and with it every other suite of its test entry.

A line (or the line above it) carrying "waits-check: allow" followed by a reason is not counted:
for a sleep whose length is the subject of the test, or a window that checks nothing comes where
what it rules out cannot be waited for (the reason says why).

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
WAIT_CALL = re.compile(r"\b(runMainUntil|runUntil|wait_for|arrived|take|pollUntil|eventually|rawStatus)\s*\(")
SLEEP = re.compile(r"\b(sleep_for|usleep|sleepFor|sleep_until|nanosleep|clock_nanosleep)\s*\(|"
                   r"(?<![\w.])(?:::)?(?:poll|select)\s*\(\s*(?:nullptr|NULL|0)\s*,")
# A loop on the clock whose body does nothing but spin or yield.
BUSY = re.compile(r"\bwhile\s*\(.*\b(?:steady_clock|system_clock|high_resolution_clock)::now\(\)\s*[<>]|"
                  r"\bwhile\s*\(.*[<>]=?\s*(?:std::)?(?:chrono::)?(?:steady_clock|system_clock)::now\(\)")
# A result kept in a name: `const bool ok = runMainUntil(...)`.
KEPT = re.compile(r"^\s*(?:const\s+)?(?:bool|auto)\s+(\w+)\s*=\s*\S|^\s*(\w+)\s*=\s*[^=;]")
PROMISE = re.compile(r"^\s*std::promise<.*>\s+\w+(\s*,\s*\w+)*\s*;")
SETTLE = re.compile(r"\b(?:runMainUntil|runUntil)\(\s*\[[^\]]*\]\s*(\(\s*\))?\s*(?:->\s*bool\s*)?\{\s*return false;\s*\}\s*,\s*([0-9.]+|k\w+|(?:std::)?(?:chrono::)?(?:seconds|milliseconds)\s*[({][^)}]*[)}]|[0-9]+(?:ms|s))\s*\)")
CAST = re.compile(r"\bauto\s*\*?\s+(\w+)\s*=\s*(?:std::)?dynamic_(?:pointer_)?cast<")
SCRIPT_WAIT = re.compile(r"^\s*wait\s+[0-9.]+\s*$")
# `wait N timers` waits for the steps due within N seconds (a span, not a limit: the host waits
# up to the hang limit beyond it).
SCRIPT_CONDITION_WAIT = re.compile(r"^\s*wait\s+([0-9.]+)\s+(?!timers\s*$)\S")
# A window whose length is the helper's parameter: runMainUntil([] { return false; }, seconds).
PARAM_SETTLE = re.compile(r"\b(?:runMainUntil|runUntil)\(\s*\[[^\]]*\]\s*(\(\s*\))?\s*(?:->\s*bool\s*)?\{\s*return false;\s*\}\s*,\s*([A-Za-z_]\w*)\s*\)")
FUNCTION = re.compile(r"^\s*(?:(?:static|inline|virtual|constexpr)\s+)*(?:void|bool|auto|int)\s+(\w+)\s*\(([^()]*)\)\s*"
                      r"(?:const\s*)?(?:override\s*)?\{")
CONSTANT = re.compile(r"\b(?:constexpr|const)\s+(?:auto|double|float|int|long|std::chrono::\w+)\s+(k\w+)\s*(?:=\s*([^;]+?)|\{([^;{}]+)\})\s*;")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ASSERT_TIME = re.compile(r"\b(?:ASSERT|EXPECT)_(?:LT|LE|GT|GE|NEAR)\s*\(")
ELAPSED_NAME = re.compile(r"\b(?:const\s+)?auto\s+(\w+)\s*=\s*(?:std::)?(?:chrono::)?steady_clock::now\(\)\s*-")
HANG_NAMES = {"kHangLimit": HANG_LIMIT_SECONDS, "kHangLimitSeconds": HANG_LIMIT_SECONDS}


def seconds_of(text, constants=None, depth=0):
    """The limit a call's argument names, in seconds, or None when it is neither a literal nor a
    constant with a literal value (`constants`: name -> its value's text)."""
    text = re.sub(r"\btestsupport::", "", text.strip())
    if depth > 4:
        return None
    m = re.fullmatch(r"([0-9]+(?:\.[0-9]+)?)", text)
    if m:
        return float(m.group(1))
    m = re.fullmatch(r"(?:std::)?(?:chrono::)?(seconds|milliseconds)\s*[({]\s*(\w+)\s*[)}]", text)
    if m:
        inner = seconds_of(m.group(2), constants, depth + 1)
        return None if inner is None else inner / (1000 if m.group(1) == "milliseconds" else 1)
    m = re.fullmatch(r"([0-9]+)(ms|s)", text)
    if m:
        return float(m.group(1)) / (1000 if m.group(2) == "ms" else 1)
    if text in HANG_NAMES:
        return float(HANG_NAMES[text])
    if constants and text in constants:
        return seconds_of(constants[text], constants, depth + 1)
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


def balanced_from(code, index, column):
    """The text from lines[index][column] to where its first parenthesis closes (at most 12 lines)."""
    depth, out = 0, []
    for j in range(index, min(len(code), index + 12)):
        text = code[j][column:] if j == index else code[j]
        for k, c in enumerate(text):
            depth += {"(": 1, ")": -1}.get(c, 0)
            if depth == 0 and c == ")":
                out.append(text[:k + 1])
                return "\n".join(out)
        out.append(text)
    return "\n".join(out)


def checked_later(code, first, statement):
    """Whether the result of the wait in `statement` (starting at line `first`) is kept in a name
    that an assertion or an `if` reads within the next lines."""
    m = KEPT.match(statement.split("\n")[0])
    if not m:
        return False
    name = m.group(1) or m.group(2)
    # A loop whose condition reads the name looks again until its own deadline: a poll, not a wait
    # that gives up.
    looped = re.compile(r"\b(for|while)\s*\(.*\b" + name + r"\b")
    if any(looped.search(line) for line in code[max(0, first - 4):first]):
        return False
    reads = re.compile(r"(\b(ASSERT_\w+|EXPECT_\w+|if|while)\s*\(|\breturn\b).*\b" + name + r"\b")
    end = first + statement.count("\n") + 1
    return any(reads.search(line) for line in code[end:end + 30])


def busy_wait(code, index):
    """Whether the `while` on line `index` spins until the clock reaches a time: its condition is
    the clock alone and its body is empty or only yields."""
    line = code[index]
    if line.lstrip().startswith("}"):
        return False   # the end of a do-while, whose body is above
    start = line.index("while")
    paren = line.find("(", start)
    args = call_arguments(line, paren) if paren >= 0 else None
    if not args or "&&" in args[0] or "||" in args[0]:
        return False
    depth, close = 0, paren
    for close in range(paren, len(line)):
        depth += {"(": 1, ")": -1}.get(line[close], 0)
        if depth == 0:
            break
    rest = line[close + 1:].strip()
    if rest in (";", "{}", "std::this_thread::yield();", "{ std::this_thread::yield(); }"):
        return True
    if rest == "{":
        for j in range(index + 1, min(len(code), index + 6)):
            text = code[j].strip()
            if text == "}":
                return True
            if text not in ("", "std::this_thread::yield();"):
                return False
    return False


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


def strip_comments(lines):
    """The lines with their // comments cut off."""
    return [line.split("//")[0] for line in lines]


def body_end(lines, index, column):
    """The index of the line where the block opened at lines[index][column] ('{') closes."""
    depth = 0
    for j in range(index, min(len(lines), index + 200)):
        text = lines[j][column:] if j == index else lines[j]
        for c in text:
            if c == "{":
                depth += 1
            elif c == "}":
                depth -= 1
                if depth == 0:
                    return j
    return index


class SourceFile:
    """What one test source defines: its limits given as constants, its helpers that run a window
    (by name: True for a fixed window, the parameter's position for one given by the caller) and the
    test headers it includes."""

    def __init__(self, path, rel):
        with open(path, encoding="utf-8", errors="replace") as f:
            self.lines = f.read().split("\n")
        self.rel = rel
        self.code = strip_comments(self.lines)
        self.constants = {}
        for line in self.code:
            for m in CONSTANT.finditer(line):
                self.constants[m.group(1)] = (m.group(2) or m.group(3)).strip()
        self.includes = [m.group(1) for m in (INCLUDE.match(line) for line in self.lines) if m]
        self.functions = []   # (name, parameters, first line, last line)
        for i, line in enumerate(self.code):
            m = FUNCTION.match(line)
            if m and m.group(1) not in ("if", "while", "for", "switch"):
                params = [p.strip().split("=")[0].split()[-1].lstrip("&*") if p.strip() else "" for p in m.group(2).split(",")]
                self.functions.append((m.group(1), params, i, body_end(self.code, i, m.end() - 1)))
        self.windows = {}
        self.defined = {name for name, _, _, _ in self.functions}

    def find_windows(self, outside):
        """Marks the helpers whose body runs a window, directly or through another such helper
        (`outside`: the helpers of the headers this file includes). True when something changed."""
        changed = False
        for name, params, first, last in self.functions:
            if name in self.windows:
                continue
            body = "\n".join(self.code[first:last + 1])
            # The definition's own line holds its name and parameters, never a call of itself.
            calls_body = "\n".join([self.code[first][self.code[first].index("{"):]] + self.code[first + 1:last + 1])
            window = None
            if SETTLE.search(body):
                window = True
            else:
                m = PARAM_SETTLE.search(body)
                if m and m.group(2) in params:
                    window = params.index(m.group(2))
            if window is None:
                known = dict(outside)
                known.update(self.windows)
                for other, kind in known.items():
                    if other == name:
                        continue
                    if kind is True and re.search(r"\b" + other + r"\s*\(\s*\)", calls_body):
                        window = True
                        break
                    if kind is not True:
                        for call in re.finditer(r"\b" + other + r"\s*\(", calls_body):
                            args = call_arguments(calls_body, call.end() - 1)
                            if args and len(args) > kind and seconds_of(args[kind], self.constants):
                                window = True
                        if window:
                            break
            if window is not None:
                self.windows[name] = window
                changed = True
        return changed


def header_of(rel, include, files):
    """The scanned file an include names (from the tests folder or beside the including file)."""
    for candidate in (os.path.normpath(os.path.join(os.path.dirname(rel), include)), os.path.join("tests", include)):
        if candidate in files:
            return candidate
    return None


def visible(rel, files, seen=None):
    """The scanned files whose helpers and constants `rel` sees: itself and its test headers."""
    seen = set() if seen is None else seen
    if rel in seen:
        return seen
    seen.add(rel)
    for include in files[rel].includes:
        header = header_of(rel, include, files)
        if header:
            visible(header, files, seen)
    return seen


def analyse(files):
    """Finds every file's window helpers, also those built on the helpers of the headers it includes."""
    for _ in range(6):
        changed = False
        for rel, source in files.items():
            outside = {}
            for other in visible(rel, files) - {rel}:
                for name, kind in files[other].windows.items():
                    if name not in source.defined:
                        outside[name] = kind
            changed |= source.find_windows(outside)
        if not changed:
            break


def check_source(source, files, findings):
    lines, rel = source.lines, source.rel
    in_support = rel.startswith("tests/support/")
    seen_files = visible(rel, files)
    constants = {}
    windows = {}
    for other in sorted(seen_files - {rel}):
        constants.update(files[other].constants)
        windows.update(files[other].windows)
    constants.update(source.constants)
    for name in source.defined:   # a helper of this file hides one of the same name in its headers
        windows.pop(name, None)
    windows.update(source.windows)
    definitions = {first for _, _, first, _ in source.functions}
    elapsed = set()
    seen_short = set()
    for i, line in enumerate(lines):
        code = source.code[i]
        for m in ELAPSED_NAME.finditer(code):
            elapsed.add(m.group(1))
        if allowed(lines, i):
            continue
        if SLEEP.search(code) and not in_support:
            findings.append(("sleep", rel, i + 1, line.strip()))
        if BUSY.search(code) and not in_support and busy_wait(source.code, i):
            findings.append(("busy-wait", rel, i + 1, line.strip()))
        if PROMISE.search(code) and promise_set_by_reference(lines, i):
            findings.append(("local-promise", rel, i + 1, line.strip()))
        cast = CAST.search(code)
        if cast:
            used = unchecked_use(lines, i, cast.group(1))
            if used is not None and not allowed(lines, used):
                findings.append(("unchecked-cast", rel, used + 1, lines[used].strip()))
        if ASSERT_TIME.search(code) and not in_support:
            first, statement = statement_at(source.code, i)
            if first == i and ("steady_clock::now()" in statement or
                               any(re.search(r"\b" + name + r"\b", statement) for name in elapsed)):
                findings.append(("elapsed-assert", rel, i + 1, line.strip()))
        m = SETTLE.search(code)
        call = re.search(r"\b(runMainUntil|runUntil)\(", code)
        if not m and call:
            m = SETTLE.search(re.sub(r"\s+", " ", balanced_from(source.code, i, call.start())))
        if m:
            findings.append(("settle-window", rel, i + 1, line.strip()))
            continue
        if i not in definitions and not in_support:
            for name, kind in windows.items():
                for call in re.finditer(r"(?<![\w:~])" + name + r"\s*\(", code):
                    if re.search(r"\b(void|bool|auto|int)\s+$", code[:call.start()]):
                        continue   # a declaration
                    if kind is True:
                        findings.append(("settle-window", rel, i + 1, line.strip()))
                        break
                    first, statement = statement_at(source.code, i)
                    offset = sum(len(l) + 1 for l in source.code[first:i]) + call.end() - 1
                    args = call_arguments(statement, offset)
                    if args and len(args) > kind:
                        limit = seconds_of(args[kind], constants)
                        if limit:
                            findings.append(("settle-window", rel, i + 1, line.strip()))
                            break
        for call in WAIT_CALL.finditer(code):
            first, statement = statement_at(lines, i)
            offset = sum(len(l) + 1 for l in lines[first:i]) + call.end() - 1
            args = call_arguments(statement, offset)
            if not args:
                continue
            if call.group(1) in ("runMainUntil", "runUntil"):
                # A wait for a predicate with its limit; other waitFor()s count what they wait for.
                if len(args) < 2 or not args[0].strip().startswith("["):
                    continue
            if call.group(1) in ("pollUntil", "eventually") and len(args) < 2:
                continue
            if call.group(1) == "rawStatus":
                if len(args) < 2:
                    continue
                limit = seconds_of(args[1], constants)
                limit = None if limit is None else limit / 1000   # milliseconds
            else:
                limit = seconds_of(args[-1], constants) if args[-1].strip() else None
            if limit is None or limit == 0:   # 0: a look whether it is there yet, no wait
                continue
            key = (first, call.group(1))
            if key in seen_short:
                continue
            if limit < HANG_LIMIT_SECONDS and not in_support and (
                    CHECKED.search(statement) or checked_later(source.code, first, statement)):
                seen_short.add(key)
                findings.append(("short-limit", rel, i + 1, line.strip()))


def check_script_line(line, rel, number, findings):
    if SCRIPT_WAIT.match(line):
        findings.append(("script-wait", rel, number, line.strip()))
        return
    m = SCRIPT_CONDITION_WAIT.match(line)
    if m and float(m.group(1)) < HANG_LIMIT_SECONDS:
        findings.append(("script-short", rel, number, line.strip()))


def check_script(path, rel, findings):
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    for i, line in enumerate(lines):
        if not allowed(lines, i):
            check_script_line(line, rel, i + 1, findings)


def check_shell_driver(path, rel, findings):
    """A .sh test driver: the host script lines it writes ("...\\nwait 3\\n..."), and its sleeps
    outside a `while`/`until` loop (such a loop's sleep paces the look at its condition; a `for`
    loop's count is a fixed time)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    loops = []   # the kinds of the loops open: "for" or "while"
    for i, line in enumerate(lines):
        code = "" if line.lstrip().startswith("#") else line
        opened = re.findall(r"(?:^|[;\s])(for|while|until)\b(?=.*(?:^|[;\s])do(?:\s|$))", code) or \
            ["while"] * len(re.findall(r"(?:^|[;\s])do(?:\s|$)", code))
        inner = (loops + ["for" if kind == "for" else "while" for kind in opened])
        if not allowed(lines, i):
            for piece in re.findall(r"(?:\\n|['\"]|^)(wait\s+[0-9.]+(?:\s+[^\\'\"]+)?)(?=\\n|['\"])", code):
                check_script_line(piece, rel, i + 1, findings)
            if re.search(r"(^\s*|[;&|]\s*|\bthen\s+|\bdo\s+|\belse\s+)sleep\s+[0-9.]+", code) and (not inner or inner[-1] == "for"):
                findings.append(("driver-sleep", rel, i + 1, line.strip()))
        loops = inner
        for _ in re.findall(r"(?:^|[;\s])done\b", code):
            if loops:
                loops.pop()


def check_python_driver(path, rel, findings):
    """A .py test driver: time.sleep outside a `while` loop, or in a `for` loop (a fixed count)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    for i, line in enumerate(lines):
        if "time.sleep(" not in line.split("#")[0] or allowed(lines, i):
            continue
        indent = len(line) - len(line.lstrip())
        in_loop = False
        for j in range(i - 1, -1, -1):
            above = lines[j]
            if not above.strip():
                continue
            depth = len(above) - len(above.lstrip())
            if depth < indent:
                indent = depth
                if above.lstrip().startswith("while "):
                    in_loop = True
                    break
                if above.lstrip().startswith(("def ", "class ", "for ")):
                    break
        if not in_loop:
            findings.append(("driver-sleep", rel, i + 1, line.strip()))


# The drivers the test entries run from scripts/ (the casting sandbox and its control point).
DRIVERS = ("scripts/dlna-sandbox.sh", "scripts/netns-run.sh", "scripts/upnp-watch.py")


def scan(root):
    findings = []
    sources = {}
    for top in ("tests", "app/test"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root)
                if name.endswith((".cpp", ".h", ".cc")):
                    sources[rel] = SourceFile(path, rel)
                elif ".script" in name:
                    check_script(path, rel, findings)
                elif name.endswith(".sh"):
                    check_shell_driver(path, rel, findings)
                elif name.endswith(".py") and top == "app/test":
                    check_python_driver(path, rel, findings)
    for rel in DRIVERS:
        path = os.path.join(root, rel)
        if os.path.exists(path):
            (check_shell_driver if rel.endswith(".sh") else check_python_driver)(path, rel, findings)
    analyse(sources)
    for source in sources.values():
        check_source(source, sources, findings)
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
            f.write("# Waits in the tests found by scripts/check_test_waits.py when it came, or when it learned to\n"
                    "# see a kind, still to be turned into waits for a condition: kind, file, count. Only ever\n"
                    "# made shorter.\n")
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
