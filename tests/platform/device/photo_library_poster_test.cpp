// Video thumbnails: the poster picture a video's sidecar names stands for its frames, and is no
// asset of its own.
#include "platform/device/photo_library.h"

#include <gtest/gtest.h>

#include <future>
#include <set>

#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

namespace {

class PhotoLibraryPosterTest : public SandboxFixture {
protected:
    void SetUp() override {
        folder = home() + "/Photos";
        ASSERT_TRUE(platform::fs::createDirectory(folder + "/Trip"));
        ASSERT_TRUE(platform::Image::fromColor(platform::Color{0, 0, 1, 1}, {400, 200}).writePNG(folder + "/Trip/clip.poster.png"));
        ASSERT_TRUE(platform::Image::fromColor(platform::Color{1, 0, 0, 1}, {40, 40}).writePNG(folder + "/outside.png"));
        video("Trip/clip.mov", R"({"duration": 3, "poster": "clip.poster.png"})");
    }

    void video(const std::string& name, const std::string& sidecar) {
        ASSERT_TRUE(platform::fs::writeAtomically(folder + "/" + name, platform::Data(10, 1)));
        ASSERT_TRUE(platform::fs::writeAtomically(folder + "/" + name + ".json",
                                                  platform::Data(sidecar.begin(), sidecar.end())));
    }

    std::shared_ptr<const platform::Asset> asset(const std::string& filename) const {
        const auto groups = platform::PhotoLibrary(folder).groups();
        for (const auto& one : groups.front()->assets)
            if (one->defaultRepresentation->filename == filename) return one;
        return nullptr;
    }

    std::string folder;
};

TEST_F(PhotoLibraryPosterTest, VideoThumbnailComesFromItsPoster) {
    const auto clip = asset("clip.mov");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->type, platform::Asset::Type::Video);
    const platform::Image thumbnail = clip->aspectRatioThumbnail();
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail.size().width, 256);
    EXPECT_EQ(thumbnail.size().height, 128);
    EXPECT_GT(thumbnail.pixelColor(10, 10).blue, 0.9);

    // The same asset comes back from a lookup by its address, on the library's thread.
    const testsupport::Handoff<std::shared_ptr<const platform::Asset>> found;
    platform::PhotoLibrary(folder).assetForURL(
        clip->url, [&, found](std::shared_ptr<const platform::Asset> a) { found.set(std::move(a)); },
        [&, found](const platform::Error&) { found.set(nullptr); });
    const auto looked = found.get();
    ASSERT_TRUE(looked);
    EXPECT_TRUE(looked->aspectRatioThumbnail());

    // The poster is no photo of the library nor of the album.
    const auto groups = platform::PhotoLibrary(folder).groups();
    for (const auto& group : groups) {
        std::set<std::string> names;
        for (const auto& one : group->assets) names.insert(one->defaultRepresentation->filename);
        EXPECT_FALSE(names.contains("clip.poster.png")) << group->name;
    }
    EXPECT_EQ(groups.front()->assets.size(), 2u);   // the video and outside.png
}

TEST_F(PhotoLibraryPosterTest, VideoWithoutAUsablePosterHasNoThumbnail) {
    struct Case {
        const char* name;
        const char* sidecar;
    };
    for (const Case& c : {Case{"none named", R"({"duration": 1})"},
                          Case{"missing file", R"({"poster": "gone.png"})"},
                          Case{"outside its folder", R"({"poster": "../outside.png"})"},
                          Case{"not a picture", R"({"poster": "clip.mov"})"}}) {
        SCOPED_TRACE(c.name);
        video("Trip/other.mov", c.sidecar);
        const auto other = asset("other.mov");
        ASSERT_TRUE(other);
        EXPECT_FALSE(other->aspectRatioThumbnail());
    }
    // Only photos a video of the same folder names are taken out: a picture outside it and a video
    // named as a poster stay assets.
    EXPECT_TRUE(asset("outside.png"));
    EXPECT_TRUE(asset("clip.mov"));
}

}  // namespace
