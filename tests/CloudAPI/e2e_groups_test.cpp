// Group space operations, end to end against the emulator, and the records' archive keys.
#include "e2e_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CloudAPI/Classes/CAGroupSpaceTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"

namespace cloudtest {
namespace {

// Checks the creating, listing, searching, changing, joining and dissolving of group spaces
// against the emulator, then the archive form of their records without it. Delegate calls report
// to a GroupSpaceRecorder, whose next() and nextRecord() hand out the callbacks in arrival order.
// sentParams() shows only the emulator's last request, so it has to be read before another call is
// made. The archive tests send a record through roundTrip() to show which keys keep large
// integers. This constant is the smallest positive integer a double cannot hold, so an id at or
// above it may lose digits when it passes through one.
constexpr std::int64_t kBeyond53Bits = (std::int64_t{1} << 53) + 1;

// One delegate for every group space callback; each arrival is kept with its record.
class GroupSpaceRecorder : public CADelegateListGroupSpace,
                           public CADelegateNewListGroupSpace,
                           public CADelegateSearchGroupSpace,
                           public CADelegategetGroupSpaceInfo,
                           public CADelegateUpdateGroupSpaceInfo,
                           public CADelegateGetNewGroupSpaceInfo,
                           public CADelegateSetGroupSpaceInfo,
                           public CADelegateCreateGroupSpace,
                           public CADelegateNewCreateGroupSpace,
                           public CADelegateJoinGroupSpace,
                           public CADelegateNewJoinGroupSpace,
                           public CADelegateGetGroupSpaceJoinUrl,
                           public CADelegateExitGroupSpace,
                           public CADelegateCancelGroupSpace {
public:
    struct Call {
        std::string callback;
        CloudAPIError error;
        std::shared_ptr<platform::Object> record{};
        // Filled only by the callbacks that pass it on below; for the others it stays empty even
        // if the task had a context.
        platform::Value context{};
        // Set by the older group list alone, which hands its caller's flag back to the delegate.
        bool isMsg = false;
    };
    Inbox<Call> heard;

    // Runs the main loop until the next callback and returns it.
    Call next() {
        // The count goes up even if the wait fails, so the following call looks for the following
        // callback. The second call waits for two and reads items[1].
        EXPECT_TRUE(heard.waitFor(++taken_));
        const auto items = heard.items();
        return items.size() >= taken_ ? items[taken_ - 1] : Call{"none", {}, nullptr, {}, false};
    }
    // Checks the callback's name and code before the cast. These checks do not stop the test, and
    // the result is null for a missing record or one of another class, so callers assert the
    // pointer themselves.
    template <class R>
    std::shared_ptr<R> nextRecord(const std::string& callback, std::int64_t code = 0) {
        const Call call = next();
        EXPECT_EQ(call.callback, callback);
        EXPECT_EQ(call.error.code, code) << call.error.localizedDescription();
        return std::dynamic_pointer_cast<R>(call.record);
    }

    void listGroupSpaceResponse(CloudAPITask&, std::shared_ptr<CARespListGroupSpace> r, const CloudAPIError& e,
                                bool isMsg) override {
        heard.put({"listGroupSpaceResponse", e, r, {}, isMsg});
    }
    void newListGroupSpaceResponse(CloudAPITask& t, std::shared_ptr<CARespNewListGroupSpace> r,
                                   const CloudAPIError& e) override {
        heard.put({"newListGroupSpaceResponse", e, r, t.context()});
    }
    void searchGroupSpaceResponse(CloudAPITask&, std::shared_ptr<CARespSearchGroupSpace> r,
                                  const CloudAPIError& e) override {
        heard.put({"searchGroupSpaceResponse", e, r});
    }
    void getGroupSpaceInfoResponse(CloudAPITask&, std::shared_ptr<CARespGetGroupSpaceInfo> r,
                                   const CloudAPIError& e) override {
        heard.put({"getGroupSpaceInfoResponse", e, r});
    }
    void updateGroupSpaceInfoResponse(CloudAPITask&, const CloudAPIError& e) override {
        heard.put({"updateGroupSpaceInfoResponse", e});
    }
    void getNewGroupSpaceInfoResponse(CloudAPITask& t, std::shared_ptr<CARespGetNewGroupSpaceInfo> r,
                                      const CloudAPIError& e) override {
        heard.put({"getNewGroupSpaceInfoResponse", e, r, t.context()});
    }
    void setGroupSpaceInfoResponse(CloudAPITask& t, const CloudAPIError& e) override {
        heard.put({"setGroupSpaceInfoResponse", e, nullptr, t.context()});
    }
    void createGroupSpaceResponse(CloudAPITask&, std::shared_ptr<CARespCreateGroupSpace> r,
                                  const CloudAPIError& e) override {
        heard.put({"createGroupSpaceResponse", e, r});
    }
    void newCreateGroupSpaceResponse(CloudAPITask&, std::shared_ptr<CARespGetNewGroupSpaceInfo> r,
                                     const CloudAPIError& e) override {
        heard.put({"newCreateGroupSpaceResponse", e, r});
    }
    // The older join, made with a token, reports only an error; the newer one below, made with a
    // group id, also brings a record.
    void joinGroupSpaceResponse(CloudAPITask&, const CloudAPIError& e) override {
        heard.put({"joinGroupSpaceResponse", e});
    }
    void joinGroupSpace(CloudAPITask&, std::shared_ptr<CARespNewJoinGroupSpace> r, const CloudAPIError& e) override {
        heard.put({"joinGroupSpace", e, r});
    }
    void getGroupSpaceJoinUrlResponse(CloudAPITask&, std::shared_ptr<CARespGetGroupSpaceJoinUrl> r,
                                      const CloudAPIError& e) override {
        heard.put({"getGroupSpaceJoinUrlResponse", e, r});
    }
    void exitGroupSpaceResponse(CloudAPITask&, const CloudAPIError& e) override {
        heard.put({"exitGroupSpaceResponse", e});
    }
    // The context comes as an argument here, so it is recorded from there and not from the task.
    void cancelGroupSpaceResponse(CloudAPITask&, const platform::Value& context, const CloudAPIError& e) override {
        heard.put({"cancelGroupSpaceResponse", e, nullptr, context});
    }

private:
    std::size_t taken_ = 0;
};

class GroupsE2ETest : public EmulatorTest {
protected:
    std::shared_ptr<GroupSpaceRecorder> recorder = std::make_shared<GroupSpaceRecorder>();
    CloudAPI& api = CloudAPI::instance();

    // Uses up one callback. A failed creation is noted by nextRecord() and gives null, which
    // callers that need the group have to check.
    std::shared_ptr<CARespGetNewGroupSpaceInfo> createNamed(const std::string& name, std::int64_t joinWay = 0) {
        CAReqNewCreateGroupSpace request;
        request.groupName = name;
        request.joinWay = joinWay;
        api.groupSpaceCreateNew(request, recorder);
        return recorder->nextRecord<CARespGetNewGroupSpaceInfo>("newCreateGroupSpaceResponse");
    }

    // The request's own parameters: the query (or body) before the fixed client parameters.
    std::string sentParams() {
        const auto request = emulator().lastRequest();
        if (!request) return "none";
        const std::string& text = request->method == "GET" ? request->query : request->body;
        return text.substr(0, text.find("clientType="));
    }
};

TEST_F(GroupsE2ETest, NewerCreateListAndInformationKeepEveryDigitOfTheId) {
    signIn();
    const auto created = createNamed("Hikers");
    ASSERT_TRUE(created);
    // Only the name and the join way were set; the other values are defaults that the client sends
    // anyway. The comparison also fixes the order of the parameters.
    EXPECT_EQ(sentParams(), "groupName=Hikers&rejectGroupNotice=0&publicLevel=0&enterLevel=0&groupIconId=1&");
    // The emulator's ids start above what a double can represent, so the later comparisons with
    // this id would expose a digit lost on the way.
    EXPECT_GE(created->groupSpaceId, kBeyond53Bits);
    EXPECT_EQ(created->groupName, "Hikers");
    EXPECT_EQ(created->pubType, 1);
    EXPECT_TRUE(created->createTime);

    CAReqNewListGroupSpace list;
    list.groupSpaceType = 3;
    list.pageNum = 1;
    list.pageSize = 10;
    api.getNewListGroupSpace(list, recorder, true);
    const auto listed = recorder->nextRecord<CARespNewListGroupSpace>("newListGroupSpaceResponse");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->count, 1);
    // Gives the entries of the asked class, so a size of 1 also shows that the row was decoded as
    // the newer kind of record.
    const auto groups = listed->groupSpacesAs<CARespGetNewGroupSpaceInfo>();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->groupSpaceId, created->groupSpaceId);
    EXPECT_EQ(groups[0]->memberCount, 1);
    EXPECT_EQ(groups[0]->userAccount, kDemoLogin);
    ASSERT_TRUE(groups[0]->groupNumber);

    // With a number and an id only the number goes out; the context keeps the id.
    CAReqGetNewGroupSpaceInfo info;
    // Not the id of the created group: the answer below must be found by number, and 42 may turn
    // up only in the context.
    info.groupSpaceId = 42;
    info.groupNumber = groups[0]->groupNumber;
    info.needRole = true;
    api.getNewGroupSpaceInfoRequest(info, recorder);
    // nextRecord() would drop the context, so the whole call is taken and cast by hand.
    const GroupSpaceRecorder::Call heard = recorder->next();
    EXPECT_EQ(sentParams(), "groupNumber=" + *groups[0]->groupNumber + "&roleFlag=1&");
    EXPECT_EQ(heard.context.asDictionary()->at("Key_GroupSpace_SpaceId").toInt(), 42);
    const auto read = std::dynamic_pointer_cast<CARespGetNewGroupSpaceInfo>(heard.record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->groupSpaceId, created->groupSpaceId);
    // The role was asked for with needRole, which went out as roleFlag=1; the creator has role 1.
    EXPECT_EQ(read->role, 1);
    ASSERT_TRUE(read->groupMemberList);
    ASSERT_EQ(read->groupMemberList->size(), 1u);
    EXPECT_EQ((*read->groupMemberList)[0]->userAccount, kDemoLogin);
}

TEST_F(GroupsE2ETest, HotGroupsSendOnlyAPositivePageAndAFailureGivesNothingWith3002) {
    signIn();
    // Gives the hot list its one entry, which is the count expected below.
    createNamed("Open group");
    using Result = BlockResult<GroupSpaceList>;
    // Collects the outcomes of both calls. The blocks hold it by reference, so it has to outlive
    // them, and the second wait asks for two results because the first one stays.
    Inbox<Result> results;
    HotGroupSpaceRequest request;
    request.pageSize = 10;
    CAHotGroupSpaceBlock().hotGroupSpaceApi(request, [&](std::shared_ptr<GroupSpaceList> list, const CloudAPIError& e) {
        results.put({std::move(list), e});
    });
    ASSERT_TRUE(results.waitFor(1));
    // The page number was left unset, so only the size is sent.
    EXPECT_EQ(sentParams(), "pageSize=10&");
    const Result first = results.items()[0];
    EXPECT_EQ(first.error.code, 0);
    ASSERT_TRUE(first.record && first.record->groupSpaceList);
    EXPECT_EQ(first.record->count, 1);
    EXPECT_EQ((*first.record->groupSpaceList)[0]->groupName, "Open group");

    resetClientSession();   // nothing can be sent now
    CAHotGroupSpaceBlock().hotGroupSpaceApi(request, [&](std::shared_ptr<GroupSpaceList> list, const CloudAPIError& e) {
        results.put({std::move(list), e});
    });
    ASSERT_TRUE(results.waitFor(2));
    EXPECT_FALSE(results.items()[1].record);
    // The failure to send anything is given to the block as kBadResponse, with no record beside
    // it.
    EXPECT_EQ(results.items()[1].error.code, CloudAPIError::kBadResponse);
}

TEST_F(GroupsE2ETest, OlderCreateJoinAddressExitAndDissolve) {
    signIn();
    CAReqCreateGroupSpace create;
    create.folderName = "Family";
    // An empty member list is still sent, as "memberList=".
    create.memberList = "";
    create.rights = "write";
    // The field is called quote, but the parameter it fills is "quota", as the sent text below
    // shows.
    create.quote = 1024;
    create.reminder = "welcome";
    api.createGroupSpace(create, recorder);
    const auto group = recorder->nextRecord<CARespCreateGroupSpace>("createGroupSpaceResponse");
    ASSERT_TRUE(group);
    EXPECT_EQ(sentParams(), "folderName=Family&memberList=&rights=write&quota=1024&reminder=welcome&");
    EXPECT_GE(group->groupSpaceId, kBeyond53Bits);
    EXPECT_EQ(group->folderName, "Family");

    CAReqListGroupSpace list;
    // The last argument returns as isMsg in the callback.
    api.listGroupSpace(list, recorder, true);
    const GroupSpaceRecorder::Call listed = recorder->next();
    EXPECT_TRUE(listed.isMsg);
    const auto rows = std::dynamic_pointer_cast<CARespListGroupSpace>(listed.record);
    ASSERT_TRUE(rows);
    const auto row = rows->groupSpacesAs<CARespListGroupSpace_GroupSpace>();
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0]->groupSpaceId, group->groupSpaceId);
    EXPECT_EQ(row[0]->folderName, "Family");
    EXPECT_EQ(row[0]->rights, "write");

    CAReqgetGroupSpaceInfo info;
    info.groupSpaceId = group->groupSpaceId;
    api.getGroupSpaceInfoRequest(info, recorder);
    const auto read = recorder->nextRecord<CARespGetGroupSpaceInfo>("getGroupSpaceInfoResponse");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->quota, 1024);
    // The creator is given as such, not among the receivers.
    EXPECT_EQ(read->cret_userAccount, kDemoLogin);
    // No receivers may be shown either by a missing list or by an empty one; both are accepted.
    EXPECT_TRUE(!read->receivers || read->receivers->empty());

    CAReqGetGroupSpaceJoinUrl link;
    link.groupSpaceId = group->groupSpaceId;
    link.rights = "read";
    api.getGroupSpaceJoinUrlRequest(link, recorder);
    const auto url = recorder->nextRecord<CARespGetGroupSpaceJoinUrl>("getGroupSpaceJoinUrlResponse");
    ASSERT_TRUE(url && url->joinUrl);
    // 6 is the length of "token="; everything from there to the end of the address is taken as the
    // token.
    const std::string token = url->joinUrl->substr(url->joinUrl->find("token=") + 6);

    CAReqJoinGroupSpace join;
    join.token = token;
    api.joinGroupSpaceRequest(join, recorder);
    // Being told that the account is already a member shows that the token led to the right group;
    // the forged one gets 2001 instead.
    EXPECT_EQ(recorder->next().error.code, 6021);   // already in it
    join.token = "forged";
    api.joinGroupSpaceRequest(join, recorder);
    EXPECT_EQ(recorder->next().error.code, 2001);

    CAReqExitGroupSpace exit;
    exit.groupSpaceId = group->groupSpaceId;
    api.newExitGroupSpaceRequest(exit, recorder);
    EXPECT_EQ(recorder->next().error.code, 6003);   // the creator dissolves instead
    EXPECT_EQ(emulator().lastRequest()->path, "/exitGroupSpace.action");

    CAReqCancelGroupSpace cancel;
    cancel.groupSpaceId = group->groupSpaceId;
    // The folder id comes back in the context under "fileId", beside the group id, so a listener
    // can find the folder that went with the group.
    api.cancelGroupSpaceRequest(cancel, group->folderId, recorder);
    const GroupSpaceRecorder::Call dissolved = recorder->next();
    EXPECT_EQ(dissolved.error.code, 0);
    EXPECT_EQ(emulator().lastRequest()->path, "/v2group/cancelGroupSpace.action");
    EXPECT_EQ(dissolved.context.asDictionary()->at("fileId").toInt(), group->folderId);
    EXPECT_EQ(dissolved.context.asDictionary()->at("groupSpaceId").toInt(), group->groupSpaceId);

    // The same request succeeded earlier in the test, so the dissolving alone accounts for the
    // 1001.
    api.getGroupSpaceInfoRequest(info, recorder);
    EXPECT_EQ(recorder->next().error.code, 1001);   // gone
}

TEST_F(GroupsE2ETest, SettingsSearchAndJoiningByApproval) {
    signIn();
    const auto group = createNamed("Readers Club", 2);
    ASSERT_TRUE(group);

    CAReqSetGroupSpaceInfo settings;
    settings.groupSpaceId = group->groupSpaceId;
    settings.groupName = "Book Club";
    // An empty memo is a value of its own and is sent as "memo=", while fields left unset do not
    // appear in the request.
    settings.memo = "";
    api.setGroupSpaceInfoRequest(settings, recorder, true);
    const GroupSpaceRecorder::Call set = recorder->next();
    EXPECT_EQ(set.error.code, 0);
    EXPECT_TRUE(set.context.asDictionary()->at("MSG").toBool());
    // A space in a value is sent as %20, not as a plus sign.
    EXPECT_EQ(sentParams(), "groupSpaceId=" + std::to_string(group->groupSpaceId) + "&groupName=Book%20Club&memo=&");

    CAReqSearchGroupSpace search;
    // In lower case, and part of the new name only: the hit shows that the rename took effect and
    // that case is ignored.
    search.searchKey = "book";
    search.pageNum = 1;
    search.pageSize = 20;
    api.searchGroupSpace(search, recorder);
    const auto found = recorder->nextRecord<CARespSearchGroupSpace>("searchGroupSpaceResponse");
    ASSERT_TRUE(found);
    ASSERT_EQ(found->groupSpacesAs<CARespGetNewGroupSpaceInfo>().size(), 1u);
    EXPECT_EQ(found->groupSpacesAs<CARespGetNewGroupSpaceInfo>()[0]->groupName, "Book Club");

    search.searchKey.reset();   // nothing of its own is sent; the service refuses, the delegate hears 3002
    api.searchGroupSpace(search, recorder);
    const GroupSpaceRecorder::Call refused = recorder->next();
    EXPECT_EQ(sentParams(), "&");
    EXPECT_EQ(refused.error.code, CloudAPIError::kBadResponse);
    EXPECT_FALSE(refused.record);

    CAReqNewJoinGroupSpace join;
    join.groupSpaceId = group->groupSpaceId;
    join.joinMsg = "";
    api.newJoinGroupSpace(join, recorder);
    // The creator is already a member, so the join is refused even though this group admits people
    // by approval.
    EXPECT_EQ(recorder->next().error.code, 6021);
    // Unlike the memo above, an empty join message is left out of the request.
    EXPECT_EQ(sentParams(), "groupSpaceId=" + std::to_string(group->groupSpaceId) + "&");
}

// --- Archives

template <class T>
std::shared_ptr<T> roundTrip(const std::shared_ptr<T>& record) {
    const auto data = platform::KeyedArchiver::archivedData(platform::Value(record));
    EXPECT_TRUE(data);
    if (!data) return nullptr;
    const auto value = platform::KeyedUnarchiver::unarchive(*data);
    return value ? value->asObject<T>() : nullptr;
}

// Needs no emulator. The same large number goes into several records, and what comes back shows
// for each key whether it is stored as an integer or as a real.
TEST(GroupRecordArchive, IntegerKeysKeepLargeIdsAndRealKeysRoundThem) {
    constexpr std::int64_t big = (std::int64_t{1} << 53) + 1;
    auto group = std::make_shared<CARespGetNewGroupSpaceInfo>();
    group->groupSpaceId = big;
    group->folderName = "root";
    group->createTime = platform::Date{1000};
    // Set on purpose although it is not archived: the list is missing after the round trip, as
    // checked below.
    group->groupMemberList = CAList<GroupMember>{std::make_shared<GroupMember>()};
    const auto back = roundTrip(group);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->groupSpaceId, big);
    EXPECT_EQ(back->folderName, "root");
    EXPECT_TRUE(back->createTime);
    EXPECT_FALSE(back->groupMemberList);
    // A field that was never set comes back unset, not as an empty text.
    EXPECT_FALSE(back->memo);

    auto row = std::make_shared<CARespListGroupSpace_GroupSpace>();
    row->groupSpaceId = big;
    row->folderId = big;
    // 9007199254740993 lies midway between two doubles and rounds to 9007199254740992, which is
    // big - 1.
    EXPECT_EQ(roundTrip(row)->groupSpaceId, big - 1);   // stored as a real
    // Same record and same number, but an integer key, so it is kept exactly; the storage form
    // belongs to the key, not to the record.
    EXPECT_EQ(roundTrip(row)->folderId, big);

    auto created = std::make_shared<CARespCreateGroupSpace>();
    created->groupSpaceId = big;
    EXPECT_EQ(roundTrip(created)->groupSpaceId, big);

    auto list = std::make_shared<CARespListGroupSpace>();
    list->count = 2;
    // Two different row classes in one list: each comes back as its own class, so each typed view
    // below finds exactly one.
    list->groupSpaces = CAList<platform::Object>{row, group};
    const auto listBack = roundTrip(list);
    ASSERT_TRUE(listBack && listBack->groupSpaces);
    EXPECT_EQ(listBack->count, 2);
    EXPECT_EQ(listBack->groupSpacesAs<CARespListGroupSpace_GroupSpace>().size(), 1u);
    EXPECT_EQ(listBack->groupSpacesAs<CARespGetNewGroupSpaceInfo>().size(), 1u);
}

// A join result as an older writer stored it: its integers as reals. It reads back through the
// record's own decoding.
class RealValuedJoin : public CARespNewJoinGroupSpace {
public:
    // Only the writing side is replaced; the base class's decoding then meets reals where it would
    // otherwise find integers.
    void encodeWithCoder(platform::KeyedArchiver& coder) const override {
        coder.encodeDouble("groupSpaceId", static_cast<double>(groupSpaceId));
        coder.encodeDouble("result", static_cast<double>(result));
    }
};
// Registers the class by name together with its base, so that the archive can name it and
// roundTrip() can get a RealValuedJoin back.
CV_REGISTER_CLASS(RealValuedJoin, "RealValuedJoin", "CARespNewJoinGroupSpace");

TEST(GroupRecordArchive, OlderArchivesWithRealIdsStillLoadAndRolesAndNamesComeBack) {
    auto real = std::make_shared<RealValuedJoin>();
    // Far below 2^53, so the double holds it exactly and the id must come back unchanged.
    real->groupSpaceId = 12345;
    real->result = 2;
    const auto back = roundTrip(real);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->groupSpaceId, 12345);
    EXPECT_EQ(back->result, 2);

    auto member = std::make_shared<GroupMember>();
    member->role = 2;
    member->userName = "Ann";
    const auto memberBack = roundTrip(member);
    ASSERT_TRUE(memberBack);
    EXPECT_EQ(memberBack->role, 2);
    EXPECT_EQ(memberBack->userName, "Ann");
    // The icon was not set, and decoding does not invent one.
    EXPECT_FALSE(memberBack->icon);
}

}  // namespace
}  // namespace cloudtest
