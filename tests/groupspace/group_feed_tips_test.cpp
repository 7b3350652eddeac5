// The activity feed manager's check and caches, and the red-dot tips, on the manual clock.
#include "groupspace_fixture.h"

#include <atomic>

#include "CloudAPI/Classes/CloudAPINotifications.h"

#include "groupspace/GroupSpaceManager.h"
#include "platform/foundation/clock.h"

namespace grouptest {
namespace {

using Feeds = GroupSpaceManager;
// The tests count requests by these paths: the check for news, the feed of all groups, and the
// group list that the red dot is worked out from. The first two differ in the "/v2group" prefix
// alone.
constexpr const char* kCheckPath = "/listGroupSpaceDynamic.action";
constexpr const char* kAllGroupsPath = "/v2group/listGroupSpaceDynamic.action";
constexpr const char* kListPath = "/v2group/listGroupSpace.action";

class GroupFeedTest : public GroupSuite {
protected:
    // A group of the signed-in user with one activity: a personal file copied in.
    std::shared_ptr<CARespGetNewGroupSpaceInfo> groupWithActivity(const std::string& name) {
        auto group = createGroup(name);
        // The caller gets null when no group could be made, so tests assert on the result before
        // using it.
        if (!group) return nullptr;
        // Starts listening before the transfer is asked for, so a quick answer cannot slip past
        // the wait.
        Notes notes{TRANFGROUPSPACENOTIFICATION};
        GroupSpaceListManager::instance().transGroupSpaceFileIn(personalFile("mine.txt"), -1, group->groupSpaceId);
        // An EXPECT and not an ASSERT, since a fatal assertion returns without a value and does
        // not compile in a function that returns one. The group is handed back even if the wait
        // fails.
        EXPECT_TRUE(notes.waitFor(TRANFGROUPSPACENOTIFICATION));
        return group;
    }
};

TEST_F(GroupFeedTest, TheCheckAsksFromTheMarkerAndArmsTheCountTimer) {
    signIn("feeds");
    ASSERT_TRUE(groupWithActivity("Feed group"));
    const std::string marker = Feeds::getPersonSpaceListPath(Feeds::kNewestMarker, 0);
    // Without a marker file there is no stamp to ask from, which is why the first check below
    // sends an empty timeStamp. A marker left over from another test would change that.
    ASSERT_FALSE(platform::fs::exists(marker));
    Notes notes{GETONEGROUPSPACEINFONOTIFICATION};
    // Drops the requests made while signing in and filling the group, so the count of one below
    // belongs to the check alone.
    server().clearRequests();

    Feeds::instance().checkNewGSInfo();
    ASSERT_TRUE(notes.waitFor(GETONEGROUPSPACEINFONOTIFICATION));
    const auto sent = requestsTo(kCheckPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].param("timeStamp"), "");
    EXPECT_EQ(sent[0].param("loadType"), "0");
    EXPECT_EQ(sent[0].param("pageSize"), "1");
    const auto found = notes.named(GETONEGROUPSPACEINFONOTIFICATION).back().userInfo.at(GROUPSPACEVALUE)
                           .asObject<CAResGroupSpaceFiles>();
    ASSERT_TRUE(found && found->files);
    EXPECT_EQ(found->files->size(), 1u);
    // The first check leaves a marker behind; the timed check further down asks from it.
    EXPECT_TRUE(platform::fs::exists(marker));
    // Polled, so the test does not depend on the timer being armed by the moment the notification
    // is heard.
    EXPECT_TRUE(poll([] { return Feeds::instance().checkDynamicCountScheduled(); }));
    advanceAndRun(1);
    EXPECT_FALSE(Feeds::instance().checkDynamicCountScheduled());

    // The repeating check runs every 1800 s, from the marker's stamp now.
    server().clearRequests();
    // Runs at most two intervals and stops once a check has gone out. The result of the poll is
    // not used; the assertion after the loop decides.
    for (int step = 0; step < 2 && requestsTo(kCheckPath).empty(); ++step) {
        advanceAndRun(Feeds::kCheckInterval);
        poll([] { return !requestsTo(kCheckPath).empty(); });
    }
    const auto timed = requestsTo(kCheckPath);
    ASSERT_FALSE(timed.empty());
    // The stamp is the newest one from the first answer, where the first check had sent an empty
    // one.
    EXPECT_EQ(timed[0].param("timeStamp"), std::to_string(found->maxTimeStamp));
    EXPECT_EQ(timed[0].param("pageSize"), "1");
}

TEST_F(GroupFeedTest, AFailedFirstPageKeepsTheFeedTheMarkerAndTheMessage) {
    signIn("feeds");
    Notes notes{GETALLGROUPSPACEINFONOTIFICATION};
    // This first load succeeds and writes both the feed and the marker, the state that the failed
    // load must leave alone.
    Feeds::instance().getGroupSpaceDynamic("", 0, 10);
    ASSERT_TRUE(notes.waitFor(GETALLGROUPSPACEINFONOTIFICATION));
    const std::string feed = Feeds::getPersonSpaceListPath(Feeds::kAllGroups, 0);
    const std::string marker = Feeds::getPersonSpaceListPath(Feeds::kNewestMarker, 0);
    ASSERT_TRUE(platform::fs::exists(feed) && platform::fs::exists(marker));
    const auto feedBytes = platform::fs::readFile(feed);
    const auto markerBytes = platform::fs::readFile(marker);
    // Puts the cached feed into the message center as one message. It has to be there before the
    // failure, or its survival would show nothing.
    Feeds::instance().addSpaceToCenter(Feeds::getGroupSpaceInfo(Feeds::kAllGroups, 0));
    ASSERT_TRUE(poll([] { return MsgManagerCenter::instance().getMsgArrayWithMsgType(true).size() == 1; }));
    EXPECT_EQ(std::static_pointer_cast<MessageObject>(MsgManagerCenter::instance().getMsgArrayWithMsgType(true).front())->msgName, "群动态:");

    // With the clock five seconds on, a file rewritten with a fresh time would no longer match the
    // bytes read above.
    clock().advance(5);
    // Fails one request only, so the load at the end of the test gets a good answer without any
    // reset.
    server().failNextRequests(kAllGroupsPath, 1, "InternalError", 500);
    Feeds::instance().getGroupSpaceDynamic("", 0, 10);
    // The number counts all notifications since the notes were made: the first load was 1, this
    // one is 2, the last will be 3. Waiting without it would be satisfied by the first load.
    ASSERT_TRUE(notes.waitFor(GETALLGROUPSPACEINFONOTIFICATION, 2));
    EXPECT_NE(errorCode(notes.named(GETALLGROUPSPACEINFONOTIFICATION).back().userInfo), 0);
    // Gives late writes time to land, so that unchanged bytes mean nothing was written and not
    // that the test looked too early.
    settle();
    EXPECT_EQ(platform::fs::readFile(feed), feedBytes);
    EXPECT_EQ(platform::fs::readFile(marker), markerBytes);
    EXPECT_EQ(MsgManagerCenter::instance().getMsgArrayWithMsgType(true).size(), 1u);

    // A good first page takes the message away.
    Feeds::instance().getGroupSpaceDynamic("", 0, 10);
    ASSERT_TRUE(notes.waitFor(GETALLGROUPSPACEINFONOTIFICATION, 3));
    EXPECT_TRUE(poll([] { return MsgManagerCenter::instance().getMsgArrayWithMsgType(true).empty(); }));
}

TEST_F(GroupFeedTest, TheOwnAndTheAllGroupsFeedDoNotCancelEachOther) {
    signIn("feeds");
    Notes notes{GETALLGROUPSPACEINFONOTIFICATION, GETPERSONGROUPSPACEINFONOTIFICATION};
    // Holding the answer keeps the first load in flight while the second starts and finishes, so
    // the two really overlap.
    server().holdAnswers(kAllGroupsPath, true);
    Feeds::instance().getGroupSpaceDynamic("", 0, 10);
    // Waits until the server has the request; otherwise the second load could start first and the
    // overlap would be left to chance.
    ASSERT_TRUE(poll([] { return server().heldRequests(kAllGroupsPath).size() == 1; }));
    Feeds::instance().getPersonGroupSpaceDynimac("0", 0, 10, true);
    ASSERT_TRUE(notes.waitFor(GETPERSONGROUPSPACEINFONOTIFICATION));
    server().holdAnswers(kAllGroupsPath, false);
    server().releaseHeldRequests();
    ASSERT_TRUE(notes.waitFor(GETALLGROUPSPACEINFONOTIFICATION));
    // Both loads must end without an error. If starting one cut off the other, it would show here
    // or as a notification that does not come.
    EXPECT_EQ(errorCode(notes.named(GETALLGROUPSPACEINFONOTIFICATION).back().userInfo), 0);
    EXPECT_EQ(errorCode(notes.named(GETPERSONGROUPSPACEINFONOTIFICATION).back().userInfo), 0);
}

class GroupTipsTest : public GroupSuite {};

// Both groups have news but one is frozen, so the dot must come from the open group alone. The
// test then follows one armed check, a failed check and the clearing of the dot.
TEST_F(GroupTipsTest, TheDotFollowsTheGroupsWithNewsOnTheChecksTimes) {
    signIn("tips");
    const auto open = createGroup("Tips open");
    const auto frozen = createGroup("Tips frozen");
    ASSERT_TRUE(open && frozen);
    ASSERT_TRUE(server().setGroupHasNew(open->groupSpaceId, "tips", 1));
    ASSERT_TRUE(server().setGroupHasNew(frozen->groupSpaceId, "tips", 1));
    ASSERT_TRUE(server().freezeGroup(frozen->groupSpaceId));

    // Blocks may still be queued when the test ends: they hold what they write to.
    auto heardList = std::make_shared<std::vector<bool>>();
    auto heardTooList = std::make_shared<std::vector<bool>>();
    auto& heard = *heardList;
    auto& heardToo = *heardTooList;
    // The block captures the shared pointer by value and not the reference beside it, which would
    // dangle if the block ran after the test had returned.
    auto collector = GroupSpaceTips::instance().getGroupSpaceTips([heardList](bool on) { heardList->push_back(on); });
    // A new collector is told the present state, here false. Waiting for it first means that a
    // later true is a change.
    ASSERT_TRUE(poll([&] { return !heard.empty(); }));
    EXPECT_FALSE(heard.back());
    server().clearRequests();

    GroupSpaceTips::instance().checkHaveTips();
    GroupSpaceTips::instance().checkHaveTips();   // one check armed
    // Nine seconds pass without a request and the tenth brings it. The count of one afterwards
    // shows that the second call armed no check of its own.
    advanceAndRun(9);
    settle();
    EXPECT_TRUE(requestsTo(kListPath).empty());
    advanceAndRun(1);
    ASSERT_TRUE(poll([&] { return !heard.empty() && heard.back(); }));
    EXPECT_EQ(requestsTo(kListPath).size(), 1u);
    EXPECT_EQ(GroupSpaceTips::instance().flaggedGroups(), std::vector<std::int64_t>{open->groupSpaceId});

    // A collector made while the dot shows hears it at once.
    auto second = GroupSpaceTips::instance().getGroupSpaceTips([heardTooList](bool on) { heardTooList->push_back(on); });
    ASSERT_TRUE(poll([&] { return !heardToo.empty(); }));
    EXPECT_TRUE(heardToo.back());

    // The next check comes 1800 s later; when it fails the dot stays.
    server().failNextRequests(kListPath, 1, "InternalError", 500);
    // Stops one second short of the interval: the count is still 1, from the first check. The next
    // second makes it 2.
    advanceAndRun(GroupSpaceTips::kCheckInterval - 1);
    settle();
    EXPECT_EQ(requestsTo(kListPath).size(), 1u);
    advanceAndRun(1);
    ASSERT_TRUE(poll([] { return requestsTo(kListPath).size() == 2; }));
    // The count of 2 proves only that the request went out. Settling and emptying the main run
    // loop lets the failure be handled before the dot is read.
    settle();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(GroupSpaceTips::instance().haveTips.value());

    // Opening the flagged group clears the dot for every collector.
    collector->checkedGroupSpace(open);
    // The group is opened through the first collector, yet the second must hear false as well, as
    // the dot is shared between them.
    ASSERT_TRUE(poll([&] { return !heard.back() && !heardToo.back(); }));
    EXPECT_FALSE(collector->haveTips());
}

// The tab bar starts the check before anyone signs in: that check sends nothing, nor does it report
// an expired session (which starts a sign-in), and the user's groups are checked the first delay
// after the sign-in instead of 1800 s later.
TEST_F(GroupTipsTest, ACheckStartedBeforeTheSignInChecksAgainAfterIt) {
    const auto open = createGroup("Tips after sign-in");
    ASSERT_TRUE(open);
    // The news is flagged for "owner", the account that signs in further down; for another account
    // the dot would stay off.
    ASSERT_TRUE(server().setGroupHasNew(open->groupSpaceId, "owner", 1));
    auto heardList = std::make_shared<std::vector<bool>>();
    auto collector = GroupSpaceTips::instance().getGroupSpaceTips([heardList](bool on) { heardList->push_back(on); });
    testsupport::clearClientSession();
    server().clearRequests();
    // Shared and atomic, as the observer's block holds its own reference to the count and may add
    // to it from another thread.
    auto expiredReports = std::make_shared<std::atomic<int>>(0);
    const auto expiredObserver = platform::NotificationCenter::defaultCenter().observe(
        CAInvalidSessionKeyNotification, nullptr, [expiredReports](const platform::Notification&) { ++*expiredReports; });

    GroupSpaceTips::instance().checkHaveTips();
    // Lets the whole first delay pass, so the check has had its turn and the empty request list is
    // its result.
    advanceAndRun(GroupSpaceTips::kFirstCheckDelay);
    settle();
    EXPECT_TRUE(requestsTo(kListPath).empty());
    EXPECT_EQ(expiredReports->load(), 0);
    // Removed before the sign-in, so the count covers the signed-out time alone.
    platform::NotificationCenter::defaultCenter().remove(expiredObserver);
    EXPECT_FALSE(GroupSpaceTips::instance().haveTips.value());

    signIn("owner");
    platform::NotificationCenter::defaultCenter().post(UMUserLoginDidFinishedNotification);
    // The delay starts afresh from the sign-in: one second short of it nothing has been sent, and
    // the last second brings the request and the dot.
    advanceAndRun(GroupSpaceTips::kFirstCheckDelay - 1);
    settle();
    EXPECT_TRUE(requestsTo(kListPath).empty());
    advanceAndRun(1);
    ASSERT_TRUE(poll([&] { return !heardList->empty() && heardList->back(); }));
    EXPECT_EQ(requestsTo(kListPath).size(), 1u);

    // Then every 1800 s, as before.
    advanceAndRun(GroupSpaceTips::kCheckInterval - 1);
    settle();
    EXPECT_EQ(requestsTo(kListPath).size(), 1u);
    advanceAndRun(1);
    ASSERT_TRUE(poll([] { return requestsTo(kListPath).size() == 2; }));
}

}  // namespace
}  // namespace grouptest
