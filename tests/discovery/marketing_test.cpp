// The marketing engines against the emulator: the action list and its filters, the display rules of
// adverts with their per-user bookkeeping, the traffic-coin grant and balance, and activity link
// sharing with the callbacks of confirmed shares.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "discovery/ActionList.h"
#include "discovery/AdvertisementDisplayInfo.h"
#include "discovery/FlowMarketingManager.h"
#include "discovery/screens/DiscoveryScreens.h"
#include "messages_fixture.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/label.h"
#include "server/outside_hosts.h"
#include "share/SocialSenders.h"
#include "support/cloud_client_support.h"
#include "support/marketing_actions.h"

namespace msgtest {
namespace {

using marketingtest::action;
using marketingtest::publish;

// Given to ui.advance() to move the clock on by one day, so that the count of closes per day
// starts again.
constexpr double kDay = 86400;

// Gives a test an empty action list, a presenter that records instead of showing, and the emulator
// as the source of the list. Tests then put their own lists in with publish(), and reach the
// manager through its singleton, whose memory has to be wiped between tests.
class MarketingTest : public MessagesFixture {
protected:
    void SetUp() override {
        MessagesFixture::SetUp();
        // Set before the waiting and the tests below, so that a later loadActionList() asks the
        // emulator's configuration host.
        CAClientServices::setUrl(CAOutsideService::ActionList, server().outsideHosts().configServiceUrl());
        // The launch's activation fetched the list: its answer lands before the test's own lists.
        ASSERT_TRUE(testsupport::settleCloudTasks()) << "requests keep coming";
        // Has to come after the requests have settled. An answer that landed later would fill the
        // list again and replace what the test publishes.
        marketingtest::forgetActions();
        presenter_.emplace();
    }
    // Takes things down before the base fixture does, since the presenter and the service address
    // were set up on top of it.
    void TearDown() override {
        marketingtest::forgetActions();
        presenter_.reset();
        // The link sender is static and WebShareTest installs one that captures its own fixture,
        // so the regular sender goes back in before that object is destroyed.
        installMarketingLinkSender();
        CAClientServices::setUrl(CAOutsideService::ActionList, {});
        MessagesFixture::TearDown();
    }
    marketingtest::RecordingPresenter& presenter() { return *presenter_->presenter; }
    FlowMarketingManager& manager() { return FlowMarketingManager::instance(); }
    // A new run of the app: nothing in memory, the bookkeeping files stay.
    void newRun(const ActionList::Actions& actions) {
        // Forgetting first drops the hiding that holds for one run. What still hides an advert
        // after this call therefore comes from the counts in the user's file.
        marketingtest::forgetActions();
        publish(actions);
    }
    std::optional<platform::Dictionary> params(std::initializer_list<platform::Dictionary::Entry> entries) {
        return platform::Dictionary(entries);
    }

    // Optional so that the scope starts in SetUp(), after the base fixture is ready, and can end
    // in TearDown() before the base is taken down.
    std::optional<marketingtest::PresenterScope> presenter_;
};

// --- The action list

TEST_F(MarketingTest, BeforeTheFirstAnswerOnlyTheShareListAndTheMaskHaveValues) {
    // The filtered lists tell "no answer yet" (no value) from "nothing matches" (an empty list).
    // shareList() is empty in both cases, and the mask has its sixteen low bits set as long as no
    // action narrows it.
    auto& list = ActionList::instance();
    EXPECT_FALSE(list.actionList());
    EXPECT_TRUE(list.shareList().empty());
    EXPECT_FALSE(list.flowFreeList());
    EXPECT_FALSE(list.webShareList());
    EXPECT_FALSE(list.advertisementList());
    EXPECT_FALSE(list.alertAdvertisementList());
    EXPECT_EQ(list.currentShareOptions(nullptr), 0xFFFFu);
    // An answer, even without a match, gives empty lists.
    publish({action("tip", 3)});
    ASSERT_TRUE(list.advertisementList());
    EXPECT_TRUE(list.advertisementList()->empty());
}

// Both ends of the window are exclusive: a start or an end equal to the present moment does not
// count as inside. A missing or unreadable time makes the action not current, rather than leaving
// that side open.
TEST_F(MarketingTest, AnActionIsCurrentOnlyStrictlyInsideItsWindow) {
    using marketingtest::actionTime;
    struct Case {
        const char* name;
        std::optional<std::string> from, to;
        bool current;
    } cases[] = {
        {"inside", actionTime(-1), actionTime(1), true},
        {"starts now", actionTime(0), actionTime(60), false},
        {"ends now", actionTime(-60), actionTime(0), false},
        {"no start", std::nullopt, actionTime(60), false},
        {"unreadable end", actionTime(-60), "tomorrow", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // action() supplies a window of its own, so both times are removed first. A row with
        // std::nullopt then really tests a missing key.
        auto banner = action("b", 5);
        banner->actionParam->remove("fromTime");
        banner->actionParam->remove("toTime");
        if (c.from) banner->actionParam->set("fromTime", *c.from);
        if (c.to) banner->actionParam->set("toTime", *c.to);
        publish({banner});
        EXPECT_EQ(ActionList::instance().advertisementList()->size(), c.current ? 1u : 0u);
    }
    // A "tip" and an action whose parameters were no JSON are never current.
    auto broken = action("x", 5);
    // The type and the window of this action would let it through as a banner, so the parse error
    // alone keeps it out.
    broken->jsonError = platform::Error{"json", 1, {}};
    publish({action("t", 3), broken});
    EXPECT_TRUE(ActionList::instance().advertisementList()->empty());
}

// Actions are matched by their id "share_options", whatever their type: 4 and 1 are both used
// here. The broken one is passed over, the next one decides, and the second is ignored rather than
// merged in.
TEST_F(MarketingTest, TheFirstShareOptionsActionDecidesTheMask) {
    auto first = action("share_options", 4, platform::Dictionary{{"weixin", true}, {"email", true}, {"cloud_play", true}});
    auto second = action("share_options", 1, platform::Dictionary{{"contact", true}});
    auto broken = action("share_options", 1, platform::Dictionary{{"public", true}});
    broken->jsonError = platform::Error{"json", 1, {}};
    publish({broken, first, second});
    CARespFile file;
    // Three options are on in the deciding action, yet 0x120 has two bits. The third bit, 0x4,
    // joins for a file whose mediaType is 1, 2 or 3, giving 0x124. Without a file, or with
    // mediaType 0 or 4, it stays out.
    struct Case {
        std::optional<std::int64_t> mediaType;
        std::uint64_t mask;
    } cases[] = {{std::nullopt, 0x120}, {0, 0x120}, {1, 0x124}, {2, 0x124}, {3, 0x124}, {4, 0x120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mediaType.value_or(-1));
        if (c.mediaType) file.mediaType = *c.mediaType;
        EXPECT_EQ(ActionList::instance().currentShareOptions(c.mediaType ? &file : nullptr), c.mask);
    }
    publish({action("other", 1)});
    EXPECT_EQ(ActionList::instance().currentShareOptions(nullptr), 0xFFFFu);   // no "share_options"
}

TEST_F(MarketingTest, ActivationFetchesTheDocumentAndAFailedFetchEmptiesTheList) {
    int updates = 0;
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        ACTIONLISTUPDATENOTIFICATION, nullptr, [&](const platform::Notification&) { ++updates; });
    ActionList::instance();   // observing activations
    // The parameters travel as JSON text inside the XML, and the type is a word here instead of a
    // number. The window reaches to both sides of the present, or the banner would be filtered out
    // and the size check below would fail.
    server().outsideHosts().setActionList(
        "<configs><config><id>banner1</id><type>banner</type><version>2</version><paramlist>{\"fromTime\":\"" +
        marketingtest::actionTime(-60) + "\",\"toTime\":\"" + marketingtest::actionTime(60) +
        "\"}</paramlist></config></configs>");
    auto& app = platform::ui::ApplicationLoop::instance();
    // The app has to leave the active state first, so that becomeActive() is a real change that
    // the list can react to.
    app.resignActive();
    app.becomeActive();
    // The fetch runs in the background. The list is read after the notification, because before it
    // there is no value to dereference.
    ASSERT_TRUE(waitFor([&] { return updates == 1; }));
    ASSERT_EQ(ActionList::instance().advertisementList()->size(), 1u);
    EXPECT_EQ(ActionList::instance().advertisementList()->front()->version, "2");

    // From here a fetch fails. The failure still posts the update notification, which is what the
    // second wait relies on, and the banner fetched earlier must not survive it.
    server().outsideHosts().stop();   // the configuration host is gone
    ActionList::instance().loadActionList();
    ASSERT_TRUE(waitFor([&] { return updates == 2; }));
    // The list has a value but is empty, unlike the state before the first answer. Adverts vanish
    // and the share mask goes back to its default of 0xFFFF.
    ASSERT_TRUE(ActionList::instance().actionList());
    EXPECT_TRUE(ActionList::instance().actionList()->empty());
    EXPECT_TRUE(ActionList::instance().shareList().empty());
    EXPECT_EQ(ActionList::instance().currentShareOptions(nullptr), 0xFFFFu);
}

// --- Adverts and their display rules

TEST_F(MarketingTest, AClosedBannerHidesForTheRunAndCountsItsClosesPerDayUpToRepeatpd) {
    // "repeatpd" is the number of closes in one day after which a banner stays hidden, and it
    // arrives as text.
    const auto banner = action("banner1", 5, platform::Dictionary{{"repeatpd", "3"}});
    publish({banner});
    ASSERT_EQ(manager().currentAdvertisementAction(), banner);
    EXPECT_FALSE(manager().shouldHideAdvertisement(banner));
    manager().closeAdvertisement(banner);
    EXPECT_TRUE(manager().shouldHideAdvertisement(banner));   // for the rest of the run
    publish({banner});                                          // an update the same day keeps it hidden
    EXPECT_TRUE(manager().shouldHideAdvertisement(banner));
    // The first close was made above, so these are the second and third. Before them the stored
    // count is 1 and then 2, both under 3, so a new run shows the banner again.
    for (int closes = 2; closes <= 3; ++closes) {
        newRun({banner});
        EXPECT_FALSE(manager().shouldHideAdvertisement(banner)) << closes;
        manager().closeAdvertisement(banner);
    }
    newRun({banner});
    EXPECT_TRUE(manager().shouldHideAdvertisement(banner));   // closed three times today

    ui.advance(kDay);
    newRun({banner});
    EXPECT_FALSE(manager().shouldHideAdvertisement(banner));
    // The first close of the new day. Yesterday's count of 3 is replaced and not carried on to 4.
    manager().closeAdvertisement(banner);
    const auto path = manager().getAdvertisementPath();
    ASSERT_TRUE(path);
    EXPECT_NE(path->find("/Advertisement/displayInfo.plist"), std::string::npos);
    // Reads the file itself, so the check covers what was saved and not what the manager holds in
    // memory. The archive is a dictionary with the action's id as key.
    const auto infos = platform::KeyedUnarchiver::unarchiveFile(*path);
    ASSERT_TRUE(infos && infos->isDictionary());
    const auto info = infos->dictionary().find("banner1")->asObject<AdvertisementDisplayInfo>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->displayTimes, 1);   // a new day counts from one

    // A new campaign version restarts the count and shows at once.
    manager().closeAdvertisement(banner);
    // With the close before it and the one made earlier this day, this is the third. Closes in the
    // same run count too, although the banner is already hidden after the first.
    manager().closeAdvertisement(banner);
    newRun({banner});
    EXPECT_TRUE(manager().shouldHideAdvertisement(banner));
    // The id and the limit stay the same and just the version differs, so the count that hid the
    // banner a moment ago must belong to the version as well as to the id.
    const auto next = action("banner1", 5, platform::Dictionary{{"repeatpd", "3"}}, "2");
    publish({next});
    EXPECT_FALSE(manager().shouldHideAdvertisement(next));
}

TEST_F(MarketingTest, AnAlertClosedOnceWithOnlyOneNeverShowsAgainForThatVersion) {
    // "repeatpd" would leave room for four more closes, which shows that "onlyOne" outweighs it.
    const auto alert = action("advertisement2", 6, platform::Dictionary{{"onlyOne", "true"}, {"repeatpd", "5"}});
    // Another alert stands first in the list, so the start alert has to be picked by its id and
    // not by its place.
    publish({action("other", 6), alert});
    ASSERT_EQ(manager().currentStartAlertAdvertisementAction(), alert);
    EXPECT_FALSE(manager().shouldHideAdvertisement(alert));
    manager().closeAdvertisement(alert);
    EXPECT_TRUE(manager().shouldHideAdvertisement(alert));
    ui.advance(kDay);
    // Neither a new day nor a new run brings the alert back, so the close is remembered in the
    // file and is not subject to the daily reset.
    newRun({alert});
    EXPECT_TRUE(manager().shouldHideAdvertisement(alert));
    const auto next = action("advertisement2", 6, platform::Dictionary{{"onlyOne", "true"}}, "2");
    publish({next});
    EXPECT_FALSE(manager().shouldHideAdvertisement(next));

    // Each of the two meets half of the condition: the first has the alert type with another id,
    // the second has the right id with the banner type. Neither is taken.
    publish({action("other", 6), action("advertisement2", 5)});
    EXPECT_EQ(manager().currentStartAlertAdvertisementAction(), nullptr);
}

// For an alert, "repeatpd" limits the number of days on which it was closed. With a limit of 2,
// two closes on one day count as 1 and one more on the next day makes 2, which hides it. A
// banner's count starts again each day instead.
TEST_F(MarketingTest, AnAlertWithoutOnlyOneCountsOneCloseADay) {
    const auto alert = action("advertisement2", 6, platform::Dictionary{{"repeatpd", "2"}});
    publish({alert});
    manager().closeAdvertisement(alert);
    manager().closeAdvertisement(alert);   // the same day: still one
    // A closed alert is not hidden for the rest of the run, as a closed banner is. The count alone
    // decides.
    EXPECT_FALSE(manager().shouldHideAdvertisement(alert));
    ui.advance(kDay);
    manager().closeAdvertisement(alert);   // another day: two
    EXPECT_TRUE(manager().shouldHideAdvertisement(alert));
}

TEST_F(MarketingTest, AnotherUserUsesTheirOwnBookkeepingFiles) {
    const auto banner = action("banner1", 5);   // no "repeatpd": once a day
    publish({banner});
    manager().closeAdvertisement(banner);
    const auto firstPath = manager().getAdvertisementPath();
    signOut();
    // Without a user there is no path for the file, and so no place to keep counts.
    EXPECT_FALSE(manager().getAdvertisementPath());
    EXPECT_FALSE(manager().checkDisplayForAdvertisement(banner));   // nobody signed in: no display
    signIn("friend");
    publish({banner});
    const auto secondPath = manager().getAdvertisementPath();
    ASSERT_TRUE(firstPath && secondPath);
    EXPECT_NE(*firstPath, *secondPath);
    // Neither the first user's count nor the hiding in memory for this run applies to the second
    // user.
    EXPECT_FALSE(manager().shouldHideAdvertisement(banner));
    signOut();
    signIn("demo");
    publish({banner});
    EXPECT_TRUE(manager().shouldHideAdvertisement(banner));   // the first user closed it today
}

TEST_F(MarketingTest, AClickedBannerOpensItsTargetOrTheMarketPageAndAnAlertWithoutTargetNothing) {
    // The high "repeatpd" keeps the daily limit out of play, so what hides the two banners after
    // one click is the click itself.
    const auto banner = action("banner1", 5, platform::Dictionary{{"targetUrl", "http://h/t"}, {"repeatpd", "9"}});
    const auto plain = action("banner2", 5, platform::Dictionary{{"repeatpd", "9"}});
    const auto alert = action("advertisement2", 6);
    publish({banner, plain, alert});
    manager().clickAdvertisement(banner, nullptr);
    manager().clickAdvertisement(plain, nullptr);
    manager().clickAdvertisement(alert, nullptr);
    manager().clickAdvertisement(nullptr, nullptr);
    // Four clicks open two pages. The banner without "targetUrl" falls back to the market page on
    // the server, while the alert without one and the null action open nothing.
    EXPECT_EQ(presenter().pages, (std::vector<std::string>{
                                     "sso:http://h/t", "sso:" + server().baseUrl() + FlowMarketingManager::kMarketPath}));
    EXPECT_EQ(manager().currentHiddenAdvertisementIds(), (std::vector<std::string>{"banner1", "banner2"}));
    EXPECT_FALSE(manager().shouldHideAdvertisement(alert));   // a click does not count for alerts
}

// --- Traffic coins

class CoinGrantTest : public MarketingTest {
protected:
    // The base comes first because setLoginName() copies the info of the signed-in user. The
    // number set here qualifies for a grant, so tests that need another login set it themselves.
    void SetUp() override {
        MarketingTest::SetUp();
        setLoginName("13800138000");
    }
    // Makes a changed copy and sets it as a whole, so that holders of the old user info do not see
    // it change. Needs a signed-in user, since the current info is dereferenced.
    static void setLoginName(const std::string& name) {
        auto user = std::make_shared<CARespUserInfo>(*APIUtil::getUserInfo());
        user->loginName = name;
        APIUtil::setUserInfo(user);
    }
    // Asks for a grant and waits until its tip shows and its request's task has finished: a grant
    // asked while the last one is still under way is not the case these tests look at.
    void grantAndWaitForTheTip() {
        // A failed ASSERT leaves this helper but not the test, which is why callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE. The tips must be empty beforehand, or the wait could be
        // satisfied by an old one.
        ASSERT_TRUE(manager().grantCoin());
        ASSERT_TRUE(waitFor([&] {
            return !presenter().tips.empty() && CloudAPITaskManager::instance().operationCount() == 0;
        }));
    }
    // Builds one campaign action of type 2 per task, in the given order, with ids such as
    // "flow_t1".
    static ActionList::Actions flowFree(std::initializer_list<const char*> tasks) {
        ActionList::Actions list;
        for (const char* task : tasks) list.push_back(action(std::string("flow_") + task, 2, platform::Dictionary{{"taskid", task}}));
        return list;
    }
};

TEST_F(CoinGrantTest, TheGrantAsksForTheLaterFlowFreeTaskAndShowsTheResult) {
    publish(flowFree({"t1", "t2"}));
    server().setNextGrantResult(1);
    ASSERT_NO_FATAL_FAILURE(grantAndWaitForTheTip());
    const auto asked = requests("/mkt/grantCoin.action");
    ASSERT_EQ(asked.size(), 1u);
    // Of several campaigns the last in the list is asked for, while for "share_options" the first
    // one decides. The parameter is "taskid" in the action and "taskId" in the request.
    EXPECT_EQ(asked[0].param("taskId"), "t2");
    EXPECT_EQ(presenter().tips, std::vector<std::int32_t>{1});

    // Results 2 and 3 of the server reach the presenter unchanged. A request that fails has no
    // result, and the client reports 100 for it.
    struct Case {
        const char* name;
        std::function<void()> arm;
        std::int32_t tip;
    } cases[] = {
        {"daily limit", [&] { server().setNextGrantResult(2); }, 2},
        {"pool exhausted", [&] { server().setNextGrantResult(3); }, 3},
        {"failure", [&] { server().failNextRequests("/mkt/grantCoin.action", 1, "ServiceUnavailable", 503); }, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The helper waits until there is a tip, so the one from the round before has to go first.
        presenter().tips.clear();
        c.arm();
        ASSERT_NO_FATAL_FAILURE(grantAndWaitForTheTip());
        EXPECT_EQ(presenter().tips, std::vector<std::int32_t>{c.tip});
    }
}

TEST_F(CoinGrantTest, OnlyAMobileLoginNameDuringACampaignQualifies) {
    // The part before the "@", or the whole name if there is none, has to look like a mobile
    // number. The rejected rows break this in different ways: a letter among the digits, no
    // number, a first digit of 2, and ten digits instead of eleven.
    struct Case {
        const char* login;
        bool grants;
    } cases[] = {{"13800138000", true},       {"13800138000@mail.example", true}, {"1380013800a@mail.example", false},
                 {"demo@mail.example", false}, {"23800138000", false},             {"1380013800", false}};
    // With a campaign running throughout the loop, the login name is the one thing that changes
    // the outcome.
    publish(flowFree({"t1"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        setLoginName(c.login);
        EXPECT_EQ(manager().canGrantCoin(), c.grants);
    }
    setLoginName("13800138000");
    publish({});   // the campaign is over
    EXPECT_FALSE(manager().canGrantCoin());
    EXPECT_FALSE(manager().grantCoin());
    // Waits for tasks under way, because a request sent late would otherwise escape the check that
    // none was made.
    ASSERT_TRUE(testsupport::settleCloudTasks()) << "requests keep coming";
    EXPECT_TRUE(requests("/mkt/grantCoin.action").empty());
}

TEST_F(CoinGrantTest, TheTipShowsTheTextOfEachResult) {
    struct Case {
        std::int32_t result;
        const char* text;
    } cases[] = {{1, "您已获赠1M流量"},
                 {2, "您已达每日获赠流量上限，明天继续加油！"},
                 {3, "今天的流量已经被小伙伴们领完啦，明天继续加油吧"},
                 {100, "赠送失败，重新试一次吧！"}};
    for (const auto& c : cases) {
        const auto tip = makeGrantCoinResultTip(GrantCoinResultData(c.result, std::nullopt));
        ASSERT_TRUE(tip) << c.result;
        // Collects the text of every label directly inside the tip, so a second label or a missing
        // one fails the comparison as well as a wrong text.
        std::vector<std::string> texts;
        for (const auto& view : tip->subviews())
            if (const auto label = std::dynamic_pointer_cast<platform::ui::Label>(view)) texts.push_back(label->text());
        EXPECT_EQ(texts, std::vector<std::string>{c.text});
    }
    // A result without a text of its own gives no view at all, so callers have to expect null.
    EXPECT_FALSE(makeGrantCoinResultTip(GrantCoinResultData(7, std::nullopt)));
}

TEST_F(CoinGrantTest, TheBalanceLabelCapsAtFourDigitsAndFallsBackToTheAppName) {
    EXPECT_FALSE(manager().userCoinConut());   // no operator token
    const std::string token = "token-of-demo";
    // The server has to know the token before the client uses it, or the balance request would not
    // belong to a user.
    ASSERT_TRUE(server().addOperatorAccessToken(token, "demo"));
    APIUtil::setEAccessToken(token);
    int answers = 0;
    const auto observer = platform::NotificationCenter::defaultCenter().observe(
        GETUSERCOINMSGNOTIFICATION, nullptr, [&](const platform::Notification&) { ++answers; });
    // 9999 is the last balance shown in full, and 10000 already becomes "9999+". After a failed
    // request the label shows the app's name, not the balance of the row before.
    struct Case {
        std::function<void()> arm;
        const char* label;
    } cases[] = {
        {[&] { server().setCoinBalance(9999); }, "9999牛"},
        {[&] { server().setCoinBalance(10000); }, "9999+牛"},
        {[&] { server().failNextRequests("/getUserCoin.action", 1, "ServiceUnavailable", 503); }, "Vantro"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Taken before the request, so the wait ends with this row's answer and not an earlier
        // one. The notification is also posted when the request fails, or the last row would never
        // finish.
        const int before = answers;
        c.arm();
        ASSERT_TRUE(manager().userCoinConut());
        ASSERT_TRUE(waitFor([&] { return answers > before; }));
        EXPECT_EQ(manager().getCoinConut(), c.label);
    }
    // The token is held outside the fixture, so it is cleared here to keep later tests from
    // starting with one.
    server().setCoinBalance(std::nullopt);
    APIUtil::setEAccessToken(std::nullopt);
}

TEST_F(CoinGrantTest, TheTrafficAppIsOpenedEachTimeAndMarkedOnce) {
    // User defaults outlast a test, so the mark is removed both before the first call and at the
    // end.
    platform::UserDefaults::standard().removeObjectForKey("VantroUseMark");
    manager().gotoFlowCoin();   // not installed: its store page
    EXPECT_TRUE(manager().isVantroUsed());
    platform::UrlSchemes::setInstalled("vantro", true);
    manager().gotoFlowCoin();
    manager().gotoFlowCoin();
    const auto opened = platform::UrlSchemes::openedURLs();
    ASSERT_EQ(opened.size(), 3u);
    // The first call fell back to another address because the app was not installed, yet it set
    // the mark all the same. The two calls after the installation both open the app's own scheme.
    EXPECT_NE(opened[0], FlowMarketingManager::kVantroScheme);
    EXPECT_EQ(opened[1], FlowMarketingManager::kVantroScheme);
    EXPECT_EQ(opened[2], FlowMarketingManager::kVantroScheme);
    EXPECT_TRUE(manager().isVantroUsed());
    platform::UserDefaults::standard().removeObjectForKey("VantroUseMark");
}

// --- Activity link sharing

TEST_F(MarketingTest, TheSessionKeyLeavesEveryAddressThatIsShared) {
    // The key goes together with its value up to the next "&", and that "&" stays:
    // "?sessionKey=abc&taskId=7" becomes "?&taskId=7", and a key in the middle leaves "&&". At the
    // end of the address the "&" before the key goes too. If nothing remains, there is no address
    // to share.
    struct Case {
        const char* url;
        std::optional<std::string> shared;
    } cases[] = {
        {"http://h/a?sessionKey=abc&taskId=7", "http://h/a?&taskId=7"},
        {"http://h/a?taskId=7&sessionKey=abc", "http://h/a?taskId=7"},
        {"http://h/a?taskId=7", "http://h/a?taskId=7"},
        {"sessionKey=abc", std::nullopt},
        {"", std::nullopt},
        // Every key goes, not only the first.
        {"http://h/a?sessionKey=a&taskId=7&sessionKey=b", "http://h/a?&taskId=7"},
        {"http://h/a?sessionKey=a&x=1&sessionKey=b&y=2", "http://h/a?&x=1&&y=2"},
    };
    for (const auto& c : cases) EXPECT_EQ(FlowMarketingManager::stringByRemoveSessionKeyFromUrl(c.url), c.shared) << c.url;

    // The value runs to the next "&" or to the end, wherever the parameter stands. A similar name
    // such as "task" does not match, and gives no value rather than an empty one.
    struct TaskCase {
        const char* url;
        std::optional<std::string> task;
    } tasks[] = {{"http://h/a?taskId=7&x=1", "7"}, {"http://h/a?x=1&taskId=8", "8"}, {"http://h/a?task=7", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : tasks) EXPECT_EQ(FlowMarketingManager::findTaskIdFromUrl(c.url), c.task) << c.url;
}

// One call of the link sender, as recorded by WebShareTest. The defaulted comparison lets a test
// check a whole list of calls, with their order, in one step.
struct SentLink {
    int type;
    std::string url, title, text;
    std::optional<std::string> picture;
    bool operator==(const SentLink&) const = default;
};

class WebShareTest : public MarketingTest {
protected:
    void SetUp() override {
        MarketingTest::SetUp();
        FlowMarketingManager::setLinkSender([this](int type, const std::string& url, const std::optional<std::string>& img,
                                                   const std::string&, const std::string& title, const std::string& text) {
            // The fields are filled by position, and the picture comes last here although the
            // sender receives it third. The sender's fourth argument is not recorded.
            sent.push_back({type, url, title, text, img});
        });
        callbacks_ = platform::NotificationCenter::defaultCenter().observe(
            WEBSHARECALLBACKNOTIFICATION, nullptr, [this](const platform::Notification& note) {
                callbacks.push_back(note.userInfo.find("callbackurl")->toText());
            });
    }
    // The task id is added to whatever the test passes in. It ties the action to pages whose
    // address contains "taskId=7".
    static std::shared_ptr<CARespAction> webShare(platform::Dictionary params) {
        params.set("taskId", "7");
        return action("web7", 4, std::move(params));
    }

    std::vector<SentLink> sent;
    std::vector<std::string> callbacks;
    // Declared last and therefore released first, before the vector that its callback writes to.
    std::shared_ptr<void> callbacks_;
};

TEST_F(WebShareTest, AnActivityPageIsSharedWithoutItsSessionKeyAndWithTheDefaults) {
    publish({webShare({{"content", "快来"}, {"iconUrl", "http://h/i.png"}})});
    const std::string page = "http://h/a?sessionKey=abc&taskId=7";
    manager().shareWebLinkWithWebShareType(page, 5);
    manager().shareWebLinkWithWebShareType(page, 6);
    // This call and the one with the empty address must leave no trace: four calls give two
    // entries in the list below.
    manager().shareWebLinkWithWebShareType(page, 9);   // no such channel
    manager().shareWebLinkWithWebShareType("", 5);
    const std::string link = "http://h/a?&taskId=7";
    // The action has no title, so channel 5 gets the default one, while channel 6 gets the share
    // text as its title.
    EXPECT_EQ(sent, (std::vector<SentLink>{{5, link, "Aurin云", "快来", "http://h/i.png"},
                                           {6, link, "快来", "快来", "http://h/i.png"}}));

    // No action for the task: the page's own address and the default text.
    sent.clear();
    // The published action belongs to task 7, so nothing matches here. The picture is missing as
    // well, since it would have come from the action.
    manager().shareWebLinkWithWebShareType("http://h/b?taskId=8", 8);
    EXPECT_EQ(sent, (std::vector<SentLink>{{8, "http://h/b?taskId=8", "Aurin云", FlowMarketingManager::kDefaultShareText,
                                            std::nullopt}}));
}

TEST_F(WebShareTest, AConfirmedShareCallsTheTasksCallbackPageOfItsChannel) {
    publish({webShare({{"callbackUrl_WXTL", "http://h/cb6"}, {"callbackUrl_YX", "http://h/cb7"}})});
    const std::string page = "http://h/a?taskId=7";
    // The channel selects the parameter: 6 reads "callbackUrl_WXTL" and 7 reads "callbackUrl_YX".
    // A channel without its parameter posts nothing, and neither does an error code other than 0.
    struct Case {
        const char* name;
        int type;
        bool weChat;
        int errCode;
        std::vector<std::string> posted;
    } cases[] = {
        {"timeline with its page", 6, true, 0, {"sso:http://h/cb6"}},
        {"chat without a page", 5, true, 0, {}},
        {"failed share", 6, true, -2, {}},
        {"YiXin chat", 7, false, 0, {"sso:http://h/cb7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        callbacks.clear();
        if (c.weChat)
            manager().setCurWeChatShareLink(page, c.type);
        else
            manager().setCurYiXinShareLink(page, c.type);
        if (c.weChat)
            manager().processWeChatResponse(c.errCode);
        else
            manager().processYiXinResponse(c.errCode);
        EXPECT_EQ(callbacks, c.posted);
        // The pending share is used up by its answer, whether it succeeded, failed or had no
        // callback page. A second answer must not find the old channel.
        EXPECT_EQ(manager().curWebShareType(), 0);
    }

    // A WeChat answer after a later YiXin share finds no pending WeChat link.
    callbacks.clear();
    manager().setCurWeChatShareLink(page, 6);
    // Replaces the pending WeChat share. Channel 6 does have a callback page, so the empty result
    // below comes from the replaced link and not from a missing page.
    manager().setCurYiXinShareLink(page, 8);
    manager().processWeChatResponse(0);
    EXPECT_TRUE(callbacks.empty());
    // A text share (no link) confirmed: nothing.
    manager().setCurWeChatShareLink(std::nullopt, 6);
    manager().processWeChatResponse(0);
    EXPECT_TRUE(callbacks.empty());
}

TEST_F(WebShareTest, AnAlertAdvertIsSharedToTheTimelinesOnly) {
    const auto alert = action("advertisement2", 6, platform::Dictionary{{"shareUrl", "http://h/s"}, {"title", "T"}});
    // Of the four channels just 6 and 8 send. The action has a title but no text, so the title is
    // used as it is and the default share text fills the gap.
    for (int type : {5, 6, 7, 8}) manager().shareAlertAction(alert, type);
    // Uses a channel that does send, so the missing address is what stops it.
    manager().shareAlertAction(action("advertisement2", 6), 6);   // no "shareUrl": nothing
    EXPECT_EQ(sent, (std::vector<SentLink>{{6, "http://h/s", "T", FlowMarketingManager::kDefaultShareText, std::nullopt},
                                           {8, "http://h/s", "T", FlowMarketingManager::kDefaultShareText, std::nullopt}}));
}

}  // namespace
}  // namespace msgtest
