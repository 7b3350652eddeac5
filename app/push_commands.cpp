#include "app/push_commands.h"

#include <iostream>

#include "platform/device/local_notification.h"
#include "platform/device/remote_notifications.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/value.h"
#include "platform/ui/application.h"
#include "platform/ui/application_delegate.h"

namespace {

// "push JSON": opened at once when the app is in the background; while it is active the app gets
// it in use and shows it again as a local notification ("notifications open N" opens it).
void pushPayload(const std::string& argument) {
    const auto payload = platform::Value::fromJson(argument);
    if (!payload || !payload->isDictionary()) {
        std::cout << "usage: push JSON (an object, such as {\"id\":\"m1\",\"act\":\"{\\\"op\\\":9}\"})\n";
        return;
    }
    auto& loop = platform::ui::ApplicationLoop::instance();
    if (loop.state() == platform::ui::ApplicationState::Active) {
        const auto before = platform::LocalNotificationCenter::presentedLocalNotifications().size();
        loop.receiveRemoteNotification(payload->dictionary());
        platform::RunLoop::main().runUntilIdle();
        const auto shown = platform::LocalNotificationCenter::presentedLocalNotifications();
        if (shown.size() > before)
            std::cout << "shown as a local notification: \"" << shown.back()->alertBody << "\"\n";
        else
            std::cout << "delivered while active: nothing shown\n";
        return;
    }
    // Not shown, so there is nothing the owner could open.
    if (!platform::RemoteNotifications::alertsAllowed()) {
        std::cout << "not shown: the owner denied the app's notifications\n";
        return;
    }
    loop.openRemoteNotification(payload->dictionary());
    platform::RunLoop::main().runUntilIdle();
    std::cout << "opened the push message\n";
}

// "token HEX": the system's token for a registration the app asked for; "token fail": its failure.
void answerRegistration(const std::string& argument) {
    auto& loop = platform::ui::ApplicationLoop::instance();
    if (platform::RemoteNotifications::registrationRequests() == 0) {
        std::cout << "the app has not asked to register for push messages\n";
        return;
    }
    if (argument == "fail") {
        loop.failToRegisterForRemoteNotifications(platform::Error{"NSCocoaErrorDomain", 3010, {}});
        std::cout << "registration failed\n";
        return;
    }
    platform::Data token;
    if (argument.empty() || argument.size() % 2 != 0 ||
        argument.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        std::cout << "usage: token HEX|fail (an even number of hex digits)\n";
        return;
    }
    for (std::size_t i = 0; i < argument.size(); i += 2)
        token.push_back(static_cast<std::uint8_t>(std::stoul(argument.substr(i, 2), nullptr, 16)));
    loop.registerForRemoteNotifications(token);
    platform::RunLoop::main().runUntilIdle();
    std::cout << "token " << platform::deviceTokenDescription(token) << " delivered\n";
}

void printBadge(const std::string&) {
    platform::RunLoop::main().runUntilIdle();
    std::cout << "badge " << platform::ui::Application::instance().applicationIconBadgeNumber() << "\n";
}

}  // namespace

std::vector<host::Command> host::pushCommands() {
    return {
        {"push", pushPayload},
        {"token", answerRegistration},
        {"badge", printBadge},
    };
}
