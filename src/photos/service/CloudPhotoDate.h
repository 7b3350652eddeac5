// The days, months and years of the photo timeline's time structure, and the day, month and
// visible-range records of the photo lists.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/graphics/color.h"
#include "storage/GroupSpaceDate.h"

class CARespPhotoCoverFile;

// One day of the day list. `year`, `month` and `day` come from `date` in the device's calendar and
// zone on their first read while unset (0); setting one keeps the given value.
class CloudPhotoDate {
public:
    platform::Date date;
    std::int64_t count = 0;

    std::int64_t year() const;
    std::int64_t month() const;
    std::int64_t day() const;
    void setYear(std::int64_t value) { year_ = value; }
    void setMonth(std::int64_t value) { month_ = value; }
    void setDay(std::int64_t value) { day_ = value; }

private:
    void derive() const;
    mutable std::int64_t year_ = 0;
    mutable std::int64_t month_ = 0;
    mutable std::int64_t day_ = 0;
};

// One month of the month list; equal to another of the same year and month.
class CloudPhotoMonthDate {
public:
    std::int64_t month = 0;
    std::int64_t year = 0;
    bool isEqual(const CloudPhotoMonthDate& other) const { return month == other.month && year == other.year; }
};

// One year of the year list with its months that hold photos (replaced as a whole).
class CloudPhotoYearDate {
public:
    std::int64_t year = 0;
    std::vector<std::shared_ptr<CloudPhotoMonthDate>> months;
};

// The items of one calendar day of a photo list, in list order (a null item stands for a photo
// not loaded yet). Days are compared by the texts of `date`.
class DateImages {
public:
    explicit DateImages(std::shared_ptr<GroupSpaceDate> date);

    std::shared_ptr<GroupSpaceDate> date;
    std::optional<std::vector<platform::Value>> imageFiles;

    void addImageFile(platform::Value file);
    void addFileAtFirstIndex(platform::Value file);
    bool isSameDate(const GroupSpaceDate& other) const;
    bool isSameYear(const GroupSpaceDate& other) const;
    // Strictly later by the integer values of year, month and day.
    bool isAfterDate(const GroupSpaceDate& other) const;
};

// One day of the timeline's day list with the photos loaded for it so far.
class AlbumListDateGroup {
public:
    std::shared_ptr<CloudPhotoDate> photoDate;
    std::vector<platform::Value> photoArray;
};

// The visible photo positions of one day section (both ends included).
struct AlbumUpdateDataInfo {
    std::int64_t sectionIndex = 0;
    std::int64_t indexBegin = 0;
    std::int64_t indexEnd = 0;
};

// One month cell of the year overview.
struct MonthCoverData {
    std::int64_t month = 0;
    platform::Color bgColor;
    std::shared_ptr<CARespPhotoCoverFile> cover;   // none when the month has no photo
};
