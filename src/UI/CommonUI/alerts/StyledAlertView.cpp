/*
 * Builds styled alert boxes, each in its own window, and takes them through one shared queue so
 * that they appear one at a time over a common dimming window. Items are collected first; show
 * opens the window, whose controller calls setup to turn them into views, and layout then places
 * those. A dismissal ends in a completion that tears the views down and shows the next alert
 * waiting. The shared animating flag holds further alerts back during a transition: show then only
 * queues them.
 */
#include "UI/CommonUI/alerts/StyledAlertView.h"

#include <algorithm>
#include <cmath>

#include "CmnLib/CmnFunc.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/context.h"
#include "platform/graphics/path.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/random_numbers.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::Size;
using namespace platform::ui;

CV_REGISTER_CLASS(StyledAlertView, "StyledAlertView", "UIView");
CV_REGISTER_CLASS(StyledAlertBackgroundWindow, "StyledAlertBackgroundWindow", "UIWindow");
CV_REGISTER_CLASS(StyledAlertViewController, "StyledAlertViewController", "UIViewController");

namespace {

// Class-wide presentation state.
struct StyledAlertState {
    // In the order the alerts were first shown. The strong references keep waiting alerts alive
    // until a dismissal with cleanup removes them.
    std::vector<std::shared_ptr<StyledAlertView>> queue;
    std::shared_ptr<StyledAlertView> current;
    // Set during transitions and while a button's action runs.
    bool animating = false;
    std::shared_ptr<StyledAlertBackgroundWindow> background;
};

StyledAlertState& styledAlertState() {
    static auto* state = new StyledAlertState;
    return *state;
}

// A completion kept on an animation under "handler".
class StyledAlertHandlerBox : public platform::Object {
public:
    explicit StyledAlertHandlerBox(std::function<void()> block) : block(std::move(block)) {}
    std::function<void()> block;
};

void postStyledAlertNotification(const char* name, const StyledAlertView& alert) {
    platform::NotificationCenter::defaultCenter().post(name, &alert);
}

}  // namespace

// --- Background window ---

StyledAlertBackgroundWindow::StyledAlertBackgroundWindow(const Rect& frame, std::int64_t style)
    : Window(frame), style_(style) {
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setBackgroundColor(Color::clear());
    setWindowLevel(kLevel);
}

void StyledAlertBackgroundWindow::draw(platform::GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    if (style_ == StyledAlertBackgroundGradient) {
        const platform::Gradient gradient{{{0, Color{0, 0, 0, 0}}, {1, Color{0, 0, 0, 0.75}}}};
        const platform::Point centre{b.midX(), b.midY()};
        // The end radius is the shorter side, not half of it. In a 320 by 568 window the middle of
        // a side edge is 160 from the centre, half of 320, so the black there is about 0.375
        // instead of 0.75.
        context.drawRadialGradient(gradient, centre, 0, centre, std::min(b.width(), b.height()), false, true);
    } else if (style_ == StyledAlertBackgroundSolid) {
        context.setFillColor(Color{0, 0, 0, 0.5});
        context.fillRect(b);
    }
}

// --- Hosting controller ---

void StyledAlertViewController::loadView() { setView(alertView); }

void StyledAlertViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    // The alert is itself the controller's view, so its parts are built here, once that view has
    // been loaded.
    alertView->setup();
}

void StyledAlertViewController::willRotateToInterfaceOrientation(InterfaceOrientation, double) {
    // A running animation still aims at positions worked out for the old bounds, so it is removed
    // before the layout is marked for renewal.
    alertView->resetTransition();
    alertView->invaliadateLayout();
}

unsigned StyledAlertViewController::supportedInterfaceOrientations() const {
    return Util::supportedInterfaceOrientationsWithController(
        std::const_pointer_cast<StyledAlertViewController>(
            std::static_pointer_cast<const StyledAlertViewController>(shared_from_this())));
}

// --- The alert view ---

const StyledAlertAppearance& StyledAlertView::appearance() {
    static const StyledAlertAppearance defaults;
    return defaults;
}

StyledAlertView::StyledAlertView(std::string title, std::string message)
    : View(Rect()), title_(std::move(title)), message_(std::move(message)), look_(appearance()) {}

StyledAlertView::~StyledAlertView() = default;

void StyledAlertView::setTitle(std::string title) {
    title_ = std::move(title);
    // The new text reaches an existing label in validateLayout, which also works out the box
    // height again.
    invaliadateLayout();
}

void StyledAlertView::setMessage(std::string message) {
    message_ = std::move(message);
    invaliadateLayout();
}

void StyledAlertView::addButtonWithTitle(std::string title, std::int64_t type, StyledAlertHandler handler) {
    // This only records the item; setup makes the buttons, so one added after that has no button
    // until the alert is built again.
    items_.push_back({false, nullptr, std::move(title), type, std::move(handler)});
}

void StyledAlertView::addContentView(std::shared_ptr<View> view) {
    hasContentView_ = true;
    // A view item has neither title nor action; its button type is just a filler, and setupButtons
    // makes no button for it.
    items_.push_back({true, std::move(view), {}, StyledAlertButtonTypeDefault, {}});
}

void StyledAlertView::setViewBackgroundColor(Color color) {
    if (color == look_.viewBackgroundColor) return;
    look_.viewBackgroundColor = color;
    if (containerView_) containerView_->setBackgroundColor(color);
}

void StyledAlertView::setTitleFont(platform::Font font) {
    if (font == look_.titleFont) return;
    look_.titleFont = font;
    // Before setup there is no label and only the stored look changes, which updateTitleLabel
    // reads when it makes one.
    if (titleLabel_) titleLabel_->setFont(font);
    invaliadateLayout();
}

void StyledAlertView::setMessageFont(platform::Font font) {
    if (font == look_.messageFont) return;
    look_.messageFont = font;
    if (messageLabel_) messageLabel_->setFont(font);
    invaliadateLayout();
}

void StyledAlertView::setTitleColor(Color color) {
    if (color == look_.titleColor) return;
    look_.titleColor = color;
    // A colour does not change any size, so no new layout is asked for, unlike with the fonts.
    if (titleLabel_) titleLabel_->setTextColor(color);
}

void StyledAlertView::setMessageColor(Color color) {
    if (color == look_.messageColor) return;
    look_.messageColor = color;
    if (messageLabel_) messageLabel_->setTextColor(color);
}

void StyledAlertView::setButtonFont(platform::Font font) {
    if (font == look_.buttonFont) return;
    look_.buttonFont = font;
    // Button rows have a fixed height, so a new font needs no layout either.
    for (const auto& button : buttons_) button->titleLabel()->setFont(font);
}

void StyledAlertView::setCornerRadius(double radius) {
    if (radius == look_.cornerRadius) return;
    look_.cornerRadius = radius;
    if (containerView_) containerView_->layer()->setCornerRadius(radius);
}

void StyledAlertView::setShadowRadius(double radius) {
    if (radius == look_.shadowRadius) return;
    look_.shadowRadius = radius;
    if (containerView_) containerView_->layer()->setShadowRadius(radius);
}

// --- Building ---

void StyledAlertView::setup() {
    // The container must come first, as the labels and buttons are added to it.
    setupContainerView();
    updateTitleLabel();
    updateMessageLabel();
    setupButtons();
    invaliadateLayout();
}

void StyledAlertView::setupContainerView() {
    // The bounds are only a starting frame; validateLayout sets the real one.
    containerView_ = std::make_shared<View>(bounds());
    containerView_->setBackgroundColor(Color::white());
    const auto& layer = containerView_->layer();
    layer->setCornerRadius(look_.cornerRadius);
    layer->setShadowOffset({0, 0});
    layer->setShadowRadius(look_.shadowRadius);
    layer->setShadowOpacity(0.5);
    containerView_->setClipsToBounds(true);
    addSubview(containerView_);
}

void StyledAlertView::updateTitleLabel() {
    if (!title_.empty()) {
        // The label is made once and reused. An empty title removes it, and the height
        // calculations take a missing label as taking no space.
        if (!titleLabel_) {
            titleLabel_ = std::make_shared<Label>(bounds());
            titleLabel_->setTextAlignment(platform::TextAlignment::Center);
            titleLabel_->setBackgroundColor(Color::clear());
            titleLabel_->setFont(look_.titleFont);
            titleLabel_->setTextColor(look_.titleColor);
            titleLabel_->setNumberOfLines(1);
            titleLabel_->setAdjustsFontSizeToFitWidth(true);
            // The same 0.75 limit is used in heightForTitleLabel; the two must agree or the
            // reserved height will not fit the text drawn.
            titleLabel_->setMinimumScaleFactor(0.75);
            containerView_->addSubview(titleLabel_);
        }
        titleLabel_->setText(title_);
    } else if (titleLabel_) {
        titleLabel_->removeFromSuperview();
        titleLabel_.reset();
    }
    invaliadateLayout();
}

void StyledAlertView::updateMessageLabel() {
    if (!message_.empty()) {
        if (!messageLabel_) {
            messageLabel_ = std::make_shared<Label>(bounds());
            messageLabel_->setTextAlignment(platform::TextAlignment::Center);
            messageLabel_->setBackgroundColor(Color::clear());
            messageLabel_->setFont(look_.messageFont);
            messageLabel_->setTextColor(look_.messageColor);
            // Matches the five-line limit in heightForMessageLabel.
            messageLabel_->setNumberOfLines(5);
            containerView_->addSubview(messageLabel_);
        }
        messageLabel_->setText(message_);
    } else if (messageLabel_) {
        messageLabel_->removeFromSuperview();
        messageLabel_.reset();
    }
    invaliadateLayout();
}

void StyledAlertView::setupButtons() {
    // The list is rebuilt from the items, so a second setup does not double the buttons.
    buttons_.clear();
    buttons_.reserve(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].isItemHasView) {
            alertContentView_ = items_[i].contentView;
            containerView_->addSubview(alertContentView_);
        } else {
            auto button = buttonForItemIndex(i);
            buttons_.push_back(button);
            containerView_->addSubview(button);
        }
    }
}

std::shared_ptr<Button> StyledAlertView::buttonForItemIndex(std::size_t index) {
    const StyledAlertItem& item = items_.at(index);
    auto button = std::make_shared<Button>(ButtonType::Custom);
    // The tag is the position among the items, not among the buttons. With a cancel button, a view
    // and an OK button, the tags are 0 and 2 while the positions in buttons_ are 0 and 1.
    button->setTag(static_cast<std::int64_t>(index));
    button->setAutoresizingMask(FlexibleWidth);
    button->titleLabel()->setFont(look_.buttonFont);
    button->setTitle(item.title, ControlState::Normal);
    platform::Image normal, highlighted;
    if (item.type == StyledAlertButtonTypeDestructive) {
        normal = platform::Image::named("button-destructive.png");
        highlighted = platform::Image::named("button-destructive-d.png");
        button->setTitleColor(Color::white(), ControlState::Normal);
        button->setTitleColor(Color::white(1, 0.8), ControlState::Highlighted);
    } else {
        normal = normalImage();
        highlighted = highlightedImage();
        button->setTitleColor(Color::rgb(59, 143, 229), ControlState::Normal);
        button->setTitleColor(Color::rgb(59, 143, 229), ControlState::Highlighted);
    }
    const auto capped = [](const platform::Image& image) {
        const Size s = image.size();
        // Caps are half of each side, rounded down: a 4 by 4 image gets 2 on every side.
        const double v = std::floor(s.height / 2), h = std::floor(s.width / 2);
        return image.resizable({v, h, v, h});
    };
    button->setBackgroundImage(capped(normal), ControlState::Normal);
    button->setBackgroundImage(capped(highlighted), ControlState::Highlighted);
    button->addTarget(self(), "buttonAction:", ControlEvents::TouchUpInside,
                      [weak = std::weak_ptr<StyledAlertView>(self())](Control& sender, const Event*) {
                          if (const auto alert = weak.lock()) alert->buttonAction(static_cast<Button&>(sender));
                      });
    return button;
}

platform::Image StyledAlertView::buttonImageWithColor(
    Color color, Size size, const std::function<void(platform::GraphicsContext&, Size)>& draw) {
    const double scale = Screen::main().scale();
    // A screen scale of 1 or less counts as 1.
    platform::GraphicsContext context(size, scale > 1 ? scale : 1);
    context.save();
    context.setFillColor(color);
    context.fillRect({0, 0, size.width, size.height});
    if (draw) draw(context, size);
    auto image = context.makeImage();
    context.restore();
    return image;
}

namespace {
// Draws the top and the two sides but no bottom edge, so stacked buttons show a single line
// between them.
void drawStyledAlertButtonEdges(platform::GraphicsContext& context, Size size) {
    context.setStrokeColor(Color::rgb(232, 232, 232));
    context.beginPath();
    context.moveTo({0, 0});
    context.lineTo({size.width, 0});
    context.strokePath();
    context.setLineWidth(0.5);
    context.beginPath();
    context.moveTo({0, 0});
    context.lineTo({0, size.height});
    context.moveTo({size.width, 0});
    context.lineTo({size.width, size.height});
    context.strokePath();
}
}  // namespace

platform::Image StyledAlertView::normalImage() {
    return buttonImageWithColor(Color::rgb(248, 248, 248), {4, 4}, drawStyledAlertButtonEdges);
}

platform::Image StyledAlertView::highlightedImage() {
    return buttonImageWithColor(Color::rgb(232, 232, 232), {4, 4}, drawStyledAlertButtonEdges);
}

void StyledAlertView::buttonAction(Button& button) {
    // While the flag is set, an alert shown by the action is only queued and cannot push this one
    // out in the middle of the tap.
    setAnimating(true);
    // The action may dismiss the alert and drop the queue's reference, so this one carries it to
    // the end of the tap.
    const auto keep = self();
    const auto index = static_cast<std::size_t>(button.tag());
    // The action is copied before it is called, so it stays valid even if the call changes the
    // items.
    if (index < items_.size())
        if (const auto action = items_[index].action) action(*this);
    // An action that leaves the alert up ends the tap: the alert takes taps again and the next
    // alert can come in.
    if (visible_ && !dismissing_) setAnimating(false);
}

void StyledAlertView::teardown() {
    if (containerView_) containerView_->removeFromSuperview();
    // With the container gone, validateLayout and both transitions do nothing but return or
    // complete. The items are kept, so the alert can be built and shown again.
    containerView_.reset();
    titleLabel_.reset();
    messageLabel_.reset();
    buttons_.clear();
    if (alertWindow_) {
        alertWindow_->setHidden(true);
        alertWindow_->removeFromSuperview();
        alertWindow_.reset();
    }
    // Focus goes back to the window that was key before show, after the alert's own window has
    // been hidden.
    if (oldKeyWindow_) oldKeyWindow_->makeKeyWindow();
    oldKeyWindow_.reset();
}

// --- Layout ---

void StyledAlertView::invaliadateLayout() {
    // Layout passes may come often; validateLayout does its work only when this flag is set, and
    // clears it.
    layoutDirty_ = true;
    setNeedsLayout();
}

void StyledAlertView::layoutSubviews() {
    View::layoutSubviews();
    validateLayout();
}

double StyledAlertView::heightForTitleLabel() const {
    if (!titleLabel_) return 0;
    platform::Font font = titleLabel_->font();
    platform::TextStyle style{font};
    style.lineBreakMode = titleLabel_->lineBreakMode();
    style.numberOfLines = 1;
    const double width = platform::measureText(title_, style).width;
    // Shrinks to fit the width down to 75 % of the size; the height follows the font used.
    if (width > kTextWidth) {
        // A title measured at twice the text width gives 0.5, which is held at 0.75, so a 20 point
        // font is measured again at 15 points. At 1.25 times the width the scale is 0.8 and the
        // size 16.
        const double scale = std::max(0.75, kTextWidth / width);
        style.font = font.withSize(font.pointSize() * scale);
    }
    return platform::measureText(title_, style, {kTextWidth, platform::kUnbounded}).height;
}

double StyledAlertView::heightForMessageLabel() const {
    if (!messageLabel_) return 0;
    const platform::Font& font = messageLabel_->font();
    const double line = font.lineHeight();
    platform::TextStyle style{font};
    style.lineBreakMode = messageLabel_->lineBreakMode();
    const double measured = platform::measureText(message_, style, {kTextWidth, 5 * line}).height;
    // At least three lines are reserved. With a line height of 20, a one-line message takes 60,
    // and a longer one is measured within a limit of 100.
    return std::max(3 * line, measured);
}

// Adds up the same blocks in the same order as validateLayout; a change to spacing or rows has to
// be made in both, or the box will not fit its contents.
double StyledAlertView::preferredHeight() const {
    double y = kMargin;
    if (titleLabel_) y = kMargin + heightForTitleLabel();
    if (messageLabel_) {
        // A height above the margin means that something was already placed, and only then is a
        // gap needed.
        if (y > kMargin) y += kMargin;
        y += heightForMessageLabel();
    }
    if (items_.empty()) return y;
    if (y > kMargin) y += kMargin;
    const double content = hasContentView_ && alertContentView_ ? alertContentView_->frame().height() + kMargin : 0;
    // One or two buttons share a single row. Three take three rows, plus the extra gap when the
    // last item is a cancel button.
    if (buttons_.size() <= 2) {
        y += kButtonHeight + content;
    } else {
        y += kButtonHeight * static_cast<double>(buttons_.size()) + content;
        if (items_.back().type == StyledAlertButtonTypeCancel && !items_.back().isItemHasView) y += kCancelDrop;
    }
    return y;
}

void StyledAlertView::validateLayout() {
    if (!layoutDirty_ || !containerView_) return;
    layoutDirty_ = false;
    const double W = bounds().width(), H = bounds().height();
    const double h = preferredHeight();
    // Centres the box in the upper 80 % of the height, the position kept when the content view
    // holds a text field. With H = 568 and h = 200 this gives 127.2, against 184 for the plain
    // centre.
    double top = (0.8 * H - h) / 2;
    bool foundField = false;
    if (alertContentView_) {
        // Only direct children of the content view are examined, and the first text field ends the
        // search.
        for (const auto& sub : alertContentView_->subviews()) {
            if (std::dynamic_pointer_cast<TextField>(sub)) {
                top = (0.8 * H - h) / 2;
                foundField = true;
                break;
            }
            top = (H - h) / 2;
        }
    }
    // Without a content view the box is centred in the full height, whatever the message.
    if ((!foundField && message_.empty()) || !alertContentView_) top = (H - h) / 2;
    // The frame is only meaningful without a transform, and a transition may have left the box
    // scaled or turned.
    containerView_->setTransform(platform::AffineTransform::identity());
    containerView_->setFrame({(W - kBoxWidth) / 2, top, kBoxWidth, h});
    const auto& layer = containerView_->layer();
    // Taken from the bounds just set, so it must follow the frame; otherwise the shadow would keep
    // the former size.
    layer->setShadowPath(platform::Path::roundedRect(containerView_->bounds(), layer->cornerRadius()));

    const double boxWidth = containerView_->bounds().width();
    double y = kMargin;
    if (titleLabel_) {
        titleLabel_->setText(title_);
        const double th = heightForTitleLabel();
        titleLabel_->setFrame({kMargin, kMargin, boxWidth - 2 * kMargin, th});
        y = kMargin + th;
    }
    if (messageLabel_) {
        messageLabel_->setText(message_);
        if (y > kMargin) y += kMargin;
        const double mh = heightForMessageLabel();
        messageLabel_->setFrame({kMargin, y, boxWidth - 2 * kMargin, mh});
        y += mh;
    }
    if (items_.empty()) return;
    if (y > kMargin) y += kMargin;
    if (hasContentView_ && alertContentView_) {
        // The content view keeps its own height and is given the box's inner width, so its height
        // must be set before the alert is laid out.
        const double ch = alertContentView_->frame().height();
        alertContentView_->setFrame({kMargin, y, boxWidth - 2 * kMargin, ch});
        y += ch + kMargin;
    }
    // Two buttons stand side by side in item order: in a box 300 wide each gets 150, the first on
    // the left.
    if (buttons_.size() == 2) {
        buttons_[0]->setFrame({0, y, boxWidth / 2, kButtonHeight});
        buttons_[1]->setFrame({boxWidth / 2, y, boxWidth / 2, kButtonHeight});
        return;
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto& button = buttons_[i];
        button->setFrame({0, y, boxWidth, kButtonHeight});
        if (buttons_.size() >= 2) y += kButtonHeight;
        // Only the last button of a stack can be set apart, and only if it is a cancel button; its
        // tag leads back to the item that holds the type.
        if (i + 1 == buttons_.size() && buttons_.size() >= 2) {
            const auto at = static_cast<std::size_t>(button->tag());
            if (at < items_.size() && items_[at].type == StyledAlertButtonTypeCancel)
                button->setFrame(button->frame().offsetBy(0, kCancelDrop));
        }
    }
}

// --- Class-wide state ---

std::vector<std::shared_ptr<StyledAlertView>>& StyledAlertView::sharedQueue() { return styledAlertState().queue; }
std::shared_ptr<StyledAlertView> StyledAlertView::currentAlertView() { return styledAlertState().current; }
void StyledAlertView::setCurrentAlertView(std::shared_ptr<StyledAlertView> alert) {
    styledAlertState().current = std::move(alert);
}
bool StyledAlertView::isAnimating() { return styledAlertState().animating; }
void StyledAlertView::setAnimating(bool animating) { styledAlertState().animating = animating; }
std::shared_ptr<StyledAlertBackgroundWindow> StyledAlertView::backgroundWindow() {
    return styledAlertState().background;
}

void StyledAlertView::showBackground() {
    auto& state = styledAlertState();
    // One window serves successive alerts, so the dimming does not flicker as one replaces
    // another. It keeps the style of the alert that opened it.
    if (state.background) return;
    const Rect bounds = CmnFunc::isBelowiOS8() ? Screen::main().bounds() : Util::getIos8Bounds();
    const std::int64_t style = state.current ? state.current->backgroundStyle : StyledAlertBackgroundSolid;
    auto window = std::make_shared<StyledAlertBackgroundWindow>(bounds, style);
    state.background = window;
    window->makeKeyAndVisible();
    window->setAlpha(0);
    View::animate(0.3, [window] { window->setAlpha(1); });
}

void StyledAlertView::hideBackgroundAnimated(bool animated) {
    auto& state = styledAlertState();
    if (!state.background) return;
    const auto window = state.background;
    const auto remove = [window] {
        window->removeFromSuperview();
        window->setHidden(true);
        // The shared pointer is cleared only if it still refers to the window being removed.
        if (styledAlertState().background == window) styledAlertState().background.reset();
    };
    if (!animated) return remove();
    View::animate(0.3, [window] { window->setAlpha(0); }, [remove](bool) { remove(); });
}

// --- Showing and dismissing ---

void StyledAlertView::show() {
    auto& state = styledAlertState();
    const auto keep = self();
    // Must be read before the alert's own window becomes key, since teardown hands focus back to
    // this one.
    oldKeyWindow_ = Window::keyWindow();
    // Queued before the checks below, so an alert that cannot appear now still gets its turn.
    // Showing it again adds no second entry.
    if (std::find(state.queue.begin(), state.queue.end(), keep) == state.queue.end()) state.queue.push_back(keep);
    if (state.animating || visible_) return;
    if (state.current && state.current->isVisible()) {
        // The alert in front makes way but stays queued, as cleanup is false. If A is up and B is
        // shown, the queue is A, B; A closes and B appears. When B is dismissed with cleanup, A is
        // the last one left and comes back.
        state.current->dismissAnimated(true, false);
        return;
    }
    if (willShowHandler) willShowHandler(*this);
    postStyledAlertNotification(StyledAlertViewWillShowNotification, *this);
    visible_ = true;
    state.animating = true;
    state.current = keep;
    // Must follow the setting of the current alert, whose background style it reads.
    showBackground();
    auto controller = std::make_shared<StyledAlertViewController>(keep);
    if (!alertWindow_) {
        alertWindow_ = std::make_shared<Window>(Screen::main().bounds());
        alertWindow_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        alertWindow_->setBackgroundColor(Color::clear());
        alertWindow_->setWindowLevel(kAlertWindowLevel);
        alertWindow_->setRootViewController(controller);
    }
    alertWindow_->makeKeyAndVisible();
    setFrame(alertWindow_->bounds());
    // The controller must have run setup by now: without a container, this does nothing and the
    // transition completes at once.
    validateLayout();
    transitionInCompletion([weak = std::weak_ptr<StyledAlertView>(keep)] {
        const auto alert = weak.lock();
        if (!alert) return;
        if (alert->didShowHandler) alert->didShowHandler(*alert);
        postStyledAlertNotification(StyledAlertViewDidShowNotification, *alert);
        auto& shared = styledAlertState();
        shared.animating = false;
        // Another alert may have been queued during the transition. If this one is no longer last,
        // it makes way and stays in the queue.
        if (!shared.queue.empty() && shared.queue.back() != alert) alert->dismissAnimated(true, false);
    });
}

void StyledAlertView::dismissAnimated(bool animated, bool cleanup) {
    const auto keep = self();
    // An alert that was waiting and not on screen can be dismissed too: it just leaves the queue,
    // with no handlers or notifications.
    const bool wasVisible = visible_;
    if (wasVisible) {
        // Tells buttonAction that the tap closed the alert, so it does not clear the animating
        // flag during the transition out.
        dismissing_ = true;
        if (willDismissHandler) willDismissHandler(*this);
        postStyledAlertNotification(StyledAlertViewWillDismissNotification, *this);
    }
    // The strong capture keeps the alert alive past its removal from the queue, until the last
    // handler has run.
    auto completion = [keep, wasVisible, cleanup] {
        auto& state = styledAlertState();
        keep->visible_ = false;
        keep->dismissing_ = false;
        keep->teardown();
        if (state.current == keep) state.current.reset();
        std::shared_ptr<StyledAlertView> next;
        const auto it = std::find(state.queue.begin(), state.queue.end(), keep);
        // The successor is looked up before the erase, which would make the iterator invalid. If
        // there is none, the last alert still queued is shown instead.
        if (it != state.queue.end() && it + 1 != state.queue.end()) next = *(it + 1);
        if (cleanup && it != state.queue.end()) state.queue.erase(it);
        // Must be cleared before the next alert's show, which would otherwise return after
        // queueing.
        state.animating = false;
        if (wasVisible) {
            if (keep->didDismissHandler) keep->didDismissHandler(*keep);
            postStyledAlertNotification(StyledAlertViewDidDismissNotification, *keep);
            if (next)
                next->show();
            else if (!state.queue.empty())
                state.queue.back()->show();
        }
    };
    if (animated && wasVisible) {
        setAnimating(true);
        transitionOutCompletion(std::move(completion));
        // This alert is still queued during the animation, so a size of 1 means no other is
        // waiting and the dimming can fade together with the box.
        if (sharedQueue().size() == 1) hideBackgroundAnimated(true);
    } else {
        completion();
        // Here the completion has already run, so an empty queue is the sign that nothing else is
        // waiting.
        if (sharedQueue().empty()) hideBackgroundAnimated(true);
    }
}

// --- Transitions ---

void StyledAlertView::addKeyframeAnimation(const std::shared_ptr<KeyframeAnimation>& animation, std::string key,
                                           std::function<void()> completion) {
    animation->setDelegate(std::static_pointer_cast<AnimationDelegate>(self()));
    // A keyframe animation reports its end through the delegate, so the completion travels with it
    // and animationDidStop takes it out again.
    animation->setValue("handler", std::make_shared<StyledAlertHandlerBox>(std::move(completion)));
    containerView_->layer()->addAnimation(animation, std::move(key));
}

void StyledAlertView::transitionInCompletion(std::function<void()> completion) {
    if (!completion) completion = [] {};
    // Every branch has to lead to the completion, because that is where the animating flag is
    // cleared; without it, later alerts would only be queued.
    if (!containerView_) return completion();
    const auto box = containerView_;
    const auto done = [completion](bool) { completion(); };
    switch (transitionStyle) {
        case StyledAlertTransitionSlideFromBottom:
        case StyledAlertTransitionSlideFromTop: {
            const Rect original = box->frame();
            Rect moved = original;
            // The box starts just outside the screen: at the bottom edge, or for a box 200 high
            // coming from the top at -200.
            moved.origin.y = transitionStyle == StyledAlertTransitionSlideFromBottom ? bounds().height()
                                                                                      : -original.height();
            box->setFrame(moved);
            View::animate(0.3, [box, original] { box->setFrame(original); }, done);
            break;
        }
        case StyledAlertTransitionFade:
            box->setAlpha(0);
            View::animate(0.3, [box] { box->setAlpha(1); }, done);
            break;
        case StyledAlertTransitionBounce: {
            auto animation = std::make_shared<KeyframeAnimation>("transform.scale");
            animation->values = {0.01, 1.2, 0.9, 1.0};
            // Fractions of the 0.5 second duration: the box overshoots to 1.2 after 0.2 seconds,
            // dips to 0.9 at 0.3 and settles at full size.
            animation->keyTimes = {0, 0.4, 0.6, 1};
            animation->timingFunctions = {TimingFunction::linear(), TimingFunction::linear(),
                                          TimingFunction::easeOut()};
            animation->duration = 0.5;
            addKeyframeAnimation(animation, "bouce", completion);
            break;
        }
        case StyledAlertTransitionDropDown: {
            const double c = box->center().y, H = bounds().height();
            auto animation = std::make_shared<KeyframeAnimation>("position.y");
            // With a centre at 284 and a height of 568 the values are -284, 304, 274 and 284: in
            // from above, 20 too far, 10 back, then at rest.
            animation->values = {c - H, c + 20, c - 10, c};
            animation->keyTimes = {0, 0.5, 0.75, 1};
            animation->timingFunctions = {TimingFunction::easeOut(), TimingFunction::linear(),
                                          TimingFunction::easeOut()};
            animation->duration = 0.4;
            addKeyframeAnimation(animation, "dropdown", completion);
            break;
        }
        default:
            // A style with no animation completes at once, before this method returns.
            completion();
    }
}

void StyledAlertView::transitionOutCompletion(std::function<void()> completion) {
    if (!completion) completion = [] {};
    if (!containerView_) return completion();
    const auto box = containerView_;
    const auto done = [completion](bool) { completion(); };
    switch (transitionStyle) {
        case StyledAlertTransitionSlideFromBottom:
        case StyledAlertTransitionSlideFromTop: {
            Rect target = box->frame();
            target.origin.y = transitionStyle == StyledAlertTransitionSlideFromBottom ? bounds().height()
                                                                                       : -target.height();
            View::animate(0.3, 0, AnimationOptions::CurveEaseIn, [box, target] { box->setFrame(target); }, done);
            break;
        }
        case StyledAlertTransitionFade:
            // The alpha is left at 0; the next show builds a new container, so it need not be put
            // back.
            View::animate(0.25, [box] { box->setAlpha(0); }, done);
            break;
        case StyledAlertTransitionBounce: {
            auto animation = std::make_shared<KeyframeAnimation>("transform.scale");
            animation->values = {1.0, 1.2, 0.01};
            animation->keyTimes = {0, 0.4, 1};
            animation->timingFunctions = {TimingFunction::easeInEaseOut(), TimingFunction::easeOut()};
            animation->duration = 0.35;
            addKeyframeAnimation(animation, "bounce", completion);
            // The animation does not change the box's own transform, so the final scale is set as
            // well; otherwise the box could flash at full size between the animation's end and
            // teardown.
            box->setTransform(platform::AffineTransform::scale(0.01, 0.01));
            break;
        }
        case StyledAlertTransitionDropDown: {
            platform::Point centre = box->center();
            centre.y += bounds().height();
            // The tilt differs from one dismissal to the next: a draw of 80 gives (80 - 50) / 100
            // = 0.3, and a draw of 20 gives -0.3, the other way.
            const double angle = static_cast<double>(RandomNumbers::uniform(100) - 50) / 100;
            View::animate(0.3, 0, AnimationOptions::CurveEaseIn,
                          [box, centre, angle] {
                              box->setCenter(centre);
                              box->setTransform(platform::AffineTransform::rotation(angle));
                          },
                          done);
            break;
        }
        default:
            completion();
    }
}

void StyledAlertView::resetTransition() {
    if (containerView_) containerView_->layer()->removeAllAnimations();
}

// The finished flag is ignored, so an animation reported as cut short still runs its completion
// and the queue can move on.
void StyledAlertView::animationDidStop(const std::shared_ptr<Animation>& animation, bool) {
    if (!animation) return;
    if (const auto box = animation->value("handler").asObject<StyledAlertHandlerBox>())
        if (box->block) box->block();
}
