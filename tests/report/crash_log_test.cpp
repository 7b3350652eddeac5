// Crash logs of in-house builds, written at the next start from the dispatcher's record of a crash
// in a forked child; and the file logger's switch, rotation and time text.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>

#include "platform/foundation/clock.h"
#include "platform/foundation/crash_capture.h"
#include "platform/foundation/date.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application_delegate.h"
#include "report/UncaughtExceptionManager.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"

namespace reporttest {
namespace {

// Binary mode keeps "\r\n" as it is, which the file-log tests search for. A file that can't be
// opened reads as an empty string, so the searches that expect a text then fail.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Crashes a forked child and lets a second manager, built in the same sandbox, write the log.
// Signal handlers belong to the process, so they outlive the manager that nextStart() replaces.
class CrashLogTest : public ::testing::Test {
protected:
    UncaughtExceptionManager& manager() { return *manager_; }
    // What the next start of the app does first.
    void nextStart() { manager_.emplace(); }

    // Crashes a child with the signal; the parent keeps the dispatcher's registration.
    static int crashChild(int signal) {
        // The child inherits the signal handlers in force at this moment, so
        // initExceptionHandler() has to run before the fork for the crash to be recorded.
        const pid_t child = fork();
        if (child == 0) {
            ::raise(signal);
            // Reached only if raise() returns. _exit() skips the exit handlers and the buffered
            // output copied from the parent, and the 0 tells the caller that the signal did not
            // end the child.
            _exit(0);
        }
        int status = 0;
        // Blocks until the child has ended, so anything it wrote is complete before the next
        // manager looks for it.
        waitpid(child, &status, 0);
        return status;
    }

    // Declared before manager_, so the sandbox exists when the manager is built and is removed
    // only after the manager is destroyed.
    TemporarySandbox sandbox_;
    std::optional<UncaughtExceptionManager> manager_{std::in_place};
};

TEST_F(CrashLogTest, ABuildNotInHouseInstallsNothing) {
    EXPECT_FALSE(manager().initExceptionHandler(0));
    EXPECT_FALSE(manager().isRegistered());
    EXPECT_FALSE(manager().hasCheckTimer());
}

TEST_F(CrashLogTest, AnInHouseCrashLeavesItsLogAfterTheNextStart) {
    ASSERT_TRUE(manager().initExceptionHandler(UncaughtExceptionManager::kInHouseReleaseMode));
    EXPECT_TRUE(manager().isRegistered());
    EXPECT_TRUE(manager().hasCheckTimer());
    EXPECT_TRUE(platform::crash::isInstalled());
    // Taken before the crash, since the log written after the next start must bear the name chosen
    // by the manager that was running when the signal came.
    const std::string name = manager().getCurDateLogName();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(crash_\d{4}_\d{2}_\d{2}_\d{2}_\d{2}_\d{2}\.log)"))) << name;

    // The bus error: Linux numbers it 7, the log shows the original platform's 10.
    const int status = crashChild(SIGBUS);
    // Rules out only a normal exit with 0; an end by signal or by another exit code passes.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    nextStart();
    const auto written = manager().writePendingCrashLog();
    ASSERT_TRUE(written);
    EXPECT_EQ(platform::fs::lastComponent(*written), name);
    EXPECT_EQ(platform::fs::lastComponent(platform::fs::deletingLastComponent(*written)), "CrashLog");
    const std::string log = readAll(*written);
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // check.
    EXPECT_EQ(log.rfind("Application : ", 0), 0u) << log;
    EXPECT_NE(log.find("\nidentifier for vendor : "), std::string::npos);
    EXPECT_NE(log.find("signal exception name: UncaughtExceptionHandlerSignalExceptionName\n"), std::string::npos);
    EXPECT_NE(log.find("reason : Signal 10 was raised.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("call stack info: ("), std::string::npos);
    // The record is used once.
    EXPECT_FALSE(manager().writePendingCrashLog());
}

TEST_F(CrashLogTest, AnAbortKeepsItsNumberAndTheDispatcherChains) {
    ASSERT_TRUE(manager().initExceptionHandler(UncaughtExceptionManager::kInHouseReleaseMode));
    const int status = crashChild(SIGABRT);
    ASSERT_TRUE(WIFSIGNALED(status));   // the default action still ends the process
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    nextStart();
    const auto written = manager().writePendingCrashLog();
    ASSERT_TRUE(written);
    EXPECT_NE(readAll(*written).find("reason : Signal 6 was raised.\n"), std::string::npos);
    // Another component taking a signal over: the check puts the dispatcher back.
    ASSERT_TRUE(manager().initExceptionHandler(UncaughtExceptionManager::kInHouseReleaseMode));
    struct sigaction other{}, before{};
    other.sa_handler = SIG_DFL;
    // Replacing the handler of this one signal is enough for isInstalled() to turn false.
    sigaction(SIGTRAP, &other, &before);
    EXPECT_FALSE(platform::crash::isInstalled());
    // Called directly, so the test does not have to wait for the check timer.
    manager().checkHandler();
    EXPECT_TRUE(platform::crash::isInstalled());
}

TEST(CrashSignalNamesTest, OriginalNumbersFollowTheNames) {
    using platform::crash::Signal;
    EXPECT_EQ(platform::crash::originalNumber(Signal::BusError), 10);
    EXPECT_EQ(platform::crash::linuxNumber(Signal::BusError), SIGBUS);
    EXPECT_EQ(platform::crash::originalNumber(Signal::SegmentationFault), 11);
    EXPECT_EQ(platform::crash::originalNumber(Signal::BrokenPipe), 13);
    // On common Linux machines SIGUSR1 is 10, the same figure as the bus error's original number.
    // Looking it up as a Linux number must give no signal, not BusError.
    EXPECT_EQ(platform::crash::signalOfLinuxNumber(SIGUSR1), std::nullopt);
}

class FileLogTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        // Only the path is set here. The directory is not created, and
        // WithOptionZeroNothingIsWritten relies on that.
        directory_ = sandbox_.home() + "/logs";
        log_.emplace(directory_);
        log().setLogType(CloudVeltoLogManager::kLogToFile);
    }
    void TearDown() override {
        // The log goes first, while the fixture's clock and the sandbox are still there.
        log_.reset();
        ClockFixture::TearDown();
    }
    CloudVeltoLogManager& log() { return *log_; }

    TemporarySandbox sandbox_;
    std::string directory_;
    std::optional<CloudVeltoLogManager> log_;
};

// The process ends once the app is told it terminates: the lines logged until then are in the
// file when the observers have returned.
TEST_F(FileLogTest, TheLinesLoggedBeforeTheAppTerminatesAreInTheFileWhenItEnds) {
    constexpr int kLines = 200;
    for (int i = 0; i < kLines; ++i) log().customLog("line %d", i);
    platform::NotificationCenter::defaultCenter().post(platform::ui::kApplicationWillTerminateNotification);
    std::string text;
    // The log picks its own file names, so the whole directory is read.
    for (const auto& name : platform::fs::contentsOfDirectory(directory_)) text += readAll(directory_ + "/" + name);
    EXPECT_NE(text.find("] line " + std::to_string(kLines - 1) + "\r\n"), std::string::npos);
    log().flush();
}

TEST_F(FileLogTest, WithOptionZeroNothingIsWritten) {
    log().setLogType(0);
    log().customLog("secret %d", 1);
    // Gives a line that was queued by mistake the chance to reach the disk before the directory is
    // checked.
    log().flush();
    EXPECT_FALSE(platform::fs::exists(directory_));
}

TEST_F(FileLogTest, AFileAtFiftyMebibytesIsClosedAtTheNextLine) {
    ASSERT_TRUE(platform::fs::createDirectory(directory_));
    ASSERT_TRUE(platform::fs::writeAtomically(directory_ + "/20260101000000.log", std::string_view("old\n")));
    // The names are times, so this file sorts after the one from the day before and is the latest.
    const std::string full = directory_ + "/20260102000000.log";
    {
        std::FILE* file = std::fopen(full.c_str(), "wb");
        ASSERT_TRUE(file);
        // Extends the empty file to exactly the limit without writing the data. Reaching the limit
        // already counts as full; it need not be exceeded.
        ASSERT_EQ(ftruncate(fileno(file), CloudVeltoLogManager::kMaxFileBytes), 0);
        std::fclose(file);
    }
    log().customLog("line %s", "one");
    const std::string current = log().curLogFilePath();
    EXPECT_NE(current, full);
    EXPECT_EQ(*platform::fs::fileSize(full), CloudVeltoLogManager::kMaxFileBytes);
    // No flush() comes before this read, so the line must be in the file once curLogFilePath() has
    // returned.
    EXPECT_NE(readAll(current).find("] line one\r\n"), std::string::npos);
}

TEST_F(FileLogTest, ASmallerFileTakesTheLineWithA24HourTime) {
    ASSERT_TRUE(platform::fs::createDirectory(directory_));
    ASSERT_TRUE(platform::fs::writeAtomically(directory_ + "/20260101000000.log", std::string_view("")));
    const std::string last = directory_ + "/20260102000000.log";
    ASSERT_TRUE(platform::fs::writeAtomically(last, std::string_view("x\r\n")));
    // 31 December 2026, 23:30 local: the week-based year would be 2027, the 12-hour clock 11.
    clock().setWallTime(platform::DateFormatter("yyyy-MM-dd HH:mm").date("2026-12-31 23:30")->secondsSince1970);
    log().customLog("late");
    EXPECT_EQ(log().curLogFilePath(), last);
    const std::string text = readAll(last);
    // The time follows the old "x\r\n" directly, which shows that the line was appended and the
    // earlier content kept. The milliseconds are 000 because the clock was set from a text with
    // whole minutes.
    EXPECT_NE(text.find("x\r\n2026-12-31 23:30:00.000 "), std::string::npos) << text;
}

}  // namespace
}  // namespace reporttest
