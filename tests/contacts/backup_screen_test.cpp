// The contacts backup screen through the UI driver: counts, the last backup time, the masks, the
// running ring across leaving and coming back, outside changes and refused access. With
// CV_RENDER_DIR set, the idle screen, a mask and the running ring are written there as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backup/backup_reminder_fixture.h"
#include "contacts/screens/BackupViewController.h"
#include "contacts_fixture.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

using backup_reminder_fixture::BackupScreenStage;
using contacts_fixture::ContactsEngineTest;

// Adds a stage with the navigation and the UI driver to the engine's fixture, so a test can tap
// the screen and also steer the emulator and the address book behind it.
class BackupScreenTest : public ContactsEngineTest {
protected:
    void SetUp() override {
        ContactsEngineTest::SetUp();
        stage_ = std::make_unique<BackupScreenStage>();
        // The last backup time is kept in the user defaults and outlives a screen. One left over
        // from another test would replace the text for "no backup yet".
        platform::UserDefaults::standard().removeObjectForKey(BackupViewController::kBackupsTimeKey);
    }
    void TearDown() override {
        // Holding is switched off before the held requests are let go, so none stays waiting, even
        // if a test stopped halfway. Alerts and the stage go next, and the engine's fixture last,
        // since the screen uses what it set up.
        emulator_->holdAnswers("/contacts", false);
        emulator_->releaseHeldRequests();
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        stage_.reset();
        platform::UserDefaults::standard().removeObjectForKey(BackupViewController::kBackupsTimeKey);
        ContactsEngineTest::TearDown();
    }

    // Pushes a new screen without animation and gives the UI 0.6 seconds to settle. The caller
    // shares ownership, so the screen's labels and buttons can still be read after it has been
    // popped.
    std::shared_ptr<BackupViewController> open() {
        auto screen = std::make_shared<BackupViewController>();
        stage_->navigation->pushViewController(screen, false);
        stage_->ui.advance(0.6);
        return screen;
    }
    void leave() {
        stage_->navigation->popViewController(false);
        stage_->ui.advance(0.6);
    }
    // Counts by path alone: cloud counts, backups and restores all go to "/contacts", so tests
    // compare the number before and after a step.
    std::size_t contactsRequests() const {
        std::size_t count = 0;
        for (const auto& request : emulator_->requestLog()) count += request.path == "/contacts";
        return count;
    }
    // The picture is taken and checked on every run, which shows that the screen can be drawn; a
    // file is written only when the variable is set. A failed assertion here ends this helper, not
    // the calling test.
    void keep(const std::string& name) {
        const auto image = stage_->ui.screenshot();
        ASSERT_FALSE(image.isNull()) << name;
        if (const char* directory = std::getenv("CV_RENDER_DIR")) image.writePNG(std::string(directory) + "/" + name + ".png");
    }

    std::unique_ptr<BackupScreenStage> stage_;
};

TEST_F(BackupScreenTest, CloudCountsShowUpTo999AndTheLastBackupTime) {
    auto screen = open();
    ASSERT_TRUE(runMainUntil([&] { return !recorder->read(&contacts_fixture::EngineRecorder::idle) && contactsRequests() == 1; }));
    // The wait above ends when the request is logged; this moment lets the screen take in the
    // answer.
    stage_->ui.advance(0.1);
    EXPECT_EQ(screen->title(), "联系人备份");
    EXPECT_EQ(screen->cloudText->text(), "0");
    EXPECT_FALSE(screen->recovery_button->isEnabled());
    EXPECT_TRUE(screen->backup_button->isEnabled());
    EXPECT_EQ(screen->backupsTimeText->text(), "您还没有备份过哦!");
    EXPECT_FALSE(screen->nativeText->isHidden());
    EXPECT_TRUE(screen->cirProgImageView->isHidden());
    keep("contacts_backup_idle");

    // 1000 is the first number past the limit and 999 the last that is shown in full. Each round
    // changes the text, from "0" to "999+" to "999", so a wait cannot be met by the text of the
    // round before.
    for (const auto& [count, shown] : std::vector<std::pair<std::int64_t, std::string>>{{1000, "999+"}, {999, "999"}}) {
        // The announced count is enough here: the label follows that number and no card is read.
        ASSERT_TRUE(emulator_->setContactsBackup("demo", "", count));
        ContactManager::instance().searchContactInfo();
        ASSERT_TRUE(runMainUntil([&] { return screen->cloudText->text() == shown; })) << count;
        EXPECT_TRUE(screen->recovery_button->isEnabled());
    }
    EXPECT_EQ(BackupViewController::getDisplayString(5000), "999+");
}

TEST_F(BackupScreenTest, TheMaskAsksAndCancelEnablesBothButtons) {
    // The cloud's count is awaited on screen (3, then 0), so that no answer comes in after the taps.
    ASSERT_TRUE(emulator_->setContactsBackup("demo", "", 3));
    auto screen = open();
    ASSERT_TRUE(runMainUntil([&] { return screen->cloudText->text() == "3"; }));
    ASSERT_TRUE(emulator_->setContactsBackup("demo", "", 0));
    ContactManager::instance().searchContactInfo();
    // Waits for the button as well as the text, because the answer "0" also disables the restore.
    // If that came after the taps below, it would undo what cancelling has just enabled.
    ASSERT_TRUE(runMainUntil([&] { return screen->cloudText->text() == "0" && !screen->recovery_button->isEnabled(); }));
    stage_->ui.tap("backup_button");
    stage_->ui.advance(0.5);
    ASSERT_TRUE(stage_->ui.findByText("本机联系人将合并云端记录,"));
    ASSERT_TRUE(stage_->ui.findByText("此过程中请不要退出,开始备份？"));
    // While the mask asks, the button beneath it is disabled, so a second tap cannot open another
    // one.
    EXPECT_FALSE(screen->backup_button->isEnabled());
    keep("contacts_backup_mask");
    stage_->ui.tap("取消");
    stage_->ui.advance(0.5);
    EXPECT_FALSE(stage_->ui.findByText("本机联系人将合并云端记录,"));
    EXPECT_TRUE(screen->backup_button->isEnabled());
    EXPECT_TRUE(screen->recovery_button->isEnabled());   // even with "0" in the cloud
    stage_->ui.tap("recovery_button");
    stage_->ui.advance(0.5);
    // The restore says that it removes the people of the device who are not in the backup.
    EXPECT_TRUE(stage_->ui.findByText("云端联系人将完全替换本机联系人,备份中没有的本机联系人将被删除,"));
    // Leaves by cancelling, so no restore is started.
    stage_->ui.tap("取消");
}

TEST_F(BackupScreenTest, ABackupRunsOnWhileTheScreenIsAwayAndShowsItsTimeAfter) {
    importPeople({{0, "张", "三", {{platform::kAddressBookMobileLabel, "1"}}},
                  {0, "李", "四", {{platform::kAddressBookMobileLabel, "2"}}},
                  {0, "王", "五", {{platform::kAddressBookMobileLabel, "3"}}}});
    auto screen = open();
    // The opening count must be sent before answers are held below; otherwise it would be held too
    // and the wait for one held request could be met by the wrong one.
    ASSERT_TRUE(runMainUntil([&] { return contactsRequests() == 1 && screen->nativeText->text() == "3"; }));
    emulator_->holdAnswers("/contacts", true);
    stage_->ui.tap("backup_button");
    stage_->ui.advance(0.5);
    stage_->ui.tap("确定");
    ASSERT_TRUE(pollMainUntil([&] { return emulator_->heldRequests("/contacts").size() == 1; }));
    // Uploading: past the conversion's 30 %, short of the end.
    ASSERT_TRUE(runMainUntil([&] { return !screen->cirProgImageView->isHidden() && std::stoi("0" + screen->progresslbl->text()) >= 30; }));
    // Kept as the lower bound for the screen opened later, which must not begin again from zero.
    const std::string running = screen->progresslbl->text();
    EXPECT_LE(std::stoi(running), 99);
    EXPECT_TRUE(screen->nativeText->isHidden());
    ASSERT_TRUE(screen->progCirAnim);
    stage_->ui.advance(0.5);   // a quarter turn
    keep("contacts_backup_running");

    leave();
    const std::size_t before = contactsRequests();
    // A second, new screen: whatever progress it shows has to come from the engine, which ran on
    // while no screen was there.
    auto again = open();
    EXPECT_EQ(contactsRequests(), before);   // no new cloud count while it runs
    EXPECT_FALSE(again->cirProgImageView->isHidden());
    // The "0" in front keeps std::stoi from throwing on an empty label and changes no number:
    // "045" is read as 45.
    EXPECT_GE(std::stoi("0" + again->progresslbl->text()), std::stoi(running));   // the engine's progress, picked up
    EXPECT_LE(std::stoi("0" + again->progresslbl->text()), 99);
    EXPECT_FALSE(again->backup_button->isEnabled());

    // Holding ends first, so that requests sent after the release, such as a new count, are
    // answered straight away.
    emulator_->holdAnswers("/contacts", false);
    emulator_->releaseHeldRequests();
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(toasts[0].message, "此次共上传备份3条记录");
    // 100 appears after the service's answer; while the upload was held, the label stayed at 99 or
    // below.
    ASSERT_TRUE(runMainUntil([&] { return again->progresslbl->text() == "100"; }));
    const auto saved = platform::UserDefaults::standard().stringForKey(BackupViewController::kBackupsTimeKey);
    ASSERT_TRUE(saved && !saved->empty());
    // The label and the stored value have to agree, since a screen opened later has only the
    // stored one to show.
    EXPECT_EQ(again->backupsTimeText->text(), "最近一次备份时间:" + *saved);
    ASSERT_TRUE(runMainUntil([&] { return again->cloudText->text() == "3"; }));
    // The buttons come back and the ring goes away with the idle signal, one second after the end.
    stage_->ui.advance(1.0);
    EXPECT_TRUE(again->backup_button->isEnabled());
    EXPECT_TRUE(again->cirProgImageView->isHidden());
}

TEST_F(BackupScreenTest, ACountWithTheServiceDownToastsItsFailure) {
    // Armed before the screen opens, because opening it is what sends the count.
    emulator_->failNextRequests("/contacts", 1, "ServiceUnavailable", 503);
    open();
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(toasts[0].message, "云端数据获取失败");
    EXPECT_FALSE(toasts[0].success);
}

TEST_F(BackupScreenTest, AnOutsideChangeWhileIdleUpdatesTheLocalCount) {
    auto screen = open();
    // Waits for the opening counts to be through, so that the change below meets an idle engine.
    ASSERT_TRUE(runMainUntil([&] { return screen->nativeText->text() == "0" && contactsRequests() == 1; }));
    // Written straight into the shared book and not through the engine, as another application
    // would do. People without a phone number count as well.
    platform::AddressBook::shared().importPeople({{0, "A", "B", {}}, {0, "C", "D", {}}});
    ASSERT_TRUE(runMainUntil([&] { return screen->nativeText->text() == "2"; }));
}

// One rule for the restore button on every change to the address book, a grant while the screen
// is open as much as an outside change: both buttons enabled, with the cloud's count "0" or not yet
// in; the count's answer disables the restore at "0". A restore asked for then asks first.
TEST_F(BackupScreenTest, EveryChangeToTheBookEnablesTheRestoreWhichAsksFirstWhenTheCloudIsEmpty) {
    auto& book = platform::AddressBook::shared();
    book.resetAuthorization();
    book.setAuthorizationStatus(platform::AddressBook::Denied);
    importPeople({{0, "A", "B", {}}, {0, "C", "D", {}}});
    auto screen = open();
    // Opening with access denied raises an alert; it is closed here so that it does not cover the
    // buttons tapped later.
    for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    ASSERT_FALSE(screen->recovery_button->isEnabled());
    // Held before access is granted, so the count that the grant sets off stays unanswered and the
    // buttons can be checked in between.
    emulator_->holdAnswers("/contacts", true);
    book.setAuthorizationStatus(platform::AddressBook::Authorized);   // granted in the settings
    ASSERT_TRUE(runMainUntil([&] {
        return screen->canRunNext && screen->nativeText->text() == "2" && emulator_->heldRequests("/contacts").size() == 1;
    }));
    EXPECT_EQ(screen->cloudText->text(), "0");
    EXPECT_TRUE(screen->backup_button->isEnabled());
    EXPECT_TRUE(screen->recovery_button->isEnabled());   // as after any change, the count not yet in
    emulator_->holdAnswers("/contacts", false);
    emulator_->releaseHeldRequests();
    // The text is "0" before and after the answer, so the button is the one visible sign that the
    // answer has arrived.
    ASSERT_TRUE(runMainUntil([&] { return !screen->recovery_button->isEnabled(); }));   // the answer: "0"
    EXPECT_TRUE(screen->backup_button->isEnabled());

    platform::AddressBook::shared().importPeople({{0, "E", "F", {}}});   // another application's change
    ASSERT_TRUE(runMainUntil([&] { return screen->nativeText->text() == "3"; }));
    EXPECT_TRUE(screen->recovery_button->isEnabled());
    EXPECT_EQ(screen->cloudText->text(), "0");
    stage_->ui.tap("recovery_button");
    stage_->ui.advance(0.5);
    // This confirms the screen's own mask. The question awaited next is the engine's second one,
    // asked because the cloud turned out to be empty.
    stage_->ui.tap("确定");
    ASSERT_TRUE(runMainUntil([&] { return !questions.empty(); }));
    EXPECT_EQ(questions[0], "提示|您的云端联系人为零，恢复将导致本机联系人数据为零,确认执行?|取消|确定");
    // Cancelled, so the removals made for the restore are dropped and all three people stay.
    pendingAnswer(0);
    EXPECT_EQ(platform::AddressBook::shared().people().size(), 3u);
}

TEST_F(BackupScreenTest, RefusedAccessAlertsOncePerRequestAndStillAsks) {
    auto& book = platform::AddressBook::shared();
    book.resetAuthorization();
    book.setAuthorizationStatus(platform::AddressBook::Denied);
    auto screen = open();
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    // Opening the screen asks for access once, and the refusal shows one alert.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "授权提示");
    EXPECT_EQ(alerts[0]->message(), "因系统权限限制，需要进\n入“系统设置->隐私->通讯录”开启通\n讯录权限许可后才能使用");
    EXPECT_FALSE(screen->canRunNext);
    EXPECT_EQ(book.accessRequestCount(), 1u);
    EXPECT_FALSE(screen->backup_button->isEnabled());
    EXPECT_FALSE(screen->recovery_button->isEnabled());
    // Without access the screen does not even ask the cloud for its count.
    EXPECT_EQ(contactsRequests(), 0u);
    EXPECT_FALSE(ABContactsManager::instance().requestAddressBookAccess());
    // Each refused request puts up its own alert, here on top of the first, which is still open.
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts().size(), 2u);
    EXPECT_EQ(book.accessRequestCount(), 2u);
    // The book is shared between tests, so access is granted again for those that follow.
    book.setAuthorizationStatus(platform::AddressBook::Authorized);
}

}  // namespace
