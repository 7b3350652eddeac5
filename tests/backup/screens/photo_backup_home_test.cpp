// The photo backup home screen: what its status area says for each state of the automatic backup
// service, the rows it lists, the ring, and the automatic backup switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../backup_reminder_fixture.h"
#include "backup/PhotoAutoBackupService.h"
#include "backup/screens/BackupScreensSetup.h"
#include "UI/CommonUI/widgets/Buttons.h"
#include "backup/screens/PhotoBackUpViewController.h"
#include "backup/screens/PhotoBackupSettingViewController.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/toolbar.h"
#include "transfer/screens/TransferEntranceView.h"
#include "platform/device/battery.h"
#include "platform/foundation/date.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/net/reachability.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/switch.h"
#include "photos/timeline/DateImageListWorkerViewController.h"

namespace {

// The screen is loaded in SetUp but not pushed. Most tests set the switch, battery and network
// first and then call the screen's methods directly, so no upload has to run to reach a given
// state.
class PhotoBackUpHomeTest : public backup_reminder_fixture::ReminderTest {
protected:
    void SetUp() override {
        ReminderTest::SetUp();
        clearSettings();
        // As the service leaves it once automatic backup has been on.
        platform::Battery::setMonitoringEnabled(true);
        // Full battery and Wi-Fi are the neutral start: neither the battery tip nor the network
        // tip has a reason to appear until a test changes them.
        platform::Battery::setDeviceState(platform::BatteryState::Full);
        platform::Battery::setDeviceLevel(1.0);
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        screen_ = std::make_shared<PhotoBackUpViewController>();
        screen_->loadViewIfNeeded();
    }

    void TearDown() override {
        // The screen is released before battery and network are reset, so it does not live through
        // those changes.
        screen_.reset();
        clearSettings();
        platform::Battery::reset();
        platform::Reachability::reset();
        ReminderTest::TearDown();
    }

    static void clearSettings() {
        for (const char* key : {"EnableAutoBackup_alice", "AutoBackupCondition_alice", "SupportedNetworkType_alice"})
            platform::UserDefaults::standard().removeObjectForKey(key);
        // The returned values are not used; the calls make the service read the two settings again
        // after their keys are gone. The switch is not read again here, which is why tests that
        // depend on it go through storeAutoBackup.
        PhotoAutoBackupService::instance().autoBackupCondition();
        PhotoAutoBackupService::instance().supportNetWorkType();
    }

    // Stores the switch as the user left it and has the service read it again, without starting it.
    static void storeAutoBackup(bool on) {
        // Stored first and read second: the other way round, the service would go on with the old
        // value.
        platform::UserDefaults::standard().setBool(on, "EnableAutoBackup_alice");
        PhotoAutoBackupService::instance().enableAutoBackup();
    }

    static platform::Date minutesAgo(int minutes) {
        // 30 minutes gives a moment 1800 seconds before now, which the screen words as "30分钟前".
        return {platform::currentDate().secondsSince1970 - minutes * 60.0};
    }

    static std::string shownText(const std::shared_ptr<platform::ui::Label>& label) {
        // One string covers both visibility and text, so old text left in a hidden label does not
        // count as shown. Only the label's own flag is read, not that of the views around it.
        return label->isHidden() ? std::string("<hidden>") : label->text();
    }

    std::vector<std::string> rowTitles() const {
        std::vector<std::string> titles;
        // Titles come in row order, so comparing them checks the order as well.
        for (const auto& cell : screen_->cellList) titles.push_back(cell->titleLabel->text());
        return titles;
    }

    std::shared_ptr<PhotoBackUpViewController> screen_;
};

TEST_F(PhotoBackUpHomeTest, StatusAreaFollowsTheServiceState) {
    struct Case {
        const char* name;
        bool autoOn;
        platform::BatteryState battery;
        // A fraction of a full charge: 0.1 is 10 percent, below the 20 percent named in the tip.
        double level;
        platform::NetworkStatus network;
        std::int64_t count;
        bool checking;
        bool withDate;
        const char* tip;        // backupTipLabel
        const char* countText;  // backupCountLabel
        const char* time;       // backupTimeLabel
        bool networkTip;
    };
    using platform::BatteryState;
    using platform::NetworkStatus;
    // The rows fix which state wins. Switched off beats a low battery and a missing network, and a
    // low battery beats photos still left: with 4 left the tip shows and the count does not. The
    // time of the last backup appears when idle, off or low on battery, provided there is a date,
    // and stays hidden while checking, uploading or offline.
    const Case cases[] = {
        {"idle", true, BatteryState::Full, 1.0, NetworkStatus::ReachableViaWiFi, 0, false, true, "您没有需要备份的照片",
         "<hidden>", "最近一次备份时间 30分钟前", false},
        {"checking", true, BatteryState::Full, 1.0, NetworkStatus::ReachableViaWiFi, 0, true, true, "<hidden>",
         "正在读取待备份照片张数", "<hidden>", false},
        {"off, whatever the battery and network", false, BatteryState::Unplugged, 0.1, NetworkStatus::NotReachable, 0,
         false, false, "开启自动备份，备份照片到云端", "<hidden>", "<hidden>", false},
        {"off with a date", false, BatteryState::Full, 1.0, NetworkStatus::ReachableViaWiFi, 0, false, true,
         "开启自动备份，备份照片到云端", "<hidden>", "最近一次备份时间 30分钟前", false},
        {"battery low", true, BatteryState::Unplugged, 0.1, NetworkStatus::ReachableViaWiFi, 0, false, false,
         "您的电量低于20%，暂停为您备份", "<hidden>", "<hidden>", false},
        {"battery low with photos left", true, BatteryState::Unplugged, 0.1, NetworkStatus::ReachableViaWiFi, 4, false,
         true, "您的电量低于20%，暂停为您备份", "<hidden>", "最近一次备份时间 30分钟前", false},
        {"no network", true, BatteryState::Full, 1.0, NetworkStatus::NotReachable, 0, false, true, "<hidden>", "<hidden>",
         "<hidden>", true},
        {"uploading", true, BatteryState::Charging, 0.5, NetworkStatus::ReachableViaWiFi, 12, false, true, "<hidden>",
         "还有12张照片未备份", "<hidden>", false},
    };
    // The same screen runs through all rows in turn, so each state must also clear what the one
    // before it left visible.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeAutoBackup(c.autoOn);
        platform::Battery::setDeviceState(c.battery);
        platform::Battery::setDeviceLevel(c.level);
        platform::Reachability::setNetworkStatus(c.network);
        // The second argument is 0 here, meaning not paused; the pause test passes 1. Without a
        // date the time label has nothing to show and stays hidden.
        screen_->processPhotoBackupProgress(c.count, 0, c.checking,
                                            c.withDate ? std::optional(minutesAgo(30)) : std::nullopt);
        EXPECT_TRUE(screen_->userPauseView->isHidden());
        EXPECT_EQ(shownText(screen_->backupTipLabel), c.tip);
        EXPECT_EQ(shownText(screen_->backupCountLabel), c.countText);
        EXPECT_EQ(shownText(screen_->backupTimeLabel), c.time);
        EXPECT_EQ(!screen_->networkTipLabel->isHidden(), c.networkTip);
        // The ring turns only while uploading.
        EXPECT_EQ(screen_->progCirAnim != nullptr, c.count > 0 && std::string(c.countText) != "<hidden>");
    }
}

TEST_F(PhotoBackUpHomeTest, CheckingClearsTheThumbnailAndThePausePanelHidesAZeroCount) {
    storeAutoBackup(true);
    // A picture is set beforehand, otherwise the null check below would pass without anything
    // having been cleared.
    screen_->backupingImgView->setImage(platform::Image::fromColor(platform::Color::white(), {4, 4}));
    screen_->processPhotoBackupProgress(0, 0, true, std::nullopt);
    EXPECT_FALSE(screen_->imgContainer->isHidden());
    EXPECT_TRUE(screen_->backupingImgView->image().isNull());

    // Paused with nothing left: the panel takes the place of the thumbnail and the usual count,
    // and its own count label stays hidden instead of saying zero.
    screen_->processPhotoBackupProgress(0, 1, false, std::nullopt);
    EXPECT_FALSE(screen_->userPauseView->isHidden());
    EXPECT_TRUE(screen_->pauseBackupCountLabel->isHidden());
    EXPECT_TRUE(screen_->imgContainer->isHidden());
    EXPECT_TRUE(screen_->backupCountLabel->isHidden());

    // The same panel with 7 left has to bring back the label hidden a moment ago.
    screen_->processPhotoBackupProgress(7, 1, false, std::nullopt);
    EXPECT_EQ(shownText(screen_->pauseBackupCountLabel), "还有7张照片未备份");

    // Paused only counts while automatic backup is on.
    storeAutoBackup(false);
    // Still reported as paused, but with the switch off the panel gives way to the tip that
    // invites the user to turn backup on.
    screen_->processPhotoBackupProgress(0, 1, false, std::nullopt);
    EXPECT_TRUE(screen_->userPauseView->isHidden());
    EXPECT_EQ(shownText(screen_->backupTipLabel), "开启自动备份，备份照片到云端");
}

TEST_F(PhotoBackUpHomeTest, TheRingTurnsOnceAndStops) {
    storeAutoBackup(true);
    screen_->startProgressAnimation();
    const auto first = screen_->progCirAnim;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->keyPath, "transform.rotation.z");
    EXPECT_DOUBLE_EQ(first->duration, 1.0);
    // A second start must keep the running animation. Comparing the pointers shows that no new one
    // replaced it, and the single key below shows that none was added beside it.
    screen_->startProgressAnimation();
    EXPECT_EQ(screen_->progCirAnim, first);
    EXPECT_EQ(screen_->progressImgView->layer()->animationKeys(),
              std::vector<std::string>{PhotoBackUpViewController::kCircleProgressAnimationKey});
    // Stopping has three effects, checked one by one: the stored animation is dropped, the ring is
    // hidden and the layer has no animation left.
    screen_->stopProgressAnimation();
    EXPECT_FALSE(screen_->progCirAnim);
    EXPECT_TRUE(screen_->progressImgView->isHidden());
    EXPECT_TRUE(screen_->progressImgView->layer()->animationKeys().empty());
}

TEST_F(PhotoBackUpHomeTest, TheManualRowShowsOnlyWhileAutomaticBackupIsOff) {
    storeAutoBackup(true);
    // Storing the switch changes only the service; the rows follow once the screen is reloaded.
    screen_->reload();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"自动备份", "查看已备份照片", "删除已完成备份照片"}));
    EXPECT_TRUE(screen_->cellList.front()->actionSwitch->isOn());
    storeAutoBackup(false);
    screen_->reload();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"自动备份", "手动备份", "查看已备份照片", "删除已完成备份照片"}));
    EXPECT_FALSE(screen_->cellList.front()->actionSwitch->isOn());
    double height = 0;
    for (const auto& cell : screen_->cellList) height += cell->height;
    // The four rows add up to 235.5. The table has to be exactly as high as its rows, so it must
    // be resized whenever the manual row comes or goes.
    EXPECT_DOUBLE_EQ(height, 83.5 + 44 + 44 + 64);
    EXPECT_DOUBLE_EQ(screen_->bottomTable->frame().size.height, height);
}

TEST_F(PhotoBackUpHomeTest, TurningTheSwitchOnWithoutBackgroundRefreshLeavesItOff) {
    storeAutoBackup(false);
    // Has to be in place before the switch is turned, since the refusal depends on it.
    platform::Battery::setBackgroundRefreshStatus(platform::BackgroundRefreshStatus::Denied);
    screen_->reload();
    // Held separately because the handler builds the rows again, after which the first cell may be
    // a different one.
    const auto toggle = screen_->cellList.front()->actionSwitch;
    // Puts the switch where the user's tap would leave it; the handler is then called directly and
    // has to turn it back.
    toggle->setOn(true);
    screen_->autoBackupSwtich(*toggle);
    EXPECT_FALSE(PhotoAutoBackupService::instance().enableAutoBackup());
    EXPECT_FALSE(toggle->isOn());
    // The rows were built again: the manual row stays.
    EXPECT_EQ(rowTitles().size(), 4U);
    // The service asks for background refresh; cancelled, the prompt leaves.
    ASSERT_TRUE(ui.findByText("需要先设置开启\"后台应用程序刷新\""));
    // Cancelling also clears the prompt away, so it does not stay on the stage after the test.
    ui.tap("取消");
    EXPECT_FALSE(ui.findByText("需要先设置开启\"后台应用程序刷新\""));
}

TEST_F(PhotoBackUpHomeTest, TheBarCarriesTheTransferEntranceAndTheSettingsButtonKeptAcrossAppearances) {
    stage_->navigation->pushViewController(screen_, false);
    ui.advance(0.5);
    const auto& items = screen_->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(items.size(), 2u);
    // A spacer of negative width, which moves the toolbar after it 16 points closer to the edge.
    EXPECT_DOUBLE_EQ(items[0]->width(), -16);
    const auto toolbar = std::dynamic_pointer_cast<TransparentToolbar>(items[1]->customView());
    ASSERT_TRUE(toolbar);
    // 80 + 3 * 15 makes 125 points.
    EXPECT_DOUBLE_EQ(toolbar->frame().size.width, 80 + 3 * 15);
    ASSERT_EQ(toolbar->items().size(), 10u);
    const auto entrance = screen_->transEntrance;
    ASSERT_TRUE(entrance);
    // The entrance sits inside a wrapper view, so the toolbar item holds its superview and not the
    // entrance itself.
    EXPECT_EQ(toolbar->items()[4]->customView(), entrance->superview());
    EXPECT_TRUE(toolbar->items()[8]->customView());

    screen_->viewWillAppear(false);   // built again, the same entrance moved over
    EXPECT_EQ(screen_->transEntrance, entrance);
    // The items are fetched afresh because appearing has built the bar again. The kept entrance
    // must now hang in the new toolbar's wrapper, not in the old one.
    EXPECT_EQ(std::dynamic_pointer_cast<TransparentToolbar>(screen_->navigationItem()->rightBarButtonItems()[1]->customView())
                  ->items()[4]->customView(),
              entrance->superview());
    ui.tap("设置");
    ui.advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<PhotoBackupSettingViewController>(topScreen()));
}

}  // namespace

namespace {

TEST(BackupScreensSetupTest, ThePhotoGridsEmptyStateOpensTheHomeScreen) {
    // Cleared first, so that the null result proves the factory found later comes from
    // installBackupScreens and not from an earlier test.
    DateImageListWorkerViewController::setBackupHomeFactory(nullptr);
    EXPECT_EQ(DateImageListWorkerViewController::makeBackupHome(), nullptr);
    installBackupScreens();
    EXPECT_NE(std::dynamic_pointer_cast<PhotoBackUpViewController>(DateImageListWorkerViewController::makeBackupHome()),
              nullptr);
    // The factory is static and outlives the test, so it is cleared again for whichever test runs
    // next.
    DateImageListWorkerViewController::setBackupHomeFactory(nullptr);
}

}  // namespace
