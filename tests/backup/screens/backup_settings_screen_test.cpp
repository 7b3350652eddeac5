// The backup settings: the switches write only their own bit, or the network type of both services,
// and the manual mode keeps only the prompt and the mobile-data row.
#include <gtest/gtest.h>

#include <memory>

#include "../backup_reminder_fixture.h"
#include "backup/PhotoAutoBackupService.h"
#include "backup/PhotoManualBackupService.h"
#include "backup/screens/PhotoBackUpViewController.h"
#include "backup/screens/PhotoBackupSettingViewController.h"
#include "platform/device/device.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/switch.h"
#include "platform/ui/view.h"

namespace {

class BackupSettingsScreenTest : public backup_reminder_fixture::ReminderTest {
protected:
    void SetUp() override {
        ReminderTest::SetUp();
        clearSettingsKeys();
    }
    void TearDown() override {
        clearSettingsKeys();
        platform::Device::setProfile({});
        backup_reminder_fixture::signOutManualBackupService();   // the mobile-data switch reaches it
        ReminderTest::TearDown();
    }
    static void clearSettingsKeys() {
        auto& defaults = platform::UserDefaults::standard();
        for (const char* key : {"SupportedNetworkType_alice", "IgnoreAssetOptionKey_alice", "AutoBackupCondition_alice"})
            defaults.removeObjectForKey(key);
        PhotoAutoBackupService::instance().supportNetWorkType();
        PhotoAutoBackupService::instance().ignoreAssetOption();
        PhotoAutoBackupService::instance().autoBackupCondition();
        PhotoManualBackupService::instance().setSupportNetWorkType(0);
    }

    // Pushes the settings on the main navigation and lets it appear.
    std::shared_ptr<PhotoBackupSettingViewController> open(bool manual) {
        auto screen = PhotoBackupSettingViewController::initSetting(manual);
        stage_->navigation->pushViewController(screen, false);
        EXPECT_TRUE(waitUntil([&] { return screen->alreadyAdjustSubview; }));
        return screen;
    }

    static bool shown(const std::shared_ptr<platform::ui::View>& view) { return !view->isHidden(); }
};

TEST_F(BackupSettingsScreenTest, TheVideoAndChargeSwitchesChangeOnlyTheirBit) {
    auto& service = PhotoAutoBackupService::instance();
    service.setIgnoreAssetOption(0b110);
    service.setAutoBackupCondition(0b100);
    const auto screen = open(false);
    EXPECT_TRUE(screen->switchVideo->isOn());
    EXPECT_FALSE(screen->switchCharge->isOn());

    screen->switchVideo->setOn(false);
    screen->switchVideoAction(*screen->switchVideo);
    EXPECT_EQ(service.ignoreAssetOption(), 0b111U);
    screen->switchVideo->setOn(true);
    screen->switchVideoAction(*screen->switchVideo);
    EXPECT_EQ(service.ignoreAssetOption(), 0b110U);

    screen->switchCharge->setOn(true);
    screen->switchChargeAction(*screen->switchCharge);
    EXPECT_EQ(service.autoBackupCondition(), 0b101U);
    screen->switchCharge->setOn(false);
    screen->switchChargeAction(*screen->switchCharge);
    EXPECT_EQ(service.autoBackupCondition(), 0b100U);
}

TEST_F(BackupSettingsScreenTest, TheMobileDataSwitchSetsBothServices) {
    const auto screen = open(false);
    EXPECT_FALSE(screen->switch2G->isOn());
    screen->switch2G->setOn(true);
    screen->swtich2GAction(*screen->switch2G);
    EXPECT_EQ(PhotoAutoBackupService::instance().supportNetWorkType(), 1);
    EXPECT_EQ(PhotoManualBackupService::instance().supportNetWorkType(), 1);
    screen->switch2G->setOn(false);
    screen->swtich2GAction(*screen->switch2G);
    EXPECT_EQ(PhotoAutoBackupService::instance().supportNetWorkType(), 0);
    EXPECT_EQ(PhotoManualBackupService::instance().supportNetWorkType(), 0);
}

TEST_F(BackupSettingsScreenTest, RowsOfBothModes) {
    const auto automatic = open(false);
    EXPECT_FALSE(shown(automatic->promptView));
    for (const auto& row : {automatic->DirView, automatic->chargeView, automatic->VideoView, automatic->view2g})
        EXPECT_TRUE(shown(row));
    EXPECT_DOUBLE_EQ(automatic->DirView->frame().origin.y, 0);

    const auto manual = open(true);
    const auto dirFrame = manual->DirView->frame();
    EXPECT_TRUE(shown(manual->promptView));
    EXPECT_TRUE(shown(manual->view2g));
    for (const auto& row : {manual->DirView, manual->chargeView, manual->VideoView}) EXPECT_FALSE(shown(row));
    // The mobile-data row takes the album row's place.
    EXPECT_EQ(manual->view2g->frame(), dirFrame);
}

TEST_F(BackupSettingsScreenTest, AnIPodTouchHasNoMobileDataRowInEitherMode) {
    platform::DeviceProfile profile;
    profile.model = "iPod touch";
    platform::Device::setProfile(profile);
    const auto automatic = open(false);
    EXPECT_FALSE(shown(automatic->view2g));
    const auto manual = open(true);
    EXPECT_FALSE(shown(manual->view2g));
    EXPECT_TRUE(shown(manual->promptView));
}

TEST_F(BackupSettingsScreenTest, TheHomeScreenSettingsButtonOpensTheAutomaticSettings) {
    auto home = std::make_shared<PhotoBackUpViewController>();
    stage_->navigation->pushViewController(home, false);
    ASSERT_TRUE(waitUntil([&] { return topScreen() == home && !home->cellList.empty(); }));
    home->clickSetting();
    ASSERT_TRUE(waitUntil([&] { return std::dynamic_pointer_cast<PhotoBackupSettingViewController>(topScreen()) != nullptr; }));
    EXPECT_FALSE(std::dynamic_pointer_cast<PhotoBackupSettingViewController>(topScreen())->isManualBackup);
}

}  // namespace
