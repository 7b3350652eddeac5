// The time structure of the signed-in user's cloud photos: the photo count of every shoot day,
// fetched from the service, kept in memory and in a per-user cache file, with the day, month and
// year lists derived from it. Every change and every read of the state runs on the manager's
// serial queue "TimeStructureManager"; callers get snapshots.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/value.h"

class CARespTimeStructure;
class CloudAPITask;
class CloudPhotoDate;
class CloudPhotoMonthDate;
class CloudPhotoYearDate;
namespace platform {
class DispatchQueue;
}

using CloudPhotoDayList = std::vector<std::shared_ptr<CloudPhotoDate>>;
using CloudPhotoMonthList = std::vector<std::shared_ptr<CloudPhotoMonthDate>>;
using CloudPhotoYearList = std::vector<std::shared_ptr<CloudPhotoYearDate>>;
using TimeStructureList = std::vector<std::shared_ptr<CARespTimeStructure>>;

class TimeStructureManager : public std::enable_shared_from_this<TimeStructureManager> {
public:
    // Day, month and year lists and the error (code 0: success).
    using ResultBlock =
        std::function<void(CloudPhotoDayList, CloudPhotoMonthList, CloudPhotoYearList, const CloudAPIError&)>;

    static std::shared_ptr<TimeStructureManager> create();
    ~TimeStructureManager();

    // Asks the service for the range (the newest request wins). Without network: with a block,
    // answers at once with memory, else the cache, and 3003; without one nothing happens.
    void getTimeStructureFromDate(platform::Date begin, platform::Date end, ResultBlock block);
    void processTimeStructures(std::optional<TimeStructureList> records, const CloudAPIError& error, ResultBlock block);

    // Memory; when that is absent or empty, the cache file.
    std::optional<TimeStructureList> getCurrentTimeStructures();
    // Makes the records the current time structure and rebuilds the three lists.
    void handleDateStructure(const std::optional<TimeStructureList>& records);

    void saveTimeStructureToCache(const std::optional<TimeStructureList>& records);
    std::optional<TimeStructureList> getTimeStructureFromCache() const;
    static std::string cacheDirectory();
    static std::string getTimeStructureCachePath();

    // Local corrections by day; each writes the cache and answers on the calling thread.
    void addTimeStructures(const TimeStructureList& records, ResultBlock block);
    void removeTimeStructures(const TimeStructureList& records, ResultBlock block);
    void updateTimeStructure(const TimeStructureList& records, ResultBlock block);

    // Forgets the time structure and the lists (at sign-out), without touching any cache file.
    void reset();

    CloudPhotoDayList dayTimes() const;
    CloudPhotoMonthList monthTimes() const;
    CloudPhotoYearList yearTimes() const;

private:
    TimeStructureManager();
    struct Snapshot {
        CloudPhotoDayList days;
        CloudPhotoMonthList months;
        CloudPhotoYearList years;
    };
    // The following run on the queue.
    Snapshot snapshot() const;
    void rebuild(const std::optional<TimeStructureList>& records);
    std::optional<TimeStructureList> currentOrCache();
    template <class Change>
    void correct(Change change, bool alwaysSave, const ResultBlock& block);

    std::shared_ptr<platform::DispatchQueue> workingQueue_;
    std::weak_ptr<CloudAPITask> getTimeStructTask_;
    std::optional<TimeStructureList> currentTimeStructures_;
    CloudPhotoDayList dayTimeArray_;
    CloudPhotoMonthList monthTimeArray_;
    CloudPhotoYearList yearTimeArray_;
};
