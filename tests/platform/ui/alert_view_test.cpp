// Alert views and action sheets: buttons and their indexes, taps through the UI driver, the
// delegate's order, the blocking form, text fields, and how an alert looks.
#include "platform/ui/alert_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/control.h"
#include "platform/ui/driver.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "test_views.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

using Log = std::vector<std::string>;

// Writes every delegate call as a line of text in order of arrival, with the button index
// appended, so that a test can compare a whole exchange, order included, with one Log.
class RecordingAlertDelegate : public AlertViewDelegate {
public:
    Log calls;
    void willPresentAlertView(AlertView&) override { calls.push_back("willPresent"); }
    void didPresentAlertView(AlertView&) override { calls.push_back("didPresent"); }
    void alertViewClickedButtonAtIndex(AlertView&, std::int64_t index) override {
        calls.push_back("clicked " + std::to_string(index));
    }
    void alertViewWillDismissWithButtonIndex(AlertView&, std::int64_t index) override {
        calls.push_back("willDismiss " + std::to_string(index));
    }
    void alertViewDidDismissWithButtonIndex(AlertView&, std::int64_t index) override {
        calls.push_back("didDismiss " + std::to_string(index));
    }
};

// Uses the same words as the alert's recorder, so the expected logs of sheets and alerts read
// alike.
class RecordingSheetDelegate : public ActionSheetDelegate {
public:
    Log calls;
    void willPresentActionSheet(ActionSheet&) override { calls.push_back("willPresent"); }
    void didPresentActionSheet(ActionSheet&) override { calls.push_back("didPresent"); }
    void actionSheetClickedButtonAtIndex(ActionSheet&, std::int64_t index) override {
        calls.push_back("clicked " + std::to_string(index));
    }
    void actionSheetWillDismissWithButtonIndex(ActionSheet&, std::int64_t index) override {
        calls.push_back("willDismiss " + std::to_string(index));
    }
    void actionSheetDidDismissWithButtonIndex(ActionSheet&, std::int64_t index) override {
        calls.push_back("didDismiss " + std::to_string(index));
    }
};

// Gives each test a recording delegate and a driver for taps and typing, and undoes the shared
// state that alerts and device choices leave behind.
class AlertViewTest : public uitest::UiTest {
protected:
    void TearDown() override {
        // The list of visible alerts belongs to the class, not to a test, so one left open by a
        // failed check would turn up in the next test. The selected device is shared in the same
        // way, and the tablet test changes it.
        for (const auto& alert : AlertView::visibleAlerts()) alert->dismiss();
        Screen::main().selectDevice("phone");
        UiTest::TearDown();
    }
    // Gives the buttons these indexes: 取消 is 0, 确定 is 1 and 删除 is 2. The expected logs below
    // depend on that order.
    std::shared_ptr<AlertView> makeAlert() {
        return std::make_shared<AlertView>("标题", "消息", delegate, "取消", std::vector<std::string>{"确定", "删除"});
    }

    std::shared_ptr<RecordingAlertDelegate> delegate = std::make_shared<RecordingAlertDelegate>();
    UIDriver driver;
};

TEST_F(AlertViewTest, ButtonsCountFromTheCancelButton) {
    const auto alert = makeAlert();
    EXPECT_EQ(alert->numberOfButtons(), 3);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->cancelButtonTitle(), "取消");
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "删除");
    // An index past the end or below zero gives an empty title instead of failing.
    EXPECT_EQ(alert->buttonTitleAtIndex(3), "");
    EXPECT_EQ(alert->buttonTitleAtIndex(-1), "");
    // The answer is the new button's index: three buttons were there, 0 to 2, so it gets 3.
    EXPECT_EQ(alert->addButtonWithTitle("更多"), 3);
    // Four buttons have the indexes 0 to 3, so 9 names none of them and the alert is left without
    // a cancel button. The first other button then moves from 1 to 0, as there is no cancel button
    // to skip.
    alert->setCancelButtonIndex(9);
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_EQ(alert->cancelButtonTitle(), "");
    EXPECT_EQ(alert->firstOtherButtonIndex(), 0);

    // An empty cancel title adds no button, so both indexes are -1.
    const auto plain = std::make_shared<AlertView>("提示", "", "");
    EXPECT_EQ(plain->numberOfButtons(), 0);
    EXPECT_EQ(plain->cancelButtonIndex(), -1);
    EXPECT_EQ(plain->firstOtherButtonIndex(), -1);
}

TEST_F(AlertViewTest, ATapTellsTheDelegateTheIndexThenDismisses) {
    const auto alert = makeAlert();
    alert->show();
    // If the second call counted, the list would hold the alert twice or the log a second
    // willPresent.
    alert->show();   // once
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(AlertView::visibleAlerts(), std::vector<std::shared_ptr<AlertView>>{alert});
    EXPECT_GE(alert->window()->windowLevel(), Window::kLevelAlert);
    // The presentation ends only when the clock has run through its animation, and didPresent
    // comes with that end.
    advanceAndRun(AlertView::kAnimationDuration);
    EXPECT_EQ(delegate->calls, (Log{"willPresent", "didPresent"}));

    driver.tap("删除");
    // The alert stops being visible with the tap itself, while its window stays until the fade is
    // over; didDismiss is held back until then.
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_EQ(delegate->calls, (Log{"willPresent", "didPresent", "clicked 2", "willDismiss 2"}));
    EXPECT_NE(alert->window(), nullptr);   // fading out
    advanceAndRun(AlertView::kAnimationDuration);
    EXPECT_EQ(delegate->calls.back(), "didDismiss 2");
    EXPECT_EQ(driver.findByText("删除"), nullptr);
    EXPECT_EQ(alert->window(), nullptr);

    // Dismissed in code: no click; the plain dismissal answers the cancel index at once.
    delegate->calls.clear();
    // The clock does not move between the two calls, so the presentation never finishes and
    // didPresent is missing from the log. didDismiss follows without any advance because the plain
    // dismissal is not animated.
    alert->show();
    alert->dismiss();
    EXPECT_EQ(delegate->calls, (Log{"willPresent", "willDismiss 0", "didDismiss 0"}));
    alert->dismiss();   // not shown: nothing
    EXPECT_EQ(delegate->calls.size(), 3u);
}

TEST_F(AlertViewTest, ShowModalWaitsForTheAnswer) {
    const auto alert = makeAlert();
    // showModal does not return before the answer, so the tap has to be queued first and runs
    // inside the wait. It must also move the clock there, or the fade would not finish.
    RunLoop::main().post([this] {
        driver.tap("确定");
        driver.advance(AlertView::kAnimationDuration);
    });
    EXPECT_EQ(alert->showModal(), 1);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(delegate->calls.back(), "didDismiss 1");

    // A dismissal in code answers with its index.
    RunLoop::main().post([alert] { alert->dismiss(); });
    EXPECT_EQ(alert->showModal(), 0);
}

// A modal wait's start and an alert shown are announced, in that order for a modal alert; a shown
// alert shown again is not announced again.
TEST_F(AlertViewTest, AModalWaitAndAnAlertShownAreAnnounced) {
    const auto alert = makeAlert();
    Log heard;
    auto& center = NotificationCenter::defaultCenter();
    // The null object subscribes to the notification from any sender, which is why the handler
    // compares the sender with this alert.
    const auto shown = center.observe(kAlertViewDidShowNotification, nullptr, [&](const Notification& note) {
        heard.push_back(note.object == alert.get() ? "alert shown" : "another alert shown");
        // The alert has already joined the visible ones by the time it is announced.
        EXPECT_EQ(AlertView::visibleAlerts().back(), alert);
    });
    // The count is read inside the handler and already includes the wait being announced.
    const auto waits = center.observe(kModalWaitDidBeginNotification, nullptr, [&](const Notification&) {
        heard.push_back("modal wait " + std::to_string(ModalWait::underWay()));
    });
    RunLoop::main().post([alert] { alert->dismiss(); });
    EXPECT_EQ(alert->showModal(), 0);
    alert->show();
    alert->show();
    alert->dismiss();
    { const ModalWait waiting; }
    // The first two entries come from showModal, the third from show(), whose repetition adds
    // nothing, and the last from the bare ModalWait. That one counts 1 again, so the modal alert's
    // wait had ended.
    EXPECT_EQ(heard, (Log{"modal wait 1", "alert shown", "alert shown", "modal wait 1"}));
    // The handlers refer to locals of this test while the center is shared, so they must be gone
    // before the test returns.
    center.remove(shown);
    center.remove(waits);
}

TEST_F(AlertViewTest, StylesGiveTheirTextFields) {
    const auto alert = makeAlert();
    EXPECT_EQ(alert->textFieldAtIndex(0), nullptr);
    // One entry for each field the style should have, in order, saying whether its text is hidden;
    // the number of entries is also the first index without a field.
    struct Case {
        AlertViewStyle style;
        std::vector<bool> secure;
    };
    // Default comes last, so the two fields of the login style must disappear again.
    for (const Case& c : {Case{AlertViewStyle::PlainTextInput, {false}}, Case{AlertViewStyle::SecureTextInput, {true}},
                          Case{AlertViewStyle::LoginAndPasswordInput, {false, true}}, Case{AlertViewStyle::Default, {}}}) {
        alert->setAlertViewStyle(c.style);
        EXPECT_EQ(alert->alertViewStyle(), c.style);
        for (std::size_t i = 0; i < c.secure.size(); ++i) {
            ASSERT_NE(alert->textFieldAtIndex(i), nullptr);
            EXPECT_EQ(alert->textFieldAtIndex(i)->isSecureTextEntry(), c.secure[i]);
        }
        EXPECT_EQ(alert->textFieldAtIndex(c.secure.size()), nullptr);
    }

    // Shown, the first field takes the typing; the dismissal ends the editing.
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    alert->show();
    // Nothing was tapped, so the text arrives only if showing the alert made its field the first
    // responder.
    driver.typeText("文件夹");
    EXPECT_EQ(alert->textFieldAtIndex(0)->text(), "文件夹");
    driver.tap("确定");
    EXPECT_FALSE(alert->textFieldAtIndex(0)->isFirstResponder());
}

TEST_F(AlertViewTest, RendersACardOverTheDimmedScreen) {
    // The white window gives a known backdrop: dimmed by 40 % black it becomes 1 × (1 − 0.4) =
    // 0.6.
    const auto window = showWindow();
    window->setBackgroundColor(Color::white());
    const auto alert = std::make_shared<AlertView>("提示", "网络不可用", nullptr, "取消", std::vector<std::string>{"确定"});
    alert->show();
    advanceAndRun(AlertView::kAnimationDuration);
    const auto path = (std::filesystem::temp_directory_path() / "cloudvelto-alert-test.png").string();
    ASSERT_TRUE(driver.saveScreenshot(path));
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Removed as soon as its bytes are read, so a failing check below leaves no file behind.
    std::filesystem::remove(path);
    // Decoding at the screen's scale lets the image be sampled in points, the unit of the view
    // frames below.
    const Image image = Image::decode(png, Screen::main().scale());
    ASSERT_TRUE(image);

    const auto confirm = driver.view("确定");
    const Rect button = confirm->convertRectToView(confirm->bounds(), nullptr);
    // Only the card's left edge is needed: half the card's width to the left of the screen's
    // middle. Its top and height are left at 0 and must not be used.
    const Rect card{Screen::main().bounds().midX() - AlertView::kWidth / 2, 0, AlertView::kWidth, 0};
    // Outside the card: white under 40 % black; the card: nearly white; the button: blue text.
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {5, 5}), Color::white(0.6)));
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {card.minX() - 3, button.midY()}), Color::white(0.6)));
    EXPECT_TRUE(uitest::near(uitest::colorAt(image, {card.minX() + 4, button.minY() - 4}), Color::white(0.97)));
    // The search is kept one point inside the button so that its edges do not count as part of the
    // title.
    const Rect ink = uitest::inkBox(image, button.insetBy(1, 1), Color::white(0.97));
    ASSERT_FALSE(ink.isNull());
    bool tinted = false;
    // Smoothed glyph edges blend the tint with the card, so one matching sample is enough. Both
    // loops stop as soon as it is found.
    for (double y = ink.minY(); y < ink.maxY() && !tinted; y += 0.5)
        for (double x = ink.minX(); x < ink.maxX() && !tinted; x += 0.5)
            tinted = uitest::near(uitest::colorAt(image, {x, y}), Control::defaultTintColor(), 0.05);
    EXPECT_TRUE(tinted) << "the title is drawn in the tint";
}

// --- Action sheets ---

class ActionSheetTest : public AlertViewTest {
protected:
    // A sheet is shown in a view, so a window has to be there, made after the base fixture is set
    // up.
    void SetUp() override {
        AlertViewTest::SetUp();
        root = showWindow();
    }
    // Gives the rows these indexes: 删除 is 0, 上传 is 1, 下载 is 2 and 取消 is 3. The cancel button
    // counts last here, whereas in an alert it counts first.
    std::shared_ptr<ActionSheet> makeSheet() {
        return std::make_shared<ActionSheet>("选择操作", sheetDelegate, "取消", "删除",
                                             std::vector<std::string>{"上传", "下载"});
    }

    std::shared_ptr<Window> root;
    std::shared_ptr<RecordingSheetDelegate> sheetDelegate = std::make_shared<RecordingSheetDelegate>();
};

TEST_F(ActionSheetTest, IndexesRunFromTheDestructiveButtonToTheCancelButton) {
    const auto sheet = makeSheet();
    EXPECT_EQ(sheet->numberOfButtons(), 4);
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->buttonTitleAtIndex(3), "取消");
    // Empty titles add neither a destructive nor a cancel button, so the single other button
    // starts at 0.
    const auto bare = std::make_shared<ActionSheet>("", nullptr, "", "", std::vector<std::string>{"一"});
    EXPECT_EQ(bare->cancelButtonIndex(), -1);
    EXPECT_EQ(bare->destructiveButtonIndex(), -1);
    EXPECT_EQ(bare->firstOtherButtonIndex(), 0);
}

TEST_F(ActionSheetTest, ARowTapReportsItsIndex) {
    const auto sheet = makeSheet();
    sheet->showInView(*root);
    ASSERT_TRUE(sheet->isVisible());
    advanceAndRun(ActionSheet::kAnimationDuration);
    // The cancel button stands apart at the bottom, the rows above it.
    const auto cancel = driver.view("取消");
    const auto download = driver.view("下载");
    const Rect cancelFrame = cancel->convertRectToView(cancel->bounds(), nullptr);
    // The cancel button's lower edge lies exactly one margin above the bottom of the screen.
    EXPECT_EQ(cancelFrame.maxY(), Screen::main().bounds().height() - ActionSheet::kMargin);
    EXPECT_LT(download->convertRectToView(download->bounds(), nullptr).maxY(), cancelFrame.minY());

    driver.tap("下载");
    // As with alerts, the sheet is no longer visible right after the tap, and didDismiss needs the
    // animation to run out.
    EXPECT_FALSE(sheet->isVisible());
    advanceAndRun(ActionSheet::kAnimationDuration);
    EXPECT_EQ(sheetDelegate->calls, (Log{"willPresent", "didPresent", "clicked 2", "willDismiss 2", "didDismiss 2"}));
    EXPECT_EQ(driver.findByText("下载"), nullptr);

    // A tap above the rows is the cancel button's.
    sheetDelegate->calls.clear();
    sheet->showInView(*root);
    advanceAndRun(ActionSheet::kAnimationDuration);
    // This tap hits no row, yet the delegate hears a full click on index 3, not just a dismissal.
    tap({160, 40});
    advanceAndRun(ActionSheet::kAnimationDuration);
    EXPECT_EQ(sheetDelegate->calls, (Log{"willPresent", "didPresent", "clicked 3", "willDismiss 3", "didDismiss 3"}));
}

TEST_F(ActionSheetTest, OnTabletsASheetFromARectIsACardWithoutCancel) {
    // The device is chosen before the window is made, so the window replacing the one from SetUp
    // belongs to the tablet's screen.
    Screen::main().selectDevice("tablet");
    root = showWindow();
    const auto sheet = makeSheet();
    sheet->showFromRect({100, 100, 40, 40}, *root, false);
    advanceAndRun(0);
    // The cancel button is not drawn but keeps its index: the tap outside the card further down
    // still reports 3.
    EXPECT_EQ(driver.findByText("取消"), nullptr);
    const auto upload = driver.view("上传");
    const Rect frame = upload->convertRectToView(upload->bounds(), nullptr);
    EXPECT_EQ(frame.width(), ActionSheet::kCardWidth);
    // The rectangle reaches from 100 to 100 + 40 = 140, so the card's rows lie below it.
    EXPECT_GT(frame.minY(), 140);
    tap({900, 600});
    advanceAndRun(ActionSheet::kAnimationDuration);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheetDelegate->calls, (Log{"willPresent", "didPresent", "clicked 3", "willDismiss 3", "didDismiss 3"}));
}

}  // namespace
