// The base of the phone's tab roots: it places the one shared top-left user button into the
// screen's top bar whenever the screen appears and offers the hooks the tab screen calls when a tab
// becomes current. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "shell/tabs/SlidingDragController.h"

namespace platform::ui {
class View;
}

// From the lists to the tab screen: the number of selected rows ("count"), and whether the tab bar
// hides ("TabbarHiddenKey").
inline constexpr const char* SELECTCOUNTNOTIFICATION = "SELECTCOUNTNOTIFICATION";
inline constexpr const char* SETTABBARHIDDENNOTIFICATION = "SETTABBARHIDDENNOTIFICATION";

class TabBaseController : public SlidingDragController {
public:
    TabBaseController();
    explicit TabBaseController(std::string nibName);
    ~TabBaseController() override;

    // Without an interface description: a top bar (topInfoView) with the button's place (leftView).
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Sent each time this root becomes the current tab; nothing here.
    virtual void loadCurrentView() {}
    virtual void addSegmentChildController(const std::shared_ptr<platform::ui::ViewController>&) {}
    void removeSegmentChildController(const std::shared_ptr<platform::ui::ViewController>& child);
    // Whether the screen is the last child of its parent controller.
    bool isVisibleTabController() const;
    double getTopBarHeight() const { return 0; }
    // Puts the shared top-left user button into leftView.
    void modifyLeftView();
    void addNotify() { bAddNty = true; }
    void removeNotify();

    bool bAddNty = false;
    std::shared_ptr<platform::ui::View> leftView;
    std::weak_ptr<platform::ui::View> topInfoView;
    std::shared_ptr<platform::ui::View> rightTopViewContainer;
    std::shared_ptr<platform::ui::View> curChangeView;
    long segCtrlState = 0;
};

// The tab screen as the lower folders see it: the root of the current tab (a TabBaseController,
// or a screen of a subsystem that draws its own top area).
class TabHolder {
public:
    virtual ~TabHolder() = default;
    virtual std::shared_ptr<platform::ui::ViewController> currentTab() const = 0;
};
