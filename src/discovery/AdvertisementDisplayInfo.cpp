/*
 * Saves and restores how often and when an advert was shown, and compares the last showing with a
 * given day. The keys in each encode and decode pair must stay the same, or saved records lose
 * their values.
 */
#include "discovery/AdvertisementDisplayInfo.h"

#include "platform/foundation/date.h"
#include "platform/foundation/keyed_archive.h"

CV_REGISTER_CLASS(AdvertisementDisplayInfo, "AdvertisementDisplayInfo", "NSObject");
CV_REGISTER_CLASS(AlertAdvertisementDisplayInfo, "AlertAdvertisementDisplayInfo", "AdvertisementDisplayInfo");

bool AdvertisementDisplayInfo::isEqualToDay(std::optional<platform::Date> date) const {
    // An advert never shown matches no day.
    if (!lastDisplayTime || !date) return false;
    static const platform::DateFormatter day("yyyy-MM-dd", "en_US");
    // Comparing the formatted days leaves out the time of day.
    return day.string(*lastDisplayTime) == day.string(*date);
}

void AdvertisementDisplayInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeText("advertisementId", advertisementId);
    coder.encodeText("advertisementVersion", version);
    coder.encodeDate("lastDisplayTime", lastDisplayTime);
    coder.encodeInt64("displayTimes", displayTimes);
}

bool AdvertisementDisplayInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    // A missing text becomes empty and does not by itself end the reading.
    advertisementId = coder.decodeText("advertisementId").value_or("");
    version = coder.decodeText("advertisementVersion").value_or("");
    lastDisplayTime = coder.decodeDate("lastDisplayTime");
    displayTimes = coder.decodeInt64("displayTimes");
    return !coder.failed();
}

void AlertAdvertisementDisplayInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    AdvertisementDisplayInfo::encodeWithCoder(coder);
    coder.encodeBool("onlyOne", onlyOne);
}

bool AlertAdvertisementDisplayInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    // Read before the base class, whose closing coder.failed() check then comes after every field.
    onlyOne = coder.decodeBool("onlyOne");
    return AdvertisementDisplayInfo::initWithCoder(coder);
}
