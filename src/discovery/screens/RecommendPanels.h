// The two referral overlays of the settings screen, built from the layouts "RecommendCommit" (the
// confirmation: a message and "确定") and "RecommendInput" (the invitation-code entry: a prompt,
// the code field, "确定" and "取消"). Each covers its host with a dimmed ground and sends its
// actions to its target. The code field takes at most kMaxCodeLength characters, however they come
// (typed or pasted), and moves out of the keyboard's way. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Button;
class Label;
class ScrollView;
class TextView;
}  // namespace platform::ui

class RecommendCommit : public platform::ui::View {
public:
    static constexpr const char* kNibName = "RecommendCommit";
    // An action sent to the target (which it receives).
    using Action = std::function<void(platform::Object& target)>;

    explicit RecommendCommit(const platform::Rect& frame);

    // Shows the attributed message.
    void setTitle(const platform::AttributedText& title);
    // The target is held weakly: the screen that owns the panel is its target.
    void addConfirmWithTarget(const std::shared_ptr<platform::Object>& target, Action action);
    void confirmAction();

    std::shared_ptr<platform::ui::Label> coreTextView;
    std::shared_ptr<platform::ui::Button> confirmButton;
    std::shared_ptr<platform::ui::View> panel;

protected:
    std::weak_ptr<platform::Object> target_;
    Action confirm_;
};

class RecommendInput : public RecommendCommit, public platform::ui::TextFieldDelegate {
public:
    static constexpr const char* kNibName = "RecommendInput";
    static constexpr std::size_t kMaxCodeLength = 12;
    // How far the panel scrolls up while the keyboard shows.
    static constexpr double kKeyboardOffset = 120;

    explicit RecommendInput(const platform::Rect& frame);
    ~RecommendInput() override;

    // Observes the keyboard (once the panel is held by a shared pointer).
    void startObservingKeyboard();
    void addActionWithTarget(const std::shared_ptr<platform::Object>& target, Action confirm, Action cancel);
    void cancelAction();
    void handleKeyboardDidShow(const platform::Notification& notification);
    void handleKeyboardDidCancle(const platform::Notification& notification);

    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                         const std::string& replacement) override;

    std::shared_ptr<platform::ui::TextField> textField;
    std::shared_ptr<platform::ui::TextView> textView;
    std::shared_ptr<platform::ui::View> externView;
    std::shared_ptr<platform::ui::ScrollView> scrollView;
    std::shared_ptr<platform::ui::Button> cancelButton;

private:
    Action cancel_;
    std::shared_ptr<platform::NotificationCenter::Token> showToken_, hideToken_;
};
