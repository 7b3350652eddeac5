// A writer killed at any point of its work: `save(version)` runs for version = from, from + 1, ...
// in a forked process that reports each finished save on a pipe; the process is killed with
// SIGKILL after 1 to `maxSaves` reported saves and a random spin, so that the kill lands anywhere in
// the save under way. Answers the last save reported before the kill (saves that ended during the
// spin are reported too), or nothing when the writer did not run as asked (a failure is added).
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>

#include <gtest/gtest.h>

namespace testsupport {

inline std::optional<std::uint32_t> saveUntilKilled(std::mt19937& random, std::uint32_t from, int maxSaves,
                                                    const std::function<bool(std::uint32_t)>& save) {
    int report[2];
    if (::pipe(report) != 0) {
        ADD_FAILURE() << "no pipe";
        return std::nullopt;
    }
    const pid_t writer = ::fork();
    if (writer < 0) {
        ADD_FAILURE() << "no fork";
        return std::nullopt;
    }
    if (writer == 0) {
        ::close(report[0]);
        for (std::uint32_t version = from;; ++version) {
            if (!save(version)) ::_exit(2);
            if (::write(report[1], &version, sizeof version) != sizeof version) ::_exit(3);
        }
    }
    ::close(report[1]);
    const int saves = 1 + static_cast<int>(random() % static_cast<unsigned>(maxSaves));
    std::uint32_t lastSaved = 0;
    bool reported = true;
    for (int i = 0; i < saves && reported; ++i) reported = ::read(report[0], &lastSaved, sizeof lastSaved) == ssize_t(sizeof lastSaved);
    for (volatile std::uint32_t spin = random() % 200000; spin > 0;) spin = spin - 1;
    ::kill(writer, SIGKILL);
    int status = 0;
    const bool reaped = ::waitpid(writer, &status, 0) == writer;
    for (std::uint32_t more = 0; ::read(report[0], &more, sizeof more) == ssize_t(sizeof more);) lastSaved = more;
    ::close(report[0]);
    if (!reported || !reaped || !WIFSIGNALED(status)) {
        ADD_FAILURE() << "the writer stopped by itself: status " << status;
        return std::nullopt;
    }
    return lastSaved;
}

}  // namespace testsupport
