#include "app/transfers_command.h"
#include "app/screen_commands.h"

#include <iostream>
#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/popover_controller.h"
#include "platform/ui/window.h"
#include "storage/Util.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/screens/TransferControl.h"
#include "transfer/screens/TransferListContainerViewController.h"
#include "transfer/screens/UploadListViewController_iPad.h"

namespace host {

namespace {

constexpr double kTransfersSeconds = 5;   // the list's first load

// Kept while shown, so that the box stays until it is tapped away.
std::shared_ptr<platform::ui::PopoverController>& transfersPopover() {
    static auto* popover = new std::shared_ptr<platform::ui::PopoverController>;
    return *popover;
}

// Phones: the transfer management screen, as the transfer entry opens it.
void openTransferManagement(platform::ui::Window& window, const std::shared_ptr<platform::ui::ViewController>& root) {
    std::shared_ptr<TransferListContainerViewController> screen;
    if (const auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(root)) {
        screen = TransferControl_iphone::instance().showTransferManagement(navigation, false);
    } else {
        screen = std::make_shared<TransferListContainerViewController>();
        root->presentViewController(std::make_shared<platform::ui::NavigationController>(screen), false);
    }
    platform::RunLoop::main().runUntil([&] { return screen->transferNumView != nullptr; }, kTransfersSeconds);
    // The hub hears of a task its queue took through its worker: the counts wait until its list
    // holds every task the queues have not finished (the rows the screen shows).
    auto& hub = TransferListManager::instance();
    platform::RunLoop::main().runUntil(
        [&] {
            hub.performAndWait([] {});
            std::size_t queued = hub.favoriteDownloadManager()->GetDownloadTaskList().size();
            for (const auto& task : hub.uploadManager()->GetUploadTaskList())
                if (task->state() != UploadObject::Finished && task->state() != UploadObject::Removed) ++queued;
            return hub.transferList().size() >= queued;
        },
        kTransfersSeconds);
    window.layoutIfNeeded();
    const auto size = screen->view()->bounds().size;
    std::cout << "showing " << screen->className() << " (" << size.width << " x " << size.height
              << "): " << hub.transferList().size() << " in progress, " << hub.finishedUploadList().size()
              << " uploaded, " << hub.finishedDownloadList().size() << " downloaded\n";
}

void transfers(const std::string& given) {
    std::string argument = given;
    if (inTheWay(argument)) return;
    if (!argument.empty()) {
        std::cout << "usage: transfers [--dismiss]\n";
        return;
    }
    const auto window = Util::mainWindow();
    if (!window || !window->rootViewController()) {
        std::cout << "no main screen to show the transfers over\n";
        return;
    }
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in: log in first\n";
        return;
    }
    const auto root = std::dynamic_pointer_cast<platform::ui::ViewController>(window->rootViewController());
    if (!platform::Device::isTablet()) {
        openTransferManagement(*window, root);
        return;
    }
    std::shared_ptr<UploadListController> screen;
    {
        // The first page of the tablet segment control, as the tablet settings open it.
        auto navigation = std::make_shared<platform::ui::NavigationController>();
        auto page = std::dynamic_pointer_cast<UploadListViewController_iPad>(
            TransferControl_iPad::instance().getFirstViewController(navigation));
        if (!page) return;
        navigation->setViewControllers({page}, false);
        auto& popover = transfersPopover();
        if (popover && popover->isPopoverVisible()) popover->dismissPopoverAnimated(false);
        popover = std::make_shared<platform::ui::PopoverController>(navigation);
        popover->setPopoverContentSize(page->preferredContentSize());
        const auto bounds = window->bounds();
        popover->presentPopoverFromRect({bounds.size.width / 2, bounds.size.height / 2, 1, 1}, *window, 0, false);
        screen = page;
    }
    platform::RunLoop::main().runUntil([&] { return screen->isViewLoaded() && !screen->reloading; }, kTransfersSeconds);
    window->layoutIfNeeded();
    const auto size = screen->view()->bounds().size;
    std::cout << "showing " << screen->className() << " (" << size.width << " x " << size.height << "): "
              << screen->getDataArrayCount() << " task(s)\n";
}

}  // namespace

Command transfersCommand() {
    return {"transfers", transfers};
}

}  // namespace host
