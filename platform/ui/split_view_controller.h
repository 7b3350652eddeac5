// Split view controllers: a master controller beside a detail controller on tablets (the master in
// a column of kMasterWidth points on the left, the detail in the rest); phones show the master
// alone (collapsed). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/view_controller.h"

namespace platform::ui {

class SplitViewController : public ViewController {
public:
    static constexpr double kMasterWidth = 320;
    static constexpr double kDividerWidth = 1;

    // Master first, then detail. Null entries are left out; children not in the new list leave.
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return panes_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    std::shared_ptr<ViewController> masterViewController() const;
    std::shared_ptr<ViewController> detailViewController() const;
    // Puts `controller` in the detail's place.
    void showDetailViewController(std::shared_ptr<ViewController> controller);

    // Only the master shows: on phones.
    bool isCollapsed() const;

    // An orientation is supported when both panes support it.
    unsigned supportedInterfaceOrientations() const override;

    void loadView() override;

protected:
    void layoutContent() override;

private:
    // Puts the views of the panes shown into the view, takes the others out, with their
    // appearance transitions when the controller is shown.
    void showPanes(const std::vector<std::shared_ptr<ViewController>>& before);
    std::vector<std::shared_ptr<ViewController>> shownPanes() const;

    std::vector<std::shared_ptr<ViewController>> panes_;
};

}  // namespace platform::ui
