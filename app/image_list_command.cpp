/*
 * Opens the image list screen for one folder and reports in text what a user would see on it: the
 * number of entries, then how many of the visible thumbnails have their picture. The command reads
 * its argument, presents the screen and turns the main run loop until the list and then the
 * pictures have arrived, since neither can load while the loop stands still. The argument reader
 * and the presenter are not tied to this screen and can be called by other folder commands; both
 * print their own reason before returning false, so a caller just stops.
 */
#include "app/image_list_command.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "photos/tablet/ImageListCells.h"
#include "photos/tablet/ImageListViewController.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "storage/Util.h"

namespace host {

namespace {

// Used for two waits in a row, so one command can take up to 30 seconds: 15 for the list and 15
// for the thumbnails.
constexpr double kImageListSeconds = 15;

void openImageList(const std::string& argument) {
    // These starting values are what a command without an argument opens, because
    // readFolderArgument leaves both untouched then.
    std::int64_t folder = -11, systemFolder = -20001;
    if (!readFolderArgument(argument, "usage: imagelist [FOLDER-ID]", folder, systemFolder)) return;
    // A folder's images are listed within the image listing, as the screen opens its sub-folders:
    // the media list answers only for a media system folder.
    systemFolder = -20001;
    auto screen = ImageListViewController::initLoadFolderId(folder, systemFolder);
    if (!presentClosable(screen)) return;
    // The window condition matters because `reloading` can still be false before the screen has
    // appeared, which would look like a finished load. The result of the wait is not checked:
    // after the time is up the command reports whatever the list holds.
    platform::RunLoop::main().runUntil([&] { return screen->view()->window() && !screen->reloading; }, kImageListSeconds);
    // A folder the service refuses (gone, not reachable) is said in its words, as browse does.
    if (screen->fileLists.empty() && screen->lastListErrorCode != 0) {
        std::cout << "cannot list folder " << folder << ": " << screen->lastListErrorText << " (error "
                  << screen->lastListErrorCode << ")\n";
        return;
    }
    std::cout << "image list \"" << screen->title() << "\" of folder " << folder << ": " << screen->fileLists.size()
              << " entries\n";
    if (!screen->listView || screen->fileLists.empty()) return;
    // The thumbnails of the cells on screen, once each shows its picture or the time is up.
    std::size_t shown = 0, pictured = 0;
    // Serves as both the wait's condition and the final tally, so it starts again from zero at
    // each call. With 12 cells shown and 11 pictured it returns false and the loop goes on.
    const auto count = [&] {
        shown = pictured = 0;
        for (const auto& cell : screen->listView->visibleCells())
            if (const auto thumb = std::dynamic_pointer_cast<ImageListCell>(cell); thumb && thumb->asyncImageView) {
                ++shown;
                const auto& view = *thumb->asyncImageView;   // a spinner turns over the placeholder while loading
                if (view.image() && !(view.aiView() && view.aiView()->isAnimating() && view.aiView()->superview())) ++pictured;
            }
        // Without the test for `shown > 0` the wait would end at once, as 0 equals 0, before any
        // cell is laid out.
        return shown > 0 && pictured == shown;
    };
    platform::RunLoop::main().runUntil(count, kImageListSeconds);
    count();
    std::cout << "thumbnails on screen: " << shown;
    if (pictured == shown) std::cout << ", each with its picture\n";
    else std::cout << ", with their picture: " << pictured << "\n";
}

}  // namespace

bool readFolderArgument(const std::string& argument, const char* usage, std::int64_t& folder, std::int64_t& systemFolder) {
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in: log in first\n";
        return false;
    }
    if (argument.empty()) return true;
    // from_chars takes a minus sign but no leading space or plus, and stops at the first character
    // that does not fit. For "12a" it stores 12 and stops at the "a", so the end check refuses it;
    // `folder` has changed by then, and a caller must not use it after false.
    const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), folder);
    if (error != std::errc() || end != argument.data() + argument.size()) {
        std::cout << usage << "\n";
        return false;
    }
    systemFolder = 0;
    return true;
}

bool presentClosable(const std::shared_ptr<platform::ui::ViewController>& screen) {
    const auto root = Util::rootViewController();
    if (!root) {
        std::cout << "no main screen\n";
        return false;
    }
    auto stack = std::make_shared<platform::ui::NavigationController>(screen);
    // The close button belongs to a screen inside this stack, so a strong pointer in its block
    // would let the stack keep itself alive after it is closed.
    const std::weak_ptr<platform::ui::NavigationController> weak = stack;
    screen->navigationItem()->setLeftBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(
        "关闭", platform::ui::BarButtonItemStyle::Plain, [weak](auto&&...) {
            if (const auto shown = weak.lock()) shown->dismissViewController(true);
        }));
    root->presentViewController(stack, false);
    return true;
}

Command imageListCommand() {
    return {"imagelist", openImageList};
}

}  // namespace host
