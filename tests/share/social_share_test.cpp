// The social channels: the WeChat and YiXin senders, the QQ manager and its call-back routing, the
// text-message, mail and activity-sheet helpers, the share screen's other ways (social, public and
// private links, the microblog share) and the web-page share menu.
#include <array>
#include <filesystem>
#include <functional>
#include <fstream>

#include "support/marketing_actions.h"
#include "platform/device/pasteboard.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "platform/device/social_sdks.h"
#include "platform/device/url_schemes.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/composers.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_view.h"
#include "platform/web/web_view.h"
#include "security/TouchIDManager.h"
#include "share/BNShareManager.h"
#include "share/SocialSenders.h"
#include "CloudAPI/Classes/CAClientTasks.h"
#include "discovery/ActionList.h"
#include "platform/ui/activity_indicator.h"
#include "share/screens/ActivityViewController.h"
#include "share/screens/MicroblogShare.h"
#include "share/screens/Share.h"
#include "share/screens/OtherShareViewController.h"
#include "share/screens/PrivateShareViewController.h"
#include "share/screens/ShareViewController.h"
#include "share_flow_support.h"
#include "support/dlna_handoffs.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

namespace sharetest {
namespace {

using platform::SocialApp;

// The clipboard's plain text, or an empty string when it holds none. Tests that clear the
// clipboard first can therefore compare with "" to prove that nothing was copied.
std::string pasteboardText() {
    return platform::Pasteboard::general().stringForType("public.utf8-plain-text").value_or("");
}

// Title and message must both match exactly, so the leading space in a title such as " 结果" counts.
// It has no side effect, which lets runMainUntil poll it.
bool alertShows(const std::string& title, const std::string& message) {
    for (const auto& alert : platform::ui::AlertView::visibleAlerts())
        if (alert->title() == title && alert->message() == message) return true;
    return false;
}

// An image of that size whose pixels the function colours (red, green, blue).
platform::Image paint(int width, int height, const std::function<std::array<std::uint8_t, 3>(int x, int y)>& colour) {
    // Four bytes per pixel, row after row without padding: in a picture 400 wide, pixel (3, 100)
    // starts at byte (100 * 400 + 3) * 4 = 160012.
    platform::PixelBuffer pixels{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4))};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto c = colour(x, y);
            auto* p = &pixels.rgba[static_cast<std::size_t>((y * width + x) * 4)];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            // The vector starts zeroed, so without this line each pixel would have an alpha of 0
            // and be fully transparent.
            p[3] = 255;
        }
    return platform::Image::fromPixels(pixels);
}

// The red channel at a pixel.
int redAt(const platform::Image& image, int x, int y) {
    const auto pixels = image.pixels();
    // The row length comes from the decoded picture, so a scaled image is indexed by its own
    // width. In a thumbnail 200 wide, (196, 100) is byte (100 * 200 + 196) * 4 = 80784, and red is
    // the first byte of the four.
    return pixels.rgba[static_cast<std::size_t>((y * pixels.width + x) * 4)];
}

// Dismisses the visible alerts by their button 0. Tests call it between steps, since alertShows
// would otherwise still match the alert of an earlier step.
void closeAlerts() {
    for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
}

// Puts the social apps' recorders, the installed schemes, the marketing manager and the clipboard
// into a known state around each test. They are process-wide, so what one test leaves there would
// be seen by the next. openOtherWays fills file and current, and nextPage works on current, so a
// panel must be open before it is called.
class SocialShareTest : public ShareFlowFixture {
protected:
    void SetUp() override {
        ShareFlowFixture::SetUp();
        platform::resetSocialSDKs();
        // Tests start with all three apps installed; a test of a missing app switches its scheme
        // off itself, and TearDown switches all three off again.
        for (const char* scheme : {"weixin", "yixin", "mqq"}) platform::UrlSchemes::setInstalled(scheme, true);
        FlowMarketingManager::instance().reset();
        BNShareManager::connectQZone();
        platform::Pasteboard::general().clear();
    }

    void TearDown() override {
        for (const char* scheme : {"weixin", "yixin", "mqq"}) platform::UrlSchemes::setInstalled(scheme, false);
        // Drops the QQ sign-in object, so that a test that signed in does not hand its session to
        // the next one.
        BNShareManager::sharedInstance().tencentOAuth.reset();
        platform::resetSocialSDKs();
        FlowMarketingManager::instance().reset();
        // Runs before the base class, which takes down the window and the sandbox that these tests
        // still use.
        closeAlerts();
        ShareFlowFixture::TearDown();
    }

    // A file of that many bytes in the sandbox; its path.
    std::string fileOfSize(const std::string& name, std::size_t size) {
        const auto path = std::filesystem::path(sandbox->home()) / name;
        // The stream is a temporary: it is destroyed at the end of this statement, which flushes
        // and closes the file before its path is handed out.
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        return path.string();
    }

    // Lets the background reads and the main queue run.
    void drain() {
        // An answer may start a timer and a timer may start another request, so waiting and
        // advancing alternate. The five rounds move the manual clock by half a second in all,
        // short enough for a toast raised by an answer to be still on screen afterwards.
        for (int i = 0; i < 5; ++i) {
            settle();
            ui.advance(0.1);
        }
    }

    // The share screen of the demo's entry with its other-ways panel open.
    std::shared_ptr<ShareMainViewController> openOtherWays(const std::string& name) {
        // Looks the entry up and keeps it in file for the test. The check below is an EXPECT
        // because googletest's ASSERT macros need a function returning void, so a missing entry is
        // recorded but does not stop this helper.
        file = rootEntry(name);
        EXPECT_TRUE(file);
        auto screen = std::dynamic_pointer_cast<ShareMainViewController>(FileListHandOffs::installed().shareScreen(file, {}));
        show(screen);
        ui.tap("更多方式");
        // Gives the panel's opening animation time to end before a way is tapped.
        ui.advance(0.6);
        // nextPage swipes the panel of this screen.
        current = screen;
        return screen;
    }

    // Swipes the grid to its next page.
    void nextPage() {
        // A failed ASSERT leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(current && current->shareMenuOtherView && current->shareMenuOtherView->otherView);
        // One call moves one page. The tests rely on the order: WeChat and YiXin on the first
        // page, QQ and the public link on the second, the private link and casting on the third.
        ui.swipe(*current->shareMenuOtherView->otherView->scrollView, platform::ui::UIDriver::Direction::Left);
        ui.advance(1);
    }

    // The entry being shared; tests compare its id and media type with what was sent or cast.
    std::shared_ptr<CARespFile> file;
    // The share screen opened last, whose panel nextPage swipes. Tests that build their screen
    // without openOtherWays must set it themselves.
    std::shared_ptr<ShareMainViewController> current;
};

// --- The senders

TEST_F(SocialShareTest, AnImageThumbnailIsSentUpToTheAppsLimitAndRefusedAboveIt) {
    // One row per app, so both senders pass through the same steps. The limits are 32 * 1024 =
    // 32768 bytes for WeChat and 64 * 1024 = 65536 for YiXin, and sdk refers to the shared
    // recorder that the sender writes to.
    struct Case {
        const char* app;
        std::size_t limit;
        SocialApp& sdk;
        std::function<void(const std::string&, const std::string&)> send;
    } cases[] = {{"WeChat", 32768, SocialApp::weChat(), [](auto& s, auto& b) { WeiChatManager().sendText(5, s, b); }},
                 {"YiXin", 65536, SocialApp::yiXin(), [](auto& s, auto& b) { YiXinManager().sendText(7, s, b); }}};
    // The full picture, the second argument of each send. Its 1000 bytes differ from both
    // thumbnail sizes, so the size check below tells which file ended up as the image data.
    const auto image = fileOfSize("big.jpg", 1000);
    for (auto& c : cases) {
        SCOPED_TRACE(c.app);
        // The limit is inclusive: a thumbnail of exactly 32768 bytes goes to WeChat, and one of
        // 32769 is refused.
        c.send(fileOfSize("fits.jpg", c.limit), image);
        ui.advance(0.1);
        ASSERT_EQ(c.sdk.requests().size(), 1u);
        EXPECT_EQ(c.sdk.requests()[0].imageData.size(), 1000u);
        EXPECT_EQ(c.sdk.requests()[0].scene, 0);
        EXPECT_FALSE(toastShows("分享的图片内容太大"));
        c.send(fileOfSize("over.jpg", c.limit + 1), image);
        ui.advance(0.1);
        // The count stays at the one request of the first send, so the oversized thumbnail stopped
        // the whole message and was not merely left out of it.
        EXPECT_EQ(c.sdk.requests().size(), 1u);
        EXPECT_TRUE(toastShows("分享的图片内容太大"));
        // Both apps use the same toast text, so WeChat's toast must be gone before YiXin's round
        // checks that none is shown.
        ui.advance(3);
    }
}

// Passes no thumbnail and looks at what each app receives. Type 6 goes to WeChat's timeline and 5
// to its chat; 8 goes to YiXin's scene 1, while 5 is not one of YiXin's types and leaves the scene
// at -1.
TEST_F(SocialShareTest, ALinkGoesToTheSceneOfItsTypeWithTheAppIconWhenItHasNoThumbnail) {
    // The expected icon is kept as PNG bytes because the two apps take it differently: YiXin gets
    // the bytes themselves, WeChat an image that has to be encoded before it can be compared.
    const auto icon = platform::Image::named("AppIcon60x60").encodePNG();
    ASSERT_FALSE(icon.empty());
    WeiChatManager().sendLinkContentWithImgUrl(6, "http://l/1", std::nullopt, "T", "D");
    WeiChatManager().sendLinkContentWithImgUrl(5, "http://l/2", std::nullopt, "T", "D");
    YiXinManager().sendLinkContentWithImgUrl(5, "http://l/3", std::nullopt, "T", "D");
    YiXinManager().sendLinkContentWithImgUrl(8, "http://l/4", std::nullopt, "T", "D");
    const auto wx = SocialApp::weChat().requests();
    // Requests are recorded in the order of sending, so index 0 is the type 6 link and index 1 the
    // type 5 one.
    ASSERT_EQ(wx.size(), 2u);
    EXPECT_EQ(wx[0].scene, 1);   // timeline
    EXPECT_EQ(wx[1].scene, 0);   // chat
    EXPECT_EQ(wx[0].webpageUrl, "http://l/1");
    EXPECT_EQ(wx[0].title, "T");
    EXPECT_FALSE(wx[0].bText);
    EXPECT_EQ(wx[0].thumbImage.encodePNG(), icon);
    const auto yx = SocialApp::yiXin().requests();
    ASSERT_EQ(yx.size(), 2u);
    EXPECT_EQ(yx[0].scene, -1);   // a WeChat type keeps YiXin's default scene
    EXPECT_EQ(yx[1].scene, 1);
    EXPECT_EQ(yx[0].thumbData, icon);
    // The marketing manager is told every link and type: the last one is pending.
    EXPECT_EQ(FlowMarketingManager::instance().curWebShareType(), 8);
}

TEST_F(SocialShareTest, ALargeLinkThumbnailIsReducedToTheAppsLimit) {
    // A noisy picture that JPEG cannot squeeze far.
    std::uint32_t seed = 7;
    // The seed is fixed and unsigned arithmetic wraps, so each run paints the same picture. The
    // three colours are the upper bytes of the seed: the first step gives 7 * 1664525 + 1013904223
    // = 1025555898, which is the pixel (61, 32, 189).
    const auto noise = paint(400, 400, [&seed](int, int) {
        seed = seed * 1664525u + 1013904223u;
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(seed >> 24), static_cast<std::uint8_t>(seed >> 16),
                                           static_cast<std::uint8_t>(seed >> 8)};
    });
    const auto jpeg = noise.encodeJPEG(1.0);
    // Checks the premise of the test: a file already under the limit would pass the size check
    // below without having been reduced.
    ASSERT_GT(jpeg.size(), 100000u);
    const auto path = (std::filesystem::path(sandbox->home()) / "large.jpg").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    YiXinManager().sendLinkContentWithImgUrl(7, "http://l/y", path, "T", "D");
    EXPECT_TRUE(SocialApp::yiXin().requests().empty());   // read off the main thread first
    // The request appears once the file has been read and the main loop has run what follows,
    // hence the wait instead of a fixed advance.
    ASSERT_TRUE(runMainUntil([] { return !SocialApp::yiXin().requests().empty(); }));
    const auto sent = SocialApp::yiXin().requests()[0];
    EXPECT_LE(sent.thumbData.size(), YiXinManager::kLargestThumbnail);
    // The reduction changes the dimensions too, from 400 pixels wide to 100, and not just the JPEG
    // quality.
    EXPECT_EQ(platform::Image::decode(sent.thumbData).size().width, 100);
    // An address that cannot be read leaves the link without thumbnail.
    WeiChatManager().sendLinkContentWithImgUrl(5, "http://l/w", "/nowhere.jpg", "T", "D");
    ASSERT_TRUE(runMainUntil([] { return !SocialApp::weChat().requests().empty(); }));
    EXPECT_FALSE(SocialApp::weChat().requests()[0].thumbImage);
}

// A picture's address is read by its scheme, written in any case; a file address's path is
// percent-decoded, a bare path read as it is.
TEST_F(SocialShareTest, APictureAddressIsReadByItsSchemeInAnyCase) {
    // The space in the name makes the two spellings differ: the file address needs "a%20b.jpg",
    // the bare path "a b.jpg".
    const auto path = (std::filesystem::path(sandbox->home()) / "a b.jpg").string();
    std::ofstream(path, std::ios::binary) << "bytes";
    const platform::Data bytes{'b', 'y', 't', 'e', 's'};
    // The slash is added to the characters left alone, since otherwise the separators of the path
    // would be encoded as %2F.
    const std::string encoded = platform::text::percentEncode(path, std::string(platform::text::kUrlUnreserved) + "/");
    for (const std::string& address : {"file://" + encoded, "FILE://" + encoded, "File://" + encoded, path})
        EXPECT_EQ(readAddressData(address), bytes) << address;
    // An address that cannot be read gives empty data, not an error, so callers have to test for
    // emptiness.
    EXPECT_TRUE(readAddressData("FILE:///nowhere.jpg").empty());
}

TEST_F(SocialShareTest, AMissingOrTooOldAppShowsTheAvailabilityToastAndNothingIsSent) {
    // Covers two causes with one toast per app: the scheme is not installed, or the app is
    // installed but does not support the sharing interface.
    platform::UrlSchemes::setInstalled("weixin", false);
    WeiChatManager().sendType(5, "hello");
    // Scheduled from a background queue: wait for it.
    EXPECT_TRUE(runMainUntil([&] { return toastShows("你还没有安装微信或者你的版本不支持微信分享功能"); }));
    // The next case waits for the same text, so this toast has to disappear first or that wait
    // would succeed at once.
    ui.advance(3);
    platform::UrlSchemes::setInstalled("weixin", true);
    // The app counts as installed again here, so the refusal that follows can come only from the
    // missing interface support.
    SocialApp::weChat().setSupportsApi(false);
    WeiChatManager().sendLinkContentWithImg(6, "http://l", "icon_folder.png", "T", "D");
    // Scheduled from a background queue: wait for it.
    EXPECT_TRUE(runMainUntil([&] { return toastShows("你还没有安装微信或者你的版本不支持微信分享功能"); }));
    ui.advance(3);
    platform::UrlSchemes::setInstalled("yixin", false);
    YiXinManager().sendType(7, "hello");
    // Scheduled from a background queue: wait for it.
    EXPECT_TRUE(runMainUntil([&] { return toastShows("你还没有安装易信或者你的版本不支持易信分享功能"); }));
    // Checked at the end for all three sends together: none of them left a request behind.
    EXPECT_TRUE(SocialApp::weChat().requests().empty());
    EXPECT_TRUE(SocialApp::yiXin().requests().empty());
}

TEST_F(SocialShareTest, AnAnswerShowsItsResultAsksTheRewardOnSuccessAndSettlesTheMarketingLink) {
    WeiChatManager().sendType(5, "hello");
    ASSERT_EQ(SocialApp::weChat().requests().size(), 1u);
    EXPECT_TRUE(SocialApp::weChat().requests()[0].bText);
    // An answer of 0 is success: it shows the success toast and asks for the reward once.
    WeiChatManager().processResp(0);
    ui.advance(0.1);
    EXPECT_TRUE(toastShows("分享成功"));
    EXPECT_EQ(rewards(), 1u);
    ui.advance(3);
    // The -2 answer counts as a failure, so it shows the failure toast and the reward count stays
    // at 1.
    YiXinManager().processResp(-2);
    ui.advance(0.1);
    EXPECT_TRUE(toastShows("分享失败"));
    EXPECT_EQ(rewards(), 1u);
    EXPECT_EQ(FlowMarketingManager::instance().curWebShareType(), 0);   // the answers forgot the pending share
}

TEST_F(SocialShareTest, AContentRecordCutsItsTextsAndScalesOnlyLargeImages) {
    // Checks both sides of the cutting rules: 250 letters become 100, a picture of 300 x 100
    // becomes 200 x 200 whatever its proportions, and one of 150 x 150 keeps its size.
    const std::string longTitle(250, 'a');
    const auto wide = BNShareContent::initWitContent("d", longTitle, platform::Image::fromColor(platform::Color::black(), {300, 100}), "u");
    EXPECT_EQ(wide.image.size(), (platform::Size{200, 200}));
    EXPECT_EQ(wide.title.size(), 100u);
    const auto small = BNShareContent::initWitContent("d", "t", platform::Image::fromColor(platform::Color::black(), {150, 150}), "u");
    EXPECT_EQ(small.image.size(), (platform::Size{150, 150}));
    // The QQ thumbnail keeps the middle of a wide image.
    const auto wideImage = paint(400, 200, [](int x, int) {
        // White for x from 100 to 299, black on both sides. Cutting the middle 200 columns out of
        // the 400 x 200 picture leaves only white, whereas squeezing the whole width into 200
        // would leave black edges.
        const std::uint8_t v = x < 100 || x >= 300 ? 0 : 255;
        return std::array<std::uint8_t, 3>{v, v, v};
    });
    const auto thumb = BNShareManager::image(wideImage);
    ASSERT_EQ(thumb.size(), (platform::Size{200, 200}));
    // Column 3 of the thumbnail comes from column 103 of the source, which is white. In a squeezed
    // picture it would come from about column 6, which is black.
    EXPECT_GT(redAt(thumb, 3, 100), 200);     // the middle half of the width, edge to edge
    EXPECT_GT(redAt(thumb, 196, 100), 200);
    // Two Latin letters count as much as one Chinese character: "ab" gives 1 and "中文" gives 2,
    // together 3.
    EXPECT_EQ(BNShareManager::countTheStrLength("ab中文"), 3);
    // A number is turned into text and a text is percent-decoded, so "a%20b" reads "a b"; asking
    // without a key gives an empty string.
    platform::Dictionary values{{"n", platform::Value(std::int64_t{12})}, {"t", platform::Value("a%20b")}};
    EXPECT_EQ(BNShareManager::stringByDictionary(values, std::string("n")), "12");
    EXPECT_EQ(BNShareManager::stringByDictionary(values, std::string("t")), "a b");
    EXPECT_EQ(BNShareManager::stringByDictionary(values, std::nullopt), "");
}

// --- QQ and the call-back routing

struct QQListener : BNShareAuthDelegate, BNShareContentDelegate {
    // Keeps a copy of each sign-in answer with its details, so a test can look at them after the
    // call-back has returned.
    void shareSDKLoginResponse(int platformType, const std::optional<platform::Dictionary>& info, bool success) override {
        logins.push_back({platformType, info, success});
    }
    void shareSDKResponse(int platformType, bool success) override { shares.emplace_back(platformType, success); }
    struct Login {
        int platformType;
        std::optional<platform::Dictionary> info;
        bool success;
    };
    // Sign-ins and shares are kept in separate lists, each in order of arrival, so a test can tell
    // which of the two delegate methods an address reached.
    std::vector<Login> logins;
    std::vector<std::pair<int, bool>> shares;
};

// Plays the QQ app by feeding addresses to handleOpenURL. The result tells whether the address was
// handled, not whether the sign-in or share succeeded: a cancelled sign-in and a refused share
// also return true.
TEST_F(SocialShareTest, CallBackUrlsReachTheQQSignInTheQQAnswersOrNothing) {
    EXPECT_EQ(BNShareManager::qqAppId(), "3928175064");
    EXPECT_EQ(BNShareManager::aurinForHandleURLPrefix(), "aurinAccountPq7RmT2vWn9LbX4s");
    auto listener = std::make_shared<QQListener>();
    // Switched on beforehand so that the check below proves that starting the sign-in switches it
    // off.
    TouchIDManager::instance().setRequireTouchID(true);
    BNShareManager::loginWithQQWithDelegate(listener);
    EXPECT_EQ(platform::TencentOAuth::lastPermissions().size(), 22u);
    EXPECT_FALSE(TouchIDManager::instance().getRequireTouchID());

    EXPECT_TRUE(BNShareManager::handleOpenURL(
        "tencent3928175064://qzapp/mqzone/0?access_token=tok&openid=oid&expires_in=7200&nickname=Q%20Q&figureurl=http%3A%2F%2Ff"));
    ASSERT_EQ(listener->logins.size(), 1u);
    // Platform type 3 is QQ, in the sign-in answers here and in the share answers further down.
    EXPECT_EQ(listener->logins[0].platformType, 3);
    EXPECT_TRUE(listener->logins[0].success);
    const auto& info = *listener->logins[0].info;
    EXPECT_EQ(info.at("ShareKitKeyToken").toText(), "tok");
    EXPECT_EQ(info.at("ShareKitKeyUserId").toText(), "oid");
    EXPECT_EQ(info.at("ShareKitKeyUserNickName").toText(), "Q Q");
    EXPECT_EQ(info.at("ShareKitKeyUserIconUrl").toText(), "http://f");

    // A cancelled sign-in is still reported to the listener, as a failure, besides the alert for
    // the user.
    EXPECT_TRUE(BNShareManager::handleOpenURL("tencent3928175064://qzapp/mqzone/0?cancelled=1"));
    ASSERT_EQ(listener->logins.size(), 2u);
    EXPECT_FALSE(listener->logins[1].success);
    EXPECT_TRUE(alertShows("提示：", "用户取消登录"));
    closeAlerts();

    // Sends a share with this listener, so the two answers that follow reach its share method and
    // no longer its sign-in method.
    BNShareManager::shareContent(BNShareManager::content("d", {}, "t", "http://s"), 3, listener);
    // An error description that is present but empty means success; a non-empty one such as
    // "refused" means failure. The listener stays registered after the first answer, which is why
    // both are recorded.
    EXPECT_TRUE(BNShareManager::handleOpenURL("tencent3928175064://response?error_description="));
    EXPECT_TRUE(BNShareManager::handleOpenURL("tencent3928175064://response?error_description=refused"));
    EXPECT_EQ(listener->shares, (std::vector<std::pair<int, bool>>{{3, true}, {3, false}}));

    // No operator client is assigned: its call-backs and any other address answer NO.
    EXPECT_FALSE(BNShareManager::handleOpenURL("aurinAccountPq7RmT2vWn9LbX4s://auth?code=1"));
    // The word "tencent" stands in the path here, not at the start of the address, so it is not
    // taken for a QQ answer.
    EXPECT_FALSE(BNShareManager::handleOpenURL("http://example.com/tencent"));
}

TEST_F(SocialShareTest, AQQShareGoesToQZoneOrAChatByTypeAndAFailedSendIsExplained) {
    auto listener = std::make_shared<QQListener>();
    const auto content = BNShareManager::content("d", platform::Image::fromColor(platform::Color::black(), {50, 50}), "t", "http://s");
    // Type 4 goes to QZone as scene 1 and type 3 to a chat as scene 0. Type 5 is not a QQ type: it
    // sends nothing and raises no alert, which leaves two requests for three calls.
    BNShareManager::shareContent(content, 4, listener);
    BNShareManager::shareContent(content, 3, listener);
    BNShareManager::shareContent(content, 5, listener);
    const auto sent = SocialApp::qq().requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].scene, 1);   // QZone
    EXPECT_EQ(sent[1].scene, 0);
    EXPECT_EQ(sent[1].webpageUrl, "http://s");
    EXPECT_FALSE(sent[1].thumbData.empty());
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());

    // Makes the next send return 4, which is explained to the user as a parameter error.
    platform::QQApiInterface::setNextSendResult(4);
    BNShareManager::shareContent(content, 3, listener);
    EXPECT_TRUE(alertShows("Error", "发送参数错误"));
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts().front()->buttonTitleAtIndex(0), "取消");
    closeAlerts();
    platform::UrlSchemes::setInstalled("mqq", false);
    BNShareManager::shareContent(content, 3, listener);
    EXPECT_TRUE(alertShows("提示", "请安装qq"));
    // Still the two requests from above: neither the failed send nor the one without the QQ app
    // was recorded.
    EXPECT_EQ(SocialApp::qq().requests().size(), 2u);
    // Failures on this side of the hand-over are told by an alert alone; the listener hears only
    // what comes back as a call-back address.
    EXPECT_TRUE(listener->shares.empty());
}

// --- Text message, mail, activity sheet

TEST_F(SocialShareTest, TheComposersShowTheirResultsAndTheMailCarriesTheResourceImageFirst) {
    // One presenter for all three helpers. Each composer has to be gone before the next one is
    // presented, so each section ends by closing it.
    const std::shared_ptr<platform::ui::ViewController> root = navigation;
    BNShareManager::sendMessage("T", "C", "http://u", root);
    ui.advance(0.6);
    auto message = std::dynamic_pointer_cast<platform::ui::MessageComposeViewController>(root->presentedViewController());
    ASSERT_TRUE(message);
    // The title stands in brackets with a space before the closing one, so "T" becomes "[T ]".
    EXPECT_NE(message->body().find("[T ]"), std::string::npos);
    EXPECT_NE(message->body().find("http://u"), std::string::npos);
    ui.tap("取消");
    ui.advance(0.6);
    // The title of the result alert begins with a space, and alertShows compares it exactly.
    EXPECT_TRUE(alertShows(" 结果", "发送取消！"));
    EXPECT_FALSE(root->presentedViewController());
    closeAlerts();

    const std::string body = "<p>hi</p>";
    // The bytes handed over become the HTML body of the mail, and the file name given here is that
    // of the second attachment.
    BNShareManager::seedMailToRecipients({"a@x"}, "S", platform::Data(body.begin(), body.end()), "f.html", root);
    ui.advance(0.6);
    auto mail = std::dynamic_pointer_cast<platform::ui::MailComposeViewController>(root->presentedViewController());
    ASSERT_TRUE(mail);
    ASSERT_EQ(mail->attachments().size(), 2u);
    // Name and content of the first attachment are independent: it is called "AppIcon60x60" but
    // carries the PNG of wikiQQ.png.
    EXPECT_EQ(mail->attachments()[0].fileName, "AppIcon60x60");
    EXPECT_EQ(mail->attachments()[0].data, platform::Image::named("wikiQQ.png").encodePNG());
    EXPECT_EQ(mail->attachments()[1].fileName, "f.html");
    EXPECT_EQ(mail->messageBody(), body);
    EXPECT_TRUE(mail->isBodyHTML());
    // Hands the failure result to the composer directly, as no button is tapped for it.
    mail->finish(platform::ui::MailComposeResult::Failed);
    ui.advance(0.6);
    EXPECT_TRUE(alertShows("", "邮件发送失败"));
    closeAlerts();

    platform::ui::MessageComposeViewController::setCanSendText(false);
    // More than a query: when the device cannot send text messages, the call itself shows the
    // alert.
    EXPECT_FALSE(BNShareManager::canSendMessage());
    EXPECT_TRUE(alertShows("", "您的设备不支持发送短信"));
    // The setting is static and would outlive this test, so it is put back here.
    platform::ui::MessageComposeViewController::setCanSendText(true);
    closeAlerts();

    BNShareManager::seedFileByAirDrop("/tmp/f.txt", root);
    ui.advance(0.6);
    auto sheet = std::dynamic_pointer_cast<platform::ui::ActivityViewController>(root->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->activityItems(), (std::vector<std::string>{"file:///tmp/f.txt"}));
    EXPECT_EQ(sheet->excludedActivityTypes().size(), 13u);
    ui.tap("AirDrop");
    ui.advance(0.6);
    EXPECT_FALSE(root->presentedViewController());
}

// --- The other ways of the share screen

TEST_F(SocialShareTest, TheOtherWaysPanelOffersEveryChannelAndCastingOnlyForMedia) {
    // A plain document comes first: its casting entry exists but is hidden. The photo at the end
    // shows the same entry visible.
    const auto screen = openOtherWays("doc.txt");
    ASSERT_TRUE(screen->shareMenuOtherView);
    const auto grid = screen->shareMenuOtherView->otherView;
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->viewControllers.size(), 3u);
    EXPECT_FALSE(grid->pageControl->isHidden());
    for (const char* way : {"微信", "微信朋友圈", "易信", "易信朋友圈"}) EXPECT_TRUE(ui.findByLabel(way)) << way;
    // The grid hands out a weak pointer to the casting entry, so it is locked and checked before
    // use. It is already there although the third page has not been visited.
    ASSERT_TRUE(grid->dlnaShareContentView.lock());
    EXPECT_TRUE(grid->dlnaShareContentView.lock()->isHidden());   // a document cannot be cast
    keepRender("share-other-ways.png");
    // Paging loads the neighbours.
    grid->scrollView->setContentOffset({grid->scrollView->frame().width() * 2, 0});
    // The scroll handler is called by hand after the offset was set. The page is the offset
    // divided by the width: two widths give page 2, the last of the three.
    grid->scrollViewDidScroll(*grid->scrollView);
    EXPECT_EQ(grid->pageControl->currentPage(), 2);
    EXPECT_TRUE(grid->shareWayThreeView->superview());
    // "取消" closes the panel; the button opens it again.
    ui.tap("取消");
    ui.advance(0.6);
    // Closing takes the panel's view off the screen, but the panel object remains and can be
    // opened again.
    EXPECT_FALSE(screen->shareMenuOtherView->view()->superview());

    navigation->popViewController(false);
    ui.advance(0.6);
    const auto photo = openOtherWays("a.jpg");
    EXPECT_FALSE(photo->shareMenuOtherView->otherView->dlnaShareContentView.lock()->isHidden());
}

// Follows one tap through the whole path: the panel closes, a link of share type 4 is asked for,
// and its answer goes to the app with the file's name as title and description.
TEST_F(SocialShareTest, ASocialWayAsksASocialLinkAndHandsItToTheAppAfterClearingTheTouchIdLock) {
    const auto screen = openOtherWays("doc.txt");
    // Set so that its being off at the end proves that the hand-over to the app cleared it.
    TouchIDManager::instance().setRequireTouchID(true);
    ui.tap("微信朋友圈");
    drain();
    EXPECT_EQ(screen->curShareType, 6);
    EXPECT_FALSE(screen->shareMenuOtherView->view()->superview());
    const auto asked = requests("/createShareLink.action");
    ASSERT_EQ(asked.size(), 1u);
    // The kind of link is chosen by this parameter: 4 for the social apps, 2 for a public link and
    // 3 for a private one.
    EXPECT_EQ(asked[0].param("shareType"), "4");
    // The app gets its request some time after the link's answer, so the test waits for it instead
    // of assuming that drain was enough.
    ASSERT_TRUE(runMainUntil([] { return !SocialApp::weChat().requests().empty(); }));
    const auto sent = SocialApp::weChat().requests()[0];
    EXPECT_EQ(sent.scene, 1);
    EXPECT_FALSE(sent.webpageUrl.empty());
    EXPECT_EQ(sent.title, "doc.txt");
    EXPECT_EQ(sent.description, "doc.txt");
    EXPECT_FALSE(TouchIDManager::instance().getRequireTouchID());

    // A folder carries the folder image.
    navigation->popViewController(false);
    // Lets the share screen be popped before another is opened, since openOtherWays taps by text.
    ui.advance(0.6);
    openOtherWays("Trip");
    ui.tap("易信");
    drain();
    ASSERT_TRUE(runMainUntil([] { return !SocialApp::yiXin().requests().empty(); }));
    EXPECT_EQ(SocialApp::yiXin().requests()[0].thumbData, platform::Image::named("icon_folder.png").encodePNG());
    EXPECT_EQ(SocialApp::yiXin().requests()[0].scene, 0);
}

TEST_F(SocialShareTest, QQSignsInFirstThenSendsTheSocialLinkToAChat) {
    const auto screen = openOtherWays("doc.txt");
    // The QQ entry is on the second page and has to be on screen to be tapped.
    nextPage();
    ui.tap("QQ");
    drain();
    EXPECT_EQ(screen->curShareType, 11);
    EXPECT_TRUE(requests("/createShareLink.action").empty());   // not before the sign-in
    // Stands for the QQ app coming back with a granted sign-in. This is what releases the link
    // request held back so far.
    EXPECT_TRUE(BNShareManager::handleOpenURL("tencent3928175064://qzapp/mqzone/0?access_token=tok&openid=oid&nickname=n"));
    drain();
    ASSERT_EQ(requests("/createShareLink.action").size(), 1u);
    ASSERT_TRUE(runMainUntil([] { return !SocialApp::qq().requests().empty(); }));
    EXPECT_EQ(SocialApp::qq().requests()[0].scene, 0);
    EXPECT_EQ(SocialApp::qq().requests()[0].title, "doc.txt");
    // The app's answer to the share, as opposed to the sign-in above: the empty error description
    // means success and brings up the toast.
    EXPECT_TRUE(BNShareManager::handleOpenURL("tencent3928175064://response?error_description="));
    ui.advance(0.1);
    EXPECT_TRUE(toastShows("分享成功"));
}

TEST_F(SocialShareTest, ThePublicLinkIsCopiedWithItsToastAndAFailureIsShown) {
    openOtherWays("doc.txt");
    nextPage();
    ui.tap("公开分享");
    drain();
    const auto asked = requests("/createShareLink.action");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].param("shareType"), "2");
    EXPECT_TRUE(toastShows("分享成功,链接已复制,可在“我的分享-发出的分享”中查看"));
    EXPECT_NE(pasteboardText().find("http"), std::string::npos);
    // Just past the toast's three seconds, so the later check for the failure toast starts from a
    // clean screen.
    ui.advance(3.1);
    EXPECT_FALSE(toastShows("分享成功,链接已复制,可在“我的分享-发出的分享”中查看"));

    // Removes the link copied by the first share, so the empty clipboard at the end proves that
    // the failed one copied nothing.
    platform::Pasteboard::general().clear();
    server().failNextRequests("/createShareLink.action", 1, "ShareAuditNo");
    ui.tap("更多方式");
    ui.advance(0.6);
    EXPECT_TRUE(ui.findByLabel("公开分享"));   // the panel keeps its page
    ui.tap("公开分享");
    drain();
    EXPECT_TRUE(toastShows("公开分享失败"));
    EXPECT_EQ(pasteboardText(), "");
}

TEST_F(SocialShareTest, APrivateLinkOpensItsScreenWhoseButtonCopiesLinkAndCode) {
    openOtherWays("doc.txt");
    // The private link is on the third page, two swipes from the first.
    nextPage();
    nextPage();
    ui.tap("私密分享");
    ui.advance(0.6);
    const auto first = std::dynamic_pointer_cast<PrivateShareViewController>(navigation->topViewController());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title(), "私密分享");
    // No link exists before the button is tapped, so its label is hidden.
    EXPECT_TRUE(first->fileUrl->isHidden());
    ui.tap("创建私密链接");
    drain();
    ASSERT_EQ(requests("/createShareLink.action").size(), 1u);
    EXPECT_EQ(requests("/createShareLink.action")[0].param("shareType"), "3");
    // The created link opens a second screen on top of this one, so a changed top controller is
    // the sign that the answer was handled.
    ASSERT_TRUE(runMainUntil([&] { return navigation->topViewController() != first; }));
    ui.advance(0.6);
    const auto second = std::dynamic_pointer_cast<PrivateShareView>(navigation->topViewController());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->title(), "私密链接");
    EXPECT_TRUE(second->promptLabel->isHidden());
    keepRender("private-link.png");
    ui.tap("复制链接");
    ui.advance(0.1);
    // The password field already holds the whole bracketed text with the code, so link and
    // password are joined by a single space.
    EXPECT_EQ(pasteboardText(), second->shareUrl + " " + second->password);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // password begins with the prefix.
    EXPECT_EQ(second->password.rfind("(访问码:", 0), 0u);
    EXPECT_TRUE(toastShows("复制成功"));

    // A link or code in e-mail form, or a failed answer, pushes nothing.
    const auto note = [&](const std::string& url, const std::string& code, std::int64_t error) {
        platform::Notification n;
        n.name = AccessShareNofitication;
        n.userInfo.set("url", platform::Value(url));
        n.userInfo.set("accessCode", platform::Value(code));
        // An error object is put in for success as well, with the code 0; the receiver has to look
        // at the code and not at the presence of the object.
        n.userInfo.set("error", platform::Value(std::make_shared<FSMErrorObject>(CloudAPIError::errorWithCode(error))));
        return n;
    };
    // Goes back to the first screen, which must be on top for the checks below to notice an
    // unwanted push.
    navigation->popViewController(false);
    ui.advance(0.6);
    // One reason for refusal in each: a link containing an address sign, a code containing one, a
    // non-zero error, and a link that is only a space.
    for (const auto& n : {note("a@b.com", "ab12", 0), note("http://u", "x@y.com", 0), note("http://u", "ab12", 6106), note(" ", "ab12", 0)}) {
        first->shareLinkNotification(n);
        ui.advance(0.6);
        EXPECT_EQ(navigation->topViewController(), first);
    }
    first->shareLinkNotification(note("http://u", "ab12", 0));
    ui.advance(0.6);
    const auto third = std::dynamic_pointer_cast<PrivateShareView>(navigation->topViewController());
    ASSERT_TRUE(third);
    ui.tap("复制链接");
    EXPECT_EQ(pasteboardText(), "http://u (访问码:ab12)");
}

TEST_F(SocialShareTest, CastingPicksARendererAndAnIndexBeyondTheListStartsAtTheSharedFile) {
    // Not used again by name: while it lives, the picker and the control opened by the screen are
    // the recording ones the test casts to, so it must stay in scope until the end.
    testsupport::RecordingDlnaHandOffs dlna;
    const auto doc = rootEntry("doc.txt");
    file = rootEntry("a.jpg");
    ASSERT_TRUE(doc && file);
    // The shared file is second in the list, so its index is 1. That differs from 0, which a lost
    // index would probably give.
    auto screen = ShareMainViewController::initShareMainView(file, {doc, file});
    show(screen);
    current = screen;
    ui.tap("更多方式");
    ui.advance(0.6);
    nextPage();
    nextPage();
    ui.tap("投屏");
    ui.advance(0.6);
    const auto picker = std::dynamic_pointer_cast<testsupport::RecordedDlnaPicker>(navigation->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->files.size(), 2u);
    EXPECT_EQ(picker->curIndex, 1);
    // Nine is beyond the list of two, so the choice falls back to the position of the shared file,
    // 1, as checked below.
    picker->curIndex = 9;
    picker->choose(platform::Value("renderer"));
    ui.advance(0.6);
    const auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    const auto control = std::dynamic_pointer_cast<testsupport::RecordedDlnaControl>(presented->topViewController());
    ASSERT_TRUE(control);
    EXPECT_EQ(control->selection.at("DLNACURINDEX").toInt(), 1);
    EXPECT_EQ(control->selection.at("DLNAMEDIACTR").toText(), "renderer");
    // The control is told to show photos exactly when the file's media type is 1.
    EXPECT_EQ(control->photos, file->mediaType == 1);
    navigation->dismissViewController(false);
}

TEST_F(SocialShareTest, CastingAFileOpenedWithoutItsListCastsTheFileAlone) {
    testsupport::RecordingDlnaHandOffs dlna;
    file = rootEntry("a.jpg");
    ASSERT_TRUE(file);
    // Opened without a list, the screen has to make one out of the file itself, so the picker gets
    // one file and index 0.
    auto screen = ShareMainViewController::initShareMainView(file);
    show(screen);
    current = screen;
    ui.tap("更多方式");
    ui.advance(0.6);
    nextPage();
    nextPage();
    ui.tap("投屏");
    ui.advance(0.6);
    const auto picker = std::dynamic_pointer_cast<testsupport::RecordedDlnaPicker>(navigation->topViewController());
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->files.size(), 1u);
    EXPECT_EQ(picker->files[0]->fileId, file->fileId);
    EXPECT_EQ(picker->curIndex, 0);
    // A picker that hands back no list still casts the shared file.
    picker->files.clear();
    picker->choose(platform::Value("renderer"));
    ui.advance(0.6);
    const auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    const auto control = std::dynamic_pointer_cast<testsupport::RecordedDlnaControl>(presented->topViewController());
    ASSERT_TRUE(control);
    // The pointer leads into the control's selection, so it is valid only while the control keeps
    // that dictionary. It is null when the value is not an array.
    const auto* list = control->selection.at("DLNADATASOURCE").asArray();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().asObject<CARespFile>()->fileId, file->fileId);
    EXPECT_EQ(control->selection.at("DLNACURINDEX").toInt(), 0);
    navigation->dismissViewController(false);
}

// --- The microblog

struct Unbound : CADelegateUnbindMicroblog {
    // The answer is ignored on purpose: the call serves to remove a binding, and there may be none
    // to remove.
    void unbindMicroblogResponse(CloudAPITask&, const CloudAPIError&) override {}
};

// The emulator serves the whole suite and MicroblogShare is a single shared object, so both the
// binding on the service and the flags in the object are put back around each test.
class MicroblogFlowTest : public SocialShareTest {
protected:
    void SetUp() override {
        SocialShareTest::SetUp();
        // Every test starts without a binding.
        CloudAPI::instance().unbindMicroblog(3, std::make_shared<Unbound>());
        settle();
        // Forgets the unbind request, so that the tests count only the requests of their own flow.
        server().clearRequests();
    }

    void TearDown() override {
        auto& share = MicroblogShare::instance();
        // An open page is closed first and given time to go, because the base class then takes the
        // window away.
        if (share.customWebViewController) share.customWebViewController->close();
        ui.advance(0.6);
        share.isAlertActive = false;
        share.bBind = false;
        SocialShareTest::TearDown();
    }

    // The edit dialog's text view, once shown.
    std::shared_ptr<platform::ui::TextView> dialogText() {
        // Null until the dialog exists, which lets a test poll this as its sign that the dialog is
        // up.
        const auto& dialog = MicroblogShare::instance().microblogShareViewController;
        return dialog ? dialog->textView : nullptr;
    }
};

TEST_F(MicroblogFlowTest, AnUnboundUserBindsOnTheServicePageThenEditsAndPublishes) {
    file = rootEntry("doc.txt");
    ASSERT_TRUE(file);
    auto& share = MicroblogShare::instance();
    share.showMicroblogShare(file->fileId);
    share.showMicroblogShare(file->fileId + 1);   // a second request during the flow is ignored
    ASSERT_TRUE(runMainUntil([&] { return dialogText() != nullptr; }));
    ui.advance(0.6);
    EXPECT_EQ(requests("/checkMicroblogBind.action").size(), 1u);
    // The page is asked for by the name "SINA", while the bind result that comes back stores the
    // code "3".
    const auto page = requests("/microblogOAuthRedirect.action");
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].param("microblogCode"), "SINA");
    EXPECT_EQ(page[0].param("sessionKey"), APIUtil::getSessionKey());
    EXPECT_EQ(share.microblogCode, "3");
    const auto proposed = requests("/getMicroblogShareFileMsg.action");
    ASSERT_EQ(proposed.size(), 1u);
    // Had the second call been taken up, the id here would be one higher or there would be two
    // requests.
    EXPECT_EQ(proposed[0].param("fileId"), std::to_string(file->fileId));
    EXPECT_EQ(dialogText()->text(), "I shared \"doc.txt\" on CloudVelto.");
    EXPECT_TRUE(ui.findByText("微博分享"));
    keepRender("microblog-dialog.png");

    // "发送" with an empty text keeps the dialog.
    ui.tap(*dialogText());
    dialogText()->setText("");
    ui.tap("发送");
    ui.advance(0.6);
    EXPECT_TRUE(ui.findByText("微博分享"));
    dialogText()->setText("my words");
    ui.tap("发送");
    drain();
    const auto published = requests("/microblogShareFile.action");
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].method, "POST");
    EXPECT_EQ(server().lastRequest("/microblogShareFile.action")->param("shareFileMsg"), "my words");
    EXPECT_TRUE(toastShows("分享成功"));
    EXPECT_EQ(rewards(), 1u);
    // The end of the flow clears the flag, and the next call below is accepted again.
    EXPECT_FALSE(share.isAlertActive);
    ui.advance(3);

    // Bound now: straight to the dialog; the daily limit has its own text.
    share.showMicroblogShare(file->fileId);
    ASSERT_TRUE(runMainUntil([&] { return ui.findByText("微博分享") != nullptr; }));
    ui.advance(0.6);
    // The count covers the whole test, so 1 means that the second share did not visit the binding
    // page again.
    EXPECT_EQ(requests("/microblogOAuthRedirect.action").size(), 1u);
    server().failNextRequests("/microblogShareFile.action", 1, "ShareOverLimitedNumber");
    ui.tap("发送");
    drain();
    EXPECT_TRUE(toastShows("您今天分享的次数已达上限"));
    // Still the one reward from the successful share; reaching the daily limit earns none.
    EXPECT_EQ(rewards(), 1u);
}

TEST_F(MicroblogFlowTest, ARefusedBindingIsShownAndThePageClosesAndAGrantedOneFromTheSettingsPops) {
    file = rootEntry("doc.txt");
    ASSERT_TRUE(file);
    // Applies to the next binding alone, so the later one from the settings is granted.
    server().refuseNextMicroblogBind();
    auto& share = MicroblogShare::instance();
    share.showMicroblogShare(file->fileId);
    ASSERT_TRUE(runMainUntil([] { return alertShows("微博分享", "绑定微博失败"); }));
    ui.advance(1);
    EXPECT_FALSE(share.customWebViewController);
    EXPECT_FALSE(share.isAlertActive);
    // The flow ends at the refusal: no text is asked for and no dialog follows.
    EXPECT_TRUE(requests("/getMicroblogShareFileMsg.action").empty());
    closeAlerts();
    // A bind result from another host is not believed.
    EXPECT_EQ(share.handleCustomURI("http://elsewhere.example/x?bindResult=1&microblogCode=9#microblogBind"), false);
    // Gives anything the address might have started time to run before the code is checked.
    ui.advance(0.1);
    EXPECT_NE(share.microblogCode, "9");

    // The settings screen's bind pushes the page and pops it once bound.
    share.pushMicroblogBindToNavigationController(navigation, false);
    // The title tells the two ways apart: binding from the settings reports under "微博绑定", binding
    // during a share under "微博分享".
    ASSERT_TRUE(runMainUntil([] { return alertShows("微博绑定", "绑定微博成功"); }));
    ui.advance(1);
    EXPECT_FALSE(std::dynamic_pointer_cast<MicroblogWebViewController>(navigation->topViewController()));
    EXPECT_FALSE(share.bBind);
    EXPECT_FALSE(share.isAlertActive);
}

TEST_F(MicroblogFlowTest, TheAccountDialogKeepsThePasswordOutOfTheUserDefaults) {
    auto& share = MicroblogShare::instance();
    share.setupMicroLoginView("登录到新浪微博");
    ui.advance(0.6);
    ASSERT_TRUE(share.microblogBindController && share.microblogBindController->accountField);
    EXPECT_TRUE(ui.findByText("登录到新浪微博"));
    share.microblogBindController->accountField->setText("weibo-user");
    share.microblogBindController->passwordField->setText("s3cret");
    ui.tap("确定");
    ui.advance(0.6);
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.objectForKey("microblog_account").toText(), "weibo-user");
    // Account and password part ways: the account goes to the user defaults, the password is found
    // only through storedPassword and is also wiped from its field.
    EXPECT_TRUE(defaults.objectForKey("microblog_password").isNull());
    EXPECT_EQ(MicroblogShare::storedPassword("weibo-user"), "s3cret");
    EXPECT_TRUE(share.microblogBindController->passwordField->text().empty());

    // An incomplete entry asks again, with the account prefilled.
    platform::Dictionary incomplete;
    incomplete.set("microblogUsername", platform::Value("weibo-user"));
    incomplete.set("microblogPassword", platform::Value(""));
    // An empty password makes the entry incomplete. Besides asking again, this removes the
    // password stored above, as the check further down shows.
    share.microblogBindReturn(incomplete);
    ui.advance(0.6);
    EXPECT_TRUE(ui.findByText("请正确输入帐号信息"));
    EXPECT_EQ(share.microblogBindController->accountField->text(), "weibo-user");
    EXPECT_FALSE(MicroblogShare::storedPassword("weibo-user"));
    ui.tap("取消");
    ui.advance(0.6);
    EXPECT_TRUE(alertShows("微博分享", "没有已绑定的微博帐号"));
}

// --- The web-page share menu

struct MenuListener : ShareViewDelegate {
    // Keeps the types in the order of the taps, so the test can compare the whole sequence at
    // once.
    void selectMenuType(int type) override { types.push_back(type); }
    std::vector<int> types;
};

TEST_F(SocialShareTest, TheWebPageMenuHasFourFixedRowsAndTheThirdSendsSeven) {
    auto menu = std::make_shared<ShareViewController>();
    auto listener = std::make_shared<MenuListener>();
    menu->setDelegate(listener);
    show(menu);
    ASSERT_TRUE(menu->myTableView);
    EXPECT_FALSE(menu->myTableView->isScrollEnabled());
    EXPECT_EQ(menu->myTableView->numberOfRowsInSection(0), 4);
    EXPECT_EQ(menu->shareNameArray, (std::vector<std::string>{"微信", "微信朋友圈", "易信", "易信朋友圈"}));
    ui.tap("易信");
    ui.tap("微信朋友圈");
    // The third row sends 7 and the second 6, in the order tapped; these are the types that the
    // senders take for YiXin's chat and WeChat's timeline.
    EXPECT_EQ(listener->types, (std::vector<int>{7, 6}));
}

}  // namespace
}  // namespace sharetest

namespace sharetest {
namespace {

// Builds an action that the activity screen accepts: type 1, no JSON error and a period that
// contains the present. Tests change one property to get an action that is left out.
std::shared_ptr<CARespAction> shareAction(const std::string& name, const std::string& account) {
    auto action = std::make_shared<CARespAction>();
    action->actionId = "act_" + name;
    action->actionType = 1;
    platform::Dictionary params;
    params.set("name", platform::Value(name));
    // Without an account the key is left out altogether, not set to an empty text.
    if (!account.empty()) params.set("account", platform::Value(account));
    // From an hour before now to an hour after, so the action is running however long the test
    // takes within that hour.
    params.set("fromTime", marketingtest::actionTime(-3600));
    params.set("toTime", marketingtest::actionTime(3600));
    action->actionParam = params;
    return action;
}

class ActivityShareTest : public SocialShareTest {
protected:
    void TearDown() override {
        // The action list is shared by the whole process, so actions left in it would add rows to
        // the next test's screen.
        ActionList::instance().reset();
        SocialShareTest::TearDown();
    }

    std::shared_ptr<ActivityViewController> openActivities(const std::string& name) {
        file = rootEntry(name);
        EXPECT_TRUE(file);
        auto screen = std::make_shared<ActivityViewController>();
        // A missing entry is only recorded above, so the id falls back to 0 here instead of
        // reading through a null pointer.
        screen->fileId = file ? file->fileId : 0;
        show(screen);
        return screen;
    }
};

TEST_F(ActivityShareTest, WithoutActionsAPhoneShowsOneBlankRowThatSendsNothing) {
    const auto screen = openActivities("doc.txt");
    EXPECT_EQ(screen->title(), "活动");
    ASSERT_EQ(screen->activityTable->numberOfRowsInSection(0), 1);
    EXPECT_EQ(screen->activityTable->rectForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0)).height(), 64);
    // Calls the selection handler directly, since the blank row has no text for the driver to tap.
    screen->tableViewDidSelectRowAtIndexPath(*screen->activityTable, platform::ui::IndexPath::forRow(0, 0));
    settle();
    EXPECT_TRUE(requests("/shareFile.action").empty());
    EXPECT_FALSE(screen->indicatorView->isAnimating());
}

TEST_F(ActivityShareTest, AnActivityRowSharesToItsAccountAndShowsTheResult) {
    auto broken = shareAction("broken", "x@y.com");
    broken->jsonError = platform::Error{"json", 1, {}};
    auto other = shareAction("other type", "x@y.com");
    other->actionType = 2;
    // Of the four actions, the one with the JSON error and the one of type 2 are left out. The one
    // without an account stays in the list, although it cannot be shared to.
    ActionList::instance().processNewActionList({shareAction("春季活动", "friend@example.com"), broken, other,
                                          shareAction("无账号", "")});
    const auto screen = openActivities("doc.txt");
    ASSERT_EQ(screen->activityTable->numberOfRowsInSection(0), 3);   // the blank row, then two share actions
    keepRender("activities.png");
    // One share at a time: a second tap while the first waits for its answer sends nothing. The
    // answer is held, so that its toast cannot come up under the second tap.
    server().holdAnswers("/shareFile.action", true);
    ui.tap("春季活动");
    EXPECT_TRUE(runMainUntil([&] { return server().heldRequests("/shareFile.action").size() == 1; }));
    ui.tap("春季活动");
    server().holdAnswers("/shareFile.action", false);
    // Switching the hold off does not by itself answer the request already waiting, so it is
    // released separately.
    server().releaseHeldRequests();
    ASSERT_TRUE(runMainUntil([&] { return !screen->indicatorView->isAnimating(); }));   // the answer came
    drain();
    const auto sent = requests("/shareFile.action");
    // Counted after the answer and a drain, so a second request that was merely late would be seen
    // as well.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(server().lastRequest("/shareFile.action")->param("shareEmail"), "friend@example.com");
    EXPECT_TRUE(toastShows("分享成功"));
    EXPECT_EQ(rewards(), 1u);
    ui.advance(3);

    // Row 0 is blank and row 1 is the first activity, so row 2 is the one without an account; its
    // selection sends nothing.
    screen->tableViewDidSelectRowAtIndexPath(*screen->activityTable, platform::ui::IndexPath::forRow(2, 0));   // no account
    settle();
    EXPECT_EQ(requests("/shareFile.action").size(), 1u);

    server().failNextRequests("/shareFile.action", 1, "CopyFileOverLimitedNumError");   // 6107
    // The row reacts again, so the answer to the first share also ended the one-at-a-time block.
    ui.tap("春季活动");
    drain();
    EXPECT_TRUE(toastShows("分享失败"));
    EXPECT_EQ(rewards(), 1u);
    EXPECT_FALSE(screen->indicatorView->isAnimating());
}

// --- The older share sheet

TEST_F(ActivityShareTest, TheOlderSheetOffersPhoneMicroblogAndMailAndAFinishedShareShowsItsToast) {
    file = rootEntry("doc.txt");
    ASSERT_TRUE(file);
    auto& share = Share::instance();
    const auto names = [](const std::vector<std::shared_ptr<ShareParam>>& list) {
        std::vector<std::string> out;
        for (const auto& each : list) out.push_back(each->name);
        return out;
    };
    EXPECT_EQ(names(Share::buildShareList()), (std::vector<std::string>{"手机", "新浪微博", "邮箱"}));
    EXPECT_EQ(names(Share::buildAlertShareList()), (std::vector<std::string>{"新浪微博"}));
    ActionList::instance().processNewActionList({shareAction("春季活动", "friend@example.com")});
    // Activities come before the three fixed entries.
    EXPECT_EQ(names(Share::buildShareList()), (std::vector<std::string>{"春季活动", "手机", "新浪微博", "邮箱"}));
    // Removes the activity, so the sheet opened below has the fixed entries alone.
    ActionList::instance().reset();

    share.popShareActionSheet(file, nullptr, nullptr);   // neither a bar item nor a view
    EXPECT_FALSE(share.isShareActive());
    const auto list = FileListHandOffs::installed().shareScreen(file, {});
    show(list);
    share.popShareActionSheet(file, nullptr, list->view());
    ui.advance(0.6);
    EXPECT_TRUE(share.isShareActive());
    for (const char* entry : {"手机", "新浪微博", "邮箱", "取消"}) EXPECT_TRUE(ui.findByText(entry)) << entry;
    ui.tap("取消");
    ui.advance(0.6);
    EXPECT_FALSE(share.isShareActive());

    int posted = 0;
    // The token has to be kept in a variable: the observation lasts as long as the token does.
    auto token = platform::NotificationCenter::defaultCenter().observe("IsAlertActiveNotification", nullptr,
                                                                       [&](const platform::Notification&) { ++posted; });
    share.popAlertShareActionSheet(file);
    ui.advance(0.6);
    EXPECT_TRUE(share.isAlertActive());
    EXPECT_TRUE(ui.findByText("不再提示"));
    ui.tap("不再提示");
    ui.advance(0.6);
    EXPECT_FALSE(share.isAlertActive());
    // One notification in all for opening and closing the alert sheet.
    EXPECT_EQ(posted, 1);

    // No share is sent here: the finish notification is posted by hand with a false result, and
    // the sheet's object answers it with the failure toast.
    platform::Dictionary info;
    info.set(FSMFileOperatorResultKey, platform::Value(false));
    platform::NotificationCenter::defaultCenter().post(FSMShareFileDidFinishNotification, nullptr, info);
    ui.advance(0.1);
    EXPECT_TRUE(toastShows("分享失败"));
}

}  // namespace
}  // namespace sharetest
