/*
 * Turns an album's photos into the sections of its detail page: one for each shooting day or for
 * unknown time, cut into strips of thumbnails, with up to two upload status rows in front. The
 * status rows are kept in curUploadTasksItemData and curUploadSuccessItemData, which outlast a
 * list, while the sections holding them are known only through weak pointers. So the setters can
 * change the current list in place, and a rebuild puts the kept rows into the new one. Taps travel
 * from a row's action through a weak pointer to the worker and on to albumDetailDelegate, if it
 * still exists.
 */
#include "photos/albums/AlbumDetailListWorker.h"

#include <algorithm>
#include <utility>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"
#include "photos/albums/AlbumDetailListRows.h"
#include "photos/albums/UploadToAlbumRows.h"
#include "photos/service/CloudPhotoDate.h"
#include "platform/foundation/date.h"
#include "storage/GroupSpaceDate.h"
#include "storage/Util.h"
#include "transfer/engine/UploadInterfaces.h"

CV_REGISTER_CLASS(AlbumDetailListWorker, "AlbumDetailListWorker", "DateImageListWorker");

ItemWorkerMap AlbumDetailListWorker::constructItemWorkerMap() {
    return {
        {BaseAutoTypeItemData::getDataType<DateImageListHeaderItemData>(), std::make_shared<AlbumDetailListHeaderItemWorker>()},
        {BaseAutoTypeItemData::getDataType<AlbumDetailListItemData>(), std::make_shared<AlbumDetailListMultiImageItemWorker>()},
        {BaseAutoTypeItemData::getDataType<DateImageListSingleImageItemData>(),
         std::make_shared<DateImageListSingleImageItemWorker>()},
        {BaseAutoTypeItemData::getDataType<UploadToAlbumTasksItemData>(), std::make_shared<UploadToAlbumTasksItemWorker>()},
        {BaseAutoTypeItemData::getDataType<UploadToAlbumSuccessItemData>(), std::make_shared<UploadToAlbumSuccessItemWorker>()},
    };
}

void AlbumDetailListWorker::rankImageFiles(const SourceList& list) {
    const platform::DateFormatter dayFormat("yyyy-MM-dd");
    // Photos without a shooting time share this one record: its fields are empty strings, so
    // dayKeyOf gives a single key for them, and its title is what constructItemDataList later
    // recognises the group by.
    GroupSpaceDate unknown(std::nullopt, std::nullopt);
    unknown.year = unknown.month = unknown.day = unknown.time = unknown.nowTime = std::string();
    unknown.dateDescribe = std::string(kAlbumUnknownTimeTitle);
    const std::string unknownKey = dayKeyOf(unknown);
    const auto shootTimeOf = [](const CARespFile& file) {
        const auto* photo = dynamic_cast<const CARespPhotoFile*>(&file);
        return photo ? photo->shootTime : std::nullopt;
    };
    groupImageFilesByDay(
        list,
        [&](const CARespFile& file) {
            const auto shot = shootTimeOf(file);
            // Photos taken at 09:00 and 21:00 of the same day yield the same day string and so
            // fall into one group.
            return shot ? dayFormat.string(*shot) : unknownKey;
        },
        [&](const CARespFile& file, const std::string&) {
            const auto shot = shootTimeOf(file);
            return shot ? std::make_shared<GroupSpaceDate>(*shot) : std::make_shared<GroupSpaceDate>(unknown);
        });
}

std::shared_ptr<ListWorkerData> AlbumDetailListWorker::constructItemDataList() {
    rankImageFiles(sourceList());
    auto data = beginItemDataList();
    // The kept upload rows go in front: arrived, then failed.
    if (curUploadTasksItemData) uploadTasksSec = insertUploadSection(curUploadTasksItemData);
    // Each insertion goes to the front, so the row inserted last comes first: with both kept,
    // section 0 is the arrived row, 1 the failed row and 2 the first day.
    if (curUploadSuccessItemData) uploadSuccessSec = insertUploadSection(curUploadSuccessItemData);
    // shared_from_this needs the worker to be owned by a shared_ptr. The rows' actions hold it
    // weakly, so a tap after the worker is gone does nothing.
    const std::weak_ptr<AlbumDetailListWorker> weak =
        std::static_pointer_cast<AlbumDetailListWorker>(shared_from_this());
    // Counts strips over the whole list, not per day: if the first day has 3 strips they take
    // colour sets 0 to 2, and the second day starts with set 3.
    std::int64_t stripIndex = 0;
    for (const auto& group : dateImagesList) {
        auto [section, strips] = daySectionAndStrips(*group);
        const bool unknownDay = group->date && group->date->dateDescribe == std::string(kAlbumUnknownTimeTitle);
        for (std::size_t i = 0; i < strips.size(); ++i) {
            auto strip = std::make_shared<AlbumDetailListItemWorkerData>();
            strip->images = std::move(strips[i]);
            strip->albumDetailActionBlock = [weak](const std::shared_ptr<CARespFile>& file) {
                if (const auto self = weak.lock()) self->didSelectedPhotoFile(file);
            };
            if (i + 1 == strips.size() && isShowMore && unknownDay) {
                strip->isShowMore = true;
                strip->albumDetailMoreActionBlock = [weak](const ObjectPtr& moreData) {
                    if (const auto self = weak.lock()) self->didSelectedMoreBtn(moreData);
                };
            }
            strip->colors = getColorsWithIndex(stripIndex++);
            section->itemDataList.push_back(AlbumDetailListItemData::initWithItemWorkerData(std::move(strip)));
        }
        data->sectionDataList.push_back(std::move(section));
    }
    return data;
}

std::vector<std::vector<platform::Color>> AlbumDetailListWorker::defColorsArray() const {
    return colorsFromHex({
        {"f0f0f0", "d3d4d8", "e6e6e6", "b4b5bc"},
        {"b4b5bc", "d3d4d8", "e6e6e6", "f0f0f0"},
        {"d3d4d8", "b4b5bc", "f0f0f0", "e6e6e6"},
        {"b4b5bc", "d3d4d8", "d6d1cd", "9ca0ac"},
        {"d6d1cd", "9ca0ac", "e6e6e6", "b4b5bc"},
    });
}

// The array type fixes four colours to a row, the only count AlbumDetailListImageCell::setColors
// accepts. A row written with fewer would be filled up with null pointers.
std::vector<std::vector<platform::Color>> AlbumDetailListWorker::colorsFromHex(
    std::initializer_list<std::array<const char*, 4>> rows) {
    std::vector<std::vector<platform::Color>> colors;
    for (const auto& entry : rows) {
        std::vector<platform::Color> row;
        for (const char* hex : entry) row.push_back(Util::colorFromHexRGB(hex));
        colors.push_back(std::move(row));
    }
    return colors;
}

std::vector<platform::Color> AlbumDetailListWorker::getColorsWithIndex(std::int64_t k) const {
    const auto table = defColorsArray();
    if (table.empty()) return {};
    const auto size = static_cast<std::int64_t>(table.size());
    // The added size and second modulo keep a negative k in range: with five sets, k = 7 gives 2,
    // and k = −1 gives (−1 + 5) % 5 = 4.
    return table[static_cast<std::size_t>(((k % size) + size) % size)];
}

void AlbumDetailListWorker::didSelectedPhotoFile(const std::shared_ptr<CARespFile>& file) {
    if (const auto delegate = albumDetailDelegate.lock()) delegate->didSelectedPhotoFile(file);
}

void AlbumDetailListWorker::didSelectedMoreBtn(const ObjectPtr& moreData) {
    if (const auto delegate = albumDetailDelegate.lock()) delegate->didSelectedMoreBtn(moreData);
}

ObjectPtr AlbumDetailListWorker::getdataForIndexPath(const IndexPath& indexPath) const {
    const auto data = curListData.lock();
    // An index path taken before an upload section was added or removed may point past the end or
    // to another section; the bounds checks turn only the former into null.
    if (!data || indexPath.section < 0 || indexPath.row < 0 ||
        indexPath.section >= static_cast<std::int64_t>(data->sectionDataList.size()))
        return nullptr;
    const auto& section = data->sectionDataList[static_cast<std::size_t>(indexPath.section)];
    if (!section || indexPath.row >= static_cast<std::int64_t>(section->itemDataList.size())) return nullptr;
    const auto& item = section->itemDataList[static_cast<std::size_t>(indexPath.row)];
    return item ? item->getItemData() : nullptr;
}

// Moves the existing sections down by one in the data alone; the table is not told here. The list
// owns the returned section and the callers keep it weakly, so it does not outlive the list on
// their account.
std::shared_ptr<SectionWorkerData> AlbumDetailListWorker::insertUploadSection(const ItemDataPtr& row) {
    const auto data = curListData.lock();
    if (!data) return nullptr;   // the row waits for the next build
    auto section = std::make_shared<SectionWorkerData>();
    section->itemDataList.push_back(row);
    data->sectionDataList.insert(data->sectionDataList.begin(), section);
    return section;
}

void AlbumDetailListWorker::removeUploadSection(const std::shared_ptr<SectionWorkerData>& section) {
    const auto data = curListData.lock();
    if (!data || !section) return;
    auto& sections = data->sectionDataList;
    sections.erase(std::remove(sections.begin(), sections.end(), section), sections.end());
}

void AlbumDetailListWorker::setUploadTasksFailList(const UploadInfoList& fails, const UploadInfoList& retrying) {
    // Dropping the kept row as well as its section stops the next build from putting it back and
    // takes its height out of stateViewMargin.
    if (fails.empty()) {
        removeUploadSection(uploadTasksSec.lock());
        uploadTasksSec.reset();
        curUploadTasksItemData.reset();
        return;
    }
    if (!curUploadTasksItemData) {
        auto model = std::make_shared<UploadToAlbumTasksItemWorkerData>();
        const std::weak_ptr<AlbumDetailListWorker> weak =
            std::static_pointer_cast<AlbumDetailListWorker>(shared_from_this());
        model->retryAction = [weak](platform::ui::Control* sender) {
            if (const auto self = weak.lock())
                if (const auto delegate = self->albumDetailDelegate.lock()) delegate->didClickRetryUpload(sender);
        };
        model->closeAction = [weak](platform::ui::Control* sender) {
            if (const auto self = weak.lock())
                if (const auto delegate = self->albumDetailDelegate.lock()) delegate->didClickCloseUpload(sender);
        };
        curUploadTasksItemData = std::make_shared<UploadToAlbumTasksItemData>(std::move(model));
    }
    // Retry stays open while some failure is not being retried: 3 failures with 2 retrying enable
    // it, 3 with 3 do not. Only the counts are compared, so retrying has to be a part of fails.
    curUploadTasksItemData->itemWorkerData->enableRetry = retrying.size() != fails.size();
    // An expired pointer means the current list has no such section yet; without the test each
    // call would add another.
    if (!uploadTasksSec.lock()) uploadTasksSec = insertUploadSection(curUploadTasksItemData);
}

// Works like the failure row, but looks only at whether arrived is empty: the items and their
// number do not reach the row.
void AlbumDetailListWorker::setUploadSuccessList(const UploadInfoList& arrived) {
    if (arrived.empty()) {
        removeUploadSection(uploadSuccessSec.lock());
        uploadSuccessSec.reset();
        curUploadSuccessItemData.reset();
        return;
    }
    if (!curUploadSuccessItemData) {
        auto model = std::make_shared<UploadToAlbumSuccessItemWorkerData>();
        const std::weak_ptr<AlbumDetailListWorker> weak =
            std::static_pointer_cast<AlbumDetailListWorker>(shared_from_this());
        model->refreshAction = [weak](platform::ui::Control* sender) {
            if (const auto self = weak.lock())
                if (const auto delegate = self->albumDetailDelegate.lock()) delegate->didClickRefreshUpload(sender);
        };
        model->closeAction = [weak](platform::ui::Control* sender) {
            if (const auto self = weak.lock())
                if (const auto delegate = self->albumDetailDelegate.lock()) delegate->didClickCloseUploadSuccess(sender);
        };
        curUploadSuccessItemData = std::make_shared<UploadToAlbumSuccessItemData>(std::move(model));
    }
    if (!uploadSuccessSec.lock()) uploadSuccessSec = insertUploadSection(curUploadSuccessItemData);
}

// Adds up the heights of the kept upload rows, 0 without any. It goes by the kept rows and not by
// the sections, so a row still waiting for a list counts too.
double AlbumDetailListWorker::stateViewMargin() {
    double margin = 0;
    const auto& map = itemWorkerMap();
    if (curUploadTasksItemData) {
        const auto found = map.find(BaseAutoTypeItemData::getDataType<UploadToAlbumTasksItemData>());
        if (found != map.end() && std::dynamic_pointer_cast<UploadToAlbumTasksItemWorker>(found->second))
            margin += found->second->heightForItemData(curUploadTasksItemData->getItemData());
    }
    if (curUploadSuccessItemData) {
        const auto found = map.find(BaseAutoTypeItemData::getDataType<UploadToAlbumSuccessItemData>());
        if (found != map.end() && std::dynamic_pointer_cast<UploadToAlbumSuccessItemWorker>(found->second))
            margin += found->second->heightForItemData(curUploadSuccessItemData->getItemData());
    }
    return margin;
}
