// A row (or column) of exclusive tab buttons: exactly one is selected, and an optional background
// view slides under the selected one. The caller lays the buttons and the background out and adds
// them to the hierarchy. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/view.h"

namespace platform::ui {
class Button;
class ImageView;
}  // namespace platform::ui

class ToolView : public platform::ui::View {
public:
    static constexpr double kTabAnimationDuration = 0.25;

    using View::View;
    ~ToolView() override;

    // Takes the action off the previous buttons and leaves no button selected.
    void setTabButtonList(std::vector<std::shared_ptr<platform::ui::Button>> buttons);
    const std::vector<std::shared_ptr<platform::ui::Button>>& tabButtonList() const { return tabButtons_; }
    // A tap on the button at the index; nothing for an index past the end.
    void setCurTabIndex(std::size_t index);
    void setAnimationTabBackgroud(std::shared_ptr<platform::ui::ImageView> background);
    // Selects the button, moving the background under it (animated); nothing when it is current.
    void clickTabBtn(const std::shared_ptr<platform::ui::Button>& button);
    // Selects the button at once, moving the background without animation.
    void changTabBtn(const std::shared_ptr<platform::ui::Button>& button);
    const std::shared_ptr<platform::ui::Button>& curTabButton() const { return curTabButton_; }

    std::shared_ptr<platform::ui::ImageView> tabAnimationBackground;
    // Kept for the caller.
    std::vector<std::shared_ptr<platform::ui::View>> noNeedToChange;

private:
    void removeTabActions(const platform::Object* target);
    void makeCurrent(const std::shared_ptr<platform::ui::Button>& button);

    std::vector<std::shared_ptr<platform::ui::Button>> tabButtons_;
    std::shared_ptr<platform::ui::Button> curTabButton_;
};
