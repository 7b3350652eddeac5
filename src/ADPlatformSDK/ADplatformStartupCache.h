// The SDK's small file store in the documents folder: a kind's last reply and its image as one
// record, image typing by leading bytes, and the retry files of event texts ("/advevent.dat") and
// tracker addresses ("/advurl.dat") held back while the network was down.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class ADplatformStartupCache {
public:
    static constexpr const char* kEventFile = "/advevent.dat";
    static constexpr const char* kUrlFile = "/advurl.dat";
    static constexpr const char* kDefaultReplyFile = "/adplatrormcontent";
    static constexpr const char* kDefaultImageFile = "/adplatform.plist";

    platform::Dictionary json;
    platform::Data data;
    std::string mimeType;
    bool valid = false;

    // Whether `url` is, character for character, the address of the first media file of the
    // record's first creative.
    bool validUrl(const std::optional<std::string>& url) const;

    static bool saveADJosn(const platform::Value& reply, const std::string& file);   // saveADJosn:toFile:
    static bool saveADImageData(const platform::Data& bytes, const std::string& file, bool canCache);
    static std::shared_ptr<ADplatformStartupCache> loadAd(const std::string& replyFile, const std::string& imageFile);
    static void cleanJson(const std::string& replyFile, const std::string& imageFile);   // cleanJson:andImage:
    static std::shared_ptr<ADplatformStartupCache> create(const platform::Dictionary& reply, const platform::Data& bytes);
    static bool isInValidDuration(const platform::Dictionary& reply, const platform::Dictionary& stored);

    static bool isImageData(const platform::Data& data);
    static std::string mimeTypeByGuessingFromData(const platform::Data& data);

    // Retry files.
    static bool saveEvent(const std::string& event);
    static void requestWithappId(const std::string& appId, bool test);
    static bool saveUrls(const std::vector<std::string>& urls);
    static void requestUrls();
    static std::optional<std::string> loadEvent();
    static void cleanEvent();
    static std::optional<std::vector<std::string>> loadUrls();
    static void cleanUrls();

    // The default files.
    static bool saveADJosn(const platform::Value& reply);
    static std::optional<platform::Dictionary> loadADJson();
    static std::optional<platform::Dictionary> loadADJson(const std::string& file);
    static std::shared_ptr<ADplatformStartupCache> loadAd();
    static void clean();

    static std::string filePath(const std::string& name);
    static std::string path();

private:
    static void runSaveADImageEx(const platform::Data& bytes, const std::string& file);
};
