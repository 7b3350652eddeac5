#include "ADPlatformSDK/ADPlatformModel.h"

#include "ADPlatformSDK/ADPlatformUtil.h"
#include "platform/foundation/text.h"

namespace {

// Values of an unexpected kind (a null placeholder, a text where a container belongs) read as absent.
const platform::Array* arrayOf(const platform::Value& value) { return value.asArray(); }

}  // namespace

std::shared_ptr<ADPlatformMediaFile> ADPlatformMediaFile::create(const platform::Value& m) {
    auto media = std::make_shared<ADPlatformMediaFile>();
    media->mediaFileId = m["mediaFileId"];
    media->type = m["type"];
    media->width = m["width"];
    media->height = m["height"];
    media->txt = m["txt"];
    media->url = m["url"];
    media->event = m["event"];
    media->value = m["value"];
    media->backdata = m["backdata"];
    return media;
}

bool ADPlatformMediaFile::isTypeImage() const { return type.toInt() == 2; }

std::optional<std::string> ADPlatformMediaFile::decodeValue() const {
    const auto text = value.asText();
    if (!text) return std::nullopt;
    return ADPlatformUtil::decodeFromPercentEscapeString(*text);
}

std::shared_ptr<ADPlatformTracking> ADPlatformTracking::create(const platform::Value& t) {
    auto tracking = std::make_shared<ADPlatformTracking>();
    tracking->et = t["et"];
    tracking->tkus = t["tkus"];
    return tracking;
}

std::vector<std::string> ADPlatformTracking::getValidUrls(const std::vector<std::shared_ptr<ADPlatformTracking>>& trackings,
                                                          std::int64_t event) {
    std::vector<std::string> urls;
    for (const auto& tracking : trackings) {
        if (tracking->et.toInt() != event) continue;
        const auto* addresses = arrayOf(tracking->tkus);
        if (!addresses) continue;
        for (const auto& address : *addresses)
            if (const auto text = address.asText()) urls.push_back(*text);
    }
    return urls;
}

ADPlatformCreativeModel::ADPlatformCreativeModel(const platform::Value& c)
    : creativeId(c["creativeId"]), creativeType(c["creativeType"]), pubId(c["pubId"]), weight(c["weight"]),
      isDsp(c["isDsp"]), clickRegion(c["clickRegion"]), region(c["region"]), mediaFiles(c["mediaFiles"]),
      trackings(c["trackings"]) {}

ADPlatformCreatives ADPlatformCreativeModel::getCreativeInfos(const platform::Value& reply) {
    ADPlatformCreatives creatives;
    const auto& position = reply["position"];
    const auto publication = ADPlatformUtil::getValidCreative(reply);
    const auto* list = arrayOf(publication["creatives"]);
    if (!list) return creatives;
    for (const auto& object : *list) {
        if (!object.isDictionary()) continue;
        auto creative = std::make_shared<ADPlatformCreativeModel>(object);
        creative->posId = position["posId"];
        creative->cacheExpire = position["cacheExpire"];
        creative->duration = position["duration"];
        creatives.push_back(std::move(creative));
    }
    return creatives;
}

std::shared_ptr<ADPlatformMediaFile> ADPlatformCreativeModel::getMediaFile(std::size_t index) const {
    const auto* files = arrayOf(mediaFiles);
    if (!files || index >= files->size() || !(*files)[index].isDictionary()) return nullptr;
    return ADPlatformMediaFile::create((*files)[index]);
}

std::vector<std::shared_ptr<ADPlatformTracking>> ADPlatformCreativeModel::getTrackings() const {
    std::vector<std::shared_ptr<ADPlatformTracking>> out;
    if (const auto* list = arrayOf(trackings))
        for (const auto& tracking : *list)
            if (tracking.isDictionary()) out.push_back(ADPlatformTracking::create(tracking));
    return out;
}

bool ADPlatformCreativeModel::clickInRegion(const platform::Rect& rect, const platform::Point& point) const {
    if (clickRegion.isNull() || region.isNull()) return true;
    if (clickRegion.toInt() == 0) return false;
    return testValidClickRegion(rect, point);
}

bool ADPlatformCreativeModel::testValidClickRegion(const platform::Rect& rect, const platform::Point& point) const {
    const auto marks = clickRegion.asText();
    const auto fractions = region.asText();
    if (!marks || !fractions || marks->size() != 3) return false;
    const auto parts = platform::text::split(*fractions, ":");
    if (parts.size() != 3) return false;
    double top = rect.y();
    for (std::size_t i = 0; i < 3; ++i) {
        const double height = platform::Value(parts[i]).toDouble() * rect.height();
        const platform::Rect band(rect.x(), top, rect.width(), height);
        if ((*marks)[i] == '1' && band.contains(point)) return true;
        top += height;
    }
    return false;
}

std::string ADPlatformCreativeModel::getSuffixTrack() const {
    const auto media = getMediaFile(0);
    const auto mediaFileId = media ? media->mediaFileId.toInt() : 0;
    const auto backdata = media ? media->backdata.asText() : std::nullopt;
    const auto stamp = ADPlatformUtil::getTimeStamp();
    const auto text = "," + std::to_string(static_cast<int>(posId.toInt())) + "," + std::to_string(static_cast<int>(pubId.toInt())) +
                      "," + std::to_string(static_cast<int>(creativeId.toInt())) + "," +
                      std::to_string(static_cast<int>(mediaFileId));
    if (backdata && !backdata->empty()) return text + "," + *backdata + "," + stamp;
    return text + ",," + stamp;
}

std::string ADPlatformCreativeModel::getTrackEvent(std::int64_t event) const { return std::to_string(event) + getSuffixTrack(); }

std::string ADPlatformCreativeModel::getTrackEventOnly() const {
    const auto media = getMediaFile(0);
    return std::to_string(static_cast<int>(media ? media->event.toInt() : 0)) + getSuffixTrack();
}

std::string ADPlatformCreativeModel::getTrackEventAllCreative(std::int64_t event, const ADPlatformCreatives& creatives) {
    std::string out;
    for (std::size_t i = 0; i < creatives.size(); ++i) {
        if (i > 0) out += ';';
        out += creatives[i]->getTrackEvent(event);
    }
    return out;
}

void ADPlatformParse::parseResultSuccessWithDataNew() {
    parseResult = SuccessWithDataNew;
    error.reset();
}

void ADPlatformParse::parseResultSuccessWithDataOld() {
    parseResult = SuccessWithDataOld;
    error.reset();
}

void ADPlatformParse::parseResultSuccessWithDataNull(platform::Error e) {
    parseResult = SuccessWithDataNull;
    error = std::move(e);
}

void ADPlatformParse::parseResultFail(platform::Error e) {
    parseResult = Fail;
    error = std::move(e);
}

void ADPlatformParse::creativeResultInvaild() {
    creativeResult = Invalid;
    requestUrl.reset();
    cache.reset();
    canCache = false;
}

void ADPlatformParse::creativeResultHtml(std::string content) {
    creativeResult = Html;
    requestUrl = std::move(content);
    cache.reset();
    canCache = false;
}

void ADPlatformParse::creativeResultImage(std::string address, std::shared_ptr<ADplatformStartupCache> record) {
    creativeResult = Image;
    requestUrl = std::move(address);
    cache = std::move(record);
    canCache = true;
}

void ADPlatformParse::creativeResultImageWithIsDsp(std::string address, bool) {
    creativeResult = Image;
    requestUrl = std::move(address);
    cache.reset();
    canCache = false;
}

void ADPlatformParse::creativeResultOther(std::string address) {
    creativeResult = Other;
    requestUrl = std::move(address);
    cache.reset();
    canCache = false;
}
