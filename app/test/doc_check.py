#!/usr/bin/env python3
"""Checks the documents against the host, so that what they say is what the program does.

  doc_check.py sessions FILE...                    the marked sessions: "NAME FILE DEVICE FLAGS" a line
  doc_check.py extract FILE NAME shell|session     a session's shell lines or its command lines
  doc_check.py run HOST FILE NAME DEVICE WORKDIR   runs a session on a fresh home and checks each answer
  doc_check.py commands HOST REFERENCE WORKDIR     the commands `help` knows against the reference's
  doc_check.py shape README DOC...                 README under 10 KB, no paragraph over 1,000
                                                   characters, no sentence said twice

A session is the code block after a line `<!-- session NAME DEVICE... [sandbox] [after-first] -->`;
the block after `<!-- shell NAME -->` holds the shell lines run before it (but those that start the
app), and with `after-first` the shell lines of the file's session `first` run first. In a
session line, what follows two spaces and `#` is a note: a note starting "phone only" or "tablet
only" keeps the line to that device, and the text after `→` in a note is what the command prints.
"""
import os
import re
import shutil
import subprocess
import sys

MARK = re.compile(r"^<!--\s*(session|shell)\s+(\S+)((?:\s+\S+)*?)\s*-->\s*$")
NOTE = re.compile(r"\s{2,}#\s?(.*)$")
DEVICES = ("phone", "tablet")
# Answers that say a step did not do what the document says it does.
FAILURES = ("unknown command", "usage:", "nothing on the screen shows", "view(s) show", "nothing done",
            "nothing opened", "nothing typed", "nothing cleared", "in the way", "did not open", "not signed in",
            "sign-in failed", "log in first", "sign in first", "cannot ", "has not loaded", "has not answered",
            "still busy", "still not shown", "still shown", "no such", "no row ", "no table", "not imported",
            "refused", "failed", "no answer", "no photo tab", "no navigation bar", "wait failed",
            "the script stops here")
HERE = os.path.dirname(os.path.abspath(__file__))
CHECKOUT = os.path.dirname(os.path.dirname(HERE))
# The hosts it runs reach nothing beyond this machine, as the shell drivers' hosts do.
with open(os.path.join(HERE, "this_machine_only.sh"), encoding="utf-8") as settings:
    os.environ.update(re.findall(r"^export (\w+)=(\S+)$", settings.read(), re.M))
SKIPPED = 77


def blocks(path):
    """(kind, name, words, lines) for each marked code block of the file."""
    lines = open(path, encoding="utf-8").read().split("\n")
    found = []
    i = 0
    while i < len(lines):
        mark = MARK.match(lines[i])
        i += 1
        if not mark:
            continue
        while i < len(lines) and not lines[i].strip():
            i += 1
        body = []
        if i < len(lines) and lines[i].startswith("```"):
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                body.append(lines[i])
                i += 1
        else:
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                body.append(lines[i][4:])
                i += 1
        while body and not body[-1].strip():
            body.pop()
        found.append((mark.group(1), mark.group(2), mark.group(3).split(), body))
    return found


def session(path, name):
    """The shell lines and the command lines of the named session."""
    shell, commands, words = [], None, []
    for kind, block_name, block_words, body in blocks(path):
        if block_name != name:
            continue
        if kind == "shell":
            shell += body
        else:
            commands, words = body, block_words
    if commands is None:
        sys.exit(f"no session {name} in {path}")
    return shell, commands, words


def split_note(line):
    note = NOTE.search(line)
    return (line[:note.start()], note.group(1)) if note else (line.rstrip(), "")


def for_device(note, device):
    other = [d for d in DEVICES if d != device]
    return not any(note.startswith(d + " only") for d in other)


def expected(note):
    return note.split("→", 1)[1].strip() if "→" in note else ""


def promised(want, answer):
    """Whether a line of the answer says what the note promises: the whole promise within one line,
    not inside a longer word, and not denied ("not showing")."""
    def word(c):
        return c.isascii() and c.isalnum()
    for line in answer.split("\n"):
        at = line.find(want)
        while at >= 0:
            before, after = line[:at], line[at + len(want):]
            if not (before and word(before[-1])) and not (after and word(after[0])) \
                    and not re.search(r"\b(not|no|never)\s*$", before):
                return True
            at = line.find(want, at + 1)
    return False


def loose_promises(path):
    """The notes with a promise ("→") in code blocks of the file that no session marks: promises no
    test would check."""
    marked = {tuple(body) for kind, _, _, body in blocks(path) if kind == "session"}
    loose, lines, i = [], open(path, encoding="utf-8").read().split("\n"), 0
    while i < len(lines):
        fenced = lines[i].startswith("```")
        if fenced or (lines[i].startswith("    ") and (i == 0 or not lines[i - 1].strip())):
            start = i + 1 if fenced else i
            i = start
            while i < len(lines) and (not lines[i].startswith("```") if fenced else
                                      (lines[i].startswith("    ") or not lines[i].strip())):
                i += 1
            body = [line if fenced else line[4:] for line in lines[start:i]]
            while body and not body[-1].strip():
                body.pop()
            if tuple(body) not in marked:
                loose += [f"{path}:{start + n + 1}" for n, line in enumerate(body) if "→" in split_note(line)[1]]
            if fenced:
                i += 1   # the closing fence
            continue
        i += 1
    return loose


def fresh_home(home, extra=()):
    """An empty home whose first-run pages (and the phone's photo backup guide) have been gone through,
    as after the README's first session."""
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    env = dict(os.environ)
    env.pop("CV_FIRST_RUN", None)
    subprocess.run(["sh", os.path.join(HERE, "first_run_done.sh"), home, *extra], check=True, env=env)


def answers(transcript, commands):
    """The answer to each command, in order: what the host printed after its "> LINE" echo."""
    result = {i: "" for i in range(len(commands))}
    at = -1
    for line in transcript.split("\n"):
        if line.startswith("> ") and at + 1 < len(commands) and line[2:] == commands[at + 1]:
            at += 1
            continue
        if at >= 0:
            result[at] += line + "\n"
    return result, at + 1


def run(host, path, name, device, workdir):
    shell, lines, words = session(path, name)
    if "after-first" in words:   # the session uses what the first session's shell lines made
        shell = session(path, "first")[0] + shell
    os.makedirs(workdir, exist_ok=True)
    for line in shell:
        if line.startswith(("./run.sh", "scripts/dlna-sandbox.sh")) or not line.strip():
            continue
        subprocess.run(["sh", "-ec", line], check=True, cwd=CHECKOUT)
    commands, notes = [], []
    for line in lines:
        command, note = split_note(line)
        if command.strip() and for_device(note, device):
            commands.append(command.strip())
            notes.append(note)
    home = os.path.join(workdir, f"{name}-{device}-home")
    fresh_home(home, ["guide"])
    script = home + ".script"
    with open(script, "w", encoding="utf-8") as out:
        out.write("\n".join(commands + ["quit"]) + "\n")
    argv = [host, "--home", home, "--script", script, "--free-space", "1000000000000", "--device", device]
    if "sandbox" in words:
        argv = [os.path.join(CHECKOUT, "scripts", "dlna-sandbox.sh")] + argv
    done = subprocess.run(argv, capture_output=True, text=True, cwd=CHECKOUT)
    print(done.stdout, end="")
    log = os.path.join(home, "cloudvelto.log")
    sys.stderr.write(done.stderr)
    if os.path.exists(log):
        sys.stderr.write(open(log, encoding="utf-8", errors="replace").read())
    # No sandbox to be had, or a renderer that ended on its own: the run says nothing of the app.
    markers = ("dlna-sandbox: no", "ended on its own during the run")
    if "sandbox" in words and any(marker in done.stderr for marker in markers):
        reason = next(l for l in done.stderr.split("\n") if any(marker in l for marker in markers))
        why = "the session needs the casting sandbox" if markers[0] in reason else "the renderer failed in itself"
        print(f"skipped: {why} ({reason})")
        return SKIPPED
    said, reached = answers(done.stdout, commands + ["quit"])
    faults = []
    if done.returncode != 0:
        faults.append(f"the host ended with status {done.returncode}")
    if reached < len(commands):
        faults.append(f"the host stopped before line {reached + 1}")
    for i, (command, note) in enumerate(zip(commands, notes)):
        answer, want = said[i], expected(note)
        if want and not promised(want, answer):
            faults.append(f"`{command}` does not print \"{want}\"")
        for word in () if command == "show" else FAILURES:   # an outline shows what the screen says
            if word in answer and not (want and word in want):
                faults.append(f"`{command}` answers: {answer.strip().splitlines()[0]}")
                break
    for word in ("ERROR", "runtime error", "AddressSanitizer"):
        if word in done.stderr or (os.path.exists(log) and word in open(log, errors="replace").read()):
            faults.append(f"the log reports {word}")
    for fault in faults:
        print(f"FAULT in session {name} ({device}) of {os.path.relpath(path, CHECKOUT)}: {fault}")
    print(f"session {name} ({device}): " + ("broken" if faults else "works as written"))
    return 1 if faults else 0


def reference_names(path):
    return [re.sub(r"[`\s].*$", "", line[4:].strip("` ").split(" — ")[0].strip("`"))
            for line in open(path, encoding="utf-8") if line.startswith("### ")]


def commands(host, reference, workdir):
    """Every command `help` knows has its entry in the reference, every entry is a command the host
    knows, and `help NAME` prints that entry."""
    documented = reference_names(reference)
    home = os.path.join(workdir, "help-home")
    fresh_home(home)
    script = home + ".script"
    with open(script, "w", encoding="utf-8") as out:
        out.write("help\n" + "".join(f"help {name}\n" for name in documented) + "quit\n")
    done = subprocess.run([host, "--home", home, "--script", script], capture_output=True, text=True)
    said, _ = answers(done.stdout, ["help"] + [f"help {name}" for name in documented] + ["quit"])
    listed, apart = [], []
    target = listed
    for line in said[0].split("\n"):
        if line.startswith("Not in docs/host-commands.md"):
            target = apart
        elif line.startswith("  "):
            target.append(line.split()[0])
    faults = [f"`{name}` is a command the host knows, without an entry in {reference}" for name in apart]
    faults += [f"`{name}` has an entry, but the host does not know it" for name in documented if name not in listed]
    faults += [f"`{name}` has two entries" for name in set(documented) if documented.count(name) > 1]
    for i, name in enumerate(documented, 1):
        if name in listed and not said[i].startswith(name + " — "):
            faults.append(f"`help {name}` does not print its entry: {said[i].strip()[:80]}")
    if done.returncode != 0:
        faults.append(f"the host ended with status {done.returncode}")
    print(said[0], end="")
    for fault in faults:
        print("FAULT: " + fault)
    print(f"{len(listed)} commands in help, {len(documented)} entries in the reference")
    return 1 if faults or not listed else 0


def paragraphs(text):
    """The paragraphs of a Markdown text: runs of lines between blank lines, code blocks left out."""
    found, current, fenced = [], [], False
    for line in text.split("\n"):
        if line.startswith("```"):
            fenced = not fenced
            continue
        if fenced or line.startswith("    ") or line.startswith("<!--"):
            if current:
                found.append(" ".join(current))
            current = []
            continue
        if line.startswith("- ") and current:   # a list's item is a paragraph of its own
            found.append(" ".join(current))
            current = []
        if line.strip():
            current.append(line.strip())
        elif current:
            found.append(" ".join(current))
            current = []
    if current:
        found.append(" ".join(current))
    return found


def shape(readme, docs):
    faults = []
    size = os.path.getsize(readme)
    if size >= 10 * 1024:
        faults.append(f"{readme} is {size} bytes, 10 KB or more")
    seen = {}
    for path in [readme] + docs:
        for paragraph in paragraphs(open(path, encoding="utf-8").read()):
            if len(paragraph) > 1000:
                faults.append(f"{path}: a paragraph of {len(paragraph)} characters: {paragraph[:60]}…")
            for sentence in re.split(r"(?<=[.!?:])\s+(?=[A-Z`(])", paragraph):
                words = sentence.strip()
                if len(words) < 40 or words.startswith("- "):
                    continue
                if words in seen and seen[words] != path + paragraph:
                    faults.append(f"{path}: said before in {seen[words].split('#')[0]}: {words[:70]}…")
                seen.setdefault(words, path + paragraph)
    for path in [readme] + docs:
        faults += [f"{where}: a promise (→) outside a marked session, which no test checks"
                   for where in loose_promises(path)]
    for fault in faults:
        print("FAULT: " + fault)
    print(f"{len(seen)} sentences in {1 + len(docs)} files; README.md {size} bytes")
    return 1 if faults else 0


def main(argv):
    if len(argv) >= 2 and argv[0] == "sessions":
        for path in argv[1:]:
            for kind, name, words, _ in blocks(path):
                if kind == "session":
                    devices = [w for w in words if w in DEVICES]
                    flags = ",".join(w for w in words if w not in DEVICES) or "-"
                    for device in devices:
                        print(name, path, device, flags)
        return 0
    if len(argv) == 4 and argv[0] == "extract":
        shell, lines, _ = session(argv[1], argv[2])
        if argv[3] == "shell":
            print("\n".join(shell))
        else:
            print("\n".join(split_note(line)[0] for line in lines))
        return 0
    if len(argv) == 6 and argv[0] == "run":
        return run(*argv[1:])
    if len(argv) == 4 and argv[0] == "commands":
        return commands(*argv[1:])
    if len(argv) >= 2 and argv[0] == "shape":
        return shape(argv[1], argv[2:])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
