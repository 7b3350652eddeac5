/*
 * Turns a flat list of per-day photo counts into day, month and year lists, and archives the flat
 * list in a file. Service answers, cache reads and local corrections end in rebuild, which
 * replaces the flat list and derives the other three from it, so they change together. State is
 * changed on the serial queue and copied there into a snapshot, and blocks get that copy after the
 * queued step has ended. The private helpers do not enter the queue themselves, so their callers
 * must already be on it.
 */
#include "photos/service/TimeStructureManager.h"

#include <algorithm>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "photos/service/CloudPhotoDate.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"

namespace {

constexpr const char* kTimeStructureCacheKey = "kTimeStructureCacheKey";

// A null on either side never matches, which lets the corrections below dereference both records
// once a match is found.
bool sameTimeStructureDay(const std::shared_ptr<CARespTimeStructure>& a, const std::shared_ptr<CARespTimeStructure>& b) {
    return a && b && a->isEqual(b.get());
}

}  // namespace

std::shared_ptr<TimeStructureManager> TimeStructureManager::create() {
    return std::shared_ptr<TimeStructureManager>(new TimeStructureManager());
}

TimeStructureManager::TimeStructureManager() : workingQueue_(platform::DispatchQueue::serial("TimeStructureManager")) {}

TimeStructureManager::~TimeStructureManager() {
    // The task is held weakly, so lock() gives null once the request object has gone.
    CloudAPI::cancelTask(getTimeStructTask_.lock());
}

void TimeStructureManager::getTimeStructureFromDate(platform::Date begin, platform::Date end, ResultBlock block) {
    // This comes before the network check, so a call made offline also ends the earlier request.
    if (auto running = getTimeStructTask_.lock()) {
        CloudAPI::cancelTask(running);
        getTimeStructTask_.reset();
    }
    if (NetWorkManager::instance().networkStatus() == 0) {
        if (!block) return;
        Snapshot lists;
        workingQueue_->sync([&] {
            // The rebuild is needed because currentOrCache may have just loaded the file into
            // memory, and the derived lists do not follow by themselves. With neither memory nor
            // cache, the block gets three empty lists and the error.
            rebuild(currentOrCache());
            lists = snapshot();
        });
        block(std::move(lists.days), std::move(lists.months), std::move(lists.years),
              CloudAPIError::errorWithCode(CloudAPIError::kNoNetwork));
        return;
    }
    // The weak reference keeps a pending request from holding the manager alive. If the manager
    // has gone when the answer arrives, the block is not called.
    std::weak_ptr<TimeStructureManager> weak = weak_from_this();
    auto queue = workingQueue_;
    getTimeStructTask_ = CAGetTimeStructureBlock().getTimeStructure(
        {.beginDate = begin, .endDate = end},
        [weak, queue, block](std::optional<CATimeStructureList> records, const CloudAPIError& error) {
            queue->async([weak, records = std::move(records), error, block] {
                if (auto self = weak.lock()) self->processTimeStructures(records, error, block);
            });
        });
}

void TimeStructureManager::processTimeStructures(std::optional<TimeStructureList> records, const CloudAPIError& error,
                                                 ResultBlock block) {
    Snapshot lists;
    workingQueue_->sync([&] {
        // An error or an empty answer changes neither memory nor the cache file. The block then
        // gets the lists as they were, along with the answer's error.
        if (error.isSuccess() && records && !records->empty()) {
            rebuild(records);
            saveTimeStructureToCache(records);
        }
        lists = snapshot();
    });
    if (block) block(std::move(lists.days), std::move(lists.months), std::move(lists.years), error);
}

std::optional<TimeStructureList> TimeStructureManager::getCurrentTimeStructures() {
    std::optional<TimeStructureList> current;
    workingQueue_->sync([&] { current = currentOrCache(); });
    return current;
}

std::optional<TimeStructureList> TimeStructureManager::currentOrCache() {
    // An empty list counts as absent, so the file is read again on later calls until it yields
    // records. The derived lists are not touched here; a caller that needs them must rebuild.
    if (!currentTimeStructures_ || currentTimeStructures_->empty()) currentTimeStructures_ = getTimeStructureFromCache();
    return currentTimeStructures_;
}

void TimeStructureManager::handleDateStructure(const std::optional<TimeStructureList>& records) {
    // No value is ignored, whereas a present but empty list clears everything. The cache file is
    // not written in either case.
    if (!records) return;
    workingQueue_->sync([&] { rebuild(records); });
}

void TimeStructureManager::rebuild(const std::optional<TimeStructureList>& records) {
    currentTimeStructures_ = records;
    // Clearing comes before the check for no records, so rebuild(std::nullopt) empties all the
    // lists; reset relies on this.
    dayTimeArray_.clear();
    monthTimeArray_.clear();
    yearTimeArray_.clear();
    if (!records) return;
    for (const auto& record : *records) {
        // Records that are null, have a count of 0 or lack a date are left out of the derived
        // lists but stay in currentTimeStructures_.
        if (!record || record->count == 0 || !record->shootDate) continue;
        auto day = std::make_shared<CloudPhotoDate>();
        day->date = *record->shootDate;
        day->count = record->count;
        dayTimeArray_.push_back(day);
        // For example, the days 2024-03-05, 2024-03-02 and 2024-02-28 give three day entries, the
        // months March and February, and one year 2024 that holds both months.
        const std::int64_t year = day->year(), monthNumber = day->month();
        // Days come newest first, so a day's month is nearly always the last one added.
        const auto sameMonth = [&](const auto& m) { return m->year == year && m->month == monthNumber; };
        if (!monthTimeArray_.empty() && sameMonth(monthTimeArray_.back())) continue;
        // This full search handles input that is out of order: with March, February, March, the
        // last month differs from the third record's, yet March must not be listed twice.
        if (std::any_of(monthTimeArray_.begin(), monthTimeArray_.end(), sameMonth)) continue;
        // A month already listed is already among its year's months.
        auto monthRecord = std::make_shared<CloudPhotoMonthDate>();
        monthRecord->year = year;
        monthRecord->month = monthNumber;
        monthTimeArray_.push_back(monthRecord);
        auto yearIt = std::find_if(yearTimeArray_.begin(), yearTimeArray_.end(),
                                   [&](const auto& y) { return y->year == year; });
        if (yearIt == yearTimeArray_.end()) {
            auto yearRecord = std::make_shared<CloudPhotoYearDate>();
            yearRecord->year = year;
            yearRecord->months = {std::move(monthRecord)};
            yearTimeArray_.push_back(std::move(yearRecord));
        } else {
            // Replaced as a whole: snapshots keep the old one.
            auto replaced = std::make_shared<CloudPhotoYearDate>(**yearIt);
            replaced->months.push_back(std::move(monthRecord));
            *yearIt = std::move(replaced);
        }
    }
}

// Copies the vectors but shares the records they point to, so later changes to the manager's
// vectors do not reach lists already handed out.
TimeStructureManager::Snapshot TimeStructureManager::snapshot() const {
    return {dayTimeArray_, monthTimeArray_, yearTimeArray_};
}

std::string TimeStructureManager::cacheDirectory() {
    // The path is worked out on every call and not remembered, so it follows whatever user
    // directory Util returns at that moment.
    const std::string directory = Util::currentUserAppDataDirectory() + "/TimeStructureCache";
    if (!platform::fs::exists(directory)) platform::fs::createDirectory(directory, true);
    return directory;
}

std::string TimeStructureManager::getTimeStructureCachePath() {
    return cacheDirectory() + "/TimeStructureCache.plist";
}

void TimeStructureManager::saveTimeStructureToCache(const std::optional<TimeStructureList>& records) {
    // No value leaves the existing file as it is, while an empty list overwrites it with an empty
    // array.
    if (!records) return;
    platform::Array array;
    for (const auto& record : *records) array.push_back(platform::Value(record));
    platform::Dictionary root;
    root.set(kTimeStructureCacheKey, platform::Value(std::move(array)));
    platform::KeyedArchiver::archiveToFile(getTimeStructureCachePath(), platform::Value(std::move(root)));
}

std::optional<TimeStructureList> TimeStructureManager::getTimeStructureFromCache() const {
    static const platform::ArchiveReading reading{{"CARespTimeStructure"}, 2};
    const auto root = platform::KeyedUnarchiver::unarchiveFile(getTimeStructureCachePath(), reading);
    const platform::Array* array = root ? (*root)[kTimeStructureCacheKey].asArray() : nullptr;
    // No root, or no array under the key, gives no value, which differs from the empty list that
    // an archived empty array gives.
    if (!array) return std::nullopt;
    TimeStructureList records;
    for (const platform::Value& value : *array)
        if (auto record = value.asObject<CARespTimeStructure>()) records.push_back(std::move(record));
    return records;
}

// Common frame of the three corrections: it edits a copy of the list on the queue, then rebuilds
// and saves if the change reports true or alwaysSave is set. The copied vector shares its records
// with the held one, so setting a count acts on the held record itself. The block is called in
// either case, with a default-constructed error.
template <class Change>
void TimeStructureManager::correct(Change change, bool alwaysSave, const ResultBlock& block) {
    Snapshot lists;
    workingQueue_->sync([&] {
        TimeStructureList working = currentTimeStructures_.value_or(TimeStructureList{});
        // The change must stand first in this condition: with alwaysSave in front, the short
        // circuit would skip the edit.
        if (change(working) || alwaysSave) {
            rebuild(working);
            saveTimeStructureToCache(working);
        }
        lists = snapshot();
    });
    if (block) block(std::move(lists.days), std::move(lists.months), std::move(lists.years), CloudAPIError());
}

void TimeStructureManager::addTimeStructures(const TimeStructureList& records, ResultBlock block) {
    correct(
        [&](TimeStructureList& working) {
            // A day already held gains the new count: 5 photos plus 3 make 8. An unknown day is
            // appended at the end without sorting, and the caller's record object itself is then
            // held.
            for (const auto& record : records) {
                auto found = std::find_if(working.begin(), working.end(),
                                          [&](const auto& held) { return sameTimeStructureDay(held, record); });
                if (found != working.end())
                    (*found)->count += record->count;
                else
                    working.push_back(record);
            }
            return true;
        },
        true, block);
}

void TimeStructureManager::removeTimeStructures(const TimeStructureList& records, ResultBlock block) {
    correct(
        [&](TimeStructureList& working) {
            // A matching day goes as a whole; the count in the given record plays no part.
            for (const auto& record : records)
                std::erase_if(working, [&](const auto& held) { return sameTimeStructureDay(held, record); });
            return true;
        },
        true, block);
}

void TimeStructureManager::updateTimeStructure(const TimeStructureList& records, ResultBlock block) {
    correct(
        [&](TimeStructureList& working) {
            bool changed = false;
            // The count is set, not added: a held 5 updated with 3 becomes 3. Unknown days are
            // skipped, and if no day matches, nothing is rebuilt or saved. A count of 0 keeps the
            // record but drops the day from the derived lists.
            for (const auto& record : records) {
                auto found = std::find_if(working.begin(), working.end(),
                                          [&](const auto& held) { return sameTimeStructureDay(held, record); });
                if (found == working.end()) continue;
                (*found)->count = record->count;
                changed = true;
            }
            return changed;
        },
        false, block);
}

void TimeStructureManager::reset() {
    workingQueue_->sync([&] {
        // Cancelling belongs to the reset, because an answer arriving later could fill the lists
        // again.
        if (auto running = getTimeStructTask_.lock()) CloudAPI::cancelTask(running);
        getTimeStructTask_.reset();
        // Memory is now absent, so the next getCurrentTimeStructures reads the cache file.
        rebuild(std::nullopt);
    });
}

CloudPhotoDayList TimeStructureManager::dayTimes() const {
    CloudPhotoDayList copy;
    workingQueue_->sync([&] { copy = dayTimeArray_; });
    return copy;
}

CloudPhotoMonthList TimeStructureManager::monthTimes() const {
    CloudPhotoMonthList copy;
    workingQueue_->sync([&] { copy = monthTimeArray_; });
    return copy;
}

CloudPhotoYearList TimeStructureManager::yearTimes() const {
    CloudPhotoYearList copy;
    workingQueue_->sync([&] { copy = yearTimeArray_; });
    return copy;
}
