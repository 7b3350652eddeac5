// Remote notifications from the app's side: its requests to register (a type mask, or settings and
// a register call) and to unregister. Nothing answers by itself: the host or a test plays the
// system and delivers a token or a failure through ApplicationLoop. The first registration under a
// home asks the owner whether the app may notify; the answer is the device's, kept across launches,
// and a denial keeps the app's alerts from being shown (LocalNotificationCenter). Thread-safe.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform {

class RemoteNotifications {
public:
    // Notification types, as the platform numbers them.
    static constexpr int kTypeBadge = 1;
    static constexpr int kTypeSound = 2;
    static constexpr int kTypeAlert = 4;

    // The older single call: the types and the registration at once.
    static void registerForRemoteNotificationTypes(int types);
    // The newer pair: the user-notification settings, then the registration.
    static void registerUserNotificationSettings(int types);
    static void registerForRemoteNotifications();
    static void unregisterForRemoteNotifications();

    // The types of the last request (either form); -1 before any.
    static int requestedTypes();
    // Registrations asked for so far (either form), and unregistrations.
    static int registrationRequests();
    static int unregistrationRequests();
    // Between a registration and an unregistration.
    static bool isRegistered();

    // The owner's answer: the types allowed (0: denied); none while never asked under this home.
    static std::optional<int> allowedTypes();
    // A registration with no answer kept asks the owner; the question stays open until answered.
    static bool isAskingOwner();
    // The owner answers, at the question or later in the device's settings: allowing gives the types
    // the app asked for (all when it never asked); none forgets the answer, so that the next
    // registration asks again.
    static void answerOwner(std::optional<bool> allowed);
    // Whether what the app presents or schedules with an alert is shown: not once the owner denied it.
    static bool alertsAllowed();
    // No request seen and no question open (tests); the owner's kept answer stays.
    static void reset();
};

// The text the platform gives a token's data: lower-case hex between angle brackets, a blank after
// every two bytes but the last ("<0a1b 2c3d>").
std::string deviceTokenDescription(const Data& token);

}  // namespace platform
