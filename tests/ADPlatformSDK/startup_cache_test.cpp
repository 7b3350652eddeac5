// The start-up cache's records and image typing, and the retry files of held-back reports.
#include <gtest/gtest.h>

#include <algorithm>

#include "ADPlatformSDK/ADplatformStartupCache.h"
#include "ad_fixture.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"

namespace {

// Exercises the start-up cache through the files it keeps: a stored reply and image that together
// form a record, and the events and tracker addresses held back for another attempt. A record is
// loaded from both files and judged by the image's age against the lifetime in the reply.
// Held-back reports are appended to their file, sent on request and removed once answered. A
// failed event report changes no file, so the end of such an attempt is recognised by the debug
// line searched for here.
bool loggedFailedTrack() {
    for (const auto& line : ADPlatformUtil::recentDebugLines())
        if (line == "client/ctrack = (null)") return true;
    return false;
}

// Twelve leading bytes are enough for the type to be recognised. There is no picture behind them,
// so they serve for typing and byte comparison but not for drawing.
const platform::Data kPng{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D};

TEST(ADplatformStartupCacheTypeTest, LeadingBytesDecideTheImageType) {
    const std::pair<platform::Data, const char*> cases[] = {
        {{'B', 'M'}, "image/x-ms-bmp"},
        {{'G', 'I', 'F', '8', '9', 'a'}, "image/gif"},
        {{0xFF, 0xD8, 0xFF, 0xE0}, "image/jpeg"},
        {{'8', 'B', 'P', 'S'}, "image/psd"},
        {{'F', 'O', 'R', 'M'}, "image/iff"},
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "image/webp"},
        {{0, 0, 1, 0}, "image/vnd.microsoft.icon"},
        {{'I', 'I', 0x2A, 0}, "image/tiff"},
        {{'M', 'M', 0, 0x2A}, "image/tiff"},
        {kPng, "image/png"},
        {{0, 0, 0, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A}, "image/jp2"},
        {{}, "application/octet-stream"},
        {{'<', 'h', 't', 'm', 'l', '>'}, "application/octet-stream"},
    };
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix "image". The two functions must agree: data counts as an image exactly when its
    // guessed type has that prefix, which makes empty data and HTML no image.
    for (const auto& [data, type] : cases) {
        EXPECT_EQ(ADplatformStartupCache::mimeTypeByGuessingFromData(data), type);
        EXPECT_EQ(ADplatformStartupCache::isImageData(data), std::string(type).rfind("image", 0) == 0) << type;
    }
}

class ADplatformStartupCacheTest : public adtest::AdFixture {
protected:
    // Writes the image file directly so that a test can choose its age in seconds; a negative age
    // puts the request time in the future. A failed ASSERT here leaves only this helper, and the
    // calling test runs on.
    void storeImage(const platform::Data& bytes, double age) {
        platform::Dictionary stored{{"data", bytes}, {"requesttime", platform::Date{platform::Clock::current().now() - age}}};
        ASSERT_TRUE(platform::plist::writeFile(ADplatformStartupCache::filePath("/0xf3i.plist"), platform::Value(stored)));
    }
    // The extra text is pasted in as raw JSON ahead of "publishes", so it must either be empty or
    // end with a comma, as in "cacheExpire":300, with its comma.
    platform::Value reply(const std::string& positionExtra) {
        return platform::Value::fromJson(R"({"result":1,"position":{)" + positionExtra +
                                         R"("publishes":[{"creatives":[{"mediaFiles":[{"type":2,"url":"http://h/a%20b.png"}]}]}]}})")
            .value();
    }
};

TEST_F(ADplatformStartupCacheTest, ARecordIsValidWhileYoungerThanItsCacheLifetime) {
    ASSERT_TRUE(ADplatformStartupCache::saveADJosn(reply(R"("cacheExpire":300,)"), "/0xf3j.plist"));
    // An age of 100 seconds lies between the two lifetimes used below: valid against 300, too old
    // against 60.
    storeImage(kPng, 100);
    auto record = ADplatformStartupCache::loadAd("/0xf3j.plist", "/0xf3i.plist");
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->valid);
    EXPECT_EQ(record->mimeType, "image/png");
    EXPECT_EQ(record->data, kPng);
    // The address compares as stored, escapes and all.
    EXPECT_TRUE(record->validUrl(std::string("http://h/a%20b.png")));
    EXPECT_FALSE(record->validUrl(std::string("http://h/a b.png")));
    EXPECT_FALSE(record->validUrl(std::nullopt));

    ASSERT_TRUE(ADplatformStartupCache::saveADJosn(reply(R"("cacheExpire":60,)"), "/0xf3j.plist"));
    record = ADplatformStartupCache::loadAd("/0xf3j.plist", "/0xf3i.plist");
    // An outdated record is still returned, with its bytes; only the valid flag tells the caller
    // not to rely on it.
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->valid);
    ASSERT_TRUE(ADplatformStartupCache::saveADJosn(reply(""), "/0xf3j.plist"));   // no lifetime
    EXPECT_FALSE(ADplatformStartupCache::loadAd("/0xf3j.plist", "/0xf3i.plist")->valid);
    // The stored reply still has no lifetime, yet an age of minus 50 seconds counts as young
    // enough.
    storeImage(kPng, -50);   // stored in the future
    EXPECT_TRUE(ADplatformStartupCache::loadAd("/0xf3j.plist", "/0xf3i.plist")->valid);
}

TEST_F(ADplatformStartupCacheTest, NoRecordWithoutBothFilesOrWithBytesThatAreNoImage) {
    EXPECT_FALSE(ADplatformStartupCache::loadAd("/0xf3j.plist", "/0xf3i.plist"));
    // From here both files exist, so the missing record is due to the image bytes alone.
    storeImage({'<', 'h', 't', 'm', 'l', '>'}, 1);
    ASSERT_TRUE(ADplatformStartupCache::saveADJosn(reply(R"("cacheExpire":300,)"), "/0xf3j.plist"));
    EXPECT_FALSE(ADplatformStartupCache::loadAd("/0xf3j.plist", "/0xf3i.plist"));
    // A reply holding nulls has no property-list form: nothing is written.
    EXPECT_FALSE(ADplatformStartupCache::saveADJosn(platform::Value::fromJson(R"({"result":1,"msg":null})").value(), "/0xf0j.plist"));
    EXPECT_FALSE(platform::fs::exists(ADplatformStartupCache::filePath("/0xf0j.plist")));
    // A record that was never loaded has no address, so it matches none.
    auto empty = std::make_shared<ADplatformStartupCache>();
    EXPECT_FALSE(empty->validUrl(std::string("http://h/a%20b.png")));
    // Both files were written earlier in this test, so their absence afterwards shows that the
    // call removed them.
    ADplatformStartupCache::cleanJson("/0xf3j.plist", "/0xf3i.plist");
    EXPECT_FALSE(platform::fs::exists(ADplatformStartupCache::filePath("/0xf3j.plist")));
    EXPECT_FALSE(platform::fs::exists(ADplatformStartupCache::filePath("/0xf3i.plist")));
}

TEST_F(ADplatformStartupCacheTest, KeptEventsGoAsOneReportAndStayUntilTheServerHasThem) {
    ADPlatformSettings::setAppSecret(adtest::kSecret);
    ADPlatformUtil::saveAppSecret(adtest::kSecret);
    ADPlatformClientAPI::setAppId(std::string(adtest::kAppId));
    EXPECT_TRUE(ADplatformStartupCache::saveEvent("101,7,8,9,10,,1"));
    EXPECT_TRUE(ADplatformStartupCache::saveEvent("6,7,8,9,10,,2"));
    // Events are joined by a semicolon in the order they were saved, the same form a report for
    // several creatives has.
    EXPECT_EQ(ADplatformStartupCache::loadEvent(), "101,7,8,9,10,,1;6,7,8,9,10,,2");

    // The server cannot be reached: the texts stay for the next attempt.
    server->setTrackAnswer(500, "", true);
    ADplatformStartupCache::requestWithappId(adtest::kAppId, true);
    // The wait has to come first: the kept texts look the same before and after a failed attempt,
    // so checking them at once would prove nothing.
    ASSERT_TRUE(adtest::eventually([] { return loggedFailedTrack(); }));
    EXPECT_EQ(server->tracks().size(), 1u);
    EXPECT_EQ(ADplatformStartupCache::loadEvent(), "101,7,8,9,10,,1;6,7,8,9,10,,2");

    server->setTrackAnswer(200, R"({"result":1})");
    ADplatformStartupCache::requestWithappId(adtest::kAppId, true);
    // Here the removal itself can be awaited, because the texts go only after the server has
    // answered.
    ASSERT_TRUE(adtest::eventually([] { return !ADplatformStartupCache::loadEvent(); }));
    const auto tracks = server->tracks();
    // The count includes the failed attempt, so the successful report is at index 1. It carries
    // both events in one text, not one request for each.
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[1].refusal, "");
    EXPECT_EQ(tracks[1].paras.at("trks"), "101,7,8,9,10,,1;6,7,8,9,10,,2");
    EXPECT_EQ(tracks[1].paras.at("appKey"), adtest::kAppId);
    EXPECT_EQ(tracks[1].paras.at("isTestModel"), "ture");
    // The file itself is gone, not merely emptied.
    EXPECT_FALSE(platform::fs::exists(ADplatformStartupCache::filePath("/advevent.dat")));
}

TEST_F(ADplatformStartupCacheTest, KeptTrackerAddressesAreFetchedOnceEachAndRemovedWhenAnswered) {
    // Saving an empty list succeeds but creates no file.
    EXPECT_TRUE(ADplatformStartupCache::saveUrls({}));
    EXPECT_FALSE(platform::fs::exists(ADplatformStartupCache::filePath("/advurl.dat")));
    const auto t = server->trackerUrl();
    EXPECT_TRUE(ADplatformStartupCache::saveUrls({t + "/a", t + "/b"}));
    // A second save adds to the kept addresses and does not replace them.
    EXPECT_TRUE(ADplatformStartupCache::saveUrls({t + "/c"}));
    EXPECT_EQ(ADplatformStartupCache::loadUrls(), (std::vector<std::string>{t + "/a", t + "/b", t + "/c"}));
    ADplatformStartupCache::requestUrls();
    // Both conditions are needed: the server counts a hit when the request arrives, while the
    // address is dropped only after its answer.
    ASSERT_TRUE(adtest::eventually([&] { return server->trackerHits().size() == 3 && !ADplatformStartupCache::loadUrls(); }));
    std::vector<std::string> paths;
    for (const auto& hit : server->trackerHits()) paths.push_back(hit.path);
    // The requests may arrive in any order, so the paths are sorted before they are compared.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/a", "/b", "/c"}));

    // An address whose host does not answer stays kept.
    server->stop();
    EXPECT_TRUE(ADplatformStartupCache::saveUrls({t + "/d"}));
    ADplatformStartupCache::requestUrls();
    // Nothing is expected to change, so there is no condition to wait for; the pending work is
    // simply allowed to finish.
    adtest::settle();
    EXPECT_EQ(ADplatformStartupCache::loadUrls(), (std::vector<std::string>{t + "/d"}));
}

}  // namespace
