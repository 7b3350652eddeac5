#!/usr/bin/env python3
"""Runs scripts/check_test_waits.py on a small tree holding each kind it finds, and on the same
tree with each finding fixed or allowed, and checks the findings it lists and its exit status."""
import os
import subprocess
import sys
import tempfile
import textwrap

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "scripts", "check_test_waits.py")

FAULTY = {
    "tests/a/waits_test.cpp": """
        TEST(A, B) {
            ASSERT_TRUE(runMainUntil([&] { return done; }, 10));
            EXPECT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            runMainUntil([] { return false; }, 0.2);
            std::promise<int> got;
            library.read([&](int value) {
                got.set_value(value);
            });
            const auto cell = std::dynamic_pointer_cast<Cell>(view);
            cell->tap();
        }
    """,
    "app/test/steps.script": """
        login demo velto-demo-2026
        wait 3
        tap 照片
        wait 10 shown 照片
    """,
    "tests/b/window_fixture.h": """
        constexpr auto kShort = std::chrono::seconds(2);
        inline void settle(double seconds) { runMainUntil([] { return false; }, seconds); }
        inline void settleMain() { settle(0.1); }
    """,
    "tests/b/wrapped_test.cpp": """
        #include "b/window_fixture.h"
        TEST(B, C) {
            settle(0.3);
            settleMain();
            EXPECT_TRUE(testsupport::pollUntil([&] { return done; }, kShort));
            const auto start = std::chrono::steady_clock::now();
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
            EXPECT_EQ(rawStatus(sock, 3000), 429);
        }
    """,
    "app/test/driver.sh": """
        printf 'login demo velto-demo-2026\\nwait 2\\nbackup\\nquit\\n' > session.script
        sleep 1
        while [ ! -e ready ]; do sleep 0.1; done
    """,
    "app/test/driver.py": """
        import time
        def main():
            time.sleep(0.5)
            for _ in range(10):
                time.sleep(0.1)
    """,
    "tests/c/missed_test.cpp": """
        constexpr double kSettle = 0.3;
        TEST(C, D) {
            runMainUntil([&] { return false; }, 0.2);
            runMainUntil([this] { return false; }, kSettle);
            RunLoop::main().runUntil([] { return false; }, 0.5);
            EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, 5));
            const bool ok = runMainUntil([&] { return done; }, 2);
            EXPECT_TRUE(ok);
            ::nanosleep(&pause, nullptr);
            ::poll(nullptr, 0, 100);
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
            while (std::chrono::steady_clock::now() < end) {}
            runMainUntil([&] {
                return false;
            }, 0.1);
        }
    """,
    "app/test/counted.sh": """
        for _ in $(seq 50); do
          [ -e ready ] && break
          sleep 0.02
        done
    """,
}

SOUND = {
    "tests/a/waits_test.cpp": """
        TEST(A, B) {
            ASSERT_TRUE(runMainUntil([&] { return done; }));
            EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
            // waits-check: allow (a window in which nothing may come)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const testsupport::Handoff<int> got;
            library.read([got](int value) { got.set(value); });
            const auto cell = std::dynamic_pointer_cast<Cell>(view);
            ASSERT_TRUE(cell);
            cell->tap();
        }
    """,
    "app/test/steps.script": """
        login demo velto-demo-2026
        wait 60 shown 照片
        tap 照片
    """,
    "tests/b/window_fixture.h": """
        constexpr auto kLimit = testsupport::kHangLimit;
        inline void settle() { ASSERT_TRUE(testsupport::settleCloudTasks()); }
    """,
    "tests/b/wrapped_test.cpp": """
        #include "b/window_fixture.h"
        TEST(B, C) {
            settle();
            EXPECT_TRUE(testsupport::pollUntil([&] { return done; }, kLimit));
            EXPECT_EQ(rawStatus(sock, kAnswerMs), 429);
            // waits-check: allow (its silence is the outcome: a body being read sends nothing)
            EXPECT_EQ(rawStatus(sock, 300), 0);
        }
    """,
    "app/test/driver.sh": """
        printf 'login demo velto-demo-2026\\nuploads backup\\nbackup\\nquit\\n' > session.script
        while [ ! -e ready ]; do sleep 0.1; done
    """,
    "app/test/driver.py": """
        import time
        def main():
            while not ready():
                time.sleep(0.1)
    """,
    "tests/c/missed_test.cpp": """
        TEST(C, D) {
            EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, testsupport::kHangLimitSeconds));
            bool ended = false;
            for (auto start = std::chrono::steady_clock::now(); !ended && std::chrono::steady_clock::now() - start < kStuck;)
                ended = reading.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready;
            ASSERT_TRUE(ended);
            const bool ok = runMainUntil([&] { return done; });
            EXPECT_TRUE(ok);
            const auto limit = std::chrono::steady_clock::now() + testsupport::kHangLimit;
            while (!ready() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
            ::poll(&descriptor, 1, -1);
        }
    """,
    "app/test/counted.sh": """
        deadline=$((SECONDS + 60))
        until [ -e ready ]; do
          [ "$SECONDS" -lt "$deadline" ] || exit 1
          sleep 0.02
        done
    """,
}


def write(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text).lstrip("\n"))
    os.makedirs(os.path.join(root, "scripts"), exist_ok=True)


def run(root, *extra):
    done = subprocess.run([sys.executable, CHECK, "--root", root, *extra], capture_output=True, text=True)
    return done.returncode, done.stdout


def main():
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as root:
        write(root, FAULTY)
        status, out = run(root)
        expect(status == 1, f"faulty tree: status {status}, not 1")
        for line, kind in [(2, "short-limit"), (3, "short-limit"), (4, "sleep"), (5, "settle-window"),
                           (6, "local-promise"), (11, "unchecked-cast")]:
            expect(f"tests/a/waits_test.cpp:{line}: {kind}:" in out, f"no {kind} at line {line} in:\n{out}")
        expect("app/test/steps.script:2: script-wait:" in out, f"no script-wait in:\n{out}")
        expect("app/test/steps.script:4: script-short:" in out, f"no script-short in:\n{out}")
        for where in ["tests/b/wrapped_test.cpp:3: settle-window", "tests/b/wrapped_test.cpp:4: settle-window",
                      "tests/b/wrapped_test.cpp:5: short-limit", "tests/b/wrapped_test.cpp:7: elapsed-assert",
                      "tests/b/wrapped_test.cpp:8: short-limit", "app/test/driver.sh:1: script-wait",
                      "app/test/driver.sh:2: driver-sleep", "app/test/driver.py:3: driver-sleep"]:
            expect(where + ":" in out, f"no {where} in:\n{out}")
        expect("driver.sh:3:" not in out, f"a poll loop's sleep counted in:\n{out}")
        for where in ["app/test/driver.py:5: driver-sleep", "tests/c/missed_test.cpp:3: settle-window",
                      "tests/c/missed_test.cpp:4: settle-window", "tests/c/missed_test.cpp:5: settle-window",
                      "tests/c/missed_test.cpp:6: short-limit", "tests/c/missed_test.cpp:7: short-limit",
                      "tests/c/missed_test.cpp:9: sleep", "tests/c/missed_test.cpp:10: sleep",
                      "tests/c/missed_test.cpp:12: busy-wait", "tests/c/missed_test.cpp:13: settle-window",
                      "app/test/counted.sh:3: driver-sleep"]:
            expect(where + ":" in out, f"no {where} in:\n{out}")

        # Recorded as known, the same findings pass; one more of a kind fails again.
        status, _ = run(root, "--update")
        expect(status == 0, "--update failed")
        status, out = run(root)
        expect(status == 0 and "(known)" in out, f"known findings still fail:\n{out}")
        with open(os.path.join(root, "app/test/steps.script"), "a", encoding="utf-8") as f:
            f.write("wait 1\n")
        status, out = run(root)
        expect(status == 1, f"a new finding beside known ones passed:\n{out}")

    with tempfile.TemporaryDirectory() as root:
        write(root, SOUND)
        status, out = run(root)
        expect(status == 0 and "nothing found" in out, f"sound tree: status {status}:\n{out}")

    for failure in failures:
        print("FAILED:", failure)
    print("check_test_waits: " + ("ok" if not failures else f"{len(failures)} failure(s)"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
