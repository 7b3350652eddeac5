// The owner's answers to the system's questions are the device's: kept in an owner-only file in
// the home, read again by a launch on that home, and not seen from another home.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/device/address_book.h"
#include "platform/device/camera.h"
#include "platform/device/local_notification.h"
#include "platform/device/photo_authorization.h"
#include "platform/device/remote_notifications.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::AddressBook;
using platform::Camera;
using platform::CameraAuthorization;
using platform::LocalNotification;
using platform::LocalNotificationCenter;
using platform::PhotoLibraryAuthorization;
using platform::RemoteNotifications;

class DeviceAnswersTest : public SandboxFixture {
protected:
    void TearDown() override {
        ASSERT_TRUE(platform::Sandbox::setHome(home()));
        AddressBook::shared().resetAuthorization();
        Camera::setAuthorizationStatus(CameraAuthorization::NotDetermined);
        PhotoLibraryAuthorization::setStatus(3);
        RemoteNotifications::answerOwner(std::nullopt);
        RemoteNotifications::reset();
        LocalNotificationCenter::reset();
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

// The app's wish to notify is asked once under a home. A denial keeps its alerts from being shown
// or scheduled and holds for a later launch, whose registration asks nothing and still goes on; an
// allowance gives the types the app asked for.
TEST_F(DeviceAnswersTest, TheNotificationsQuestionIsAskedOnceAndItsAnswerHoldsForTheHome) {
    RemoteNotifications::reset();
    LocalNotificationCenter::reset();
    const auto alert = std::make_shared<LocalNotification>();
    alert->alertBody = "您有超过100张照片未备份";
    EXPECT_FALSE(RemoteNotifications::isAskingOwner());
    EXPECT_FALSE(RemoteNotifications::allowedTypes());
    LocalNotificationCenter::presentLocalNotificationNow(alert);
    EXPECT_EQ(LocalNotificationCenter::presentedLocalNotifications().size(), 1u) << "never asked: shown";

    RemoteNotifications::registerUserNotificationSettings(7);
    RemoteNotifications::registerForRemoteNotifications();
    EXPECT_TRUE(RemoteNotifications::isAskingOwner());
    RemoteNotifications::answerOwner(false);
    EXPECT_FALSE(RemoteNotifications::isAskingOwner());
    EXPECT_EQ(RemoteNotifications::allowedTypes(), 0);
    LocalNotificationCenter::reset();
    LocalNotificationCenter::presentLocalNotificationNow(alert);
    LocalNotificationCenter::scheduleLocalNotification(alert);
    EXPECT_TRUE(LocalNotificationCenter::presentedLocalNotifications().empty());
    EXPECT_TRUE(LocalNotificationCenter::scheduledLocalNotifications().empty());

    // Another home never answered; back on this one the denial is read again and not asked anew.
    {
        TemporarySandbox other;
        EXPECT_FALSE(RemoteNotifications::allowedTypes());
    }
    ASSERT_TRUE(platform::Sandbox::setHome(home()));
    RemoteNotifications::reset();
    RemoteNotifications::registerUserNotificationSettings(7);
    RemoteNotifications::registerForRemoteNotifications();
    EXPECT_FALSE(RemoteNotifications::isAskingOwner());
    EXPECT_EQ(RemoteNotifications::allowedTypes(), 0);
    EXPECT_EQ(RemoteNotifications::registrationRequests(), 1);

    // Allowed later in the device's settings: every type, and the alerts are shown again.
    RemoteNotifications::answerOwner(true);
    EXPECT_EQ(RemoteNotifications::allowedTypes(), 7);
    LocalNotificationCenter::scheduleLocalNotification(alert);
    EXPECT_EQ(LocalNotificationCenter::scheduledLocalNotifications().size(), 1u);

    // Forgotten: the next registration asks again, and allowing gives the types it asked for.
    RemoteNotifications::answerOwner(std::nullopt);
    RemoteNotifications::registerForRemoteNotificationTypes(RemoteNotifications::kTypeAlert | RemoteNotifications::kTypeBadge);
    EXPECT_TRUE(RemoteNotifications::isAskingOwner());
    RemoteNotifications::answerOwner(true);
    EXPECT_EQ(RemoteNotifications::allowedTypes(), RemoteNotifications::kTypeAlert | RemoteNotifications::kTypeBadge);
}

}  // namespace
