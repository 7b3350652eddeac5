// List thumbnail pre-loading against the emulator's thumbnail host: the window rules, the order and
// width of downloads, retries 1 s apart on the manual clock, one download per address, only good
// bodies stored, cancelled downloads handing nothing on, and the network switch.
#include "photo_service_wait.h"
#include "timeline_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/LocalURLCache.h"
#include "photos/service/ImageUrlPreLoadManager.h"
#include "platform/foundation/file_manager.h"

namespace timelinetest {
namespace {

std::vector<std::int64_t> iuptIds(const PreLoadFileList& files) {
    std::vector<std::int64_t> ids;
    for (const auto& file : files) ids.push_back(file->fileId);
    return ids;
}

std::vector<std::int64_t> iuptRange(std::int64_t first, std::int64_t last) {
    std::vector<std::int64_t> ids;
    for (std::int64_t i = first; i <= last; ++i) ids.push_back(i);
    return ids;
}

PreLoadFileList iuptFiles(int count) {
    PreLoadFileList files;
    for (int i = 0; i < count; ++i) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = i;
        file->iconSmallUrl = "http://thumbs.example/" + std::to_string(i);
        files.push_back(file);
    }
    return files;
}

TEST(ThumbnailWindowRules, ImmediateAndPreloadFilesByNetwork) {
    struct Case {
        const char* name;
        bool wifi;
        std::int64_t begin, end, page;
        std::vector<std::int64_t> immediate, preload;
    };
    std::vector<std::int64_t> wifiPreload = iuptRange(0, 9);
    for (std::int64_t i = 20; i < 100; ++i) wifiPreload.push_back(i);
    const Case cases[] = {
        {"wifi window", true, 10, 19, 30, iuptRange(10, 19), wifiPreload},
        {"cellular window", false, 10, 19, 30, iuptRange(10, 19), iuptRange(19, 48)},
        {"cellular end", false, 90, 99, 30, iuptRange(90, 99), {99}},
        {"wifi single row", true, 5, 5, 30, {5}, iuptRange(0, 4)},
        {"negative begin", true, -3, 2, 30, iuptRange(0, 2), iuptRange(3, 99)},
        {"window past the end", false, 95, 120, 30, iuptRange(95, 99), {}},
        {"negative page", false, 10, 19, -1, iuptRange(10, 19), {}},
    };
    const PreLoadFileList source = iuptFiles(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageLoadTaskWifi wifi;
        ImageLoadTaskWwan wwan;
        LoadTaskStrategy& strategy = c.wifi ? static_cast<LoadTaskStrategy&>(wifi) : wwan;
        strategy.setBeginPos(c.begin, c.end, c.page);
        EXPECT_EQ(iuptIds(strategy.getSourceShouldLoadImmediate(source)), c.immediate);
        EXPECT_EQ(iuptIds(strategy.getSourceShouldPerLoad(source)), c.preload);
        EXPECT_TRUE(strategy.getSourceShouldLoadImmediate({}).empty());
        EXPECT_TRUE(strategy.getSourceShouldPerLoad({}).empty());
    }
}

class ThumbnailPreloadTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        LocalURLCache::sharedLocalURLCache().initCache();
        loader_ = ImageUrlPreLoadManager::create();
        emulator().clearRequests();
    }
    void TearDown() override {
        emulator().releaseThumbnails();
        if (loader_) loader_->clearAll();
        loader_.reset();
        TimelineTest::TearDown();
    }

    std::string path(std::int64_t i) { return emulator().thumbnailPath("f" + std::to_string(i), emu::Emulator::kPngThumbnail); }
    PreLoadFileList files(int count) {
        PreLoadFileList list;
        for (int i = 0; i < count; ++i) list.push_back(file(i));
        return list;
    }
    std::shared_ptr<CARespFile> file(std::int64_t i) {
        auto made = std::make_shared<CARespFile>();
        made->fileId = i + 1000;
        made->iconSmallUrl = emulator().thumbnailUrl("f" + std::to_string(i), emu::Emulator::kPngThumbnail);
        return made;
    }
    static std::optional<platform::Data> cached(const CARespFile& file) {
        return LocalURLCache::sharedLocalURLCache().cachedDataWithURL(Util::iconCacheURLWithFileId(file.fileId, "smallUrl"));
    }
    // The thumbnail numbers in the order their requests arrived.
    std::vector<std::int64_t> arrivals() {
        std::vector<std::int64_t> order;
        const std::string prefix = "/thumbnail/f";
        for (const auto& request : emulator().requestLog())
            if (request.path.starts_with(prefix))
                order.push_back(std::stoll(request.path.substr(prefix.size(), request.path.find('/', prefix.size()) - prefix.size())));
        return order;
    }
    // Advances the clock 1 s at a time until the path has had `count` requests.
    bool advanceUntilRequests(const std::string& at, int count) {
        return testsupport::runMainUntil(
            [&] {
                if (emulator().requestCount(at) >= count) return true;
                clock().advance(0.25);
                platform::RunLoop::main().post([] {});   // after the advance, which runs the loop's due work
                return false;
            },
            30);
    }

    std::shared_ptr<ImageUrlPreLoadManager> loader_;
};

TEST_F(ThumbnailPreloadTest, WifiLoadsTheWindowFirstThenTheListTwoAtATime) {
    // Every download waits until released, so the order they start in is the order they arrive.
    for (std::int64_t i = 0; i < 100; ++i) emulator().stallNextThumbnails(path(i), 1);
    std::vector<std::int64_t> expected = iuptRange(10, 19);
    for (std::int64_t i = 0; i < 100; ++i)
        if (i < 10 || i > 19) expected.push_back(i);
    const PreLoadFileList list = files(100);
    loader_->resetImageSource(list, 10, 19, 30);
    for (std::size_t arrived = 2; arrived <= 100; arrived += 2) {
        // Both must wait in their stall before the release, or a late one would miss it.
        ASSERT_TRUE(untilPosted([&] { return arrivals().size() >= arrived && emulator().stalledThumbnails() == 2; })) << arrived;
        loader_->syncQueue();
        const auto order = arrivals();
        ASSERT_EQ(order.size(), arrived);   // never more than 2 at once
        EXPECT_EQ(std::set<std::int64_t>(order.begin(), order.end()),
                  std::set<std::int64_t>(expected.begin(), expected.begin() + static_cast<long>(arrived)));
        emulator().releaseThumbnails();
    }
    // The last two downloads run side by side, so either can be the last stored.
    ASSERT_TRUE(untilPosted([&] { return std::all_of(list.begin(), list.end(), [](const auto& f) { return cached(*f).has_value(); }); }));
    loader_->syncQueue();
    for (std::int64_t i = 0; i < 100; ++i) {
        EXPECT_EQ(emulator().requestCount(path(i)), 1) << i;
        const auto stored = cached(*list[i]);
        ASSERT_TRUE(stored) << i;
        EXPECT_EQ(std::string(stored->begin(), stored->end()), emu::Emulator::thumbnailBytes(emu::Emulator::kPngThumbnail));
    }
    // The same window again starts nothing.
    emulator().clearRequests();
    loader_->updateBeginPos(10, 19, 30);
    loader_->syncQueue();
    EXPECT_TRUE(arrivals().empty());
}

TEST_F(ThumbnailPreloadTest, DownloadRetriesOneSecondApartAtMostThreeTimes) {
    const auto twice = file(1);
    emulator().failNextThumbnails(path(1), 2);
    Arrivals<std::optional<platform::Data>> got;
    loader_->getImageData(twice, [&](std::optional<platform::Data> data) { got.put(std::move(data)); });
    ASSERT_TRUE(untilPosted([&] { return emulator().requestCount(path(1)) == 1; }));
    const double start = clock().now();
    ASSERT_TRUE(advanceUntilRequests(path(1), 2));
    EXPECT_GE(clock().now() - start, 1.0);
    ASSERT_TRUE(advanceUntilRequests(path(1), 3));
    EXPECT_GE(clock().now() - start, 2.0);
    ASSERT_TRUE(got.waitFor(1));
    const auto delivered = got.items()[0];
    ASSERT_TRUE(delivered);
    EXPECT_EQ(std::string(delivered->begin(), delivered->end()), emu::Emulator::thumbnailBytes(emu::Emulator::kPngThumbnail));
    EXPECT_TRUE(cached(*twice));

    const auto broken = file(2);
    emulator().failNextThumbnails(path(2), 3);
    Arrivals<std::optional<platform::Data>> none;
    loader_->getImageData(broken, [&](std::optional<platform::Data> data) { none.put(std::move(data)); });
    ASSERT_TRUE(advanceUntilRequests(path(2), 3));
    ASSERT_TRUE(none.waitFor(1));
    EXPECT_FALSE(none.items()[0]);
    clock().advance(5);
    loader_->syncQueue();
    EXPECT_EQ(emulator().requestCount(path(2)), 3);
    EXPECT_FALSE(cached(*broken));
}

TEST_F(ThumbnailPreloadTest, OnlyGoodBodiesOverHttpAreStored) {
    // An error page is a failed attempt, never a thumbnail.
    const auto failing = file(3);
    emulator().answerThumbnailWithStatus(path(3), 500);
    Arrivals<std::optional<platform::Data>> got;
    loader_->getImageData(failing, [&](std::optional<platform::Data> data) { got.put(std::move(data)); });
    ASSERT_TRUE(advanceUntilRequests(path(3), 3));
    ASSERT_TRUE(got.waitFor(1));
    EXPECT_FALSE(got.items()[0]);
    EXPECT_FALSE(cached(*failing));
    emulator().answerThumbnailWithStatus(path(3), 0);

    // A local address named by an answer is not copied into the cache.
    const std::string secret = Util::currentUserAppDataDirectory() + "/secret.txt";
    ASSERT_TRUE(platform::fs::writeAtomically(secret, std::string_view("secret")));
    auto local = std::make_shared<CARespFile>();
    local->fileId = 77;
    local->iconSmallUrl = "file://" + secret;
    Arrivals<std::optional<platform::Data>> refused;
    loader_->getImageData(local, [&](std::optional<platform::Data> data) { refused.put(std::move(data)); });
    ASSERT_TRUE(testsupport::runMainUntil(
        [&] {
            clock().advance(0.5);
            platform::RunLoop::main().post([] {});
            return refused.size() == 1;
        },
        30));
    EXPECT_FALSE(refused.items()[0]);
    EXPECT_FALSE(cached(*local));
}

TEST_F(ThumbnailPreloadTest, OneDownloadPerAddressAnswersEveryAskerAndCancelledDownloadsHandNothing) {
    const auto shared = file(4);
    emulator().stallNextThumbnails(path(4), 1);
    Arrivals<std::string> heard;
    loader_->getImageData(shared, [&](std::optional<platform::Data> data) { heard.put(data ? "first" : "first-empty"); });
    ASSERT_TRUE(untilPosted([&] { return emulator().stalledThumbnails() == 1; }));
    loader_->getImageData(shared, [&](std::optional<platform::Data> data) { heard.put(data ? "second" : "second-empty"); });
    loader_->syncQueue();
    emulator().releaseThumbnails();
    ASSERT_TRUE(heard.waitFor(2));
    loader_->syncQueue();
    EXPECT_EQ(heard.items(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(emulator().requestCount(path(4)), 1);
    // Cached now: answered on the calling thread.
    bool atOnce = false;
    loader_->getImageData(shared, [&](std::optional<platform::Data> data) { atOnce = data.has_value(); });
    EXPECT_TRUE(atOnce);

    const auto stalled = file(5);
    emulator().stallNextThumbnails(path(5), 1);
    bool called = false;
    loader_->getImageData(stalled, [&](std::optional<platform::Data>) { called = true; });
    ASSERT_TRUE(untilPosted([&] { return emulator().requestCount(path(5)) == 1; }));
    loader_->clearAll();
    loader_->syncQueue();
    emulator().releaseThumbnails();
    loader_->syncQueue();
    EXPECT_FALSE(called);
    EXPECT_FALSE(cached(*stalled));
}

TEST_F(ThumbnailPreloadTest, SwitchingToCellularDropsWaitingPreloads) {
    emulator().stallNextThumbnails(path(10), 1);
    emulator().stallNextThumbnails(path(11), 1);
    loader_->resetImageSource(files(100), 10, 19, 30);
    ASSERT_TRUE(untilPosted([&] { return arrivals().size() == 2 && emulator().stalledThumbnails() == 2; }));
    setNetwork(platform::NetworkStatus::ReachableViaWWAN);
    loader_->syncQueue();
    emulator().releaseThumbnails();
    ASSERT_TRUE(untilPosted([&] { return arrivals().size() >= 39; }));
    loader_->syncQueue();
    ASSERT_TRUE(untilPosted([&] { return emulator().requestCount(path(48)) == 1; }));
    const auto order = arrivals();
    const std::set<std::int64_t> fetched(order.begin(), order.end());
    const auto wanted = iuptRange(10, 48);
    EXPECT_EQ(fetched, std::set<std::int64_t>(wanted.begin(), wanted.end()));
}

// Tiles on screen ask for their pictures; a network change or a new source while they wait drops
// only the window's own preloads, never a picture a view waits for.
TEST_F(ThumbnailPreloadTest, AskedForPicturesSurviveANetworkChangeAndANewSource) {
    emulator().stallNextThumbnails(path(20), 1);
    emulator().stallNextThumbnails(path(21), 1);
    Arrivals<std::int64_t> got;
    for (std::int64_t i = 20; i < 26; ++i)
        loader_->getImageData(file(i), [&got, i](std::optional<platform::Data> data) { got.put(data ? i : -i); });
    ASSERT_TRUE(untilPosted([&] { return emulator().stalledThumbnails() == 2; }));
    loader_->syncQueue();
    setNetwork(platform::NetworkStatus::ReachableViaWWAN);
    loader_->resetImageSource(files(5), 0, 4, 30);
    loader_->syncQueue();
    emulator().releaseThumbnails();
    ASSERT_TRUE(got.waitFor(6));
    auto heard = got.items();
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::int64_t>{20, 21, 22, 23, 24, 25}));
}

TEST(ImageUrlPreLoadCenterTest, RegistryKeepsOneLoaderPerKeyAndOneActive) {
    auto& center = ImageUrlPreLoadCenter::instance();
    int first = 0;
    int second = 0;
    EXPECT_FALSE(center.urlPreLoadManagerForKeyObject(nullptr, true));
    const auto a = center.urlPreLoadManagerForKeyObject(&first, true);
    EXPECT_EQ(center.urlPreLoadManagerForKeyObject(&first, false), a);
    EXPECT_EQ(center.currentActiveManager(), a);
    const auto b = center.urlPreLoadManagerForKeyObject(&second, false);
    EXPECT_EQ(center.currentActiveManager(), a);
    center.makeActive(false, &second);   // not the active one: nothing changes
    EXPECT_EQ(center.currentActiveManager(), a);
    center.makeActive(true, &second);
    EXPECT_EQ(center.currentActiveManager(), b);
    center.clearUrlPreLoadManagerForKeyObject(&second);
    EXPECT_FALSE(center.currentActiveManager());
    EXPECT_NE(center.urlPreLoadManagerForKeyObject(&second, false), b);
    center.clearAll();
    EXPECT_FALSE(center.currentActiveManager());
    EXPECT_NE(center.urlPreLoadManagerForKeyObject(&first, false), a);
    center.clearAll();
}

}  // namespace
}  // namespace timelinetest
