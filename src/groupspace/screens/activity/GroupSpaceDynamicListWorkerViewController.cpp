/*
 * Turns one group's activity records into list sections and runs the screen that shows them.
 * Requests go out through the managers and answers come back as notifications: a page answer is
 * joined to the records already held, given to the worker as its source list, and rebuilt into
 * sections by constructItemDataList. Taps travel the other way, from closures stored in the row
 * data to the worker and on to its delegate, the controller, which opens previews and folders. The
 * join-request tips arrive separately and are inserted into, or removed from, the list already
 * built. Closures and the delegate link are weak, so neither object keeps the other alive through
 * them.
 */
#include "groupspace/screens/activity/GroupSpaceDynamicListWorkerViewController.h"

#include <algorithm>

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/widgets/Buttons.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpaceManager.h"
#include "groupspace/GroupSpaceNotifications.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/screens/info/GroupSpaceInfoController.h"
#include "groupspace/screens/GroupSpaceUtil.h"
#include "groupspace/screens/activity/SpaceFooterViewController.h"
#include "groupspace/screens/files/GroupSpaceFileListWorkerViewController.h"
#include "groupspace/screens/list/GroupSpaceAudit.h"
#include "groupspace/screens/list/GroupSpaceListRows.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"
#include "transfer/screens/MediaOpenManager.h"

CV_REGISTER_CLASS(GroupSpaceDynamicListWorker, "GroupSpaceDynamicListWorker", "BaseListWorker");
CV_REGISTER_CLASS(GroupSpaceDynamicListWorkerViewController, "GroupSpaceDynamicListWorkerViewController",
                  "CloudListWorkerViewController");

namespace {

// Wraps worker data in the item type that selects its cell worker: the type passed here has to be
// a key in constructItemWorkerMap. A null argument gives an item that carries no data, as used for
// plain headers and footers.
template <class Data>
ItemDataPtr feedItem(std::shared_ptr<platform::Object> workerData) {
    return std::make_shared<Data>(std::move(workerData));
}

// The slot of a thumbnail row: 1 the first ... 0 the fourth (the image count modulo 4).
void fillSlot(GroupSpaceDynamicMultiImageItemWorkerData& row, std::size_t slot, std::shared_ptr<FileParams> params,
              DynamicImageCellData::ClickBlock block) {
    // Counting starts at one, so a record's first image gives 1 % 4 = 1, its fourth gives 0 and
    // its fifth gives 1 again, by then in a new row. With a modulo-4 argument, default is reached
    // only for 0.
    switch (slot) {
    case 1: row.firstFileParam = std::move(params); row.onClickFirstFile = std::move(block); break;
    case 2: row.secFileParam = std::move(params); row.onClickSecondFile = std::move(block); break;
    case 3: row.thirdFileParam = std::move(params); row.onClickThirdFile = std::move(block); break;
    default: row.fourthFileParam = std::move(params); row.onClickFourthFile = std::move(block); break;
    }
}

}  // namespace

// --- GroupSpaceDynamicListWorker

ItemWorkerMap GroupSpaceDynamicListWorker::constructItemWorkerMap() {
    // Keys are the item data types, not the worker data inside them. A new kind of row needs its
    // pair here as well as the code in constructItemDataList that creates it.
    return {
        {BaseAutoTypeItemData::getDataType<GroupSpaceDynamicHeaderItemData>(), std::make_shared<GroupSpaceDynamicHeaderItemWorker>()},
        {BaseAutoTypeItemData::getDataType<GroupSpaceDynamicFooterItemData>(), std::make_shared<GroupSpaceDynamicFooterItemWorker>()},
        {BaseAutoTypeItemData::getDataType<GroupSpaceDynamicMultiImageItemData>(),
         std::make_shared<GroupSpaceDynamicMultiImageItemWorker>()},
        {BaseAutoTypeItemData::getDataType<GroupSpaceDynamicDocumentItemData>(),
         std::make_shared<GroupSpaceDynamicDocumentItemWorker>()},
        {BaseAutoTypeItemData::getDataType<GroupSpaceDynamicMoreDocItemData>(), std::make_shared<GroupSpaceDynamicMoreItemWorker>()},
        {BaseAutoTypeItemData::getDataType<GroupSpaceDynamicMemberItemData>(), std::make_shared<GroupSpaceDynamicMemberItemWorker>()},
        {BaseAutoTypeItemData::getDataType<GroupSpaceDynamicAuditItemData>(),
         std::make_shared<GroupSpaceDynamicAuditTipsItemWorker>()},
    };
}

// Builds the tips section from auditTipsView, which must be set beforehand. The section and its
// row data are also kept as members: removeAuditTipsView finds the section by its pointer, and
// updateAuditTipsView swaps the view through the row data.
SectionDataPtr GroupSpaceDynamicListWorker::constructAuditItemData() {
    auditListSec = std::make_shared<SectionWorkerData>();
    auditWorkerData = std::make_shared<GroupSpaceDynamicAuditItemWorkerData>();
    auditWorkerData->auditTipsView = auditTipsView;
    auditListSec->itemDataList.push_back(feedItem<GroupSpaceDynamicAuditItemData>(auditWorkerData));
    auditListSec->headerData = feedItem<GroupSpaceDynamicHeaderItemData>(nullptr);
    auditListSec->footerData = feedItem<GroupSpaceDynamicFooterItemData>(nullptr);
    return auditListSec;
}

// Rebuilds all sections from the source list. Source objects that are not activity records are
// dropped by the cast and get no section. Rows added by earlier "load more" taps are not carried
// over, since each build starts again with the first kDocumentStep documents.
std::shared_ptr<ListWorkerData> GroupSpaceDynamicListWorker::constructItemDataList() {
    auto list = std::make_shared<ListWorkerData>();
    // The member and the return value share one object, so sections inserted or erased later
    // change the list that was handed out, without a rebuild.
    curListData = list;
    // The old tips section belongs to the previous list. Clearing it first means that, when there
    // is no tips view, auditListSec stays null and updateAuditTipsView later inserts a new section
    // instead of updating one that is in no current list.
    auditListSec.reset();
    if (auditTipsView) list->sectionDataList.push_back(constructAuditItemData());

    std::vector<std::shared_ptr<CAResNewGroupSpaceRecode>> records;
    for (const auto& object : sourceList())
        if (auto record = std::dynamic_pointer_cast<CAResNewGroupSpaceRecode>(object)) records.push_back(std::move(record));

    // The feed's images, in record order: every thumbnail opens the viewer over all of them.
    std::vector<GroupSpaceFilePtr> feedImages;
    // This filter has to accept exactly the files that the thumbnail loop below counts: records
    // other than type 2, non-null files, media type 1. If the two differ, the indexes stored in
    // the thumbnails point at the wrong pictures.
    for (const auto& record : records)
        if (record->dynamicType != 2 && record->files)
            for (const auto& file : *record->files)
                if (file && file->mediaType == 1) feedImages.push_back(file);

    // The row closures end up inside curListData, which the worker owns, so a strong pointer here
    // would form a cycle. weak_from_this also requires the worker to be held by a shared_ptr
    // already, as CreateListWorker does.
    const std::weak_ptr<GroupSpaceDynamicListWorker> weakWorker = weak_from_this();
    // Runs across all records and is not reset per section. If the first record has 10 images, the
    // first thumbnail of the next record gets index 10.
    std::size_t imageIndex = 0;
    for (const auto& record : records) {
        auto section = std::make_shared<SectionWorkerData>();
        auto header = std::make_shared<GroupSpaceDynamicHeaderItemWorkerData>();
        header->recode = record;
        section->headerData = feedItem<GroupSpaceDynamicHeaderItemData>(header);
        // A type 2 record gets one member row and an empty footer. Its files, if it has any, are
        // left out here just as they are left out of feedImages.
        if (record->dynamicType == 2) {
            section->itemDataList.push_back(
                feedItem<GroupSpaceDynamicMemberItemData>(std::make_shared<GroupSpaceDynamicMemberItemWorkerData>()));
            section->footerData = feedItem<GroupSpaceDynamicFooterItemData>(nullptr);
            list->sectionDataList.push_back(std::move(section));
            continue;
        }
        auto footer = std::make_shared<GroupSpaceDynamicFooterItemWorkerData>();
        footer->target = weakWorker;
        // The worker arrives as the target argument rather than as a capture, so the function
        // holds no reference to it. The cast also covers a null target, in which case the tap does
        // nothing.
        footer->selector = [](const std::shared_ptr<platform::Object>& target, const GroupSpaceFilePtr& file) {
            if (const auto worker = std::dynamic_pointer_cast<GroupSpaceDynamicListWorker>(target)) worker->showFolder(file);
        };
        const GroupSpaceFileList files = record->files.value_or(GroupSpaceFileList{});
        if (!files.empty()) {
            // The footer's folder links come from the first and last file only; files in between
            // are not compared. With parent folders 7, 7, 9 the footer gets both files, with 7, 7,
            // 7 only the first. A file with an empty groupFilePath is not offered, and without a
            // first file there is no second one.
            if (files.front() && !files.front()->groupFilePath.empty()) footer->firstFile = files.front();
            if (footer->firstFile && files.back() && files.back()->parentFolderId != footer->firstFile->parentFolderId &&
                !files.back()->groupFilePath.empty())
                footer->secondFile = files.back();
        }
        // Images and documents are collected apart, so thumbnails come before documents in the
        // section however the two are mixed in the record. Within each group the record's order is
        // kept.
        std::vector<ItemDataPtr> imageRows, documentRows;
        std::shared_ptr<GroupSpaceDynamicMultiImageItemWorkerData> openRow;
        std::size_t recordImages = 0;
        for (const auto& file : files) {
            if (!file) continue;
            if (file->mediaType == 1) {
                // Counts this record's images only and picks the slot within a row, whereas
                // imageIndex is the position in the whole feed.
                ++recordImages;
                if (!openRow) {
                    openRow = std::make_shared<GroupSpaceDynamicMultiImageItemWorkerData>();
                    imageRows.push_back(feedItem<GroupSpaceDynamicMultiImageItemData>(openRow));
                }
                auto params = std::make_shared<FileParams>();
                params->files = feedImages;
                // The index advances for every image, including those in rows beyond kImageRows
                // that are never shown. That keeps later thumbnails in step with feedImages, and
                // the viewer can still page to the hidden pictures.
                params->index = static_cast<std::int64_t>(imageIndex++);
                fillSlot(*openRow, recordImages % 4, std::move(params), [weakWorker](const std::shared_ptr<FileParams>& tapped) {
                    if (const auto worker = weakWorker.lock()) worker->showImage(tapped);
                });
                // The fourth image completes the row, and the next one opens another. Five images
                // make one row of four and one row with only its first slot filled; no empty row
                // is created after exactly four.
                if (recordImages % 4 == 0) openRow.reset();
                continue;
            }
            auto document = std::make_shared<GroupSpaceDynamicDocumentItemWorkerData>();
            document->file = file;
            documentRows.push_back(feedItem<GroupSpaceDynamicDocumentItemData>(document));
        }
        // With two rows of four, at most eight thumbnails appear per record.
        for (std::size_t i = 0; i < imageRows.size() && i < kImageRows; ++i) section->itemDataList.push_back(imageRows[i]);
        if (documentRows.size() <= kDocumentStep) {
            section->itemDataList.insert(section->itemDataList.end(), documentRows.begin(), documentRows.end());
        } else {
            section->itemDataList.insert(section->itemDataList.end(), documentRows.begin(),
                                         documentRows.begin() + kDocumentStep);
            // Documents not yet shown live in a shared vector, so copies of the block work on the
            // same remainder. With 12 documents, 5 are shown and 7 wait; the first tap adds 5 and
            // leaves 2, the second adds those 2 and hides the button.
            auto remaining = std::make_shared<std::vector<ItemDataPtr>>(documentRows.begin() + kDocumentStep, documentRows.end());
            footer->showMoreLoadBtn = true;
            // The section owns the footer item, which holds the footer data, which holds this
            // block. Strong captures of the section or the footer data would close that circle and
            // keep every old list alive.
            const std::weak_ptr<SectionWorkerData> weakSection = section;
            const std::weak_ptr<GroupSpaceDynamicFooterItemWorkerData> weakFooter = footer;
            footer->loadMoreBlock = [weakSection, weakFooter, weakWorker, remaining] {
                const auto shown = weakSection.lock();
                const auto data = weakFooter.lock();
                if (!shown || !data) return;
                // Strictly greater, so that a remainder of exactly five goes to the other branch:
                // the button disappears with the tap that shows the last documents, and no tap is
                // left that would add nothing.
                if (remaining->size() > kDocumentStep) {
                    shown->itemDataList.insert(shown->itemDataList.end(), remaining->begin(), remaining->begin() + kDocumentStep);
                    remaining->erase(remaining->begin(), remaining->begin() + kDocumentStep);
                } else {
                    data->showMoreLoadBtn = false;
                    shown->itemDataList.insert(shown->itemDataList.end(), remaining->begin(), remaining->end());
                    remaining->clear();   // a repeated run adds nothing twice
                }
                // The block changes only the list data; the delegate call makes the controller
                // reload the table so that the new rows appear.
                if (const auto worker = weakWorker.lock())
                    if (const auto delegate = worker->lwDelegate.lock()) delegate->didClickLoadMoreDocumentFile();
            };
        }
        section->footerData = feedItem<GroupSpaceDynamicFooterItemData>(footer);
        list->sectionDataList.push_back(std::move(section));
    }
    return list;
}

// Stores the view first, because both the full rebuild and constructAuditItemData read it from the
// member. After that there are three cases: no list yet, a list without a tips section, and a list
// whose tips row only needs the new view. The caller reloads the table.
void GroupSpaceDynamicListWorker::updateAuditTipsView(const std::shared_ptr<platform::ui::View>& view) {
    auditTipsView = view;
    // Before any page (or with none that had records) the list is built now, so that the tips
    // show also over an empty feed.
    if (!curListData) {
        rebuildDataList();
        return;
    }
    if (!auditListSec) {
        curListData->sectionDataList.insert(curListData->sectionDataList.begin(), constructAuditItemData());
        return;
    }
    // The section stays in place and only its row data changes, so repeated updates never add a
    // second tips section.
    if (auditListSec && auditWorkerData) auditWorkerData->auditTipsView = view;
}

// Removes the section by pointer identity, so the activity sections keep their order. Dropping the
// view as well matters for the next build, which would otherwise add the tips section again.
// Calling this with no tips present changes nothing.
void GroupSpaceDynamicListWorker::removeAuditTipsView() {
    if (curListData && auditListSec) {
        auto& sections = curListData->sectionDataList;
        sections.erase(std::remove(sections.begin(), sections.end(), auditListSec), sections.end());
    }
    auditListSec.reset();
    auditTipsView.reset();
}

// The cast tells document rows from all others; thumbnails, member rows and the tips row fall
// through without any action of their own here.
void GroupSpaceDynamicListWorker::didSelectItem(const CellPtr& cell, const IndexPath& indexPath) {
    BaseListWorker::didSelectItem(cell, indexPath);
    if (const auto document = std::dynamic_pointer_cast<GroupSpaceDynamicDocumentItemWorkerData>(getItem(indexPath)))
        showFile(document->file);
}

// This and the two methods below pass the tap to the delegate and do nothing once the controller
// is gone. Null arguments are passed on too; the controller's handlers check for them.
void GroupSpaceDynamicListWorker::showImage(const std::shared_ptr<FileParams>& params) {
    if (const auto delegate = lwDelegate.lock()) delegate->didClickShowImage(params);
}

void GroupSpaceDynamicListWorker::showFile(const GroupSpaceFilePtr& file) {
    if (const auto delegate = lwDelegate.lock()) delegate->didClickShowFile(file);
}

void GroupSpaceDynamicListWorker::showFolder(const GroupSpaceFilePtr& file) {
    if (const auto delegate = lwDelegate.lock()) delegate->didClickShowFolderByFile(file);
}

// --- GroupSpaceDynamicListWorkerViewController

GroupSpaceDynamicListWorkerViewController::GroupSpaceDynamicListWorkerViewController(std::string nibName)
    : CloudListWorkerViewController(std::move(nibName)) {}

GroupSpaceDynamicListWorkerViewController::~GroupSpaceDynamicListWorkerViewController() {
    observers_.clear();
    infoObserver_.reset();
}

// The controller keeps the worker in a typed member for later updates, while the worker refers
// back only weakly. shared_from_this requires the controller to be owned by a shared_ptr by the
// time this runs.
std::shared_ptr<ListWorker> GroupSpaceDynamicListWorkerViewController::CreateListWorker() {
    dynamicListWorker = std::make_shared<GroupSpaceDynamicListWorker>();
    dynamicListWorker->lwDelegate = std::dynamic_pointer_cast<GroupSpaceDynamicListWorkerDelegate>(shared_from_this());
    return dynamicListWorker;
}

std::shared_ptr<BaseListWorkerAdapter> GroupSpaceDynamicListWorkerViewController::createListWorkerAdapter() {
    return std::make_shared<BaseListWorkerAdapter>();
}

// The group id is copied into the audit helper here, so setGroupSpaceId has to be called before
// the view loads. The empty-feed tip starts hidden and is first decided by a successful page
// answer, so it does not flash while the first page is loading.
void GroupSpaceDynamicListWorkerViewController::viewDidLoad() {
    callSuper(typeid(CloudListWorkerViewController), "viewDidLoad", [&] { CloudListWorkerViewController::viewDidLoad(); });
    auto group = std::make_shared<CARespGetNewGroupSpaceInfo>();
    group->groupSpaceId = groupSpaceId;
    groupSpaceAudit = std::make_shared<GroupSpaceAudit>(std::move(group));
    if (const auto tip = emptyTipView()) tip->setHidden(true);
}

void GroupSpaceDynamicListWorkerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewWillAppear", [&](bool a) { CloudListWorkerViewController::viewWillAppear(a); }, animated);
    // The observer is set up before getGroupSpaceInfo can send its request below, so the answer
    // has a receiver. The check avoids a second observer when this runs twice without a
    // disappearance in between.
    if (!infoObserver_) {
        const std::weak_ptr<GroupSpaceDynamicListWorkerViewController> weak =
            std::static_pointer_cast<GroupSpaceDynamicListWorkerViewController>(shared_from_this());
        infoObserver_ = platform::NotificationCenter::defaultCenter().observe(
            GETNEWGROUPSPACEINFONOTIFICATION, nullptr, [weak](const platform::Notification& note) {
                if (const auto self = weak.lock()) self->newGroupSpaceInfoRecode(note);
            });
    }
    // Only an empty feed is fetched on appearance. Coming back from a preview or a folder keeps
    // the loaded pages and leaves new records to an explicit refresh.
    if (dataListSource.empty()) {
        showWaitProgress("");
        reloading = true;
        requestPage(false);
    }
    // Group information is taken from the cheapest source: the copy already held, then the list
    // manager's, then a request whose answer arrives in newGroupSpaceInfoRecode. The tips are
    // asked for again on every appearance, as join requests may have been handled meanwhile.
    if (currentSpaceInfo) {
        getAuditTipsView();
    } else if (const auto cached = GroupSpaceListManager::instance().getSpaceInfosWithGroupId(groupSpaceId)) {
        currentSpaceInfo = cached;
        getAuditTipsView();
    } else {
        getGroupSpaceInfo();
    }
}

// Group information is observed only while the screen is visible. The page observer is kept apart
// in observers_, so a page that arrives while another screen is on top is still taken in.
void GroupSpaceDynamicListWorkerViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewWillDisappear", [&](bool a) { CloudListWorkerViewController::viewWillDisappear(a); }, animated);
    infoObserver_.reset();
}

void GroupSpaceDynamicListWorkerViewController::addNotification() {
    const std::weak_ptr<GroupSpaceDynamicListWorkerViewController> weak =
        std::static_pointer_cast<GroupSpaceDynamicListWorkerViewController>(shared_from_this());
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        GETNEWSINGLEGROUPSPACEDYNAMICNOTIFICATION, nullptr, [weak](const platform::Notification& note) {
            if (const auto self = weak.lock()) self->getGroupSpaceRecode(note);
        }));
    // Group settings changes need nothing here.
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(SETGROUPSPACEINFONOTIFICATION, nullptr,
                                                                               [](const platform::Notification&) {}));
}

void GroupSpaceDynamicListWorkerViewController::removeNotification() { observers_.clear(); }

// Nothing is returned here: the page comes back through the notification handled by
// getGroupSpaceRecode. preArray must be set before the call, since that handler puts the new
// records behind it.
void GroupSpaceDynamicListWorkerViewController::requestPage(bool moreLoad) {
    GroupSpaceManager::instance().getSingleGroupSpaceDynimacMoreLoad(groupSpaceId, 0, kPageSize, moreLoad);
}

// An empty preArray makes the next answer replace the feed instead of extending it.
void GroupSpaceDynamicListWorkerViewController::refreshTableViewDataSource() {
    getAuditTipsView();
    reloading = true;
    preArray.clear();
    requestPage(false);
}

// Keeps the records loaded so far as the front part of the next list: 20 held and 20 answered give
// 40. If the answer brings no records, the list is again just these.
void GroupSpaceDynamicListWorkerViewController::moreloadTableViewDataSource() {
    reloading = true;
    preArray = dataListSource;
    requestPage(true);
}

// The worker needs the new records before the base class reloads, or the rows would be built from
// the previous source. CreateListWorker must have run by then.
void GroupSpaceDynamicListWorkerViewController::reloadData() {
    dynamicListWorker->updateSourceList(dataListSource);
    CloudListWorkerViewController::reloadData();
}

// Joins a page answer to preArray and stores the result before looking at the error code. A failed
// "load more" therefore leaves the earlier pages in dataListSource, because the answer adds
// nothing to them.
void GroupSpaceDynamicListWorkerViewController::getGroupSpaceRecode(const platform::Notification& note) {
    const auto& info = note.userInfo;
    // Another group's feed shares the request kind: its pages are not this feed's.
    if (info.at(GROUPSPACEID).toInt() != groupSpaceId) return;
    hasPreArray = true;
    const auto value = info.at(GROUPSPACEVALUE).asObject<CARespGetGroupSpaceDynimac>();
    if (value) curMinTimeStamp = value->minTimeStamp;
    // An empty preArray marks a first page, so paging starts over and further pages may be
    // requested again.
    if (preArray.empty()) hasNoMore = false;
    std::vector<ObjectPtr> records = preArray;
    const std::size_t answered = value && value->files ? value->files->size() : 0;
    if (answered) records.insert(records.end(), value->files->begin(), value->files->end());
    dataListSource = records;
    const auto error = groupspace::errorOf(info);
    const std::int64_t code = error ? error->code : 0;
    if (code == 6019) {
        GroupSpaceUtil::groupSpaceFrozen(std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()));
    } else if (code != 0) {
        showFailToast("网络异常");
    } else {
        if (!dataListSource.empty()) reloadData();
        if (const auto tip = emptyTipView()) tip->setHidden(!dataListSource.empty());
    }
    // Runs on success and failure alike, so that the loading state ends in each case. The argument
    // counts this answer alone: with 20 records held and 7 new ones it is 7, not 27, and it is 0
    // when no records came.
    doneLoadingTableViewData(static_cast<std::int64_t>(answered));
}

void GroupSpaceDynamicListWorkerViewController::getGroupSpaceInfo() {
    if (groupSpaceId != 0) GroupSpaceListManager::instance().NewGroupSpaceInfoGroupNumber(groupSpaceId, "");
}

// Can be called on any thread: off the main thread it posts itself there with a copy of the
// notification and returns. A failed or empty answer leaves currentSpaceInfo, and the tips built
// from it, as they were.
void GroupSpaceDynamicListWorkerViewController::newGroupSpaceInfoRecode(const platform::Notification& note) {
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<GroupSpaceDynamicListWorkerViewController> weak =
            std::static_pointer_cast<GroupSpaceDynamicListWorkerViewController>(shared_from_this());
        platform::RunLoop::main().post([weak, note] {
            if (const auto self = weak.lock()) self->newGroupSpaceInfoRecode(note);
        });
        return;
    }
    // The answer names its group: another group's information is not this one's.
    if (note.userInfo.at(GROUPSPACEID).toInt() != groupSpaceId) return;
    const auto error = groupspace::errorOf(note.userInfo);
    if (error && error->code != 0) return;
    const auto record = note.userInfo.at(GROUPSPACEVALUE).asObject<CARespGetNewGroupSpaceInfo>();
    if (!record) return;
    currentSpaceInfo = record;
    getAuditTipsView();
}

// Does nothing until the group information is known, and only roles 1 and 2 go further. The answer
// may come after the screen is gone, hence the weak pointer. Null tips mean that the section is to
// be removed.
void GroupSpaceDynamicListWorkerViewController::getAuditTipsView() {
    if (!currentSpaceInfo || (currentSpaceInfo->role != 1 && currentSpaceInfo->role != 2) || !groupSpaceAudit) return;
    GroupSpaceAuditListParam param;
    param.navigationController = feedNavigation();
    const std::weak_ptr<GroupSpaceDynamicListWorkerViewController> weak =
        std::static_pointer_cast<GroupSpaceDynamicListWorkerViewController>(shared_from_this());
    groupSpaceAudit->getAuditTipsView(param, [weak](std::shared_ptr<GroupSpaceAuditTipsView> tips) {
        const auto self = weak.lock();
        if (!self || !self->dynamicListWorker) return;
        if (tips)
            self->dynamicListWorker->updateAuditTipsView(tips);
        else
            self->dynamicListWorker->removeAuditTipsView();
        // The worker has edited only its list data, so the table is reloaded in both cases.
        if (const auto table = self->dataTableView()) table->reloadData();
    });
}

// --- Taps

void GroupSpaceDynamicListWorkerViewController::didClickShowImage(const std::shared_ptr<FileParams>& params) {
    if (params) didSelectedFiles(params->files, 0, params->index, true);
}

void GroupSpaceDynamicListWorkerViewController::didClickShowFile(const GroupSpaceFilePtr& file) {
    if (file) didSelectedFiles({file}, 0, 0, false);
}

void GroupSpaceDynamicListWorkerViewController::didClickLoadMoreDocumentFile() {
    if (const auto table = dataTableView()) table->reloadData();
}

void GroupSpaceDynamicListWorkerViewController::groupSpaceRptOpFroupFile(const GroupSpaceFilePtr& file) {
    if (file) GroupSpaceListManager::instance().groupSpaceReportData(groupSpaceId, file->fileId, 1);
}

// Opens a preview of files[index], with the other files as its neighbours. An index out of range
// or a null entry ends the call before anything is reported. The report comes before the deletion
// check, so taps on deleted files are counted too.
void GroupSpaceDynamicListWorkerViewController::didSelectedFiles(const std::vector<GroupSpaceFilePtr>& files,
                                                                 std::int64_t folderId, std::int64_t index, bool isImage) {
    if (index < 0 || index >= static_cast<std::int64_t>(files.size()) || !files[static_cast<std::size_t>(index)]) return;
    // The file is held by pointer because filtering shifts positions: with index 2 and a deleted
    // image at 0, the chosen file sits at 1 in the filtered list. The preview is therefore given
    // the file itself, not the index.
    const auto chosen = files[static_cast<std::size_t>(index)];
    groupSpaceRptOpFroupFile(chosen);
    if (chosen->isDelete != 0) {
        if (const auto window = Util::mainWindow()) CloudToast::makeFailToast(window, kDeletedFileTip);
        return;
    }
    std::vector<std::shared_ptr<CARespFile>> handed;
    for (const auto& file : files) {
        if (!file) continue;
        // Written into the shared file objects, so it is also visible through the feed's own
        // records.
        file->groupSpaceIdUseForDownload = groupSpaceId;
        // Deleted images are dropped so that paging does not land on them. The chosen file cannot
        // be dropped here, as a deleted one has already returned above.
        if (isImage && file->isDelete != 0) continue;
        handed.push_back(file);
    }
    MediaOpenManager::openPreviewWithIndexPath(chosen, handed, feedNavigation(), folderId, -1, -1,
                                               SpaceFooterViewController::getIconWithFile(*chosen));
}

// The feed holds no folder object, so a minimal one is made from the parent name and id stored in
// the file. The group id is set before the push, so the list knows its group when it appears.
void GroupSpaceDynamicListWorkerViewController::didClickShowFolderByFile(const GroupSpaceFilePtr& file) {
    if (!file) return;
    auto folder = std::make_shared<CARespFile>();
    folder->fileName = file->parentName;
    folder->fileId = file->parentFolderId;
    auto list = GroupSpaceFileListWorkerViewController::initLoadFolder(folder, 0);
    list->setTitle(file->parentName);
    list->groupSpaceId = groupSpaceId;
    if (const auto navigation = feedNavigation()) navigation->pushViewController(list, true);
}

// The feed can sit inside a container that owns the navigation, so the parent's controller is the
// fallback. The result may be null, which is why the callers that push check it.
std::shared_ptr<platform::ui::NavigationController> GroupSpaceDynamicListWorkerViewController::feedNavigation() const {
    if (auto navigation = navigationController()) return navigation;
    const auto parent = parentViewController();
    return parent ? parent->navigationController() : nullptr;
}

// --- Tool panel and bar

void GroupSpaceDynamicListWorkerViewController::showRightMaskView() {
    // The panel is created on first use and then kept. Its action block holds the controller
    // weakly, because the controller owns the panel.
    if (!rightMaskView) {
        rightMaskView = std::make_shared<GroupSpaceDynamicRightMaskView>();
        const std::weak_ptr<GroupSpaceDynamicListWorkerViewController> weak =
            std::static_pointer_cast<GroupSpaceDynamicListWorkerViewController>(shared_from_this());
        rightMaskView->actionBlock = [weak] {
            if (const auto self = weak.lock()) self->checkGroupSpaceInfo();
        };
    }
    if (rightMaskView->isViewLoaded() && rightMaskView->view()->superview()) {
        rightMaskView->dismissWithAnimate(true);
        return;
    }
    rightMaskView->pushMaskWindowWithTransition(3);
}

void GroupSpaceDynamicListWorkerViewController::checkGroupSpaceInfo() {
    auto info = GroupSpaceInfoController::initWithSpaceId(groupSpaceId);
    if (const auto navigation = feedNavigation()) navigation->pushViewController(info, true);
}

// Once getTopRightBarItems has stored its items, this returns none, so the same tools are not
// supplied a second time.
std::vector<std::shared_ptr<platform::ui::BarButtonItem>> GroupSpaceDynamicListWorkerViewController::createRightItems() {
    if (rightBarExist()) return {};
    return createTopRightItems();
}

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> GroupSpaceDynamicListWorkerViewController::getTopRightBarItems() {
    currentTopRightItems = createTopRightItems();
    return currentTopRightItems;
}

// Each call makes new tools and points rightButton at the newest menu button, so a button from an
// earlier call is no longer the one held there.
std::vector<std::shared_ptr<platform::ui::BarButtonItem>> GroupSpaceDynamicListWorkerViewController::createTopRightItems() {
    const std::weak_ptr<GroupSpaceDynamicListWorkerViewController> weak =
        std::static_pointer_cast<GroupSpaceDynamicListWorkerViewController>(shared_from_this());
    const auto tools = groupSpaceMakeTopTools(transEntrance, [weak] {
        if (const auto self = weak.lock()) self->groupSpaceAction();
    });
    rightButton = tools.menuButton;
    // A negative fixed space pulls the toolbar towards the edge of the bar: by 16 from system
    // version 7.0 on, by 4 before that.
    const double gap = platform::Device::systemVersionAtLeast("7.0") ? -16 : -4;
    return {platform::ui::BarButtonItem::fixedSpace(gap), std::make_shared<platform::ui::BarButtonItem>(tools.toolbar)};
}
