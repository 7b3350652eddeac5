// A list worker whose list can show a search bar as its first row: the search row is always
// registered, and setSearchBar() puts a bar into the list, swaps it or takes it out. Derived
// workers put curSearchItemData() at the top of their first section when they build the list.
// Main thread only.
#pragma once

#include <memory>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"

namespace platform::ui {
class SearchBar;
}

class SearchControllerItemData;

class SearchBaseListWorker : public BaseListWorker {
public:
    // The derived worker's map plus the search row.
    void rebuildWorkerMap() override;
    // Changes only the list data; the caller reloads the table. None takes the row out.
    void setSearchBar(const std::shared_ptr<platform::ui::SearchBar>& searchBar);

    const std::shared_ptr<SearchControllerItemData>& curSearchItemData() const { return curSearchItemData_; }
    std::shared_ptr<SectionWorkerData> searchSec() const { return searchSec_.lock(); }
    // The section a derived worker built around the search row (held weakly).
    void setSearchSec(const std::shared_ptr<SectionWorkerData>& section) { searchSec_ = section; }

private:
    std::shared_ptr<SearchControllerItemData> curSearchItemData_;
    std::weak_ptr<SectionWorkerData> searchSec_;
};
