// Alert views: a title, a message, optional text fields and buttons on a card over everything on
// screen, shown in a window of their own at the alert level. The cancel button (when given) has
// index 0 and the others follow in order. A tap on a button tells the delegate which, then
// dismisses the alert with that index. The platform keeps each shown alert until it is dismissed
// and lists the alerts on screen. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace platform::ui {

class AlertView;

// Posted as a modal wait begins (the object is null) and as an alert joins visibleAlerts() (the
// object is the alert, an `AlertView*`): a question a person may now be asked.
inline constexpr const char* kModalWaitDidBeginNotification = "ModalWaitDidBeginNotification";
inline constexpr const char* kAlertViewDidShowNotification = "AlertViewDidShowNotification";

// A question waiting in a nested run of the main loop until it is answered (a modal alert, sheet or
// panel): counted while it lives, so that whoever drives the app can see that the loop it runs waits
// on a person; its start is announced (kModalWaitDidBeginNotification). Interface thread only.
class ModalWait {
public:
    ModalWait();
    ~ModalWait();
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;
    // Modal waits under way.
    static int underWay();
};
class Button;
class Label;
class TextField;

// In the platform's numbering.
enum class AlertViewStyle { Default = 0, SecureTextInput = 1, PlainTextInput = 2, LoginAndPasswordInput = 3 };

// Operations a delegate leaves out do nothing.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void willPresentAlertView(AlertView& alert) {}
    virtual void didPresentAlertView(AlertView& alert) {}
    // A tap on a button, before the dismissal.
    virtual void alertViewClickedButtonAtIndex(AlertView& alert, std::int64_t buttonIndex) {}
    // Around every dismissal, tapped or in code.
    virtual void alertViewWillDismissWithButtonIndex(AlertView& alert, std::int64_t buttonIndex) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView& alert, std::int64_t buttonIndex) {}
};

class AlertView : public View {
public:
    static constexpr double kWidth = 270;
    static constexpr double kButtonHeight = 44;
    // The length of the animated appearance and dismissal.
    static constexpr double kAnimationDuration = 0.2;

    // An empty cancel title adds no cancel button.
    AlertView(std::string title, std::string message, std::string cancelButtonTitle);
    AlertView(std::string title, std::string message, const std::shared_ptr<AlertViewDelegate>& delegate,
              std::string cancelButtonTitle, const std::vector<std::string>& otherButtonTitles);
    ~AlertView() override;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::string& message() const { return message_; }
    void setMessage(std::string message);
    // The cancel button's title; empty when there is none.
    std::string cancelButtonTitle() const;

    // Held weakly.
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<AlertViewDelegate>& delegate) { delegate_ = delegate; }

    // Returns the new button's index.
    std::int64_t addButtonWithTitle(std::string title);
    std::int64_t numberOfButtons() const { return static_cast<std::int64_t>(buttonTitles_.size()); }
    // Empty for an index out of range.
    std::string buttonTitleAtIndex(std::int64_t index) const;
    // -1 when there is none; an index out of range sets none.
    std::int64_t cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(std::int64_t index);
    // The first button that is not the cancel button; -1 when none.
    std::int64_t firstOtherButtonIndex() const;

    // The text fields the style asks for: one (plain or secure), or a login and a secure password.
    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style);
    // Null for an index the style has no field for.
    std::shared_ptr<TextField> textFieldAtIndex(std::size_t index) const;

    // Shows the alert above every window (the first text field, when there is one, starts editing);
    // showing a shown alert does nothing. Runs present() through the "UIAlertView::show" hook.
    void show();
    // Shows the alert and runs the main run loop until it is dismissed; returns the index it was
    // dismissed with. Main thread only; events flow meanwhile.
    std::int64_t showModal();
    // Takes the alert off the screen at once (it leaves visibleAlerts()); the delegate hears
    // will-dismiss at once and did-dismiss when the animation ends (at once without one). A tapped
    // button runs this with its index and animated.
    virtual void dismissWithClickedButtonIndex(std::int64_t buttonIndex, bool animated);
    // Dismisses with the cancel index, without animation.
    void dismiss();
    bool isVisible() const { return window_ != nullptr; }

    // The alerts on screen, in the order they were shown.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

    void layoutSubviews() override;

protected:
    // What show() runs; a subclass that draws its own alert shows it here.
    virtual void present();

private:
    std::shared_ptr<AlertView> self() { return std::static_pointer_cast<AlertView>(shared_from_this()); }
    // Makes the card's contents for the current texts, fields and buttons.
    void rebuild();
    void buttonTapped(std::int64_t index);

    std::string title_;
    std::string message_;
    std::vector<std::string> buttonTitles_;
    std::int64_t cancelIndex_ = -1;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::shared_ptr<View> card_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<TextField>> fields_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::vector<std::shared_ptr<View>> separators_;
    std::shared_ptr<Window> window_;   // while shown
    bool built_ = false;
    // Dismissals so far and the index of the last: what showModal() waits for.
    std::uint64_t dismissals_ = 0;
    std::int64_t lastDismissIndex_ = -1;
};

}  // namespace platform::ui
