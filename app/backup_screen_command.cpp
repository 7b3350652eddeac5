#include "app/backup_screen_command.h"

#include <iostream>
#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "backup/BackupScreens.h"
#include "backup/screens/PhotoBackUpViewController.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"
#include "storage/Util.h"

namespace {

bool photoBackupHomeShown() {
    const auto base = Util::rootViewBaseController();
    const auto navigation = base ? base->navigationController() : nullptr;
    return std::dynamic_pointer_cast<PhotoBackUpViewController>(navigation ? navigation->topViewController() : nullptr) !=
           nullptr;
}

void photoBackupScreenRun(const std::string& argument) {
    if (!argument.empty()) {
        std::cout << "usage: photobackup\n";
        return;
    }
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in: log in first\n";
        return;
    }
    openBackupScreen(BackupScreen::PhotoBackUp);
    // The push lands on the main loop.
    platform::RunLoop::main().runUntil(photoBackupHomeShown, 5);
    std::cout << (photoBackupHomeShown() ? "opened: the photo backup home screen\n"
                                         : "the photo backup home screen did not open\n");
}

}  // namespace

host::Command host::photoBackupScreenCommand() {
    return {"photobackup", "  photobackup             opens the photo backup home screen", photoBackupScreenRun};
}
