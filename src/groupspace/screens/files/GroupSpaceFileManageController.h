// The screen of one group space: the segments "动态" (the group's activity) and "列表" (its files)
// under the group's title control; the bar shows the right items of the segment shown. Also the group
// folder tracker, which reads a navigation stack of group screens into a folder path. Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/screens/FolderTracker.h"
#include "platform/foundation/notification_center.h"
#include "UI/CommonUI/BaseListController/KvoBaseController.h"
#include "shell/base/CloudBaseController.h"

class CARespFile;
class CARespGetNewGroupSpaceInfo;
class GroupSpaceDynamicListWorkerViewController;
class GroupSpaceFileListWorkerViewController;
class GroupSpaceSegmentidControl;

// The bar of the title control slides up while a child moves its list up and comes back when it
// moves down.
class GroupSpaceFileManageController : public KvoObseverController {
public:
    static constexpr const char* kNibName = "GroupSpaceFileManageController";

    GroupSpaceFileManageController(std::int64_t folderId = 0, std::int64_t groupSpaceId = 0, std::string groupName = {},
                                   std::string groupNumber = {});
    ~GroupSpaceFileManageController() override;
    static std::shared_ptr<GroupSpaceFileManageController> initWithListSpaceInfo(
        const std::shared_ptr<CARespGetNewGroupSpaceInfo>& record);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void didMoveToParentViewController(platform::ui::ViewController* parent) override;

    // Hooks of the variants.
    virtual void getGroupSpaceInfo() {}
    virtual void initSegmentControl() {}
    // 0 ("动态") for a record with news, else 1 ("列表").
    virtual std::int64_t getSegmentInitSeletedIndex() const;
    // The cached information's name, else the group's name.
    virtual void updateTitle();
    // Only this group's answers; a failure shows "获取群信息失败".
    virtual void newGroupSpaceInfoRecode(const platform::Notification& note);

    // A segment's screen, placed below the title bar; its right items go into this bar.
    void addSegmentChildController(const std::shared_ptr<platform::ui::ViewController>& child);
    // The tool button: the group action of the current segment's screen.
    void groupSpaceAction();
    void processScrollingUp() override;
    void processScrollingDown() override;
    std::shared_ptr<GroupSpaceFileListWorkerViewController> groupSpaceFileListWVC();
    std::shared_ptr<GroupSpaceDynamicListWorkerViewController> getGroupSpaceDynamicListViewController();
    // The right items of a segment's screen, when it has any to give.
    static std::optional<std::vector<std::shared_ptr<platform::ui::BarButtonItem>>> topRightItemsOf(
        const std::shared_ptr<platform::ui::ViewController>& screen);

    std::int64_t groupSpaceId = 0;
    std::string groupSpaceName;
    std::string groupNumber;
    std::shared_ptr<CARespGetNewGroupSpaceInfo> listSpaceInf;
    std::shared_ptr<GroupSpaceSegmentidControl> spaceSegmetCtrl;
    std::shared_ptr<platform::ui::View> titleBar;

protected:
    void addNotification();
    void removeNotification() { infoObserver_.reset(); }

private:
    std::shared_ptr<platform::NotificationCenter::Token> infoObserver_;
};

// The group tab's stacks: one record per group file list, the group's root for a container.
class GroupSpaceFolderTracker : public FolderTrackerProtocol {
public:
    FolderTrackerRecords getFolderStack(const FolderTrackerScreens& screens) override;
};

namespace GroupSpaceFileScreens {
// Registers the group folder tracker with the folder tracker; once, at start-up.
void install();
}  // namespace GroupSpaceFileScreens
