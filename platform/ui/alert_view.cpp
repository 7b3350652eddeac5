/*
 * Builds alerts as a card inside a full-screen dimming view, each hosted in its own window. show()
 * goes through a hook to present(), which rebuilds the card, opens the window and enters the alert
 * in a shared list that keeps it alive. A button tap tells the delegate and then goes through
 * dismissWithClickedButtonIndex(). The window pointer marks an alert as shown and is cleared
 * before the fade-out, whereas the dismissal counter moves when the fade has ended; showModal()
 * waits on that counter in a nested run of the main loop.
 */
#include "alert_view.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"

namespace platform::ui {

namespace {

// The shown alerts, held until dismissed.
std::vector<std::shared_ptr<AlertView>>& shown() {
    // Allocated once and never destroyed, so the list stays usable while other statics are torn
    // down at exit.
    static auto* alerts = new std::vector<std::shared_ptr<AlertView>>();
    return *alerts;
}

constexpr double kPadding = 16;
constexpr double kTopPadding = 20;
constexpr double kTextGap = 4;
constexpr double kFieldHeight = 28;
constexpr double kFieldGap = 8;
constexpr double kSeparator = 0.5;
constexpr double kCornerRadius = 12;
const Color kSeparatorColor = Color::rgb(200, 199, 204);

std::shared_ptr<Label> makeLabel(Font font) {
    auto label = std::make_shared<Label>();
    label->setFont(std::move(font));
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

// Lays `label` out at `y` across the card's text width; returns the bottom (y itself when empty).
double placeText(Label& label, double y) {
    if (label.text().empty()) {
        label.setFrame({kPadding, y, AlertView::kWidth - 2 * kPadding, 0});
        return y;
    }
    const double width = AlertView::kWidth - 2 * kPadding;
    const double height = label.sizeThatFits({width, kUnbounded}).height;
    label.setFrame({kPadding, y, width, height});
    return y + height;
}

}  // namespace

CV_REGISTER_CLASS(AlertView, "UIAlertView", "UIView");

AlertView::AlertView(std::string title, std::string message, std::string cancelButtonTitle)
    : AlertView(std::move(title), std::move(message), nullptr, std::move(cancelButtonTitle), {}) {}

AlertView::AlertView(std::string title, std::string message, const std::shared_ptr<AlertViewDelegate>& delegate,
                     std::string cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(delegate) {
    // The cancel title goes in first to get index 0. Without one, cancelIndex_ stays -1 and the
    // other buttons start at 0.
    if (!cancelButtonTitle.empty()) {
        buttonTitles_.push_back(std::move(cancelButtonTitle));
        cancelIndex_ = 0;
    }
    for (const auto& other : otherButtonTitles) buttonTitles_.push_back(other);
    // The alert view itself is the dimming layer; the card is a child of it. The card is left
    // empty here because rebuild() calls self(), which needs an owning shared_ptr that does not
    // exist yet during construction.
    setBackgroundColor(Color::black().withAlpha(0.4));
    card_ = std::make_shared<View>();
    card_->setBackgroundColor(Color::white(0.97));
    card_->layer()->setCornerRadius(kCornerRadius);
    card_->setClipsToBounds(true);
    titleLabel_ = makeLabel(Font::boldSystem(17));
    messageLabel_ = makeLabel(Font::system(13));
}

AlertView::~AlertView() = default;

// --- Contents ---

void AlertView::setTitle(std::string title) {
    title_ = std::move(title);
    if (built_) rebuild();
}

void AlertView::setMessage(std::string message) {
    message_ = std::move(message);
    if (built_) rebuild();
}

// Without a cancel button the index is -1, which the range check in buttonTitleAtIndex() turns
// into an empty string.
std::string AlertView::cancelButtonTitle() const { return buttonTitleAtIndex(cancelIndex_); }

std::int64_t AlertView::addButtonWithTitle(std::string title) {
    buttonTitles_.push_back(std::move(title));
    if (built_) rebuild();
    return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(std::int64_t index) const {
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[static_cast<std::size_t>(index)] : std::string();
}

void AlertView::setCancelButtonIndex(std::int64_t index) {
    cancelIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
    if (built_) rebuild();
}

std::int64_t AlertView::firstOtherButtonIndex() const {
    for (std::int64_t i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_) return i;
    return -1;
}

// Makes new fields even when the style is unchanged, so text already typed and pointers obtained
// from textFieldAtIndex() no longer belong to the alert.
void AlertView::setAlertViewStyle(AlertViewStyle style) {
    CV_ASSERT_MAIN_THREAD();
    style_ = style;
    for (const auto& field : fields_) field->removeFromSuperview();
    fields_.clear();
    const auto addField = [this](bool secure) {
        auto field = std::make_shared<TextField>();
        field->setSecureTextEntry(secure);
        field->setBorderStyle(TextBorderStyle::Line);
        field->setBackgroundColor(Color::white());
        fields_.push_back(std::move(field));
    };
    switch (style) {
        case AlertViewStyle::Default: break;
        case AlertViewStyle::SecureTextInput: addField(true); break;
        case AlertViewStyle::PlainTextInput: addField(false); break;
        case AlertViewStyle::LoginAndPasswordInput:
            addField(false);
            addField(true);
            break;
    }
    if (built_) rebuild();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(std::size_t index) const {
    return index < fields_.size() ? fields_[index] : nullptr;
}

// Recreates the buttons and separators but reuses the labels and text fields, so typed text
// survives a change of title or buttons. buttons_ and separators_ run parallel to buttonTitles_,
// and layoutSubviews() relies on that when it indexes them. Once built_ is set, the setters call
// this again to keep the card up to date.
void AlertView::rebuild() {
    built_ = true;
    // Walks a copy, since removing a view changes the card's own list of subviews.
    for (const auto& view : std::vector(card_->subviews())) view->removeFromSuperview();
    titleLabel_->setText(title_);
    messageLabel_->setText(message_);
    card_->addSubview(titleLabel_);
    card_->addSubview(messageLabel_);
    for (const auto& field : fields_) card_->addSubview(field);
    buttons_.clear();
    separators_.clear();
    for (std::int64_t i = 0; i < numberOfButtons(); ++i) {
        auto button = std::make_shared<Button>();
        button->setTitle(buttonTitles_[static_cast<std::size_t>(i)]);
        button->setTitleColor(Control::defaultTintColor());
        button->titleLabel()->setFont(i == cancelIndex_ ? Font::boldSystem(17) : Font::system(17));
        // The weak pointer avoids an ownership cycle, as the alert owns the button and the button
        // its action. The index is fixed when the button is made.
        button->addAction("buttonClicked:", ControlEvents::TouchUpInside,
                          [weak = std::weak_ptr<AlertView>(self()), i](Control&, const Event*) {
                              if (const auto alert = weak.lock()) alert->buttonTapped(i);
                          });
        card_->addSubview(button);
        buttons_.push_back(std::move(button));
        auto separator = std::make_shared<View>();
        separator->setBackgroundColor(kSeparatorColor);
        card_->addSubview(separator);
        separators_.push_back(std::move(separator));
    }
    if (card_->superview().get() != this) addSubview(card_);
    setNeedsLayout();
}

// Carries y down the card as the bottom of what has been placed, so its last value is the card's
// height. With a title 20 high, a message 32 high, no fields and two buttons, y goes 20, 40, 44,
// 76, 96 and ends at 140. Does nothing until rebuild() has run.
void AlertView::layoutSubviews() {
    if (!built_) return;
    double y = placeText(*titleLabel_, kTopPadding);
    // The gap separates the message from a title above it, so it is left out when there is no
    // title.
    if (!message_.empty()) y = placeText(*messageLabel_, title_.empty() ? y : y + kTextGap);
    for (const auto& field : fields_) {
        y += kFieldGap;
        field->setFrame({kPadding, y, kWidth - 2 * kPadding, kFieldHeight});
        y += kFieldHeight;
    }
    y += kTopPadding;
    // Two buttons side by side (the cancel button on the left), else one under another with the
    // cancel button last.
    if (buttons_.size() == 2) {
        const double half = kWidth / 2;
        buttons_[0]->setFrame({0, y, half, kButtonHeight});
        buttons_[1]->setFrame({half, y, half, kButtonHeight});
        // The first separator runs along the top of the row; the second stands upright between the
        // two halves.
        separators_[0]->setFrame({0, y, kWidth, kSeparator});
        separators_[1]->setFrame({half, y, kSeparator, kButtonHeight});
        y += kButtonHeight;
    } else {
        // Holds button indexes from top to bottom: three buttons with cancel index 0 give 1, 2, 0.
        // Frames change place here, but the indexes reported to the delegate do not.
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < buttons_.size(); ++i)
            if (static_cast<std::int64_t>(i) != cancelIndex_) order.push_back(i);
        if (cancelIndex_ >= 0) order.push_back(static_cast<std::size_t>(cancelIndex_));
        for (const std::size_t i : order) {
            separators_[i]->setFrame({0, y, kWidth, kSeparator});
            buttons_[i]->setFrame({0, y, kWidth, kButtonHeight});
            y += kButtonHeight;
        }
    }
    const Rect b = bounds();
    // Centres the card, but a card taller than the view starts at 0 so that its title stays on
    // screen.
    card_->setFrame({b.midX() - kWidth / 2, std::max(0.0, b.midY() - y / 2), kWidth, y});
}

// --- Showing and dismissing ---

void AlertView::show() {
    // present() is virtual, so a subclass's own presentation also runs through this hook.
    Interceptors::run<void(AlertView&)>(className(), "UIAlertView::show", [](AlertView& alert) { alert.present(); },
                                        *this);
}

void AlertView::present() {
    CV_ASSERT_MAIN_THREAD();
    if (window_) return;
    // Built before the window appears, and on each showing, so changes made since the last one are
    // included.
    rebuild();
    window_ = std::make_shared<Window>(Screen::main().bounds());
    window_->setWindowLevel(Window::kLevelAlert);
    setFrame(window_->bounds());
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setAlpha(1);
    window_->addSubview(self());
    window_->makeKeyAndVisible();
    // From here the list keeps the alert alive, so the caller may drop its own pointer. It is
    // entered before the notification is posted, so an observer already finds it in
    // visibleAlerts().
    shown().push_back(self());
    NotificationCenter::defaultCenter().post(kAlertViewDidShowNotification, this);
    if (const auto delegate = delegate_.lock()) delegate->willPresentAlertView(*this);
    if (!fields_.empty()) fields_.front()->becomeFirstResponder();
    // Just the card fades in; the dimming behind it is there at once.
    card_->setAlpha(0);
    View::animate(kAnimationDuration, [card = card_] { card->setAlpha(1); },
                  [weak = std::weak_ptr<AlertView>(self())](bool) {
                      const auto alert = weak.lock();
                      // An alert dismissed before the fade-in ends gets no did-present call.
                      if (!alert || !alert->isVisible()) return;
                      if (const auto delegate = alert->delegate_.lock()) delegate->didPresentAlertView(*alert);
                  });
}

namespace {
int& modalWaits() {
    static int waits = 0;
    return waits;
}
}  // namespace

ModalWait::ModalWait() {
    // Counted before the notification goes out, so an observer that asks underWay() sees this wait
    // included. Nested waits each add one.
    ++modalWaits();
    NotificationCenter::defaultCenter().post(kModalWaitDidBeginNotification);
}
ModalWait::~ModalWait() { --modalWaits(); }
int ModalWait::underWay() { return modalWaits(); }

// Waits for the counter to change rather than for a flag, so the same alert can be shown modally
// again: with two earlier dismissals it waits for the third. The count is read before show(), so a
// dismissal made while the alert is being presented still ends the wait. On an alert already
// shown, it waits for that showing to end.
std::int64_t AlertView::showModal() {
    CV_ASSERT_MAIN_THREAD();
    // Dismissal takes the alert off the shared list, yet its members are still read after the
    // loop.
    const auto keep = self();
    const auto before = dismissals_;
    const ModalWait waiting;
    show();
    RunLoop::main().runUntil([this, before] { return dismissals_ != before; },
                             std::numeric_limits<double>::infinity());
    return lastDismissIndex_;
}

// The delegate may dismiss the alert itself during the click call; the dismissal below then finds
// no window and returns, so the delegate's index stands. Taps that arrive after a dismissal has
// begun are ignored for the same reason.
void AlertView::buttonTapped(std::int64_t index) {
    if (!window_) return;
    const auto keep = self();
    if (const auto delegate = delegate_.lock()) delegate->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(std::int64_t buttonIndex, bool animated) {
    CV_ASSERT_MAIN_THREAD();
    if (!window_) return;
    // Taken before the erase below, which may drop the last other reference to the alert.
    const auto keep = self();
    std::erase(shown(), keep);
    // Cleared before the delegate is called, so a nested dismissal returns at the check above and
    // isVisible() is already false in the will-dismiss call.
    auto window = std::exchange(window_, nullptr);
    endEditing(true);
    if (const auto delegate = delegate_.lock()) delegate->alertViewWillDismissWithButtonIndex(*this, buttonIndex);
    // Owns both the alert and its window, so they last until the fade-out is over even if nobody
    // else holds them.
    auto finish = [keep, window, buttonIndex] {
        keep->removeFromSuperview();
        window->setHidden(true);
        // Undoes the fade-out, which leaves the view at alpha 0.
        keep->setAlpha(1);
        // Index and counter are set before the delegate hears of it, so a modal wait ends with
        // this index.
        keep->lastDismissIndex_ = buttonIndex;
        ++keep->dismissals_;
        if (const auto delegate = keep->delegate_.lock())
            delegate->alertViewDidDismissWithButtonIndex(*keep, buttonIndex);
    };
    if (!animated) return finish();
    // The window stays on screen during the fade, so its input is turned off first.
    window->setUserInteractionEnabled(false);
    View::animate(kAnimationDuration, [this] { setAlpha(0); }, [finish = std::move(finish)](bool) { finish(); });
}

// Passes -1 to the delegate when there is no cancel button. Without animation, did-dismiss has
// been sent by the time this returns.
void AlertView::dismiss() { dismissWithClickedButtonIndex(cancelIndex_, false); }

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
    CV_ASSERT_MAIN_THREAD();
    // The caller gets a copy, so it can dismiss alerts while walking the result.
    return shown();
}

}  // namespace platform::ui
