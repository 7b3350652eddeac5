// The group request manager: the group list and its cache, group information, members, and what
// sign-out empties.
#include "groupspace_fixture.h"

#include "platform/foundation/keyed_archive.h"

namespace grouptest {
namespace {

using Manager = GroupSpaceListManager;

// Only the id and the name are filled in. The id is what idsOf reads back, so the tests tell
// groups apart by id and order, not by their other fields.
std::shared_ptr<CARespGetNewGroupSpaceInfo> groupRecord(std::int64_t id, const std::string& name) {
    auto group = std::make_shared<CARespGetNewGroupSpaceInfo>();
    group->groupSpaceId = id;
    group->groupName = name;
    return group;
}

// The ASSERT returns from this helper only: after a failed write the test is marked as failed but
// goes on with its next line.
void writeCachedList(const std::vector<std::shared_ptr<CARespGetNewGroupSpaceInfo>>& groups) {
    platform::Array array;
    for (const auto& group : groups) array.emplace_back(group);
    ASSERT_TRUE(platform::writeArrayToArchiveFile(Manager::getSpaceListPath(), array));
}

// Keeps the order and any repeats of the posted list, so comparing the result with {1, 2, 3}
// checks both as well as the ids.
std::vector<std::int64_t> idsOf(const platform::Value& list) {
    std::vector<std::int64_t> ids;
    for (const auto& group : Manager::groupsOf(list)) ids.push_back(group->groupSpaceId);
    return ids;
}

// The tests call the manager directly and read its results in two ways: from the notes it posts,
// caught by a Notes object made before the call, and from its getters, which show what it has
// cached. Where something must not happen, settle() runs before the check, since there is nothing
// to wait for.
class GroupListTest : public GroupSuite {};

TEST_F(GroupListTest, OfflineTheCachedListShowsFirstThenTheFailure) {
    writeCachedList({groupRecord(1, "a"), groupRecord(2, "b"), groupRecord(3, "c")});
    setNetwork(platform::NetworkStatus::NotReachable);
    Notes notes{NEWLISTGROUPSPACENOTIFICATION};

    Manager::instance().getListGroupSpacePageSize(false, 30, false);
    ASSERT_TRUE(notes.waitFor(NEWLISTGROUPSPACENOTIFICATION, 2));
    const auto posted = notes.named(NEWLISTGROUPSPACENOTIFICATION);
    // One entry means the cached list comes alone, without an error key. The failure follows in a
    // note of its own, so a screen can show rows before it hears of the error.
    EXPECT_EQ(posted[0].userInfo.size(), 1u);
    EXPECT_EQ(idsOf(posted[0].userInfo.at(GROUPSPACELISTKEY)), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(errorCode(posted[1].userInfo), CloudAPIError::kNoNetwork);
    EXPECT_FALSE(posted[1].userInfo.contains(GROUPSPACEVALUE));

    // Page size 0 sends and posts nothing.
    setNetwork(platform::NetworkStatus::ReachableViaWiFi);
    // The log is emptied after the network is back, so that the empty log below speaks for the two
    // calls with page size 0 alone. The count of 2 at the end is the offline pair from above.
    server().clearRequests();
    Manager::instance().getListGroupSpacePageSize(false, 0, false);
    Manager::instance().searchGroupSpaceWithPageSize("x", 0, false);
    settle();
    EXPECT_TRUE(server().requestLog().empty());
    EXPECT_EQ(notes.count(NEWLISTGROUPSPACENOTIFICATION), 2u);
}

TEST_F(GroupListTest, NoGroupsGivesTheCreateMessageWhichACreationRemoves) {
    signIn("loner");
    // A stale list has to be on disk first. Without it, the check below that the file is gone
    // would pass even if the empty answer removed nothing.
    writeCachedList({groupRecord(9, "old")});
    Notes notes{NEWLISTGROUPSPACENOTIFICATION};

    Manager::instance().getListGroupSpacePageSize(false, 30, false);
    ASSERT_TRUE(notes.waitFor(NEWLISTGROUPSPACENOTIFICATION));
    const auto posted = notes.named(NEWLISTGROUPSPACENOTIFICATION).back().userInfo;
    EXPECT_EQ(errorCode(posted), 0);
    // An empty array and a missing one are different results: the note for no groups must still
    // carry a list, and the pointer has to be checked before it is followed.
    ASSERT_NE(posted.at(GROUPSPACELISTKEY).asArray(), nullptr);
    EXPECT_TRUE(posted.at(GROUPSPACELISTKEY).asArray()->empty());
    // The file's removal and the new message are polled, as neither has to be finished when the
    // note arrives.
    EXPECT_TRUE(poll([] { return !platform::fs::exists(Manager::getSpaceListPath()); }));
    ASSERT_TRUE(poll([] { return MsgManagerCenter::instance().getMsgArrayWithMsgType(true).size() == 1; }));
    const auto message = std::static_pointer_cast<MessageObject>(MsgManagerCenter::instance().getMsgArrayWithMsgType(true).front());
    EXPECT_EQ(message->msgType, 1);
    EXPECT_EQ(message->msgName, "创建一个群:");
    EXPECT_EQ(message->msgContent, "与好友共享你的照片");

    // For the message centre only the message is added: nothing posted, the cache kept.
    MsgManagerCenter::instance().deleteMessageWithMsg(1);
    // The first answer removed the file, so it is written again to give the call something to
    // keep. The message was deleted just before for the same reason: a count of 1 can then only
    // come from this second request.
    writeCachedList({groupRecord(9, "old")});
    Manager::instance().GetListGroupSpace(true);
    ASSERT_TRUE(poll([] { return MsgManagerCenter::instance().getMsgArrayWithMsgType(true).size() == 1; }));
    settle();
    // Still 1 from the first call. It also shows that the online request posted once, with no
    // earlier note for the cached list.
    EXPECT_EQ(notes.count(NEWLISTGROUPSPACENOTIFICATION), 1u);
    EXPECT_TRUE(platform::fs::exists(Manager::getSpaceListPath()));

    ASSERT_TRUE(createGroup("Loner's group"));
    EXPECT_TRUE(poll([] { return MsgManagerCenter::instance().getMsgArrayWithMsgType(true).empty(); }));
}

TEST_F(GroupListTest, PagesMergeByGroupAndTheListIsCached) {
    signIn("pager");
    std::vector<std::int64_t> made;
    for (const char* name : {"Merge one", "Merge two", "Merge three"}) made.push_back(createGroup(name)->groupSpaceId);
    Notes notes{NEWLISTGROUPSPACENOTIFICATION};
    // The three groups fill page 1 with two and page 2 with one, so the held count goes 2, 3, 3
    // over the three calls. The last argument asks for more instead of a fresh start.
    Manager::instance().getListGroupSpacePageSize(false, 2, false);
    ASSERT_TRUE(notes.waitFor(NEWLISTGROUPSPACENOTIFICATION));
    ASSERT_EQ(Manager::instance().tempGroupSpaceList().size(), 2u);
    Manager::instance().getListGroupSpacePageSize(false, 2, true);
    ASSERT_TRUE(notes.waitFor(NEWLISTGROUPSPACENOTIFICATION, 2));
    // With 3 of 4 held, loading more asks for page 2 again: its group is not appended twice.
    Manager::instance().getListGroupSpacePageSize(false, 2, true);
    ASSERT_TRUE(notes.waitFor(NEWLISTGROUPSPACENOTIFICATION, 3));
    EXPECT_EQ(requestsTo("/v2group/listGroupSpace.action").back().param("pageNum"), "2");
    std::vector<std::int64_t> held;
    for (const auto& group : Manager::instance().tempGroupSpaceList()) held.push_back(group->groupSpaceId);
    // The held list is in the manager's order, so it is sorted by id. The expected ids are left in
    // order of creation, which relies on each new group getting a higher id. Sorting removes no
    // repeats: a group appended twice would give four ids and fail.
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, made);
    EXPECT_EQ(idsOf(notes.named(NEWLISTGROUPSPACENOTIFICATION).back().userInfo.at(GROUPSPACELISTKEY)).size(), 3u);
    EXPECT_TRUE(poll([] { return platform::fs::exists(Manager::getSpaceListPath()); }));
}

TEST_F(GroupListTest, OneInformationRequestPerGroupAndNumber) {
    const auto group = createGroup("Info group");
    ASSERT_TRUE(group);
    Notes notes{GETNEWGROUPSPACEINFONOTIFICATION};
    const std::string path = "/v2group/getGroupSpaceInfo.action";
    // The first request must still be open when the second call comes. If it were answered at
    // once, a second request would be no proof against the merging of equal calls.
    server().holdAnswers(path, true);
    Manager::instance().NewGroupSpaceInfo(group->groupSpaceId);
    Manager::instance().NewGroupSpaceInfo(group->groupSpaceId);
    ASSERT_TRUE(poll([&] { return server().heldRequests(path).size() == 1; }));
    const auto first = server().heldRequests(path).front();
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.param("groupSpaceId"), std::to_string(group->groupSpaceId));
    EXPECT_EQ(first.param("roleFlag"), "1");
    // This answers what is held but leaves holding switched on, which is why the two lookups by
    // number further down pile up as well.
    server().releaseHeldRequests();
    ASSERT_TRUE(notes.waitFor(GETNEWGROUPSPACEINFONOTIFICATION));
    // A second request or note could come late, so both counts are taken only after things have
    // gone quiet.
    settle();
    EXPECT_EQ(notes.count(GETNEWGROUPSPACEINFONOTIFICATION), 1u);
    EXPECT_EQ(requestsTo(path).size(), 1u);
    const auto cached = Manager::instance().getSpaceInfosWithGroupId(group->groupSpaceId);
    ASSERT_TRUE(cached && cached->groupNumber);
    EXPECT_EQ(cached->groupName, "Info group");

    // Two lookups by different numbers (no id) are two requests, cached apart.
    Manager::instance().NewGroupSpaceInfoGroupNumber(0, *cached->groupNumber);
    Manager::instance().NewGroupSpaceInfoGroupNumber(0, "99999999");
    ASSERT_TRUE(poll([&] { return server().heldRequests(path).size() == 2; }));
    // Holding ends before the release, so no later request to this path gets stuck.
    server().holdAnswers(path, false);
    server().releaseHeldRequests();
    // Three notes in all: one from the lookup by id and two from here, since the failed lookup
    // posts its note too.
    ASSERT_TRUE(notes.waitFor(GETNEWGROUPSPACEINFONOTIFICATION, 3));
    // The entry has to be asked for as it was requested, with id 0 and the number. It is kept
    // apart from the one under the group's id, though both describe the same group.
    const auto byNumber = Manager::instance().getSpaceInfosWithGroupId(0, *cached->groupNumber);
    ASSERT_TRUE(byNumber);
    EXPECT_EQ(byNumber->groupSpaceId, group->groupSpaceId);
    // The unknown number failed: nothing is cached for it.
    EXPECT_FALSE(Manager::instance().getSpaceInfosWithGroupId(0, "99999999"));
}

TEST_F(GroupListTest, RemovedMembersLeaveTheCachedListAndAnAdditionDropsIt) {
    const auto group = createGroup("Members group");
    ASSERT_TRUE(group);
    const std::int64_t id = group->groupSpaceId;
    ASSERT_EQ(addMembers(id, {"member", "reader", "third"}), 0);
    Notes notes{GETGROUPSPACEMEMBERLISTNOTIFICATION, UPDATEGROUPMEMBERNOTIFICATION};
    Manager::instance().listGroupMember(id);
    ASSERT_TRUE(notes.waitFor(GETGROUPSPACEMEMBERLISTNOTIFICATION));
    // The member list must be cached before the edits, because the rest of the test is about what
    // each edit does to that copy.
    ASSERT_TRUE(Manager::instance().getSpaceMembersWithGroupId(id));

    server().clearRequests();
    // The second argument lists accounts to add, the third accounts to remove.
    Manager::instance().updategroup(id, {}, {"member", "reader"});
    ASSERT_TRUE(notes.waitFor(UPDATEGROUPMEMBERNOTIFICATION));
    EXPECT_EQ(errorCode(notes.named(UPDATEGROUPMEMBERNOTIFICATION).back().userInfo), 0);
    EXPECT_EQ(requestsTo("/v2group/updateGroupMember.action").size(), 1u);
    const auto sent = server().lastRequest("/v2group/updateGroupMember.action");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    // The accounts travel in one parameter, joined by semicolons in the order given. The list with
    // nothing in it is still sent, as an empty parameter.
    EXPECT_EQ(sent->param("delMemberList"), "member;reader");
    EXPECT_EQ(sent->param("addMemberList"), "");
    // The creator and three members make four people. Taking out two leaves owner and third in
    // their old order, so the cached list is edited and not thrown away.
    const auto left = Manager::instance().getSpaceMembersWithGroupId(id);
    ASSERT_TRUE(left && left->allGroupMember);
    std::vector<std::string> accounts;
    for (const auto& member : *left->allGroupMember) accounts.push_back(member->userAccount.value_or(""));
    EXPECT_EQ(accounts, (std::vector<std::string>{"owner", "third"}));

    // For an addition the whole cached list goes, and the getter returns null until the members
    // are fetched again. The wait is for note 2, as the removal's note is already counted.
    Manager::instance().updategroup(id, {"member"}, {});
    ASSERT_TRUE(notes.waitFor(UPDATEGROUPMEMBERNOTIFICATION, 2));
    EXPECT_FALSE(Manager::instance().getSpaceMembersWithGroupId(id));
}

TEST_F(GroupListTest, SignOutEmptiesEveryListAndCache) {
    const auto group = createGroup("Sign-out group");
    ASSERT_TRUE(group);
    Notes notes{NEWLISTGROUPSPACENOTIFICATION, GETNEWGROUPSPACEINFONOTIFICATION, GETGROUPSPACEMEMBERLISTNOTIFICATION};
    // Each of the three stores is filled and its note awaited before sign-out, otherwise finding
    // them empty afterwards would prove nothing.
    Manager::instance().GetListGroupSpace(false);
    Manager::instance().NewGroupSpaceInfo(group->groupSpaceId);
    ASSERT_TRUE(notes.waitFor(NEWLISTGROUPSPACENOTIFICATION));
    ASSERT_TRUE(notes.waitFor(GETNEWGROUPSPACEINFONOTIFICATION));
    Manager::instance().listGroupMember(group->groupSpaceId);
    ASSERT_TRUE(notes.waitFor(GETGROUPSPACEMEMBERLISTNOTIFICATION));
    ASSERT_FALSE(Manager::instance().tempGroupSpaceList().empty());

    platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
    // Read directly after the post, without polling: the manager has to empty its lists while the
    // sign-out note is being delivered, so that the next account never sees them.
    EXPECT_TRUE(Manager::instance().tempGroupSpaceList().empty());
    EXPECT_FALSE(Manager::instance().getSpaceInfosWithGroupId(group->groupSpaceId));
    EXPECT_FALSE(Manager::instance().getSpaceMembersWithGroupId(group->groupSpaceId));
}

TEST_F(GroupListTest, EveryTransferOfABatchIsReported) {
    const auto group = createGroup("Transfer group");
    ASSERT_TRUE(group);
    const std::int64_t mine = personalFile("mine.txt");
    ASSERT_NE(mine, 0);
    Notes notes{TRANFGROUPSPACENOTIFICATION, NEWLISTGROUPSPACENOTIFICATION};
    // A good file, then one that does not exist, with a list refresh between them: both answers
    // are posted, and the refresh cancels neither.
    Manager::instance().transGroupSpaceFileIn(mine, -1, group->groupSpaceId);
    Manager::instance().GetListGroupSpace(false);
    // An offset of 100000 from a real file's id gives an id that no file here has, so this
    // transfer fails while the one before it succeeds.
    Manager::instance().transGroupSpaceFileIn(mine + 100000, -1, group->groupSpaceId);
    ASSERT_TRUE(notes.waitFor(TRANFGROUPSPACENOTIFICATION, 2));
    ASSERT_TRUE(notes.waitFor(NEWLISTGROUPSPACENOTIFICATION));
    std::vector<std::int64_t> codes;
    for (const auto& note : notes.named(TRANFGROUPSPACENOTIFICATION)) codes.push_back(errorCode(note.userInfo));
    // The two answers may arrive in either order. Sorting puts the success, 0, ahead of the
    // failure's positive code, so the checks need not know which came first.
    std::sort(codes.begin(), codes.end());
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0], 0);
    EXPECT_NE(codes[1], 0);
}

}  // namespace
}  // namespace grouptest
