// The ad server's reply model: creatives, their media files and trackers, and the parse outcome of
// one reply. Values are kept as the reply gave them; an absent key reads as null.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/graphics/geometry.h"

class ADplatformStartupCache;

class ADPlatformMediaFile {
public:
    static std::shared_ptr<ADPlatformMediaFile> create(const platform::Value& mediaFile);

    bool isTypeImage() const;
    // "value" with "+" as a space and percent escapes resolved; nullopt when absent.
    std::optional<std::string> decodeValue() const;

    platform::Value mediaFileId, type, width, height, txt, url, event, value, backdata;
};

class ADPlatformTracking {
public:
    static std::shared_ptr<ADPlatformTracking> create(const platform::Value& tracking);
    // The addresses of the trackings whose event is `event`, in order.
    static std::vector<std::string> getValidUrls(const std::vector<std::shared_ptr<ADPlatformTracking>>& trackings,
                                                 std::int64_t event);

    platform::Value et;
    platform::Value tkus;
};

class ADPlatformCreativeModel {
public:
    explicit ADPlatformCreativeModel(const platform::Value& creative);   // initWithDict:

    // The creatives of the reply's first publication, each with the position's id, cache lifetime
    // and duration; empty when there is none.
    static std::vector<std::shared_ptr<ADPlatformCreativeModel>> getCreativeInfos(const platform::Value& reply);

    // The media file at `index`, or nullptr when there is none.
    std::shared_ptr<ADPlatformMediaFile> getMediaFile(std::size_t index) const;
    std::vector<std::shared_ptr<ADPlatformTracking>> getTrackings() const;

    // Whether a click at `point` inside `rect` counts: everywhere without a region, nowhere for a
    // zero region, else in the bands marked "1".
    bool clickInRegion(const platform::Rect& rect, const platform::Point& point) const;
    bool testValidClickRegion(const platform::Rect& rect, const platform::Point& point) const;

    // Track-event texts: "<code>,<posId>,<pubId>,<creativeId>,<mediaFileId>,<backdata>,<ms>".
    std::string getSuffixTrack() const;
    std::string getTrackEvent(std::int64_t event) const;
    std::string getTrackEventOnly() const;
    static std::string getTrackEventAllCreative(std::int64_t event,
                                                const std::vector<std::shared_ptr<ADPlatformCreativeModel>>& creatives);

    platform::Value posId, cacheExpire, duration, creativeId, creativeType, pubId, weight, isDsp, clickRegion, region,
        mediaFiles, trackings;
};

using ADPlatformCreatives = std::vector<std::shared_ptr<ADPlatformCreativeModel>>;

class ADPlatformParse {
public:
    enum ParseResult : std::uint64_t { SuccessWithDataNew = 0, SuccessWithDataOld = 1, SuccessWithDataNull = 2, Fail = 3 };
    enum CreativeResult : std::uint64_t { Invalid = 0, Html = 1, Image = 2, Other = 3 };

    void parseResultSuccessWithDataNew();
    void parseResultSuccessWithDataOld();
    void parseResultSuccessWithDataNull(platform::Error error);
    void parseResultFail(platform::Error error);

    void creativeResultInvaild();
    void creativeResultHtml(std::string content);
    void creativeResultImage(std::string address, std::shared_ptr<ADplatformStartupCache> cache);   // withCache:
    void creativeResultImageWithIsDsp(std::string address, bool isDsp);

    void creativeResultOther(std::string address);

    std::uint64_t parseResult = 0;
    std::optional<platform::Error> error;
    std::uint64_t creativeResult = 0;
    std::optional<std::string> requestUrl;
    std::shared_ptr<ADplatformStartupCache> cache;
    bool canCache = false;
};
