// The splash refresh on the worker thread "SplashImageManager" against a web host on loopback: the
// emulator's splash publication fills the cache and the next launch shows its image; an unchanged
// publication stamp sends no image-document request; a new stamp empties the cache before refilling
// it; a cache name that is no digest is refused.
#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "CmnLib/CmnFunc.h"
#include "CmnLib/LocalURLCache.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/driver.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "server/cloud_service.h"
#include "shell/CloudVeltoAppDelegate.h"
#include "shell/SplashImageManager.h"
#include "shell/SplashViewController.h"
#include "storage/UtilUI.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "shell_fixture.h"

namespace emu {
std::vector<Route> splashRoutes(CloudService& service);
}

namespace {

// A web host on loopback: the emulator's splash routes, or documents a test sets; counts requests.
class WebHost {
public:
    // `dataDir`: serve the emulator's splash routes from a service on that folder; empty: the documents set.
    explicit WebHost(const std::string& dataDir = {}) {
        if (!dataDir.empty()) {
            std::filesystem::create_directories(dataDir);
            store_ = std::make_unique<emu::Store>(dataDir);
            service_ = std::make_unique<emu::CloudService>(*store_, false);
            for (auto& route : emu::splashRoutes(*service_)) {
                server_.Get(route.path, [this, op = route.operation](const httplib::Request& request, httplib::Response& response) {
                    count(request.path);
                    emu::Call call{request, 0, {}, {}};
                    response.set_content(op(call), "application/octet-stream");
                });
            }
        } else {
            server_.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
                count(request.path);
                std::lock_guard lock(mutex_);
                const auto found = documents_.find(request.path);
                if (found == documents_.end()) {
                    response.status = 404;
                    return;
                }
                response.set_content(found->second, "text/xml");
            });
        }
        server_.set_keep_alive_max_count(1);   // no idle connection holds stop() up
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~WebHost() {
        server_.stop();
        thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void set(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        documents_[path] = std::move(body);
    }
    int requests(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto found = counts_.find(path);
        return found == counts_.end() ? 0 : found->second;
    }

private:
    void count(const std::string& path) {
        std::lock_guard lock(mutex_);
        ++counts_[path];
    }

    std::unique_ptr<emu::Store> store_;
    std::unique_ptr<emu::CloudService> service_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> documents_;
    std::map<std::string, int> counts_;
};

class SplashRefreshTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        LocalURLCache::sharedLocalURLCache().initCache();   // in this test's sandbox
        platform::ui::Screen::main().selectDevice("phone");
        delegate = std::make_shared<CloudVeltoAppDelegate>();
        delegate->loadMainInterface();
        delegate->window()->setRootViewController(delegate->viewController());
        delegate->window()->makeKeyAndVisible();
        CloudVeltoAppDelegate::install(delegate);
        SplashImageManager::instance().setGuidance({});
    }

    void TearDown() override {
        auto& manager = SplashImageManager::instance();
        if (manager.isActive()) manager.startupNextUI();
        manager.performOnWorker([] {}, true);
        SplashConfigManager::setHost({});
        delegate->window()->setHidden(true);
        CloudVeltoAppDelegate::install(nullptr);
        Util::setUIHooks({});
        advanceAndRun(30);
        shelltest::forgetLoginScreens();
        ClockFixture::TearDown();
    }

    // One launch's splash check, with the refresh it queues run to its end: the configuration step,
    // then the image documents it queues in turn.
    void launchSplash() {
        auto& manager = SplashImageManager::instance();
        manager.addNotifactionInSplashImageManager();
        platform::NotificationCenter::defaultCenter().post(platform::ui::kDeviceOrientationDidChangeNotification);
        advanceAndRun(0);
        manager.performOnWorker([] {}, true);
        manager.performOnWorker([] {}, true);
    }

    static std::string config(const std::string& host, const std::string& stamp) {
        return "<splashconfigs><lastupdated> " + stamp + " </lastupdated><splashconfig><url>\n " + host +
               "/doc.xml \n</url><start>2020-01-01 00:00:00</start><end>2030-01-01 00:00:00</end></splashconfig>"
               "</splashconfigs>";
    }

    TemporarySandbox sandbox_;
    std::shared_ptr<CloudVeltoAppDelegate> delegate;
    platform::ui::UIDriver ui;
};

TEST_F(SplashRefreshTest, EmulatorPublicationFillsTheCacheAndTheNextLaunchShowsIt) {
    platform::setDefaultTimeZone("Asia/Shanghai");
    clock().setWallTime(1'800'000'000);   // 2027: inside the publication's validity
    WebHost host(platform::fs::join(sandbox_.home(), "emulator"));
    SplashConfigManager::setHost(host.url());
    launchSplash();
    EXPECT_FALSE(SplashImageManager::instance().isActive());   // nothing cached yet
    EXPECT_EQ(host.requests("/include/splash/splash1.xml"), 1);
    const auto records = SplashImageManager::readCacheFile();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("cacheLastUpdateTime"), "2026-12-01 08:00:00");
    SplashImgList phone;
    for (const auto& r : records)
        if (r->type == "iPhoneUrl_2x568") phone.push_back(r);
    ASSERT_EQ(phone.size(), 1u);
    EXPECT_EQ(platform::fs::lastComponent(phone[0]->imgCacheUrl).size(), 32u);
    // Only the image for this device is downloaded now, into the image cache under the record's key.
    const auto cached = LocalURLCache::sharedLocalURLCache().cachedFileWithURL(phone[0]->imgCacheUrl);
    ASSERT_TRUE(runMainUntil([&] { return platform::fs::exists(cached); }));
    EXPECT_EQ(host.requests("/include/splash/images/iPhoneUrl_2x568.png"), 1);
    EXPECT_EQ(host.requests("/include/splash/images/iPadLandscapeUrl.png"), 0);

    // The next launch shows it: the emulator's white band across a blue picture.
    launchSplash();
    const auto splash = SplashImageManager::instance().svCtrl();
    ASSERT_TRUE(splash);
    ASSERT_TRUE(runMainUntil([&] { return !splash->splashImgView->image().isNull(); }));
    advanceAndRun(2.9);
    ASSERT_TRUE(ui.saveScreenshot(platform::fs::join(sandbox_.home(), "splash.png")));
    const auto pixels = ui.screenshot().pixels();
    const auto pixel = [&](double fx, double fy) {
        const auto x = static_cast<int>(pixels.width * fx), y = static_cast<int>(pixels.height * fy);
        return &pixels.rgba[static_cast<std::size_t>((y * pixels.width + x) * 4)];
    };
    EXPECT_GT(pixel(0.5, 0.5)[0], 240);   // the band
    EXPECT_LT(pixel(0.5, 0.1)[0], 120);   // blue above it
    EXPECT_GT(pixel(0.5, 0.1)[2], 180);
    EXPECT_EQ(host.requests("/include/splash/splash1.xml"), 1);   // same stamp: no new request
    advanceAndRun(0.1);
    EXPECT_FALSE(SplashImageManager::instance().isActive());
    platform::setDefaultTimeZone("");
}

TEST_F(SplashRefreshTest, UnchangedStampSendsNoImageDocumentRequest) {
    WebHost host;
    SplashConfigManager::setHost(host.url());
    host.set("/include/splash/splashconfig.xml", config(host.url(), "v7"));
    platform::UserDefaults::standard().setObject("v7", "cacheLastUpdateTime");
    launchSplash();
    EXPECT_EQ(host.requests("/include/splash/splashconfig.xml"), 1);
    EXPECT_EQ(host.requests("/doc.xml"), 0);
}

TEST_F(SplashRefreshTest, NewStampEmptiesTheCacheBeforeRefillingIt) {
    WebHost host;
    SplashConfigManager::setHost(host.url());
    host.set("/include/splash/splashconfig.xml", config(host.url(), "v8"));
    const std::string digest = "0123456789abcdef0123456789ABCDEF";
    host.set("/doc.xml", "<splash><iPhoneUrl_2x md5=\"" + digest + "\">" + host.url() +
                             "/p.png</iPhoneUrl_2x><iPadPortraitUrl md5=\"../../Documents/x\">" + host.url() +
                             "/evil.png</iPadPortraitUrl><iPadLandscapeUrl md5=\"a\">one</iPadLandscapeUrl>"
                             "<iPadLandscapeUrl md5=\"b\">two</iPadLandscapeUrl></splash>");
    platform::UserDefaults::standard().setObject("v7", "cacheLastUpdateTime");
    auto old = std::make_shared<CachecdSplashImgInfo>();
    old->type = "iPhoneUrl_2x568";
    old->imgUrl = "http://old/1.png";
    ASSERT_TRUE(SplashImageManager::writeCacheFile({old}));

    launchSplash();
    const auto records = SplashImageManager::readCacheFile();
    ASSERT_EQ(records.size(), 1u);   // the old one went; the bad digest and the doubled key were skipped
    EXPECT_EQ(records[0]->type, "iPhoneUrl_2x");
    EXPECT_EQ(records[0]->imgUrl, host.url() + "/p.png");
    EXPECT_EQ(records[0]->imgCacheUrl, CmnFunc::getLibraryDirectory() + "/" + digest);
    EXPECT_EQ(records[0]->startTime, "2020-01-01 00:00:00");
    EXPECT_EQ(records[0]->endTime, "2030-01-01 00:00:00");
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("cacheLastUpdateTime"), "v8");
    EXPECT_EQ(host.requests("/evil.png"), 0);

    // The same publication again changes nothing.
    launchSplash();
    EXPECT_EQ(host.requests("/doc.xml"), 1);
    EXPECT_EQ(SplashImageManager::readCacheFile().size(), 1u);
}

TEST_F(SplashRefreshTest, BrokenDocumentsChangeNothing) {
    WebHost host;
    SplashConfigManager::setHost(host.url());
    auto kept = std::make_shared<CachecdSplashImgInfo>();
    kept->imgUrl = "http://kept/1.png";
    ASSERT_TRUE(SplashImageManager::writeCacheFile({kept}));
    for (const std::string body : {"", "  \n ", "<splashconfigs><a/>", "<x><splashconfigs/><splashconfigs/></x>"}) {
        host.set("/include/splash/splashconfig.xml", body);
        launchSplash();
        ASSERT_EQ(SplashImageManager::readCacheFile().size(), 1u) << body;
    }
    // An empty image document is skipped, the next entry still read.
    host.set("/include/splash/splashconfig.xml",
             "<splashconfigs><lastupdated>v9</lastupdated><splashconfig><url>" + host.url() +
                 "/empty.xml</url><start>a</start><end>b</end></splashconfig><splashconfig><url>" + host.url() +
                 "/doc.xml</url><start>c</start><end>d</end></splashconfig></splashconfigs>");
    host.set("/empty.xml", " ");
    host.set("/doc.xml", "<splash><iPadPortraitUrl md5=\"ffffffffffffffffffffffffffffffff\">u</iPadPortraitUrl></splash>");
    launchSplash();
    const auto records = SplashImageManager::readCacheFile();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->startTime, "c");
    EXPECT_EQ(host.requests("/empty.xml"), 1);
}

// The cache file names no folder of the home: a home copied elsewhere reads its records as names in
// its own library directory, whether the file holds the name alone or another folder's full path.
TEST_F(SplashRefreshTest, CacheFileNamesNoFolderOfTheHome) {
    const std::string digest = "0123456789abcdef0123456789abcdef";
    const std::string inThisHome = CmnFunc::getLibraryDirectory() + "/" + digest;
    auto record = std::make_shared<CachecdSplashImgInfo>();
    record->type = "iPhoneUrl_2x";
    record->imgUrl = "http://host/p.png";
    record->imgCacheUrl = inThisHome;
    ASSERT_TRUE(SplashImageManager::writeCacheFile({record}));
    EXPECT_EQ(record->imgCacheUrl, inThisHome);   // the caller's record is left as it was
    const auto bytes = platform::fs::readFile(SplashImageManager::cacheFilePath());
    ASSERT_TRUE(bytes);
    const std::string file(bytes->begin(), bytes->end());
    EXPECT_EQ(file.find(CmnFunc::getLibraryDirectory()), std::string::npos);
    EXPECT_NE(file.find(digest), std::string::npos);
    auto records = SplashImageManager::readCacheFile();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->imgCacheUrl, inThisHome);
    EXPECT_TRUE(SplashImageManager::isContainsObject(records, *record));

    // A full path of the folder the home was made in, as files written before hold it.
    record->imgCacheUrl = "/old/place/home/Library/" + digest;
    ASSERT_TRUE(platform::writeArrayToArchiveFile(SplashImageManager::cacheFilePath(), {platform::Value(record)}));
    records = SplashImageManager::readCacheFile();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->imgCacheUrl, inThisHome);
    EXPECT_EQ(records[0]->imgUrl, "http://host/p.png");
}

}  // namespace
