/*
 * Loads photos from an image, a file URL and an empty string, and checks that the end of loading
 * is announced only once the main loop runs. A second test follows a cached image from memory to
 * disk to removal. Both keep their files under the sandbox home.
 */
#include <gtest/gtest.h>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/kits/photo_browser_photo.h"
#include "platform/kits/web_image_cache.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"

namespace {

namespace kits = platform::kits;

class PhotoBrowserPhotoTest : public SandboxFixture {};

TEST_F(PhotoBrowserPhotoTest, LoadingEndIsAnnouncedOnTheNextTurn) {
    const auto picture = platform::Image::fromColor({0, 0, 1, 1}, platform::Size{4, 4});
    const std::string path = platform::fs::join(home(), "p.png");
    ASSERT_TRUE(picture.writePNG(path));
    struct Case {
        std::shared_ptr<kits::PhotoBrowserPhoto> photo;
        bool imageExpected;
    };
    const std::vector<Case> cases = {{std::make_shared<kits::PhotoBrowserPhoto>(picture), true},
                                     {std::make_shared<kits::PhotoBrowserPhoto>("file://" + path), true},
                                     {std::make_shared<kits::PhotoBrowserPhoto>(std::string()), false}};
    for (const auto& c : cases) {
        int ended = 0;
        // Observes this photo only, and starts before the load so that its notification cannot be
        // missed.
        auto token = platform::NotificationCenter::defaultCenter().observe(
            kits::kPhotoLoadingDidEndNotification, c.photo.get(), [&](const platform::Notification&) { ++ended; });
        c.photo->loadUnderlyingImageAndNotify();
        // Loading is already over when the call returns, but the notification is still pending.
        // The empty string is announced in the same way, only without an image.
        EXPECT_EQ(ended, 0);
        EXPECT_FALSE(c.photo->loadingInProgress());
        ASSERT_TRUE(testsupport::runMainUntil([&] { return ended == 1; }));
        EXPECT_EQ(static_cast<bool>(c.photo->underlyingImage()), c.imageExpected);
    }
}

TEST_F(PhotoBrowserPhotoTest, WebImageCacheKeepsImagesInMemoryAndOnDisk) {
    const auto cache = kits::WebImageCache::cacheWithNamespace("thumbs");
    EXPECT_EQ(cache->cacheNamespace(), "thumbs");
    cache->setDiskCachePath(platform::fs::join(home(), "images"));
    const auto picture = platform::Image::fromColor({0, 1, 0, 1}, platform::Size{3, 2});
    const auto png = picture.encodePNG();
    cache->storeImage("k", picture, platform::Data(png.begin(), png.end()));
    // From memory comes the very image that was stored. After clearMemory it is decoded from the
    // file, so only its width is compared.
    EXPECT_TRUE(cache->imageForKey("k").isSame(picture));
    cache->clearMemory();
    const auto fromDisk = cache->imageForKey("k");
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk.pixelWidth(), 3);
    EXPECT_TRUE(platform::fs::exists(cache->cachePathForKey("k")));
    cache->removeImageForKey("k");
    // A copy left in memory or on disk would still be found here, so removal has to clear both.
    EXPECT_FALSE(cache->imageForKey("k"));
}

}  // namespace
