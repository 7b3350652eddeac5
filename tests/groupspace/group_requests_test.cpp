// The request manager's search, pins, older creation, exit, joins and settings update, and the
// message centre's group calls at sign-in.
#include "groupspace_fixture.h"

#include "groupspace/GroupSpaceUIHooks.h"
#include "groupspace/screens/GroupSpaceUtil.h"
#include "platform/graphics/color.h"
#include "platform/ui/driver.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "server/store.h"
#include "server/store_statement.h"
#include "storage/UtilUI.h"

namespace grouptest {
namespace {

using Manager = GroupSpaceListManager;

// The ids are sorted, so a comparison does not depend on the order in which the groups were
// answered. The tests compare the result with ids gathered in creation order, which therefore has
// to be ascending too.
std::vector<std::int64_t> groupIds(const platform::Value& list) {
    std::vector<std::int64_t> ids;
    for (const auto& group : Manager::groupsOf(list)) ids.push_back(group->groupSpaceId);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// --- Sign-in

class GroupSignInTest : public GroupSuite {
protected:
    // The message centre outlives the test, and the calls given to it capture a local vector of
    // the test by reference. They are taken out here so that a later sign-in cannot reach that
    // vector after it is gone.
    void TearDown() override {
        MsgManagerCenter::setSignInCalls({});
        GroupSuite::TearDown();
    }
    static void postSignIn(const CARespUserInfo* user) {
        platform::NotificationCenter::defaultCenter().post(UMUserLoginDidFinishedNotification, user);
    }
};

// Two stages share one message centre. Recording stubs first show which calls a sign-in makes and
// in which order, then the group library's own calls replace them and run against the emulator.
// The instance is fetched before the first post, so the centre exists when the notification goes
// out.
TEST_F(GroupSignInTest, TheMessageCentreAsksForTheGroupsAndTheActivityCountAfterEachSignIn) {
    MsgManagerCenter::instance();
    std::vector<std::string> calls;
    MsgManagerCenter::setSignInCalls({
        .getListGroupSpace = [&](bool isMsg) { calls.push_back(isMsg ? "list for messages" : "list"); },
        .checkNewSpaceDynamicCount = [&] { calls.push_back("activity count"); },
    });
    const CARespUserInfo user;
    postSignIn(nullptr);   // a sign-in that ended without a user
    // The checks follow the posts without any wait, so the centre has to make its calls while the
    // notification is being posted, not in a later turn of the main loop.
    EXPECT_TRUE(calls.empty());
    postSignIn(&user);
    // Comparing the whole vector fixes the order, the number of calls and the flag. A list call
    // with isMsg false would record "list" and fail here.
    EXPECT_EQ(calls, (std::vector<std::string>{"list for messages", "activity count"}));

    // The group library's calls: the first page of 30 for the message centre, which gives the
    // "创建一个群:" message to a user without groups and posts nothing.
    installGroupSpaceSignInCalls();
    signIn("signer");
    // Collecting starts before the post, so the zero count at the end covers the whole handling of
    // this sign-in.
    Notes notes{NEWLISTGROUPSPACENOTIFICATION};
    postSignIn(&user);
    // The message appears only after the emulator has answered the list request, so it is polled
    // for. The check of its name below relies on exactly one message being there.
    ASSERT_TRUE(poll([] { return MsgManagerCenter::instance().getMsgArrayWithMsgType(true).size() == 1; }));
    EXPECT_EQ(std::static_pointer_cast<MessageObject>(MsgManagerCenter::instance().getMsgArrayWithMsgType(true).front())->msgName, "创建一个群:");
    // The message alone does not prove that nothing else is under way. Settling first lets a
    // second list request or a late notification show up before the counts are checked.
    settle();
    const auto lists = requestsTo("/v2group/listGroupSpace.action");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists.front().param("pageNum"), "1");
    EXPECT_EQ(lists.front().param("pageSize"), "30");
    EXPECT_EQ(notes.count(NEWLISTGROUPSPACENOTIFICATION), 0u);
}

// --- Search

class GroupSearchTest : public GroupSuite {};

// Three groups are searched two to a page, so the first page is full and the second holds one. The
// notification counts passed to waitFor are running totals from 1 to 5, because the collector is
// never emptied between searches; a search added in the middle shifts the later numbers.
TEST_F(GroupSearchTest, PagesMergeByGroupAndAFailedSearchKeepsTheResults) {
    signIn("searcher");
    std::vector<std::int64_t> made;
    for (const char* name : {"Findme one", "Findme two", "Findme three"}) made.push_back(createGroup(name)->groupSpaceId);
    Notes notes{SEARCHGROUPSPACENOTIFICATION};
    const std::string path = "/v2group/searchGroupSpace.action";

    // The last argument chooses between a new search (false) and loading more (true). The key is
    // in lower case while the names begin with "Findme", so the match has to ignore case.
    Manager::instance().searchGroupSpaceWithPageSize("findme", 2, false);
    ASSERT_TRUE(notes.waitFor(SEARCHGROUPSPACENOTIFICATION));
    const auto first = notes.named(SEARCHGROUPSPACENOTIFICATION).back().userInfo;
    EXPECT_EQ(errorCode(first), 0);
    EXPECT_TRUE(first.contains(GROUPSPACEVALUE));
    // Only the number is checked, since which two of the three groups come on the first page is
    // not part of what is tested.
    EXPECT_EQ(groupIds(first.at(SEARCHGROUPLISTKEY)).size(), 2u);
    EXPECT_EQ(requestsTo(path).back().param("searchKey"), "findme");
    EXPECT_EQ(requestsTo(path).back().param("pageNum"), "1");

    Manager::instance().searchGroupSpaceWithPageSize("findme", 2, true);
    ASSERT_TRUE(notes.waitFor(SEARCHGROUPSPACENOTIFICATION, 2));
    // Three of four held: loading more asks for page 2 again, and its group is not added twice.
    Manager::instance().searchGroupSpaceWithPageSize("findme", 2, true);
    ASSERT_TRUE(notes.waitFor(SEARCHGROUPSPACENOTIFICATION, 3));
    // Three groups at two a page are one full page and a half-filled one, so the page to ask for
    // is still 2. Its single group is already held, and the merge by id keeps the list at three.
    EXPECT_EQ(requestsTo(path).back().param("pageNum"), "2");
    EXPECT_EQ(groupIds(notes.named(SEARCHGROUPSPACENOTIFICATION).back().userInfo.at(SEARCHGROUPLISTKEY)), made);

    // A failed first page posts its error with the results gathered so far.
    server().failNextRequests(path, 1, "ServerBusy", 500);
    Manager::instance().searchGroupSpaceWithPageSize("findme", 2, false);
    ASSERT_TRUE(notes.waitFor(SEARCHGROUPSPACENOTIFICATION, 4));
    // The failed request was for a first page, which would normally replace the list. The old
    // results survive because they are replaced only when an answer succeeds: both the
    // notification and the manager's own list still have all three groups.
    const auto failed = notes.named(SEARCHGROUPSPACENOTIFICATION).back().userInfo;
    EXPECT_NE(errorCode(failed), 0);
    EXPECT_EQ(groupIds(failed.at(SEARCHGROUPLISTKEY)), made);
    EXPECT_EQ(Manager::instance().tempSearchList().size(), 3u);

    // A new first page replaces them.
    Manager::instance().searchGroupSpaceWithPageSize("Findme two", 10, false);
    ASSERT_TRUE(notes.waitFor(SEARCHGROUPSPACENOTIFICATION, 5));
    // Only the second group matches the longer key. Had the new first page been merged instead of
    // replacing the list, all three ids would still be here.
    EXPECT_EQ(groupIds(notes.named(SEARCHGROUPSPACENOTIFICATION).back().userInfo.at(SEARCHGROUPLISTKEY)),
              (std::vector<std::int64_t>{made[1]}));
}

// --- Pins

class GroupPinTest : public GroupSuite {
protected:
    // A file of the signed-in user put in the group's folder on the service.
    static std::shared_ptr<CARespFile> groupFile(const std::string& login, std::int64_t folder, const std::string& name) {
        // The file is written straight into the emulator's database, without an upload through the
        // client. The checks here do not stop the test, because a fatal assertion cannot be used
        // in a function that returns a value; the null result is for the caller to assert on.
        emu::Store store(serverData());
        const auto user = store.userByLogin(login);
        EXPECT_TRUE(user);
        if (!user) return nullptr;
        auto file = std::make_shared<CARespFile>();
        store.transaction([&] { file->fileId = store.addFile(user->id, folder, name, "pinned", false, std::time(nullptr)); });
        file->fileName = name;
        return file;
    }
    // The pin answer's keys, with the answered file's pin flag (none without a file).
    struct PinAnswer {
        // The code starts at -1 so that a pin without any answer cannot pass for a success. In the
        // refused case, where any code but 0 is accepted, the group id does that job: it would
        // still be 0 and not match.
        std::int64_t code = -1;
        std::int64_t group = 0;
        std::int64_t opType = 0;
        // Three states are needed: true, false and no file in the answer. An empty optional equals
        // neither true nor false, so the pin and unpin checks also prove that a file came back.
        std::optional<bool> pinned;
    };
    // The count is taken before the request and one more is awaited, so the same collector serves
    // several pins in a row and an earlier answer is never taken for the new one. When no answer
    // comes, the defaults are returned.
    static PinAnswer pin(Notes& notes, std::int64_t group, const std::shared_ptr<CARespFile>& file, std::int64_t opType) {
        const auto before = notes.count(UPDATEGROUPSPACETOPFILENOTIFICATION);
        Manager::instance().updateGroupTopFile(group, file, opType);
        PinAnswer answer;
        if (!notes.waitFor(UPDATEGROUPSPACETOPFILENOTIFICATION, before + 1)) return answer;
        const auto info = notes.named(UPDATEGROUPSPACETOPFILENOTIFICATION).back().userInfo;
        answer.code = errorCode(info);
        answer.group = info.at(GROUPSPACEID).toInt();
        answer.opType = info.at(GROUPSPACEOPTYPE).toInt();
        // A refused pin carries no file object, so the cast gives null and the flag stays empty
        // instead of becoming false.
        if (const auto value = info.at(GROUPSPACEVALUE).asObject<CARespFile>()) answer.pinned = value->topLable;
        return answer;
    }
    // Returns -1 when no answer or no list arrives, which keeps a lost answer apart from a group
    // with nothing pinned, where the count is 0. Each answer must also have error code 0 and name
    // the group that was asked for.
    static std::int64_t pinnedCount(Notes& notes, std::int64_t group) {
        const auto before = notes.count(GETGROUPSPACETOPFILESNOTIFICATION);
        Manager::instance().listGroupSpaceTopFiles(group, 1, 20);
        if (!notes.waitFor(GETGROUPSPACETOPFILESNOTIFICATION, before + 1)) return -1;
        const auto info = notes.named(GETGROUPSPACETOPFILESNOTIFICATION).back().userInfo;
        EXPECT_EQ(errorCode(info), 0);
        EXPECT_EQ(info.at(GROUPSPACEID).toInt(), group);
        const auto list = info.at(GROUPSPACEVALUE).asObject<ListTopFiles>();
        return list ? list->count : -1;
    }
};

TEST_F(GroupPinTest, PinAndUnpinAnswerWithTheFileAndTheListFollows) {
    signIn("pinner");
    const auto group = createGroup("Pins");
    ASSERT_TRUE(group);
    const auto file = groupFile("pinner", group->folderId, "pinned.txt");
    ASSERT_TRUE(file);
    Notes notes{UPDATEGROUPSPACETOPFILENOTIFICATION, GETGROUPSPACETOPFILESNOTIFICATION};

    // The operation type is 1 to pin and 2 to unpin, and the answer repeats it. The listing after
    // each step shows that the service stored the change, beyond what the answer says.
    const auto pinned = pin(notes, group->groupSpaceId, file, 1);
    EXPECT_EQ(pinned.code, 0);
    EXPECT_EQ(pinned.group, group->groupSpaceId);
    EXPECT_EQ(pinned.opType, 1);
    EXPECT_EQ(pinned.pinned, true);
    EXPECT_EQ(requestsTo("/v2group/updateGroupTopFile.action").back().param("fileId"), std::to_string(file->fileId));
    EXPECT_EQ(pinnedCount(notes, group->groupSpaceId), 1);

    const auto unpinned = pin(notes, group->groupSpaceId, file, 2);
    EXPECT_EQ(unpinned.code, 0);
    EXPECT_EQ(unpinned.opType, 2);
    EXPECT_EQ(unpinned.pinned, false);
    EXPECT_EQ(pinnedCount(notes, group->groupSpaceId), 0);

    // An ordinary member may not pin: the answer carries the error and no file, the file is unchanged.
    ASSERT_EQ(addMembers(group->groupSpaceId, {"member"}), 0);
    // The member is added before the user changes, while the group's creator is still signed in.
    // From here on the manager acts for an ordinary member.
    signIn("member");
    const auto refused = pin(notes, group->groupSpaceId, file, 1);
    EXPECT_NE(refused.code, 0);
    EXPECT_EQ(refused.group, group->groupSpaceId);
    EXPECT_FALSE(refused.pinned);
    // This is the same object that the unpin left with a false flag. The check would catch a
    // manager that set the flag before knowing whether the service agreed.
    EXPECT_FALSE(file->topLable);
    EXPECT_EQ(pinnedCount(notes, group->groupSpaceId), 0);
}

// --- Older creation, exit and joins

class GroupMembershipTest : public GroupSuite {
protected:
    // Membership is read from the emulator's database, so it shows what the service holds and not
    // what the client believes. The values are bound in the order of the question marks, group
    // first; a found row makes step true, and an unknown login counts as no member.
    static bool isMember(std::int64_t group, const std::string& login) {
        emu::Store store(serverData());
        const auto user = store.userByLogin(login);
        if (!user) return false;
        bool found = false;
        store.transaction([&] {
            auto query = store.prepare("SELECT 1 FROM group_members WHERE group_id = ? AND user_id = ?");
            found = query.bind(group, user->id).step();
        });
        return found;
    }
};

// The message that a user without groups gets at sign-in is put in by hand, so that its removal
// can be seen. The second half keeps two creations open at once: both reach the service, but only
// the later one may post.
TEST_F(GroupMembershipTest, TheOlderCreationRemovesTheCreateMessageAndAnswersOnlyTheLastRequest) {
    signIn("leaver");
    MsgManagerCenter::instance().addMessageWithMsgType(1, "创建一个群:", "", {}, "与好友共享你的照片", std::nullopt,
                                                       std::function<void()>());
    Notes notes{CREATEGROUPSPACENOTIFICATION};
    Manager::instance().createGroupSpace("Older", -1, "write", 1024);
    ASSERT_TRUE(notes.waitFor(CREATEGROUPSPACENOTIFICATION));
    const auto info = notes.named(CREATEGROUPSPACENOTIFICATION).back().userInfo;
    EXPECT_EQ(errorCode(info), 0);
    const auto made = info.at(GROUPSPACEVALUE).asObject<CARespCreateGroupSpace>();
    ASSERT_TRUE(made);
    EXPECT_GT(made->groupSpaceId, 0);
    EXPECT_GT(made->folderId, 0);
    // The removal is polled for, because it need not be finished at the moment the creation's
    // notification arrives.
    EXPECT_TRUE(poll([] { return MsgManagerCenter::instance().getMsgArrayWithMsgType(true).empty(); }));
    const auto request = server().lastRequest("/createGroupSpace.action");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->param("folderName"), "Older");
    // The call passes no reminder, so this text is the manager's own and is sent with each older
    // creation that does not set one.
    EXPECT_EQ(request->param("reminder"), "欢迎加入群空间");
    EXPECT_EQ(request->param("rights"), "write");
    EXPECT_EQ(request->param("quota"), "1024");

    // A creation replaced while it waits still removes the message but posts nothing.
    MsgManagerCenter::instance().addMessageWithMsgType(1, "创建一个群:", "", {}, "与好友共享你的照片", std::nullopt,
                                                       std::function<void()>());
    server().holdAnswers("/createGroupSpace.action", true);
    Manager::instance().createGroupSpace("Older two", -1, "write", 0);
    // The second creation is started only once the first is held by the service. Without this wait
    // the first could be cancelled before it was sent, and the case of a request replaced while
    // waiting for its answer would not be reached.
    ASSERT_TRUE(poll([&] { return server().heldRequests("/createGroupSpace.action").size() == 1; }));
    Manager::instance().createGroupSpace("Older three", -1, "read", 0);
    ASSERT_TRUE(poll([&] { return server().heldRequests("/createGroupSpace.action").size() == 2; }));
    server().holdAnswers("/createGroupSpace.action", false);
    server().releaseHeldRequests();
    // The total of 2 is one for "Older" and one for "Older three". Settling afterwards gives a
    // wrongly posted answer for "Older two" time to raise the count, and the folder name below
    // tells which of the two was posted.
    ASSERT_TRUE(notes.waitFor(CREATEGROUPSPACENOTIFICATION, 2));
    settle();
    EXPECT_EQ(notes.count(CREATEGROUPSPACENOTIFICATION), 2u);
    const auto last = notes.named(CREATEGROUPSPACENOTIFICATION).back().userInfo.at(GROUPSPACEVALUE);
    ASSERT_TRUE(last.asObject<CARespCreateGroupSpace>());
    EXPECT_EQ(last.asObject<CARespCreateGroupSpace>()->folderName, "Older three");
    EXPECT_TRUE(MsgManagerCenter::instance().getMsgArrayWithMsgType(true).empty());
}

// Exits differ from creations here: a replaced creation stays silent, while a replaced exit still
// posts, with the cancelled code. Three notifications are expected in all: the creator's refusal,
// the cancelled exit and the successful one.
TEST_F(GroupMembershipTest, EveryExitAnswerIsPosted) {
    signIn("owner");
    const auto first = createGroup("Left first");
    const auto second = createGroup("Left second");
    ASSERT_TRUE(first && second);
    ASSERT_EQ(addMembers(first->groupSpaceId, {"leaver"}), 0);
    ASSERT_EQ(addMembers(second->groupSpaceId, {"leaver"}), 0);
    Notes notes{EXITGROUPSPACENOTIFICATION};

    // The creator may not leave: the refusal is posted.
    Manager::instance().exitGroupSpace_Manager({first->groupSpaceId});
    ASSERT_TRUE(notes.waitFor(EXITGROUPSPACENOTIFICATION));
    EXPECT_NE(errorCode(notes.named(EXITGROUPSPACENOTIFICATION).back().userInfo), 0);

    // A member leaves two groups; the first exit, replaced while it waits, still answers.
    signIn("leaver");
    const std::string path = "/exitGroupSpace.action";
    server().holdAnswers(path, true);
    Manager::instance().exitGroupSpace_Manager({first->groupSpaceId});
    ASSERT_TRUE(poll([&] { return server().heldRequests(path).size() == 1; }));
    Manager::instance().exitGroupSpace_Manager({second->groupSpaceId});
    ASSERT_TRUE(poll([&] { return server().heldRequests(path).size() == 2; }));
    // The replaced exit answers as cancelled before the service answers either.
    ASSERT_TRUE(notes.waitFor(EXITGROUPSPACENOTIFICATION, 2));
    server().holdAnswers(path, false);
    server().releaseHeldRequests();
    ASSERT_TRUE(notes.waitFor(EXITGROUPSPACENOTIFICATION, 3));
    settle();
    const auto posted = notes.named(EXITGROUPSPACENOTIFICATION);
    ASSERT_EQ(posted.size(), 3u);
    // The two codes are sorted, so the check does not depend on which answer was posted first. The
    // expected list starts with 0 and so relies on the cancelled code being a positive number.
    std::vector<std::int64_t> codes{errorCode(posted[1].userInfo), errorCode(posted[2].userInfo)};
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::int64_t>{0, CloudAPIError::kUserCancelled}));
    // Only the second group is checked. The first exit was cancelled in the client after its
    // request had reached the service, so membership there is not settled by the code that was
    // posted.
    EXPECT_FALSE(isMember(second->groupSpaceId, "leaver"));
}

// Two groups cover the two outcomes of an accepted join. The result is 1 when the request waits
// for approval and 2 when the user is a member at once; the error code is 0 in both, so only the
// result and the database tell them apart.
TEST_F(GroupMembershipTest, AJoinAnswersWithItsResultAndAWaitingRequestIsRefused) {
    signIn("owner");
    const auto verified = createGroup("Join by request");   // joining needs verification
    const auto open = createGroup("Join at once");
    ASSERT_TRUE(verified && open);
    Notes notes{JOINGROUPSPACENOTIFICATION, SETGROUPSPACEINFONOTIFICATION};
    CAReqSetGroupSpaceInfo anyone;
    anyone.groupSpaceId = open->groupSpaceId;
    anyone.joinWay = 1;
    Manager::instance().setGroupSpaceInfo(anyone, false);
    // The changed join setting has to be stored before the other user signs in. Otherwise the last
    // join could still meet a group that asks for verification.
    ASSERT_TRUE(notes.waitFor(SETGROUPSPACEINFONOTIFICATION));
    ASSERT_EQ(errorCode(notes.named(SETGROUPSPACEINFONOTIFICATION).back().userInfo), 0);

    signIn("joiner");
    const auto join = [&](std::int64_t group, const std::string& message) {
        const auto before = notes.count(JOINGROUPSPACENOTIFICATION);
        Manager::instance().joinGroup(group, message);
        EXPECT_TRUE(notes.waitFor(JOINGROUPSPACENOTIFICATION, before + 1));
        return notes.named(JOINGROUPSPACENOTIFICATION).back().userInfo;
    };
    const auto waiting = join(verified->groupSpaceId, "hello");
    EXPECT_EQ(errorCode(waiting), 0);
    ASSERT_TRUE(waiting.at(GROUPSPACEVALUE).asObject<CARespNewJoinGroupSpace>());
    EXPECT_EQ(waiting.at(GROUPSPACEVALUE).asObject<CARespNewJoinGroupSpace>()->result, 1);
    EXPECT_EQ(requestsTo("/v2group/joinGroupSpace.action").back().param("joinMsg"), "hello");
    EXPECT_FALSE(isMember(verified->groupSpaceId, "joiner"));

    const auto again = join(verified->groupSpaceId, "");
    // The first request is still waiting, so a second one for the same group is refused with its
    // own code instead of being queued again.
    EXPECT_EQ(errorCode(again), 6021);
    EXPECT_FALSE(requestsTo("/v2group/joinGroupSpace.action").back().param("joinMsg"));   // an empty message is not sent

    const auto joined = join(open->groupSpaceId, "");
    EXPECT_EQ(errorCode(joined), 0);
    ASSERT_TRUE(joined.at(GROUPSPACEVALUE).asObject<CARespNewJoinGroupSpace>());
    EXPECT_EQ(joined.at(GROUPSPACEVALUE).asObject<CARespNewJoinGroupSpace>()->result, 2);
    EXPECT_TRUE(isMember(open->groupSpaceId, "joiner"));
}

// --- Settings

class GroupSettingsTest : public GroupSuite {
protected:
    // The pop-ups look for the main window through the hook, so a visible window has to be in
    // place before any settings answer arrives. The hook holds it weakly: it does not prolong the
    // window's life, and it gives null once the window is released.
    void SetUp() override {
        GroupSuite::SetUp();
        window_ = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        window_->setBackgroundColor(platform::Color::white());
        window_->makeKeyAndVisible();
        UtilUIHooks hooks;
        hooks.mainWindow = [w = std::weak_ptr<platform::ui::Window>(window_)] { return w.lock(); };
        Util::setUIHooks(hooks);
        GroupSpaceScreens::install();
    }
    // For each label with the warning's text the walk climbs to the ancestor that sits directly in
    // this window and removes it, so the whole warning goes and not just its label. Once removed,
    // that view has no superview and the walk ends. This must happen before the window is
    // released.
    void TearDown() override {
        // The warning is made once per process: it leaves this window.
        for (const auto& tip : ui_.views("输入敏感词啦，请更换"))
            for (auto view = tip; view; view = view->superview())
                if (view->superview() == window_) view->removeFromSuperview();
        setGroupSpaceUIHooks({});
        Util::setUIHooks({});
        window_->setHidden(true);
        window_.reset();
        GroupSuite::TearDown();
    }
    // Sends the update with the pop-up and lets the answer reach the main thread.
    void setWithPopUp(const CAReqSetGroupSpaceInfo& request) {
        server().clearRequests();
        Manager::instance().setGroupSpaceInfo(request, true);
        // With the pop-up no notification is posted, so there is nothing to wait for by name, and
        // the requests are left to settle instead.
        settle();
    }
    std::size_t shown(const std::string& text) { return ui_.views(text).size(); }

    std::shared_ptr<platform::ui::Window> window_;
    platform::ui::UIDriver ui_;
};

// The same update is sent first without and then with the pop-up. The collector lives through the
// whole test, so the final count of 1 proves that the four later updates posted nothing.
TEST_F(GroupSettingsTest, WithoutThePopUpTheAnswerIsPostedWithItATextShows) {
    signIn("setter");
    const auto group = createGroup("Settings");
    ASSERT_TRUE(group);
    Notes notes{SETGROUPSPACEINFONOTIFICATION};

    CAReqSetGroupSpaceInfo rename;
    rename.groupSpaceId = group->groupSpaceId;
    rename.groupName = "Settings renamed";
    Manager::instance().setGroupSpaceInfo(rename, false);
    ASSERT_TRUE(notes.waitFor(SETGROUPSPACEINFONOTIFICATION));
    EXPECT_EQ(errorCode(notes.named(SETGROUPSPACEINFONOTIFICATION).back().userInfo), 0);
    const auto sent = server().lastRequest("/v2group/updateGroupSpaceInfo.action");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("groupName"), "Settings renamed");
    EXPECT_EQ(sent->param("groupSpaceId"), std::to_string(group->groupSpaceId));
    EXPECT_FALSE(sent->param("publicLevel"));   // codes of 0 leave the settings as they are
    EXPECT_FALSE(sent->param("enterLevel"));

    setWithPopUp(rename);
    EXPECT_EQ(shown("设置群空间属性成功"), 1u);

    // A refused text shows the warning once, however often it is refused.
    server().setSensitiveWords({"forbidden"});
    // The name only has to contain the listed word to be refused.
    rename.groupName = "forbidden words";
    setWithPopUp(rename);
    EXPECT_EQ(shown("输入敏感词啦，请更换"), 1u);
    setWithPopUp(rename);
    EXPECT_EQ(shown("输入敏感词啦，请更换"), 1u);
    EXPECT_TRUE(ui_.findByText("知道了"));

    // Any other refusal is the failure toast.
    signIn("member");
    // This name has no listed word, so the refusal comes from the user's rights and must lead to
    // the toast instead of the warning.
    rename.groupName = "Not mine";
    setWithPopUp(rename);
    EXPECT_EQ(shown("设置群空间属性失败"), 1u);
    EXPECT_EQ(notes.count(SETGROUPSPACEINFONOTIFICATION), 1u);   // answers with the pop-up post nothing
}

}  // namespace
}  // namespace grouptest
