// The alert box drawn in code: a white rounded box of fixed width with an optional title, message,
// custom content view and a row or column of buttons, each with its own block. Shown alerts form a
// process-wide stack: the newest takes the screen, older ones come back when it goes. Each shown
// alert lives in a window of its own (level 1999) over a shared dimming window (level 1998).
// Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform {
// A forward declaration is enough because the type is used here just by reference; code that calls
// into it needs the full header.
class GraphicsContext;
}
namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// Declared early because the handler type and the controller both name the alert before its
// definition.
class StyledAlertView;

// The fixed 64-bit base matches the plain integer in which an item stores its type, so the
// compiler does not stop a value outside these three from being stored.
enum StyledAlertButtonType : std::int64_t {
    StyledAlertButtonTypeDefault = 0,
    StyledAlertButtonTypeDestructive = 1,
    StyledAlertButtonTypeCancel = 2,
};

enum StyledAlertTransitionStyle : std::int64_t {
    StyledAlertTransitionSlideFromBottom = 0,
    StyledAlertTransitionSlideFromTop = 1,
    StyledAlertTransitionFade = 2,
    StyledAlertTransitionBounce = 3,
    StyledAlertTransitionDropDown = 4,
};

enum StyledAlertBackgroundStyle : std::int64_t {
    StyledAlertBackgroundGradient = 0,
    StyledAlertBackgroundSolid = 1,
};

inline constexpr const char* StyledAlertViewWillShowNotification = "StyledAlertViewWillShowNotification";
inline constexpr const char* StyledAlertViewDidShowNotification = "StyledAlertViewDidShowNotification";
inline constexpr const char* StyledAlertViewWillDismissNotification = "StyledAlertViewWillDismissNotification";
inline constexpr const char* StyledAlertViewDidDismissNotification = "StyledAlertViewDidDismissNotification";

using StyledAlertHandler = std::function<void(StyledAlertView&)>;

// A button or a content view of an alert.
struct StyledAlertItem {
    // Tells the two kinds of item apart: when true, contentView is the part that counts; when
    // false, title, type and action describe a button.
    bool isItemHasView = false;
    std::shared_ptr<platform::ui::View> contentView;
    std::string title;
    std::int64_t type = StyledAlertButtonTypeDefault;
    // Empty by default, and calling an empty std::function throws, so test it before the call.
    StyledAlertHandler action;
};

// The values every new alert starts with.
struct StyledAlertAppearance {
    platform::Color viewBackgroundColor = platform::Color::white();
    platform::Color titleColor = platform::Color::black();
    // The 1.0 matters: 1 / 3 in integers is 0, which would turn this dark grey into black.
    platform::Color messageColor = platform::Color::white(1.0 / 3);
    platform::Font titleFont = platform::Font::boldSystem(20);
    platform::Font messageFont = platform::Font::system(16);
    platform::Font buttonFont = platform::Font::system(18);
    double cornerRadius = 2;
    double shadowRadius = 8;
};

// The dimming window behind the alerts.
class StyledAlertBackgroundWindow : public platform::ui::Window {
public:
    // Has to stay below kAlertWindowLevel. At an equal level, the level alone would no longer keep
    // the alert in front of the dimming.
    static constexpr double kLevel = 1998;
    StyledAlertBackgroundWindow(const platform::Rect& frame, std::int64_t style);
    // Set by the constructor and without a setter, so a change of style needs a new window.
    std::int64_t style() const { return style_; }
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;

private:
    std::int64_t style_;
};

// The root controller of an alert's window: its view is the alert.
class StyledAlertViewController : public platform::ui::ViewController {
public:
    explicit StyledAlertViewController(std::shared_ptr<StyledAlertView> alert) : alertView(std::move(alert)) {}
    void loadView() override;
    void viewDidLoad() override;
    void willRotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation, double duration) override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }

    // A strong reference. The alert holds its window in alertWindow_, so with the window holding
    // this controller as its root, the three keep each other alive until one of the links is
    // cleared.
    std::shared_ptr<StyledAlertView> alertView;
};

// Create alerts under a std::shared_ptr, because self() depends on shared ownership.
class StyledAlertView : public platform::ui::View, public platform::ui::AnimationDelegate {
public:
    static constexpr double kBoxWidth = 300;
    static constexpr double kMargin = 12;
    static constexpr double kButtonHeight = 44;
    // The box width less a margin on both sides: 300 - 2 * 12 = 276. Change it together with
    // kBoxWidth and kMargin, since the compiler does not tie them.
    static constexpr double kTextWidth = 276;
    static constexpr double kCancelDrop = 5;
    static constexpr double kAlertWindowLevel = 1999;

    // The defaults new alerts copy.
    static const StyledAlertAppearance& appearance();

    // Empty title or message: none.
    explicit StyledAlertView(std::string title = {}, std::string message = {});
    ~StyledAlertView() override;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::string& message() const { return message_; }
    void setMessage(std::string message);

    void addButtonWithTitle(std::string title, std::int64_t type, StyledAlertHandler handler);
    void addContentView(std::shared_ptr<platform::ui::View> view);
    bool hasContentView() const { return hasContentView_; }
    const std::vector<StyledAlertItem>& items() const { return items_; }

    // A plain public field, as are the style and the handlers below: assigning one runs no code,
    // so it cannot by itself mark the layout dirty or restart anything.
    std::int64_t transitionStyle = StyledAlertTransitionSlideFromBottom;
    // The default is Solid, which is 1; a zeroed value would mean Gradient instead.
    std::int64_t backgroundStyle = StyledAlertBackgroundSolid;
    // All four start empty. Each receives the alert as its argument, so it need not capture a
    // shared pointer to it; such a capture would form a cycle, as the alert owns the handler.
    StyledAlertHandler willShowHandler, didShowHandler, willDismissHandler, didDismissHandler;

    // Appearance; an equal value changes nothing.
    platform::Color viewBackgroundColor() const { return look_.viewBackgroundColor; }
    // Like the other look setters, this concerns one alert's own look_, not the shared defaults,
    // which appearance() exposes as const.
    void setViewBackgroundColor(platform::Color color);
    platform::Color titleColor() const { return look_.titleColor; }
    void setTitleColor(platform::Color color);
    platform::Color messageColor() const { return look_.messageColor; }
    void setMessageColor(platform::Color color);
    // Refers into look_, so a later setTitleFont can change what the caller sees; copy the font to
    // keep the old one.
    const platform::Font& titleFont() const { return look_.titleFont; }
    void setTitleFont(platform::Font font);
    const platform::Font& messageFont() const { return look_.messageFont; }
    void setMessageFont(platform::Font font);
    const platform::Font& buttonFont() const { return look_.buttonFont; }
    void setButtonFont(platform::Font font);
    double cornerRadius() const { return look_.cornerRadius; }
    void setCornerRadius(double radius);
    double shadowRadius() const { return look_.shadowRadius; }
    void setShadowRadius(double radius);

    bool isVisible() const { return visible_; }
    bool isLayoutDirty() const { return layoutDirty_; }
    const std::shared_ptr<platform::ui::Window>& alertWindow() const { return alertWindow_; }
    const std::shared_ptr<platform::ui::Window>& oldKeyWindow() const { return oldKeyWindow_; }
    const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::ui::Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<platform::ui::View>& alertContentView() const { return alertContentView_; }
    const std::shared_ptr<platform::ui::View>& containerView() const { return containerView_; }
    // A reference to the live list: do not hold iterators into it across calls that may rebuild
    // the buttons.
    const std::vector<std::shared_ptr<platform::ui::Button>>& buttons() const { return buttons_; }

    // Building and layout.
    void setup();
    void teardown();
    void invaliadateLayout();
    void layoutSubviews() override;
    void validateLayout();
    // Const, as are the two label heights below, so measuring can be done without reassigning the
    // alert's members.
    double preferredHeight() const;
    double heightForTitleLabel() const;
    double heightForMessageLabel() const;
    // Item and button positions can differ, because items_ may also hold content views. With a
    // button, a view and a button, item 2 is the second button, at index 1 among the buttons
    // alone.
    std::shared_ptr<platform::ui::Button> buttonForItemIndex(std::size_t index);
    static platform::Image buttonImageWithColor(platform::Color color, platform::Size size,
                                                const std::function<void(platform::GraphicsContext&, platform::Size)>& draw);
    static platform::Image normalImage();
    static platform::Image highlightedImage();
    void buttonAction(platform::ui::Button& button);

    // Presentation.
    void show();
    // Shorthand that asks for cleanup; call the two-argument form with false to dismiss without
    // it.
    void dismissAnimated(bool animated) { dismissAnimated(animated, true); }
    void dismissAnimated(bool animated, bool cleanup);
    // The end of the transition is reported through the callback, so work that depends on it
    // belongs there and not after the call. The same goes for transitionOutCompletion.
    void transitionInCompletion(std::function<void()> completion);
    void transitionOutCompletion(std::function<void()> completion);
    void resetTransition();
    void animationDidStop(const std::shared_ptr<platform::ui::Animation>& animation, bool finished) override;

    // Hands out the list itself, not a copy, so edits affect every alert in the process. Its
    // entries are owning pointers: erasing one may destroy that alert, so keep a copy of the
    // pointer while still using it.
    static std::vector<std::shared_ptr<StyledAlertView>>& sharedQueue();
    static std::shared_ptr<StyledAlertView> currentAlertView();
    static void setCurrentAlertView(std::shared_ptr<StyledAlertView> alert);
    // Static, so the state is shared by the whole process: one alert's animation counts for the
    // others too.
    static bool isAnimating();
    static void setAnimating(bool animating);
    static void showBackground();
    static void hideBackgroundAnimated(bool animated);
    static std::shared_ptr<StyledAlertBackgroundWindow> backgroundWindow();

private:
    // The cast is needed because the base class returns a pointer to the base type. It throws
    // std::bad_weak_ptr when no shared pointer owns the alert, so do not call it from the
    // constructor or for an alert on the stack.
    std::shared_ptr<StyledAlertView> self() {
        return std::static_pointer_cast<StyledAlertView>(View::shared_from_this());
    }
    void setupContainerView();
    void updateTitleLabel();
    void updateMessageLabel();
    void setupButtons();
    void addKeyframeAnimation(const std::shared_ptr<platform::ui::KeyframeAnimation>& animation, std::string key,
                              std::function<void()> completion);

    std::string title_, message_;
    // Kept beside items_ so that hasContentView() need not search the list; the two must be
    // changed together.
    bool hasContentView_ = false;
    std::vector<StyledAlertItem> items_;
    // This alert's own values, so two alerts can look different at the same time.
    StyledAlertAppearance look_;
    // Both are owning pointers, so the earlier window also stays alive for as long as it is held
    // here.
    std::shared_ptr<platform::ui::Window> oldKeyWindow_, alertWindow_;
    bool visible_ = false;
    // Between the start of a dismissal and its completion.
    bool dismissing_ = false;
    // Starts false: a new alert is not dirty until something marks it.
    bool layoutDirty_ = false;
    std::shared_ptr<platform::ui::Label> titleLabel_, messageLabel_;
    std::shared_ptr<platform::ui::View> alertContentView_, containerView_;
    std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
};
