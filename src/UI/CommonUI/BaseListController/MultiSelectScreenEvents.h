// What a multi-select list screen does with its selection: the operation bar shows while anything is
// selected, and the selection bar's events (0 cancel, 1 select all, 2 select none) act on the rows.
// The screen offers `selectable`, `addOperToolView`, `removeOperToolView`, `cancelMutilSelect`,
// `scrollToRowAtIndexPath` and the list worker base's `reloadData`.
#pragma once

#include <cstdint>

#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "platform/ui/table_view.h"

template <class Screen>
void followMultiSelection(Screen& screen, const platform::ui::IndexPath& indexPath) {
    if (!screen.selectable->getSelectedIndexs().empty())
        screen.addOperToolView();
    else
        screen.removeOperToolView();
    screen.scrollToRowAtIndexPath(indexPath, platform::ui::TableView::ScrollPosition::None, true);
}

template <class Screen>
void routeMultiSelectEvent(Screen& screen, std::int64_t event) {
    switch (event) {
    case 0:
        screen.cancelMutilSelect();
        break;
    case 1:
        screen.selectable->selectAllItem(true);
        if (!screen.selectable->getSelectedIndexs().empty()) {
            screen.addOperToolView();
            screen.CloudListWorkerViewController::reloadData();
        }
        break;
    case 2:
        screen.selectable->selectAllItem(false);
        screen.removeOperToolView();
        screen.CloudListWorkerViewController::reloadData();
        break;
    default:
        break;
    }
}
