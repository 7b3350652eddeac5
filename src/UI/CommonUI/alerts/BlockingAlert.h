// Questions that return only after the user answered: a platform alert or action sheet is shown and
// the interface thread's run loop runs nested until a button is chosen. Events, timers and other
// screens go on meanwhile; a further blocking question shown then waits inside, and each call
// waits for its own answer. Interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/alert_view.h"

namespace platform::ui {
class ActionSheet;
class BarButtonItem;
class View;
}  // namespace platform::ui

// The delegate of one blocking question.
class BlockingAlertDelegate : public platform::ui::AlertViewDelegate {
public:
    static constexpr std::int64_t kTextFieldTag = 9999;

    BlockingAlertDelegate() = default;
    // Keeps the text of the field tagged kTextFieldTag (when the alert has one) and the index, and
    // ends this question's wait.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t index) override;
    static bool isLandscape();
    // Lifts the alert for the keyboard and focuses its field.
    void moveAlert(platform::ui::AlertView& alert);
    // Runs the loop until this question is answered.
    void wait() const;

    std::string text;
    std::int64_t index = 0;
    bool answered = false;
};

class BlockingAlert {
public:
    BlockingAlert() = delete;
    // The question as title, no message; the cancel button (empty: none), then the buttons.
    static std::uint64_t askWithCancel(const std::string& question, const std::string& cancelTitle,
                                       const std::vector<std::string>& buttons);
    // The message with the single button "Okay".
    static void say(const std::string& message);
    // "取消" (0) and "确定" (1): YES for "取消"; callers take NO as consent.
    static bool ask(const std::string& question);
    // "Cancel" (0) and "OK" (1): YES for "OK".
    static bool confirm(const std::string& question);
    // Nothing when the first button is chosen, else the typed text.
    static std::optional<std::string> textQueryWith(const std::string& question, const std::string& prompt,
                                                    const std::string& button1, const std::string& button2);
    static std::optional<std::string> askWithTextPrompt(const std::string& question, const std::string& prompt);
};

// Blocking showing of a platform alert: the alert answers itself (a delegate set before is
// replaced) and the chosen index is also the shared modal result.
namespace AlertViewModal {
std::int64_t showModal(platform::ui::AlertView& alert);
// With a text field (tag 9999) in the middle; the text unless the index is 0.
std::optional<std::string> showModalWithText(platform::ui::AlertView& alert);
}  // namespace AlertViewModal

// Blocking showing of a platform action sheet, in the named way; the chosen index is also the
// shared modal result.
namespace ActionSheetModal {
std::int64_t showModalFromTabBar(platform::ui::ActionSheet& sheet, platform::ui::View& tabBar);
std::int64_t showModalFromToolbar(platform::ui::ActionSheet& sheet, platform::ui::View& toolbar);
std::int64_t showModalInView(platform::ui::ActionSheet& sheet, platform::ui::View& view);
std::int64_t showModalFromBarButtonItem(platform::ui::ActionSheet& sheet, platform::ui::BarButtonItem& item,
                                        bool animated);
std::int64_t showModalFromRect(platform::ui::ActionSheet& sheet, const platform::Rect& rect,
                               platform::ui::View& view, bool animated);
}  // namespace ActionSheetModal
