// Remote notifications from the app's side: its requests to register (a type mask, or settings and
// a register call) and to unregister. Nothing answers by itself: the host or a test plays the
// system and delivers a token or a failure through ApplicationLoop. Thread-safe.
#pragma once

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
    // No request seen (tests).
    static void reset();
};

// The text the platform gives a token's data: lower-case hex between angle brackets, a blank after
// every two bytes but the last ("<0a1b 2c3d>").
std::string deviceTokenDescription(const Data& token);

}  // namespace platform
