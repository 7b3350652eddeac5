// The in-app web pages against the emulator's service pages: the page base's states and network
// gate, the page bridge and its user agent, the activity pages and the bundled local pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CATransferTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/CmnFunc.h"
#include "account/UserManager.h"
#include "discovery/FlowMarketingManager.h"
#include "platform/device/social_sdks.h"
#include "platform/device/url_schemes.h"
#include "share/SocialSenders.h"
#include "discovery/WebPageSupport.h"
#include "discovery/screens/SquareViewController.h"
#include "discovery/web/CustomWebBaseViewController.h"
#include "discovery/web/LocalWebViewController.h"
#include "discovery/web/WebPagesSetup.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/reachability.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "platform/web/web_view.h"
#include "server/emulator.h"
#include "storage/NetWorkManager.h"
#include "support/clock_fixture.h"
#include "support/emulator_client.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::ui::NavigationController;
using platform::ui::ViewController;

// What the page's owner heard.
class PageOwner : public CustomWebViewDelegate {
public:
    // Every address offered through handleCustomURI, in order. Its size tells a load that was
    // offered from one, such as a reload, that was not.
    std::vector<std::string> asked;
    std::vector<std::int32_t> states;
    // Records the address and answers false. With that answer the load still goes ahead, so the
    // owner can listen without changing what the page does.
    std::optional<bool> handleCustomURI(const std::string& url) override {
        asked.push_back(url);
        return false;
    }
    void webViewStateChanged(std::int32_t state) override { states.push_back(state); }
};

// Each test gets its own emulator and a visible window whose navigation stack holds only root_, so
// a closed page shows as root_ being on top again. The session, the service addresses,
// reachability and the marketing manager are shared by the whole process, which is why TearDown
// puts them back before the next test.
class WebPagesTest : public testsupport::ClockFixture {
protected:
    static void SetUpTestSuite() {
        // Set once for the suite, so all its tests hand the emulator the same folder. The process
        // id keeps two test runs going at the same time out of each other's data.
        dataDir() = (std::filesystem::temp_directory_path() / ("cloudvelto-webpages-" + std::to_string(::getpid()))).string();
    }
    void SetUp() override {
        ClockFixture::SetUp();
        platform::ui::Screen::main().selectDevice("phone");
        emulator_ = testsupport::startEmulatorForClient(dataDir());
        ASSERT_TRUE(emulator_);
        const auto grant = emulator_->openSession("demo");
        ASSERT_TRUE(grant);
        // Only the key is set here. The stored-file test, which asks the cloud for a download
        // address, sets the secret as well, and TearDown clears both.
        APIUtil::setSessionKey(grant->sessionKey);
        // Both service hosts point at the emulator, so its pages count as pages of the service and
        // may have the bridge. The addresses can only be set once the emulator has started, since
        // baseUrl() comes from it.
        CAClientServices::setUrl(CAOutsideService::MobileWeb, emulator_->baseUrl());
        CAClientServices::setUrl(CAOutsideService::HelpWeb, emulator_->baseUrl());
        window_ = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        root_ = std::make_shared<ViewController>();
        root_->setTitle("根");
        navigation_ = std::make_shared<NavigationController>(root_);
        window_->setRootViewController(navigation_);
        window_->setHidden(false);
        FlowMarketingManager::instance().reset();
    }
    void TearDown() override {
        window_->setHidden(true);
        // The screens are let go and the UI is advanced by a second while the emulator is still
        // there; it is released only after that.
        window_.reset();
        navigation_.reset();
        ui_.advance(1);
        CAClientServices::setUrl(CAOutsideService::MobileWeb, "");
        CAClientServices::setUrl(CAOutsideService::HelpWeb, "");
        APIUtil::setSessionKey(std::nullopt);
        APIUtil::setSessionSecret(std::nullopt);
        platform::Reachability::reset();
        FlowMarketingManager::instance().reset();
        emulator_.reset();
        ClockFixture::TearDown();
    }
    static std::string& dataDir() {
        // A function-local static, handed out by reference so that SetUpTestSuite can assign it
        // before any fixture object exists.
        static std::string dir;
        return dir;
    }

    std::string url(const std::string& path) const { return emulator_->baseUrl() + path; }
    template <class Page>
    std::shared_ptr<Page> push(std::shared_ptr<Page> page) {
        // Pushed without animation and advanced briefly, so the page is on screen when this
        // returns. It hands back the concrete type, so a test can create and push a page in one
        // expression. That time also lets answers arrive: a test that must see the loading state
        // pushes by itself.
        navigation_->pushViewController(page, false);
        ui_.advance(0.1);
        return page;
    }
    // Runs until the page finished loading (its title is what `done` wants).
    bool loaded(const std::shared_ptr<CustomWebViewController>& page, std::function<bool()> done = {}) {
        return testsupport::runMainUntil([&] {
            // State 1 is the loading state. A failed load (state 2) also ends the wait, so callers
            // check the title or state afterwards. After a tap or a followed link the previous
            // page may still meet these conditions, and then `done` must name something only the
            // new page has.
            return page->webView() && !page->webView()->isLoading() && page->state() != 1 && (!done || done());
        });
    }
    std::string barTitle() const {
        const auto top = navigation_->topViewController();
        // A page may show its title in a label set as the title view. With no title view, or one
        // of another kind, the cast gives null and the screen's own title is used.
        if (const auto label = std::dynamic_pointer_cast<platform::ui::Label>(top->navigationItem()->titleView()))
            return label->text();
        return top->title();
    }
    std::string shot(const std::string& name) {
        // The name alone decides the path, with no process id in it, so each caller needs a name
        // of its own.
        const auto path = (std::filesystem::temp_directory_path() / ("cloudvelto-" + name + ".png")).string();
        EXPECT_TRUE(ui_.saveScreenshot(path));
        return path;
    }

    // Declared first and therefore destroyed last: the sandbox outlasts the emulator, the window
    // and the screens.
    TemporarySandbox sandbox_;
    std::unique_ptr<emu::Emulator> emulator_;
    std::shared_ptr<platform::ui::Window> window_;
    std::shared_ptr<ViewController> root_;
    std::shared_ptr<NavigationController> navigation_;
    platform::ui::UIDriver ui_;
};

TEST_F(WebPagesTest, CloseloadIsNeverRequestedAndTheOwnerIsNotAsked) {
    auto page = std::make_shared<CustomWebViewController>();
    auto owner = std::make_shared<PageOwner>();
    page->setDelegate(owner);
    page->setShowLoading(true);
    push(page);
    page->loadURL(url("/web/page.html?title=A#closeload"));
    // With showLoading on, a load that started would go through state 1. State 0 here and a
    // request count of 0 show that the address was dropped before anything went out.
    EXPECT_EQ(page->state(), 0);
    EXPECT_TRUE(owner->asked.empty());
    EXPECT_EQ(emulator_->requestCount("/web/page.html"), 0);

    // A plain address is asked of the owner, loads, and ends in state 0 with the page's title.
    page->loadURL(url("/web/page.html?title=A"));
    ASSERT_TRUE(loaded(page));
    EXPECT_EQ(owner->asked, std::vector<std::string>{url("/web/page.html?title=A")});
    EXPECT_EQ(page->webView()->title(), "A");
    EXPECT_EQ(page->state(), 0);
    EXPECT_EQ(owner->states.back(), 0);

    // A reload is not offered to the owner; with showLoading, the same path with another query is
    // not a new page, another path is.
    page->reload();
    ASSERT_TRUE(loaded(page));
    EXPECT_EQ(owner->asked.size(), 1u);
    // The loaded page is /web/page.html?title=A, so this address differs in both query and
    // fragment, and neither makes it a new page.
    EXPECT_FALSE(page->isNewPage(url("/web/page.html?title=B#top")));
    EXPECT_TRUE(page->isNewPage(url("/web/linked/first.html")));
}

TEST_F(WebPagesTest, WifiOnlyPagesFailEveryRequestOnMobileDataAndReloadStartsAgainFromTheFirstAddress) {
    // A bundle whose configuration asks for Wi-Fi.
    const std::string original = platform::Bundle::main().bundlePath();
    // The stand-alone bundle holds only a copy of the real Info.plist with one more key, so the
    // real bundle is not touched.
    const auto bundle = std::filesystem::path(sandbox_.home()) / "bundle";
    std::filesystem::create_directories(bundle);
    std::ifstream in(std::filesystem::path(original) / "Info.plist");
    std::string plist((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string marker = "<key>Config_Distribution</key>\n\t<dict>";
    // The marker must match the file's line break and tab exactly. Stopping here keeps npos out of
    // the insert position computed next.
    ASSERT_NE(plist.find(marker), std::string::npos);
    // Inserted straight after the opening dict, the key becomes the first entry of
    // Config_Distribution, the configuration selected below.
    plist.insert(plist.find(marker) + marker.size(), "\n\t\t<key>3GLimited</key>\n\t\t<true/>");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the bundle path is switched to it.
    std::ofstream(bundle / "Info.plist") << plist;
    platform::Bundle::setMainPath(bundle.string());
    // Puts the real bundle path back however the test ends, including the early return of a failed
    // ASSERT.
    struct Restore {
        std::string path;
        ~Restore() { platform::Bundle::setMainPath(path); }
    } restore{original};
    CmnFunc::setCurrentConfig("Config_Distribution");

    auto page = std::make_shared<CustomWebViewController>();
    // Here the address is given before the page is pushed, the reverse of the first test; both
    // orders must load.
    page->loadURL(url("/web/page.html?title=first"));
    push(page);
    ASSERT_TRUE(loaded(page));
    page->webView()->followLink("/web/page.html?title=next");
    // Right after the link is followed the first page can still look loaded, so the wait is for
    // the new title.
    ASSERT_TRUE(loaded(page, [&] { return page->webView()->title() == "next"; }));
    const int served = emulator_->requestCount("/web/page.html");
    EXPECT_EQ(served, 2);

    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWWAN);
    page->reload();   // a reload navigation: still gated
    EXPECT_EQ(page->state(), 2);
    // The address is remembered although no request is sent. That is why the later reload brings
    // "third" and not "first" or "next".
    page->loadURL(url("/web/page.html?title=third"));
    EXPECT_EQ(page->state(), 2);
    // Leaves time for a request that slipped past the gate to reach the emulator. The count must
    // still be the 2 from before.
    ui_.advance(0.5);
    EXPECT_EQ(emulator_->requestCount("/web/page.html"), served);
    const auto failed = shot("web-network-state");
    EXPECT_TRUE(std::filesystem::exists(failed));
    EXPECT_FALSE(page->networkStateView->isHidden());

    // Back on Wi-Fi, reload in state 2 asks for currentUrl, not the last link followed.
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    page->reload();
    ASSERT_TRUE(loaded(page));
    EXPECT_EQ(page->webView()->title(), "third");
    EXPECT_EQ(emulator_->lastRequest("/web/page.html")->param("title"), "third");

    // A load cancelled by a newer one leaves the state as it was.
    page->showNormalState();
    // The failures are handed to the page directly, starting from state 0, so each check shows the
    // effect of one error: the cancelled load keeps 0, and the timeout (-1001) turns it to 2.
    platform::web::WebView& web = *page->webView();
    page->didFailLoad(web, platform::Error{"NSURLErrorDomain", -999, {}});
    EXPECT_EQ(page->state(), 0);
    page->didFailLoad(web, platform::Error{"NSURLErrorDomain", -1001, {}});
    EXPECT_EQ(page->state(), 2);
}

TEST_F(WebPagesTest, TheLoadingViewShowsTheWaitPopUpOverThePage) {
    auto page = std::make_shared<CustomWebViewController>();
    page->setShowLoading(true);
    page->loadURL(url("/web/page.html?title=slow"));
    // Not through push(), which advances the UI: the answer could arrive in that time and end
    // state 1 before it is checked.
    navigation_->pushViewController(page, false);
    ui_.outline();   // lays out; the answer waits on the main loop
    EXPECT_EQ(page->state(), 1);
    EXPECT_TRUE(ui_.findByText(CustomWebViewController::kLoadingText));
    shot("web-loading");
    ASSERT_TRUE(loaded(page));
    EXPECT_FALSE(ui_.findByText(CustomWebViewController::kLoadingText));
}

TEST_F(WebPagesTest, BridgePagesAnswerCommandsOnlyOnTheServiceHosts) {
    struct Case {
        std::string command;
        std::string answer;   // the page's title: the JSON answer, "undefined" for none
    };
    // Commands the base bridge page leaves unanswered. Names are matched exactly: "closewindow"
    // does nothing while "CloseWindow" further down closes the page. An activity page does answer
    // setShareOptions, as ActivityPageTitlesShareOptionsAndHistory shows.
    const std::vector<Case> cases = {
        {R"({"cmd":"OpenUrl","params":{"url":"x"}})", "undefined"},
        {R"({"cmd":"closewindow"})", "undefined"},
        {"not json", "undefined"},
        {R"({"cmd":"setShareOptions","params":{"shareUrl":"s","taskId":""}})", "undefined"},
    };
    auto page = std::make_shared<CustomWebBaseViewController>();
    push(page);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The emulator's page passes its cmd parameter to the bridge and puts the answer in its
        // title. The command has to be encoded, because JSON quotes and braces cannot stand in a
        // query as they are.
        page->loadURL(url("/web/bridge.html?cmd=" + CmnFunc::URLEncode(c.command)));
        ASSERT_TRUE(loaded(page));
        EXPECT_EQ(page->webView()->title(), c.answer);
    }
    // None of the four left an OpenUrl object behind, not even the first, whose name lacks the
    // trailing blank.
    EXPECT_FALSE(page->wapModel()->getOpenUrlObject());
    // "OpenUrl " with its blank is kept; text that is not JSON then changes nothing.
    page->loadURL(url("/web/bridge.html?cmd=" + CmnFunc::URLEncode(R"({"cmd":"OpenUrl ","params":{"url":"u","openType":"2"}})")));
    ASSERT_TRUE(loaded(page));
    ASSERT_TRUE(page->wapModel()->getOpenUrlObject());
    // openType was sent as the text "2" and is read as a number.
    EXPECT_EQ(page->wapModel()->getOpenUrlObject()->openType, 2);
    EXPECT_TRUE(page->runClientAction("{broken") == std::nullopt);
    EXPECT_EQ(page->wapModel()->getOpenUrlObject()->url, "u");

    // CloseWindow answers Success and pops the page.
    page->loadURL(url("/web/bridge.html?cmd=" + CmnFunc::URLEncode(R"({"cmd":"CloseWindow"})")));
    ASSERT_TRUE(loaded(page));
    EXPECT_EQ(page->webView()->title(), R"({"ret":{"resultCode":"Success"}})");
    // The answer is read first, and the pop is looked for after a second of UI time. The local
    // `page` keeps the popped screen alive until then.
    ui_.advance(1);
    EXPECT_EQ(navigation_->topViewController(), root_);

    // A page on another host gets no bridge at all.
    auto other = push(std::make_shared<CustomWebBaseViewController>());
    // From here the emulator's address is no longer a service host. The page it serves is the same
    // as before, so only the host can account for the missing bridge.
    CAClientServices::setUrl(CAOutsideService::MobileWeb, "https://m.cloudvelto.example");
    CAClientServices::setUrl(CAOutsideService::HelpWeb, "https://help.cloudvelto.example");
    other->loadURL(url("/web/bridge.html?cmd=" + CmnFunc::URLEncode(R"({"cmd":"CloseWindow"})")));
    ASSERT_TRUE(loaded(other));
    EXPECT_EQ(other->webView()->title(), "no bridge");
    // Calls the native side without the page's script: it refuses by itself and does not rely on
    // the script object being absent.
    EXPECT_EQ(other->runClientAction(R"({"cmd":"CloseWindow"})"), std::nullopt);
    ui_.advance(1);
    EXPECT_EQ(navigation_->topViewController(), other);
}

// An HTML file a person stored, opened through its download address in a bridge page: the
// service serves it as a file, so none of its script runs and no bridge reaches it.
TEST_F(WebPagesTest, AStoredFileOpenedFromItsDownloadAddressGetsNoBridge) {
    // If the script ran it would replace the title, with "no bridge" or with the bridge's answer.
    // A title still reading "stored page" therefore means that it did not run at all.
    const std::string html =
        "<html><head><title>stored page</title><script>document.title = typeof nativeActionObject === "
        "'undefined' ? 'no bridge' : nativeActionObject.runClientAction('{\"cmd\":\"CloseWindow\"}');"
        "</script></head><body><p>hello</p></body></html>";
    const auto fileId = emulator_->addPhoto("demo", "page.html", 1'700'000'000, std::nullopt, html);
    ASSERT_TRUE(fileId);
    // A fresh grant, so that the key and the secret set for the cloud request belong to the same
    // session.
    const auto grant = emulator_->openSession("demo");
    ASSERT_TRUE(grant);
    APIUtil::setSessionKey(grant->sessionKey);
    APIUtil::setSessionSecret(grant->sessionSecret);
    struct Asker : CADelegateGetFileDownloadUrl {
        // The answer may come on another thread, so it is written and polled under this lock.
        // `answered` is set with the rest, so once the test has seen it true the address and error
        // are complete and can be read without the lock.
        std::mutex mutex;
        bool answered = false;
        std::optional<std::string> address;
        std::string error;
        void getFileDownloadUrlResponse(CloudAPITask&, const std::optional<std::string>& url,
                                        const CloudAPIError& failure) override {
            std::lock_guard lock(mutex);
            address = url;
            error = std::to_string(failure.code) + " " + failure.localizedDescription();
            answered = true;
        }
    };
    const auto asker = std::make_shared<Asker>();
    CAReqGetFileDownLoadUrl request;
    request.fileId = *fileId;
    CloudAPI::instance().getFileDownloadUrl(request, asker);
    ASSERT_TRUE(testsupport::runMainUntil([&] {
        std::lock_guard lock(asker->mutex);
        return asker->answered;
    }));
    ASSERT_TRUE(asker->address) << asker->error;
    // The address must be on a service host; otherwise the host check alone would keep the bridge
    // away and the test would say nothing about stored files.
    ASSERT_TRUE(web_page::isServiceHost(*asker->address)) << *asker->address;

    auto page = push(std::make_shared<CustomWebBaseViewController>());
    page->loadURL(*asker->address);
    ASSERT_TRUE(loaded(page));
    EXPECT_TRUE(page->webView()->isFileContent());
    EXPECT_EQ(page->webView()->title(), "stored page");
    EXPECT_EQ(page->webView()->evaluateJavaScript("typeof nativeActionObject"), "");
    EXPECT_EQ(page->runClientAction(R"({"cmd":"CloseWindow"})"), std::nullopt);
    ui_.advance(1);
    EXPECT_EQ(navigation_->topViewController(), page);

    // A page of the site in the same screen has its bridge again.
    page->loadURL(url("/web/bridge.html?cmd=" + CmnFunc::URLEncode(R"({"cmd":"setShareOptions"})")));
    ASSERT_TRUE(loaded(page));
    // Being file content belongs to the document loaded, not to the screen: the same web view
    // loses the mark with the next page.
    EXPECT_FALSE(page->webView()->isFileContent());
    EXPECT_EQ(page->webView()->evaluateJavaScript("typeof nativeActionObject"), "object");
}

TEST_F(WebPagesTest, ResultsReadAsNumbersAndTextAlike) {
    // The command parser on its own, with no page or emulator involved in the answers.
    WapModelManage manager;
    for (const char* command : {R"({"cmd":"onSetSafeQuestion","params":{"user":"u","result":1}})",
                                R"({"cmd":"onSetSafeQuestion","params":{"user":"u","result":"1"}})"}) {
        manager.parsingCurrentDictionary(platform::Value::fromJson(command));
        ASSERT_TRUE(manager.getonSetSafeQuestionObject()) << command;
        EXPECT_EQ(manager.getonSetSafeQuestionObject()->result, 1) << command;
    }
    // The parameter "description" is read into descriptionType. The close-window flag follows the
    // latest command only, while the share options stay until the next setShareOptions.
    manager.parsingCurrentDictionary(platform::Value::fromJson(R"({"cmd":"setShareOptions","params":{"description":"d"}})"));
    manager.parsingCurrentDictionary(platform::Value::fromJson(R"({"cmd":"CloseWindow"})"));
    EXPECT_TRUE(manager.isCloseWindowType());
    ASSERT_TRUE(manager.getShareOptionsObject());   // kept across other commands
    EXPECT_EQ(manager.getShareOptionsObject()->descriptionType, "d");
    manager.parsingCurrentDictionary(platform::Value::fromJson(R"({"cmd":"setShareOptions"})"));
    EXPECT_FALSE(manager.isCloseWindowType());
    EXPECT_FALSE(manager.getShareOptionsObject());   // cleared by one without "params"
}

TEST_F(WebPagesTest, TheBridgeUserAgentHoldsWhileTheFirstBridgePageLives) {
    // Has to be read before the first bridge page is made, because creating one changes the agent
    // of every web view.
    const std::string plainAgent = platform::web::WebView().userAgent();
    auto first = std::make_shared<CustomWebBaseViewController>();
    const std::string bridgeAgent = plainAgent + " " + first->getSquareUa();
    EXPECT_NE(first->getSquareUa().find(" proVersion/1.0.4"), std::string::npos);
    // rfind with position 0 can only match at the very start, so this is a prefix test.
    EXPECT_EQ(first->getSquareUa().rfind("Nubo/", 0), 0u);
    EXPECT_NE(first->getSquareUa().find(" clientModel/iPhone"), std::string::npos);

    // Every web view, plain pages included, sends it.
    auto plain = push(std::make_shared<CustomWebViewController>());
    plain->loadURL(url("/web/page.html?title=plain"));
    ASSERT_TRUE(loaded(plain));
    // Checks the header the emulator received, not just what the web view reports about itself.
    EXPECT_EQ(emulator_->lastRequest("/web/page.html")->header("User-Agent"), bridgeAgent);

    auto second = std::make_shared<CustomWebBaseViewController>();
    // Destroying the second page must not restore the default while the first still needs the
    // bridge agent.
    second.reset();   // opening and closing a second keeps it
    EXPECT_EQ(platform::web::WebView().userAgent(), bridgeAgent);
    first.reset();   // closing the first restores the default
    EXPECT_EQ(platform::web::WebView().userAgent(), plainAgent);
}

TEST_F(WebPagesTest, ActivityPageTitlesShareOptionsAndHistory) {
    auto page = std::make_shared<SquareViewController>();
    // The address goes through the single sign-on page, which leads on to the activity page. The
    // wait is therefore for the final bar title, not just for a load to end.
    page->loadURL(UserManager::instance().ssoLogin(url("/include/market/index.jsp")));
    push(page);
    ASSERT_TRUE(loaded(page, [&] { return barTitle() == "活动中心"; }));
    EXPECT_TRUE(emulator_->lastRequest("/ssoLogin.action"));
    EXPECT_FALSE(page->leftButtonOne());   // no history yet

    ui_.tap("邀请好友得空间");
    ASSERT_TRUE(loaded(page, [&] { return page->webView()->title() == "邀请好友得空间"; }));
    // The share id is the id in the followed address: /web/activity.html?id=7 gives "7".
    EXPECT_EQ(page->curShareId(), "7");
    EXPECT_EQ(page->adUrl(), url("/web/activity.html?id=7"));
    ASSERT_TRUE(page->leftButtonOne());
    EXPECT_FALSE(page->leftButtonTwo()->isHidden());
    shot("web-activity");

    // Share options with an empty task id: "Success", adUrl stays; CloseWindow is not acted on.
    EXPECT_EQ(page->runClientAction(R"({"cmd":"setShareOptions","params":{"shareUrl":"http://x/","taskId":""}})"),
              WapModelManage::wapRetResult(true));
    EXPECT_EQ(page->adUrl(), url("/web/activity.html?id=7"));
    EXPECT_EQ(page->runClientAction(R"({"cmd":"CloseWindow"})"), WapModelManage::wapRetResult(true));
    ui_.advance(1);
    EXPECT_EQ(navigation_->topViewController(), page);

    // Sharing sends the address through the marketing manager to the WeChat timeline.
    installMarketingLinkSender();
    // WeChat counts as installed only for this part, and its recorded requests are cleared first,
    // so the one request found below is this share.
    platform::UrlSchemes::setInstalled("weixin", true);
    platform::SocialApp::weChat().reset();
    ui_.tap("分享");
    ui_.advance(0.5);
    ui_.tap("微信朋友圈");
    ui_.advance(0.5);
    ASSERT_EQ(platform::SocialApp::weChat().requests().size(), 1u);
    EXPECT_EQ(platform::SocialApp::weChat().requests()[0].webpageUrl, url("/web/activity.html?id=7"));
    EXPECT_EQ(platform::SocialApp::weChat().requests()[0].scene, 1);
    platform::UrlSchemes::setInstalled("weixin", false);
    platform::SocialApp::weChat().reset();

    // The back arrow goes back one page; without history it returns to the root.
    ui_.tap("返回");
    ASSERT_TRUE(loaded(page, [&] { return barTitle() == "活动中心"; }));
    // With no history left, the next tap on the same button leaves the screen instead of going
    // back a page.
    EXPECT_FALSE(page->webView()->canGoBack());
    ui_.tap("返回");
    ui_.advance(1);
    EXPECT_EQ(navigation_->topViewController(), root_);
}

TEST_F(WebPagesTest, GeneralPagesKeepTheirTitleUntilADocumentTitleAndHaveNoShareButton) {
    auto page = std::make_shared<GeneralWebViewController>();
    page->setDefTitle("新手指引");
    page->loadURL(url("/web/page.html"));
    push(page);
    // Read before the load has finished: the default title is already in the bar.
    EXPECT_EQ(barTitle(), "新手指引");
    ASSERT_TRUE(loaded(page));
    EXPECT_EQ(barTitle(), "新手指引");   // the page has no title
    EXPECT_FALSE(page->navigationItem()->rightBarButtonItem());
    page->loadURL(url("/web/page.html?title=指引"));
    ASSERT_TRUE(loaded(page, [&] { return barTitle() == "指引"; }));

    auto untitled = push(std::make_shared<SquareViewController>());
    untitled->loadURL(url("/web/page.html"));
    ASSERT_TRUE(loaded(untitled));
    // No default title was set here, so the activity screen falls back to its own.
    EXPECT_EQ(barTitle(), "活动");
}

TEST_F(WebPagesTest, LocalPagesOpenBundledLinksOnANewScreenWithTheSameTitle) {
    installWebPages();
    const auto page = std::dynamic_pointer_cast<LocalWebViewController>(NetWorkManager::instance().getNetWorkErrorViewController());
    // The maker installed above is needed for one call only. It is removed before the ASSERT, so a
    // failure there leaves nothing registered for later tests.
    NetWorkManager::setLocalPageMaker(nullptr);
    ASSERT_TRUE(page);
    push(page);
    EXPECT_EQ(page->title(), "网络无法连接");
    EXPECT_TRUE(page->webView()->title().size() > 0 || !page->webView()->links().empty());
    // Its address is the bundle folder as a plain file URL, which holds the page.
    const std::string address = page->webView()->url();
    ASSERT_TRUE(address.starts_with("file:///")) << address;
    EXPECT_EQ(address.find("//", 7), std::string::npos) << address;
    EXPECT_TRUE(address.ends_with("/")) << address;
    EXPECT_TRUE(std::filesystem::exists(address.substr(7) + "NetWorkError.html")) << address;
    // A link to another bundled HTML file.
    page->webView()->followLink("newFunction_ios.html");
    ui_.advance(1);
    const auto next = std::dynamic_pointer_cast<LocalWebViewController>(navigation_->topViewController());
    ASSERT_TRUE(next);
    EXPECT_NE(next, page);
    EXPECT_EQ(next->title(), "网络无法连接");
    EXPECT_EQ(std::filesystem::path(next->htmlPath()).filename(), "newFunction_ios.html");
    // The first screen still shows its own file: the link opened a new screen and did not navigate
    // this one.
    EXPECT_EQ(std::filesystem::path(page->htmlPath()).filename(), "NetWorkError.html");
    page->webView()->followLink("missing.html");   // not in the bundle: nothing
    ui_.advance(1);
    EXPECT_EQ(navigation_->topViewController(), next);
}

TEST(WebPageLog, EveryQueryValueIsMasked) {
    // A value runs to the next &, # or blank; names, flags without "=" and empty values stay
    // readable. In the fifth case the inner address is not encoded, so its ?x=1 disappears as part
    // of redirectUrl's value, while &y=2 counts as a parameter of its own and is masked
    // separately. Text without a query is left as it is.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://h/ssoLogin.action?sessionKey=ABC&redirectUrl=x%3FaccessToken%3DT1%26y",
         "https://h/ssoLogin.action?sessionKey=***&redirectUrl=***"},
        {"http://127.0.0.1:9/downloadFile.action?token=5f3a", "http://127.0.0.1:9/downloadFile.action?token=***"},
        {"a?accessToken=T&b=1#f", "a?accessToken=***&b=***#f"},
        {"a?flag&empty=&x=1", "a?flag&empty=&x=***"},
        {"https://h/sso?k=A&redirectUrl=https://h/p?x=1&y=2", "https://h/sso?k=***&redirectUrl=***&y=***"},
        {"no page bridge for http://h/p?token=T now", "no page bridge for http://h/p?token=*** now"},
        {"UIWebViewNavigationType 3", "UIWebViewNavigationType 3"},
    };
    for (const auto& [line, masked] : cases) EXPECT_EQ(web_page::maskQueryValues(line), masked) << line;
}

}  // namespace
