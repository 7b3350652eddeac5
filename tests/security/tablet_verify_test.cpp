// The tablet's code panel: a centred modal of 300 x 190 points that hands a code of any non-empty
// length to its delegate, refuses an empty one with an alert, and on cancel tells the tablet list
// and closes.
#include <gtest/gtest.h>

#include "UI/CommonUI/popups/UICustomModal.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/text_field.h"
#include "security/screens/SecurityInputController.h"
#include "security/security_fixture.h"

namespace {

// Counts the requests for a code and keeps the codes handed over. The panel leaves both the
// sending and the checking to this delegate.
class RecordingPanelDelegate : public VerifyViewControllerDelegate {
public:
    void getCodeKey() override { ++codeRequests; }
    void sureVerityKey(const std::string& code) override { codes.push_back(code); }
    int codeRequests = 0;
    std::vector<std::string> codes;
};

class TabletVerifyTest : public securitytest::SecurityFixture<browsertest::TabletBrowserTest> {
protected:
    void TearDown() override {
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
        while (!UICustomModalManager::instance().modalVCArr().empty()) CustomModal::dismissCustomModal();
        SecurityFixture::TearDown();
    }
};

TEST_F(TabletVerifyTest, ThePanelTakesAnyNonEmptyCodeAndClosesOnCancel) {
    auto panel = std::make_shared<secrityVerifyViewController_iPad>();
    auto delegate = std::make_shared<RecordingPanelDelegate>();
    panel->delegate = delegate;
    CustomModal::showCustomModal(panel, false, true);
    ui.advance(0.5);
    EXPECT_EQ(panel->preferredContentSize().width, 300);
    EXPECT_EQ(panel->preferredContentSize().height, 190);
    ui.tap("获取验证码");
    EXPECT_EQ(delegate->codeRequests, 1);

    // Nothing has been typed, so the confirm must end in the alert without reaching the delegate.
    ui.tap("确定");
    ui.advance(0.3);
    EXPECT_NE(ui.findByText(secrityVerifyViewController_iPad::kEmptyCode), nullptr);
    EXPECT_TRUE(delegate->codes.empty());
    // The alert is closed and given time to leave, so that the taps that follow go to the panel.
    for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
    ui.advance(0.3);

    // Two digits and six digits both go through as typed, so the panel applies no length rule. It
    // also stays open after a confirm, which is why the field is emptied before the second code.
    for (const std::string code : {"12", "123456"}) {
        panel->txtFeild->setText("");
        ui.typeText(*panel->txtFeild, code);
        ui.tap("确定");
    }
    EXPECT_EQ(delegate->codes, (std::vector<std::string>{"12", "123456"}));
    keepRender("private_code_panel_tablet.png");

    int dismissals = 0;
    // The observer writes to a local variable by reference, so it must be removed before the test
    // returns; a later notification would otherwise touch a dead variable.
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        secrityVerifyViewController_iPad::kDismissNotification, nullptr,
        [&dismissals](const platform::Notification&) { ++dismissals; });
    ui.tap("取消");
    ui.advance(0.5);
    platform::NotificationCenter::defaultCenter().remove(token);
    // The cancel posts the notification exactly once, besides closing the panel.
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(UICustomModalManager::instance().modalVCArr().empty());
}

}  // namespace
