/*
 * Puts the photo tab over the main screen in a navigation controller of its own and drives it from
 * the prompt: open it, push the photo grid, count the loaded thumbnails, or close it. The command
 * checks the main window and the sign-in, then hands over by argument. The steps share one weak
 * reference to the navigation controller: opening sets it, closing clears it, and the grid and the
 * tile count need it alive and in a window, so a plain "phototab" comes first. Waits run the main
 * loop with a time limit, and what is there by then is printed.
 */
#include "app/photo_tab_command.h"

#include <iostream>
#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "photos/timeline/AlbumContainerViewController.h"
#include "photos/timeline/DateImageListWorkerViewController.h"
#include "platform/foundation/run_loop.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

namespace host {

namespace {

constexpr double kPhotoTabSeconds = 15;   // a screen's first answer
constexpr double kPhotoTilesSeconds = 60;   // every thumbnail on screen, on a loaded machine too

// Weak, so that this reference never keeps a dismissed tab alive: once the controller is gone,
// lock() gives null and the commands act as if no tab were open.
std::weak_ptr<platform::ui::NavigationController>& photoTabStack() {
    static std::weak_ptr<platform::ui::NavigationController> stack;
    return stack;
}

void printPhotoTab(const AlbumContainerViewController& root) {
    if (!root.currentCtrl()) {
        std::cout << "photo tab: waiting for the cloud photo service\n";
        return;
    }
    // Any current controller other than the album list is reported as the photos page.
    std::cout << "photo tab: " << (root.currentCtrl() == root.albumListCtrl ? "albums" : "photos") << " page, title \""
              << (root.titleView ? root.titleView->titleLable->text() : std::string()) << "\"\n";
}

void showPhotoTab() {
    if (const auto stack = photoTabStack().lock(); stack && stack->view()->window()) {
        // A tab still in a window is reused: pushed screens are dropped, and the bar, which the
        // grid turned on, is hidden again.
        stack->popToRootViewController(false);
        stack->setNavigationBarHidden(true);
        if (const auto root = std::dynamic_pointer_cast<AlbumContainerViewController>(stack->viewControllers().front()))
            printPhotoTab(*root);
        return;
    }
    const auto host = std::dynamic_pointer_cast<platform::ui::ViewController>(Util::mainWindow()->rootViewController());
    auto root = std::make_shared<AlbumContainerViewController>();
    auto stack = std::make_shared<platform::ui::NavigationController>(root);
    // The tab root draws its own top area.
    stack->setNavigationBarHidden(true);
    host->presentViewController(stack, false);
    photoTabStack() = stack;
    // The first answer of the open-state query, and the fade that follows it.
    platform::RunLoop::main().runUntil([&] { return root->view()->window() && root->isLoadContent; }, kPhotoTabSeconds);
    // Either wait may run out; the printout then tells the state reached so far.
    platform::RunLoop::main().runUntil([&] { return !root->defalutViewController; }, 2);
    printPhotoTab(*root);
}

void showPhotoGrid() {
    const auto stack = photoTabStack().lock();
    if (!stack || !stack->view()->window()) {
        std::cout << "no photo tab: run phototab first\n";
        return;
    }
    // The menu covers the window while open: a person closes it before leaving the tab's page.
    if (const auto root = std::dynamic_pointer_cast<AlbumContainerViewController>(stack->viewControllers().front());
        root && root->albumMenuCtrl && root->albumMenuCtrl->view()->superview()) {
        root->switchAlbumMenu();
        platform::RunLoop::main().runUntil([&] { return !root->albumMenuCtrl->view()->superview(); }, 2);
    }
    auto grid = DateImageListWorkerViewController::initLoadFolderId(DateImageListWorkerViewController::kAllImagesFolderId,
                                                                    DateImageListWorkerViewController::kImageSystemFolderId);
    stack->setNavigationBarHidden(false);
    // Nothing is popped first, so a second "phototab grid" puts another grid on top of the first.
    stack->pushViewController(grid, false);
    platform::RunLoop::main().runUntil(
        [&] { return grid->view()->window() && grid->isDataLoaded && !grid->reloading; }, kPhotoTabSeconds);
    std::cout << "photo grid \"" << grid->title() << "\": " << grid->dataListSource.size() << " photos over "
              << (grid->dateImageListWorker ? grid->dateImageListWorker->dateImagesList.size() : 0) << " days\n";
}

// The photo tiles of the tab that are on screen, and how many show a picture, once every one does
// or the time is up.
void countPhotoTiles() {
    const auto stack = photoTabStack().lock();
    if (!stack || !stack->view()->window()) {
        std::cout << "no photo tab: run phototab first\n";
        return;
    }
    const auto window = stack->view()->window();
    std::size_t shown = 0, pictured = 0;
    auto count = [&] {
        // The wait below calls this repeatedly, so each pass starts from zero.
        shown = pictured = 0;
        std::vector<const platform::ui::View*> todo{stack->view().get()};
        while (!todo.empty()) {
            const auto* view = todo.back();
            todo.pop_back();
            // Skipping a view here leaves out its whole subtree, since its children are pushed
            // only further down.
            if (view->isHidden() || view->alpha() <= 0) continue;
            // The tile's bounds are converted to window coordinates. A partly visible tile counts,
            // and so does one that a parent clips away inside the window.
            if (const auto* tile = dynamic_cast<const IndicatorImageView*>(view);
                tile && tile->bounds().width() > 0 &&
                window->bounds().intersects(tile->convertRectToView(tile->bounds(), nullptr))) {
                ++shown;
                if (tile->image()) ++pictured;
            }
            for (const auto& sub : view->subviews()) todo.push_back(sub.get());
        }
        // Without the first test, a screen with no tiles yet would end the wait at once, as 0
        // equals 0.
        return shown > 0 && pictured == shown;
    };
    platform::RunLoop::main().runUntil(count, kPhotoTilesSeconds);
    // Counts once more so that the printed numbers are current after a timeout too. With 12 tiles,
    // 9 of them holding an image, the line reads "photo tiles on screen: 12, with their picture:
    // 9".
    count();
    std::cout << "photo tiles on screen: " << shown;
    if (shown > 0 && pictured == shown) std::cout << ", each with its picture\n";
    else std::cout << ", with their picture: " << pictured << "\n";
}

void photoTab(const std::string& argument) {
    const auto window = Util::mainWindow();
    // Opening the tab uses the main window without testing it again, so this check must stay ahead
    // of it.
    if (!window || !window->rootViewController()) {
        std::cout << "no main screen to show the photo tab over\n";
        return;
    }
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in: log in first\n";
        return;
    }
    if (argument.empty()) {
        showPhotoTab();
    } else if (argument == "grid") {
        showPhotoGrid();
    } else if (argument == "tiles") {
        countPhotoTiles();
    } else if (argument == "close") {
        if (const auto stack = photoTabStack().lock(); stack && stack->presentingViewController())
            stack->presentingViewController()->dismissViewController(false);
        // Cleared even when nothing was presented; the message is the same either way.
        photoTabStack().reset();
        std::cout << "photo tab closed\n";
    } else {
        std::cout << "usage: phototab [grid|tiles|close]\n";
    }
}

}  // namespace

Command photoTabCommand() {
    return {"phototab", photoTab};
}

}  // namespace host
