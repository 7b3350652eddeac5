/*
 * Lets the user give a batch of photos a shoot time. The worker puts the source list into a single
 * group and cuts it into strips for the grid. The controller supplies that worker, offers the
 * selection operations, and answers the shoot-time one by toggling a panel. The panel calls back
 * through setPhotoDate, which reads the selection at that moment and sends one request for all of
 * it.
 */
#include "photos/timeline/PhotoSetDateListWorkerViewController.h"

#include <cstdio>
#include <string>

#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "files/FileOper.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/timeline/DateImageListRows.h"
#include "photos/timeline/PhotoSetDateMaskViewController.h"
#include "platform/foundation/date.h"
#include "storage/GroupSpaceDate.h"

CV_REGISTER_CLASS(PhotoSetDateListWorker, "PhotoSetDateListWorker", "DateImageListWorker");

// --- PhotoSetDateListWorker

ItemWorkerMap PhotoSetDateListWorker::constructItemWorkerMap() {
    // Each worker is keyed by the data type it draws. constructItemDataList below makes only
    // DateImageListItemData, so its strips go to the multi-image worker.
    return {
        {BaseAutoTypeItemData::getDataType<DateImageListItemData>(), std::make_shared<DateImageListMultiImageItemWorker>()},
        {BaseAutoTypeItemData::getDataType<DateImageListSingleImageItemData>(),
         std::make_shared<DateImageListSingleImageItemWorker>()},
    };
}

// The grouping key is a constant, so no file can start a second group. The date object is made
// once and captured by value, which keeps it alive for as long as the callback exists.
void PhotoSetDateListWorker::rankSetDateFiles(const SourceList& list) {
    const auto today = std::make_shared<GroupSpaceDate>(platform::currentDate());
    groupImageFilesByDay(
        list, [](const CARespFile&) { return std::string("today"); },
        [today](const CARespFile&, const std::string&) { return today; });
}

// Ranking comes first because the loop reads dateImagesList, not the source list.
std::shared_ptr<ListWorkerData> PhotoSetDateListWorker::constructItemDataList() {
    rankSetDateFiles(sourceList());
    auto data = std::make_shared<ListWorkerData>();
    // Shares the object that is still being filled, so the sections added below also show through
    // curListData.
    curListData = data;
    for (const auto& group : dateImagesList) {
        auto section = std::make_shared<SectionWorkerData>();   // no header
        std::vector<ObjectPtr> files;
        // A group may have no file list; it then passes an empty vector on and still gets its
        // section.
        if (group->imageFiles)
            for (const auto& file : *group->imageFiles) files.push_back(file.object());
        for (auto& row : constructCellData(files)) {
            auto strip = std::make_shared<DateImageListItemWorkerData>();
            strip->images = std::move(row);   // no tap callback: a tap outside selection does nothing
            section->itemDataList.push_back(std::make_shared<DateImageListItemData>(std::move(strip)));
        }
        data->sectionDataList.push_back(std::move(section));
    }
    return data;
}

// --- PhotoSetDateListWorkerViewController

std::shared_ptr<PhotoSetDateListWorkerViewController> PhotoSetDateListWorkerViewController::initLoadFolderId(
    std::int64_t folderId, std::int64_t systemFolderId) {
    // The controller has to be owned by a shared_ptr, since showSetDateView calls
    // shared_from_this.
    return std::make_shared<PhotoSetDateListWorkerViewController>(folderId, systemFolderId);
}

// Keeps the worker under its concrete type as well; both pointers refer to the same object.
std::shared_ptr<DateImageListWorker> PhotoSetDateListWorkerViewController::createDateImageListWorker() {
    assetListWorker = std::make_shared<PhotoSetDateListWorker>();
    return assetListWorker;
}

std::vector<std::shared_ptr<FileOper>> PhotoSetDateListWorkerViewController::getMutilSelectOperList() {
    return {FileOper::FileOperWithType(12), FileOper::FileOperWithType(3), FileOper::FileOperWithType(kSetDateOperType),
            FileOper::FileOperWithType(25)};
}

// A null operation or a type other than 11 has no effect here.
void PhotoSetDateListWorkerViewController::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    if (oper && oper->operType() == kSetDateOperType) showSetDateView();
}

// photoSetDateView goes in by reference: the first call fills it and later calls reuse the same
// panel. The panel holds this controller weakly, so the two don't keep each other alive.
void PhotoSetDateListWorkerViewController::showSetDateView() {
    PhotoSetDateMaskViewController::showSetDateView(
        photoSetDateView, std::dynamic_pointer_cast<PhotoSetDateMaskViewDelegate>(shared_from_this()));
}

// Joins the ids with semicolons and puts none before the first: files 5 and 9 give "5;9".
void PhotoSetDateListWorkerViewController::setPhotoDate(platform::Date date) {
    std::string ids;
    for (const auto& file : getSelectFiles()) ids += (ids.empty() ? "" : ";") + std::to_string(file->fileId);
    // The callback captures nothing, so the answer may arrive after this controller is gone.
    CASetShootTimeBlock().setShootTime({.phFileIdList = ids, .shootTime = date}, [](const CloudAPIError& error) {
        std::fprintf(stderr, "%s\n", error.code == 0 ? "设置照片时间成功" : "设置照片时间失败");
    });
}
