// Pictures already on the device: the device copy, then the cached thumbnail of the first address
// only, then the library asset the upload record names (by MD5, else by file id), stored as the
// device copy; a video gives its poster thumbnail as PNG.
#include "photo_service_wait.h"
#include "timeline_fixture.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/LocalURLCache.h"
#include "photos/service/LocalThumbnailAssets.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "storage/LocalThumbnailManager.h"
#include "transfer/engine/UploadStateInfoCenter.h"

namespace timelinetest {
namespace {

struct Found {
    platform::Image image;
    bool isThumbnail = false;
};

platform::Data ltmPng(platform::Color color, platform::Size size) {
    return platform::Image::fromColor(color, size).encodePNG();
}

class LocalThumbnailsTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        LocalURLCache::sharedLocalURLCache().initCache();
        folder_ = Util::currentUserAppDataDirectory() + "/DeviceLibrary";
        ASSERT_TRUE(platform::fs::createDirectory(folder_, true));
        photoBytes_ = ltmPng({0, 1, 0, 1}, {30, 20});
        ASSERT_TRUE(platform::fs::writeAtomically(folder_ + "/a.png", photoBytes_));
        ASSERT_TRUE(platform::Image::fromColor({0, 0, 1, 1}, {600, 300}).writePNG(folder_ + "/clip.poster.png"));
        ASSERT_TRUE(platform::fs::writeAtomically(folder_ + "/clip.mov", platform::Data(100, 1)));
        const std::string sidecar = R"({"duration": 3, "poster": "clip.poster.png"})";
        ASSERT_TRUE(platform::fs::writeAtomically(folder_ + "/clip.mov.json", platform::Data(sidecar.begin(), sidecar.end())));
        platform::PhotoLibrary::setDeviceFolder(folder_);
        const auto groups = platform::PhotoLibrary(folder_).groups();
        ASSERT_FALSE(groups.empty());
        for (const auto& asset : groups.front()->assets)
            (asset->type == platform::Asset::Type::Video ? videoUrl_ : photoUrl_) = asset->url;
        ASSERT_FALSE(photoUrl_.empty());
        ASSERT_FALSE(videoUrl_.empty());
        UploadStateInfoCenter::instance().clearUserData();
        UploadStateInfoCenter::instance().initUserData();
        installLocalThumbnailAssetLookup();
        manager_ = std::make_shared<LocalThumbnailManager>();
    }
    void TearDown() override {
        LocalThumbnailManager::setAssetUrlLookup(nullptr);
        UploadStateInfoCenter::instance().clearUserData();
        Arrivals<bool> drained;   // lets the record's queue finish before the sandbox goes
        UploadStateInfoCenter::instance().getAssetUrlDictionary({}, [&](auto, auto) { drained.put(true); });
        EXPECT_TRUE(drained.waitFor(1));
        platform::PhotoLibrary::setDeviceFolder({});
        TimelineTest::TearDown();
    }

    Found find(const std::shared_ptr<CARespFile>& file) {
        Arrivals<Found> heard;
        manager_->getLocalImageWithFlag(file, [&](platform::Image image, bool flag) { heard.put({image, flag}); });
        EXPECT_TRUE(heard.waitFor(1));
        return heard.size() ? heard.items()[0] : Found{};
    }
    static std::shared_ptr<CARespFile> file(std::int64_t fileId, std::string md5 = {}) {
        auto made = std::make_shared<CARespFile>();
        made->fileId = fileId;
        made->md5 = std::move(md5);
        return made;
    }
    static std::optional<platform::Data> deviceCopy(std::int64_t fileId) {
        return LocalURLCache::sharedLocalURLCache().cachedDataWithURL(Util::iconCacheURLWithFileId(fileId, "LocalAsset"));
    }
    static void cache(std::int64_t fileId, const char* suffix, const platform::Data& bytes) {
        LocalURLCache::sharedLocalURLCache().cacheDataWithURL(bytes, Util::iconCacheURLWithFileId(fileId, suffix));
    }

    std::string folder_;
    std::string photoUrl_;
    std::string videoUrl_;
    platform::Data photoBytes_;
    std::shared_ptr<LocalThumbnailManager> manager_;
};

TEST_F(LocalThumbnailsTest, CacheStepsLookAtTheDeviceCopyThenTheFirstThumbnailSizeOnly) {
    auto thumbed = file(11);
    thumbed->iconSmallUrl = "http://thumbs.example/s";
    thumbed->iconLargeUrl = "http://thumbs.example/l";
    cache(11, "largeUrl", ltmPng({1, 0, 0, 1}, {8, 8}));
    // A small address with only a large thumbnail cached goes on to the library, which has nothing.
    Found found = find(thumbed);
    EXPECT_FALSE(found.image);
    EXPECT_FALSE(found.isThumbnail);

    cache(11, "smallUrl", ltmPng({1, 0, 0, 1}, {4, 4}));
    bool answered = false;
    manager_->getLocalImageWithFlag(thumbed, [&](platform::Image image, bool flag) {
        answered = true;
        EXPECT_EQ(image.size(), (platform::Size{4, 4}));
        EXPECT_TRUE(flag);
    });
    EXPECT_TRUE(answered);   // before returning

    cache(11, "LocalAsset", ltmPng({1, 0, 0, 1}, {6, 6}));
    found = find(thumbed);
    EXPECT_EQ(found.image.size(), (platform::Size{6, 6}));
    EXPECT_FALSE(found.isThumbnail);

    // Only a large address: that size is looked up.
    auto large = file(12);
    large->iconLargeUrl = "http://thumbs.example/l12";
    cache(12, "largeUrl", ltmPng({1, 0, 0, 1}, {5, 5}));
    found = find(large);
    EXPECT_EQ(found.image.size(), (platform::Size{5, 5}));
    EXPECT_TRUE(found.isThumbnail);
}

TEST_F(LocalThumbnailsTest, LibraryAssetIsFoundByMd5OrFileIdAndKeptAsDeviceCopy) {
    auto& record = UploadStateInfoCenter::instance();
    record.setFinishUploadAssetUrl(photoUrl_, 21, std::string("m21"));
    record.setFinishUploadAssetUrl(videoUrl_, 22, std::string("m22"));

    Found found = find(file(21, "m21"));
    EXPECT_EQ(found.image.size(), (platform::Size{30, 20}));
    EXPECT_FALSE(found.isThumbnail);
    EXPECT_EQ(deviceCopy(21), photoBytes_);   // the whole file as the library keeps it

    // Empty MD5: through the file id.
    found = find(file(22));
    ASSERT_TRUE(found.image);
    EXPECT_LE(std::max(found.image.size().width, found.image.size().height), 256);
    EXPECT_EQ(found.image.size().width, 2 * found.image.size().height);
    const auto stored = deviceCopy(22);
    ASSERT_TRUE(stored);
    EXPECT_EQ(platform::Image::decode(*stored).size(), found.image.size());
    EXPECT_EQ(std::vector<std::uint8_t>(stored->begin(), stored->begin() + 4),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}));

    // A later request finds the device copy without the record.
    LocalThumbnailManager::setAssetUrlLookup(nullptr);
    found = find(file(21, "m21"));
    EXPECT_EQ(found.image.size(), (platform::Size{30, 20}));

    // Unknown to the record: nothing.
    installLocalThumbnailAssetLookup();
    found = find(file(99, "unknown"));
    EXPECT_FALSE(found.image);
}

TEST_F(LocalThumbnailsTest, FileIdZeroGetsTheLibraryImageButNoDeviceCopy) {
    UploadStateInfoCenter::instance().setFinishUploadAssetUrl(photoUrl_, 0, std::string("m0"));
    const Found found = find(file(0, "m0"));
    EXPECT_EQ(found.image.size(), (platform::Size{30, 20}));
    EXPECT_FALSE(deviceCopy(0));
}

TEST_F(LocalThumbnailsTest, DeletedAssetGivesNothing) {
    UploadStateInfoCenter::instance().setFinishUploadAssetUrl(photoUrl_, 31, std::string("m31"));
    ASSERT_TRUE(platform::PhotoLibrary::removeItem(folder_, "a.png"));
    const Found found = find(file(31, "m31"));
    EXPECT_FALSE(found.image);
    EXPECT_FALSE(deviceCopy(31));
}

}  // namespace
}  // namespace timelinetest
