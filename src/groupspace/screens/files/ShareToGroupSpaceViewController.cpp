/*
 * Turns the group list into a chooser: a tap passes the row's group to a weakly held delegate for
 * confirmation, and the list neither opens the group nor closes itself.
 */
#include "groupspace/screens/files/ShareToGroupSpaceViewController.h"

#include "groupspace/screens/list/GroupSpaceListRows.h"
#include "platform/ui/table_view.h"

CV_REGISTER_CLASS(ShareToGroupSpaceViewController, "ShareToGroupSpaceViewController", "GroupSpaceListWorkerViewController");

ShareToGroupSpaceViewController::ShareToGroupSpaceViewController() { setTitle("选择群空间"); }

void ShareToGroupSpaceViewController::viewDidLoad() {
    callSuper(typeid(GroupSpaceListWorkerViewController), "viewDidLoad", [&] { GroupSpaceListWorkerViewController::viewDidLoad(); });
    // Set again after the base step, so this title stands whatever title that step sets.
    setTitle("选择群空间");
}

void ShareToGroupSpaceViewController::didSelectGroupSpaceListItemData(const ObjectPtr& data, const IndexPath& indexPath) {
    const auto row = std::dynamic_pointer_cast<GroupSpaceListItemWorkerData>(data);
    if (!row || !row->groupSpace) return;
    // If the delegate is gone, the tap just clears the row's highlight.
    if (const auto owner = delegate.lock()) owner->showConfirmSmgView(row->groupSpace);
    if (const auto table = dataTableView()) table->deselectRowAtIndexPath(indexPath, false);
}
