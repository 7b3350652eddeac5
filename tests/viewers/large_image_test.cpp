/*
 * Checks how a large original is cut into tile files on disk, how the choice between cutting and
 * showing it whole is made, and how big images are scaled down. Most tests write a JPEG into the
 * sandbox home, wrap it in a photo whose file id names the tile directory, and hand it to the
 * shared LargeImageManager. The outcome is then read back from the files under savePath(), which
 * follows the current app data directory. The last two tests leave the tiler for BrowserPhoto's
 * scaling and the web image cache's directory.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CloudAPI/Classes/CARespFile.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/graphics/context.h"
#include "platform/kits/web_image_cache.h"
#include "storage/Util.h"
#include "support/sandbox_fixture.h"
#include "support/work_under_way.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/ImageCacheBrowserPhoto.h"
#include "viewers/LargeImageManager.h"
#include "viewers/viewer_support.h"

namespace {

namespace fs = platform::fs;

class LargeImageTest : public SandboxFixture {
protected:
    // Both arguments show up in the tile paths: the file id names the directory and the path's
    // base name starts each file name. IMG_1.jpg with id 77 gives 77/IMG_1_0_0.jpg.
    std::shared_ptr<BrowserPhoto> photoOfFile(const std::string& path, std::int64_t fileId) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = fileId;
        auto photo = BrowserPhoto::photoWithFile(file);
        photo->setOriginImagePath(path);
        return photo;
    }
    // Uses EXPECT because an ASSERT returns without a value and so does not compile in a function
    // that returns a string. A failed write is reported, but the test goes on with the path.
    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = fs::join(home(), name);
        EXPECT_TRUE(fs::writeAtomically(path, std::string_view(bytes)));
        return path;
    }
    // A JPEG header of that size (no pixels): enough for the size decision, not for decoding.
    static std::string jpegHeaderOnly(int width, int height) {
        // Height comes before width, each as two bytes with the high one first: 5243 becomes 0x14,
        // 0x7B. Sizes above 65535 would lose their upper bits.
        const unsigned char bytes[] = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08,
                                       static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height & 255),
                                       static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width & 255),
                                       0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xD9};
        // The length is passed explicitly because the array contains zero bytes. Built from the
        // pointer alone, the string would end at the first of them.
        return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
};

TEST_F(LargeImageTest, HugeOriginalIsCutIntoUprightNamedTiles) {
    const std::string path = writeFile("IMG_1.jpg", viewertest::jpegOf(6000, 5243));
    auto photo = photoOfFile(path, 77);
    // The values used in these tests are 0 for undecided, 1 for an image shown whole and 2 for one
    // that is to be cut.
    EXPECT_EQ(photo->showOriginType(), 2u);
    auto& tiler = LargeImageManager::instance();
    EXPECT_EQ(tiler.savePath(), Util::appDataDirectory() + "/LargeImageCache");
    EXPECT_NE(tiler.savePath().find("/.appdata/LargeImageCache"), std::string::npos);
    EXPECT_FALSE(tiler.checkIsCutWithPhoto(photo));
    ASSERT_TRUE(tiler.cutWithPhoto(photo));
    EXPECT_TRUE(tiler.checkIsCutWithPhoto(photo));
    const std::string dir = tiler.savePath() + "/77";
    // Tiles start every 512 pixels and a partial step still gets one: 5243 / 512 is 10.2, so 11
    // rows, and 6000 / 512 is 11.7, so 12 columns.
    EXPECT_EQ(fs::contentsOfDirectory(dir).size(), 11u * 12u);
    const auto first = platform::Image::fromFile(dir + "/IMG_1_0_0.jpg");
    ASSERT_TRUE(first);
    // A tile is 64 pixels larger than the 512 step, so it reaches into its right and lower
    // neighbours. Tiles at the far edges stop at the image's border.
    EXPECT_EQ(first.pixelWidth(), 576);
    EXPECT_EQ(first.pixelHeight(), 576);
    // Names carry the row first, then the column. The last tile gets what remains: 6000 - 5632 =
    // 368 wide and 5243 - 5120 = 123 high.
    const auto last = platform::Image::fromFile(dir + "/IMG_1_10_11.jpg");
    ASSERT_TRUE(last);
    EXPECT_EQ(last.pixelWidth(), 6000 - 11 * 512);
    EXPECT_EQ(last.pixelHeight(), 5243 - 10 * 512);
    EXPECT_FALSE(fs::exists(dir + "/IMG_1_11_0.jpg"));

    // The tiling view draws the tiles; its content scale stays 1.
    auto view = tiler.tilingViewWithPhoto(photo);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->frame().size.width, 6000);
    EXPECT_EQ(view->frame().size.height, 5243);
    EXPECT_EQ(view->levelsOfDetail(), 4);
    view->setContentScaleFactor(2);
    EXPECT_EQ(view->contentScaleFactor(), 1);
    platform::GraphicsContext context(platform::Size{600, 600}, 1);
    view->drawRect(context, platform::Rect(0, 0, 600, 600));
    const auto drawn = context.makeImage();
    // The point (550, 550) lies past the first 512 step in both directions, so paint here shows
    // that drawing covers the area where tiles meet.
    EXPECT_GT(drawn.pixelColor(550, 550).alpha, 0.9);
    fs::removeItem(dir + "/IMG_1_0_0.jpg");
    // With its file removed the tile is gone at once, though it lay in the area just drawn: the
    // view looks at the disk and does not fall back on an earlier copy.
    EXPECT_FALSE(view->tileForRow(0, 0));
    EXPECT_TRUE(view->tileForRow(0, 1));

    // Cutting again rebuilds the directory; deleting removes it.
    ASSERT_TRUE(tiler.cutWithPhoto(photo));
    EXPECT_TRUE(fs::exists(dir + "/IMG_1_0_0.jpg"));
    tiler.deleteCutedImageWithPhoto(photo);
    EXPECT_FALSE(fs::exists(dir));
}

TEST_F(LargeImageTest, CutKilledBeforeItsEndLeavesNoFinishedTileSet) {
    // Flat rows on top make small tiles, noise below large ones: a cutter whose files may not pass
    // 64 KiB writes the top row and is killed (SIGXFSZ) in the middle of the first tile below it.
    constexpr int kSide = 1536;
    platform::PixelBuffer pixels{kSide, kSide, {}};
    pixels.rgba.resize(static_cast<std::size_t>(kSide) * kSide * 4);
    std::uint32_t noise = 12345;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            auto* p = &pixels.rgba[(static_cast<std::size_t>(y) * kSide + x) * 4];
            for (int i = 0; i < 3; ++i) {
                // The unsigned multiplication wraps by definition, so each run produces the same
                // pixels and the same tile sizes. The top byte is used because the low bits of
                // such a generator repeat with short periods.
                noise = noise * 1664525u + 1013904223u;
                // The first row of tiles covers y from 0 to 575, so flat colour down to 639 keeps
                // it wholly free of noise. The second row starts at 512 and reaches the noise at
                // 640.
                p[i] = y < 640 ? 90 : static_cast<std::uint8_t>(noise >> 24);
            }
            p[3] = 255;
        }
    const auto jpeg = platform::Image::fromPixels(pixels).encodeJPEG(0.9);
    const std::string path = writeFile("cut.jpg", std::string(jpeg.begin(), jpeg.end()));
    auto photo = photoOfFile(path, 31);
    auto& tiler = LargeImageManager::instance();
    const std::string dir = tiler.savePath() + "/31";

    // The cut runs in a child because the signal ends the whole process. The child works on its
    // own copy of the objects but on the same directory, so the parent can inspect what it left
    // there.
    const pid_t cutter = ::fork();
    ASSERT_GE(cutter, 0);
    // If the limit fails to stop the cut, the child leaves through _exit, without running the test
    // framework or the fixture's cleanup a second time. The parent then sees a normal exit and
    // fails with the message below.
    if (cutter == 0) {
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        tiler.cutWithPhoto(photo);
        ::_exit(0);
    }
    int status = 0;
    // Waiting comes before any look at the directory, as the child might still be writing.
    ASSERT_EQ(::waitpid(cutter, &status, 0), cutter);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the cut was not killed: status " << status;
    // The kill came in the middle of the cut: its tiles so far are under a hidden name only.
    const auto left = fs::contentsOfDirectory(tiler.savePath());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with(".31.staged-")) << left[0];
    // Tile 0_1 belongs to the flat top row, so its presence proves that the kill came after real
    // work and not before the first file.
    EXPECT_TRUE(fs::exists(tiler.savePath() + "/" + left[0] + "/cut_0_1.jpg"));
    EXPECT_FALSE(tiler.checkIsCutWithPhoto(photo));
    EXPECT_FALSE(fs::exists(dir));

    // Cutting again starts over and ends with the whole set only; the files of the killed cut go,
    // and so does what a removal killed earlier left aside.
    const std::string leftAside = tiler.savePath() + "/.31.removing-a1B2c3";
    ASSERT_TRUE(fs::createDirectory(leftAside));
    ASSERT_TRUE(fs::writeAtomically(leftAside + "/cut_0_1.jpg", std::string_view("old")));
    ASSERT_TRUE(tiler.cutWithPhoto(photo));
    EXPECT_TRUE(tiler.checkIsCutWithPhoto(photo));
    // 1536 is exactly three steps of 512, so three rows and three columns.
    EXPECT_EQ(fs::contentsOfDirectory(dir).size(), 9u);
    // Clearing the leftovers may still be going on after cutWithPhoto returns, so the listing has
    // to wait for that work. Without this the next check could see a hidden directory that is
    // about to vanish.
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_EQ(fs::contentsOfDirectory(tiler.savePath()), std::vector<std::string>{"31"});
    // Decoding all nine tiles catches a file that exists but was cut short, which counting alone
    // would miss.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_TRUE(platform::Image::fromFile(dir + "/cut_" + std::to_string(row) + "_" + std::to_string(col) + ".jpg"))
                << row << "," << col;
}

TEST_F(LargeImageTest, TilesGoUnderTheCurrentAppDataDirectory) {
    auto& tiler = LargeImageManager::instance();
    const std::string first = tiler.savePath();
    EXPECT_EQ(first, Util::appDataDirectory() + "/LargeImageCache");

    // Another home (as when the sandbox changes): the tiles are cut and looked up there.
    ASSERT_TRUE(platform::Sandbox::setHome(fs::join(home(), "next")));
    // The same singleton answers with a new path, so the directory must be worked out on each call
    // and not remembered from the first.
    EXPECT_EQ(tiler.savePath(), Util::appDataDirectory() + "/LargeImageCache");
    EXPECT_NE(tiler.savePath(), first);
    const auto photo = photoOfFile(writeFile("n.jpg", viewertest::jpegOf(600, 600)), 8);
    EXPECT_TRUE(tiler.cutWithPhoto(photo));
    EXPECT_TRUE(fs::exists(tiler.savePath() + "/8/n_0_0.jpg"));
    EXPECT_FALSE(fs::exists(first + "/8"));
    EXPECT_TRUE(platform::Sandbox::setHome(home()));
    // Back in the first home the same photo counts as uncut, because its tiles lie under the other
    // one.
    EXPECT_FALSE(tiler.checkIsCutWithPhoto(photo));
}

TEST_F(LargeImageTest, SizeDecisionUsesTheHeaderAndGifScreenImagesStayWhole) {
    struct Case {
        int width, height;
        std::uint64_t picSuffix, type;
    };
    // The first two cases enclose the limit: 6000 x 5242 is 31,452,000 pixels and stays whole, one
    // more row makes 31,458,000 and is cut. Suffix 3 keeps the larger size whole. The last case
    // has the same area in portrait, so the product counts and not the longer side.
    const std::vector<Case> cases = {{6000, 5242, 1, 1}, {6000, 5243, 1, 2}, {6000, 5243, 3, 1}, {5243, 6000, 0, 2}};
    std::int64_t id = 1;
    for (const auto& c : cases) {
        // A new name and id per case keep any file or decision of an earlier case from answering
        // for this one.
        const auto photo = photoOfFile(writeFile("h" + std::to_string(id) + ".jpg", jpegHeaderOnly(c.width, c.height)), id);
        ++id;
        photo->setPicSuffix(c.picSuffix);
        EXPECT_EQ(photo->showOriginType(), c.type) << c.width << "x" << c.height << " suffix " << c.picSuffix;
    }
    // Undecided until the original is found.
    auto unfound = photoOfFile({}, 9);
    unfound->setOriginImagePath(std::nullopt);
    EXPECT_EQ(unfound->showOriginType(), 0u);
}

TEST_F(LargeImageTest, GridAndOrientationMaps) {
    const std::string path = writeFile("w.jpg", viewertest::jpegOf(1025, 1024));
    auto photo = photoOfFile(path, 5);
    ASSERT_TRUE(LargeImageManager::instance().cutWithPhoto(photo));
    const std::string dir = LargeImageManager::instance().savePath() + "/5";
    // One pixel past 1024 is enough for a third column, while a height of exactly 1024 gives two
    // rows and no empty third.
    EXPECT_EQ(fs::contentsOfDirectory(dir).size(), 6u);   // 2 rows, 3 columns
    EXPECT_TRUE(fs::exists(dir + "/w_1_2.jpg"));

    using M = LargeImageManager;
    // Three rows by two columns. A quarter turn makes the grid two by three, so the result's row
    // runs to 1 and its column to 2. Right sends the top-left cell to the top-right corner (0, 2),
    // Left sends it to the bottom-left (1, 0), and Down keeps the shape and sends it to the
    // opposite corner (2, 1).
    const M::Cell grid{3, 2};
    EXPECT_EQ(M::transWhenOrientationRightWithRowsCols(grid, {0, 0}), M::Cell(0, 2));
    EXPECT_EQ(M::transWhenOrientationDownWithRowsCols(grid, {0, 0}), M::Cell(2, 1));
    EXPECT_EQ(M::transWhenOrientationLeftWithRowsCols(grid, {0, 0}), M::Cell(1, 0));
    EXPECT_EQ(M::transWhenOrientationLeftMirroredWithRowsCols(grid, {2, 1}), M::Cell(1, 2));
    EXPECT_EQ(M::transWhenOrientationRightMirroredWithRowsCols(grid, {0, 0}), M::Cell(1, 2));
    // Unlike deleteCutedImageWithPhoto, which removes one photo's directory, this removes the
    // whole cache directory.
    LargeImageManager::instance().deleteCutedImage();
    EXPECT_FALSE(fs::exists(LargeImageManager::instance().savePath()));
}

TEST_F(LargeImageTest, DownsizingKeepsTheBudgetAndMirrorsTheOrientation) {
    const std::string huge = writeFile("huge.jpg", viewertest::jpegOf(6000, 5243));
    const auto scaled = BrowserPhoto::scaleImageFile(huge, true, nullptr);
    ASSERT_TRUE(scaled);
    // The first factor is converted so that the product is formed in double, the same kind of
    // arithmetic a fractional budget would need.
    EXPECT_LE(static_cast<double>(scaled.pixelWidth()) * scaled.pixelHeight(), BrowserPhoto::kPixelBudget);
    EXPECT_EQ(scaled.orientation(), platform::ImageOrientation::DownMirrored);
    // Samples the last row, so a scaled image whose bottom was left unpainted would fail.
    EXPECT_GT(scaled.pixelColor(scaled.pixelWidth() / 2, scaled.pixelHeight() - 1).alpha, 0.9);

    const std::string small = writeFile("small.jpg", viewertest::jpegOf(300, 200));
    const auto same = BrowserPhoto::scaleImageFile(small, true, nullptr);
    ASSERT_TRUE(same);
    // The flag is the same as for the huge image, yet size and orientation stay as they were: the
    // mirrored orientation comes with the scaling and not with the flag alone.
    EXPECT_EQ(same.pixelWidth(), 300);
    EXPECT_EQ(same.orientation(), platform::ImageOrientation::Up);
}

TEST_F(LargeImageTest, EveryWebImageCacheKeepsItsFilesInTheUserDirectory) {
    ImageCacheBrowserPhoto::install();
    const auto a = platform::kits::WebImageCache::cacheWithNamespace("a");
    // The two namespaces differ on purpose: while the hook is installed, both caches get the same
    // directory.
    const auto b = platform::kits::WebImageCache::cacheWithNamespace("b");
    ImageCacheBrowserPhoto::uninstall();
    EXPECT_EQ(a->diskCachePath(), fs::join(Util::currentUserAppDataDirectory(), "ImageCache"));
    EXPECT_EQ(b->diskCachePath(), a->diskCachePath());
    // A cache created after uninstall gets another path, while `a` and `b` keep theirs. The hook
    // therefore matters at the moment a cache is created.
    EXPECT_NE(platform::kits::WebImageCache::cacheWithNamespace("c")->diskCachePath(), a->diskCachePath());
}

}  // namespace
