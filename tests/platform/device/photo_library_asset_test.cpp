// Asset facts the uploads read: representation URLs, MIME type, thumbnails, lookups refused.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

using namespace platform;

namespace {

// Each test gets a library of one real picture, 600 by 300, and a clip made of ten filler bytes.
// The clip can count as a video by its name alone, since its content is no movie.
class PhotoLibraryAssetTest : public SandboxFixture {
protected:
    void SetUp() override {
        folder = home() + "/Photos";
        ASSERT_TRUE(fs::createDirectory(folder));
        ASSERT_TRUE(Image::fromColor(Color{1, 0, 0, 1}, Size{600, 300}).writePNG(folder + "/wide.png"));
        ASSERT_TRUE(fs::writeAtomically(folder + "/clip.mov", Data(10, 1)));
    }
    // The refusal is static and would otherwise carry over into later tests.
    void TearDown() override { PhotoLibrary::setAccessRefused(false); }

    // The lookup's answer: the asset (or null), or the failure's code.
    std::pair<std::shared_ptr<const Asset>, std::int64_t> lookUp(const PhotoLibrary& library, const std::string& url) {
        // Both callbacks hold a copy of the handoff that shares its result with this one, so get()
        // blocks here until either of them has set it.
        const testsupport::Handoff<std::pair<std::shared_ptr<const Asset>, std::int64_t>> answer;
        library.assetForURL(
            url, [&, answer](std::shared_ptr<const Asset> asset) { answer.set({std::move(asset), 0}); },
            [&, answer](const Error& error) { answer.set({nullptr, error.code}); });
        return answer.get();
    }

    // Searches the first group of a freshly read library, which also lists photos lying in albums,
    // such as Trip/first.png further down. Gives null when no asset has the name.
    std::shared_ptr<const Asset> asset(const std::string& name) {
        const auto groups = PhotoLibrary(folder).groups();
        for (const auto& one : groups.front()->assets)
            if (one->defaultRepresentation->filename == name) return one;
        return nullptr;
    }

    std::string folder;
};

TEST_F(PhotoLibraryAssetTest, AssetFactsForUploads) {
    const auto photo = asset("wide.png");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->representationURLs(), std::vector<std::string>{photo->url});
    EXPECT_EQ(photo->mimeType(), "image/png");
    const Image thumbnail = photo->aspectRatioThumbnail();
    ASSERT_TRUE(thumbnail);
    // The proportions are kept and the longer side is brought down to 256, so 600 by 300 becomes
    // 256 by 128.
    EXPECT_EQ(thumbnail.size().width, 256);
    EXPECT_EQ(thumbnail.size().height, 128);

    const auto video = asset("clip.mov");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->mimeType(), "video/quicktime");
    EXPECT_FALSE(video->aspectRatioThumbnail());
}

TEST_F(PhotoLibraryAssetTest, DeviceLibraryAnswersFoundNoneOrRefused) {
    // A library built without a path works on the device folder, so the folder is set first and
    // given back at the end.
    PhotoLibrary::setDeviceFolder(folder);
    const PhotoLibrary library;
    const auto photo = asset("wide.png");
    EXPECT_EQ(lookUp(library, photo->url).first->url, photo->url);
    const auto none = lookUp(library, "assets-library://asset/asset.JPG?id=NONE&ext=JPG");
    // An unknown URL is not a failure: the result block runs with a null asset, which lookUp
    // reports as code 0. Refused access below goes to the failure block instead.
    EXPECT_FALSE(none.first);
    EXPECT_EQ(none.second, 0);
    PhotoLibrary::setAccessRefused(true);
    EXPECT_EQ(lookUp(library, photo->url).second, kAssetsLibraryAccessUserDeniedError);
    PhotoLibrary::setDeviceFolder({});
}

// One asset's lookup reads only its file while the folders stand as they were, and follows their
// changes: a new album, a file added to it, a file removed.
TEST_F(PhotoLibraryAssetTest, LookupsFollowFilesAddedAndRemoved) {
    PhotoLibrary::setDeviceFolder(folder);
    const PhotoLibrary library;
    const auto wide = asset("wide.png");
    ASSERT_TRUE(wide);
    // A folder unchanged for an hour: its reading is kept, and every change below must show.
    std::error_code ignored;
    // With the error_code overload, a failure to set the time does not throw.
    std::filesystem::last_write_time(folder, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1), ignored);
    EXPECT_EQ(lookUp(library, wide->url).first->url, wide->url);
    // Nothing has changed since the lookup before, so this is the case where a kept reading may
    // answer.
    EXPECT_EQ(lookUp(library, wide->url).first->defaultRepresentation->path, folder + "/wide.png");

    ASSERT_TRUE(fs::createDirectory(folder + "/Trip"));
    ASSERT_TRUE(Image::fromColor(Color{0, 1, 0, 1}, Size{20, 10}).writePNG(folder + "/Trip/first.png"));
    const auto first = asset("first.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(lookUp(library, first->url).first->url, first->url);
    // The library has already looked into Trip for first.png, so this file must show up in a
    // folder it has seen before, not in a new one.
    ASSERT_TRUE(Image::fromColor(Color{0, 0, 1, 1}, Size{20, 10}).writePNG(folder + "/Trip/second.png"));
    const auto second = asset("second.png");
    ASSERT_TRUE(second);
    EXPECT_EQ(lookUp(library, second->url).first->url, second->url);

    ASSERT_TRUE(fs::removeItem(folder + "/wide.png"));
    // The same URL was found twice above; an answer from an outdated reading would show here as an
    // asset that is not null.
    const auto gone = lookUp(library, wide->url);
    EXPECT_FALSE(gone.first);
    EXPECT_EQ(gone.second, 0);
    PhotoLibrary::setDeviceFolder({});
}

}  // namespace
