/*
 * Keeps the outer label for measuring, font and alignment, and the inner one for the visible text.
 * A new text or a resume notification leads to setLabelTextScroll, which measures the text and
 * either starts an endless linear animation or lays the inner label still over the whole frame.
 * Direction and speed stay in fields so that a notification can start the same scrolling again.
 */
#include "UI/CommonUI/widgets/RollingTextLabel.h"

#include <cstdio>

#include "CmnLib/UIUtil.h"
#include "platform/ui/animation.h"

using platform::Rect;
using platform::ui::Label;
using platform::ui::View;

std::shared_ptr<RollingTextLabel> RollingTextLabel::make(const Rect& frame, const std::string& text,
                                                         std::optional<platform::Color> textColor) {
    auto label = std::make_shared<RollingTextLabel>(frame);
    // The qualified call reaches the outer label itself. The override writes to insideLabel_,
    // which is still null here, and would return at once.
    label->Label::setText(text);
    label->insideLabel_ = std::make_shared<Label>();
    label->insideLabel_->setText(text);
    label->insideLabel_->setFont(label->font());
    if (textColor) label->insideLabel_->setTextColor(*textColor);
    label->Label::setTextColor(platform::Color::clear());
    label->setLabelTextScroll(false, kDefaultSpeed);
    // Uses shared_from_this, so it must run after make_shared has given the label an owner and
    // cannot move into the constructor.
    label->addNotificationCenter();
    return label;
}

RollingTextLabel::~RollingTextLabel() { reMoveNotificationCenter(); }

void RollingTextLabel::setText(std::string text) {
    if (!insideLabel_) return;
    insideLabel_->setText(std::move(text));
    const Rect f = insideLabel_->frame();
    std::fprintf(stderr, "%.1f. %.1f\n", f.width(), f.height());
    setLabelTextScroll(false, kDefaultSpeed);
}

void RollingTextLabel::setFont(platform::Font font) {
    if (insideLabel_) insideLabel_->setFont(std::move(font));
}

void RollingTextLabel::setTextColor(platform::Color color) {
    if (insideLabel_) insideLabel_->setTextColor(color);
}

void RollingTextLabel::setLabelTextScroll(bool reverse, float speed) {
    scrollReverse = reverse;
    if (!insideLabel_) return;
    insideLabel_->setBackgroundColor(platform::Color::clear());
    const double W = frame().width(), H = frame().height();
    // The wide limit of 9999 lets the text be measured without being held to the label's width.
    // Text exactly as wide as the label stands still.
    const double w = sizeForIOS7WithFont(insideLabel_->text(), insideLabel_->font(), {9999, H}).width;
    if (w > W) {
        insideLabel_->setFrame({W, 0, w, H});
        addSubview(insideLabel_);
        View::beginAnimations("testAnimation");
        View::setAnimationCurve(platform::ui::AnimationCurve::Linear);
        View::setAnimationRepeatAutoreverses(reverse);
        scrollSpeed = speed;
        // The text travels its own width plus the label's, from beyond the right edge to beyond
        // the left. With W 100, w 180 and speed 60 that is 280 / 60, about 4.7 seconds.
        const float duration = static_cast<float>((w + W) / speed);
        Rect r = insideLabel_->frame();
        insideLabel_->setFrame({W, r.y(), r.width(), r.height()});
        View::setAnimationDuration(duration);
        View::setAnimationRepeatCount(platform::ui::Animation::kRepeatForever);
        insideLabel_->setFrame({-w, r.y(), r.width(), r.height()});
        View::commitAnimations();
    } else {
        insideLabel_->setFrame({0, 0, W, H});
        insideLabel_->setTextAlignment(textAlignment());
        addSubview(insideLabel_);
    }
}

void RollingTextLabel::addNotificationCenter() {
    // A weak pointer, so the observer does not keep the label alive and the destructor can run and
    // remove it.
    const std::weak_ptr<RollingTextLabel> weak = std::static_pointer_cast<RollingTextLabel>(shared_from_this());
    token_ = platform::NotificationCenter::defaultCenter().observe(kResumeAnimation, nullptr,
                                                                   [weak](const platform::Notification& notification) {
                                                                       if (const auto self = weak.lock())
                                                                           self->subEventHandle(notification);
                                                                   });
}

void RollingTextLabel::reMoveNotificationCenter() {
    if (token_) platform::NotificationCenter::defaultCenter().remove(token_);
    // With the token cleared, a second call, such as the destructor's after an explicit one,
    // removes nothing.
    token_.reset();
}

void RollingTextLabel::subEventHandle(const platform::Notification& notification) {
    const platform::Value& value = notification.userInfo.at(kResumeAnimation);
    if (!value.isText() || value.text() != kResumeAnimation) return;
    setLabelTextScroll(scrollReverse, scrollSpeed);
}
