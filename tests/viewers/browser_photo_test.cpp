/*
 * Loads BrowserPhoto objects against the fixture's emulator and checks where each picture comes
 * from: the local URL cache, the record's max600 address or its large address. Most tests build a
 * record, wrap it with photoWithFile and hand it to load, which waits for the loading-ended
 * notification; only then are image, request count and cache inspected. The shared cache and the
 * emulator's request log and answer settings outlast a single photo, so tests that count requests
 * start from a cleared cache. The last test needs no emulator and checks how leading bytes map to
 * a picture type.
 */
#include <gtest/gtest.h>

#include "CmnLib/LocalURLCache.h"
#include "storage/Util.h"
#include "platform/foundation/notification_center.h"
#include "platform/kits/photo_browser_photo.h"
#include "viewers/viewer_support.h"

namespace {

using viewertest::ViewerFixture;

class BrowserPhotoWebTest : public ViewerFixture {
protected:
    // What load heard from the notifications. progressNamesPhoto starts true and only a mismatch
    // clears it, so it also stays true when no progress came; it means something only next to a
    // check that progress is not empty.
    struct LoadResult {
        bool ended = false;
        std::vector<double> progress;
        bool progressNamesPhoto = true;
    };
    // Loads the record's screen image and waits for the loading-ended notification.
    LoadResult load(const std::shared_ptr<BrowserPhoto>& photo) {
        LoadResult result;
        // Both observers are registered before the load starts, so a notification posted
        // synchronously is heard too. The callbacks write into result by reference, and the tokens
        // stay in named locals until the function returns.
        auto& center = platform::NotificationCenter::defaultCenter();
        auto ended = center.observe(platform::kits::kPhotoLoadingDidEndNotification, photo.get(),
                                    [&](const platform::Notification&) { result.ended = true; });
        auto progress = center.observe(platform::kits::kPhotoProgressNotification, photo.get(),
                                       [&](const platform::Notification& n) {
                                           result.progress.push_back(n.userInfo.at("progress").toDouble());
                                           // Compares pointers: the notification has to carry this
                                           // very photo, not an equal copy.
                                           if (n.userInfo.at("photo").object().get() != photo.get())
                                               result.progressNamesPhoto = false;
                                       });
        photo->loadUnderlyingImageAndNotify();
        // An EXPECT, because gtest's ASSERT macros need a function returning void. After a timeout
        // the caller therefore goes on with ended still false.
        EXPECT_TRUE(waitFor([&] { return result.ended; }));
        return result;
    }
    // Copies the small.jpg record and replaces only the two picture addresses. The file id and
    // other fields stay those of a stored file, and changing the copy leaves the fetched record as
    // it was.
    std::shared_ptr<CARespFile> pictureRecord(const std::string& max600, const std::string& large) {
        auto file = std::make_shared<CARespFile>(*remoteFile("small.jpg"));
        file->icon600maxUrl = max600;
        file->iconLargeUrl = large;
        return file;
    }
};

TEST_F(BrowserPhotoWebTest, LargeThumbnailLoadsOnceWithProgressOnlyWhenTheLengthIsKnown) {
    for (const bool withLength : {true, false}) {
        SCOPED_TRACE(withLength ? "with Content-Length" : "without Content-Length");
        LocalURLCache::sharedLocalURLCache().clearCache();
        emulator().clearRequests();
        emulator().sendPicturesWithoutContentLength(!withLength);
        // The listed record's own address, a scaled image of the stored picture.
        const auto listed = remoteFile("small.jpg");
        // Guards the substr below, which drops as many characters as the base address has. What
        // remains is the path under which the emulator counts requests.
        ASSERT_TRUE(listed->icon600maxUrl.starts_with(emulator().baseUrl()));
        const std::string path = listed->icon600maxUrl.substr(emulator().baseUrl().size());
        auto photo = BrowserPhoto::photoWithFile(listed);
        const auto first = load(photo);
        ASSERT_TRUE(photo->underlyingImage());
        EXPECT_LE(std::max(photo->underlyingImage().pixelWidth(), photo->underlyingImage().pixelHeight()), 600);
        // 1 is also the number typeForImageData gives for data that begins with 0xFF.
        EXPECT_EQ(photo->picSuffix(), 1u);
        EXPECT_EQ(emulator().requestCount(path), 1);
        if (withLength) {
            // An ASSERT, since back() on an empty vector is undefined.
            ASSERT_FALSE(first.progress.empty());
            EXPECT_DOUBLE_EQ(first.progress.back(), 1.0);
            EXPECT_TRUE(first.progressNamesPhoto);
        } else {
            // Without a total length no fraction can be worked out, so no progress may be posted
            // at all.
            EXPECT_TRUE(first.progress.empty());
        }
        // A second record of the same address answers from the local URL cache.
        auto again = BrowserPhoto::photoWithFile(pictureRecord(emulator().baseUrl() + path, ""));
        load(again);
        EXPECT_TRUE(again->underlyingImage());
        EXPECT_EQ(emulator().requestCount(path), 1);
    }
    // The last round left the length withheld; this puts the emulator back to sending it.
    emulator().sendPicturesWithoutContentLength(false);
}

// The service's thumbnail keeps the photo's stored pixels: a portrait shot's record says how to turn
// it, from the network and from the cache alike.
TEST_F(BrowserPhotoWebTest, TheThumbnailIsTurnedByTheOrientationOfTheRecordsMediaAttributes) {
    const auto probe = remoteFile("small.jpg");
    const std::string address = emulator().baseUrl() + emulator().storedPicturePath(probe->fileId, "max600");
    // Loads a fresh photo of the same address and returns the size it is shown at. fromCache only
    // skips the clearing, so it relies on an earlier call having filled the cache: the first call
    // below does, and the two after it reuse its data.
    const auto shown = [&](std::optional<std::string> orientation, bool fromCache) {
        if (!fromCache) LocalURLCache::sharedLocalURLCache().clearCache();
        auto file = pictureRecord(address, "");
        if (orientation) {
            platform::Dictionary exif;
            exif.set("Orientation", *orientation);
            platform::Dictionary attributes;
            attributes.set("exif", exif);
            file->mediaAttr = attributes;
        }
        auto photo = BrowserPhoto::photoWithFile(file);
        load(photo);
        const platform::Image image = photo->underlyingImage();
        return std::pair(image.size().width, image.size().height);
    };
    const auto [width, height] = shown(std::nullopt, false);
    // With equal sides a quarter turn would not change the size and the checks below would pass
    // without any turning. A 600 x 450 picture, by contrast, has to come back as 450 x 600.
    ASSERT_NE(width, height) << "the stored picture must not be square";
    EXPECT_EQ(shown("Horizontal (normal)", true), std::pair(width, height));
    EXPECT_EQ(shown("Rotate 90 CW", true), std::pair(height, width));
    EXPECT_EQ(shown("Rotate 270 CW", false), std::pair(height, width));
    // A half turn keeps width and height, so this shows only that the sides are not swapped.
    EXPECT_EQ(shown("Rotate 180", false), std::pair(width, height));
}

TEST_F(BrowserPhotoWebTest, BlankMax600FallsBackToLargeAndNoAddressEndsWithoutImage) {
    LocalURLCache::sharedLocalURLCache().clearCache();
    const auto probe = remoteFile("small.jpg");
    const std::string large = emulator().storedPicturePath(probe->fileId, "large");
    // An address of nothing but spaces and a line break has to count as missing; a plain emptiness
    // test would try to load it.
    auto photo = BrowserPhoto::photoWithFile(pictureRecord("  \n", emulator().baseUrl() + large));
    load(photo);
    EXPECT_TRUE(photo->underlyingImage());
    EXPECT_EQ(photo->getPhotoUrl(), emulator().baseUrl() + large);
    EXPECT_EQ(emulator().requestCount(large), 1);

    // With neither address there is nothing to fetch, yet the end must still be announced, or
    // whoever waits for it, as load does, would run into its timeout.
    auto none = BrowserPhoto::photoWithFile(pictureRecord("", ""));
    const auto result = load(none);
    EXPECT_TRUE(result.ended);
    EXPECT_FALSE(none->underlyingImage());
}

// Only a successful answer that is a picture is cached: an error page must not keep the photo broken.
TEST_F(BrowserPhotoWebTest, FailedOrNonPictureAnswersAreNotCachedAndLoadAgain) {
    struct Case {
        const char* name;
        std::function<void(emu::Emulator&, const std::string&)> arm;
    };
    const std::vector<Case> cases = {
        {"error status", [](emu::Emulator& e, const std::string& p) { e.answerThumbnailWithStatus(p, 500); }},
        {"not a picture", [](emu::Emulator& e, const std::string& p) { e.answerThumbnailWithNonPicture(p, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalURLCache::sharedLocalURLCache().clearCache();
        // Gives each case a path of its own, bad-a for "error status" and bad-b for "not a
        // picture". The request log is not cleared between rounds, so a shared path would spoil
        // the count of 2 below.
        const std::string path = emulator().thumbnailPath(std::string("bad-") + (c.name[0] == 'e' ? "a" : "b"), emu::Emulator::kJpegThumbnail);
        c.arm(emulator(), path);
        auto photo = BrowserPhoto::photoWithFile(pictureRecord(emulator().baseUrl() + path, ""));
        load(photo);
        EXPECT_FALSE(photo->underlyingImage());
        EXPECT_FALSE(LocalURLCache::sharedLocalURLCache().cachedDataWithURL(emulator().baseUrl() + path));
        // Status 0 and false take back the two kinds of bad answer. Both are reset in each round,
        // whichever one the case had armed.
        emulator().answerThumbnailWithStatus(path, 0);
        emulator().answerThumbnailWithNonPicture(path, false);
        auto retry = BrowserPhoto::photoWithFile(pictureRecord(emulator().baseUrl() + path, ""));
        load(retry);
        EXPECT_TRUE(retry->underlyingImage());
        // One request for the failed load and one for the retry. Had the bad answer been cached,
        // the count would have stopped at 1.
        EXPECT_EQ(emulator().requestCount(path), 2);
    }
}

TEST_F(BrowserPhotoWebTest, LocalCopyIsShownWithoutRequestButACachedThumbnailIsNot) {
    LocalURLCache::sharedLocalURLCache().clearCache();
    const auto probe = remoteFile("small.jpg");
    const std::string path = emulator().storedPicturePath(probe->fileId, "max600");
    // A picture 12 pixels wide, so the width alone tells the cached copy from the emulator's 600
    // pixel one.
    const auto local = platform::Image::fromColor({1, 1, 0, 1}, platform::Size{12, 8}).encodePNG();
    struct Case {
        const char* key;
        bool requested;
    };
    for (const Case c : {Case{"LocalAsset", false}, Case{"smallUrl", true}}) {
        SCOPED_TRACE(c.key);
        LocalURLCache::sharedLocalURLCache().clearCache();
        emulator().clearRequests();
        LocalURLCache::sharedLocalURLCache().cacheDataWithURL(platform::Data(local.begin(), local.end()),
                                                              Util::iconCacheURLWithFileId(probe->fileId, c.key));
        // Shows that the copy really is in the cache. In the smallUrl case the request below then
        // comes from passing over that entry, not from a missing one.
        ASSERT_TRUE(LocalURLCache::sharedLocalURLCache().cachedDataWithURL(Util::iconCacheURLWithFileId(probe->fileId, c.key)));
        auto photo = BrowserPhoto::photoWithFile(pictureRecord(emulator().baseUrl() + path, ""));
        load(photo);
        ASSERT_TRUE(photo->underlyingImage());
        EXPECT_EQ(photo->isImageAvailable(), !c.requested);
        EXPECT_EQ(photo->underlyingImage().pixelWidth(), c.requested ? 600 : 12);
        EXPECT_EQ(emulator().requestCount(path), c.requested ? 1 : 0);
    }
}

TEST_F(BrowserPhotoWebTest, FileInfoIsAnnouncedWithoutChangingTheRecord) {
    const auto file = remoteFile("small.jpg");
    auto photo = BrowserPhoto::photoWithFile(file);
    // Empty until the answer arrives, which keeps "nothing heard yet" apart from an answer with an
    // empty dictionary.
    std::optional<platform::Dictionary> heard;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        GetFileInfoResNofication, nullptr, [&](const platform::Notification& n) { heard = n.userInfo; });
    photo->getFileInfo();
    ASSERT_TRUE(waitFor([&] { return heard.has_value(); }));
    const auto answered = heard->at("FileValue").asObject<CARespFile>();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->fileId, file->fileId);
    // The answer must be a separate object with the same file id; the photo goes on holding its
    // own record.
    EXPECT_NE(answered.get(), photo->photoFile().get());
    EXPECT_EQ(emulator().lastRequest("/getFileInfo.action")->param("iconOption"), "0");
}

TEST(BrowserPhotoTypeTest, TypeFollowsTheFirstByte) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::uint64_t type;
    };
    // Only the first byte decides: 0x47 gives 3 alone or with other bytes behind it, and 0xFF in
    // second place still gives 0. Empty data gives 0 as well, so the length has to be checked
    // before the first byte is read.
    const std::vector<Case> cases = {{{0xFF, 0x00}, 1}, {{0x89, 'P'}, 2}, {{0x47}, 3}, {{0x47, 0x00, 0xFF}, 3},
                                     {{'<', 'h'}, 0}, {{0x00, 0xFF}, 0}, {{}, 0}};
    for (const auto& c : cases) EXPECT_EQ(BrowserPhoto::typeForImageData(c.bytes), c.type);
}

}  // namespace
