// The table-based transfer lists on the hub's real queues against the emulator: a screen shown in a
// navigation controller as the window's root, its rows and select buttons, and the option bar's
// tags. A new upload stays "uploading" until its first start 2 s later on the manual clock, so the
// helpers here never move the clock.
#pragma once

#include <memory>
#include <vector>

#include "UI/CommonUI/widgets/ProgressViews.h"
#include "files/browser/BrowserTransferHooks.h"
#include "hub_support.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "transfer/screens/BrowserTransferHooksSetup.h"
#include "transfer/screens/MediaOpenManager.h"
#include "transfer/screens/UploadListCell.h"
#include "transfer/screens/UploadListController.h"

namespace tablestest {

class TransferTablesFixture : public hubtest::HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        installBrowserTransferHooks();
    }
    void TearDown() override {
        BrowserTransferHooks::install({});
        window()->setRootViewController(std::make_shared<platform::ui::ViewController>());
        nav_.reset();
        MediaOpenManager::resetRequests();
        HubFixture::TearDown();
    }

    // Shows the screen as the root of a navigation controller in the window.
    template <class Screen>
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
        nav_ = std::make_shared<platform::ui::NavigationController>(screen);
        window()->setRootViewController(nav_);
        platform::RunLoop::main().runUntilIdle();
        return screen;
    }

    // The cell of a row, scrolled into view.
    std::shared_ptr<UploadListCell> row(UploadListController& screen, std::int64_t row) {
        return std::dynamic_pointer_cast<UploadListCell>(
            ui().scrollToRow(*screen.myTableView, platform::ui::IndexPath::forRow(row, 0)));
    }
    void tapSelect(UploadListController& screen, std::int64_t index) {
        const auto cell = row(screen, index);
        ASSERT_TRUE(cell);
        ASSERT_FALSE(cell->selectButton->isHidden());
        ui().tap(*cell->selectButton);
        platform::RunLoop::main().runUntilIdle();
    }
    // Taps the option item with the image.
    void tapOption(const char* image) {
        const auto item = ui().findByLabel(image);
        ASSERT_TRUE(item) << image;
        ui().tap(*item);
        platform::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<platform::ui::NavigationController> nav_;
};

}  // namespace tablestest
