#include "app/security_commands.h"

#include <cstdint>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "app/screen_commands.h"
#include "CloudAPI/Classes/APIUtil.h"
#include "platform/ui/navigation_controller.h"
#include "security/screens/AccountSecurityViewController.h"
#include "storage/Util.h"
#include "platform/device/local_auth.h"
#include "platform/foundation/run_loop.h"
#include "security/TouchIDManager.h"
#include "server/emulator.h"

namespace host {
namespace {

void sms(const std::string& argument) {
    std::istringstream in(argument);
    std::string number, verb, extra;
    in >> number >> verb >> extra;
    if (number.empty() || (!verb.empty() && verb != "type") || !extra.empty()) {
        std::cout << "usage: sms NUMBER [type]\n";
        return;
    }
    emu::Emulator* emulator = embeddedEmulator();
    if (!emulator) {
        std::cout << "no embedded emulator (the app talks to --server)\n";
        return;
    }
    const auto code = emulator->lastTextMessage(number);
    if (!code) {
        std::cout << "no text message to " << number << "\n";
        return;
    }
    std::cout << "text message to " << number << ": " << *code << "\n";
    // A person reading the message types the code.
    if (verb == "type") runScreenCommand("type", *code);
}

void finger(const std::string& argument) {
    std::istringstream in(argument);
    std::string verb, value, extra;
    in >> verb >> value >> extra;
    auto& device = platform::LocalAuthDevice::shared();
    if (verb.empty()) {
        const auto& lock = TouchIDManager::instance().tcouchIDMaskView();
        std::cout << "lock screen: " << (lock && lock->isLockShown() ? "shown" : "not shown")
                  << "; prompt: " << (device.pendingPrompt() ? "open" : "none") << "\n";
        return;
    }
    if (verb == "lock" && (value == "on" || value == "off") && extra.empty()) {
        TouchIDManager::instance().setTouchIDState(value == "on");
        std::cout << "the Touch ID lock of " << TouchIDManager::getUserTag() << " is " << value << "\n";
        return;
    }
    if ((verb == "enrolled" || verb == "lockout") && (value == "yes" || value == "no") && extra.empty()) {
        if (verb == "enrolled") {
            device.setEnrolled(value == "yes");
            std::cout << (value == "yes" ? "a fingerprint is enrolled\n" : "no fingerprint is enrolled\n");
        } else {
            device.setLockedOut(value == "yes");
            std::cout << (value == "yes" ? "the sensor is locked out\n" : "the sensor is free\n");
        }
        return;
    }
    static const std::map<std::string, std::int64_t> answers{
        {"ok", 0},
        {"cancel", platform::LocalAuthContext::kUserCancel},
        {"fallback", platform::LocalAuthContext::kUserFallback},
        {"system", platform::LocalAuthContext::kSystemCancel},
        {"fail", platform::LocalAuthContext::kAuthenticationFailed}};
    const auto answer = answers.find(verb);
    if (answer == answers.end() || !value.empty()) {
        std::cout << "usage: finger ok|cancel|fallback|system|fail | finger enrolled|lockout yes|no | finger lock on|off\n";
        return;
    }
    const auto prompt = device.pendingPrompt();
    if (!prompt || !device.answer(answer->second)) {
        std::cout << "no fingerprint prompt is open\n";
        return;
    }
    // The reply comes on a platform queue and moves to the main thread.
    auto& loop = platform::RunLoop::main();
    loop.runUntil([] { return false; }, 0.2);
    loop.runUntilIdle();
    std::cout << "answered the prompt \"" << prompt->reason << "\": " << verb << "\n";
}

// Pushes the account and security screen on the main navigation, as the settings screen does.
void accountSecurity(const std::string& argument) {
    if (!argument.empty()) {
        std::cout << "usage: accountsecurity\n";
        return;
    }
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in: log in first\n";
        return;
    }
    const auto base = Util::rootViewBaseController();
    const auto navigation = base ? base->navigationController() : nullptr;
    if (!navigation) {
        std::cout << "the account and security screen did not open\n";
        return;
    }
    navigation->pushViewController(AccountSecurityViewController::initWithNibName(), true);
    const auto shown = [navigation] {
        return std::dynamic_pointer_cast<AccountSecurityViewController>(navigation->topViewController()) != nullptr;
    };
    platform::RunLoop::main().runUntil(shown, 5);
    std::cout << (shown() ? "opened: " : "did not open: ") << AccountSecurityViewController::kTitle << "\n";
}

}  // namespace

Command accountSecurityCommand() {
    return {"accountsecurity", accountSecurity};
}

Command smsCommand() {
    return {"sms", sms};
}

Command fingerCommand() {
    return {"finger", finger};
}

}  // namespace host
