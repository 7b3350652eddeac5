// The first-run backup guide, the phone-assistant page and the backup confirm mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../backup_reminder_fixture.h"
#include "backup/PhotoAutoBackupService.h"
#include "backup/screens/BackupMaskViewController.h"
#include "backup/screens/GuidePageBackUpViewController.h"
#include "backup/screens/MobileBackUpViewController.h"
#include "platform/device/battery.h"
#include "platform/device/photo_authorization.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/switch.h"
#include "shell/base/PopViewManager.h"

namespace {

class BackupGuideTest : public backup_reminder_fixture::ReminderTest {
protected:
    void SetUp() override {
        ReminderTest::SetUp();
        clear();
        GuidePageBackUpViewController::setMarkSetter(
            [this](const std::string& tag, std::int64_t value) { marks.push_back(tag + "=" + std::to_string(value)); });
    }
    void TearDown() override {
        GuidePageBackUpViewController::setMarkSetter({});
        GuidePageBackUpViewController::services() = {};
        MobileBackUpViewController::setContactsBackupMaker({});
        platform::PhotoLibraryAuthorization::setStatus(3);
        platform::Battery::reset();
        clear();
        ReminderTest::TearDown();
    }
    static void clear() {
        for (const char* key : {"EnableAutoBackup_alice", GuidePageBackUpViewController::kAutoBackUpPhotoServiceKey})
            platform::UserDefaults::standard().removeObjectForKey(key);
        PhotoAutoBackupService::instance().enableAutoBackup();
    }

    // Records what leaving the guide asks of the service.
    void scriptService() {
        auto& services = GuidePageBackUpViewController::services();
        services.starWatchDefualtAssestGroup = [this](std::int64_t types) { calls.push_back("watch " + std::to_string(types)); };
        services.setEnableAutoBackup = [this](bool on) { calls.push_back(on ? "enable YES" : "enable NO"); };
        services.InitService = [this] { calls.push_back("InitService"); };
    }

    std::shared_ptr<GuidePageBackUpViewController> pushGuide() {
        auto guide = std::make_shared<GuidePageBackUpViewController>();
        stage_->navigation->pushViewController(guide, false);
        ui.advance(0.5);
        return guide;
    }

    void leave() {
        stage_->navigation->popViewController(false);
        ui.advance(0.5);
    }

    std::vector<std::string> marks, calls;
};

TEST_F(BackupGuideTest, LeavingAppliesTheSwitchThenStartsTheServiceAndChoosesTheCameraRollOncePerUser) {
    scriptService();
    // Photo access refused: the camera roll is chosen, and chosen again next time.
    platform::PhotoLibraryAuthorization::setStatus(2);
    auto guide = pushGuide();
    EXPECT_TRUE(stage_->navigation->isNavigationBarHidden());
    EXPECT_DOUBLE_EQ(guide->contentView->layer()->cornerRadius(), guide->contentView->bounds().size.width * 0.01);
    EXPECT_DOUBLE_EQ(guide->enterCloudBtn->layer()->cornerRadius(), 3);
    guide->switchPhotoAutoBackup->setOn(false);
    leave();
    EXPECT_EQ(calls, (std::vector<std::string>{"watch 16", "enable NO", "InitService"}));
    EXPECT_TRUE(marks.empty());   // leaving is not accepting

    calls.clear();
    guide = pushGuide();
    leave();
    EXPECT_EQ(calls, (std::vector<std::string>{"watch 16", "enable YES", "InitService"}));
    // Authorised: chosen once more, and remembered for this user.
    calls.clear();
    platform::PhotoLibraryAuthorization::setStatus(3);
    guide = pushGuide();
    leave();
    EXPECT_EQ(calls, (std::vector<std::string>{"watch 16", "enable YES", "InitService"}));
    calls.clear();
    guide = pushGuide();
    leave();
    EXPECT_EQ(calls, (std::vector<std::string>{"enable YES", "InitService"}));

    // A hidden switch changes nothing.
    calls.clear();
    guide = pushGuide();
    guide->switchPhotoAutoBackup->setHidden(true);
    leave();
    EXPECT_TRUE(calls.empty());
}

TEST_F(BackupGuideTest, AcceptingSetsTheMarkAndClosesTheGuide) {
    scriptService();
    auto guide = pushGuide();
    ui.tap("进入云盘");
    ui.advance(0.5);
    EXPECT_EQ(marks, std::vector<std::string>{"PhotoAutoBackViewController=1"});
    EXPECT_NE(topScreen(), guide);
    EXPECT_EQ(calls, (std::vector<std::string>{"watch 16", "enable YES", "InitService"}));
}

TEST_F(BackupGuideTest, WithTheRealServiceBackgroundRefreshDecidesWhetherBackupStaysOn) {
    for (const bool refresh : {false, true}) {
        SCOPED_TRACE(refresh);
        platform::Battery::setBackgroundRefreshStatus(refresh ? platform::BackgroundRefreshStatus::Available
                                                              : platform::BackgroundRefreshStatus::Denied);
        auto guide = pushGuide();
        ASSERT_TRUE(guide->switchPhotoAutoBackup->isOn());
        leave();
        EXPECT_EQ(PhotoAutoBackupService::instance().enableAutoBackup(), refresh);
        PhotoAutoBackupService::instance().setEnableAutoBackup(false);
        ui.advance(0.5);
    }
}

TEST_F(BackupGuideTest, ThePhoneAssistantPageShowsTheStateOnEachAppearanceAndOpensBothEntries) {
    platform::UserDefaults::standard().setBool(false, "EnableAutoBackup_alice");
    PhotoAutoBackupService::instance().enableAutoBackup();
    auto page = std::make_shared<MobileBackUpViewController>();
    stage_->navigation->pushViewController(page, false);
    ui.advance(0.5);
    EXPECT_EQ(page->title(), "手机助手");
    EXPECT_EQ(page->autoBakImg->text(), "未开启");

    ui.tap("照片备份");
    ui.advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<PhotoBackUpViewController>(topScreen()));
    platform::UserDefaults::standard().setBool(true, "EnableAutoBackup_alice");
    PhotoAutoBackupService::instance().enableAutoBackup();
    stage_->navigation->popViewController(false);
    ui.advance(0.5);
    EXPECT_EQ(page->autoBakImg->text(), "已开启");

    ui.tap("通讯录备份");   // contacts backup not installed: stays
    ui.advance(0.5);
    EXPECT_EQ(topScreen(), page);
    auto contacts = std::make_shared<platform::ui::ViewController>();
    MobileBackUpViewController::setContactsBackupMaker([contacts] { return contacts; });
    ui.tap("通讯录备份");
    ui.advance(0.5);
    EXPECT_EQ(topScreen(), contacts);
    stage_->navigation->popViewController(false);
    page->backPopAction();
    ui.advance(0.5);
    EXPECT_NE(topScreen(), page);
}

class RecordingMaskChoice : public BackupMaskViewDelegate {
public:
    void selClickBtn(std::int32_t type) override { choices.push_back(type); }
    std::vector<std::int32_t> choices;
};

TEST_F(BackupGuideTest, TheMaskReportsItsTypeOrThreeAndAnotherConfirmPopUpClosesIt) {
    auto choice = std::make_shared<RecordingMaskChoice>();
    auto mask = BackupMaskViewController::initBackupMaskView();
    mask->setDelegate(choice);
    mask->view()->setFrame(stage_->window->bounds());
    mask->selType = 2;
    mask->contentLable->setText("恢复通讯录将覆盖手机中的联系人");
    mask->contentAsk->setText("确定恢复吗？");
    mask->popInCenterView(stage_->window, stage_->window->bounds(), true);
    ui.advance(0.5);
    EXPECT_EQ(PopViewManager::instance().getCurrentPopConfirm(), mask);
    ui.tap("确定");
    ui.tap("取消");
    mask->selType = 1;
    ui.tap("取消");
    ui.tap("确定");
    EXPECT_EQ(choice->choices, (std::vector<std::int32_t>{2, 3, 3, 1}));
    EXPECT_TRUE(mask->view()->window());   // the delegate closes it, not the mask

    auto second = BackupMaskViewController::initBackupMaskView();
    second->popInCenterView(stage_->window, stage_->window->bounds(), false);
    EXPECT_FALSE(mask->view()->window());   // at once, without animation
    EXPECT_EQ(PopViewManager::instance().getCurrentPopConfirm(), second);
    second->dismissWithAnimate(false);
}

}  // namespace
