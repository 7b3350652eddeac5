/*
 * Holds the shared instance and the reset that ends search and multi-select together.
 */
#include "shell/base/GeneralStateCenter.h"

GeneralStateCenter& GeneralStateCenter::instance() {
    static auto* center = new GeneralStateCenter();
    return *center;
}

void GeneralStateCenter::resetState() {
    if (const auto searchBar = searchBar_.lock()) searchBar->resetState();
    if (const auto selectable = curSelectable_.lock()) {
        selectable->removeSelectView();
        // The record goes before the list is told, so code run by setSelectedState already finds
        // no current list; the local pointer keeps the list alive.
        curSelectable_.reset();
        selectable->setSelectedState(false);
    }
}
