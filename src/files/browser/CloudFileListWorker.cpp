#include "files/browser/CloudFileListWorker.h"

#include <algorithm>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"
#include "UI/CommonUI/BaseListController/NetWorkControllerItem.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "discovery/ADPlatformCenter.h"
#include "discovery/FlowMarketingManager.h"
#include "storage/NetWorkManager.h"

CV_REGISTER_CLASS(AdvertisementItemWorkerData, "AdvertisementItemWorkerData", "NSObject");
CV_REGISTER_CLASS(AdvertisementItemData, "AdvertisementItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(CloudFileListWorker, "CloudFileListWorker", "SearchBaseListWorker");
CV_REGISTER_CLASS(MainFileListWorker, "MainFileListWorker", "CloudFileListWorker");

namespace {

template <class T>
bool listRowIs(const ItemDataPtr& row) {
    return row && row->getDataType() == BaseAutoTypeItemData::getDataType<T>();
}

}  // namespace

// --- AdvertisementItemWorker

CellPtr AdvertisementItemWorker::newItemView(const IndexPath&) {
    auto cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCell::Style::Default, kIdentify);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    return cell;
}

void AdvertisementItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<platform::ui::TableViewCell>(view);
    const auto model = std::dynamic_pointer_cast<AdvertisementItemWorkerData>(data);
    if (!cell) return;
    for (const auto& old : std::vector(cell->contentView()->subviews())) old->removeFromSuperview();
    if (model && model->adView) cell->contentView()->addSubview(model->adView);
}

double AdvertisementItemWorker::heightForItemData(const ObjectPtr& data) {
    const auto model = std::dynamic_pointer_cast<AdvertisementItemWorkerData>(data);
    return model && model->adView ? model->adView->frame().size.height : 50;
}

// --- CloudFileListWorker

CloudFileListWorker::CloudFileListWorker(const std::shared_ptr<platform::Object>& delegate, std::int64_t folderId,
                                         std::int64_t systemFolderId)
    : lwDelegate(delegate), folderId(folderId), systemFolderId(systemFolderId) {}

CloudFileListWorker::~CloudFileListWorker() = default;

ItemWorkerMap CloudFileListWorker::constructItemWorkerMap() {
    ItemWorkerMap map;
    // The row worker reports single-select changes back here (weakly).
    const std::shared_ptr<CloudFileItemWorkerDelegate> self =
        shared_from_this();
    map[BaseAutoTypeItemData::getDataType<CloudFileItemData>()] = std::make_shared<CloudFileItemWorker>(self);
    map[BaseAutoTypeItemData::getDataType<SingleSelectItemData>()] = std::make_shared<SingleSelectItemWorker>();
    return map;
}

std::shared_ptr<ListWorkerData> CloudFileListWorker::constructItemDataList() {
    curListData = std::make_shared<ListWorkerData>();
    auto section = std::make_shared<SectionWorkerData>();
    std::shared_ptr<CloudFileItemWorkerData> last;
    for (const auto& object : sourceList()) {
        const auto file = std::dynamic_pointer_cast<CARespFile>(object);
        if (!file) continue;
        auto model = std::make_shared<CloudFileItemWorkerData>();
        model->fileInf = file;
        const bool chosen = lastSelIwData && lastSelIwData->fileInf && lastSelIwData->fileInf->fileId == file->fileId;
        model->isSingleSelect = chosen;
        section->itemDataList.push_back(CloudFileItemData::initWithItemWorkerData(model));
        if (chosen) {
            lastSelIwData = model;
            section->itemDataList.push_back(std::make_shared<SingleSelectItemData>(std::make_shared<SingleSelectItemWorkerData>()));
        }
        last = model;
    }
    if (last) last->isLastCell = true;
    curListData->sectionDataList.push_back(section);
    fileListSec = section;
    return curListData;
}

void CloudFileListWorker::onSingleSelectData(const std::shared_ptr<CloudFileItemWorkerData>& data) {
    if (lastSelIwData && lastSelIwData != data) lastSelIwData->isSingleSelect = false;
    lastSelIwData = data;
    rebuildDataList();
    if (const auto delegate = dataSourceDelegate()) delegate->dataSourceUpdated();
}

void CloudFileListWorker::onCancelSingleSelect() {
    if (lastSelIwData) lastSelIwData->isSingleSelect = false;
    lastSelIwData.reset();
    rebuildDataList();
    if (const auto delegate = dataSourceDelegate()) delegate->dataSourceUpdated();
}

// --- MainFileListWorker

MainFileListWorker::~MainFileListWorker() = default;

ItemWorkerMap MainFileListWorker::constructItemWorkerMap() {
    auto map = CloudFileListWorker::constructItemWorkerMap();
    map[BaseAutoTypeItemData::getDataType<AdvertisementItemData>()] = std::make_shared<AdvertisementItemWorker>();
    map[BaseAutoTypeItemData::getDataType<NetWorkControllerItemData>()] = std::make_shared<NetWorkControllerItemWorker>();
    return map;
}

std::shared_ptr<AdvertisementItemData> MainFileListWorker::makeAdvertisementRow() const {
    auto model = std::make_shared<AdvertisementItemWorkerData>();
    model->adView = ADPlatformCenter::instance().getBannerAdView();
    return std::make_shared<AdvertisementItemData>(std::move(model));
}

std::shared_ptr<ListWorkerData> MainFileListWorker::constructItemDataList() {
    auto data = CloudFileListWorker::constructItemDataList();
    auto& rows = data->sectionDataList.front()->itemDataList;
    if (NetWorkManager::instance().networkStatus() == 0 && curNewWorkItemData)
        rows.insert(rows.begin(), curNewWorkItemData);
    if (curSearchItemData) rows.insert(rows.begin(), curSearchItemData);
    if (shouldDisplayAdvertisement()) {
        auto row = makeAdvertisementRow();
        curAdItemData = row;
        rows.insert(rows.begin(), std::move(row));
    }
    return data;
}

void MainFileListWorker::removeFromFileSection(const ItemDataPtr& row) {
    if (const auto section = fileListSec.lock()) std::erase(section->itemDataList, row);
}

void MainFileListWorker::setNotReachableCell() {
    if (NetWorkManager::instance().networkStatus() != 0) {
        if (curNewWorkItemData) {
            removeFromFileSection(curNewWorkItemData);
            curNewWorkItemData.reset();
        }
        return;
    }
    if (!curNewWorkItemData) {
        auto model = std::make_shared<NetWorkControllerItemWorkerData>();
        model->cellDelegate = netWorkCellDelegate;
        curNewWorkItemData = std::make_shared<NetWorkControllerItemData>(std::move(model));
    }
    const auto section = fileListSec.lock();
    if (!section) return;
    auto& rows = section->itemDataList;
    std::size_t at = 0;
    if (rows.size() > 1 && listRowIs<SearchControllerItemData>(rows[1]))
        at = 2;
    else if (!rows.empty() && listRowIs<SearchControllerItemData>(rows[0]))
        at = 1;
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), curNewWorkItemData);
}

void MainFileListWorker::setSearchBar(const std::shared_ptr<platform::ui::SearchBar>& searchBar) {
    if (!searchBar) {
        if (curSearchItemData) removeFromFileSection(curSearchItemData);
        curSearchItemData.reset();
        return;
    }
    if (curSearchItemData) {
        curSearchItemData->itemWorkerData->setSearchBar(searchBar);
        return;
    }
    auto model = std::make_shared<SearchControllerItemWorkerData>();
    model->setSearchBar(searchBar);
    curSearchItemData = std::make_shared<SearchControllerItemData>(std::move(model));
    if (const auto section = fileListSec.lock()) {
        auto& rows = section->itemDataList;
        const std::size_t at = !rows.empty() && listRowIs<AdvertisementItemData>(rows[0]) ? 1 : 0;
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), curSearchItemData);
    }
}

bool MainFileListWorker::shouldDisplayAdvertisement() const {
    return ADPlatformCenter::instance().getBannerAdView() != nullptr;
}

void MainFileListWorker::processAdvertisementListUpdate() {
    const auto row = curAdItemData.lock();
    if (!shouldDisplayAdvertisement()) {
        if (row) removeFromFileSection(row);
        curAdItemData.reset();
        return;
    }
    if (row) {
        row->itemWorkerData->adView = ADPlatformCenter::instance().getBannerAdView();
        return;
    }
    auto added = makeAdvertisementRow();
    curAdItemData = added;
    if (const auto section = fileListSec.lock()) {
        auto& rows = section->itemDataList;
        if (rows.empty() || !listRowIs<AdvertisementItemData>(rows[0])) rows.insert(rows.begin(), std::move(added));
    }
}

std::shared_ptr<CARespAction> MainFileListWorker::currentAdvertisementAction() {
    if (!curAdAction) curAdAction = FlowMarketingManager::instance().currentAdvertisementAction();
    return curAdAction;
}

void MainFileListWorker::clickAdvertisementInViewController(
    const std::shared_ptr<platform::ui::ViewController>& viewController) {
    FlowMarketingManager::instance().clickAdvertisement(curAdAction, viewController);
    if (const auto row = curAdItemData.lock()) removeFromFileSection(row);
    curAdItemData.reset();
}

void MainFileListWorker::closeAdvertisement() {
    FlowMarketingManager::instance().closeAdvertisement(curAdAction);
    if (const auto row = curAdItemData.lock()) removeFromFileSection(row);
    curAdItemData.reset();
}
