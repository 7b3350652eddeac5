// The per-user display bookkeeping of one advert, kept in the keyed archives
// "Advertisement/displayInfo.plist" (banners) and "Advertisement/alertDisplayInfo.plist" (alerts).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/object.h"
#include "platform/foundation/value.h"

class AdvertisementDisplayInfo : public platform::ArchivableObject {
public:
    std::string advertisementId;
    std::string version;                          // the campaign version counted
    std::optional<platform::Date> lastDisplayTime;
    std::int64_t displayTimes = 0;

    // Whether the last display and the date fall on the same day ("yyyy-MM-dd" in the device's zone).
    bool isEqualToDay(std::optional<platform::Date> date) const;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

class AlertAdvertisementDisplayInfo : public AdvertisementDisplayInfo {
public:
    bool onlyOne = false;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};
