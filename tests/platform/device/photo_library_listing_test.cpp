// What the photo lists read of the library: assets newest first with their album index, square
// thumbnails and posters, and the full-screen picture.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::PhotoLibrary;
namespace fs = platform::fs;

// The red, green and blue bytes of one pixel.
std::array<int, 3> listingPixel(const platform::Image& image, int x, int y) {
    const platform::PixelBuffer pixels = image.pixels();
    // Rows follow one another at four bytes a pixel: at a width of 150, pixel (2, 2) starts at (2
    // * 150 + 2) * 4 = 1208. Nothing checks the range, so x and y must lie inside the picture.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width) + static_cast<std::size_t>(x)) * 4;
    return {pixels.rgba[at], pixels.rgba[at + 1], pixels.rgba[at + 2]};
}

// Photos are written straight into the library folder and not into an album, so the tests find
// them in the first group.
class PhotoLibraryListingTest : public SandboxFixture {
protected:
    void SetUp() override {
        folder = home() + "/Photos";
        ASSERT_TRUE(fs::createDirectory(folder));
    }

    // Writes a picture and, beside it, a sidecar named after the whole file name, such as
    // mid.png.json. The library takes the date from there, so the order of the assets does not
    // depend on when the files were written.
    void photo(const std::string& name, const std::string& date, platform::Size size, platform::Color color) {
        ASSERT_TRUE(platform::Image::fromColor(color, size).writePNG(folder + "/" + name));
        ASSERT_TRUE(fs::writeAtomically(folder + "/" + name + ".json", R"({"date": ")" + date + R"("})"));
    }

    // (index, file name) of every call, the final one as (kNotFound, "").
    std::vector<std::pair<std::size_t, std::string>> enumerate(unsigned options) {
        PhotoLibrary library(folder);
        const auto saved = library.groups().front();
        // The calls come on the library's thread; the block holds what it writes.
        using Calls = std::vector<std::pair<std::size_t, std::string>>;
        const auto calls = std::make_shared<Calls>();
        const testsupport::Handoff<Calls> done;
        library.enumerateAssetsWithOptions(
            saved, options,
            [calls, done](std::shared_ptr<const platform::Asset> asset, std::size_t index, bool*) {
                calls->emplace_back(index, asset ? asset->defaultRepresentation->filename : "");
                // The list is handed over at the closing null call, so the waiting side gets it
                // complete.
                if (!asset) done.set(*calls);
            },
            [](const platform::Error& error) { ADD_FAILURE() << error.code; });
        // If no answer came, the empty list cannot equal an expected one, since those all end with
        // the closing call.
        return done.take().value_or(Calls{});
    }

    std::string folder;
};

TEST_F(PhotoLibraryListingTest, ReverseEnumerationKeepsTheAlbumIndexAndEndsWithAFinalCall) {
    photo("old.png", "2015-12-31T10:00:00Z", {20, 20}, platform::Color::black());
    photo("mid.png", "2016-03-01T10:00:00Z", {20, 20}, platform::Color::black());
    photo("new.png", "2016-03-05T10:00:00Z", {20, 20}, platform::Color::black());
    using Calls = std::vector<std::pair<std::size_t, std::string>>;
    // Reversing changes the order of the calls but not the numbering: new.png comes first and
    // keeps index 2, its place counted from the oldest.
    EXPECT_EQ(enumerate(PhotoLibrary::EnumerationReverse),
              (Calls{{2, "new.png"}, {1, "mid.png"}, {0, "old.png"}, {PhotoLibrary::kNotFound, ""}}));
    EXPECT_EQ(enumerate(0), (Calls{{0, "old.png"}, {1, "mid.png"}, {2, "new.png"}, {PhotoLibrary::kNotFound, ""}}));
}

TEST_F(PhotoLibraryListingTest, ThumbnailsAreSquareMiddlesAndThePosterIsTheNewestPhoto) {
    // A wide picture: red left third, green middle, blue right third.
    platform::PixelBuffer pixels{300, 100, std::vector<std::uint8_t>(300 * 100 * 4, 255)};
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * 300 + static_cast<std::size_t>(x)) * 4;
            // Three colour bytes are set for each pixel; the fourth keeps the 255 the buffer was
            // filled with.
            pixels.rgba[at] = x < 100 ? 255 : 0;
            pixels.rgba[at + 1] = x >= 100 && x < 200 ? 255 : 0;
            pixels.rgba[at + 2] = x >= 200 ? 255 : 0;
        }
    ASSERT_TRUE(platform::Image::fromPixels(pixels).writePNG(folder + "/wide.png"));
    ASSERT_TRUE(fs::writeAtomically(folder + "/wide.png.json", std::string_view(R"({"date": "2016-03-05T10:00:00Z"})")));
    photo("old.png", "2015-01-01T10:00:00Z", {40, 80}, platform::Color{1, 1, 0, 1});
    // A video: its poster stands for its frames.
    ASSERT_TRUE(platform::Image::fromColor(platform::Color{0, 0, 1, 1}, {400, 200}).writePNG(folder + "/clip.poster.png"));
    ASSERT_TRUE(fs::writeAtomically(folder + "/clip.mov", platform::Data(10, 1)));
    // The sidecar ties the clip to its poster by file name. The clip itself is ten filler bytes,
    // from which no frame could be read.
    ASSERT_TRUE(fs::writeAtomically(folder + "/clip.mov.json",
                                    std::string_view(R"({"date": "2014-01-01T10:00:00Z", "poster": "clip.poster.png"})")));

    PhotoLibrary library(folder);
    const auto saved = library.groups().front();
    // Oldest first by sidecar date: clip.mov of 2014, old.png of 2015, wide.png of 2016, hence the
    // indexes 0 and 2 below. The poster picture is not an asset of its own, or there would be
    // four.
    ASSERT_EQ(saved->assets.size(), 3u);
    const auto& video = saved->assets[0];
    const auto& wide = saved->assets[2];
    ASSERT_EQ(video->type, platform::Asset::Type::Video);

    // The middle square of 300 by 100 spans x from 100 to 199, which is all green, and is scaled
    // up to 150 by 150. Squeezing the whole picture into the square would put red at the left edge
    // and blue at the right.
    const platform::Image thumb = wide->thumbnail();
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb.size(), (platform::Size{150, 150}));
    EXPECT_EQ(listingPixel(thumb, 2, 2), (std::array<int, 3>{0, 255, 0}));   // the green middle only
    EXPECT_EQ(listingPixel(thumb, 147, 147), (std::array<int, 3>{0, 255, 0}));

    const platform::Image videoThumb = video->thumbnail();
    ASSERT_TRUE(videoThumb);
    EXPECT_EQ(videoThumb.size(), (platform::Size{150, 150}));
    // The blue can come from the poster alone, cut to its middle square like any photo.
    EXPECT_EQ(listingPixel(videoThumb, 75, 75), (std::array<int, 3>{0, 0, 255}));

    // Taken from wide.png, the last asset in the group; old.png would give yellow and the clip
    // blue.
    const platform::Image poster = saved->posterImage();
    ASSERT_TRUE(poster);
    EXPECT_EQ(listingPixel(poster, 75, 75), (std::array<int, 3>{0, 255, 0}));   // the newest photo's middle
    // A group without assets has no newest photo and gives an empty image.
    EXPECT_FALSE(platform::AssetsGroup{}.posterImage());
}

TEST_F(PhotoLibraryListingTest, FullScreenImageFitsTheScreenWithoutEnlarging) {
    photo("big.png", "2016-03-05T10:00:00Z", {2160, 1000}, platform::Color::black());
    photo("small.png", "2016-03-04T10:00:00Z", {30, 60}, platform::Color::black());
    PhotoLibrary library(folder);
    const auto saved = library.groups().front();
    ASSERT_EQ(saved->assets.size(), 2u);
    // The width of 2160 is halved to 1080 and the height follows, 1000 to 500. The picture of 30
    // by 60 already fits and keeps its size. Index 1 is big.png, as it is dated a day later.
    EXPECT_EQ(saved->assets[1]->defaultRepresentation->fullScreenImage().size(), (platform::Size{1080, 500}));
    EXPECT_EQ(saved->assets[0]->defaultRepresentation->fullScreenImage().size(), (platform::Size{30, 60}));
    // The name alone makes this an asset, so it is listed with the others, and just the reading of
    // its picture comes back empty.
    ASSERT_TRUE(fs::writeAtomically(folder + "/broken.png", std::string_view("not a picture")));
    PhotoLibrary again(folder);
    const auto groups = again.groups();
    ASSERT_EQ(groups.front()->assets.size(), 3u);
    // broken.png has no sidecar to fix its date, so it is searched for by name and not by index.
    for (const auto& asset : groups.front()->assets)
        if (asset->defaultRepresentation->filename == "broken.png") {
            EXPECT_FALSE(asset->defaultRepresentation->fullScreenImage());
            EXPECT_FALSE(asset->thumbnail());
        }
}

TEST_F(PhotoLibraryListingTest, AFolderImportTakesEachPictureWithItsDate) {
    const std::string source = home() + "/camera";
    // Creates camera and nested in one call, as neither exists yet.
    ASSERT_TRUE(fs::createDirectory(source + "/nested"));
    ASSERT_TRUE(platform::Image::fromColor(platform::Color::black(), {8, 8}).writePNG(source + "/a.png"));
    ASSERT_TRUE(fs::writeAtomically(source + "/a.png.json", std::string_view(R"({"date": "2015-12-31T10:00:00Z"})")));
    ASSERT_TRUE(platform::Image::fromColor(platform::Color::black(), {8, 8}).writePNG(source + "/b.png"));
    ASSERT_TRUE(platform::Image::fromColor(platform::Color::black(), {8, 8}).writePNG(source + "/nested/c.png"));
    ASSERT_TRUE(fs::writeAtomically(source + "/notes.txt", std::string_view("not a picture")));

    const auto urls = PhotoLibrary::importFolder(folder, source, "Trip");
    ASSERT_TRUE(urls);
    // These are a.png and b.png. The nested folder is not entered, notes.txt is no picture, and
    // the sidecar adds no URL of its own.
    EXPECT_EQ(urls->size(), 2u);
    const auto groups = PhotoLibrary(folder).groups();
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[1]->assets.size(), 2u);
    EXPECT_EQ(groups[1]->assets[0]->defaultRepresentation->filename, "a.png");
    // The sidecar's date came along with the picture: 2015-12-31T10:00:00Z is 1451556000 seconds
    // after the start of 1970.
    EXPECT_EQ(groups[1]->assets[0]->date.secondsSince1970, 1451556000);
    EXPECT_FALSE(fs::exists(folder + "/Trip/notes.txt"));
    // Again: everything is there already, nothing is added or replaced.
    EXPECT_TRUE(PhotoLibrary::importFolder(folder, source, "Trip")->empty());
    platform::Error error;
    // A missing source folder gives no value at all and fills in the error, unlike the empty list
    // above, which is a success with nothing to add.
    EXPECT_FALSE(PhotoLibrary::importFolder(folder, source + "/missing", {}, &error));
    EXPECT_EQ(error.code, platform::kAssetsLibraryDataUnavailableError);
}

}  // namespace
