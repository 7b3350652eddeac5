/*
 * Checks how Sandbox chooses, creates and switches the home folder from which its other paths are
 * derived. Each test works below a fresh temporary directory that is removed afterwards. The
 * chosen home is state of the whole process, which is why the default choice is tested in child
 * processes and why one test switches it while other threads read.
 */
#include "platform/foundation/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "platform/foundation/file_manager.h"

using platform::Sandbox;
namespace fs = platform::fs;

namespace {

class SandboxTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string
        // and is copied to root_ only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "cv-sandbox-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string root_;
};

TEST_F(SandboxTest, SettingTheHomeCreatesPrivateStandardFolders) {
    // Neither level exists yet, so setHome has to create the parent as well.
    const std::string home = fs::join(root_, "new/home");
    ASSERT_TRUE(Sandbox::setHome(home));
    EXPECT_EQ(Sandbox::home(), home);
    EXPECT_EQ(Sandbox::documents(), home + "/Documents");
    EXPECT_EQ(Sandbox::library(), home + "/Library");
    EXPECT_EQ(Sandbox::caches(), home + "/Library/Caches");
    EXPECT_EQ(Sandbox::preferences(), home + "/Library/Preferences");
    EXPECT_EQ(Sandbox::tmp(), home + "/tmp");
    for (const std::string& folder :
         {home, Sandbox::documents(), Sandbox::library(), Sandbox::caches(), Sandbox::preferences(), Sandbox::tmp()}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << folder;
        // 0077 masks the permission bits of group and others. Mode 0700 leaves 0 and passes, while
        // 0750 would leave 0050 and fail.
        EXPECT_EQ(info.st_mode & 0077, 0u) << folder;
    }
}

TEST_F(SandboxTest, RelativeHomeBecomesAbsolute) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    const bool set = Sandbox::setHome("./rel/../home/");
    // The working directory is put back before the assertion, which would otherwise leave the test
    // early with the process inside a folder that TearDown removes.
    std::filesystem::current_path(previous);
    ASSERT_TRUE(set);
    // The expected path goes through canonical because the temporary directory may be reached
    // through a symbolic link, while the working directory is reported resolved. The "rel/.." part
    // and the trailing slash are gone from the result.
    EXPECT_EQ(Sandbox::home(), fs::join(std::filesystem::canonical(root_).string(), "home"));
}

TEST_F(SandboxTest, UnusableHomeIsRefusedAndTheOldOneKept) {
    const std::string good = fs::join(root_, "good");
    ASSERT_TRUE(Sandbox::setHome(good));
    ASSERT_TRUE(fs::writeAtomically(fs::join(root_, "file"), "x"));
    // A regular file can't serve as a home, and neither can an empty path. Both refusals leave the
    // earlier home in force.
    EXPECT_FALSE(Sandbox::setHome(fs::join(root_, "file")));
    EXPECT_FALSE(Sandbox::setHome(""));
    EXPECT_EQ(Sandbox::home(), good);
}

TEST_F(SandboxTest, ReadsAreSafeWhileTheHomeMoves) {
    const std::string a = fs::join(root_, "a");
    const std::string b = fs::join(root_, "b");
    ASSERT_TRUE(Sandbox::setHome(a));
    std::vector<std::thread> readers;
    // One counter per reader, so the threads share no element and need no lock; they are read
    // after the joins.
    std::vector<int> wrong(3, 0);
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&, r] {
            for (int i = 0; i < 500; ++i) {
                const std::string caches = Sandbox::caches();
                // A reader may get the old or the new path, but never a mixture of both.
                if (caches != a + "/Library/Caches" && caches != b + "/Library/Caches") ++wrong[r];
            }
        });
    }
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(Sandbox::setHome(i % 2 ? a : b));
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(wrong, std::vector<int>(3, 0));
}

// The default is decided at first use, so it is checked in a fresh process.
TEST_F(SandboxTest, DefaultHomeComesFromTheEnvironment) {
    // In the threadsafe style the child starts the test program anew and runs this test from its
    // beginning, so it has its own root_ and has not yet decided on a home.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string home = fs::join(root_, "env-home");
    EXPECT_EXIT(
        {
            ::setenv("CLOUDVELTO_HOME", home.c_str(), 1);
            const bool ok = Sandbox::home() == home && fs::isDirectory(Sandbox::caches());
            std::filesystem::remove_all(root_);   // the child's own folder
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    const std::string user = fs::join(root_, "user");
    // Without the dedicated variable the home is derived from HOME, two levels below it. The child
    // leaves through std::exit, which skips TearDown, so it removes its folder itself.
    EXPECT_EXIT(
        {
            ::unsetenv("CLOUDVELTO_HOME");
            ::setenv("HOME", user.c_str(), 1);
            const bool ok = Sandbox::home() == user + "/.cloudvelto/home" && fs::isDirectory(Sandbox::tmp());
            std::filesystem::remove_all(root_);
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
