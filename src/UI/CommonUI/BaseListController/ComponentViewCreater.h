// The controls a list screen lends to the screen that hosts it: each is a view or none.
#pragma once

#include <memory>
#include <vector>

namespace platform::ui {
class BarButtonItem;
class View;
}  // namespace platform::ui

class ComponentViewCreater {
public:
    virtual ~ComponentViewCreater() = default;
    virtual std::shared_ptr<platform::ui::View> getLeftTopView() { return nullptr; }
    virtual std::shared_ptr<platform::ui::View> getRightTopView() { return nullptr; }
    virtual std::shared_ptr<platform::ui::View> getTopBar() { return nullptr; }
    virtual std::shared_ptr<platform::ui::View> getBottomBar() { return nullptr; }
    // Optional: the right items the host shows for this screen; none when not given.
    virtual std::vector<std::shared_ptr<platform::ui::BarButtonItem>> getTopRightBarItems() { return {}; }
};
