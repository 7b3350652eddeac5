// The remote image view against the emulator's thumbnail pictures, with the disk cache in the test's
// sandbox and retries on the manual clock.
#include "UI/CommonUI/widgets/RemoteImageView.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "CmnLib/LocalURLCache.h"
#include "platform/crypto/crypto.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http.h"
#include "platform/net/http_get.h"
#include "server/emulator.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"

using platform::Image;

namespace {

// Logs both callbacks in one list, so a test can compare their order and arguments as well as
// their number. The two implements... answers are true, which tells the view that both callbacks
// may be called.
struct RecordingImageDelegate : RemoteImageViewDelegate {
    bool implementsDidFinishLoadImage() const override { return true; }
    void DidFinishLoadImage() override {
        calls.push_back("DidFinishLoadImage");
        // Notes whether a picture was already up when the delegate was told. This callback alone
        // adds an entry, so one finished load gives one entry here but two in calls.
        if (const auto shown = view.lock()) pictureShownWhenTold.push_back(!shown->image().isNull());
        // The hook is emptied before it runs. A hook that starts a load answered from the cache
        // comes back into this callback while it is still running, and a hook left in place would
        // then call itself without end.
        if (onFirstCall) std::exchange(onFirstCall, nullptr)();
    }
    bool implementsDidFinishLoadImageWithURL() const override { return true; }
    void DidFinishLoadImageWithURL(const std::string& cacheURL) override {
        calls.push_back("DidFinishLoadImageWithURL:" + cacheURL);
    }

    std::vector<std::string> calls;
    // Weak, so that the delegate does not keep the view alive; the fixture holds the owning
    // pointer.
    std::weak_ptr<RemoteImageView> view;
    std::vector<bool> pictureShownWhenTold;
    std::function<void()> onFirstCall;
};

// One emulator serves the whole suite, while the sandbox, cache, views and delegate are new for
// each test. Request counts therefore outlive a test, which is why addresses carry the test's
// name.
class RemoteImageViewTest : public testsupport::ClockFixture {
public:
    static void SetUpTestSuite() {
        // The process id keeps test processes that run side by side out of each other's folder.
        // Removing the folder first clears what an earlier process with the same id may have left.
        dataDir() = (std::filesystem::temp_directory_path() / ("cloudvelto-remote-image-" + std::to_string(::getpid()))).string();
        platform::fs::removeItem(dataDir());
        emu::Emulator::Options options;
        options.dataDir = dataDir();
        emulator() = std::make_unique<emu::Emulator>(options);
        ASSERT_TRUE(emulator()->start());
    }

    static void TearDownTestSuite() {
        // The emulator goes before its folder, so that nothing is deleted under a running server.
        emulator().reset();
        platform::fs::removeItem(dataDir());
    }

protected:
    void SetUp() override {
        ClockFixture::SetUp();
        ASSERT_TRUE(emulator());
        // The cache is one shared object that outlives a test, so it has to be set up again for
        // each new sandbox. Without this, files cached by an earlier test could turn an expected
        // miss into a hit.
        LocalURLCache::sharedLocalURLCache().initCache();   // in this test's sandbox
        parent = std::make_shared<platform::ui::View>(platform::Rect{0, 0, 320, 480});
        view = makeView();
        delegate = std::make_shared<RecordingImageDelegate>();
        delegate->view = view;
        // Views made later with makeView() get no delegate, so their loads add nothing to the
        // recorded calls.
        view->setDelegate(delegate);
    }

    void TearDown() override {
        // Held answers are let go first, because an exchange still waiting for one would keep the
        // count below from reaching zero.
        server().releaseThumbnails();
        EXPECT_TRUE(waitUntil([] { return platform::http::exchangesInFlight() == 0; }));
        // Ended exchanges may have left work queued for the main loop; it runs now rather than in
        // the next test.
        platform::RunLoop::main().runUntilIdle();
        // The device folder is set for the whole process. Clearing it here also covers a test that
        // stopped early at a failed assertion.
        platform::PhotoLibrary::setDeviceFolder({});
        ClockFixture::TearDown();
    }

    static emu::Emulator& server() { return *emulator(); }

    std::shared_ptr<RemoteImageView> makeView() {
        // The parent holds the view as a subview, so a caller may drop the returned pointer and
        // the load it started still has a living view.
        auto made = std::make_shared<RemoteImageView>(platform::Rect{20, 30, 100, 80});
        parent->addSubview(made);
        return made;
    }

    // An address of this test's own: the key is the test's name and `tag`.
    std::string address(const char* picture, const std::string& tag = "a") const {
        return server().baseUrl() + pathOf(picture, tag);
    }
    std::string pathOf(const char* picture, const std::string& tag = "a") const {
        // Tests that need several independent addresses pass different tags, since request counts
        // and prepared failures belong to a path. With tag "bad1", the key is the running test's
        // name followed by "-bad1".
        return server().thumbnailPath(std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + tag,
                                      picture);
    }
    // The emulator counts by path, so the base address is cut off by its length. The url must
    // therefore come from address(); an asset address or a free cache key would be cut at the
    // wrong place.
    int requests(const std::string& url) const { return server().requestCount(url.substr(server().baseUrl().size())); }

    static std::string cacheFile(const std::string& key) {
        return LocalURLCache::sharedLocalURLCache().cachedFileWithURL(key);
    }
    static void putInCache(const std::string& key, const std::string& bytes) {
        // A failed assertion leaves this helper and not the calling test, which then goes on
        // without the cache file.
        ASSERT_TRUE(platform::fs::writeAtomically(cacheFile(key), platform::Data(bytes.begin(), bytes.end())));
    }
    static std::string cached(const std::string& key) {
        const auto bytes = platform::fs::readFile(cacheFile(key));
        // A missing file and an empty one both give an empty string; tests that care about the
        // difference ask for the file's existence.
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    // Waits for a condition that the main loop does not learn of, such as a request reaching the
    // emulator.
    static bool waitUntil(const std::function<bool()>& pred) { return testsupport::pollUntil(pred); }

    // Runs the main loop until the view's download of `url` has ended with its `attempt`-th request.
    bool attemptEnded(const std::shared_ptr<RemoteImageView>& target, const std::string& url, int attempt) {
        // Both halves are needed: the count is reached while the download still runs, and the
        // connection is also null between two attempts. The count must match exactly, so attempts
        // have to be awaited one by one, before the clock lets the next one start.
        return runMainUntil([&] { return requests(url) == attempt && !target->connection(); });
    }

    // A failing address gets three attempts 1.0 s apart, then the view gives up.
    void expectThreeAttempts(const std::shared_ptr<RemoteImageView>& target, const std::string& url) {
        for (int attempt = 1; attempt <= RemoteImageView::kMaxTries; ++attempt) {
            SCOPED_TRACE("attempt " + std::to_string(attempt));
            // This assertion leaves only the helper, so the calling test still runs its own checks
            // afterwards.
            ASSERT_TRUE(attemptEnded(target, url, attempt));
            EXPECT_EQ(target->tryTimes(), attempt);
            // The last attempt leaves the loop before the clock moves, because no further request
            // may follow it and the wait after it is checked separately.
            if (attempt == RemoteImageView::kMaxTries) break;
            // At 0.9 s the retry must not have started; the further 0.1 s below completes the 1.0
            // s delay. On the manual clock the requests thus fall at 0, 1.0 and 2.0 s.
            advanceAndRun(0.9);
            EXPECT_EQ(requests(url), attempt);
            EXPECT_FALSE(target->connection());
            advanceAndRun(0.1);
        }
        // Giving up takes one more delay: the counter still reads 3 when the third attempt ends,
        // and returns to 0 a second later without a new request.
        advanceAndRun(1.0);
        EXPECT_EQ(target->tryTimes(), 0);
        EXPECT_FALSE(target->connection());
        advanceAndRun(5);
        EXPECT_EQ(requests(url), RemoteImageView::kMaxTries);
    }

    static Image still(platform::Color color) { return Image::fromColor(color, {10, 10}); }

    TemporarySandbox sandbox_;
    std::shared_ptr<platform::ui::View> parent;
    std::shared_ptr<RemoteImageView> view;
    std::shared_ptr<RecordingImageDelegate> delegate;

private:
    // Kept in a function-local static, because the static suite set-up has no fixture object to
    // store it in. The reference lets that set-up assign to it.
    static std::string& dataDir() {
        static std::string dir;
        return dir;
    }
    static std::unique_ptr<emu::Emulator>& emulator() {
        static std::unique_ptr<emu::Emulator> instance;
        return instance;
    }
};

TEST_F(RemoteImageViewTest, CacheHitShowsThePictureTellsTheDelegateFirstAndSendsNothing) {
    const std::string url = address(emu::Emulator::kPngThumbnail);
    putInCache(url, emu::Emulator::thumbnailBytes(emu::Emulator::kPngThumbnail));
    view->loadImageFromURL(url);

    // Shown at once, on the main thread; the delegate heard both operations, in order, before that.
    ASSERT_FALSE(view->image().isNull());
    // The PNG thumbnail is 120 wide and red, which tells it from the blue JPEG one in the other
    // tests.
    EXPECT_EQ(view->image().size().width, 120);
    EXPECT_GT(view->image().pixelColor(5, 5).red, 0.8);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"DidFinishLoadImage", "DidFinishLoadImageWithURL:" + url}));
    // The single false entry means that the view had no picture yet when the delegate was called,
    // though it has one by the time the load returns.
    EXPECT_EQ(delegate->pictureShownWhenTold, std::vector<bool>{false});
    EXPECT_FALSE(view->connection());
    // Runs what is queued without moving the time, so that a request started late would still be
    // seen by the two checks below.
    advanceAndRun(0);
    EXPECT_EQ(platform::http::exchangesInFlight(), 0);
    EXPECT_EQ(requests(url), 0);
}

TEST_F(RemoteImageViewTest, MissSendsOneGetAndCachesUnderTheLowercaseHexMD5OfTheAddress) {
    const std::string url = address(emu::Emulator::kPngThumbnail);
    view->setImage(still(platform::Color{0, 1, 0, 1}));
    // The empty cache address makes the image's own address the key, as the delegate's argument
    // and the file name below show.
    view->loadImageFromURLWithCacheURLShowLoading(url, "", true);

    // While it waits: a grey spinner centred in the view over the old picture.
    ASSERT_TRUE(view->aiView());
    EXPECT_TRUE(view->aiView()->isAnimating());
    EXPECT_EQ(view->aiView()->style(), platform::ui::ActivityIndicatorViewStyle::Gray);
    EXPECT_EQ(view->aiView()->superview(), view);
    // The centre is in the view's own coordinates: half of 100 by 80 is 50, 40. In the parent's
    // coordinates it would be 70, 70, because the view starts at 20, 30.
    EXPECT_EQ(view->aiView()->center().x, 50);
    EXPECT_EQ(view->aiView()->center().y, 40);
    EXPECT_GT(view->image().pixelColor(1, 1).green, 0.9);
    EXPECT_TRUE(view->connection());

    // Waits for the width and not just for a picture, since the green one is there from the start.
    ASSERT_TRUE(runMainUntil([&] { return view->image().size().width == 120; }));
    EXPECT_EQ(requests(url), 1);
    EXPECT_FALSE(view->aiView()->isAnimating());
    EXPECT_TRUE(view->aiView()->isHidden());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"DidFinishLoadImage", "DidFinishLoadImageWithURL:" + url}));

    // The file name is worked out here without asking the cache, so a change of the naming scheme
    // fails the test even if the cache stays consistent with itself.
    std::string name;
    for (const std::uint8_t byte : platform::crypto::md5(platform::crypto::bytesOf(url))) {
        // Two digits and the closing zero. The padding in the format keeps a leading zero, so byte
        // 10 gives "0a" and the 16 bytes give 32 characters.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        name += hex;
    }
    const std::string file = platform::fs::join(LocalURLCache::sharedLocalURLCache().dataPath(), name);
    ASSERT_TRUE(platform::fs::exists(file));
    EXPECT_EQ(platform::fs::readFile(file)->size(), emu::Emulator::thumbnailBytes(emu::Emulator::kPngThumbnail).size());

    // Another view of the same address finds it in the cache.
    makeView()->loadImageFromURL(url);
    advanceAndRun(0);
    EXPECT_EQ(requests(url), 1);
}

TEST_F(RemoteImageViewTest, AlwaysFailingAddressIsTriedThreeTimesOneSecondApartThenTheSpinnerStops) {
    const std::string url = address(emu::Emulator::kPngThumbnail);
    // Far more failures than the three attempts can use up, so no attempt succeeds by accident.
    server().failNextThumbnails(pathOf(emu::Emulator::kPngThumbnail), 1000);
    view->loadImageFromURLWithCacheURLShowLoading(url, "", true);
    ASSERT_TRUE(view->aiView());
    ASSERT_TRUE(attemptEnded(view, url, 1));
    EXPECT_TRUE(view->aiView()->isAnimating());   // the retries keep it running
    // The first round finds attempt 1 already ended and passes at once, because the clock has not
    // moved since.
    expectThreeAttempts(view, url);
    EXPECT_FALSE(view->aiView()->isAnimating());
    EXPECT_TRUE(view->image().isNull());
    EXPECT_FALSE(platform::fs::exists(cacheFile(url)));
    // A load that fails on the connection tells the delegate nothing, unlike an answer that merely
    // holds no picture.
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(RemoteImageViewTest, EveryNewLoadHasAllItsAttemptsEvenAfterSuccesses) {
    // A cell's view, reused: two pictures download, then two failing addresses each get three tries.
    for (const char* picture : {emu::Emulator::kPngThumbnail, emu::Emulator::kJpegThumbnail}) {
        const std::string url = address(picture, "good");
        view->loadImageFromURL(url);
        ASSERT_TRUE(attemptEnded(view, url, 1));
        // The download's end and the showing of its picture are separate steps; this runs the
        // queued second one.
        advanceAndRun(0);
        ASSERT_FALSE(view->image().isNull());
    }
    // Two failing addresses in a row show that the count starts afresh after a load that gave up
    // as well as after one that succeeded.
    for (const std::string tag : {"bad1", "bad2"}) {
        SCOPED_TRACE(tag);
        server().failNextThumbnails(pathOf(emu::Emulator::kPngThumbnail, tag), 1000);
        view->loadImageFromURL(address(emu::Emulator::kPngThumbnail, tag));
        expectThreeAttempts(view, address(emu::Emulator::kPngThumbnail, tag));
    }
}

TEST_F(RemoteImageViewTest, AnswersThatAreNoPictureKeepThePictureCacheNothingAndAreNotRetried) {
    struct Case {
        const char* tag;
        bool nonPicture;
        int status;
    };
    // Each case switches on one kind of bad answer and leaves the other at false or 0. Its tag
    // gives it a path of its own, so the request count starts at zero.
    for (const Case& c : {Case{"html", true, 0}, Case{"status500", false, 500}, Case{"status404", false, 404}}) {
        SCOPED_TRACE(c.tag);
        const std::string url = address(emu::Emulator::kPngThumbnail, c.tag);
        const std::string path = pathOf(emu::Emulator::kPngThumbnail, c.tag);
        server().answerThumbnailWithNonPicture(path, c.nonPicture);
        server().answerThumbnailWithStatus(path, c.status);
        delegate->calls.clear();
        view->setImage(still(platform::Color{0, 1, 0, 1}));
        view->loadImageFromURLWithCacheURLShowLoadingWithDefaultColor(url, "", true, platform::Color{1, 1, 0, 1});
        ASSERT_TRUE(attemptEnded(view, url, 1));
        advanceAndRun(0);
        EXPECT_EQ(view->image().size().width, 10);   // the old picture
        EXPECT_GT(view->image().pixelColor(1, 1).green, 0.9);
        EXPECT_FALSE(view->aiView()->isAnimating());
        // The yellow default colour given to the load must not stay behind the old picture once
        // the load has ended.
        EXPECT_TRUE(view->backgroundColor().isClear());
        EXPECT_FALSE(platform::fs::exists(cacheFile(url)));
        // The delegate is told that the load is over, not that it brought a picture.
        EXPECT_EQ(delegate->calls, (std::vector<std::string>{"DidFinishLoadImage", "DidFinishLoadImageWithURL:" + url}));
        // Three delays leave room for both retries that a failed connection would get, so a count
        // still at 1 means that none was planned.
        advanceAndRun(RemoteImageView::kRetryDelay * 3);
        EXPECT_EQ(requests(url), 1);
    }
}

TEST_F(RemoteImageViewTest, DamagedCacheFileIsRemovedSoTheNextDownloadIsCached) {
    const std::string url = address(emu::Emulator::kJpegThumbnail);
    // These bytes do not decode, so the load has to fall back to the network instead of ending as
    // a cache hit.
    putInCache(url, "not a picture");
    view->loadImageFromURL(url);
    ASSERT_TRUE(runMainUntil([&] { return !view->image().isNull(); }));
    EXPECT_EQ(requests(url), 1);
    EXPECT_EQ(cached(url), emu::Emulator::thumbnailBytes(emu::Emulator::kJpegThumbnail));
}

TEST_F(RemoteImageViewTest, StalledDownloadTimesOutAfterSixtySecondsAndTheRetryShowsThePicture) {
    const std::string url = address(emu::Emulator::kPngThumbnail);
    // Just the first answer is held back; the retry is served normally.
    server().stallNextThumbnails(pathOf(emu::Emulator::kPngThumbnail), 1);
    view->loadImageFromURL(url);
    // The request must have gone out before the clock moves, or the time would pass with no
    // download to run out.
    ASSERT_TRUE(waitUntil([&] { return requests(url) == 1; }));
    advanceAndRun(RemoteImageView::kTimeoutSeconds - 1);
    EXPECT_TRUE(view->connection());
    // The request reached the emulator a moment before the exchange's last byte counted, and on a
    // busy machine the stalled answer's head may arrive only after the clock moved on: the idle
    // time then counts from there.
    for (int second = 0; second < RemoteImageView::kTimeoutSeconds + 10 && view->connection(); ++second) {
        // The clock moves in single seconds, with a chance for the main loop to react after each.
        // It thus stops close to the moment the download ends instead of running on through the
        // retry delay, which would spoil the count of 1 below.
        clock().advance(1);
        runMainUntil([&] { return !view->connection(); }, 0.5);
    }
    ASSERT_FALSE(view->connection());
    EXPECT_EQ(requests(url), 1);
    EXPECT_TRUE(view->image().isNull());
    advanceAndRun(RemoteImageView::kRetryDelay);
    ASSERT_TRUE(runMainUntil([&] { return !view->image().isNull(); }));
    EXPECT_EQ(requests(url), 2);
}

TEST_F(RemoteImageViewTest, LaterLoadWinsOverAnEarlierDownload) {
    const std::string red = address(emu::Emulator::kPngThumbnail);
    const std::string blue = address(emu::Emulator::kJpegThumbnail);
    // With the blue picture in the cache, the second load finishes inside the delegate's callback,
    // before the first load has shown its own picture.
    putInCache(blue, emu::Emulator::thumbnailBytes(emu::Emulator::kJpegThumbnail));

    // The cell is filled again while the finished download's picture is still on its way.
    delegate->onFirstCall = [&] { view->loadImageFromURL(blue); };
    view->loadImageFromURL(red);
    ASSERT_TRUE(attemptEnded(view, red, 1));
    advanceAndRun(0);
    // The red picture comes last in time but belongs to an overtaken load, so it must not replace
    // the blue one.
    EXPECT_GT(view->image().pixelColor(5, 5).blue, 0.7);
    EXPECT_EQ(view->url(), blue);
    // The overtaken download is still worth keeping: its bytes are cached under its own address.
    EXPECT_EQ(cached(red), emu::Emulator::thumbnailBytes(emu::Emulator::kPngThumbnail));

    // A load while a download runs cancels it and starts counting attempts again.
    const std::string stalled = address(emu::Emulator::kPngThumbnail, "stalled");
    server().stallNextThumbnails(pathOf(emu::Emulator::kPngThumbnail, "stalled"), 1);
    const auto other = makeView();
    other->loadImageFromURL(stalled);
    // This copy keeps the connection within reach after the view has let go of it, so its
    // cancelled state can be checked.
    const auto running = other->connection();
    ASSERT_TRUE(running);
    ASSERT_TRUE(waitUntil([&] { return requests(stalled) == 1; }));
    other->loadImageFromURL(blue);
    EXPECT_TRUE(running->isCancelled());
    // The count is 1 and not 2: the new load begins its own count, even though the cache answers
    // it.
    EXPECT_EQ(other->tryTimes(), 1);
    EXPECT_GT(other->image().pixelColor(5, 5).blue, 0.7);
}

TEST_F(RemoteImageViewTest, CacheKeyFollowsTheLoadForm) {
    const std::string first = address(emu::Emulator::kPngThumbnail, "first");
    const std::string second = address(emu::Emulator::kJpegThumbnail, "second");
    // Serves purely as a key and is not requested, so it need not be an address of the emulator.
    const std::string key = "http://cache.key/thumb?version=3";

    // With a cache URL: cached under it.
    view->loadImageFromURLWithCacheURL(first, key);
    ASSERT_TRUE(attemptEnded(view, first, 1));
    EXPECT_EQ(cached(key), emu::Emulator::thumbnailBytes(emu::Emulator::kPngThumbnail));
    EXPECT_FALSE(platform::fs::exists(cacheFile(first)));

    // The spinner form keeps the view's cache URL: its picture is what that key holds.
    view->loadImageFromURLShowLoading(second, false);
    advanceAndRun(0);
    EXPECT_EQ(requests(second), 0);
    EXPECT_EQ(view->cacheURL(), key);
    // Red proves that the key decided: the address passed in names the blue JPEG.
    EXPECT_GT(view->image().pixelColor(5, 5).red, 0.8);

    // Without a cache URL: the image URL keys the cache.
    view->loadImageFromURL(second);
    ASSERT_TRUE(attemptEnded(view, second, 1));
    EXPECT_EQ(view->cacheURL(), second);
    EXPECT_EQ(cached(second), emu::Emulator::thumbnailBytes(emu::Emulator::kJpegThumbnail));
}

TEST_F(RemoteImageViewTest, OrientationTextTurnsThePicture) {
    const std::string url = address(emu::Emulator::kPngThumbnail);
    // With the picture cached, each load below finishes before it returns, so the width can be
    // read at once.
    putInCache(url, emu::Emulator::thumbnailBytes(emu::Emulator::kPngThumbnail));
    struct Case {
        const char* name;
        RemoteImageView::MediaDic media;
        double width;
    };
    // The text is looked up under "exif", then "Orientation". A quarter turn swaps the sides, so
    // the 120 by 90 thumbnail becomes 90 wide.
    const platform::Dictionary turned{{"exif", platform::Dictionary{{"Orientation", "Rotate 90 CW"}}}};
    const platform::Dictionary plain{{"exif", platform::Dictionary{{"Orientation", "Horizontal (normal)"}}}};
    for (const Case& c : {Case{"turned", turned, 90}, Case{"no Rotate", plain, 120}, Case{"none", std::nullopt, 120}}) {
        SCOPED_TRACE(c.name);
        view->loadImageFromURLWithCacheURLShowLoadingMediaDic(url, "", false, c.media);
        EXPECT_EQ(view->image().size().width, c.width);
    }
    // Raw bytes come without a media dictionary, so the turn is set on the view itself. 270
    // degrees swaps the sides just as 90 does.
    view->setRotateValue("Rotate 270 CW");
    const auto& bytes = emu::Emulator::thumbnailBytes(emu::Emulator::kPngThumbnail);
    view->loadImageFromData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(view->image().size().width, 90);
}

TEST_F(RemoteImageViewTest, AssetsLibraryAddressesNeverReachTheNetwork) {
    const std::string folder = platform::fs::join(sandbox_.home(), "Photos");
    ASSERT_TRUE(platform::fs::createDirectory(folder));
    ASSERT_TRUE(Image::fromColor(platform::Color{0, 0, 1, 1}, {300, 150}).writePNG(folder + "/photo.png"));
    ASSERT_TRUE(Image::fromColor(platform::Color{1, 0, 1, 1}, {400, 200}).writePNG(folder + "/clip.poster.png"));
    ASSERT_TRUE(platform::fs::writeAtomically(folder + "/clip.mov", platform::Data(10, 1)));
    // The sidecar names the picture that stands for the clip; the clip's own ten bytes are no real
    // video.
    const std::string sidecar = R"({"poster": "clip.poster.png"})";
    ASSERT_TRUE(platform::fs::writeAtomically(folder + "/clip.mov.json", platform::Data(sidecar.begin(), sidecar.end())));
    platform::PhotoLibrary::setDeviceFolder(folder);
    std::map<std::string, std::string> urls;
    const auto groups = platform::PhotoLibrary(folder).groups();
    // The library makes up the asset addresses, so they are looked up by file name.
    for (const auto& asset : groups.front()->assets) urls[asset->defaultRepresentation->filename] = asset->url;
    // Two, not three: the poster belongs to the clip and is not listed as a picture of its own.
    ASSERT_EQ(urls.size(), 2u);

    struct Case {
        const char* name;
        std::string url;
        double width;   // 0: no picture
    };
    // The photo keeps its width of 300, while the clip's 400 wide poster arrives as a 256 wide
    // thumbnail. The id of the last address matches no asset.
    for (const Case& c : {Case{"photo", urls["photo.png"], 300}, Case{"video", urls["clip.mov"], 256},
                          Case{"unknown", "assets-library://asset/asset.JPG?id=NONE&ext=JPG", 0}}) {
        SCOPED_TRACE(c.name);
        const auto target = makeView();
        target->setImage(still(platform::Color{0, 1, 0, 1}));
        target->loadImageFromURLWithCacheURLShowLoading(c.url, "", false);
        EXPECT_FALSE(target->connection());
        ASSERT_TRUE(runMainUntil([&] { return target->image().size().width != 10; }));
        EXPECT_EQ(target->image().size().width, c.width);
        EXPECT_FALSE(platform::fs::exists(cacheFile(c.url)));
        EXPECT_EQ(platform::http::exchangesInFlight(), 0);
    }
    EXPECT_TRUE(delegate->calls.empty());
}

}  // namespace
