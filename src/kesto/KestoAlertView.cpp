/*
 * Shows an alert over a dimmed full-screen mask, with up to two texts and a row of buttons, either
 * centred or rising from the bottom edge. The constructor creates all the views, the setters fill
 * in texts, titles, styles and handlers, and showing adds the alert to the application's first
 * window, lays it out and animates it. Layout runs once per alert, so texts, titles and position
 * have to be set before it. A button tap runs the caller's block and then dismisses.
 */
#include "kesto/KestoAlertView.h"

#include <algorithm>

#include "kesto/KestoUEDConfig.h"
#include "kesto/KestoUITools.h"
#include "kesto/KestoViewExtensions.h"
#include "platform/device/device.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlState;
using platform::ui::Label;
using platform::ui::View;

namespace {

constexpr double kAnimationDuration = 0.25;
constexpr double kButtonHeight = 40;

platform::Font kitFont(double size) { return platform::Font::named(KestoUEDConfig::instanceConfig().KestofontName(), size); }

// The height of the label's text within `box`, the tail truncated; 0 for no text.
double textHeight(const Label& label, double minimum, platform::Size box) {
    if (label.text().empty()) return 0;
    platform::TextStyle style = label.effectiveStyle();
    style.lineBreakMode = platform::LineBreakMode::TruncateTail;
    // No line limit while measuring: the box height is the bound instead, 42 for the two main
    // lines and 48 for the three sub lines. The minimum keeps a single short line from getting
    // less than 21 or 16.
    style.numberOfLines = 0;
    return std::max(minimum, platform::measureText(label.text(), style, box).height);
}

// The colours are set as 1 by 1 images because a background image can differ by control state,
// which is how the button changes colour while pressed.
void styleButton(Button& button, Color text, Color normal, Color highlighted) {
    button.setTitleColor(text);
    button.setBackgroundImage(KestoUITools::imageWithColor(normal, {1, 1}));
    button.setBackgroundImage(KestoUITools::imageWithColor(highlighted, {1, 1}), ControlState::Highlighted);
}

}  // namespace

std::shared_ptr<KestoAlertView> KestoAlertView::showWithMainText(const std::string& mainText, const std::string& subText,
                                                                 const std::string& cancelTitle,
                                                                 const std::string& confirmTitle, std::int64_t position,
                                                                 Block cancelBlock, Block confirmBlock) {
    auto alert = initWithMainText(mainText, subText, cancelTitle, confirmTitle);
    // Position and blocks come before show, which lays the alert out at once for the stored
    // position. Once shown, the alert is held by the window as a subview, so the caller need not
    // keep the returned pointer.
    alert->setShowPosition(position);
    alert->setCancelBlock(std::move(cancelBlock), std::move(confirmBlock));
    alert->show();
    return alert;
}

// The base view takes the screen's bounds before the body runs, and initSubViews sizes the mask
// from them. No shared pointer exists yet at this point, so handlers that need one are attached
// later, in setCancelBlock.
KestoAlertView::KestoAlertView() : View(platform::ui::Screen::main().bounds()) { initSubViews(); }

std::shared_ptr<KestoAlertView> KestoAlertView::initWithMainText(const std::string& mainText,
                                                                 const std::string& subText,
                                                                 const std::string& cancelTitle,
                                                                 const std::string& confirmTitle) {
    auto alert = std::make_shared<KestoAlertView>();
    alert->setMainText(mainText);
    alert->setSubText(subText);
    alert->setCancelTitle(cancelTitle);
    alert->setConfirmTitle(confirmTitle);
    return alert;
}

void KestoAlertView::initSubViews() {
    backgroundMaskView_ = std::make_shared<View>(bounds());
    backgroundMaskView_->setBackgroundColor(Color::black());
    backgroundMaskView_->setAlpha(0);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // Goes straight to dismiss, so neither the cancel nor the confirm block runs when the user
    // taps beside the alert.
    tap->addAction([this](platform::ui::GestureRecognizer& recognizer) {
        if (recognizer.state() == platform::ui::GestureState::Recognized) dismiss();
    });
    backgroundMaskView_->addGestureRecognizer(tap);
    addSubview(backgroundMaskView_);

    containerView_ = std::make_shared<View>();
    containerView_->setBackgroundColor(Color::white());
    containerView_->setClipsToBounds(true);
    addSubview(containerView_);

    mainTextLabel_ = std::make_shared<Label>();
    mainTextLabel_->setTextAlignment(platform::TextAlignment::Center);
    mainTextLabel_->setFont(kitFont(17));
    mainTextLabel_->setTextColor(Color::black());
    mainTextLabel_->setBackgroundColor(Color::clear());
    mainTextLabel_->setNumberOfLines(2);

    subTextLabel_ = std::make_shared<Label>();
    subTextLabel_->setTextAlignment(platform::TextAlignment::Center);
    subTextLabel_->setFont(kitFont(13));
    subTextLabel_->setTextColor(Color::rgb(2, 2, 2));
    subTextLabel_->setBackgroundColor(Color::clear());
    subTextLabel_->setNumberOfLines(3);

    confirmBtn_ = std::make_shared<Button>();
    cancelBtn_ = std::make_shared<Button>();
    for (const auto& button : {confirmBtn_, cancelBtn_}) {
        button->titleLabel()->setFont(kitFont(16));
        button->layer()->setCornerRadius(4);
        // Without clipping, the background image would paint square corners over the rounded
        // layer.
        button->setClipsToBounds(true);
    }

    horDiviLine_ = std::make_shared<View>();
    horDiviLine_->setBackgroundColor(KestoUEDConfig::instanceConfig().KestoSeparatorColor());
    verDiviLine_ = std::make_shared<View>();
    verDiviLine_->setBackgroundColor(horDiviLine_->backgroundColor());

    // The element type is spelled out because labels, buttons and plain views have only the base
    // class in common. The divider lines come last and are therefore drawn over the buttons.
    for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>>{
             mainTextLabel_, subTextLabel_, confirmBtn_, cancelBtn_, horDiviLine_, verDiviLine_}) {
        containerView_->addSubview(view);
    }
}

void KestoAlertView::setMainText(const std::string& text) { mainTextLabel_->setText(text); }

void KestoAlertView::setSubText(const std::string& text) { subTextLabel_->setText(text); }

void KestoAlertView::setCancelTitle(const std::string& title) {
    // An empty title leaves the cancel button out, and the confirm button then gets the full
    // width. It does not take back a title set earlier.
    if (title.empty()) return;
    showCancelBtn_ = true;
    cancelBtn_->setTitle(title);
}

void KestoAlertView::setConfirmTitle(const std::string& title) {
    // Unlike the cancel button, this one appears even for an empty title, so an alert made by
    // initWithMainText has at least one button.
    showConfirmBtn_ = true;
    confirmBtn_->setTitle(title.empty() ? "确定" : title);
}

void KestoAlertView::setShowPosition(std::int64_t position) {
    // Colours change at once, but the geometry is read from this field in setLayout, so a call
    // after the layout no longer moves anything.
    showPosition_ = position;
    auto& config = KestoUEDConfig::instanceConfig();
    if (position == KestoAlertShowPositionCenter) {
        styleButton(*confirmBtn_, config.KestoAlertViewCenterPositionConfirmButtonTextColor(),
                    config.KestoAlertViewCenterPositionConfirmButtonNormalBackgroundColor(),
                    config.KestoAlertViewCenterPositionConfirmButtonHighlightBackgroundColor());
        styleButton(*cancelBtn_, config.KestoAlertViewCenterPositionCancelButtonTextColor(),
                    config.KestoAlertViewCenterPositionCancelButtonNormalBackgroundColor(),
                    config.KestoAlertViewCenterPositionCancelButtonHighlightBackgroundColor());
    } else if (position == KestoAlertShowPositionBottom) {
        styleButton(*confirmBtn_, config.KestoAlertViewBottomPositionConfirmButtonTextColor(),
                    config.KestoAlertViewBottomPositionConfirmButtonNormalBackgroundColor(),
                    config.KestoAlertViewBottomPositionConfirmButtonHighlightBackgroundColor());
        styleButton(*cancelBtn_, config.KestoAlertViewBottomPositionCancelButtonTextColor(),
                    config.KestoAlertViewBottomPositionCancelButtonNormalBackgroundColor(),
                    config.KestoAlertViewBottomPositionCancelButtonHighlightBackgroundColor());
        const double border = config.KestoAlertViewBorderWidth();
        cancelBtn_->layer()->setBorderWidth(border);
        cancelBtn_->layer()->setBorderColor(config.KestoAlertViewCancelButtonBorderColor());
        confirmBtn_->layer()->setBorderWidth(border);
        confirmBtn_->layer()->setBorderColor(config.KestoAlertViewConfirmButtonBorderColor());
    }
}

void KestoAlertView::setCancelBlock(Block cancelBlock, Block confirmBlock) {
    // The alert owns the buttons and the buttons keep these handlers, so a strong pointer here
    // would keep the alert alive through its own children.
    const std::weak_ptr<KestoAlertView> weak = std::static_pointer_cast<KestoAlertView>(shared_from_this());
    const auto tapped = [weak](Block block) {
        return [weak, block = std::move(block)](Button&) {
            // The caller's block runs first, while the alert is still on screen. A missing block
            // is skipped and the alert closes all the same.
            if (block) block();
            if (auto alert = weak.lock()) alert->dismiss();
        };
    };
    KestoButton::clickedBlock(*confirmBtn_, tapped(std::move(confirmBlock)));
    KestoButton::clickedBlock(*cancelBtn_, tapped(std::move(cancelBlock)));
}

void KestoAlertView::layoutSubviews() {
    View::layoutSubviews();
    setLayout();
}

void KestoAlertView::setLayout() {
    // Both show and the layout pass come here, and the first call wins. A second run would set the
    // container's frame while show's transform is applied to it, which would misplace it.
    if (bLayout_) return;
    bLayout_ = true;

    const bool center = showPosition_ == KestoAlertShowPositionCenter;
    double width = 270, margin = 0;
    if (center) {
        width = platform::Device::isTablet() ? 300 : 270;
        containerView_->layer()->setCornerRadius(5);
    } else if (showPosition_ == KestoAlertShowPositionBottom) {
        width = frame().width();
        containerView_->layer()->setCornerRadius(1);
        // Nonzero only at the bottom, where it serves as the side margin, the gap between the
        // buttons and the space below them.
        margin = 10;
    }
    const double textWidth = width - 20;

    const bool hasMain = !mainTextLabel_->text().empty();
    // With two one-line texts the main label spans 30 to 51 and the sub label 61 to 77, so the
    // buttons start at 107.
    mainTextLabel_->setFrame({10, 30, textWidth, textHeight(*mainTextLabel_, 21, {textWidth, 42})});
    const double mainBottom = mainTextLabel_->frame().maxY();
    // The gap of 10 exists only between two texts. A main text alone leaves an empty sub label at
    // 51 and puts the buttons at 81; a sub text alone starts at 30 and puts them at 76.
    const double subTop = hasMain ? mainBottom + (subTextLabel_->text().empty() ? 0 : 10) : 30;
    subTextLabel_->setFrame({10, subTop, textWidth, textHeight(*subTextLabel_, 16, {textWidth, 48})});

    const double top = subTextLabel_->frame().maxY() + 30;
    const bool both = showCancelBtn_ && showConfirmBtn_;
    double buttonWidth = 0, cancelX = 0, confirmX = 0;
    if (center) {
        horDiviLine_->setFrame({0, top - 1, width, 1});
        // Centred buttons touch each other and the edges. At width 270 two of them take 135 each,
        // and the vertical line covers the first point of the confirm button. A single button
        // takes all 270 and the vertical line gets no frame.
        buttonWidth = both ? width / 2 : width;
        if (both) verDiviLine_->setFrame({buttonWidth, top, 1, kButtonHeight});
        confirmX = showCancelBtn_ ? buttonWidth : 0;
    } else {
        // Two buttons share the width with three margins. At 375 each is (375 - 30) / 2 = 172.5
        // wide: cancel starts at 10, confirm at 192.5 and ends at 365. A single button is 355
        // wide.
        buttonWidth = both ? (width - 3 * margin) / 2 : width - 2 * margin;
        cancelX = margin;
        confirmX = showCancelBtn_ ? 2 * margin + buttonWidth : margin;
    }
    cancelBtn_->setHidden(!showCancelBtn_);
    if (showCancelBtn_) cancelBtn_->setFrame({cancelX, top, buttonWidth, kButtonHeight});
    confirmBtn_->setFrame({confirmX, top, buttonWidth, kButtonHeight});

    const double height = confirmBtn_->frame().maxY();
    if (center) {
        containerView_->setFrame({0, 0, width, height});
        // The centre sits at 40% of the height, a little above the middle: 266.8 on a screen 667
        // points high.
        containerView_->setCenter({frame().width() / 2, 0.4 * frame().height()});
    } else {
        // Parked just below the visible area until show moves it up. With two one-line texts the
        // height is 147 + 10 = 157.
        containerView_->setFrame({0, frame().height(), width, height + margin});
    }
}

void KestoAlertView::show() {
    const auto windows = platform::ui::Application::instance().windows();
    if (windows.empty()) return;
    windows.front()->addSubview(std::static_pointer_cast<View>(shared_from_this()));
    // Done by hand because the animations start right below: the scale must be applied to a
    // container that already has its frame, and the slide needs its real height.
    setLayout();
    containerView_->setAlpha(0);
    if (showPosition_ == KestoAlertShowPositionCenter) {
        containerView_->setTransform(platform::AffineTransform::scale(0.5, 0.5));
        View::animate(kAnimationDuration, [this] {
            containerView_->setAlpha(1);
            backgroundMaskView_->setAlpha(0.5);
            containerView_->setTransform(platform::AffineTransform::identity());
        });
    } else if (showPosition_ == KestoAlertShowPositionBottom) {
        View::animate(kAnimationDuration, [this] {
            containerView_->setAlpha(1);
            backgroundMaskView_->setAlpha(0.5);
            // Moves the container up by its own height, so its lower edge meets the bottom of the
            // view: 157 points high, it goes from 667 to 510. The frame's resting place stays
            // below the edge.
            containerView_->setTransform(platform::AffineTransform::translation(0, -containerView_->frame().height()));
        });
    }
}

void KestoAlertView::dismiss() {
    // Holds the alert until the completion has run, since removal from the window may release its
    // last other owner.
    const auto self = std::static_pointer_cast<KestoAlertView>(shared_from_this());
    View::animate(
        kAnimationDuration,
        [this] {
            backgroundMaskView_->setAlpha(0);
            // One path serves both positions. At the bottom this drops the translation and the
            // container slides back down; a centred one is already at identity after its opening
            // animation and only fades.
            containerView_->setTransform(platform::AffineTransform::identity());
            containerView_->setAlpha(0);
        },
        [self](bool) { self->removeFromSuperview(); });
}
