/*
 * Turns alerts and action sheets that answer through callbacks into calls that return the answer.
 * A question creates its delegate, shows the alert and nests the run loop until the delegate's
 * flag is set, then reads the index and text left there. Sheets go through one shared waiting
 * function that takes the way of showing as a callable. Text questions add a tagged field after
 * the alert has been given its size, and the delegate finds it again by that tag.
 */
#include "UI/CommonUI/alerts/BlockingAlert.h"

#include <functional>

#include "UI/CommonUI/alerts/AlertModalResult.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/animation.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"

using platform::ui::ActionSheet;
using platform::ui::AlertView;
using platform::ui::TextField;

namespace {

// Seconds between showing a text question and moving its alert.
constexpr double kBlockingMoveDelay = 0.7;

std::shared_ptr<TextField> makeBlockingTextField() {
    auto field = std::make_shared<TextField>(platform::Rect(0, 0, 260, 30));
    field->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
    // The tag is how the click handler and moveAlert find the field again; without it the typed
    // text would not be collected.
    field->setTag(BlockingAlertDelegate::kTextFieldTag);
    field->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    field->setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);
    field->setKeyboardAppearance(platform::ui::KeyboardAppearance::Alert);
    field->setAutocapitalizationType(platform::ui::TextAutocapitalizationType::Words);
    field->setAutocorrectionType(platform::ui::TextAutocorrectionType::No);
    return field;
}

// Adds the field once the alert's bounds are known, centred `lift` points above the middle.
void placeBlockingTextField(AlertView& alert, const std::shared_ptr<TextField>& field, double lift) {
    auto weak = std::weak_ptr<AlertView>(std::static_pointer_cast<AlertView>(alert.shared_from_this()));
    auto placeRef = std::make_shared<std::function<void()>>();
    *placeRef = [weak, field, lift, placeRef = std::weak_ptr<std::function<void()>>(placeRef)] {
        const auto shown = weak.lock();
        if (!shown) return;
        const platform::Rect b = shown->bounds();
        if (b.width() <= 0 || b.height() <= 0) {
            if (const auto again = placeRef.lock()) platform::RunLoop::main().post(*again);
            return;
        }
        // With bounds of 270 by 150 and a lift of 10, the field's centre is (135, 65); a lift of 0
        // puts it in the exact middle.
        field->setCenter({b.width() / 2, b.height() / 2 - lift});
        shown->addSubview(field);
    };
    platform::RunLoop::main().post([placeRef] { (*placeRef)(); });
}

// Records the sheet's answer for one call.
class ActionSheetModalDelegate : public platform::ui::ActionSheetDelegate {
public:
    void actionSheetClickedButtonAtIndex(ActionSheet&, std::int64_t index) override {
        alertmodal::setSharedModalResult(index);
        clicked = true;
    }
    // The wait ends on dismissal rather than on the click, so the caller goes on once the sheet
    // has reported itself gone.
    void actionSheetDidDismissWithButtonIndex(ActionSheet&, std::int64_t) override { done = true; }
    bool clicked = false, done = false;
};

std::int64_t waitForActionSheet(ActionSheet& sheet, const std::function<void()>& showing) {
    // The caller passes a plain reference, so this keeps the sheet alive while other events run in
    // the nested loop.
    const auto keep = sheet.shared_from_this();
    // Owned here and by the wait's condition, because the sheet itself holds its delegate weakly.
    auto delegate = std::make_shared<ActionSheetModalDelegate>();
    sheet.setDelegate(delegate);
    showing();
    // A sheet that did not appear may report no dismissal, and waiting for one could then hang the
    // caller.
    if (!sheet.isVisible()) return alertmodal::sharedModalResult();
    alertmodal::waitUntil([delegate] { return delegate->done; });
    return alertmodal::sharedModalResult();
}

}  // namespace

// --- The delegate ---

void BlockingAlertDelegate::alertViewClickedButtonAtIndex(AlertView& alert, std::int64_t chosen) {
    // The text is copied at the moment of the click. An alert without a text field under this tag
    // leaves it empty.
    if (const auto field = std::dynamic_pointer_cast<TextField>(alert.viewWithTag(kTextFieldTag)))
        text = field->text();
    index = chosen;
    // This flag alone ends the wait, so the text and index are already in place when the waiting
    // call reads them.
    answered = true;
}

bool BlockingAlertDelegate::isLandscape() {
    const auto o = platform::ui::Screen::main().orientation();
    return o == platform::ui::InterfaceOrientation::LandscapeLeft ||
           o == platform::ui::InterfaceOrientation::LandscapeRight;
}

void BlockingAlertDelegate::moveAlert(AlertView& alert) {
    // Fixed centres in points, one for each orientation: (240, 90) in landscape and (160, 180) in
    // portrait.
    const platform::Point centre = isLandscape() ? platform::Point{240, 90} : platform::Point{160, 180};
    auto shown = std::static_pointer_cast<AlertView>(alert.shared_from_this());
    // The animation block takes a shared pointer, so the alert stays alive until the block is
    // released.
    platform::ui::View::animate(0.25, 0, platform::ui::AnimationOptions::CurveEaseInOut,
                                [shown, centre] { shown->setCenter(centre); });
    if (const auto field = alert.viewWithTag(kTextFieldTag)) field->becomeFirstResponder();
}

void BlockingAlertDelegate::wait() const {
    // The condition refers to this object, so the caller must hold the delegate for the whole
    // wait; the questions below do so with a local pointer.
    alertmodal::waitUntil([this] { return answered; });
}

// --- Questions ---

std::uint64_t BlockingAlert::askWithCancel(const std::string& question, const std::string& cancelTitle,
                                           const std::vector<std::string>& buttons) {
    auto delegate = std::make_shared<BlockingAlertDelegate>();
    auto alert = std::make_shared<AlertView>(question, "", delegate, cancelTitle, std::vector<std::string>{});
    // Buttons are added in list order, and that order decides the index returned.
    for (const auto& title : buttons) alert->addButtonWithTitle(title);
    alert->show();
    delegate->wait();
    return static_cast<std::uint64_t>(delegate->index);
}

void BlockingAlert::say(const std::string& message) {
    auto delegate = std::make_shared<BlockingAlertDelegate>();
    auto alert = std::make_shared<AlertView>(message, "", delegate, "", std::vector<std::string>{"Okay"});
    alert->show();
    delegate->wait();
}

bool BlockingAlert::ask(const std::string& question) {
    return askWithCancel(question, "", {"取消", "确定"}) == 0;
}

// The cancel title takes index 0 and moves the listed buttons up by one, so OK is 1. In ask there
// is no cancel title and the list itself starts at 0.
bool BlockingAlert::confirm(const std::string& question) { return askWithCancel(question, "Cancel", {"OK"}) == 1; }

std::optional<std::string> BlockingAlert::textQueryWith(const std::string& question, const std::string& prompt,
                                                        const std::string& button1, const std::string& button2) {
    auto delegate = std::make_shared<BlockingAlertDelegate>();
    auto alert = std::make_shared<AlertView>(question, "\n", delegate, button1, std::vector<std::string>{button2});
    auto field = makeBlockingTextField();
    field->setPlaceholder(prompt);
    field->setKeyboardType(platform::ui::KeyboardType::ASCIICapable);
    alert->show();
    // Placing only queues the work, so the field appears once the wait below runs the loop.
    placeBlockingTextField(*alert, field, 10);
    // The timer holds both objects weakly and checks again that the alert is visible and
    // unanswered, since either may have changed within the 0.7 seconds.
    const auto moving = platform::RunLoop::main().postDelayed(
        kBlockingMoveDelay, [weakDelegate = std::weak_ptr<BlockingAlertDelegate>(delegate),
                             weakAlert = std::weak_ptr<AlertView>(alert)] {
            const auto d = weakDelegate.lock();
            const auto a = weakAlert.lock();
            if (d && a && a->isVisible() && !d->answered) d->moveAlert(*a);
        });
    delegate->wait();
    // An answer given before the delay has passed leaves the timer pending, so it is cancelled
    // here.
    if (moving) moving->invalidate();
    if (delegate->index == 0) return std::nullopt;
    return delegate->text;
}

std::optional<std::string> BlockingAlert::askWithTextPrompt(const std::string& question, const std::string& prompt) {
    return textQueryWith(question, prompt, "Cancel", "OK");
}

// --- Alert and sheet extensions ---

std::int64_t AlertViewModal::showModal(AlertView& alert) {
    alert.setDelegate(nullptr);
    const std::int64_t index = alert.showModal();
    alertmodal::setSharedModalResult(index);
    return index;
}

std::optional<std::string> AlertViewModal::showModalWithText(AlertView& alert) {
    auto field = makeBlockingTextField();
    field->setKeyboardType(platform::ui::KeyboardType::Default);
    // Queued before showing, because showModal returns only with the answer, which would be too
    // late to add the field.
    placeBlockingTextField(alert, field, 0);
    const std::int64_t index = showModal(alert);
    if (index == 0) return std::nullopt;
    // Read from the field itself: showModal cleared the delegate, so no click handler has copied
    // the text. The local pointer keeps the field alive after the alert has closed.
    return field->text();
}

std::int64_t ActionSheetModal::showModalFromTabBar(ActionSheet& sheet, platform::ui::View& tabBar) {
    // Capturing by reference is enough here and in the functions below, since the callable runs
    // before waitForActionSheet returns.
    return waitForActionSheet(sheet, [&] { sheet.showFromTabBar(tabBar); });
}

std::int64_t ActionSheetModal::showModalFromToolbar(ActionSheet& sheet, platform::ui::View& toolbar) {
    return waitForActionSheet(sheet, [&] { sheet.showFromToolbar(toolbar); });
}

std::int64_t ActionSheetModal::showModalInView(ActionSheet& sheet, platform::ui::View& view) {
    return waitForActionSheet(sheet, [&] { sheet.showInView(view); });
}

std::int64_t ActionSheetModal::showModalFromBarButtonItem(ActionSheet& sheet, platform::ui::BarButtonItem& item,
                                                          bool animated) {
    return waitForActionSheet(sheet, [&] { sheet.showFromBarButtonItem(item, animated); });
}

std::int64_t ActionSheetModal::showModalFromRect(ActionSheet& sheet, const platform::Rect& rect,
                                                 platform::ui::View& view, bool animated) {
    return waitForActionSheet(sheet, [&] { sheet.showFromRect(rect, view, animated); });
}
