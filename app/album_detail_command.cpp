/*
 * Finds an album by name in the service's list and opens its detail screen on the navigation stack
 * of the photo tab, which must be presented already. The steps depend on their order: sign-in and
 * stack are checked before the service is asked, and an open tab menu is closed before the new
 * screen is pushed. The command then waits for the screen to finish loading and prints its photo
 * counts, which makes the result visible at the prompt.
 */
#include "app/album_detail_command.h"

#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "photos/albums/AlbumDetailViewController.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/timeline/AlbumContainerViewController.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

namespace host {

namespace {

constexpr double kAlbumDetailSeconds = 15;

// The album record of that name, from the service's album list; none when there is no such album.
std::shared_ptr<CARespAlbumInfo> albumNamed(const std::string& name) {
    // The callback owns a share of this, so a late answer does not write into a stack frame that
    // is gone.
    struct Heard {
        std::mutex mutex;
        std::optional<AlbumList> albums;
    };
    auto heard = std::make_shared<Heard>();
    PhotoServiceCenter::instance().photoAlbumManager()->queryPhotoAlbumList(
        30, false, [heard](std::optional<AlbumList> all, std::optional<AlbumList>, std::optional<CloudAPIError>) {
            std::lock_guard lock(heard->mutex);
            // A failed query is stored as an empty list, which ends the wait as an answer does.
            heard->albums = all.value_or(AlbumList{});
            platform::RunLoop::main().post([] {});
        });
    platform::RunLoop::main().runUntil(
        [heard] {
            std::lock_guard lock(heard->mutex);
            return heard->albums.has_value();
        },
        kAlbumDetailSeconds);
    std::lock_guard lock(heard->mutex);
    // Names must match exactly, and the first of several equal names wins. A timeout, a failed
    // query and an unknown name all end in a null result, so the caller's message is the same for
    // the three.
    if (heard->albums)
        for (const auto& album : *heard->albums)
            if (album && album->name == name) return album;
    return nullptr;
}

void openAlbum(const std::string& name) {
    if (name.empty()) {
        std::cout << "usage: album NAME\n";
        return;
    }
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in: log in first\n";
        return;
    }
    const auto window = Util::mainWindow();
    // The photo tab is recognised by its shape: a navigation controller presented by the window's
    // root controller. A null at any step carries through the casts and ends in the message below.
    const auto root =
        window ? std::dynamic_pointer_cast<platform::ui::ViewController>(window->rootViewController()) : nullptr;
    const auto stack =
        root ? std::dynamic_pointer_cast<platform::ui::NavigationController>(root->presentedViewController()) : nullptr;
    if (!stack) {
        std::cout << "no photo tab: run phototab first\n";
        return;
    }
    const auto album = albumNamed(name);
    if (!album) {
        std::cout << "no album is named " << name << "\n";
        return;
    }
    // The tab's menu covers the window while open: a person closes it before leaving the tab's page.
    if (const auto tab = std::dynamic_pointer_cast<AlbumContainerViewController>(stack->viewControllers().front());
        tab && tab->albumMenuCtrl && tab->albumMenuCtrl->view()->superview()) {
        // This call toggles the menu, so it is made only while the menu's view is in the
        // hierarchy; the wait for it to leave lasts two seconds at most.
        tab->switchAlbumMenu();
        platform::RunLoop::main().runUntil([&] { return !tab->albumMenuCtrl->view()->superview(); }, 2);
    }
    auto screen = AlbumDetailViewController::initWithAlbumInfo(album);
    stack->setNavigationBarHidden(false);
    stack->pushViewController(screen, false);
    // The screen counts as ready when its view is in a window, its data is loaded and neither kind
    // of loading is still running. After a timeout the counts are printed as they stand.
    platform::RunLoop::main().runUntil(
        [&] { return screen->view()->window() && screen->isDataLoaded && !screen->reloading && !screen->noTimePhotoLoading; },
        kAlbumDetailSeconds);
    // Without a list worker there are no sections to count, so 0 is printed.
    const auto days = screen->albumDetailListWorker ? screen->albumDetailListWorker->dateImagesList.size() : 0;
    std::cout << "album \"" << screen->title() << "\": " << screen->noTimePhotoList.size() << " without shoot time, "
              << screen->haveTimePhotoList.size() << " with, " << days << " section(s)\n";
}

}  // namespace

Command albumDetailCommand() {
    return {"album", openAlbum};
}

}  // namespace host
