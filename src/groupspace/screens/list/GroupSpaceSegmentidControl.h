// The title control of one group: it makes and keeps the group's child screens (the newer activity
// feed and file list, and their older forms) and builds the 36-point bar "动态" | "列表" whose
// segments switch the newer screens inside the group's container, with a 115 × 1 underline centred
// under the chosen segment. On the segmented title control of the sharing screens. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "share/base/ShareBaseControl.h"

class GroupSpaceDynamicListWorkerViewController;
class GroupSpaceFileListWorkerViewController;
class GroupSpaceFileManager;

class GroupSpaceSegmentidControl : public ShareBaseControl {
public:
    // The container's views start below the navigation bar: the bar sits at their top.
    double getTitleViewOriginY() override { return 0; }
    static constexpr double kTitleHeight = 36;
    static constexpr double kUnderlineWidth = 115;

    GroupSpaceSegmentidControl();
    GroupSpaceSegmentidControl(std::int64_t folderId, std::int64_t groupSpaceId, std::string groupName,
                               std::string groupNumber);
    ~GroupSpaceSegmentidControl() override;

    // Each made on first use and kept.
    std::shared_ptr<GroupSpaceDynamicListWorkerViewController> getGroupSpaceDynamicListViewController();
    std::shared_ptr<GroupSpaceFileListWorkerViewController> groupSpaceFileListWVC();
    ControllerPtr getGroupSpaceDynamicViewController();
    std::shared_ptr<GroupSpaceFileManager> groupSpaceFileManager();

    // 0 the feed, 1 the file list, else none.
    ControllerPtr getViewControllerWithIndex(std::int64_t index) override;
    std::vector<std::string> getTitleArray() override { return {"动态", "列表"}; }
    double getSegmentTitleHeight() override { return kTitleHeight; }
    // The place of the controller's class in loadingArray; kNoSegment when none.
    std::int64_t getIndexByController(const platform::ui::ViewController& controller) const override;
    // The host keeps the bar; nothing is selected for a host of neither class.
    ViewPtr getTitleViewWithController(const ControllerPtr& host) override;
    ViewPtr getImageSegmentedControl(const ControllerPtr& host);
    ControllerPtr getFirstViewController(const std::shared_ptr<platform::ui::NavigationController>& navigation);
    void drawWithOriginX(double x) override;

    // A segment was chosen: the underline moves, the chosen child takes the current one's place.
    void segmentAction(platform::ui::SegmentedControl& control);
    void initSegmentSelect(bool load) { initSegmentSelect(load, 0); }
    // Selecting the selected segment, or one outside the bar, changes nothing.
    void initSegmentSelect(bool load, std::int64_t index);

    std::int64_t folderId = 0;
    std::int64_t groupSpaceId = 0;
    std::string groupSpaceName;
    std::string groupSpaceNumber;
    std::array<std::string, 2> loadingArray{"EmbedGroupSpaceDynamicViewController", "GroupSpaceFileManager"};
    std::shared_ptr<GroupSpaceDynamicListWorkerViewController> groupSpaceDynamicVct;
    std::shared_ptr<GroupSpaceFileListWorkerViewController> groupSpaceFileVct;
    ControllerPtr groupSpaceVct;
    std::shared_ptr<GroupSpaceFileManager> groupSpaceFileList;
    std::weak_ptr<platform::ui::ViewController> curPatriarchyController;

private:
    void selectSegment(std::int64_t index);
    void selectWithoutAction(std::int64_t index);
    void addToHost(const ControllerPtr& child);
    void hookSegmentAction();
};
