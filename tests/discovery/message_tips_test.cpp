// Unread tips per category, the periodic check, the mail tips and the mail reminder.
#include <gtest/gtest.h>

#include "CloudAPI/Classes/CAMessageTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "discovery/MailVelto.h"
#include "discovery/MessageTips.h"
#include "messages_fixture.h"
#include "platform/foundation/user_defaults.h"
#include "storage/MEUserDefaults.h"

namespace msgtest {
namespace {

// Drives the tips through their public calls against the emulated service and notes what their
// blocks announce. The answers come later, so each test waits for an announcement before it reads
// the state.
class MessageTipsTest : public MessagesFixture {
protected:
    // Adds a message of source 2, the category the share tests watch with type 2, and returns its
    // id.
    std::int64_t addShareMessage(const std::string& title, std::int64_t readStatus, std::int64_t created) {
        return *server().addMessage({.loginName = "demo", .source = 2, .title = title, .readStatus = readStatus,
                                     .created = created});
    }
    // A category tip whose changed block keeps what it heard last.
    struct Watched {
        std::shared_ptr<MessageCenterTypeTips> tips;
        // Empty until the first announcement, which is different from having heard false. An empty
        // optional equals neither true nor false, so a wait for either value cannot end too early.
        std::shared_ptr<std::optional<bool>> last = std::make_shared<std::optional<bool>>();
    };
    Watched watch(std::int32_t type) {
        Watched watched;
        // The block holds its own share of last, so it can write there even when the Watched was
        // copied or is already gone.
        watched.tips = MessageTips::instance().getMessageTipsWithType(type, [last = watched.last](bool have) { *last = have; });
        return watched;
    }
    // With refresh the service is asked again; without it a page that is already kept can answer.
    // If no answer comes in time, the test is marked failed and an empty list is returned.
    UserMessages load(MessageCenterTypeTips& tips, bool refresh) {
        // Shared with the block, since a late answer may arrive after this function has returned.
        auto list = std::make_shared<std::optional<UserMessages>>();
        auto done = [list](const UserMessages& messages) { *list = messages; };
        if (refresh) tips.refreshMessageList(done);
        else tips.loadMessageList(done);
        EXPECT_TRUE(waitFor([&] { return list->has_value(); }));
        return list->value_or(UserMessages{});
    }
};

TEST_F(MessageTipsTest, ThePeriodicCheckQueriesThreeCategories5sAfterTheFirstRequestThenEvery1800s) {
    auto& hub = MessageTips::instance();
    // The check's queries: the three categories' (the message centre, once made, asks for the
    // user's own messages too).
    const auto checks = [&] {
        std::vector<emu::RecordedRequest> found;
        for (auto& request : requests("/queryUserMessage.action")) {
            const auto source = request.param("source").value_or("");
            if (source == "1" || source == "2" || source == "4") found.push_back(std::move(request));
        }
        return found;
    };
    hub.checkHaveTips();
    hub.checkHaveTips();   // pending: nothing more
    // Stops just short of the 5 s delay; the 0.2 s that follow bring the total to 5.1 s and set
    // off the check.
    advanceAndRun(4.9);
    EXPECT_TRUE(checks().empty());
    advanceAndRun(0.2);
    ASSERT_TRUE(waitFor([&] { return checks().size() == 3; }));
    std::vector<std::string> sources;
    for (const auto& request : checks()) {
        sources.push_back(request.param("source").value_or(""));
        EXPECT_EQ(request.param("pageNum"), "1");
        EXPECT_EQ(request.param("pageSize"), "50");
    }
    // The three queries may arrive in any order, so they are sorted before comparing.
    std::sort(sources.begin(), sources.end());
    EXPECT_EQ(sources, (std::vector<std::string>{"1", "2", "4"}));
    // The next round is already scheduled while the first has just run.
    EXPECT_TRUE(hub.isCheckPending());
    // The advances now add up to 5.1 + 1799 = 1804.1 s, shortly before the second round is due at
    // 5 + 1800 = 1805 s.
    advanceAndRun(1799);
    EXPECT_EQ(checks().size(), 3u);
    // The next check is due 1800 s after the first ran (within the timer's leeway).
    bool again = false;
    // The first step reaches 1805.1 s. The further ones allow for a timer that fires a little
    // late, and the loop ends as soon as six queries are seen.
    for (int step = 0; step < 5 && !again; ++step) {
        advanceAndRun(1);
        again = waitFor([&] { return checks().size() == 6; }, 2);
    }
    EXPECT_TRUE(again) << checks().size() << " checks";
}

TEST_F(MessageTipsTest, OnlyTheFirstPageOf50Counts) {
    // A larger i means an older message, so the first page ends with m50. The one unread message,
    // m55, lies on the second page and must not light the tips.
    for (int i = 1; i <= 60; ++i) addShareMessage("m" + std::to_string(i), i == 55 ? 1 : 2, 100000 - i);
    auto shares = watch(2);
    EXPECT_EQ(load(*shares.tips, true).size(), 50u);
    ASSERT_TRUE(waitFor([&] { return shares.last->has_value(); }));
    EXPECT_FALSE(shares.tips->haveTips());
    EXPECT_EQ(*shares.last, false);
}

TEST_F(MessageTipsTest, MarkingTheLastUnreadShareReadClearsEveryShareRedPoint) {
    const auto unread = addShareMessage("new share", 1, 2000);
    addShareMessage("old share", 2, 1000);
    // Two tips of the same type stand for two screens showing the same category: both must follow
    // a change made through either one.
    auto first = watch(2), second = watch(2);
    const auto list = load(*first.tips, true);
    ASSERT_EQ(list.size(), 2u);
    ASSERT_TRUE(waitFor([&] { return *first.last == true && *second.last == true; }));
    EXPECT_TRUE(second.tips->haveTips());
    // The other screen's load uses the kept page without a request.
    const auto before = requests("/queryUserMessage.action").size();
    EXPECT_EQ(load(*second.tips, false).size(), 2u);
    EXPECT_EQ(requests("/queryUserMessage.action").size(), before);

    auto succeeded = std::make_shared<std::optional<bool>>();
    // The newest message is first in the list, and it is the unread one dated 2000.
    first.tips->checkedMessage(list.front(), [succeeded](bool ok) { *succeeded = ok; });
    // The answer and the two announcements may arrive separately, so all three are awaited
    // together.
    ASSERT_TRUE(waitFor([&] { return succeeded->has_value() && *first.last == false && *second.last == false; }));
    EXPECT_EQ(*succeeded, true);
    // The message in the list the test already holds has changed, so a screen showing it needs no
    // new load.
    EXPECT_EQ(list.front()->readStatus, 2);
    EXPECT_FALSE(second.tips->haveTips());
    EXPECT_EQ(server().messageReadStatus(unread), 2);   // the opened arrival reads it at the service
}

TEST_F(MessageTipsTest, MarkAllReadAndSignOutClearTheTipsEvenWhenTheServiceFails) {
    addShareMessage("a", 1, 10);
    addShareMessage("b", 1, 20);
    auto shares = watch(2);
    // Without a block the centre's tips announce nothing here, so the test asks haveTips directly.
    auto centre = MessageTips::instance().getMessageCenterTips(nullptr);
    load(*shares.tips, true);
    ASSERT_TRUE(waitFor([&] { return *shares.last == true; }));
    EXPECT_TRUE(centre->haveTips());

    server().failNextRequests("/updateMessageInfo.action", 1, "InternalError", 500);
    auto answered = std::make_shared<std::optional<std::int64_t>>();
    shares.tips->checkedAllMessage([answered](const CloudAPIError& error) { *answered = error.code; });
    ASSERT_TRUE(waitFor([&] { return answered->has_value() && *shares.last == false; }));
    EXPECT_NE(answered->value(), 0);   // the error reaches the caller, the local state is read anyway
    EXPECT_FALSE(centre->haveTips());

    // The failed request left both messages unread at the service, so a fresh page lights the tips
    // again. That also gives the sign-out something to clear.
    load(*shares.tips, true);
    ASSERT_TRUE(waitFor([&] { return *shares.last == true; }));
    signOut();
    // The state must be cleared by the time signing out returns, while its announcement may come
    // later and is waited for.
    EXPECT_FALSE(shares.tips->haveTips());
    EXPECT_TRUE(waitFor([&] { return *shares.last == false; }));
}

TEST_F(MessageTipsTest, AGroupSpaceMessageAloneLightsTheCentreTips) {
    server().addMessage({.loginName = "demo", .source = 4, .title = "joined", .created = 5});
    auto heard = std::make_shared<std::optional<bool>>();
    auto centre = MessageTips::instance().getMessageCenterTips([heard](bool have) { *heard = have; });
    // The block would fail the test if it were called: loading through the centre's tips must not
    // answer with a list.
    centre->loadMessageList([](const UserMessages&) { FAIL() << "the centre has no list of its own"; });
    centre->checkHaveTips();
    ASSERT_TRUE(waitFor([&] { return *heard == true; }));
    EXPECT_TRUE(centre->haveTips());
}

// --- Mail

class MailTipsTest : public MessagesFixture {
protected:
    void TearDown() override {
        // DiscoveryTips is one shared instance, so a flag left on would carry over into the next
        // test.
        DiscoveryTips::instance().setHaveMailVeltoTips(false);
        MessagesFixture::TearDown();
    }
    // Runs a check and waits for its announcement; the count it carried.
    std::int64_t check(const std::string& loginName) {
        auto counts = std::make_shared<std::vector<std::int64_t>>();
        // Observing has to begin before the check is started, and the token must live until the
        // wait is over for the count to be heard.
        const auto token = platform::NotificationCenter::defaultCenter().observe(
            MAILNUMBERNOTIFICATION, nullptr,
            [counts](const platform::Notification& note) { counts->push_back(note.userInfo.at(kMailNumberCountKey).toInt()); });
        MailVeltoRemind::instance().checkHasNewMail(loginName);
        EXPECT_TRUE(waitFor([&] { return !counts->empty(); }));
        // The -1 marks a check that announced nothing, which a real count of 0 must not be
        // confused with.
        return counts->empty() ? -1 : counts->front();
    }
};

TEST_F(MailTipsTest, TheNewMailCountSetsTheFlagAndTheRowShowsItOnlyWithMailNotices) {
    platform::UserDefaults::standard().setBool(true, "IsSaveEmail");
    auto heard = std::make_shared<std::vector<bool>>();
    auto row = DiscoveryTips::instance().getMailVeltoTips([heard](bool have) { heard->push_back(have); });

    server().outsideHosts().setNewMailAnswer("result=0&new=3&total=9");
    // Of the name only the leading 11 digits go into the query, as the Mobile parameter below
    // shows. The count is taken from new=3 and not from total=9.
    EXPECT_EQ(check("13800138000ab"), 3);
    EXPECT_TRUE(DiscoveryTips::instance().haveMailVeltoTips());
    EXPECT_TRUE(row->haveTips());
    ASSERT_FALSE(heard->empty());
    EXPECT_TRUE(heard->back());
    const auto request = server().outsideHosts().lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->path, "/webadmin/tarn_mail.htmls");
    EXPECT_EQ(request->query, "Mobile=13800138000&cmd_ID=6");

    platform::UserDefaults::standard().setBool(false, "IsSaveEmail");
    EXPECT_FALSE(row->haveTips());   // the flag stays, the row shows nothing

    struct Case {
        const char* what;
        std::string answer;
        bool fail;
    };
    // An explicit zero, a missing count and a failed request must all end alike: 0 is announced
    // and the flag is cleared.
    for (const Case& c : {Case{"no new mail", "&new=0", false}, Case{"no count", "result=0", false},
                          Case{"failed request", "", true}}) {
        // Switched on before each case, so the cleared flag afterwards is the work of that case's
        // check.
        DiscoveryTips::instance().setHaveMailVeltoTips(true);
        server().outsideHosts().setNewMailAnswer(c.answer);
        // The changed URL is not set back within the loop, so the failing case has to stay the
        // last one.
        if (c.fail) CAClientServices::setUrl(CAOutsideService::MailCheck, "http://127.0.0.1:1");
        EXPECT_EQ(check("13800138000"), 0) << c.what;
        EXPECT_FALSE(DiscoveryTips::instance().haveMailVeltoTips()) << c.what;
    }
}

TEST_F(MailTipsTest, ANameThatIsNoMobileNumberIsNotChecked) {
    auto counted = std::make_shared<int>(0);
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        MAILNUMBERNOTIFICATION, nullptr, [counted](const platform::Notification&) { ++*counted; });
    const auto before = server().outsideHosts().lastRequest();
    // One name has 10 digits, one is not a number, and one has 11 digits but starts with 2:
    // neither the length nor the digits alone are enough.
    for (const char* name : {"1380013800", "demo-account-name", "23800138000"}) MailVeltoRemind::instance().checkHasNewMail(name);
    ASSERT_TRUE(testsupport::waitForWorkToEnd());   // a check would have asked and posted its count
    EXPECT_EQ(*counted, 0);
    const auto after = server().outsideHosts().lastRequest();
    // An earlier request may or may not exist, so first its presence is compared and then, if
    // there is one, its query.
    EXPECT_EQ(after.has_value(), before.has_value());
    if (after && before) EXPECT_EQ(after->query, before->query);
}

TEST_F(MailTipsTest, TappingTheMailRowClearsThePointAndOpensTheMailAppOrItsStorePage) {
    // The row shows nothing while this setting is off, so without it the block would not hear
    // true.
    platform::UserDefaults::standard().setBool(true, "IsSaveEmail");
    auto heard = std::make_shared<std::vector<bool>>();
    auto row = MailVeltoTips::MailVeltoTipsWithChangedBlock([heard](bool have) { heard->push_back(have); });
    DiscoveryTips::instance().setHaveMailVeltoTips(true);
    row->checkedMailVelto();
    // Read without waiting: the row announces true when the flag is set and false when it is
    // tapped, each before the call returns.
    EXPECT_EQ(*heard, (std::vector<bool>{true, false}));

    // The app's scheme is not installed yet, so this call opens the store page; the second call,
    // after the scheme is marked installed, opens the app.
    MailVeltoRemind::instance().remindInstallMailVelto();
    platform::UrlSchemes::setInstalled("mailvelto", true);
    MailVeltoRemind::instance().remindInstallMailVelto();
    const auto opened = platform::UrlSchemes::openedURLs();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];   // the store page
    EXPECT_EQ(opened[1], "mailvelto://");
}

}  // namespace
}  // namespace msgtest
