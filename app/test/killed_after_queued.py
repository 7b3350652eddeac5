#!/usr/bin/env python3
"""Files handed over to the app and the app killed (SIGKILL) right after an answer: every file it
said was queued for upload is in the upload queue after a restart (finished ones stay listed).

Rounds on one home, each a launch that hands over a batch of files and is killed once a random
number of them has been answered, some with the network off (nothing uploads), some with it on
(uploads run and are cut); then a batch of 250 killed as the last answer comes; then a launch that
lists the queue with the network off.

  killed_after_queued.py HOST HOME [SEED]
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from slow_store_folder import Host  # noqa: E402  the host reading its script from a pipe
LIMIT_SECONDS = 120   # only a hang runs this out
ROUNDS = 6
BATCH = 30
BURST = 250
QUEUED = "queued for upload: "


def wait_for(app, done, what):
    """Waits until `done(lines)` holds of what the host has printed; ends the run when it ends first."""
    with app.changed:
        if not app.changed.wait_for(lambda: done(app.lines) or None in app.lines, LIMIT_SECONDS) or not done(app.lines):
            print("\n".join(l for l in app.lines if l is not None))
            sys.exit(f"FAULT: the host ended or did not answer: {what}")


def kill(app):
    os.kill(app.process.pid, signal.SIGKILL)
    app.process.wait(LIMIT_SECONDS)
    app.commands.close()


def queued_in(lines):
    return [l[len(QUEUED):] for l in lines if l is not None and l.startswith(QUEUED)]


def hand_over(app, folder, names, kill_after, told):
    """Hands the files over and kills the app once `kill_after` of them have been said queued."""
    app.send(*(f"open file://{folder}/{name}" for name in names))
    wait_for(app, lambda lines: len(queued_in(lines)) >= kill_after, f"{kill_after} files said queued")
    kill(app)
    said = queued_in(app.lines)
    others = [l for l in app.lines if l is not None and l.startswith(("refused", "queued for upload,"))]
    if others:
        sys.exit("FAULT: a file was not queued: " + others[0])
    told.update(said)
    return len(said)


def main(host, home, seed):
    # Nothing the app asks goes beyond this machine (as this_machine_only.sh sets for the shell drivers).
    os.environ.update(all_proxy="http://127.0.0.1:9", no_proxy="localhost,127.0.0.0/8,::1")
    rng = random.Random(seed)
    print(f"seed {seed}")
    folder = home + ".files"
    for path in (home, folder):
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
    subprocess.run(["sh", os.path.join(HERE, "first_run_done.sh"), home], check=True)
    told = set()

    def launch(first, network):
        if os.path.exists(home + ".script"):
            os.remove(home + ".script")
        app = Host(host, home, "phone")
        app.send("login demo velto-demo-2026", "tap 进入云盘") if first else app.send("wait 60 signedin")
        if not network:
            app.send("net none")
        app.send("status")
        wait_for(app, lambda lines: "> status" in lines and "signed in: demo" in lines[lines.index("> status"):],
                 "signed in")
        return app

    for round_ in range(ROUNDS):
        names = [f"round{round_}-{i}.txt" for i in range(BATCH)]
        for name in names:
            with open(os.path.join(folder, name), "w") as out:
                out.write(f"{name} {rng.random()}\n")
        network = round_ % 2 == 1
        kill_after = rng.randint(1, BATCH)
        said = hand_over(launch(round_ == 0, network), folder, names, kill_after, told)
        print(f"round {round_} (network {'on' if network else 'off'}): killed after {kill_after} answers, {said} said")

    names = [f"burst-{i}.txt" for i in range(BURST)]
    for name in names:
        with open(os.path.join(folder, name), "w") as out:
            out.write(name + "\n")
    app = launch(False, False)
    began = time.monotonic()
    said = hand_over(app, folder, names, BURST, told)
    print(f"burst: killed as the last of {BURST} answers came, {said} said in {time.monotonic() - began:.1f} s")

    app = launch(False, False)
    app.send("uploads", "quit")
    app.process.wait(LIMIT_SECONDS)
    listed = {l.split(": ", 1)[0] for l in app.lines if l is not None and l.endswith("%") and ": " in l}
    missing = sorted(told - listed)
    print(f"{len(told)} files said queued, {len(told & listed)} of them in the queue after a restart")
    if missing:
        print(f"FAULT: {len(missing)} files said queued are gone, such as " + ", ".join(missing[:5]))
        return 1
    print("every file said queued is in the queue")
    return app.process.returncode


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else random.randrange(1 << 30)))
