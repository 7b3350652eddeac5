/*
 * Checks what the device reports about itself: the profile with its gaps filled in, the system
 * version as a number and in comparisons, an identifier stored on disk, and load figures of the
 * running process. setProfile replaces one shared profile, and the model, tablet and version
 * answers are all worked out from it. The identifier belongs to the current sandbox home instead,
 * so a home must be set before it is first asked for. The fixture makes a temporary home for each
 * test and clears the profile afterwards.
 */
#include "platform/device/device.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/utsname.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "platform/foundation/sandbox.h"

using platform::Device;
using platform::DeviceIdiom;
using platform::DeviceProfile;
using platform::Sandbox;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/cv-device-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // The home is a folder below the root, which leaves room for a second home, /b, that the
        // same remove_all clears away.
        ASSERT_TRUE(Sandbox::setHome(root_ + "/a"));
    }
    void TearDown() override {
        Device::setProfile({});
        std::filesystem::remove_all(root_);
    }
    std::string root_;
};

// Matches the whole text, upper case only, with the 4 and the 8, 9, A or B that mark a random
// (version 4) UUID.
bool isUuid(const std::string& text) {
    return std::regex_match(text, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
}

}  // namespace

TEST_F(DeviceTest, ProfileDefaultsFollowTheIdiomAndTheHost) {
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    struct Case {
        DeviceIdiom idiom;
        const char* model;
        bool tablet;
    };
    // An unspecified idiom gets the phone's defaults. Name follows model, while machine comes from
    // the host's uname.
    for (const auto& c : {Case{DeviceIdiom::Phone, "iPhone", false}, Case{DeviceIdiom::Pad, "iPad", true},
                          Case{DeviceIdiom::Unspecified, "iPhone", false}}) {
        DeviceProfile set;
        set.idiom = c.idiom;
        Device::setProfile(set);
        const auto p = Device::profile();
        EXPECT_EQ(p.model, c.model);
        EXPECT_EQ(p.name, c.model);
        EXPECT_EQ(p.machine, names.machine);
        // hardware_concurrency may return 0 when the count is not known; the profile then still
        // has to report one processor.
        EXPECT_EQ(p.processorCount, std::max(1u, std::thread::hardware_concurrency()));
        EXPECT_EQ(Device::isTablet(), c.tablet);
    }

    // Fields that are filled in win over the defaults. systemName is left alone and still reads
    // iOS.
    DeviceProfile custom;
    custom.model = "iPod touch";
    custom.machine = "iPhone7,2";
    custom.name = "Test phone";
    custom.processorCount = 3;
    Device::setProfile(custom);
    const auto p = Device::profile();
    EXPECT_EQ(p.model, "iPod touch");
    EXPECT_EQ(p.machine, "iPhone7,2");
    EXPECT_EQ(p.name, "Test phone");
    EXPECT_EQ(p.processorCount, 3u);
    EXPECT_EQ(p.systemName, "iOS");
}

TEST_F(DeviceTest, SystemVersionReadsAsNumberAndComparesByComponent) {
    struct Case {
        const char* version;
        double number;
        const char* other;
        bool atLeast;
    };
    // The number keeps the first two components, so 7.1.2 reads as 7.1. The comparison goes
    // component by component as integers: 10.0 is at least 9.3, though as text it would sort
    // lower, and 9 counts as 9.0.0, which is below 9.0.1. Text without digits reads as 0.
    for (const auto& c : {Case{"8.0", 8.0, "8.0", true}, Case{"7.1.2", 7.1, "8.0", false},
                          Case{"8.1.2", 8.1, "8.1", true}, Case{"10.0", 10.0, "9.3", true},
                          Case{"9", 9.0, "9.0.1", false}, Case{"beta", 0.0, "1", false}}) {
        DeviceProfile p;
        p.systemVersion = c.version;
        Device::setProfile(p);
        EXPECT_DOUBLE_EQ(Device::systemVersionNumber(), c.number) << c.version;
        EXPECT_EQ(Device::systemVersionAtLeast(c.other), c.atLeast) << c.version << " vs " << c.other;
    }
}

TEST_F(DeviceTest, PersistentIdentifierIsMadeOnceAndKeptPrivately) {
    const std::string id = Device::persistentIdentifier();
    EXPECT_TRUE(isUuid(id)) << id;
    EXPECT_EQ(Device::persistentIdentifier(), id);

    const std::string file = Sandbox::library() + "/.persistent_device_id";
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // st_mode also carries the file type; the mask leaves only the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(file);
    std::string stored;
    std::getline(in, stored);
    EXPECT_EQ(stored, id);

    // Another sandbox gets its own; coming back reads the stored one.
    ASSERT_TRUE(Sandbox::setHome(root_ + "/b"));
    // Asked for after the home has changed, so a value remembered from the first home must not be
    // returned here.
    const std::string other = Device::persistentIdentifier();
    EXPECT_TRUE(isUuid(other));
    EXPECT_NE(other, id);
    ASSERT_TRUE(Sandbox::setHome(root_ + "/a"));
    EXPECT_EQ(Device::persistentIdentifier(), id);
}

TEST_F(DeviceTest, UnreadableStoredIdentifierIsReplaced) {
    const std::string file = Sandbox::library() + "/.persistent_device_id";
    // The stream is a temporary that closes at the end of this statement, so the bad text is on
    // disk before the identifier is asked for.
    std::ofstream(file) << "not an identifier";
    const std::string id = Device::persistentIdentifier();
    EXPECT_TRUE(isUuid(id)) << id;
    // The replacement must also reach the file; otherwise the next launch would find the bad text
    // again and make yet another identifier.
    std::ifstream in(file);
    std::string stored;
    std::getline(in, stored);
    EXPECT_EQ(stored, id);
}

TEST_F(DeviceTest, LoadFiguresComeFromProcAndTheCarrierFromTheProfile) {
    const auto memory = platform::Device::memoryStatistics();
    ASSERT_TRUE(memory);
    EXPECT_GT(memory->pageSize, 0u);
    // The sum exceeds the free pages only if at least one of the other three counts is above zero.
    EXPECT_GT(memory->freePages + memory->activePages + memory->inactivePages + memory->wiredPages, memory->freePages);
    const auto resident = platform::Device::residentBytes();
    ASSERT_TRUE(resident);
    EXPECT_GT(*resident, 1024u * 1024u);   // this process holds more than a megabyte
    const auto cpu = platform::Device::processCpuPercent();
    ASSERT_TRUE(cpu);
    EXPECT_GE(*cpu, 0.0);
    EXPECT_EQ(platform::Device::profile().carrierName, "");
    // Designated initializers must follow the order in which the fields are declared; the fields
    // not named keep their defaults.
    platform::Device::setProfile({.carrierName = "Velto Mobile", .mobileNetworkCode = "02"});
    EXPECT_EQ(platform::Device::profile().carrierName, "Velto Mobile");
    EXPECT_EQ(platform::Device::profile().mobileNetworkCode, "02");
}
