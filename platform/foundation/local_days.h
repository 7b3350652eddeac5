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
    // The date and its time of day as DateFormatter("yyyy-MM-dd HH:mm:ss", "en_US") writes them in
    // the zone.
    std::string stampText(Date date) const;

private:
    struct Zone;
    // The local milliseconds of the date (its instant shifted by the zone's offset then); nullopt
    // where dayOf() gives nothing.
    std::optional<double> localMillis(Date date) const;
    std::string zone_;
    std::unique_ptr<Zone> icuZone_;
};

// The date as DateFormatter("yyyy-MM-dd HH:mm:ss", "en_US") writes it in the process default zone
// of the moment, for rows that show many dates: each thread keeps the zone's LocalDays and makes it
// anew when the default zone has changed.
std::string stampTextInDefaultZone(Date date);

}  // namespace platform
