#include "UI/CommonUI/alerts/UICustomAlertView.h"

#include <cstdio>
#include <functional>

#include "platform/graphics/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"

CV_REGISTER_CLASS(UICustomAlertView, "UICustomAlertView", "UIAlertView");

using platform::ui::Label;
using platform::ui::View;

namespace {

// The text labels of the alert (not those of its buttons), depth first in subview order.
std::vector<std::shared_ptr<Label>> customAlertLabels(View& root) {
    std::vector<std::shared_ptr<Label>> labels;
    std::function<void(View&)> walk = [&](View& view) {
        for (const auto& sub : view.subviews()) {
            if (auto label = std::dynamic_pointer_cast<Label>(sub)) labels.push_back(std::move(label));
            if (!std::dynamic_pointer_cast<platform::ui::Button>(sub)) walk(*sub);
        }
    };
    walk(root);
    return labels;
}

}  // namespace

UICustomAlertView::UICustomAlertView(std::string title, std::string message,
                                     const std::shared_ptr<platform::ui::AlertViewDelegate>& delegate,
                                     std::string cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : AlertView(std::move(title), std::move(message), delegate, std::move(cancelButtonTitle), otherButtonTitles) {}

UICustomAlertView::~UICustomAlertView() {
    if (customView_) customView_->removeFromSuperview();
}

void UICustomAlertView::setWrapMessage() {
    if (!message().empty() || !customView_) return;
    std::shared_ptr<Label> messageLabel;
    for (const auto& label : customAlertLabels(*this)) {
        std::fprintf(stderr, "%s\n", std::string(label->className()).c_str());
        if (!messageLabel && label->text().empty()) messageLabel = label;
    }
    if (!messageLabel) return;
    const double target = customView_->frame().height() - 10;
    platform::TextStyle style{messageLabel->font()};
    std::string text = "\r\n";
    while (platform::measureText(text, style, {260, 100000}).height < target) text += "\r\n";
    setMessage(text);
}

void UICustomAlertView::setFrame(const platform::Rect& frame) {
    setWrapMessage();
    AlertView::setFrame(frame);
    const platform::Point current = center();
    setCenter({userCenter_.x != 0 ? userCenter_.x : current.x, userCenter_.y != 0 ? userCenter_.y : current.y});
}

void UICustomAlertView::layoutSubviews() {
    AlertView::layoutSubviews();
    if (!customView_) return;
    // This platform's alert view covers its window from x = 0: being shown stands for the
    // platform's placed alert.
    if (isVisible() && !customView_->superview()) {
        for (const auto& sub : customView_->subviews())
            if (std::dynamic_pointer_cast<platform::ui::TextField>(sub) ||
                std::dynamic_pointer_cast<platform::ui::TextView>(sub)) {
                addSubview(std::make_shared<platform::ui::TextField>(platform::Rect()));
                break;
            }
        addSubview(customView_);
    }
    platform::Rect lowest;
    for (const auto& label : customAlertLabels(*this)) {
        const platform::Rect r = label->convertRectToView(label->bounds(), this);
        if (r.maxY() > lowest.maxY()) lowest = r;
    }
    customView_->setFrame({lowest.x(), lowest.y(), lowest.width(), customView_->frame().height()});
}

void UICustomAlertView::dismissWithClickedButtonIndex(std::int64_t buttonIndex, bool animated) {
    std::fprintf(stderr, "now ---- %s\n", std::string(className()).c_str());
    for (const auto& sub : subviews()) std::fprintf(stderr, "now ---- %s\n", std::string(sub->className()).c_str());
    if (buttonIndex == indexNotDismiss_) return;
    AlertView::dismissWithClickedButtonIndex(buttonIndex, animated);
}
