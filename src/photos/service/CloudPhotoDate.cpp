/*
 * Fills in the calendar fields of a timeline day on demand, and extends and compares the day
 * groups of a photo list. The getters share derive(), which runs while the field asked for is 0.
 * The group comparisons read the text fields of GroupSpaceDate, as plain text for equality and as
 * integers for order.
 */
#include "photos/service/CloudPhotoDate.h"

#include <charconv>

#include "platform/foundation/date.h"

void CloudPhotoDate::derive() const {
    // One calendar reading serves the three fields; a field set by hand stays.
    const platform::DateComponents parts = platform::Calendar().components(date);
    if (year_ == 0) year_ = parts.year;
    if (month_ == 0) month_ = parts.month;
    if (day_ == 0) day_ = parts.day;
}

std::int64_t CloudPhotoDate::year() const {
    if (year_ == 0) derive();
    return year_;
}

std::int64_t CloudPhotoDate::month() const {
    if (month_ == 0) derive();
    return month_;
}

std::int64_t CloudPhotoDate::day() const {
    if (day_ == 0) derive();
    return day_;
}

DateImages::DateImages(std::shared_ptr<GroupSpaceDate> date) : date(std::move(date)), imageFiles(std::vector<platform::Value>{}) {}

void DateImages::addImageFile(platform::Value file) {
    if (!imageFiles) imageFiles.emplace();
    imageFiles->push_back(std::move(file));
}

void DateImages::addFileAtFirstIndex(platform::Value file) {
    if (!imageFiles) imageFiles.emplace();
    imageFiles->insert(imageFiles->begin(), std::move(file));
}

bool DateImages::isSameDate(const GroupSpaceDate& other) const {
    return date && date->day == other.day && date->month == other.month && date->year == other.year;
}

bool DateImages::isSameYear(const GroupSpaceDate& other) const {
    return date && date->year == other.year;
}

namespace {

// from_chars leaves the value at 0 when the text does not start with a number, so a missing or
// unreadable part counts as 0.
std::int64_t dateImagesNumber(const std::optional<std::string>& text) {
    std::int64_t value = 0;
    if (text) std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

}  // namespace

// The year decides first, then the month, then the day; a group without a date is never later.
// Compared as numbers "10" comes after "9", which a text comparison would turn round.
bool DateImages::isAfterDate(const GroupSpaceDate& other) const {
    if (!date) return false;
    const std::int64_t y = dateImagesNumber(date->year), oy = dateImagesNumber(other.year);
    if (y != oy) return y > oy;
    const std::int64_t m = dateImagesNumber(date->month), om = dateImagesNumber(other.month);
    if (m != om) return m > om;
    return dateImagesNumber(date->day) > dateImagesNumber(other.day);
}
