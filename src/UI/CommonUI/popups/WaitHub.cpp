/*
 * Builds a dimmed panel with a fixed-size box in the middle and controls its spinner. Only the
 * constructor taking a view creates the label, spinner and button; after the one taking a frame
 * these members are null, which is why the methods check them before use. Layout passes choose one
 * of two virtual hooks by the screen's orientation.
 */
#include "UI/CommonUI/popups/WaitHub.h"

#include "CmnLib/UIUtil.h"
#include "platform/foundation/object.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

CV_REGISTER_CLASS(WaitHub, "WaitHub", "UIView");

using platform::Color;
using platform::Rect;
using platform::ui::ActivityIndicatorView;
using platform::ui::ActivityIndicatorViewStyle;
using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Control;
using platform::ui::ControlEvents;
using platform::ui::Event;
using platform::ui::InterfaceOrientation;
using platform::ui::Label;
using platform::ui::Screen;
using platform::ui::View;

WaitHub::WaitHub(const Rect& frame) : View(frame) {}

WaitHub::WaitHub(const View& view) : View(view.bounds()) {
    const double w = view.bounds().width(), h = view.bounds().height();
    // Black at 80% opacity, so the view beneath still shows through faintly.
    setBackgroundColor(Color::white(0, 0.8));

    // Centred in the view's bounds: for 1024 by 768 the box starts at (422, 359).
    auto box = std::make_shared<View>(Rect((w - kBoxWidth) / 2, (h - kBoxHeight) / 2, kBoxWidth, kBoxHeight));
    box->setBackgroundColor(Color::black());
    addSubview(box);

    titleLabel = std::make_shared<Label>(Rect(0, 0, 90, 50));
    titleLabel->setFont(platform::Font::system(16));
    titleLabel->setTextAlignment(platform::TextAlignment::Center);
    titleLabel->setTextColor(Color::white());
    titleLabel->setBackgroundColor(Color::clear());
    box->addSubview(titleLabel);

    activityIndicator = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::White);
    // The parts share the box's 180 points of width: title 0 to 90, spinner 92 to 107, divider 115
    // to 116, button 116 to 180. The spinner's y is (50 - 15) / 2 = 17.5, which centres it
    // vertically.
    activityIndicator->setFrame(Rect(92, 17.5, 15, 15));
    box->addSubview(activityIndicator);
    activityIndicator->startAnimating();

    auto line = std::make_shared<View>(Rect(115, 0, 1, 50));
    line->setBackgroundColor(Color::white(0.5));
    box->addSubview(line);

    closeBtn = std::make_shared<Button>(ButtonType::Custom, Rect(116, 0, 64, 50));
    closeBtn->setImage(UIUtil::imageWithName("closeIcon.png"));
    closeBtn->setBackgroundColor(Color::clear());
    box->addSubview(closeBtn);
}

WaitHub::~WaitHub() {
    if (activityIndicator && activityIndicator->isAnimating()) activityIndicator->stopAnimating();
}

void WaitHub::setTitleText(std::string text) {
    if (titleLabel) titleLabel->setText(std::move(text));
}

void WaitHub::addTarget(const std::shared_ptr<platform::Object>& target, std::string action,
                        std::function<void()> handler) {
    if (!closeBtn) return;
    closeBtn->addTarget(target, std::move(action), ControlEvents::TouchUpInside,
                        [handler = std::move(handler)](Control&, const Event*) {
                            // An empty std::function throws when called, so a target may be
                            // registered without a handler.
                            if (handler) handler();
                        });
}

void WaitHub::setMode(std::int32_t mode) {
    if (!activityIndicator) return;
    // The spinner is touched only when its state has to change, so repeating a mode has no effect.
    if (mode == 0 && !activityIndicator->isAnimating()) activityIndicator->startAnimating();
    if (mode == 1 && activityIndicator->isAnimating()) activityIndicator->stopAnimating();
}

void WaitHub::closeHub() {
    if (activityIndicator && activityIndicator->isAnimating()) activityIndicator->stopAnimating();
    // A second call, or one before the panel was added, finds no superview and does nothing here.
    if (superview()) removeFromSuperview();
}

void WaitHub::layoutSubviews() {
    View::layoutSubviews();
    // The screen's orientation decides, not the panel's own shape; an orientation that is neither
    // portrait nor landscape calls no hook.
    const auto orientation = Screen::main().orientation();
    if (orientation == InterfaceOrientation::Portrait || orientation == InterfaceOrientation::PortraitUpsideDown)
        setVerticalFrame();
    else if (platform::ui::isLandscape(orientation))
        setHorizontalFrame();
}
