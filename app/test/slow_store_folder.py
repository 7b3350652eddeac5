#!/usr/bin/env python3
"""Opens a folder with a named pipe in the place of the file store's list-date file, which the
worker reads before it writes a loaded list and tells the screen: a pipe is no file, so the worker
sets it aside with a line in the log, and `wait 60 idle` ends with the folder's list on the screen.
Where the pipe is opened for reading first, it gives nothing for a few seconds (a slow disk), then
the file's bytes: the wait still ends only once the list is on the screen.

  slow_store_folder.py HOST HOME DEVICE
"""
import errno
import os
import shutil
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DATES_FILE = "medialistCachedate.plist"
# How long the disk keeps the reading worker waiting: the load under test, not a wait of the test.
SLOW_DISK_SECONDS = 3
LIMIT_SECONDS = 120   # only a hang runs this out


class Host:
    """The host reading its script from a pipe, line by line, as the driver writes them."""

    def __init__(self, host, home, device):
        self.script = home + ".script"
        os.mkfifo(self.script)
        self.process = subprocess.Popen(
            [host, "--home", home, "--script", self.script, "--free-space", "1000000000000", "--device", device],
            stdout=subprocess.PIPE, text=True)
        self.lines = []
        self.changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        self.commands = open(self.script, "w", encoding="utf-8")

    def _read(self):
        for line in self.process.stdout:
            with self.changed:
                self.lines.append(line.rstrip("\n"))
                self.changed.notify_all()
        with self.changed:
            self.lines.append(None)
            self.changed.notify_all()

    def send(self, *commands):
        self.commands.write("".join(c + "\n" for c in commands))
        self.commands.flush()

    def answer_to(self, command):
        """What the host printed for the last `command` sent, once the next echo (or the end) came."""
        with self.changed:
            def done():
                echoes = [i for i, l in enumerate(self.lines) if l == "> " + command]
                return echoes and (None in self.lines or any(
                    l is None or l.startswith("> ") for l in self.lines[echoes[-1] + 1:]))
            if not self.changed.wait_for(done, LIMIT_SECONDS):
                print("\n".join(l for l in self.lines if l is not None))
                sys.exit(f"the host did not answer `{command}`")
            start = max(i for i, l in enumerate(self.lines) if l == "> " + command) + 1
            answer = []
            for line in self.lines[start:]:
                if line is None or line.startswith("> "):
                    break
                answer.append(line)
            return answer


def hold_reader(path, held, done):
    """Once the worker reads the pipe, gives it nothing for SLOW_DISK_SECONDS, then the old bytes;
    ends when the pipe has been taken away or the session is over."""
    deadline = time.monotonic() + LIMIT_SECONDS
    while True:
        try:
            writer = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
            break
        except OSError as error:
            if error.errno == errno.ENOENT or done.is_set():
                return   # set aside, or never read
            if error.errno != errno.ENXIO or time.monotonic() > deadline:
                raise
            time.sleep(0.01)   # until a reader opens the pipe
    held.set()
    time.sleep(SLOW_DISK_SECONDS)   # waits-check: allow: the disk's slowness is the load under test
    os.set_blocking(writer, True)
    with open(path + ".saved", "rb") as saved:
        os.write(writer, saved.read())
    os.close(writer)


def main(host, home, device):
    shutil.rmtree(home, ignore_errors=True)
    if os.path.exists(home + ".script"):
        os.remove(home + ".script")
    os.makedirs(home)
    subprocess.run(["sh", os.path.join(HERE, "first_run_done.sh"), home, "guide"], check=True)
    app = Host(host, home, device)
    # `music` only marks the end of the status's answer.
    app.send("login demo velto-demo-2026", "browse", "wait 60 shown Documents", "wait 60 idle", "status", "music")
    data = next((l.split(": ", 1)[1] for l in app.answer_to("status") if l.startswith("user app data: ")), None)
    dates = os.path.join(data or "", "filesystemcache", DATES_FILE)
    if not data or not os.path.exists(dates):
        sys.exit(f"no list-date file at {dates}")
    # The disk turns slow for that file.
    os.rename(dates, dates + ".saved")
    os.mkfifo(dates)
    held = threading.Event()
    done = threading.Event()
    holder = threading.Thread(target=hold_reader, args=(dates, held, done), daemon=True)
    holder.start()
    app.send("tap Documents", "wait 60 idle", "show", "quit")
    shown = app.answer_to("show")
    app.process.wait(LIMIT_SECONDS)
    done.set()
    holder.join(LIMIT_SECONDS)
    print("\n".join(l for l in app.lines if l is not None))
    if held.is_set():
        print("the pipe was opened for reading and gave nothing for a while")
    with open(os.path.join(home, "cloudvelto.log"), encoding="utf-8", errors="replace") as log:
        said = any(DATES_FILE in line and "set aside" in line for line in log)
    if os.path.exists(dates + ".damaged") and said:
        print("the pipe in the list-date file's place was set aside with a line in the log")
    if any('"welcome.txt"' in line for line in shown):
        print("after wait idle the folder's list is on the screen")
    else:
        print("FAULT: wait idle ended while the worker still read the folder's list")
    return app.process.returncode


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
