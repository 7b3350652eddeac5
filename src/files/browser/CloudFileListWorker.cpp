/*
 * Turns the browser's records into table rows and lets a file be opened with an operations row
 * beneath it. constructItemDataList builds the section, appendRowsInPlace extends it by a further
 * page, and the select callbacks insert or erase the operations row in the same list. fileRows_
 * and fileRecords_ run in parallel and let a rebuild reuse rows, while lastSelIwData and
 * sigSelItemData remember what is open. MainFileListWorker places advertisement, search bar and
 * network rows in front of the files, and its setters edit that list directly between builds.
 */
#include "files/browser/CloudFileListWorker.h"

#include <algorithm>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"
#include "UI/CommonUI/BaseListController/NetWorkControllerItem.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "files/FileOper.h"
#include "files/FileSystemManager.h"
#include "discovery/FlowMarketingManager.h"
#include "storage/NetWorkManager.h"

CV_REGISTER_CLASS(CloudFileListWorker, "CloudFileListWorker", "SearchBaseListWorker");
CV_REGISTER_CLASS(CloudFileListWorkerAdapter, "CloudFileListWorkerAdapter", "AUListWorkerAdapter");
CV_REGISTER_CLASS(MainFileListWorker, "MainFileListWorker", "CloudFileListWorker");

namespace {

// The type tags must match exactly, which is what lets callers cast the row statically afterwards.
// A null row gives false.
template <class T>
bool listRowIs(const ItemDataPtr& row) {
    return row && row->getDataType() == BaseAutoTypeItemData::getDataType<T>();
}

}  // namespace

// --- AdvertisementRowMaker

namespace {

std::shared_ptr<AdvertisementRowMaker>& advertisementRowMaker() {
    // Allocated once and never deleted, so the maker can still be read by code that runs while
    // statics are destroyed at exit.
    static auto* maker = new std::shared_ptr<AdvertisementRowMaker>;
    return *maker;
}

}  // namespace

void AdvertisementRowMaker::setInstalled(std::shared_ptr<AdvertisementRowMaker> maker) {
    advertisementRowMaker() = std::move(maker);
}

std::shared_ptr<AdvertisementRowMaker> AdvertisementRowMaker::installed() { return advertisementRowMaker(); }

// --- CloudFileListWorker

namespace {

// The operation numbers the operations row offers.
enum CloudFileRowOper : std::uint64_t {
    kRowOperShare = 1,
    kRowOperDownload = 2,
    kRowOperDelete = 3,
    kRowOperEncrypt = 4,
    kRowOperStar = 6,
    kRowOperUnstar = 7,
    kRowOperMove = 8,
    kRowOperRename = 10,
    kRowOperNewGroupSpace = 14,
    kRowOperCancelGroupSpace = 15,
};

}  // namespace

CloudFileListWorker::CloudFileListWorker(const std::shared_ptr<CloudFileListWorkerDelegate>& delegate,
                                         std::int64_t folderId, std::int64_t systemFolderId)
    : lwDelegate(delegate), curFolderId(folderId), curSystemFolderId(systemFolderId) {}

CloudFileListWorker::~CloudFileListWorker() = default;

// Needs this worker to be owned by a shared_ptr already, so it must not be called from a
// constructor.
ItemWorkerMap CloudFileListWorker::constructItemWorkerMap() {
    ItemWorkerMap map;
    // The row worker reports the arrow back here (weakly).
    const std::shared_ptr<CloudFileItemWorkerDelegate> self = shared_from_this();
    map[BaseAutoTypeItemData::getDataType<CloudFileItemData>()] = std::make_shared<CloudFileItemWorker>(self);
    map[BaseAutoTypeItemData::getDataType<SingleSelectItemData>()] = std::make_shared<SingleSelectItemWorker>();
    return map;
}

std::shared_ptr<SingleSelectItemData> CloudFileListWorker::makeOperRow(const CARespFile& file) {
    auto model = std::make_shared<SingleSelectItemWorkerData>();
    model->opDelegate = std::static_pointer_cast<OperDelegate>(shared_from_this());
    addOperForData(*model, file);
    return std::make_shared<SingleSelectItemData>(std::move(model));
}

std::shared_ptr<ListWorkerData> CloudFileListWorker::constructItemDataList() {
    const auto& source = sourceList();
    // The file rows of the last build whose records still lead the list, in the same order, are
    // kept as they are; past the first change every row is new. A page appended to the list so
    // builds only its own rows, and the kept ones are passed over by their records' addresses.
    std::size_t next = 0, kept = 0;
    // With A, B, C built before and A, B, X, D now, the loop stops at X with kept = 2: A and B
    // keep their rows, X and D get new ones. The addresses in fileRecords_ stay meaningful because
    // the models in fileRows_ own the records; a freed address could otherwise be taken by another
    // record.
    while (next < source.size()) {
        if (kept < fileRecords_.size() && source[next].get() == fileRecords_[kept]) {
            ++kept;
        } else if (dynamic_cast<const CARespFile*>(source[next].get())) {
            break;
        }
        ++next;   // a kept row's record, or an entry that is not a file and has no row
    }
    // The kept rows start as new rows do: none last, none open.
    if (lastCellRow_ && kept == fileRows_.size()) lastCellRow_->itemWorkerData->isLastCell = false;
    lastCellRow_.reset();
    fileRows_.resize(kept);
    fileRecords_.resize(kept);
    const auto openFile = lastSelIwData ? lastSelIwData->fileInf : nullptr;
    if (lastSelIwData && std::find(fileRecords_.begin(), fileRecords_.end(), openFile.get()) != fileRecords_.end())
        lastSelIwData->isSingleSelect = false;

    curListData = std::make_shared<ListWorkerData>();
    auto section = std::make_shared<SectionWorkerData>();
    fileListSec = section;
    sigSelItemData.reset();
    auto& rows = section->itemDataList;
    rows.reserve(source.size() + 1);
    rows.assign(fileRows_.begin(), fileRows_.end());
    // The operations row goes under the same record object, not an equal one: a reload from the
    // server closes it.
    const auto openRow = [&](const std::shared_ptr<CloudFileItemWorkerData>& model) {
        model->isSingleSelect = true;
        lastSelIwData = model;
        sigSelItemData = makeOperRow(*model->fileInf);
        return sigSelItemData;
    };
    if (openFile) {
        std::vector<std::pair<std::size_t, ItemDataPtr>> opened;   // in list order, inserted from the end
        for (std::size_t i = 0; i < fileRecords_.size(); ++i)
            if (fileRecords_[i] == openFile.get()) opened.emplace_back(i, openRow(fileRows_[i]->itemWorkerData));
        // Going from the end keeps the earlier positions valid: for matches at 1 and 4, the row
        // for 4 goes in at 5 first and the one for 1 at 2 afterwards. Upwards, the first insertion
        // would shift the second place by one.
        for (auto it = opened.rbegin(); it != opened.rend(); ++it)
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(it->first + 1), it->second);
    }
    for (; next < source.size(); ++next) {
        auto file = std::dynamic_pointer_cast<CARespFile>(source[next]);
        if (!file) continue;
        const auto& row = addFileRow(file);
        rows.push_back(row);
        if (openFile && file == openFile) rows.push_back(openRow(row->itemWorkerData));
    }
    if (!rows.empty()) {
        // An operations row at the end fails this cast; then no file row is marked and
        // lastCellRow_ stays empty.
        if (auto last = std::dynamic_pointer_cast<CloudFileItemData>(rows.back())) {
            last->itemWorkerData->isLastCell = true;
            lastCellRow_ = std::move(last);
        }
    }
    curListData->sectionDataList.push_back(section);
    // Counts source entries, not rows, because entries that are not files are included;
    // appendRowsInPlace compares its start with this number.
    builtSourceSize_ = source.size();
    return curListData;
}

// Pushes to both lists together, which keeps index i in fileRecords_ and fileRows_ on the same
// file. The returned reference points into fileRows_ and is good only until the next row is added.
const std::shared_ptr<CloudFileItemData>& CloudFileListWorker::addFileRow(const std::shared_ptr<CARespFile>& file) {
    auto model = std::make_shared<CloudFileItemWorkerData>();
    model->fileInf = file;
    fileRecords_.push_back(file.get());
    fileRows_.push_back(CloudFileItemData::initWithItemWorkerData(model));
    return fileRows_.back();
}

bool CloudFileListWorker::appendRowsInPlace(std::size_t from) {
    const auto& source = sourceList();
    const auto section = fileListSec.lock();
    // Appending is allowed only when the current list is the one last built, holds nothing but the
    // file rows, has nothing open, and the new page starts where that build ended: after 20
    // entries, from must be 20. Otherwise false is returned before anything is changed, and the
    // rows have to be built in full.
    if (!buildsItsOwnRowsOnly() || !curListData || listWorkerData() != curListData || !section ||
        curListData->sectionDataList.size() != 1 || curListData->sectionDataList.front() != section ||
        from != builtSourceSize_ || from > source.size() || lastSelIwData || sigSelItemData ||
        section->itemDataList.size() != fileRows_.size())
        return false;
    auto& rows = section->itemDataList;
    const std::size_t before = rows.size();
    for (std::size_t next = from; next < source.size(); ++next)
        if (auto file = std::dynamic_pointer_cast<CARespFile>(source[next])) rows.push_back(addFileRow(file));
    builtSourceSize_ = source.size();
    // A page that adds no file leaves the mark where it was; otherwise it moves from the old last
    // row to the new one.
    if (rows.size() > before) {
        if (lastCellRow_) lastCellRow_->itemWorkerData->isLastCell = false;
        lastCellRow_ = fileRows_.back();
        lastCellRow_->itemWorkerData->isLastCell = true;
    }
    return true;
}

// Compares model pointers, not contents, and counts all rows of the section, so the result fits an
// index path even with other rows in front.
std::int64_t CloudFileListWorker::indexForItemData(const std::shared_ptr<CloudFileItemWorkerData>& data) const {
    const auto section = fileListSec.lock();
    if (!section || !data) return kNotFound;
    for (std::size_t i = 0; i < section->itemDataList.size(); ++i) {
        const auto row = std::dynamic_pointer_cast<CloudFileItemData>(section->itemDataList[i]);
        if (row && row->itemWorkerData == data) return static_cast<std::int64_t>(i);
    }
    return kNotFound;
}

std::vector<std::shared_ptr<CARespFile>> CloudFileListWorker::getFilesFromIndexes(const std::vector<IndexPath>& indexes) {
    std::vector<std::shared_ptr<CARespFile>> files;
    for (const auto& indexPath : indexes) {
        const auto row = itemDataForIndex(indexPath);
        if (!listRowIs<CloudFileItemData>(row)) continue;
        const auto model = std::static_pointer_cast<CloudFileItemData>(row)->itemWorkerData;
        if (model && model->fileInf) files.push_back(model->fileInf);
    }
    return files;
}

void CloudFileListWorker::addOperForData(SingleSelectItemWorkerData& data, const CARespFile& file) {
    // The checks take a list, so the one record is copied into a list of its own. Starring and
    // moving are offered without a check, while the group space answer gives one choice for 1, the
    // opposite for 2 and neither otherwise.
    const CAFileList files{std::make_shared<CARespFile>(file)};
    if (FileSystemManager::canShareFiles(&files)) data.addOper(kRowOperShare);
    if (FileSystemManager::canDownload(&files)) data.addOper(kRowOperDownload);
    if (FileSystemManager::canDeleteFiles(&files)) data.addOper(kRowOperDelete);
    if (FileSystemManager::canEncryptFiles(&files, curSystemFolderId)) data.addOper(kRowOperEncrypt);
    data.addOper(file.starLabel == 1 ? kRowOperUnstar : kRowOperStar);
    data.addOper(kRowOperMove);
    if (FileSystemManager::canRenameFile(&files)) data.addOper(kRowOperRename);
    switch (FileSystemManager::canCreateGroupSpace(&files)) {
    case 1:
        data.addOper(kRowOperNewGroupSpace);
        break;
    case 2:
        data.addOper(kRowOperCancelGroupSpace);
        break;
    default:
        break;
    }
}

// Expects the model's own flag to be set already, as the row worker does; here only the former
// row's flag is cleared. Null data closes what was open and reports no file and no position.
void CloudFileListWorker::onSingleSelectData(const std::shared_ptr<CloudFileItemWorkerData>& data) {
    if (lastSelIwData && lastSelIwData != data) lastSelIwData->isSingleSelect = false;
    const auto section = fileListSec.lock();
    // Erased before the index is looked up. With A, its operations row, B and C listed, opening C
    // would otherwise find 3; after the erase it finds 2, and the new row goes in at 3.
    if (sigSelItemData && section) std::erase(section->itemDataList, ItemDataPtr(sigSelItemData));
    sigSelItemData.reset();
    lastSelIwData = data;
    const auto file = data ? data->fileInf : nullptr;
    const std::int64_t index = indexForItemData(data);
    std::optional<IndexPath> indexPath;
    if (index != kNotFound && file) {
        sigSelItemData = makeOperRow(*file);
        section->itemDataList.insert(section->itemDataList.begin() + index + 1, sigSelItemData);
        std::int64_t sectionIndex = 0;
        for (const auto& candidate : curListData->sectionDataList) {
            if (candidate == section) break;
            ++sectionIndex;
        }
        indexPath = IndexPath{sectionIndex, index};
    }
    if (const auto delegate = lwDelegate.lock()) delegate->didSingleSelectFile(file, indexPath);
}

// Closes the open row without telling the delegate; onCancelSingleSelect adds that call for a
// choice undone in the cell.
void CloudFileListWorker::cancelSingleSelect() {
    if (lastSelIwData) lastSelIwData->isSingleSelect = false;
    lastSelIwData.reset();
    if (sigSelItemData) {
        if (const auto section = fileListSec.lock()) std::erase(section->itemDataList, ItemDataPtr(sigSelItemData));
    }
    sigSelItemData.reset();
}

void CloudFileListWorker::onCancelSingleSelect() {
    cancelSingleSelect();
    if (const auto delegate = lwDelegate.lock()) delegate->didCancelSingleSelect();
}

void CloudFileListWorker::didSelectItem(const CellPtr& cell, const IndexPath& indexPath) {
    SearchBaseListWorker::didSelectItem(cell, indexPath);
    const auto delegate = lwDelegate.lock();
    const auto row = itemDataForIndex(indexPath);
    // Taps on operation, search, network or advertisement rows end here, after the base class has
    // handled them.
    if (!delegate || !listRowIs<CloudFileItemData>(row)) return;
    delegate->didSelectCloudFileItemData(std::static_pointer_cast<CloudFileItemData>(row)->itemWorkerData, indexPath);
}

void CloudFileListWorker::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    if (!oper) return;
    if (const auto delegate = lwDelegate.lock()) delegate->onClickOper(oper->operType());
}

CloudFileListWorkerAdapter::~CloudFileListWorkerAdapter() = default;

// --- MainFileListWorker

MainFileListWorker::~MainFileListWorker() = default;

ItemWorkerMap MainFileListWorker::constructItemWorkerMap() {
    auto map = CloudFileListWorker::constructItemWorkerMap();
    if (const auto maker = AdvertisementRowMaker::installed()) map[maker->rowDataType()] = maker->makeWorker();
    map[BaseAutoTypeItemData::getDataType<NetWorkControllerItemData>()] = std::make_shared<NetWorkControllerItemWorker>();
    return map;
}

ItemDataPtr MainFileListWorker::makeAdvertisementRow() const {
    const auto maker = AdvertisementRowMaker::installed();
    return maker ? maker->makeRow(maker->bannerAdView(), adCellDelegate) : nullptr;
}

bool MainFileListWorker::isAdvertisementRow(const ItemDataPtr& row) const {
    const auto maker = AdvertisementRowMaker::installed();
    return maker && row && maker->isRow(row);
}

std::shared_ptr<ListWorkerData> MainFileListWorker::constructItemDataList() {
    auto data = CloudFileListWorker::constructItemDataList();
    // The base build pushes one section even for an empty source, so front() is valid. Each row
    // below goes in at the very front, so the last one inserted ends on top: the result reads
    // advertisement, search, network, files. The file rows reused by the next build are kept
    // separately and do not include these.
    auto& rows = data->sectionDataList.front()->itemDataList;
    if (NetWorkManager::instance().networkStatus() == 0 && curNewWorkItemData)
        rows.insert(rows.begin(), curNewWorkItemData);
    if (curSearchItemData) rows.insert(rows.begin(), curSearchItemData);
    if (shouldDisplayAdvertisement()) {
        if (auto row = makeAdvertisementRow()) {
            curAdItemData = row;
            rows.insert(rows.begin(), std::move(row));
        }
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
    // Before the first build there is no section; the item is kept, and constructItemDataList
    // inserts it if the status is still 0.
    const auto section = fileListSec.lock();
    if (!section) return;
    auto& rows = section->itemDataList;
    // Puts the row right under the search bar: at 2 when another row stands above the bar, at 1
    // when the bar is first, and at 0 when neither place holds it.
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
        // The row stays in place and only its bar is exchanged, so no second search row appears.
        curSearchItemData->itemWorkerData->setSearchBar(searchBar);
        return;
    }
    auto model = std::make_shared<SearchControllerItemWorkerData>();
    model->setSearchBar(searchBar);
    curSearchItemData = std::make_shared<SearchControllerItemData>(std::move(model));
    if (const auto section = fileListSec.lock()) {
        auto& rows = section->itemDataList;
        // Keeps the advertisement on top, the order constructItemDataList produces.
        const std::size_t at = !rows.empty() && isAdvertisementRow(rows[0]) ? 1 : 0;
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), curSearchItemData);
    }
}

bool MainFileListWorker::shouldDisplayAdvertisement() const {
    const auto maker = AdvertisementRowMaker::installed();
    return maker && maker->bannerAdView() != nullptr;
}

void MainFileListWorker::processAdvertisementListUpdate() {
    const auto row = curAdItemData.lock();
    if (!shouldDisplayAdvertisement()) {
        if (row) removeFromFileSection(row);
        curAdItemData.reset();
        return;
    }
    const auto maker = AdvertisementRowMaker::installed();
    if (row) {
        maker->setRowAdView(row, maker->bannerAdView());
        return;
    }
    auto added = makeAdvertisementRow();
    if (!added) return;
    curAdItemData = added;
    if (const auto section = fileListSec.lock()) {
        auto& rows = section->itemDataList;
        // Avoids a second advertisement row. If the new row is not inserted, nothing here owns it
        // after this call and the weak curAdItemData does not keep it.
        if (rows.empty() || !isAdvertisementRow(rows[0])) rows.insert(rows.begin(), std::move(added));
    }
}

std::shared_ptr<CARespAction> MainFileListWorker::currentAdvertisementAction() {
    // Only an action that was found is kept; after a null answer the next call asks again.
    // Clicking and closing use the kept one.
    if (!curAdAction) curAdAction = FlowMarketingManager::instance().currentAdvertisementAction();
    return curAdAction;
}

void MainFileListWorker::clickAdvertisementInViewController(
    const std::shared_ptr<platform::ui::ViewController>& viewController) {
    FlowMarketingManager::instance().clickAdvertisement(curAdAction, viewController);
    if (const auto row = curAdItemData.lock()) removeFromFileSection(row);
    curAdItemData.reset();
}

// Ends as a click does: the row leaves the list, while curAdAction keeps its value.
void MainFileListWorker::closeAdvertisement() {
    FlowMarketingManager::instance().closeAdvertisement(curAdAction);
    if (const auto row = curAdItemData.lock()) removeFromFileSection(row);
    curAdItemData.reset();
}
