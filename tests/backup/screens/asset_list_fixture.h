// The device photo lists on the backup stage: a library folder of small dated pictures (a sidecar
// gives each its date), screens pushed on the main navigation, and what their tables show.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../backup_reminder_fixture.h"
#include "support/work_under_way.h"
#include "backup/screens/AssetListWorker.h"
#include "backup/screens/AssetListWorkerViewController.h"
#include "platform/foundation/date.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"

namespace asset_list_fixture {

class AssetListTest : public backup_reminder_fixture::ReminderTest {
public:
    // Noon of a day in the device's zone.
    static platform::Date day(const std::string& yyyyMMdd) {
        return *platform::DateFormatter("yyyy-MM-dd HH:mm:ss", "en_US_POSIX").date(yyyyMMdd + " 12:00:00");
    }

protected:
    void SetUp() override {
        ReminderTest::SetUp();
        folder = home() + "/Photos";
        platform::fs::createDirectory(folder);
        platform::PhotoLibrary::setDeviceFolder(folder);
    }

    // A small picture dated `date`, in the library folder (or its album).
    void addPhoto(const std::string& name, platform::Date date, const std::string& album = {}) {
        const std::string dir = album.empty() ? folder : folder + "/" + album;
        platform::fs::createDirectory(dir);
        platform::Image::fromColor(platform::Color{0.2, 0.5, 0.8, 1}, {8, 8}).writePNG(dir + "/" + name);
        const std::string text = platform::DateFormatter("yyyy-MM-dd'T'HH:mm:ssXXX", "en_US_POSIX").string(date);
        platform::fs::writeAtomically(dir + "/" + name + ".json", R"({"date": ")" + text + R"("})");
    }

    std::shared_ptr<const platform::AssetsGroup> savedPhotos() const {
        return platform::PhotoLibrary(folder).groups().front();
    }

    // A fresh main window and navigation on a phone of that class.
    void useDevice(const std::string& device) {
        ASSERT_TRUE(platform::ui::Screen::main().selectDevice(device));
        stage_->window->setHidden(true);
        stage_->window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        stage_->navigation =
            std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        stage_->window->setRootViewController(stage_->navigation);
        stage_->window->makeKeyAndVisible();
        UtilUIHooks hooks;
        hooks.mainWindow = [w = stage_->window] { return w; };
        Util::setUIHooks(std::move(hooks));
    }

    void push(const std::shared_ptr<platform::ui::ViewController>& screen) {
        stage_->navigation->pushViewController(screen, false);
        stage_->ui.advance(0.05);   // the push ends on the clock
        platform::RunLoop::main().runUntilIdle();
    }

    // Runs the main loop until the work handed to other threads (a library read, the upload queue's
    // worker) and what it posted back have run.
    static void settleMain() { ASSERT_TRUE(testsupport::waitForWorkToEnd()); }

    // The texts the table's section headers show ("?" for a header not on screen).
    static std::vector<std::string> headerTexts(AssetListWorkerViewController& screen) {
        std::vector<std::string> texts;
        const auto table = screen.dataTableView();
        for (std::int64_t s = 0; table && s < table->numberOfSections(); ++s) {
            const auto header = std::dynamic_pointer_cast<AssetListHeaderView>(table->headerViewForSection(s));
            const auto label = header ? header->timeLabel.lock() : nullptr;
            texts.push_back(label ? label->text() : "?");
        }
        return texts;
    }

    // The number of photos in each row of a section.
    static std::vector<std::size_t> rowSizes(AssetListWorkerViewController& screen, std::int64_t section) {
        std::vector<std::size_t> sizes;
        const auto list = screen.assetListWorker->currentListWokerData();
        for (const auto& row : list->sectionDataList.at(static_cast<std::size_t>(section))->itemDataList)
            sizes.push_back(std::static_pointer_cast<AssetListItemData>(row)->itemWorkerData->assets.size());
        return sizes;
    }

    std::string folder;
};

}  // namespace asset_list_fixture
