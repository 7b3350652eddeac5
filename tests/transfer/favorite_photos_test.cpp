// Finished favourite downloads marked for the album: how they are written and which toasts follow.
#include "download_support.h"

#include "platform/device/photo_album_writer.h"
#include "platform/device/photo_library.h"
#include "storage/FavoritedFileCache.h"
#include "transfer/engine/DownloadToasts.h"
#include "transfer/engine/SaveDownloadPhotosManager.h"

namespace downloadtest {
namespace {

namespace fs = platform::fs;

// A one-pixel PNG and a two-frame animated GIF.
const std::string kPng = *[] {
    // The range constructor takes every decoded byte, so a zero byte inside the image does not cut
    // the string short. The leading star copies the text out before the temporary shared pointer
    // releases it.
    const auto bytes = dataWithBase64EncodedString(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
    return std::make_shared<std::string>(bytes->begin(), bytes->end());
}();
const std::string kGif = *[] {
    const auto bytes = dataWithBase64EncodedString(
        "R0lGODlhAQABAPAAAP8AAAAAACH/C05FVFNDQVBFMi4wAwEAAAAh+QQACgAAACwAAAAAAQABAAACAkQBACH5BAAKAAAALAAAAAABAAEAgAAA/wAAAAICRAEAOw==");
    return std::make_shared<std::string>(bytes->begin(), bytes->end());
}();

struct Toast {
    DownloadToastKind kind;
    std::string text;
};

// The album marks, noting for each mark whether the favourite queue already held the file (and so
// might have finished it before the mark).
class OrderedMarks : public SaveDownloadPhotosManager {
public:
    // The cache is asked before the base class records the mark, so the count reflects the moment
    // at which the mark arrived.
    void markSavePhotoFileId(std::int64_t fileId) override {
        if (FavoritedFileCache::currentCache().hasCacheForFileId(fileId)) ++markedWhileQueued;
        SaveDownloadPhotosManager::markSavePhotoFileId(fileId);
    }
    // Atomic, so a mark made on another thread does not race with the test's read.
    std::atomic<int> markedWhileQueued{0};
};

class FavoritePhotosTest : public DownloadFixture {
protected:
    // The ten PNG entries hold the same bytes and differ in name alone, so a check on them has to
    // go by count or album name, not by content.
    std::map<std::string, std::string> files() const override {
        std::map<std::string, std::string> all{{"anim.gif", kGif}};
        for (int i = 0; i < 10; ++i) all["p" + std::to_string(i) + ".png"] = kPng;
        return all;
    }
    // Keeps a typed pointer to the object handed to the fixture; photos is null until this has
    // been called.
    std::shared_ptr<SavePhotosInterface> savePhotos() override { return photos = std::make_shared<OrderedMarks>(); }

    void SetUp() override {
        DownloadFixture::SetUp();
        album = fs::join(home(), "album");
        platform::PhotoLibrary::setDeviceFolder(album);
        // The presenter holds a raw this, so it must be replaced before the fixture is destroyed.
        setDownloadToastPresenter([this](DownloadToastKind kind, const std::string& text) { toasts.push_back({kind, text}); });
    }
    // The base tear-down runs while the presenter is still set, so a late toast lands in a live
    // vector. The write error and the device folder are static settings and would otherwise carry
    // over into the next test.
    void TearDown() override {
        DownloadFixture::TearDown();
        setDownloadToastPresenter({});
        platform::PhotoAlbumWriter::failWrites(std::nullopt);
        platform::PhotoLibrary::setDeviceFolder({});
    }

    // Waits for an exact count, so it suits one call per test: after one finished file, a second
    // call with one name could return at once. A finished download is not yet a written photo, so
    // the tests wait for the toast or the album separately.
    void downloadForAlbum(const std::vector<std::string>& names) {
        for (const auto& name : names) favorite->InsertDownload(remoteFile(name), DownloadManager::kAtEnd, true, {});
        ASSERT_TRUE(waitFor([&] { return favorite->GetDownloadTaskFinishedList().size() == names.size(); }));
    }

    std::shared_ptr<OrderedMarks> photos;
    std::string album;
    std::vector<Toast> toasts;
};

TEST_F(FavoritePhotosTest, AGifGoesIntoTheAlbumUnchanged) {
    downloadForAlbum({"anim.gif"});
    ASSERT_TRUE(waitFor([&] { return !toasts.empty(); }));
    EXPECT_EQ(toasts.front().text, "存本地成功");
    // The album picks its own name: the first photo in an empty folder becomes IMG_1 with an
    // upper-case extension.
    EXPECT_EQ(fs::contentsOfDirectory(album), std::vector<std::string>{"IMG_1.GIF"});
    EXPECT_EQ(contentsOf(fs::join(album, "IMG_1.GIF")), kGif);
    // The mark outlives the save.
    EXPECT_TRUE(photos->shoudSavePhotoFileId(favorite->GetDownloadTaskFinishedList().front()->fileId));
}

TEST_F(FavoritePhotosTest, AFileIsMarkedBeforeItsDownloadCanFinish) {
    downloadForAlbum({"p0.png"});
    // Zero would also hold if no mark had been made; the toast and the album file below show that
    // one was.
    EXPECT_EQ(photos->markedWhileQueued, 0);
    ASSERT_TRUE(waitFor([&] { return !toasts.empty(); }));
    EXPECT_EQ(fs::contentsOfDirectory(album), std::vector<std::string>{"IMG_1.PNG"});
}

TEST_F(FavoritePhotosTest, TenPhotosWithinThirtySecondsGiveOneToast) {
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back("p" + std::to_string(i) + ".png");
    downloadForAlbum(names);
    // Waits on the album rather than on the toast, which may appear before the last photo is
    // written.
    ASSERT_TRUE(waitFor([&] { return fs::contentsOfDirectory(album).size() == 10; }));
    settle();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts.front().kind, DownloadToastKind::OK);
    EXPECT_EQ(toasts.front().text, "存本地成功");
    // Removing the downloads cancels their marks.
    const auto done = favorite->GetDownloadTaskFinishedList();
    // Just the first download is removed, so the last one's mark must stay.
    favorite->RemoveDownloads({done.front()});
    ASSERT_TRUE(waitFor([&] { return !photos->shoudSavePhotoFileId(done.front()->fileId); }));
    EXPECT_TRUE(photos->shoudSavePhotoFileId(done.back()->fileId));
}

TEST_F(FavoritePhotosTest, AlbumErrorsGiveTheirToastsOncePerThirtySeconds) {
    // Set before the download starts, because the album write follows the finish without further
    // prompting.
    platform::PhotoAlbumWriter::failWrites(-3305);
    downloadForAlbum({"p0.png"});
    ASSERT_TRUE(waitFor([&] { return !toasts.empty(); }));
    EXPECT_EQ(toasts.back().kind, DownloadToastKind::Warning);
    EXPECT_EQ(toasts.back().text, "手机空间已满");

    struct Case {
        std::optional<std::int64_t> code;
        DownloadToastKind kind;
        const char* text;
    };
    // The code -42 gets the same toast as no error at all, unlike the three codes before it.
    for (const Case& one : {Case{-3310, DownloadToastKind::Fail, "存本地失败"}, Case{-3300, DownloadToastKind::Fail, "存本地失败"},
                            Case{-1, DownloadToastKind::Fail, "存本地失败"}, Case{std::nullopt, DownloadToastKind::OK, "存本地成功"},
                            Case{-42, DownloadToastKind::OK, "存本地成功"}}) {
        // 31 s puts the previous toast outside the 30 s window, so the next call may show one
        // again.
        advanceAndRun(31);
        // With 1 toast so far, the two calls below must end at 2.
        const std::size_t before = toasts.size();
        const auto error = one.code ? std::optional<platform::Error>(platform::Error{"ALAssetsLibraryErrorDomain", *one.code, {}})
                                    : std::nullopt;
        // Reports the result directly, without an album write, so the error set through failWrites
        // plays no part here.
        favorite->displaySavePhotoError(error, std::nullopt);
        favorite->displaySavePhotoError(error, std::nullopt);   // within 30 s: no second toast
        ASSERT_TRUE(waitFor([&] { return toasts.size() > before; }));
        // The wait above ends at the first new toast; settling gives a second one the chance to
        // appear before the count is checked.
        settle();
        EXPECT_EQ(toasts.size(), before + 1);
        EXPECT_EQ(toasts.back().kind, one.kind);
        EXPECT_EQ(toasts.back().text, one.text);
    }
}

}  // namespace
}  // namespace downloadtest
