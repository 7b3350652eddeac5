// The content of the small popover that holds the toolbar buttons that did not fit on a tablet
// screen's own toolbar. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class BarButtonItem;
class Toolbar;
}  // namespace platform::ui

class ToolbarMoreViewController : public platform::ui::ViewController {
public:
    // The popover's size, whatever frame is given.
    static constexpr platform::Size kContentSize{270, 90};

    // Only the frame's height is used: it becomes the toolbar's height.
    ToolbarMoreViewController(std::string nibName, std::vector<std::shared_ptr<platform::ui::BarButtonItem>> buttons,
                              const platform::Rect& frame);

    platform::Size contentSizeForViewInPopover() const { return kContentSize; }
    void viewDidLoad() override;

    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> tools;
    double height = 0;
    std::shared_ptr<platform::ui::Toolbar> moreActionTlb;
};
