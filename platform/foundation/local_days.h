// Local calendar days of many dates in a row, as the date formatter and calendar place them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/date.h"

namespace platform {

// The local days of dates in one zone (empty: the process default zone when made), as the zone's
// calendar counts them, for many dates in a row: the zone is looked up once, and a day's text is
// written without ICU's formatter where it can be, and the zone's offset is kept between two of
// its changes. Not synchronised.
class LocalDays {
public:
    explicit LocalDays(std::string zoneId = {});
    ~LocalDays();
    LocalDays(LocalDays&&) noexcept;
    LocalDays& operator=(LocalDays&&) noexcept;

    const std::string& zone() const { return zone_; }
    // Whole local days from 1 January 1970 to the date's day (negative before): two dates on one
    // number fall on one day of the calendar. nullopt for a date more than about 270,000 years from
    // 1970, or not a number.
    std::optional<std::int64_t> dayOf(Date date) const;
    // The date's day as DateFormatter("yyyy-MM-dd", "en_US") writes it in the zone.
    std::string dayText(Date date) const;

private:
    struct Zone;
    std::string zone_;
    std::unique_ptr<Zone> icuZone_;
};

}  // namespace platform
