/*
 * Stores raw image data, images and movies through PhotoAlbumWriter in a library folder inside a
 * temporary sandbox, then reads back the files and what PhotoLibrary lists for them. Each write
 * answers through a completion that fills an Answer, and the test runs the main loop until its
 * done flag is set. The device folder and the forced failure code are static settings, so the
 * fixture resets both after each test.
 */
#include "platform/device/photo_album_writer.h"

#include <gtest/gtest.h>

#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"

namespace {

namespace fs = platform::fs;

// No name or type is passed along with this data, so the .GIF extension the tests expect has to
// come from the bytes themselves.
const platform::Data kGif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                          0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};

class PhotoAlbumWriterTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        album = fs::join(sandbox.home(), "library");
        // Just the path is set and the folder is not created here, so a write has to cope with a
        // library that does not exist yet.
        platform::PhotoLibrary::setDeviceFolder(album);
    }
    void TearDown() override {
        platform::PhotoAlbumWriter::failWrites(std::nullopt);
        platform::PhotoLibrary::setDeviceFolder({});
        ClockFixture::TearDown();
    }

    // What one completion delivered; done tells an answer that has come from one still awaited,
    // whatever the two optionals hold.
    struct Answer {
        bool done = false;
        std::optional<std::string> url;
        std::optional<platform::Error> error;
    };
    // The callback keeps a reference to the given Answer, so that variable must stay alive until
    // the completion has run.
    platform::PhotoAlbumWriter::Completion collect(Answer& answer) {
        return [&answer](const std::optional<std::string>& url, const std::optional<platform::Error>& error) {
            answer = {true, url, error};
        };
    }

    TemporarySandbox sandbox;
    std::string album;
};

TEST_F(PhotoAlbumWriterTest, ImageDataIsStoredUnchangedAndFoundInTheSavedPhotos) {
    Answer answer;
    platform::PhotoAlbumWriter::writeImageData(kGif, collect(answer));
    ASSERT_TRUE(runMainUntil([&] { return answer.done; }));
    EXPECT_FALSE(answer.error);
    ASSERT_TRUE(answer.url);
    EXPECT_EQ(answer.url->rfind("assets-library://asset/asset.GIF?id=", 0), 0u) << *answer.url;
    EXPECT_EQ(fs::readFile(fs::join(album, "IMG_1.GIF")), kGif);
    const auto groups = platform::PhotoLibrary(album).groups();
    ASSERT_FALSE(groups.empty());
    ASSERT_EQ(groups.front()->assets.size(), 1u);
    EXPECT_EQ(groups.front()->assets.front()->url, *answer.url);
}

TEST_F(PhotoAlbumWriterTest, AnImageIsStoredUprightWithItsOrientation) {
    const auto image = platform::Image::fromColor({1, 0, 0, 1}, {4, 2});
    Answer answer;
    // Right is a quarter turn applied to the pixels themselves, so the picture of 4 by 2 is stored
    // as 2 wide and 4 high.
    platform::PhotoAlbumWriter::writeImage(image, platform::ImageOrientation::Right, collect(answer));
    ASSERT_TRUE(runMainUntil([&] { return answer.done; }));
    ASSERT_TRUE(answer.url);
    const auto stored = platform::Image::fromFile(fs::join(album, "IMG_1.PNG"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.pixelWidth(), 2);
    EXPECT_EQ(stored.pixelHeight(), 4);
}

TEST_F(PhotoAlbumWriterTest, RefusedAndInvalidWritesAnswerWithTheLibraryError) {
    for (const std::int64_t code : {-3305, -3310, -3312}) {
        // A forced code stays in force until it is changed, so each turn replaces it, and it is
        // cleared below before the write that must fail because of its data.
        platform::PhotoAlbumWriter::failWrites(code);
        Answer answer;
        platform::PhotoAlbumWriter::writeImageData(kGif, collect(answer));
        ASSERT_TRUE(runMainUntil([&] { return answer.done; }));
        EXPECT_FALSE(answer.url);
        ASSERT_TRUE(answer.error);
        EXPECT_EQ(answer.error->domain, platform::kAssetsLibraryErrorDomain);
        EXPECT_EQ(answer.error->code, code);
    }
    platform::PhotoAlbumWriter::failWrites(std::nullopt);
    Answer answer;
    platform::PhotoAlbumWriter::writeImageData(platform::Data{'n', 'o', 't'}, collect(answer));
    ASSERT_TRUE(runMainUntil([&] { return answer.done; }));
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->code, -3302);
    // Holds both when the folder was never created and when it was created but left empty; the
    // contents are read just when it exists.
    EXPECT_FALSE(fs::exists(album) && !fs::contentsOfDirectory(album).empty());
}

TEST_F(PhotoAlbumWriterTest, MoviesAreCopiedInAsVideosAndOtherFilesAreRefused) {
    const std::string movie = fs::join(sandbox.home(), "clip.mov");
    ASSERT_TRUE(fs::writeAtomically(movie, std::string("movie bytes")));
    Answer stored;
    platform::PhotoAlbumWriter::writeVideoAtPath(movie, collect(stored));
    ASSERT_TRUE(runMainUntil([&] { return stored.done; }));
    ASSERT_TRUE(stored.url) << (stored.error ? stored.error->code : 0);
    EXPECT_EQ(fs::readFile(fs::join(album, "IMG_1.MOV")), fs::readFile(movie));
    const auto groups = platform::PhotoLibrary(album).groups();
    ASSERT_FALSE(groups.empty());
    ASSERT_EQ(groups.front()->assets.size(), 1u);
    EXPECT_EQ(groups.front()->assets.front()->type, platform::Asset::Type::Video);

    const std::string text = fs::join(sandbox.home(), "notes.txt");
    ASSERT_TRUE(fs::writeAtomically(text, std::string("text")));
    // An existing file that is no movie and a missing file with a movie name get different codes,
    // -3302 and -3300.
    const std::pair<std::string, std::int64_t> refused[] = {{text, -3302},
                                                            {fs::join(sandbox.home(), "missing.mp4"), -3300}};
    for (const auto& [path, code] : refused) {
        Answer answer;
        platform::PhotoAlbumWriter::writeVideoAtPath(path, collect(answer));
        ASSERT_TRUE(runMainUntil([&] { return answer.done; }));
        EXPECT_FALSE(answer.url) << path;
        ASSERT_TRUE(answer.error) << path;
        EXPECT_EQ(answer.error->code, code) << path;
    }
    // Still the one movie stored above, so neither refused path left an asset behind.
    EXPECT_EQ(platform::PhotoLibrary(album).groups().front()->assets.size(), 1u);
}

}  // namespace
