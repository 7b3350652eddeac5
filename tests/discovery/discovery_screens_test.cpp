// The discovery tab "更多", the daily check-in pop-up against the emulator's check-in answers, the
// grant tip and the advert banner glue with the SDK's banner against the emulated ad server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "ADPlatformSDK/ADPlatformClientAPI.h"
#include "ADPlatformSDK/ADPlatformSettings.h"
#include "CloudAPI/Classes/CARewardTasks.h"
#include "CmnLib/CmnFunc.h"
#include "backup/PhotoAutoBackupService.h"
#include "discovery/FlowMarketingManager.h"
#include "discovery/MessageTips.h"
#include "discovery/screens/ADPlatformCenter.h"
#include "discovery/screens/ActivityMaskViewController.h"
#include "discovery/screens/DiscoveryScreens.h"
#include "discovery/screens/DiscoveryViewController.h"
#include "discovery/screens/SquareViewController.h"
#include "messages_fixture.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast_overlay.h"
#include "server/ad_server.h"

namespace msgtest {
namespace {

// Drives the discovery screens with taps and ui.advance, and checks the labels, opened addresses,
// notifications and server requests that result. This base installs the screens and, after a test,
// clears the banner centre and the flow manager, which are singletons and would carry state into
// the next test. The fixtures derived from it add the discovery page, the check-in pop-up and the
// advert server, and their SetUp runs the base first. Requests are answered by the emulator, so
// tests first prepare the reply, then trigger the screen, then wait for the outcome.
class DiscoveryScreensTest : public MessagesFixture {
protected:
    void SetUp() override {
        MessagesFixture::SetUp();
        // Runs after the base fixture is up and before a derived fixture builds its page.
        DiscoveryScreens::install();
    }
    void TearDown() override {
        auto& center = ADPlatformCenter::instance();
        // The centre holds the banner by shared pointer, so it has to be released here, before the
        // base fixture takes its part down.
        center.bannerView.reset();
        center.shouldDisplayBanner = false;
        FlowMarketingManager::instance().reset();
        MessagesFixture::TearDown();
    }
    // Renders the screen; CV_KEEP_RENDERS names a folder to keep a copy in.
    void keepRender(const std::string& name) {
        // The process id in the name keeps test processes that run side by side from overwriting
        // each other's pictures.
        const std::string path = (std::filesystem::temp_directory_path() / ("cv-discovery-" + std::to_string(::getpid()) + "-" + name)).string();
        ASSERT_TRUE(ui.saveScreenshot(path));
        // A size floor catches an empty or broken picture; the content itself is not compared.
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
        if (const char* keep = std::getenv("CV_KEEP_RENDERS"))
            std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(path);
    }
};

// --- The discovery page

class DiscoveryPageTest : public DiscoveryScreensTest {
protected:
    void SetUp() override {
        DiscoveryScreensTest::SetUp();
        // Set before the page exists, so its first reading of the switch finds it off.
        setAutoBackup(false);
        explore = std::make_shared<ExploreViewController>();
        navigation_->setNavigationBarHidden(true);   // the tab screen shows it without a bar
        navigation_->pushViewController(explore, false);
        ui.advance(0.5);
        // The discovery page is a child of the explore controller, so it is taken from there once
        // the push has settled.
        page = explore->discoverCtrl;
    }
    // The switch, the tips flag and the defaults key outlive the page, so they are put back before
    // the base fixture goes down.
    void TearDown() override {
        navigation_->setNavigationBarHidden(false);
        setAutoBackup(false);
        DiscoveryTips::instance().setHaveMailVeltoTips(false);
        platform::UserDefaults::standard().removeObjectForKey("IsSaveEmail");
        DiscoveryScreensTest::TearDown();
    }
    static void setAutoBackup(bool on) {
        // The switch is stored per user, with the user's tag at the end of the key; without a tag
        // the key ends at the underscore.
        platform::UserDefaults::standard().setBool(on, "EnableAutoBackup_" + PhotoAutoBackupService::getUserTag().value_or(""));
    }
    std::shared_ptr<DiscoveryTableViewCell> cell(std::int64_t section, std::int64_t row) {
        // Gives null when there is no such cell or when it is of another class, so callers can
        // assert on the result.
        return std::dynamic_pointer_cast<DiscoveryTableViewCell>(page->tableView->cellForRowAtIndexPath({section, row}));
    }
    // The right-hand texts shown, row by row.
    std::vector<std::string> rightTexts() {
        std::vector<std::string> out;
        for (std::int64_t section = 0; section < 3; ++section)
            for (std::int64_t row = 0; row < 2; ++row) {
                // A missing cell and a hidden label both count as an empty text, which keeps the
                // list at six entries with fixed positions.
                const auto c = cell(section, row);
                out.push_back(c && !c->lblRight->isHidden() ? c->lblRight->text() : "");
            }
        return out;
    }

    std::shared_ptr<ExploreViewController> explore;
    std::shared_ptr<DiscoveryViewController> page;
};

// Walks the table as three sections of two rows and reads the right-hand texts before and after
// the switch changes.
TEST_F(DiscoveryPageTest, SixFixedRowsAndOnlyThePhotoRowFollowsTheBackupSwitch) {
    ASSERT_TRUE(page && page->tableView);
    EXPECT_EQ(page->title(), "更多");
    EXPECT_FALSE(page->tableView->isScrollEnabled());
    ASSERT_EQ(page->tableView->numberOfSections(), 3);
    const std::vector<std::string> titles = {"照片备份", "联系人备份", "扫一扫", "活动", "Velto邮箱", "Vantro"};
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // Turns a flat index into section and row: index 5 is section 2, row 1.
        const auto c = cell(static_cast<std::int64_t>(i / 2), static_cast<std::int64_t>(i % 2));
        ASSERT_TRUE(c) << i;
        EXPECT_EQ(c->lblLeft->text(), titles[i]);
    }
    EXPECT_EQ(rightTexts(), (std::vector<std::string>{"未开启", "", "", "", "", ""}));

    // The switch changes from another thread: the page moves the change to the main thread.
    setAutoBackup(true);
    // The thread is joined first, so the notification has certainly been posted when ui.advance
    // lets the main thread handle it.
    std::thread([] { platform::NotificationCenter::defaultCenter().post(PhotoAutoBackupEnableStateChangedNotification); }).join();
    ui.advance(0.1);
    EXPECT_EQ(rightTexts(), (std::vector<std::string>{"已开启", "", "", "", "", ""}));
    keepRender("more.png");
}

TEST_F(DiscoveryPageTest, TheMailDotFollowsTheTipsAndGoesOutBeforeTheMailAppOpens) {
    platform::UserDefaults::standard().setBool(true, "IsSaveEmail");
    const auto mail = cell(2, 0);
    ASSERT_TRUE(mail);
    EXPECT_TRUE(mail->menudotImg->isHidden());
    DiscoveryTips::instance().setHaveMailVeltoTips(true);
    // Checked without ui.advance in between: the setter must reach the visible page straight away.
    EXPECT_FALSE(mail->menudotImg->isHidden());   // reported while on screen
    keepRender("more-mail-dot.png");

    // A tap clears the tips (the dot goes out) and opens the mail app.
    platform::UrlSchemes::setInstalled("mailvelto", true);
    // The scheme was marked as installed just before, so the tap has an app to open.
    ui.tap("Velto邮箱");
    EXPECT_TRUE(mail->menudotImg->isHidden());
    EXPECT_FALSE(DiscoveryTips::instance().haveMailVeltoTips());
    EXPECT_EQ(platform::UrlSchemes::openedURLs(), std::vector<std::string>{"mailvelto://"});
    // The row must not stay highlighted after the tap.
    EXPECT_FALSE(page->tableView->indexPathForSelectedRow());

    // Tips reported while the page is away show when it comes back.
    navigation_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    ui.advance(0.5);
    EXPECT_FALSE(page->mailVeltoTips);
    DiscoveryTips::instance().setHaveMailVeltoTips(true);
    navigation_->popViewController(false);
    ui.advance(0.5);
    // The cell is fetched again instead of reusing the earlier pointer, since the table may have
    // rebuilt it on return.
    EXPECT_FALSE(cell(2, 0)->menudotImg->isHidden());
}

TEST_F(DiscoveryPageTest, TheActivityAndTrafficRowsOpenTheMarketPageAndTheTrafficApp) {
    ui.tap("活动");
    ui.advance(0.5);
    const auto square = std::dynamic_pointer_cast<SquareViewController>(navigation_->topViewController());
    ASSERT_TRUE(square);
    // The activity page starts at the sign-on address, in contrast to the advert's page, which
    // opens its own address directly.
    EXPECT_NE(square->currentUrl().find("/ssoLogin.action"), std::string::npos);
    navigation_->popViewController(false);
    ui.advance(0.5);
    platform::UrlSchemes::setInstalled("vantro", true);
    ui.tap("Vantro");
    EXPECT_EQ(platform::UrlSchemes::openedURLs(), std::vector<std::string>{"vantro://"});
    // The key is kept in the user defaults, so it is removed here to leave the next test a fresh
    // start.
    platform::UserDefaults::standard().removeObjectForKey("VantroUseMark");
}

// --- The daily check-in pop-up

class OpenedPages : public ActivityMaskViewDelegate {
public:
    // Records the address instead of opening a page, so tests can count how often the pop-up asked
    // for one.
    void showGiftWebView(const std::string& address) override { addresses.push_back(address); }
    std::vector<std::string> addresses;
};

class CheckInTest : public DiscoveryScreensTest {
protected:
    void SetUp() override {
        DiscoveryScreensTest::SetUp();
        // The fixture keeps the delegate alive for the whole test and later reads the recorded
        // addresses from it.
        opened = std::make_shared<OpenedPages>();
        mask = ActivityMaskViewController::initActivityMaskView();
        mask->setActivityMaskViewDelegate(opened);
    }
    void TearDown() override {
        // A pop-up that was never shown has no view to dismiss; the check avoids touching it.
        if (mask->isViewLoaded()) mask->dismissWithAnimate(false);
        mask.reset();
        DiscoveryScreensTest::TearDown();
    }
    // Pops the check-in up and waits for the answer.
    void show(std::optional<emu::SignAnswer> answer) {
        // The reply is prepared before the pop-up appears, because appearing is what sends the
        // request. Without an answer a single request fails with 503, so the next pop-up is served
        // normally.
        if (answer)
            server().setNextSignAnswer(*answer);
        else
            server().failNextRequests("/mkt/userSign.action", 1, "ServiceUnavailable", 503);
        // Remembered before the pop-up shows, because a new answer is recognised by a changed
        // signInfo.
        const auto before = mask->signInfo;
        mask->popInCenterView(window_, window_->bounds(), false);
        // The appearance calls start the request, and waitProgress is expected to be set as soon
        // as they return.
        mask->beginAppearanceTransition(true, false);   // as the side menu tells it
        mask->endAppearanceTransition();
        EXPECT_TRUE(mask->waitProgress);   // while the request runs
        const bool failure = !answer;
        // Waiting for waitProgress alone would not tell the outcomes apart, so success also needs
        // a new signInfo and failure needs the error view. An ASSERT leaves just this helper,
        // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitFor([&] {
            return !mask->waitProgress &&
                   (failure ? mask->currentContentSubView.lock() == mask->giftErrorView : mask->signInfo != before);
        }));
    }
    // The tip depends on the result alone: 1 gives the success text and other values the text for
    // an earlier check-in. The remaining fields are fixed, so tests can compare them literally.
    static emu::SignAnswer answer(std::int64_t result, std::int64_t flag) {
        return {.result = result,
                .activityFlag = flag,
                .resultTip = result == 1 ? "签到成功，获得10金币" : "今天已经签过到了",
                .prizeListUrl = "http://h/prizes",
                .buttonTip = "领取奖品",
                .buttonUrl = "http://h/gift",
                .activityTip = "连续签到7天可抽大奖"};
    }

    std::shared_ptr<OpenedPages> opened;
    std::shared_ptr<ActivityMaskViewController> mask;
};

TEST_F(CheckInTest, TheAnswerDecidesTheHeadlineTheLinksAndTheButton) {
    // The headline needs result 1 and a flag other than 2: the last case has result 1 but shows
    // the plain tip. The links and the button follow the flag, hidden at 0 and shown at 1 and 2,
    // with the disabled picture at 2.
    struct Case {
        const char* name;
        std::int64_t result, flag;
        bool headline, links;
        const char* background;
    } cases[] = {
        {"checked in, no activity", 1, 0, true, false, nullptr},
        {"checked in now", 1, 1, true, true, "receivePrizeNormal"},
        {"checked in earlier", -1, 1, false, true, "receivePrizeNormal"},
        {"prize taken", 1, 2, false, true, "receivePrizeDisable"},
    };
    for (const auto& c : cases) {
        // Adds the case name to failure messages, as the cases share the same checks.
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(show(answer(c.result, c.flag)));
        EXPECT_EQ(mask->currentContentSubView.lock(), mask->giftView);
        EXPECT_EQ(mask->signSuccessLab->isHidden(), !c.headline);
        // Exactly one of the two labels is visible, and the tip text is read from that one.
        EXPECT_EQ(mask->alreadySignTipLab->isHidden(), c.headline);
        EXPECT_EQ((c.headline ? mask->signSuccessTipLab : mask->alreadySignTipLab)->text(), answer(c.result, c.flag).resultTip);
        EXPECT_EQ(mask->myPrizeView->isHidden(), !c.links);
        EXPECT_EQ(mask->btnView->isHidden(), !c.links);
        if (c.background) {
            EXPECT_EQ(mask->promptLab->text(), "连续签到7天可抽大奖");
            EXPECT_EQ(mask->getGiftBtn->title(), "领取奖品");
            // The pictures are compared by their PNG bytes, since the button is given a picture
            // and not its name.
            EXPECT_EQ(mask->getGiftBtn->backgroundImage().encodePNG(), platform::Image::named(c.background).encodePNG());
        }
        if (c.flag == 1 && c.result == 1) keepRender("check-in-result.png");
        // Takes the pop-up down so that the next case appears anew and sends its own request.
        mask->dismissWithAnimate(false);
    }
}

TEST_F(CheckInTest, ADisabledButtonDoesNothingWhileThePrizeLinkOpensOnePage) {
    // Flag 2 gives the disabled button, while the prize link beside it still works.
    ASSERT_NO_FATAL_FAILURE(show(answer(1, 2)));
    ui.tap(mask->getGiftBtn->title());
    EXPECT_TRUE(opened->addresses.empty());
    // The tap on the disabled button must also leave the pop-up open, or the link could not be
    // tapped next.
    EXPECT_TRUE(mask->view()->superview());
    ui.tap(ActivityMaskViewController::kPrizeLinkTitle);
    // Calls the handler directly because the first tap has already dismissed the pop-up and its
    // link can no longer be tapped. It must not add a second address.
    mask->myPrize_Click();   // a second quick tap
    EXPECT_EQ(opened->addresses, std::vector<std::string>{"http://h/prizes"});
    EXPECT_FALSE(mask->view()->superview());

    // The next appearance asks again and the button of an open activity works once.
    ASSERT_NO_FATAL_FAILURE(show(answer(-1, 1)));
    ui.tap("领取奖品");
    // The same rule for the button: two triggers, one opened page.
    mask->getGift_Click();
    EXPECT_EQ(opened->addresses, (std::vector<std::string>{"http://h/prizes", "http://h/gift"}));
    // One request for each of the two appearances; taps on the link and the button do not check in
    // again.
    EXPECT_EQ(requests("/mkt/userSign.action").size(), 2u);
}

TEST_F(CheckInTest, AFailedCheckInShowsTheErrorViewUntilTheNextAnswer) {
    ASSERT_NO_FATAL_FAILURE(show(std::nullopt));
    EXPECT_EQ(mask->currentContentSubView.lock(), mask->giftErrorView);
    // The pop-up holds one content view at a time, so showing the error must take the gift view
    // out, and the next answer must do the reverse.
    EXPECT_FALSE(mask->giftView->superview());
    EXPECT_TRUE(ui.findByText(ActivityMaskViewController::kErrorText));
    keepRender("check-in-error.png");
    mask->dismissWithAnimate(false);
    // The same pop-up object is reused, which shows that a failure leaves nothing behind that
    // blocks a later check-in.
    ASSERT_NO_FATAL_FAILURE(show(answer(1, 1)));
    EXPECT_EQ(mask->currentContentSubView.lock(), mask->giftView);
    EXPECT_FALSE(mask->giftErrorView->superview());
    ui.tap("关闭");
    EXPECT_FALSE(mask->view()->superview());
    // Closing opens neither the prize page nor the gift page.
    EXPECT_TRUE(opened->addresses.empty());
}

// --- The grant tip

TEST_F(DiscoveryScreensTest, TheGrantTipShowsOnTheMainWindowForTwoSeconds) {
    FlowMarketingManager::instance().showGrantCoinResult(GrantCoinResultData(2, "limit"));
    // The text can be found at once, before the fade-in has finished; the advance that follows is
    // for the picture.
    EXPECT_TRUE(ui.findByText("您已达每日获赠流量上限，明天继续加油！"));
    ui.advance(0.5);   // faded in
    keepRender("coin-tip.png");
    // Together with the half second before, 3.5 seconds have passed, enough for the two seconds on
    // screen and the fade-out.
    ui.advance(3);
    EXPECT_FALSE(ui.findByText("您已达每日获赠流量上限，明天继续加油！"));
}

// --- The advert banner glue, with the SDK's banner against the emulated ad server

class BannerGlueTest : public DiscoveryScreensTest {
protected:
    void SetUp() override {
        DiscoveryScreensTest::SetUp();
        ads().clear();
        // The emulated server gets the same secret as the SDK's settings, so that it accepts the
        // SDK's load requests.
        ads().setAppSecret(ADPlatformSettings::appSecret());
        ADPlatformSettings::setServerHost(ads().host());
        // Has to follow setServerHost: the client takes its base address from the settings when it
        // is told to reload.
        ADPlatformClientAPI::reloadBaseUrl(true);
        // Records the names of the three banner notifications in the order they are posted, so a
        // test can check the sequence and also that nothing else came.
        for (const char* name : {"ADBANNERUPDATENOTIFICATION", "ADBANNERDIDCLOSECLICKNOTIFICATION",
                                 "ADVERTISEMENTDIDLINKCLICKNOTIFICATION"})
            tokens_.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, [this, name](const platform::Notification&) { posted.push_back(name); }));
    }
    void TearDown() override {
        // Drops the observers first, so notifications posted during the teardown no longer reach
        // this fixture.
        tokens_.clear();
        DiscoveryScreensTest::TearDown();
        ads().clear();
        ADPlatformSettings::reset();
        // Reloaded after the reset, so the client does not keep pointing at this test's server.
        ADPlatformClientAPI::reloadBaseUrl(true);
    }
    static emu::AdServer& ads() { return server().adServer(); }
    ADPlatformCenter& center() { return ADPlatformCenter::instance(); }

    // Loads after sign-in and waits until the glue hears the outcome: the banner it keeps, or null
    // when the load failed.
    std::shared_ptr<ADPlatformBannerView> loadedBanner() {
        const auto updates = [this] { return std::count(posted.begin(), posted.end(), "ADBANNERUPDATENOTIFICATION"); };
        // Counted before the load, because posted may already hold updates from earlier loads in
        // the same test.
        const auto before = updates();
        center().loadAdList();
        // A failed load posts no update and is recognised by the banner being gone. This relies on
        // loadAdList setting bannerView before it returns; otherwise the wait would end at once.
        waitFor([&] { return updates() > before || !center().bannerView; });
        // The count decides, not the pointer: without a new update the load counts as failed.
        return updates() > before ? center().bannerView : nullptr;
    }
    // Puts the banner into a row-sized container in the middle of the screen.
    void embed(const std::shared_ptr<ADPlatformBannerView>& banner) {
        // Sixty points is also the height the loaded banner is expected to have.
        auto row = std::make_shared<platform::ui::View>(platform::Rect(0, 200, window_->bounds().width(), 60));
        root_->view()->addSubview(row);
        banner->showAdView(row);
    }
    // A reply of one image creative (the server's banner picture) whose click has this event and value.
    static std::string replyClicking(int event, const std::string& value, const std::string& image = emu::AdServer::kBannerImage) {
        // Builds the JSON by hand around the two varying parts. The click value is URL-encoded,
        // which also keeps its quotes and slashes from disturbing the JSON text.
        return R"({"result":1,"position":{"posId":7,"publishes":[{"creatives":[{"creativeId":5,"creativeType":1,"pubId":8,)"
               R"("mediaFiles":[{"mediaFileId":6,"type":2,"url":")" + ads().imageUrl(image) + R"(","event":)" +
               std::to_string(event) + R"(,"value":")" + CmnFunc::URLEncode(value) + R"("}]}]}]}})";
    }

    std::vector<std::string> posted;
    std::vector<std::shared_ptr<void>> tokens_;
};

// Sign-in, the explicit loadAdList and the one inside loadedBanner make three triggers, and the
// server must see one load.
TEST_F(BannerGlueTest, TwoSignInPathsAskTheServerOnceAndTheLoadedBannerShows) {
    signIn();                 // the sign-in notification
    center().loadAdList();    // and the application delegate after the same sign-in
    const auto banner = loadedBanner();
    ASSERT_TRUE(banner);
    const auto loads = ads().loads();
    ASSERT_EQ(loads.size(), 1u);
    // An empty refusal means the server accepted the request, so its key and signature were in
    // order.
    EXPECT_EQ(loads[0].refusal, "");
    EXPECT_EQ(loads[0].envelope.at("appKey"), ADPlatformSettings::appId());
    EXPECT_EQ(loads[0].paras.at("posId"), "199");
    EXPECT_EQ(loads[0].paras.at("isTestModel"), "ture");   // the glue's test flag
    EXPECT_EQ(banner->appSecret().size(), 824u);
    EXPECT_EQ(banner->frame(), platform::Rect(0, 0, window_->bounds().width(), 60));
    EXPECT_FALSE(banner->imageView()->isHidden());
    EXPECT_FALSE(banner->imageView()->image().isNull());
    // One update for the three triggers, and no click or close notification.
    EXPECT_EQ(posted, std::vector<std::string>{"ADBANNERUPDATENOTIFICATION"});

    // A sign-out drops it, though it should still display; the next sign-in asks for a new one.
    signOut();
    EXPECT_EQ(center().getBannerAdView(), nullptr);
    EXPECT_TRUE(center().shouldDisplayBanner);
    signIn();
    const auto next = loadedBanner();
    ASSERT_TRUE(next);
    // The test still holds the old banner, so its memory cannot be reused and different pointers
    // really mean a new object.
    EXPECT_NE(next, banner);
    EXPECT_EQ(ads().loads().size(), 2u);
}

TEST_F(BannerGlueTest, AFailedLoadDropsTheBannerSilently) {
    const struct {
        const char* name;
        std::string reply;
    } cases[] = {
        {"a failure reply", R"({"result":0,"msg":"x"})"},
        {"an error page for a picture", replyClicking(1, "http://h/x", emu::AdServer::kErrorImage)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ads().setLoadReply(c.reply);
        // Clears the centre before each case, so the call below has to start a load of its own.
        center().bannerView.reset();
        EXPECT_EQ(loadedBanner(), nullptr);
        EXPECT_FALSE(center().bannerView);
        EXPECT_FALSE(center().shouldDisplayBanner);
        // The file list is not told about a failure, as there is nothing for it to show.
        EXPECT_TRUE(posted.empty());
    }
    // One load per case, so a failure is not retried.
    EXPECT_EQ(ads().loads().size(), 2u);
}

TEST_F(BannerGlueTest, ATapWithClickEventOneOpensTheActivityPageAndDropsTheBanner) {
    // Another event only tells the file list.
    ads().setLoadReply(replyClicking(2, "http://h/x"));
    auto banner = loadedBanner();
    ASSERT_TRUE(banner);
    embed(banner);
    // Forgets the update from loading, so what remains after the tap comes from the tap.
    posted.clear();
    ui.tap("广告");
    EXPECT_EQ(posted, std::vector<std::string>{"ADVERTISEMENTDIDLINKCLICKNOTIFICATION"});
    // With event 2 no page is pushed: the root controller is still alone, and the banner stays.
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_EQ(center().getBannerAdView(), banner);

    // The demo creative: event 1 with the address of its landing page.
    signOut();
    // Takes the old banner out of the view tree; otherwise the later tap on the same text could
    // hit it instead of the new one.
    banner->closeAdView();
    // Must come before signIn, because the sign-in itself starts the load.
    ads().setLoadReply(ads().demoBannerReply());
    signIn();
    banner = loadedBanner();
    ASSERT_TRUE(banner);
    embed(banner);
    posted.clear();
    // Cleared so that the check for sign-on requests further down covers just the time after the
    // tap.
    server().clearRequests();
    ui.tap("广告");
    EXPECT_EQ(posted, std::vector<std::string>{"ADVERTISEMENTDIDLINKCLICKNOTIFICATION"});
    // Gives the page time to be pushed before the top controller is read.
    ui.advance(1);
    const auto page = std::dynamic_pointer_cast<SquareViewController>(navigation_->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "云游广场");
    // The page opens on the creative's address, which is the advertiser's: not signed in.
    EXPECT_EQ(page->currentUrl(), ads().demoLandingUrl());
    ui.advance(1);
    EXPECT_TRUE(requests("/ssoLogin.action").empty());
    EXPECT_EQ(center().getBannerAdView(), nullptr);
    // The banner is dropped from the centre itself, not merely hidden from getBannerAdView.
    EXPECT_FALSE(center().bannerView);
}

TEST_F(BannerGlueTest, TheCloseButtonRemovesTheBannerUntilTheNextSignIn) {
    const auto banner = loadedBanner();
    ASSERT_TRUE(banner);
    embed(banner);
    posted.clear();
    ui.tap("关闭广告");
    EXPECT_FALSE(banner->superview());
    EXPECT_EQ(center().getBannerAdView(), nullptr);
    // Closing must not count as a click on the advert.
    EXPECT_EQ(posted, std::vector<std::string>{"ADBANNERDIDCLOSECLICKNOTIFICATION"});
    ui.advance(5);
    // The condition is never true, so this waits out its full limit and gives a late request time
    // to arrive before the loads are counted.
    waitFor([] { return false; }, 0.3);
    EXPECT_EQ(ads().loads().size(), 1u);
    for (const auto& hit : ads().trackerHits()) EXPECT_EQ(hit.path.find("/close/"), std::string::npos);   // no close report

    signOut();
    center().loadAdList();   // nobody signed in: no banner
    EXPECT_FALSE(center().bannerView);
    signIn();
    EXPECT_TRUE(loadedBanner());
    // The first load and this one: the attempt while signed out sent nothing to the server.
    EXPECT_EQ(ads().loads().size(), 2u);
}

}  // namespace
}  // namespace msgtest
