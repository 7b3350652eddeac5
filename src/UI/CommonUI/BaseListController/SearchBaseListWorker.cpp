#include "UI/CommonUI/BaseListController/SearchBaseListWorker.h"

#include <algorithm>

#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"

CV_REGISTER_CLASS(SearchBaseListWorker, "SearchBaseListWorker", "BaseListWorker");

void SearchBaseListWorker::rebuildWorkerMap() {
    auto map = constructItemWorkerMap();
    map[BaseAutoTypeItemData::getDataType<SearchControllerItemData>()] = std::make_shared<SearchControllerItemWorker>();
    setItemWorkerMap(std::move(map));
}

void SearchBaseListWorker::setSearchBar(const std::shared_ptr<platform::ui::SearchBar>& searchBar) {
    const auto section = searchSec_.lock();
    if (!searchBar) {
        if (section) {
            section->itemDataList.clear();
            if (const auto& data = listWorkerData()) std::erase(data->sectionDataList, section);
        }
        curSearchItemData_.reset();
        searchSec_.reset();
        return;
    }
    if (curSearchItemData_) {
        curSearchItemData_->itemWorkerData->setSearchBar(searchBar);
        return;
    }
    auto row = std::make_shared<SearchControllerItemWorkerData>();
    row->setSearchBar(searchBar);
    curSearchItemData_ = std::make_shared<SearchControllerItemData>(std::move(row));
    if (section) {
        section->itemDataList.clear();
        section->itemDataList.push_back(curSearchItemData_);
    } else if (const auto& data = listWorkerData()) {
        auto added = std::make_shared<SectionWorkerData>();
        added->itemDataList.push_back(curSearchItemData_);
        data->sectionDataList.insert(data->sectionDataList.begin(), added);
        searchSec_ = added;
    }
}
