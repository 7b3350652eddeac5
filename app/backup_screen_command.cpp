/*
 * Opens photo backup screens for three host commands and prints one line saying whether each came
 * up. The photobackup command goes through openBackupScreen, while the guide, and on phones the
 * phone-assistant page, share one template that pushes a new screen on the main navigation. Both
 * paths refuse leftover arguments and a signed-out user first, then run the main loop for up to
 * five seconds until the screen is found on top. On a tablet the phone-assistant page is presented
 * instead, and counts as open once its view has a window.
 */
#include "app/backup_screen_command.h"
#include "app/image_list_command.h"
#include "app/screen_commands.h"

#include <iostream>
#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "backup/BackupScreens.h"
#include "backup/screens/GuidePageBackUpViewController.h"
#include "backup/screens/MobileBackUpViewController.h"
#include "backup/screens/PhotoBackUpViewController.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"
#include "storage/Util.h"

namespace {

// Looks up the base controller and its navigation afresh on every call, so it can serve as the
// wait condition while the main loop changes the screens. A missing base, navigation or top
// controller ends in a cast of null, which yields false.
bool photoBackupHomeShown() {
    const auto base = Util::rootViewBaseController();
    const auto navigation = base ? base->navigationController() : nullptr;
    return std::dynamic_pointer_cast<PhotoBackUpViewController>(navigation ? navigation->topViewController() : nullptr) !=
           nullptr;
}

void photoBackupScreenRun(const std::string& given) {
    std::string argument = given;
    // Works on a copy because inTheWay takes --dismiss out of the argument; whatever text is left
    // after it is a usage error.
    if (host::inTheWay(argument)) return;
    if (!argument.empty()) {
        std::cout << "usage: photobackup [--dismiss]\n";
        return;
    }
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in: log in first\n";
        return;
    }
    // The app pushes the screen on the main navigation, from its root screen.
    const auto base = Util::rootViewBaseController();
    // Checked before the screen is asked for, so that a missing navigation gets its own message
    // rather than a five-second wait that cannot succeed.
    if (!base || !base->navigationController()) {
        std::cout << "did not open: the photo backup home screen is pushed on the main navigation, which "
                  << (platform::Device::isTablet() ? "the tablet frame does not have" : "is not there yet") << "\n";
        return;
    }
    openBackupScreen(BackupScreen::PhotoBackUp);
    // The push lands on the main loop.
    if (platform::RunLoop::main().runUntil(photoBackupHomeShown, 5)) {
        std::cout << "opened: the photo backup home screen\n";
        return;
    }
    // Read again after the wait, since the loop has run and the top controller may have changed.
    // Either may be null, which prints "nothing".
    const auto navigation = base->navigationController();
    const auto top = navigation ? navigation->topViewController() : nullptr;
    std::cout << "did not open: the photo backup home screen; on top of the main navigation: "
              << (top ? std::string(top->className()) : std::string("nothing")) << "\n";
}

// Pushes a new screen of class T on the main navigation, as the screens that open it do.
template <class T>
void pushBackupScreen(const std::string& argument, const char* usage, const char* name) {
    // These commands take no option, so unlike photobackup even --dismiss gets the usage line.
    if (!argument.empty()) {
        std::cout << "usage: " << usage << "\n";
        return;
    }
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in: log in first\n";
        return;
    }
    const auto base = Util::rootViewBaseController();
    const auto navigation = base ? base->navigationController() : nullptr;
    if (!navigation) {
        std::cout << "the " << name << " did not open\n";
        return;
    }
    navigation->pushViewController(std::make_shared<T>(), false);
    // Holds the navigation by value, which keeps it alive while the loop runs. The test is on the
    // type T at the top, not on the instance just pushed.
    const auto shown = [navigation] { return std::dynamic_pointer_cast<T>(navigation->topViewController()) != nullptr; };
    platform::RunLoop::main().runUntil(shown, 5);
    // Asks once more instead of using the wait's result, so the line tells what is on top at the
    // moment of printing.
    std::cout << (shown() ? "opened: the " : "did not open: the ") << name << "\n";
}

}  // namespace

host::Command host::backupGuideCommand() {
    return {"backupguide", [](const std::string& argument) {
                pushBackupScreen<GuidePageBackUpViewController>(argument, "backupguide", "photo backup guide");
            }};
}

namespace {

// A phone pushes the page on its main navigation; the tablet frame has none, so there the page comes
// in a closable navigation of its own, on which its entries push their screens.
void openPhoneAssistant(const std::string& argument) {
    // The phone branch leaves the argument and sign-in checks to pushBackupScreen; the tablet
    // branch below has to make them itself.
    if (!platform::Device::isTablet()) {
        pushBackupScreen<MobileBackUpViewController>(argument, "phoneassistant", "phone-assistant page");
        return;
    }
    if (!argument.empty()) {
        std::cout << "usage: phoneassistant\n";
        return;
    }
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in: log in first\n";
        return;
    }
    const auto page = std::make_shared<MobileBackUpViewController>();
    if (!host::presentClosable(page)) return;
    // The page and the loop's condition share this scope, so capturing by reference is enough:
    // runUntil returns before the page is released.
    platform::RunLoop::main().runUntil([&] { return page->view()->window() != nullptr; }, 5);
    std::cout << (page->view()->window() ? "opened: the phone-assistant page\n" : "did not open: the phone-assistant page\n");
}

}  // namespace

host::Command host::phoneAssistantCommand() {
    return {"phoneassistant", openPhoneAssistant};
}

host::Command host::photoBackupScreenCommand() {
    return {"photobackup", photoBackupScreenRun};
}
