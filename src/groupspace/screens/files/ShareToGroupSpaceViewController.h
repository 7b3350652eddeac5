// The share-target group picker ("选择群空间"): the user's groups as the group list shows them; a
// tapped group goes to the delegate and the picker stays. Main thread only.
#pragma once

#include <memory>

#include "groupspace/screens/list/GroupSpaceListWorkerViewController.h"
#include "share/screens/ShareMainViewController.h"

class ShareToGroupSpaceViewController : public GroupSpaceListWorkerViewController {
public:
    ShareToGroupSpaceViewController();
    void viewDidLoad() override;
    void didSelectGroupSpaceListItemData(const ObjectPtr& data, const IndexPath& indexPath) override;
    bool shouldShowHotGroupsEntrance() override { return false; }
    double getFirstCellHeight() override { return 0; }
    void initGroupSpaceTips() override {}
    std::optional<bool> shouldHideGroupNewTips() override { return true; }
    std::shared_ptr<platform::ui::View> getRightTopView() override { return nullptr; }

    std::weak_ptr<ShareToGroupSpaceViewDelegate> delegate;
};
