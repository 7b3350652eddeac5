#include "photos/timeline/DateImageListWorker.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/timeline/DateImageListRows.h"
#include "platform/foundation/date.h"
#include "platform/foundation/local_days.h"
#include "platform/foundation/value.h"
#include "storage/GroupSpaceDate.h"

CV_REGISTER_CLASS(DateImageListWorker, "DateImageListWorker", "SearchBaseListWorker");

namespace {

// Rows of at most DateImageListWorker::kRowWidth of the `count` records `at` gives, in order.
template <class At>
std::vector<std::vector<ObjectPtr>> cutIntoRows(std::size_t count, const At& at) {
    constexpr std::size_t width = DateImageListWorker::kRowWidth;
    std::vector<std::vector<ObjectPtr>> rows;
    rows.reserve((count + width - 1) / width);
    for (std::size_t first = 0; first < count; first += width) {
        auto& row = rows.emplace_back();
        const std::size_t end = std::min(count, first + width);
        row.reserve(end - first);
        for (std::size_t i = first; i < end; ++i) row.push_back(at(i));
    }
    return rows;
}

}  // namespace

ItemWorkerMap DateImageListWorker::constructItemWorkerMap() {
    return {
        {BaseAutoTypeItemData::getDataType<DateImageListHeaderItemData>(), std::make_shared<DateImageListHeaderItemWorker>()},
        {BaseAutoTypeItemData::getDataType<DateImageListItemData>(), std::make_shared<DateImageListMultiImageItemWorker>()},
        {BaseAutoTypeItemData::getDataType<DateImageListSingleImageItemData>(),
         std::make_shared<DateImageListSingleImageItemWorker>()},
    };
}

std::shared_ptr<ListWorkerData> DateImageListWorker::constructItemDataList() {
    rankImageFiles(sourceList());
    auto data = beginItemDataList();
    data->sectionDataList.reserve(data->sectionDataList.size() + dateImagesList.size());
    const std::weak_ptr<DateImageListWorker> weak = weak_from_this();
    for (const auto& group : dateImagesList) {
        auto [section, strips] = daySectionAndStrips(*group);
        section->itemDataList.reserve(strips.size());
        for (auto& row : strips) {
            auto strip = std::make_shared<DateImageListItemWorkerData>();
            strip->images = std::move(row);
            strip->selectActionBlock = [weak](const std::shared_ptr<CARespFile>& file) {
                if (const auto self = weak.lock()) self->didSelectedImageFile(file);
            };
            section->itemDataList.push_back(std::make_shared<DateImageListItemData>(std::move(strip)));
        }
        data->sectionDataList.push_back(std::move(section));
    }
    return data;
}

std::shared_ptr<ListWorkerData> DateImageListWorker::beginItemDataList() {
    auto data = std::make_shared<ListWorkerData>();
    curListData = data;
    if (const auto& search = curSearchItemData()) {
        auto section = std::make_shared<SectionWorkerData>();
        section->itemDataList.push_back(search);
        setSearchSec(section);
        data->sectionDataList.push_back(std::move(section));
    }
    return data;
}

std::pair<std::shared_ptr<SectionWorkerData>, std::vector<std::vector<ObjectPtr>>> DateImageListWorker::daySectionAndStrips(
    const DateImages& group) {
    auto section = std::make_shared<SectionWorkerData>();
    auto header = std::make_shared<DateImageListHeaderItemWorkerData>();
    header->date = group.date;
    section->headerData = std::make_shared<DateImageListHeaderItemData>(std::move(header));
    if (!group.imageFiles) return {std::move(section), {}};
    const auto& files = *group.imageFiles;
    return {std::move(section), cutIntoRows(files.size(), [&](std::size_t i) { return files[i].object(); })};
}

namespace {

// A record's day key, "yyyy-MM-dd" in the process zone: each record's local day from the zone's
// offset, and the text written once per run of records on one day (newest-first records mostly are).
class DayKeyFormatter {
public:
    const std::string& keyOf(platform::Date when) {
        const auto day = days_.dayOf(when);
        if (day && day == day_) return key_;
        key_ = days_.dayText(when);
        day_ = day;
        return key_;
    }
    const platform::LocalDays& days() const { return days_; }

private:
    platform::LocalDays days_;          // the process zone, when made
    std::optional<std::int64_t> day_;   // the local day of key_; none when a record's day was not placed
    std::string key_;
};

}  // namespace

void DateImageListWorker::rankImageFiles(const SourceList& list) {
    // A day's text is written once while the records stay on that day; a day's date record is made
    // from that text once.
    DayKeyFormatter days;
    const std::string today = days.days().dayText(platform::currentDate());
    const GroupSpaceDate undated(std::nullopt, std::nullopt);
    const std::string undatedKey = dayKeyOf(undated);
    groupImageFilesByDay(
        list,
        [&](const CARespFile& file) {
            const auto when = file.lastOpTime();
            return when ? days.keyOf(*when) : undatedKey;
        },
        [&](const CARespFile& file, const std::string& key) {
            return file.lastOpTime() ? std::make_shared<GroupSpaceDate>(std::string_view(key), today)
                                     : std::make_shared<GroupSpaceDate>(undated);
        });
}

void DateImageListWorker::groupImageFilesByDay(const SourceList& list, const DayKeyOf& dayKey, const NewDayDate& newDate) {
    dateImagesList.clear();
    groupsByDay_.clear();
    // Every record's day first, so that each day's list is made at its size; runs of records of one
    // day look their group up once.
    constexpr std::size_t kNoDay = static_cast<std::size_t>(-1);
    std::vector<std::size_t> dayOfRecord(list.size(), kNoDay);
    std::vector<std::size_t> daySizes;
    std::string runKey;
    std::size_t run = kNoDay;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto* file = dynamic_cast<const CARespFile*>(list[i].get());
        if (!file) continue;
        std::string key = dayKey(*file);
        if (run == kNoDay || key != runKey) {
            auto& group = groupsByDay_[key];
            if (!group.images) {
                group = {std::make_shared<DateImages>(newDate(*file, key)), dateImagesList.size()};
                dateImagesList.push_back(group.images);
                daySizes.push_back(0);
            }
            run = group.place;
            runKey = std::move(key);
        }
        dayOfRecord[i] = run;
        ++daySizes[run];
    }
    for (std::size_t day = 0; day < dateImagesList.size(); ++day) {
        auto& files = dateImagesList[day]->imageFiles;
        if (!files) files.emplace();
        files->reserve(daySizes[day]);
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        if (dayOfRecord[i] != kNoDay) dateImagesList[dayOfRecord[i]]->imageFiles->push_back(platform::Value(list[i]));
}

std::string DateImageListWorker::dayKeyOf(const GroupSpaceDate& date) {
    return date.year.value_or("") + "-" + date.month.value_or("") + "-" + date.day.value_or("");
}

std::shared_ptr<DateImages> DateImageListWorker::FindDateImagesByRankDate(const GroupSpaceDate& date) const {
    const auto found = groupsByDay_.find(dayKeyOf(date));
    return found == groupsByDay_.end() ? nullptr : found->second.images;
}

std::vector<std::vector<ObjectPtr>> DateImageListWorker::constructCellData(const std::vector<ObjectPtr>& files) {
    return cutIntoRows(files.size(), [&](std::size_t i) { return files[i]; });
}

std::shared_ptr<CARespFile> DateImageListWorker::getFileForIndex3D(std::int64_t section, std::int64_t row,
                                                                  std::int64_t position) const {
    const auto data = curListData.lock();
    if (!data || section < 0 || row < 0 || position < 0) return nullptr;
    if (section >= static_cast<std::int64_t>(data->sectionDataList.size())) return nullptr;
    const auto& sec = data->sectionDataList[static_cast<std::size_t>(section)];
    if (!sec || row >= static_cast<std::int64_t>(sec->itemDataList.size())) return nullptr;
    const auto& item = sec->itemDataList[static_cast<std::size_t>(row)];
    if (const auto strip = std::dynamic_pointer_cast<DateImageListItemData>(item)) {
        const auto& images = strip->multiImageitemWorkerData->images;
        if (position >= static_cast<std::int64_t>(images.size())) return nullptr;
        return std::dynamic_pointer_cast<CARespFile>(images[static_cast<std::size_t>(position)]);
    }
    if (const auto single = std::dynamic_pointer_cast<DateImageListSingleImageItemData>(item))
        return position == 0 ? single->singleImageItemWorkerData->imageFile : nullptr;
    return nullptr;
}

std::vector<std::shared_ptr<CARespFile>> DateImageListWorker::getFilesFromIndexes(
    const std::vector<SelectIndex>& indexes) const {
    std::vector<std::shared_ptr<CARespFile>> files;
    for (const auto& index : indexes)
        if (auto file = getFileForIndex3D(index)) files.push_back(std::move(file));
    return files;
}

std::shared_ptr<CARespFile> DateImageListWorker::getFirstFileAtIndexPath(const IndexPath& indexPath) const {
    return getFileForIndex3D(indexPath.section, indexPath.row, 0);
}

std::shared_ptr<CARespFile> DateImageListWorker::getLastFileAtIndexPath(const IndexPath& indexPath) const {
    const auto data = curListData.lock();
    if (!data || indexPath.section < 0 || indexPath.row < 0 ||
        indexPath.section >= static_cast<std::int64_t>(data->sectionDataList.size()))
        return nullptr;
    const auto& sec = data->sectionDataList[static_cast<std::size_t>(indexPath.section)];
    if (!sec || indexPath.row >= static_cast<std::int64_t>(sec->itemDataList.size())) return nullptr;
    const auto strip = std::dynamic_pointer_cast<DateImageListItemData>(sec->itemDataList[static_cast<std::size_t>(indexPath.row)]);
    if (!strip || strip->multiImageitemWorkerData->images.empty()) return nullptr;
    return std::dynamic_pointer_cast<CARespFile>(strip->multiImageitemWorkerData->images.back());
}

void DateImageListWorker::didSelectedImageFile(const std::shared_ptr<CARespFile>& file) {
    if (const auto delegate = lwDelegate.lock()) delegate->didSelectedImageFile(file);
}
