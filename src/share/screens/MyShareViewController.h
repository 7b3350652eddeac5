// My shares on phones: a two-segment switcher in the navigation bar ("收到的分享", "发出的分享")
// over the received and the sent list; it always opens on the received page, and the navigation
// bar's right items are the tool strip of the page on screen. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "shell/base/CloudBaseController.h"
#include "shell/base/RightMaskViewController.h"

class CLSegmentedViewController;
class RightMaskViewController;

namespace platform::ui {
class BarButtonItem;
class Button;
}  // namespace platform::ui

class MyShareViewController : public CloudBaseController, public RightMaskViewDelegate {
public:
    MyShareViewController();
    ~MyShareViewController() override;
    static std::shared_ptr<MyShareViewController> initMyShareView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void initSegmentedView();
    // The page of the segment: 0 received, 1 sent.
    std::shared_ptr<platform::ui::ViewController> getViewControllerWithIndex(std::int64_t index);
    std::shared_ptr<platform::ui::ViewController> getViewControllerWithIndexBody(std::int64_t index);
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems();
    void rightButClick() { showRightMaskView(); }
    void showRightMaskView() override;
    void rightMaskSelectType(std::int64_t type) override;

    std::shared_ptr<CLSegmentedViewController> segmentedControl;
    std::shared_ptr<platform::ui::ViewController> curViewCtrl;
    std::shared_ptr<RightMaskViewController> rightMaskView;
    std::shared_ptr<platform::ui::Button> rightButton;
    std::shared_ptr<platform::ui::ViewController> receivedPage;
    std::shared_ptr<platform::ui::ViewController> sentPage;
};
