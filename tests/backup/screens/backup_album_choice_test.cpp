// The album choice: the camera roll first, switches that follow the watched list the service
// announces, and the pop-up when photo access is refused.
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../backup_reminder_fixture.h"
#include "backup/AssetsLibraryWatcher.h"
#include "backup/PhotoAutoBackupService.h"
#include "backup/screens/BackupGroupSelectViewController.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/label.h"
#include "platform/ui/switch.h"

namespace {

class BackupAlbumChoiceTest : public backup_reminder_fixture::ReminderTest {
protected:
    void TearDown() override {
        platform::PhotoLibrary::setAccessRefused(false);
        ReminderTest::TearDown();
    }

    // Opens the screen and waits for its first complete listing: the albums enumerated and the
    // service's answer about the watched ones.
    std::shared_ptr<BackupGroupSelectViewController> open() {
        auto screen = std::make_shared<BackupGroupSelectViewController>();
        stage_->navigation->pushViewController(screen, false);
        EXPECT_TRUE(waitUntil([&] { return screen->bGroupEnum && screen->bCurGroupsLoad; }));
        return screen;
    }

    // Announces the watched albums as the service does, from another thread.
    void announceWatched(const std::shared_ptr<BackupGroupSelectViewController>& screen, std::vector<std::string> urls) {
        platform::Array array;
        for (const auto& url : urls) array.emplace_back(url);
        const platform::Value list(std::move(array));
        screen->bCurGroupsLoad = false;
        std::thread([&list] {
            platform::NotificationCenter::defaultCenter().post(UMCurWatchGroupsLoadFinishedNotification, &list);
        }).join();
        ASSERT_TRUE(waitUntil([&] { return screen->bCurGroupsLoad; }));
        ASSERT_TRUE(screen->curGroupUrls);
        EXPECT_EQ(*screen->curGroupUrls, urls);
    }

    static std::vector<std::string> rowNames(BackupGroupSelectViewController& screen) {
        std::vector<std::string> names;
        for (const auto& group : screen.fileList) names.push_back(group->name);
        return names;
    }

    std::shared_ptr<PhotoListCell> row(BackupGroupSelectViewController& screen, std::int64_t index) {
        return std::dynamic_pointer_cast<PhotoListCell>(
            screen.tableViewCellForRowAtIndexPath(*screen.tableView, platform::ui::IndexPath::forRow(index, 0)));
    }
};

TEST_F(BackupAlbumChoiceTest, TheCameraRollComesFirstAndSwitchesFollowTheWatchedList) {
    makeLibrary(4, 2);
    const auto screen = open();
    ASSERT_EQ(screen->fileList.size(), 2U);
    EXPECT_EQ(screen->fileList.front()->type, platform::AssetsGroup::SavedPhotos);
    EXPECT_EQ(rowNames(*screen).back(), "Trip");
    EXPECT_EQ(row(*screen, 1)->groupLabelView->text(), "Trip");

    const std::string tripUrl = screen->fileList.back()->url;
    announceWatched(screen, {tripUrl});
    EXPECT_TRUE(row(*screen, 1)->switchBackup->isOn());
    EXPECT_FALSE(row(*screen, 0)->switchBackup->isOn());

    // A mark flipped by hand is put back in line by the next reload.
    AssetsGroupPhotoList::setIsSelect(screen->fileList.front(), true);
    announceWatched(screen, {tripUrl});
    EXPECT_FALSE(AssetsGroupPhotoList::isSelect(screen->fileList.front()));
    EXPECT_TRUE(AssetsGroupPhotoList::isSelect(screen->fileList.back()));

    // The switch now shows off for a watched album: turning it on still removes the album.
    std::mutex mutex;
    std::vector<std::string> posted;
    const auto record = [&](const char* what) {
        return [&, what](const platform::Notification&) {
            std::lock_guard lock(mutex);
            posted.push_back(what);
        };
    };
    auto removed = platform::NotificationCenter::defaultCenter().observe(UMDidRemoveAssetsGroupFinishedNotification, nullptr,
                                                                        record("remove"));
    auto added = platform::NotificationCenter::defaultCenter().observe(UMDidAddAssetsGroupNotification, nullptr, record("add"));
    // Each call posts its kind (a removal may be announced more than once, and late).
    const auto count = [&](const std::string& what) {
        std::lock_guard lock(mutex);
        return std::count(posted.begin(), posted.end(), what);
    };
    screen->setLibrarySelectAlbum(screen->fileList.back());
    EXPECT_GE(count("remove"), 1);
    EXPECT_EQ(count("add"), 0);
    // An addition is announced at the call and again once the backup database has stored it.
    screen->setLibrarySelectAlbum(screen->fileList.front());
    EXPECT_GE(count("add"), 1);
    EXPECT_TRUE(runMainUntil([&] { return count("add") == 2; }));
    removed.reset();
    added.reset();

}

TEST_F(BackupAlbumChoiceTest, RefusedAccessShowsThePopUpNamingTheApplicationAndLeavesTheTableEmpty) {
    makeLibrary(2);
    // An application bundle with its display name.
    const std::string previousBundle = platform::Bundle::main().bundlePath();
    const std::string bundle = home() + "/Bundle";
    platform::fs::createDirectory(bundle);
    std::ofstream(bundle + "/Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>CFBundleDisplayName</key>\n\t<string>云盘</string>\n</dict>\n</plist>\n";
    platform::Bundle::setMainPath(bundle);
    platform::PhotoLibrary::setAccessRefused(true);
    auto screen = std::make_shared<BackupGroupSelectViewController>();
    stage_->navigation->pushViewController(screen, false);
    ASSERT_TRUE(waitUntil([] { return !platform::ui::AlertView::visibleAlerts().empty(); }));
    const auto alert = platform::ui::AlertView::visibleAlerts().front();
    EXPECT_EQ(alert->title(), "照片不可访问");
    EXPECT_EQ(alert->message(), "为了保证上传能正常使用，请在[设置]->[隐私]->[照片]->[云盘]，打开照片访问");
    EXPECT_TRUE(screen->fileList.empty());
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 0);
    alert->dismissWithClickedButtonIndex(0, false);
    platform::Bundle::setMainPath(previousBundle);
}

}  // namespace
