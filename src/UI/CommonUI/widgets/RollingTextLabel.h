// A label whose text scrolls sideways like a ticker when it is wider than the label, and sits still
// otherwise. An inner label draws and moves the text; the outer label only lends frame, font,
// alignment and colour and hides its own text. The notification "resume_animation" (with that text
// under the same key of its user information) restarts the scrolling. Interface thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/ui/label.h"

class RollingTextLabel : public platform::ui::Label {
public:
    static constexpr const char* kResumeAnimation = "resume_animation";
    static constexpr float kDefaultSpeed = 60;

    // Made with the label's text and colour (as an interface description gives them).
    static std::shared_ptr<RollingTextLabel> make(const platform::Rect& frame, const std::string& text = {},
                                                  std::optional<platform::Color> textColor = std::nullopt);
    using Label::Label;
    ~RollingTextLabel() override;

    // To the inner label only; scrolls forward at 60 points per second.
    void setText(std::string text) override;
    void setFont(platform::Font font) override;
    void setTextColor(platform::Color color) override;

    void setLabelTextScroll(bool reverse, float speed);
    void addNotificationCenter();
    void reMoveNotificationCenter();
    void subEventHandle(const platform::Notification& notification);

    float scrollSpeed = 0;
    bool scrollReverse = false;
    const std::shared_ptr<platform::ui::Label>& insideLabel() const { return insideLabel_; }

private:
    std::shared_ptr<platform::ui::Label> insideLabel_;
    std::shared_ptr<platform::NotificationCenter::Token> token_;
};
