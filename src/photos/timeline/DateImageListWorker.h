// The photo grid's list worker: groups a flat list of photo records by calendar day (in list
// order), one section per day headed by its date, with rows of up to four photos; maps a grid
// position back to its record and hands tapped photos to its delegate. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/BaseListController/ItemBaseData.h"
#include "UI/CommonUI/BaseListController/SearchBaseListWorker.h"

class CARespFile;
class DateImages;
class GroupSpaceDate;

class DateImageListWorkerDelegate {
public:
    virtual ~DateImageListWorkerDelegate() = default;
    // Optional: a tapped photo; nothing by default.
    virtual void didSelectedImageFile(const std::shared_ptr<CARespFile>&) {}
};

class DateImageListWorker : public SearchBaseListWorker, public std::enable_shared_from_this<DateImageListWorker> {
public:
    static constexpr std::size_t kRowWidth = 4;

    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;

    // Rebuilds the day groups from the records: by lastOpTime (else createDate), in list order.
    void rankImageFiles(const SourceList& list);
    // The group of the same day, or none.
    std::shared_ptr<DateImages> FindDateImagesByRankDate(const GroupSpaceDate& date) const;
    // A day's key: "yyyy-MM-dd" of the date's parts ("--" for a date without a day).
    static std::string dayKeyOf(const GroupSpaceDate& date);
    // Rows of at most four records, in order.
    static std::vector<std::vector<ObjectPtr>> constructCellData(const std::vector<ObjectPtr>& files);

    std::shared_ptr<ListWorkerData> currentListWokerData() const { return curListData.lock(); }
    // The record at a grid position; none for a negative part, a missing section or row, the
    // search row or a position past the row's records.
    std::shared_ptr<CARespFile> getFileForIndex3D(std::int64_t section, std::int64_t row, std::int64_t position) const;
    std::shared_ptr<CARespFile> getFileForIndex3D(const NSIndex3D& index) const {
        return getFileForIndex3D(index.section, index.row, index.position);
    }
    std::shared_ptr<CARespFile> getFileForIndex3D(const SelectIndex& index) const {
        return getFileForIndex3D(index.section, index.row, index.position);
    }
    // The records found, in the order of the indexes.
    std::vector<std::shared_ptr<CARespFile>> getFilesFromIndexes(const std::vector<SelectIndex>& indexes) const;
    std::shared_ptr<CARespFile> getFirstFileAtIndexPath(const IndexPath& indexPath) const;
    // The last record of a strip row; none for any other row.
    std::shared_ptr<CARespFile> getLastFileAtIndexPath(const IndexPath& indexPath) const;
    void didSelectedImageFile(const std::shared_ptr<CARespFile>& file);

    std::vector<std::shared_ptr<DateImages>> dateImagesList;
    std::weak_ptr<ListWorkerData> curListData;
    std::weak_ptr<DateImageListWorkerDelegate> lwDelegate;

protected:
    using DayKeyOf = std::function<std::string(const CARespFile&)>;
    using NewDayDate = std::function<std::shared_ptr<GroupSpaceDate>(const CARespFile&, const std::string& key)>;
    // Rebuilds `dateImagesList` from the records in list order, one group per day: `dayKey` names a
    // record's day as dayKeyOf would; `newDate` makes the date record of a day not seen yet.
    void groupImageFilesByDay(const SourceList& list, const DayKeyOf& dayKey, const NewDayDate& newDate);
    // A new list, made current, holding the search row's section when there is one.
    std::shared_ptr<ListWorkerData> beginItemDataList();
    // A day's section headed by its date, without rows; the day's records cut into strips of four.
    static std::pair<std::shared_ptr<SectionWorkerData>, std::vector<std::vector<ObjectPtr>>> daySectionAndStrips(
        const DateImages& group);

private:
    // The groups by day key, so that finding a record's day does not scan every day, with their
    // places in `dateImagesList` as grouped.
    struct DayGroup {
        std::shared_ptr<DateImages> images;
        std::size_t place = 0;
    };
    std::unordered_map<std::string, DayGroup> groupsByDay_;
};
