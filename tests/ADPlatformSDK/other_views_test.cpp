// The start-up view (offline from its stored record, online without a download, fade-in,
// automatic close, skips), and the interstitial and full-screen views.
#include <gtest/gtest.h>

#include <variant>

#include "ADPlatformSDK/ADplatformStartupCache.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layer.h"
#include "view_fixture.h"

namespace {

using namespace adtest;

// Drives the start-up, interstitial and full-screen views through a whole ad life against an
// emulated ad server. A test prepares the server's reply or a stored record, calls loadAd(), waits
// for the delegate to count a received ad, then calls showAdView() and taps or advances the clock.
// Outcomes are read from the delegate, the server's logs of loads, image requests and tracks, the
// start-up cache and screenshots. Intervals and fades run on the fixture's clock, so their tests
// step it to either side of a deadline. Checks that nothing more happened come after settle().
class ADPlatformStartupViewTest : public ViewFixture {
protected:
    std::shared_ptr<ADPlatformStartupView> makeStartup(platform::Size size = {320, 480}) {
        auto view = ADPlatformStartupView::initWithSize(size, kAppId, kSecret, "startup-pos");
        view->setDelegate(delegate);
        return view;
    }
    // A stored record of a start-up reply naming `url`, with a green PNG stored `age` seconds ago.
    platform::Data storeRecord(const std::string& url, double age = 10) {
        // 160 by 240 points at scale 2 make a PNG 320 pixels wide, which lets a test recognise the
        // stored picture by its width. Its green also sets it apart from the server's orange one.
        const auto png = platform::Image::fromColor(platform::Color::rgb(20, 160, 60), {160, 240}, 2).encodePNG();
        // The click region "010" pairs with the bands "0.2:0.6:0.2": a digit for each band, so the
        // middle 60 % takes clicks and the outer bands do not.
        const auto reply = platform::Value::fromJson(replyWith(
            R"({"creativeId":9,"creativeType":1,"pubId":8,"clickRegion":"010","region":"0.2:0.6:0.2","mediaFiles":[{"mediaFileId":10,"type":2,"url":")" +
            url + R"(","event":1}],"trackings":[{"et":101,"tkus":[")" + server->trackerUrl() + R"(/show/9"]}]})"));
        // A record is two files: the reply here, and the image with its request time below. Both
        // are needed for an ad to be loaded from the store, and the URL inside the reply says
        // which image the data belongs to.
        EXPECT_TRUE(ADplatformStartupCache::saveADJosn(*reply, "/0xf3j.plist"));
        platform::Dictionary stored{{"data", platform::Data(png.begin(), png.end())},
                                    {"requesttime", platform::Date{platform::Clock::current().now() - age}}};
        EXPECT_TRUE(platform::plist::writeFile(ADplatformStartupCache::filePath("/0xf3i.plist"), platform::Value(stored)));
        return platform::Data(png.begin(), png.end());
    }

    std::shared_ptr<StartupDelegate> delegate = std::make_shared<StartupDelegate>();
};

TEST_F(ADPlatformStartupViewTest, OfflineTheStoredImageShowsAndItsReportsAreKept) {
    auto view = makeStartup();
    // The button ends at 274 + 36 = 310, ten points short of the 320-point edge, and is in place
    // before anything has loaded.
    EXPECT_EQ(view->closeBtn()->frame(), platform::Rect(274, 20, 36, 36));
    storeRecord("http://elsewhere.example/start.png");
    setOnline(false);
    view->loadAd();
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.received == 1; }));
    EXPECT_TRUE(server->loads().empty());
    EXPECT_TRUE(view->requestSuccess());
    EXPECT_FALSE(view->imageView()->isHidden());
    // The width of the PNG written by storeRecord, so the picture came from the store.
    EXPECT_EQ(view->imageView()->image().pixelWidth(), 320);

    view->showAdView();
    EXPECT_EQ(view->superview(), window);
    // Being offline, the show report cannot be sent, so its event text and tracker URLs must both
    // turn up in the cache.
    ASSERT_TRUE(eventually([] { return ADplatformStartupCache::loadEvent().has_value() && ADplatformStartupCache::loadUrls(); }));
    // Skipping twice closes once; the close report of a stored creative is kept as well.
    platform::ui::UIDriver driver;
    driver.tap(*view->closeBtn());
    // Sent straight to the control, without hit testing, so the second skip reaches the button
    // even though the first tap may already have taken the view off the window.
    view->closeBtn()->sendActionsForControlEvents(platform::ui::ControlEvents::TouchUpInside);
    ASSERT_TRUE(eventually([&] {
        const auto events = ADplatformStartupCache::loadEvent();
        // 6 is the event type of a close report. The leading ";" shows that it was appended after
        // the show report and did not replace it.
        return delegate->outcomes.closed == 1 && events && events->find(";6,") != std::string::npos;
    }));
    settle();
    EXPECT_EQ(delegate->outcomes.closed, 1);
    EXPECT_FALSE(view->superview());
    EXPECT_TRUE(server->tracks().empty());
}

TEST_F(ADPlatformStartupViewTest, OfflineWithNothingStoredTheLoadFails) {
    auto view = makeStartup();
    setOnline(false);
    server->stop();   // no network: the request cannot be answered
    view->loadAd();
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.failures.size() == 1; }));
    // The error is the failed request's own: with no record to fall back on, the view still passes
    // on a network error instead of staying silent.
    EXPECT_EQ(delegate->outcomes.failures[0].domain, "NSURLErrorDomain");
    EXPECT_EQ(delegate->outcomes.received, 0);
}

TEST_F(ADPlatformStartupViewTest, OnlineAReplyNamingTheStoredImageShowsItWithoutADownload) {
    auto view = makeStartup();
    const auto url = server->imageUrl(emu::AdServer::kStartupImage);
    storeRecord(url);
    // The reply names the same URL as the stored record, and that match is what spares the
    // download. The load itself is still made, as the count of 1 below shows.
    server->setLoadReply(replyWith(R"({"creativeId":9,"creativeType":1,"pubId":8,"mediaFiles":[{"mediaFileId":10,"type":2,"url":")" + url +
                                   R"("}]})"));
    view->loadAd();
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.received == 1; }));
    EXPECT_EQ(server->loads().size(), 1u);
    EXPECT_EQ(server->loads()[0].paras.at("posStyleType"), "8");
    EXPECT_EQ(server->imageRequests(emu::AdServer::kStartupImage), 0);
    EXPECT_TRUE(view->requestSuccess());
    // The stored green picture is what shows.
    const auto shown = view->imageView()->image().pixelColor(10, 10);
    // The stored colour is 20, 160, 60 of 255, so green is about 0.63 and red about 0.08. The
    // server's orange picture would fail the red check.
    EXPECT_GT(shown.green, 0.5);
    EXPECT_LT(shown.red, 0.3);
}

TEST_F(ADPlatformStartupViewTest, ANewImageIsDownloadedAndStoredWithItsReply) {
    auto view = makeStartup();
    const auto url = server->imageUrl(emu::AdServer::kStartupImage);
    server->setLoadReply(replyWith(imageCreative(*server, emu::AdServer::kStartupImage)));
    view->loadAd();
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.received == 1; }));
    EXPECT_EQ(server->imageRequests(emu::AdServer::kStartupImage), 1);
    // Waited for separately, since the record may be written after the delegate has heard of the
    // ad.
    ASSERT_TRUE(eventually([] { return ADplatformStartupCache::loadAd("/0xf3j.plist", "/0xf3i.plist") != nullptr; }));
    const auto record = ADplatformStartupCache::loadAd("/0xf3j.plist", "/0xf3i.plist");
    EXPECT_TRUE(record->validUrl(url));
    EXPECT_TRUE(record->valid);
    EXPECT_EQ(record->mimeType, "image/png");
    // A DSP creative is never stored.
    ADPlatformAdView::cleanCache();
    server->setLoadReply(replyWith(R"({"creativeId":3,"isDsp":true,"mediaFiles":[{"type":2,"url":")" + url + R"("}]})"));
    view->loadAd();
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.received == 2; }));
    // Gives a late write time to happen, so that the missing files mean nothing was stored and not
    // that the check came too early.
    settle();
    EXPECT_FALSE(platform::fs::exists(ADplatformStartupCache::filePath("/0xf3j.plist")));
    EXPECT_FALSE(platform::fs::exists(ADplatformStartupCache::filePath("/0xf3i.plist")));
}

TEST_F(ADPlatformStartupViewTest, WithAnIntervalItClosesItselfThatLongAfterRenderingWithoutACloseReport) {
    auto view = makeStartup();
    view->setInterval(3);
    server->setLoadReply(replyWith(imageCreative(*server, emu::AdServer::kStartupImage)));
    view->loadAd();
    // Moves the clock between load and rendering so that the two starting points differ: counted
    // from the load the view would close at +3 s, counted from rendering at 2 + 3 = +5 s. The
    // checks at +4.9 s and +5.1 s enclose the latter.
    clock().advance(2);   // the creative finishes rendering 2 s after the load
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.received == 1; }));
    view->showAdView();
    advanceAndRun(2.9);   // +4.9 s
    EXPECT_EQ(delegate->outcomes.closed, 0);
    EXPECT_EQ(view->superview(), window);
    advanceAndRun(0.2);   // +5.1 s
    EXPECT_EQ(delegate->outcomes.closed, 1);
    EXPECT_FALSE(view->superview());
    ASSERT_TRUE(eventually([&] { return server->tracks().size() == 1; }));   // the show
    settle();
    // rfind with position 0 matches at the start of the text and nowhere else, so a 6 further
    // along a report is not mistaken for its event type.
    for (const auto& text : trackTexts()) EXPECT_EQ(text.rfind("6,", 0), std::string::npos) << text;
}

TEST_F(ADPlatformStartupViewTest, TapsCountOnlyInsideTheClickRegion) {
    // A height of 100 makes the bands easy to read: 0 to 20, 20 to 80 and 80 to 100. The tap at y
    // = 10 falls in the first and the one at y = 50 in the second.
    auto view = makeStartup({320, 100});
    storeRecord("http://elsewhere.example/start.png");
    setOnline(false);
    view->loadAd();
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.received == 1; }));
    view->showAdView();
    platform::ui::UIDriver driver;
    driver.tapAt(*view->imageView(), {100, 10});   // top band: not clickable
    settle();
    EXPECT_TRUE(delegate->outcomes.clicks.empty());
    driver.tapAt(*view->imageView(), {100, 50});
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.clicks.size() == 1; }));
    EXPECT_EQ(delegate->outcomes.clicks[0].at("event").toInt(), 1);
}

TEST_F(ADPlatformStartupViewTest, RendersTheCreativeWithItsSkipButton) {
    auto view = makeStartup(platform::ui::Screen::main().bounds().size);
    server->setLoadReply(replyWith(imageCreative(*server, emu::AdServer::kStartupImage)));
    view->loadAd();
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.received == 1; }));
    view->showAdView();
    platform::ui::UIDriver driver;
    const auto shot = driver.screenshot();
    // Screenshots are in pixels at scale 2, so this is the point (20, 300), well away from the
    // button.
    const auto creative = shot.pixelColor(40, 600);
    EXPECT_GT(creative.red, 0.5);   // the orange start-up picture
    const auto skip = view->closeBtn()->frame();
    EXPECT_EQ(skip, platform::Rect(274, 20, 36, 36));
    // Four points in from the button's left edge and halfway down, at pixel (556, 76). It needs to
    // differ from the creative's colour, which shows that the button is drawn on top.
    EXPECT_NE(shot.pixelColor(static_cast<int>((skip.x() + 4) * 2), static_cast<int>((skip.y() + 18) * 2)), creative);
    EXPECT_TRUE(driver.saveScreenshot("adplatformsdk_startup.png"));
}

TEST_F(ADPlatformStartupViewTest, TheCreativeFadesInOverTheSetDurationOrShowsAtOnce) {
    // Reads the presentation value, the opacity at this moment of the animation; the layer's own
    // value need not show a fade still under way.
    const auto opacity = [](const platform::ui::View& view) { return std::get<double>(view.layer()->presentationValue("opacity")); };
    server->setLoadReply(replyWith(imageCreative(*server, emu::AdServer::kStartupImage)));
    for (const bool fade : {true, false}) {
        SCOPED_TRACE(fade ? "with a fade" : "without one");
        auto view = makeStartup();
        if (fade) view->setBeginAlphaEndAlphaAndDuration(0, 1, 0.5);
        view->loadAd();
        // The delegate is shared by both passes, so arrival is judged against the count so far and
        // not against 1.
        const int received = delegate->outcomes.received;
        ASSERT_TRUE(eventually([&] { return delegate->outcomes.received == received + 1; }));
        view->showAdView();
        const auto& creative = *view->imageView();
        EXPECT_DOUBLE_EQ(opacity(creative), fade ? 0 : 1);
        advanceAndRun(0.25);
        if (fade) {
            // Halfway through the 0.5 s fade; the wide range leaves room for an easing curve. The
            // next step reaches 0.55 s, past the end.
            EXPECT_GT(opacity(creative), 0.2);
            EXPECT_LT(opacity(creative), 0.8);
        } else {
            EXPECT_DOUBLE_EQ(opacity(creative), 1);
        }
        advanceAndRun(0.3);
        EXPECT_DOUBLE_EQ(opacity(creative), 1);
        view->closeAdView();
    }
}

class ADPlatformInterstitialViewTest : public ViewFixture {};

TEST_F(ADPlatformInterstitialViewTest, ACentredCreativeOverAnOverlayThatTakesEveryOtherTouch) {
    auto delegate = std::make_shared<InterstitialDelegate>();
    auto view = ADPlatformInterstitialView::initWithSize({300, 250}, kAppId, kSecret, "inter-pos");
    view->setDelegate(delegate);
    int underneath = 0;
    auto button = std::make_shared<platform::ui::Button>();
    // Covers the window's top left corner, outside the creative, which spans x 10 to 310 and y 159
    // to 409 once centred. It is added before the ad is shown and so lies below the overlay.
    button->setFrame({0, 0, 100, 100});
    button->addAction("underneath", platform::ui::ControlEvents::TouchUpInside,
                      [&](platform::ui::Control&, const platform::ui::Event*) { ++underneath; });
    window->addSubview(button);

    server->setLoadReply(replyWith(imageCreative(*server, emu::AdServer::kInterstitialImage)));
    view->loadAd();
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.received == 1; }));
    EXPECT_EQ(server->loads()[0].paras.at("posStyleType"), "7");
    view->showAdView();
    ASSERT_TRUE(eventually([&] { return server->tracks().size() == 1; }));   // the show, at once
    // The middle of the 320 by 568 window.
    EXPECT_EQ(view->center(), (platform::Point{160, 284}));
    // In the view's own coordinates: 264 + 36 = 300, flush with the creative's top right corner.
    EXPECT_EQ(view->closeBtn()->frame(), platform::Rect(264, 0, 36, 36));
    EXPECT_EQ(view->overlayView()->superview(), window);

    platform::ui::UIDriver driver;
    EXPECT_TRUE(driver.saveScreenshot("adplatformsdk_interstitial.png"));
    const auto shot = driver.screenshot();
    EXPECT_GT(shot.pixelColor(160 * 2, 300 * 2).green, 0.5);   // the green creative in the middle
    EXPECT_THROW(driver.tap(*button), std::runtime_error);     // the overlay is over it
    // (20, 20) lies over the hidden button, so a touch passing through the overlay would raise the
    // counter.
    driver.tapAt(*view->overlayView(), {20, 20});
    settle();
    EXPECT_EQ(underneath, 0);
    // The one outcome is the received ad; touching the overlay neither clicks nor closes.
    EXPECT_EQ(delegate->outcomes.total(), 1);

    driver.tap(*view->closeBtn());
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.closed == 1; }));
    EXPECT_FALSE(view->superview());
    EXPECT_FALSE(view->overlayView()->superview());
    // The same tap threw while the overlay was up. That it now lands proves the overlay left the
    // window together with the view.
    driver.tap(*button);
    EXPECT_EQ(underneath, 1);
}

class ADPlatformFullScreenViewTest : public ViewFixture {};

TEST_F(ADPlatformFullScreenViewTest, WithoutAnIntervalItHasACloseButtonAtTenAndClosesOnce) {
    auto delegate = std::make_shared<FullScreenDelegate>();
    auto view = ADPlatformFullScreenView::initWithAppId(kAppId, kSecret, "full-pos");
    view->setDelegate(delegate);
    EXPECT_EQ(view->frame(), platform::Rect(0, 0, 320, 568));
    server->setLoadReply(replyWith(imageCreative(*server, emu::AdServer::kStartupImage)));
    view->loadAd();
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.received == 1; }));
    EXPECT_EQ(server->loads()[0].paras.at("posStyleType"), "8");
    // The requested size is in pixels: 320 and 568 points, doubled.
    EXPECT_EQ(server->loads()[0].paras.at("aw"), "640");
    EXPECT_EQ(server->loads()[0].paras.at("ah"), "1136");
    view->showAdView();
    EXPECT_EQ(view->closeBtn()->frame(), platform::Rect(284, 10, 36, 36));
    platform::ui::UIDriver driver;
    EXPECT_TRUE(driver.saveScreenshot("adplatformsdk_fullscreen.png"));
    // Pixel (604, 40) is the point (302, 20), inside the button's 284 to 320 by 10 to 46; the
    // other pixel shows the bare creative.
    EXPECT_NE(driver.screenshot().pixelColor(302 * 2, 20 * 2), driver.screenshot().pixelColor(40, 600));

    driver.tap(*view->closeBtn());
    // A second close straight after the tap, by another route, must not reach the delegate again.
    view->commandClose();
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.closed == 1; }));
    settle();
    EXPECT_EQ(delegate->outcomes.closed, 1);
    EXPECT_TRUE(view->clickClose());
}

TEST_F(ADPlatformFullScreenViewTest, WithAnIntervalItClosesItselfAndShowsNoButton) {
    auto delegate = std::make_shared<FullScreenDelegate>();
    auto view = ADPlatformFullScreenView::initWithAppId(kAppId, kSecret, "full-pos");
    view->setDelegate(delegate);
    // Set before the load, because the interval decides both the automatic close and whether a
    // close button is made.
    view->setInterval(5);
    server->setLoadReply(replyWith(imageCreative(*server, emu::AdServer::kStartupImage)));
    view->loadAd();
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.received == 1; }));
    view->showAdView();
    advanceAndRun(4.9);
    EXPECT_EQ(delegate->outcomes.closed, 0);
    advanceAndRun(0.2);
    EXPECT_EQ(delegate->outcomes.closed, 1);
    EXPECT_FALSE(view->superview());
    // Looks at the direct subviews by type, so a button added under another name or accessor would
    // be found too.
    for (const auto& subview : view->subviews()) EXPECT_FALSE(std::dynamic_pointer_cast<platform::ui::Button>(subview));
}

}  // namespace
