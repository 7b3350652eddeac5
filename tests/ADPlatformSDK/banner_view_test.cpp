// The banner: loading through the ad server, replies, the show report once it is seen, clicks,
// the close button, and reports held back while offline.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>

#include "ADPlatformSDK/ADplatformStartupCache.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/button.h"
#include "view_fixture.h"

namespace {

using namespace adtest;

// Every test gets its own delegate, whose counts add up over all loads of that test, so later
// checks compare with an earlier total or look at the last entry.
class ADPlatformBannerViewTest : public ViewFixture {
protected:
    std::shared_ptr<ADPlatformBannerView> makeBanner(bool test = true) {
        auto banner = ADPlatformBannerView::initWithSize({320, 50}, kAppId, kSecret, "banner-pos");
        banner->setDelegate(delegate);
        banner->setTestModel(test);
        return banner;
    }
    // Loads and waits for the outcome.
    void loadAndWait(ADPlatformBannerView& banner) {
        // The total is taken before the load so that an earlier outcome cannot satisfy the wait. A
        // load that is meant to stay silent would time out here, so such tests call loadAd()
        // themselves. A failed ASSERT leaves only this helper, which is why tests check the counts
        // again afterwards.
        const int before = delegate->outcomes.total();
        banner.loadAd();
        ASSERT_TRUE(eventually([&] { return delegate->outcomes.total() > before; }));
    }

    std::shared_ptr<BannerDelegate> delegate = std::make_shared<BannerDelegate>();
};

TEST_F(ADPlatformBannerViewTest, TheLoadSendsSixEnvelopeFieldsAndTheDeviceFactsInsideParas) {
    auto banner = makeBanner();
    // The extra text puts "userAccess" beside "result" in the reply, ready for the second load
    // further down.
    server->setLoadReply(replyWith(imageCreative(*server, emu::AdServer::kBannerImage), R"("userAccess":"u-1",)"));
    loadAndWait(*banner);
    ASSERT_EQ(delegate->outcomes.received, 1) << (delegate->outcomes.failures.empty() ? std::string() : delegate->outcomes.failures[0].domain + " " + std::to_string(delegate->outcomes.failures[0].code));
    auto loads = server->loads();
    ASSERT_EQ(loads.size(), 1u);
    const auto& first = loads[0];
    EXPECT_EQ(first.refusal, "");
    EXPECT_EQ(first.request.path, "/api/client/cashow");
    // The "paras" entry is compared with itself, so this pins the set of six names and the values
    // of the other five; the content of "paras" is checked below.
    EXPECT_EQ(first.envelope, (std::map<std::string, std::string>{{"appKey", kAppId},
                                                                 {"paras", first.envelope.at("paras")},
                                                                 {"clientType", "20"},
                                                                 {"clientVersion", "1.1.1"},
                                                                 {"format", "json"},
                                                                 {"version", "v1.0"}}));
    // The sizes are in pixels at two per point: the 320x50 banner is sent as 640 and 100.
    // "userAccess" is empty because no reply has come in yet. "ture" is matched letter for letter.
    const std::map<std::string, std::string> expected = {{"isTestModel", "ture"}, {"posStyleType", "6"}, {"countPerPos", "1"},
                                                         {"aw", "640"},         {"ah", "100"},          {"rs", "640*1136"},
                                                         {"posId", "banner-pos"}, {"lt", "1"},           {"bn", "Apple"},
                                                         {"userAccess", ""},    {"customData", ""},     {"net", ""}};
    for (const auto& [name, value] : expected) EXPECT_EQ(first.paras.at(name), value) << name;
    EXPECT_EQ(first.paras.at("os"), "IOS 9.0");
    EXPECT_EQ(first.paras.at("lct"), "0.000000,0.000000");
    EXPECT_FALSE(first.paras.at("ua").empty());   // the first web view recorded the user agent
    EXPECT_EQ(first.paras.at("timestamp").size(), 13u);

    // The user access of one reply goes with the next load; normal mode says "false".
    banner->setTestModel(false);
    // The space must arrive as %20 and the ampersand as %26, so that the ampersand cannot be taken
    // for a separator between parameters.
    banner->setCustomData(std::string("a b&c"));
    loadAndWait(*banner);
    loads = server->loads();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].paras.at("userAccess"), "u-1");
    EXPECT_EQ(loads[1].paras.at("isTestModel"), "false");
    EXPECT_EQ(loads[1].paras.at("customData"), "a%20b%26c");

    // Neither the parameter text nor the app secret reaches the log.
    for (const auto& line : ADPlatformUtil::recentDebugLines()) {
        // A parameter name followed by its equals sign stands for the whole parameter text: the
        // load did send posStyleType, so finding it in a line would mean the text was logged.
        EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
        EXPECT_EQ(line.find("plain:"), std::string::npos) << line;
        EXPECT_EQ(line.find("posStyleType="), std::string::npos) << line;
    }
}

// Success is the number 1 or the text "1"; the text "true", a 0 and a missing result are all
// refusals. The error's description is the reply's "msg", or empty when a successful reply brings
// no creatives.
TEST_F(ADPlatformBannerViewTest, RefusedAndEmptyRepliesReachTheDelegateAsCodeTwo) {
    const struct {
        std::string reply;
        std::string description;
    } cases[] = {
        {R"({"result":0,"msg":"x"})", "x"},
        {R"({"result":"true","msg":"t"})", "t"},
        {R"({"msg":"none"})", "none"},
        {R"({"result":1})", ""},
        {R"({"result":"1","position":{"publishes":[]}})", ""},
    };
    // One banner serves all the cases. It holds no creatives yet, which is why even the two
    // successful replies end as failures.
    auto banner = makeBanner();
    for (const auto& c : cases) {
        server->setLoadReply(c.reply);
        loadAndWait(*banner);
        ASSERT_FALSE(delegate->outcomes.failures.empty()) << c.reply;
        const auto& error = delegate->outcomes.failures.back();
        EXPECT_EQ(error.domain, "CustomErrorDomain") << c.reply;
        EXPECT_EQ(error.code, 2) << c.reply;
        EXPECT_EQ(error.localizedDescription(), c.description) << c.reply;
    }
    EXPECT_EQ(delegate->outcomes.received, 0);

    // Once creatives are held, a successful reply without any keeps them and tells nothing.
    server->setLoadReply(replyWith(imageCreative(*server, emu::AdServer::kBannerImage)));
    loadAndWait(*banner);
    ASSERT_EQ(delegate->outcomes.received, 1);
    server->setLoadReply(R"({"result":1})");
    const auto before = delegate->outcomes.total();
    banner->loadAd();
    // Five cases, the image load and this last one make seven loads.
    ASSERT_TRUE(eventually([&] { return server->loads().size() == std::size(cases) + 2; }));
    // The server counts a load when the request arrives, which may be before the banner has
    // handled the reply; settling first gives a wrong outcome the time to show up.
    settle();
    EXPECT_EQ(delegate->outcomes.total(), before);
}

// The ad reply itself is good and the failure comes from the picture it names. That picture is
// asked for once, so the failure is not retried, and neither cache file is left in the test's
// fresh sandbox.
TEST_F(ADPlatformBannerViewTest, AnErrorPageInPlaceOfTheImageFailsWithCodeTwo) {
    auto banner = makeBanner();
    server->setLoadReply(replyWith(imageCreative(*server, emu::AdServer::kErrorImage)));
    loadAndWait(*banner);
    ASSERT_EQ(delegate->outcomes.failures.size(), 1u);
    EXPECT_EQ(delegate->outcomes.failures[0].code, 2);
    EXPECT_EQ(delegate->outcomes.failures[0].domain, "CustomErrorDomain");
    EXPECT_EQ(server->imageRequests(emu::AdServer::kErrorImage), 1);
    EXPECT_FALSE(platform::fs::exists(ADplatformStartupCache::filePath("/0xf0i.plist")));
    EXPECT_FALSE(platform::fs::exists(ADplatformStartupCache::filePath("/0xf0j.plist")));
}

TEST_F(ADPlatformBannerViewTest, HtmlCreativesShowTheirTextAndAnEmptyTextShowsNothing) {
    auto banner = makeBanner();
    // An empty "txt" still counts as present: the banner does not fall back to the "url" and
    // reports neither success nor failure.
    server->setLoadReply(replyWith(R"({"creativeId":1,"creativeType":101,"mediaFiles":[{"type":1,"txt":"","url":"x"}]})"));
    banner->loadAd();
    ASSERT_TRUE(eventually([&] { return server->loads().size() == 1; }));
    settle();
    EXPECT_EQ(delegate->outcomes.total(), 0);

    // Without "txt" the decoded "url" is the page.
    server->setLoadReply(replyWith(
        R"({"creativeId":2,"creativeType":101,"mediaFiles":[{"type":1,"url":"%3Chtml%3E%3Chead%3E%3Ctitle%3EHi+there%3C%2Ftitle%3E%3C%2Fhead%3E%3C%2Fhtml%3E"}]})"));
    loadAndWait(*banner);
    ASSERT_EQ(delegate->outcomes.received, 1);
    // The plus sign in the encoded page decodes to a space, hence "Hi there".
    EXPECT_EQ(banner->webView()->title(), "Hi there");
    EXPECT_FALSE(banner->webView()->isHidden());
    EXPECT_TRUE(banner->imageView()->isHidden());
    // The 36-point button sits flush with the right edge: 320 - 36 = 284.
    EXPECT_EQ(banner->closeBtn()->frame(), platform::Rect(284, 0, 36, 36));
    // An advertisement page gets no native objects.
    EXPECT_EQ(banner->webView()->evaluateJavaScript("typeof window.nativeActionObject"), "undefined");
}

// The report covers both creatives of the reply, while only the first one's show tracker is
// called.
TEST_F(ADPlatformBannerViewTest, AnEmbeddedBannerReportsItsShowOnlyOnceScrolledIntoView) {
    auto banner = makeBanner();
    server->setLoadReply(replyWith(imageCreative(*server, emu::AdServer::kBannerImage, 9) + "," +
                                   imageCreative(*server, emu::AdServer::kBannerImage, 11)));
    loadAndWait(*banner);
    ASSERT_EQ(delegate->outcomes.received, 1);
    EXPECT_EQ(banner->closeBtn()->frame(), platform::Rect(284, 0, 36, 36));

    auto list = std::make_shared<platform::ui::ScrollView>(platform::ui::Screen::main().bounds());
    list->setContentSize({320, 2000});
    window->addSubview(list);
    auto row = std::make_shared<platform::ui::View>();
    // The screen is 568 points high, so a row at 1200 starts well below what is visible.
    row->setFrame({0, 1200, 320, 50});
    list->addSubview(row);
    banner->showAdView(row);
    for (int i = 0; i < 3; ++i) advanceAndRun(1.0);
    // Settling comes before the negative check, so that a report already on its way would be
    // counted.
    settle();
    EXPECT_TRUE(server->tracks().empty());
    // The banner looks each second as a standing check: no one-shot timer stays due, so the app
    // reads as idle while a banner waits off screen.
    EXPECT_EQ(platform::RunLoop::nextOneShotDeadline(), std::numeric_limits<std::int64_t>::max());

    list->setContentOffset({0, 1000});   // the row is now 200 points from the top
    advanceAndRun(1.0);
    // The report to the ad server and the call to the tracker are separate requests that may
    // arrive in either order, so the wait covers both.
    ASSERT_TRUE(eventually([&] { return server->tracks().size() == 1 && server->trackerHits().size() == 1; }));
    const auto texts = trackTexts();
    const auto stamp = ADPlatformUtil::getTimeStamp();
    // Each record reads event 101, position 7, publication 8, creative 9 or 11, media file 10, an
    // empty field and the stamp; a semicolon joins the two. The stamp can be read afterwards
    // because the test's clock moves only when advanced.
    EXPECT_EQ(texts[0], "101,7,8,9,10,," + stamp + ";101,7,8,11,10,," + stamp);
    EXPECT_EQ(trackerPaths(), (std::vector<std::string>{"/show/9"}));
    // The poll has ended: no further show.
    for (int i = 0; i < 3; ++i) advanceAndRun(1.0);
    settle();
    EXPECT_EQ(server->tracks().size(), 1u);
}

// Event 100 is left to the delegate and not reported, while event 1 goes to the ad server. The
// encoded "v%201" reaches the delegate decoded as "v 1".
TEST_F(ADPlatformBannerViewTest, TapsReachTheDelegateAndTheUsersCloseSendsNoReport) {
    auto banner = makeBanner();
    server->setLoadReply(replyWith(imageCreative(*server, emu::AdServer::kBannerImage, 9, R"("event":100,"value":"v%201")")));
    loadAndWait(*banner);
    window->addSubview(banner);
    banner->setOriginPoint({0, 100});
    EXPECT_EQ(banner->frame(), platform::Rect(0, 100, 320, 50));

    platform::ui::UIDriver driver;
    // The tap at x = 100 stays clear of the close button, which starts at 284.
    driver.tapAt(*banner->imageView(), {100, 25});
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.clicks.size() == 1; }));
    EXPECT_EQ(delegate->outcomes.clicks[0].at("event").toInt(), 100);
    EXPECT_EQ(delegate->outcomes.clicks[0].at("value").toText(), "v 1");

    driver.tap(*banner->closeBtn());
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.closed == 1; }));
    EXPECT_FALSE(banner->superview());
    settle();
    EXPECT_TRUE(server->tracks().empty());   // neither the click of event 100 nor the close is reported

    // A click event other than 100 is reported with the creative's click text.
    server->setLoadReply(replyWith(imageCreative(*server, emu::AdServer::kBannerImage, 9, R"("event":1)")));
    // The same banner can load again after its close, but the close took it out of the window, so
    // it has to be added once more.
    loadAndWait(*banner);
    window->addSubview(banner);
    driver.tapAt(*banner->imageView(), {100, 25});
    ASSERT_TRUE(eventually([&] { return server->tracks().size() == 1; }));
    // The record is laid out like that of a show, with 1 in the first place instead of 101.
    EXPECT_EQ(trackTexts()[0], "1,7,8,9,10,," + ADPlatformUtil::getTimeStamp());
    EXPECT_EQ(delegate->outcomes.clicks.back().at("value").toText(), "");
}

TEST_F(ADPlatformBannerViewTest, ReportsHeldOfflineGoOutInOneReportOnceOnline) {
    auto banner = makeBanner();
    server->setLoadReply(replyWith(imageCreative(*server, emu::AdServer::kBannerImage)));
    loadAndWait(*banner);
    ASSERT_EQ(delegate->outcomes.received, 1);
    setOnline(false);
    // The clock moves one second between the two shows, so their records differ in the stamp and
    // can be told apart.
    const auto firstStamp = ADPlatformUtil::getTimeStamp();
    banner->showAdView(window);
    advanceAndRun(1.0);
    banner->showAdView(window);
    ASSERT_TRUE(eventually([] {
        // A semicolon appears only when a second record has joined the first, so it shows that
        // both are stored.
        const auto events = ADplatformStartupCache::loadEvent();
        return events && events->find(';') != std::string::npos;
    }));
    // Each record carries its own stamp, and the two reports are kept from a concurrent queue, so
    // the file holds both records in either order.
    std::vector<std::string> records;
    std::stringstream joined(*ADplatformStartupCache::loadEvent());
    for (std::string record; std::getline(joined, record, ';');) records.push_back(record);
    // Sorting removes the chance order; the records differ only in the stamp, so the earlier one
    // comes first.
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, (std::vector<std::string>{"101,7,8,9,10,," + firstStamp,
                                                 "101,7,8,9,10,," + ADPlatformUtil::getTimeStamp()}));
    const auto tracker = server->trackerUrl() + "/show/9";
    // The same address is kept twice, once for each show, and is not merged.
    EXPECT_EQ(ADplatformStartupCache::loadUrls(), (std::vector<std::string>{tracker, tracker}));
    EXPECT_TRUE(server->tracks().empty());
    EXPECT_TRUE(server->trackerHits().empty());

    // Copied now because the store is emptied once the report has gone out.
    const auto kept = *ADplatformStartupCache::loadEvent();
    setOnline(true);
    banner->showAdView(window);
    // Two reports arrive: one with both kept records in a single text, and one for the new show.
    // The count below finds the kept text exactly once, whichever came first.
    ASSERT_TRUE(eventually([&] { return server->tracks().size() == 2 && !ADplatformStartupCache::loadEvent(); }));
    const auto texts = trackTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), kept), 1);
    // Two kept calls and the one of the new show make three tracker hits.
    ASSERT_TRUE(eventually([&] { return server->trackerHits().size() == 3 && !ADplatformStartupCache::loadUrls(); }));
}

// The delayed reply is a refusal, which would normally reach the delegate as a failure, so a total
// of zero shows that the close silenced it.
TEST_F(ADPlatformBannerViewTest, ClosingTheViewSilencesAPendingLoad) {
    auto banner = makeBanner();
    server->setLoadReply(R"({"result":0,"msg":"late"})");
    server->setLoadDelay(0.3);
    banner->loadAd();
    // Waiting for the request to arrive makes sure the close falls between the request and its
    // reply.
    ASSERT_TRUE(eventually([&] { return server->loads().size() == 1; }));
    banner->closeAdView();
    settle();
    EXPECT_EQ(delegate->outcomes.total(), 0);
    EXPECT_TRUE(banner->bExit());
}

TEST_F(ADPlatformBannerViewTest, RendersTheBannerWithItsCloseButton) {
    auto banner = makeBanner();
    server->setLoadReply(server->demoBannerReply());
    loadAndWait(*banner);
    ASSERT_EQ(delegate->outcomes.received, 1);
    banner->setOriginPoint({0, 64});
    window->addSubview(banner);
    platform::ui::UIDriver driver;
    // The screenshot has two pixels per point, so the points probed below are doubled: (20, 89) in
    // the creative becomes pixel (40, 178).
    const auto shot = driver.screenshot();
    // The creative's blue at the left, the button's dark circle at the top right.
    const auto creative = shot.pixelColor(20 * 2, (64 + 25) * 2);
    // Loose colour limits keep the check from depending on the exact shade.
    EXPECT_GT(creative.blue, 0.5);
    EXPECT_LT(creative.red, 0.4);
    // The probe is at the middle of the button's width, 284 + 18 = 302, and four points below its
    // top edge, to hit the circle near its rim.
    const auto button = shot.pixelColor((284 + 18) * 2, (64 + 4) * 2);
    EXPECT_NE(button, creative);
    EXPECT_TRUE(driver.saveScreenshot("adplatformsdk_banner.png"));
}

}  // namespace
