// The backup screens drawn: the home screen paused, uploading and idle, the settings of both
// modes and the manual backup cards. Each drawing differs from the others; with CV_RENDER_DIR set
// they are also written there as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "../backup_reminder_fixture.h"
#include "backup/PhotoAutoBackupService.h"
#include "backup/screens/PhotoBackupSettingViewController.h"
#include "backup/screens/PhotoManualBackupViewController.h"
#include "platform/device/battery.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/date.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/net/reachability.h"
#include "platform/ui/image_view.h"

namespace {

class BackupScreenRenderTest : public backup_reminder_fixture::ReminderTest {
protected:
    void TearDown() override {
        ManualBackupScreenServices::current() = {};
        platform::Battery::reset();
        platform::Reachability::reset();
        platform::UserDefaults::standard().removeObjectForKey("EnableAutoBackup_alice");
        ReminderTest::TearDown();
    }

    void keep(const std::string& name) {
        const auto image = ui.screenshot();
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.pixelWidth(), 640) << name;
        for (const auto& [other, bytes] : drawn) EXPECT_NE(bytes, image.encodePNG()) << name << " looks like " << other;
        drawn[name] = image.encodePNG();
        if (const char* directory = std::getenv("CV_RENDER_DIR")) image.writePNG(std::string(directory) + "/" + name + ".png");
    }

    void push(const std::shared_ptr<platform::ui::ViewController>& screen) {
        stage_->navigation->pushViewController(screen, false);
        ui.advance(0.6);
    }

    std::map<std::string, std::vector<std::uint8_t>> drawn;
};

TEST_F(BackupScreenRenderTest, HomeSettingsAndManualBackupAreDrawn) {
    platform::UserDefaults::standard().setBool(true, "EnableAutoBackup_alice");
    PhotoAutoBackupService::instance().enableAutoBackup();
    platform::Battery::setMonitoringEnabled(true);
    platform::Battery::setDeviceState(platform::BatteryState::Full);
    platform::Battery::setDeviceLevel(1.0);
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    auto homeScreen = std::make_shared<PhotoBackUpViewController>();
    push(homeScreen);
    const platform::Date halfHourAgo{platform::currentDate().secondsSince1970 - 1800};
    homeScreen->processPhotoBackupProgress(0, 0, false, halfHourAgo);
    keep("backup_home_idle");
    homeScreen->processPhotoBackupProgress(3, 1, false, halfHourAgo);
    keep("backup_home_paused");
    homeScreen->backupingImgView->setImage(platform::Image::fromColor(platform::Color{0.9, 0.6, 0.2, 1}, {190, 190}));
    homeScreen->processPhotoBackupProgress(5, 0, false, halfHourAgo);
    ASSERT_TRUE(homeScreen->progCirAnim);
    ui.advance(0.25);   // a quarter turn
    keep("backup_home_uploading");

    push(PhotoBackupSettingViewController::initSetting(false));
    keep("backup_settings_auto");
    stage_->navigation->popViewController(false);
    ui.advance(0.3);
    push(PhotoBackupSettingViewController::initSetting(true));
    keep("backup_settings_manual");
    stage_->navigation->popViewController(false);
    ui.advance(0.3);

    PhotoManualBackupService::InformationList pending;
    for (int i = 0; i < 10; ++i) {
        const std::string path = home() + "/card" + std::to_string(i) + ".png";
        platform::Image::fromColor(platform::Color{0.1 * i, 0.5, 0.8 - 0.05 * i, 1}, {300, 300}).writePNG(path);
        auto representation = std::make_shared<platform::AssetRepresentation>();
        representation->url = "assets-library://asset/asset.PNG?id=R" + std::to_string(i) + "&ext=PNG";
        representation->path = path;
        representation->size = 2048;
        auto asset = std::make_shared<platform::Asset>();
        asset->url = representation->url;
        asset->defaultRepresentation = representation;
        auto record = std::make_shared<BackupAssetInformation>();
        record->asset = asset;
        pending.push_back(record);
    }
    ManualBackupScreenServices::current().queryPhotoBackupList = [pending](PhotoManualBackupService::ListsBlock block, bool) {
        block(pending, pending, {}, {}, {pending.back()});
    };
    auto manual = PhotoManualBackupViewController::initManualBackupView(-1, -20001);
    push(manual);
    ASSERT_EQ(manual->imageStackView->stackViews().size(), 3u);
    keep("manual_backup_cards");
}

}  // namespace
