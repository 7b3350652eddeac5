/*
 * Finds the detail pane through the root view controller; a root that owns none gives null.
 */
#include "shell/base/TabletDetailPane.h"

#include "platform/ui/view_controller.h"
#include "storage/Util.h"

std::shared_ptr<TabletDetailPane> TabletDetailPane::current() {
    const auto owner = std::dynamic_pointer_cast<TabletDetailPaneOwner>(Util::rootViewController());
    return owner ? owner->detailPane() : nullptr;
}
