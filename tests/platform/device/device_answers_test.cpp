// The owner's answers to the system's questions are the device's: kept in an owner-only file in
// the home, read again by a launch on that home, and not seen from another home.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/device/address_book.h"
#include "platform/device/camera.h"
#include "platform/device/photo_authorization.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::AddressBook;
using platform::Camera;
using platform::CameraAuthorization;
using platform::PhotoLibraryAuthorization;

class DeviceAnswersTest : public SandboxFixture {
protected:
    void TearDown() override {
        ASSERT_TRUE(platform::Sandbox::setHome(home()));
        AddressBook::shared().resetAuthorization();
        Camera::setAuthorizationStatus(CameraAuthorization::NotDetermined);
        PhotoLibraryAuthorization::setStatus(3);
    }
};

TEST_F(DeviceAnswersTest, EachAnswerHoldsForTheHomeItWasGivenIn) {
    // Never asked: the system's defaults.
    EXPECT_EQ(AddressBook::shared().authorizationStatus(), AddressBook::NotDetermined);
    EXPECT_EQ(Camera::authorizationStatus(), CameraAuthorization::NotDetermined);
    EXPECT_EQ(PhotoLibraryAuthorization::status(), 3);

    AddressBook::shared().setAuthorizationStatus(AddressBook::Authorized);
    Camera::setAuthorizationStatus(CameraAuthorization::Denied);
    PhotoLibraryAuthorization::setStatus(2);
    const std::string file = platform::fs::join(home(), ".device/answers");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Another home is another device's state; back on the first, its answers are read again.
    TemporarySandbox other;
    EXPECT_EQ(AddressBook::shared().authorizationStatus(), AddressBook::NotDetermined);
    EXPECT_EQ(Camera::authorizationStatus(), CameraAuthorization::NotDetermined);
    EXPECT_EQ(PhotoLibraryAuthorization::status(), 3);
    ASSERT_TRUE(platform::Sandbox::setHome(home()));
    EXPECT_EQ(AddressBook::shared().authorizationStatus(), AddressBook::Authorized);
    EXPECT_EQ(Camera::authorizationStatus(), CameraAuthorization::Denied);
    EXPECT_EQ(PhotoLibraryAuthorization::status(), 2);

    // Undecided again: forgotten, also by the next read.
    AddressBook::shared().resetAuthorization();
    ASSERT_TRUE(platform::Sandbox::setHome(other.home()));
    ASSERT_TRUE(platform::Sandbox::setHome(home()));
    EXPECT_EQ(AddressBook::shared().authorizationStatus(), AddressBook::NotDetermined);
    EXPECT_EQ(Camera::authorizationStatus(), CameraAuthorization::Denied);
}

TEST_F(DeviceAnswersTest, ADamagedOrOversizedFileReadsAsNeverAsked) {
    const std::string file = platform::fs::join(home(), ".device/answers");
    for (const std::string& text : {std::string("camera x\nphoto_library\ncamera 9\n"), std::string(5000, 'a')}) {
        ASSERT_TRUE(platform::fs::createDirectory(platform::fs::join(home(), ".device"), true, 0700));
        ASSERT_TRUE(platform::fs::writeAtomically(file, text, 0600));
        TemporarySandbox other;   // the next read of the first home is a new one
        ASSERT_TRUE(platform::Sandbox::setHome(home()));
        EXPECT_EQ(Camera::authorizationStatus(), CameraAuthorization::NotDetermined);
        EXPECT_EQ(PhotoLibraryAuthorization::status(), 3);
    }
}

}  // namespace
