/*
 * Opens one of three photo list screens, picked by the command's argument, on the main navigation
 * controller and reports whether it came up. Sign-in and navigation are checked first, then the
 * argument; each refusal prints its reason and pushes nothing. A separate entry point imports a
 * folder into the device library and prints the outcome.
 */
#include "app/photo_list_command.h"

#include <iostream>
#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "backup/BackupScreens.h"
#include "backup/screens/AssetListWorkerViewController.h"
#include "backup/screens/BackupedAssetListWorkerViewController.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "storage/Util.h"

namespace {

std::shared_ptr<platform::ui::NavigationController> photoListNavigation() {
    const auto base = Util::rootViewBaseController();
    return base ? base->navigationController() : nullptr;
}

void photoListRun(const std::string& argument) {
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in: log in first\n";
        return;
    }
    const auto navigation = photoListNavigation();
    if (!navigation) {
        std::cout << "no main navigation to open the list on\n";
        return;
    }
    std::shared_ptr<platform::ui::ViewController> screen;
    std::string what;
    if (argument == "backedup") {
        screen = BackupedAssetListWorkerViewController::initAssetList();
        what = "the backed-up photos";
    } else if (argument == "todelete") {
        screen = DeleteBackupedAssetListWorkerViewController::initAssetList();
        what = "the photos to delete";
    } else {
        // "album Trip" gives the name "Trip"; an empty argument leaves the name empty, which
        // selects the saved photos below.
        const std::string name = argument.starts_with("album ") ? argument.substr(6) : argument;
        // A bare word such as "Trip" gets the usage line instead of being taken for an album name.
        if (!name.empty() && argument.rfind("album ", 0) != 0) {
            std::cout << "usage: photolist [album NAME | backedup | todelete]\n";
            return;
        }
        std::shared_ptr<const platform::AssetsGroup> album;
        // The loop does not stop at a match, so of several albums with the same name the last one
        // listed is opened.
        for (const auto& group : platform::PhotoLibrary().groups())
            if (name.empty() ? group->type == platform::AssetsGroup::SavedPhotos : group->name == name) album = group;
        if (!album) {
            std::cout << "no such album: " << name << "\n";
            return;
        }
        auto list = AssetListWorkerViewController::initAssetList();
        list->assetGroup = album;
        screen = list;
        what = "the album " + album->name;
    }
    navigation->pushViewController(screen, true);
    // The push is animated, so the loop runs for up to 5 seconds. The top screen is compared again
    // afterwards because the wait also ends when the time is up.
    platform::RunLoop::main().runUntil([&] { return navigation->topViewController() == screen; }, 5);
    std::cout << (navigation->topViewController() == screen ? "opened: " : "did not open: ") << what << "\n";
}

}  // namespace

host::Command host::photoListCommand() {
    return {"photolist", photoListRun};
}

void host::importPhotoFolder(const std::string& source, const std::string& album) {
    platform::Error error;
    // An empty list still counts as imported and prints 0 photos; the error is read only when no
    // list comes back.
    const auto urls = platform::PhotoLibrary::importFolder(platform::PhotoLibrary::deviceFolder(), source, album, &error);
    if (urls)
        std::cout << "imported: " << urls->size() << " photos from " << source << "\n";
    else
        std::cout << "not imported: " << error.localizedDescription() << "\n";
}
