// Group space members, join-request audit, group files and activity against the emulator.
#include <gtest/gtest.h>

#include <cmath>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupFileTasks.h"
#include "CloudAPI/Classes/CAGroupMemberTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CAGroupSpaceTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "e2e_fixture.h"

namespace cloudtest {
namespace {

// Drives group members, join requests, group files and activity feeds end to end: a test acts as
// one demo account or another, calls the client API, and checks the decoded answer and often the
// request the emulator last received. Delegate calls report to one GroupRecorder, which queues
// each callback as an Answer; block calls report to a BlockInbox made for that call. Answers come
// out in arrival order, so the answer of one delegate call has to be taken before the next call's
// is read. The acting account is shared state: signIn() or as() decides it for the calls that
// follow.
struct Group {
    std::int64_t id = 0;
    std::int64_t folderId = 0;
};

// One callback as the delegate heard it.
struct Answer {
    // The delegate method's own name, or "none" when next() waited in vain.
    std::string callback;
    CloudAPIError error;
    // Held by the base type so that one struct fits every callback; null for callbacks that carry
    // only an error.
    std::shared_ptr<platform::Object> record;
    platform::Value context;   // the task's
    // Empty in two cases: the callback has no load type at all, or it has one and the task
    // reported none.
    std::optional<std::int64_t> loadType;
    std::int64_t pageSize = 0;
    std::int64_t folderId = 0;

    // Gives null both for a missing record and for one of another class, so a test checks the
    // pointer before it reads fields.
    template <class R>
    std::shared_ptr<R> as() const { return std::dynamic_pointer_cast<R>(record); }
};

// A delegate of the member, file and activity operations (and of the group creation and joining
// they stand on).
class GroupRecorder : public CADelegateGetGroupSpaceMember,
                      public CADelegateUpdateGroupMember,
                      public CADelegateUpdateMemberRole,
                      public CADelegateAuditGroupSpaceMemberList,
                      public CADelegateAuditGroupMember,
                      public CADelegateListFiles,
                      public CADelegateTransGroupSpaceFile,
                      public CADelegateRptOpGroupFile,
                      public CADelegateGetAllGroupSpaceFile,
                      public CADelegateGetGroupSpaceDynimac,
                      public CADelegateListCloudDynamic,
                      public CADelegateNewCreateGroupSpace,
                      public CADelegateNewJoinGroupSpace {
public:
    // Waits for the next callback.
    Answer next() {
        // The slot is claimed before the wait, so a wait that times out still uses one up. The
        // third call waits until three answers are there and reads items[2].
        const std::size_t count = ++taken_;
        EXPECT_TRUE(heard_.waitFor(count));
        const auto items = heard_.items();
        // A failed EXPECT does not leave the function, so the size is tested again here; the
        // placeholder keeps the index inside the list.
        return items.size() >= count ? items[count - 1] : Answer{"none", CloudAPIError(), nullptr, {}, {}, 0, 0};
    }

    void getGroupSpaceMember(CloudAPITask& task, std::shared_ptr<CARespGetGroupSpaceMember> folder,
                             const CloudAPIError& error) override {
        put("getGroupSpaceMember", error, folder, task.context());
    }
    void updateGroupMember(CloudAPITask& task, const CloudAPIError& error) override {
        put("updateGroupMember", error, nullptr, task.context());
    }
    void updateMemberRole(CloudAPITask& task, const CloudAPIError& error) override {
        put("updateMemberRole", error, nullptr, task.context());
    }
    void AuditGroupSpaceMemberList(CloudAPITask& task, std::shared_ptr<CARespAuditGroupMemberList> folder,
                                   const CloudAPIError& error) override {
        put("AuditGroupSpaceMemberList", error, folder, task.context());
    }
    void auditGroupMember(CloudAPITask& task, const CloudAPIError& error) override {
        put("auditGroupMember", error, nullptr, task.context());
    }
    void listFilesResponse(CloudAPITask&, std::int64_t folderId, std::shared_ptr<CARespListFiles> listFiles,
                           const platform::Value& context, const CloudAPIError& error) override {
        // This callback receives the context and the folder id as arguments, so they are taken
        // from there and not from the task.
        put("listFilesResponse", error, listFiles, context, {}, 0, folderId);
    }
    void transGroupSpaceFilesResponse(CloudAPITask& task, const CloudAPIError& error) override {
        put("transGroupSpaceFilesResponse", error, nullptr, task.context());
    }
    void rptOpGroupFile(CloudAPITask& task, const CloudAPIError& error) override {
        put("rptOpGroupFile", error, nullptr, task.context());
    }
    void getAllGroupSpaceFileRes(CloudAPITask& task, std::optional<std::int64_t> loadType, std::int64_t pageSize,
                                 std::shared_ptr<CAResGroupSpaceFiles> resFile, const CloudAPIError& error) override {
        put("getAllGroupSpaceFileRes", error, resFile, task.context(), loadType, pageSize);
    }
    void getGroupSpaceDynimacResponseLoadType(CloudAPITask& task, std::optional<std::int64_t> loadType,
                                              std::int64_t pageSize, std::shared_ptr<CARespGetGroupSpaceDynimac> resFile,
                                              const CloudAPIError& error) override {
        put("getGroupSpaceDynimacResponseLoadType", error, resFile, task.context(), loadType, pageSize);
    }
    // The form without paging values leaves loadType empty and pageSize 0 in the Answer, which is
    // how a test can tell it from the load type form above.
    void getGroupSpaceDynimacResponseResFile(CloudAPITask& task, std::shared_ptr<CARespGetGroupSpaceDynimac> resFile,
                                             const CloudAPIError& error) override {
        put("getGroupSpaceDynimacResponseResFile", error, resFile, task.context());
    }
    void listCloudDynamicResponse(CloudAPITask& task, std::optional<std::int64_t> loadType, std::int64_t pageSize,
                                  std::shared_ptr<CAResGroupSpaceFiles> resFile, const CloudAPIError& error) override {
        put("listCloudDynamicResponse", error, resFile, task.context(), loadType, pageSize);
    }
    void newCreateGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespGetNewGroupSpaceInfo> folder,
                                     const CloudAPIError& error) override {
        put("newCreateGroupSpaceResponse", error, folder, task.context());
    }
    void joinGroupSpace(CloudAPITask& task, std::shared_ptr<CARespNewJoinGroupSpace> joinResult,
                        const CloudAPIError& error) override {
        put("joinGroupSpace", error, joinResult, task.context());
    }

private:
    // The defaults are what an Answer shows for callbacks that have no paging or folder arguments.
    void put(const char* callback, const CloudAPIError& error, std::shared_ptr<platform::Object> record,
             platform::Value context, std::optional<std::int64_t> loadType = {}, std::int64_t pageSize = 0,
             std::int64_t folderId = 0) {
        heard_.put(Answer{callback, error, std::move(record), std::move(context), loadType, pageSize, folderId});
    }

    // Answers are not removed once read; next() finds its place by count, so clearing this without
    // resetting taken_ would break the indexing.
    Inbox<Answer> heard_;
    std::size_t taken_ = 0;
};

// A block's outcome, waited for on the main loop.
template <class... Args>
class BlockInbox {
public:
    // The returned function keeps a pointer to this inbox, so the inbox has to live until the
    // callback has run. Arguments are stored decayed: a const CloudAPIError& is kept as a copy and
    // stays valid after the callback has returned.
    std::function<void(Args...)> block() {
        return [this](Args... args) { inbox_.put(std::tuple<std::decay_t<Args>...>(args...)); };
    }
    // Reads the first outcome only, so each call needs an inbox of its own. If nothing arrived,
    // at(0) throws and ends the test instead of reading past the end.
    std::tuple<std::decay_t<Args>...> wait() {
        EXPECT_TRUE(inbox_.waitFor(1));
        return inbox_.items().at(0);
    }

private:
    Inbox<std::tuple<std::decay_t<Args>...>> inbox_;
};

class GroupMembersTest : public EmulatorTest {
protected:
    // GoogleTest builds a new fixture for each test, so the recorder starts with no answers and a
    // count of zero.
    std::shared_ptr<GroupRecorder> recorder = std::make_shared<GroupRecorder>();

    // Opens the session on the emulator directly and installs its keys in the client. The grant is
    // checked before either key is written, so a refused login leaves the previous account's keys
    // in place.
    void as(const char* login) {
        auto grant = emulator().openSession(login);
        ASSERT_TRUE(grant);
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
    }

    // A new group of the signed-in user.
    Group createGroup(const char* name, std::int64_t joinWay) {
        // Creates the group through the recorder and uses up one answer. joinWay matters to the
        // callers: with 2 a newcomer's request waits for an audit, as in the join request test.
        CAReqNewCreateGroupSpace request;
        request.groupName = name;
        request.isPublic = 1;
        request.joinWay = joinWay;
        CloudAPI::instance().groupSpaceCreateNew(request, recorder);
        const Answer created = recorder->next();
        EXPECT_TRUE(created.error.isSuccess()) << created.error.code;
        const auto group = created.as<CARespGetNewGroupSpaceInfo>();
        // Without a record both ids stay 0; the EXPECT above has by then marked the test as
        // failed.
        return group ? Group{group->groupSpaceId, group->folderId} : Group{};
    }

    // Lists the members as whichever account is signed in and uses up one answer. The context is
    // compared as a whole, so an extra key in it would fail as much as a missing one.
    std::shared_ptr<CARespGetGroupSpaceMember> members(const Group& group) {
        CloudAPI::instance().getGroupSpaceMemberList({group.id}, recorder);
        const Answer answer = recorder->next();
        EXPECT_TRUE(answer.error.isSuccess()) << answer.error.code;
        EXPECT_EQ(answer.context, platform::Value(platform::Dictionary{{"groupSpaceId", group.id}}));
        return answer.as<CARespGetGroupSpaceMember>();
    }

    // An absent side becomes an empty string in the request but stays absent as a list. Adding
    // "friend" gives the strings "friend" and "" with only the first list filled. Just the error
    // is returned, so a test that needs the context makes the call itself.
    CloudAPIError addMembers(const Group& group, std::optional<std::string> add, std::optional<std::string> remove) {
        CAReqUpdateGroupMember request{group.id, add.value_or(""), remove.value_or("")};
        std::optional<std::vector<std::string>> added, removed;
        if (add) added = std::vector<std::string>{*add};
        if (remove) removed = std::vector<std::string>{*remove};
        CloudAPI::instance().updateGroupMember(request, added, removed, recorder);
        return recorder->next().error;
    }

    // The id of a file of the signed-in user's root folder.
    std::int64_t personalFile(const std::string& name) {
        // The lookup has its own inbox and leaves the recorder's order of answers untouched, so it
        // can be used inside the argument list of a delegate call.
        BlockInbox<std::shared_ptr<CARespListFiles>, const CloudAPIError&> listed;
        CAReqListFile request;
        request.folderId = kRootFolder;
        CAListFilesBlock().listFilesApi(request, listed.block());
        const auto [list, error] = listed.wait();
        // ASSERT macros need a function returning void, so this is an EXPECT and the same
        // condition is repeated below to guard the loop.
        EXPECT_TRUE(list && list->fileList);
        if (list && list->fileList)
            for (const auto& file : *list->fileList)
                if (file->fileName == name) return file->fileId;
        // Reached when no name matches exactly; the failure is recorded here, and the 0 returned
        // also fails a caller's check for a positive id.
        ADD_FAILURE() << "no file " << name;
        return 0;
    }
};

// Follows one member through its whole stay: added with role 3, raised to 2 by the creator,
// renamed by itself, then removed. The acting account changes twice on the way, and the order
// matters because later checks rely on the earlier role and name.
TEST_F(GroupMembersTest, MembersAreAddedRaisedRenamedAndRemoved) {
    signIn();
    const Group group = createGroup("Hikers", 1);

    ASSERT_TRUE(addMembers(group, "friend", std::nullopt).isSuccess());
    auto list = members(group);
    ASSERT_TRUE(list && list->allGroupMember);
    // The creator counts as a member, so one addition gives 2. An ASSERT is used because both
    // entries are indexed below.
    ASSERT_EQ(list->allCount, 2);
    EXPECT_EQ((*list->allGroupMember)[0]->userAccount, "demo");
    EXPECT_EQ((*list->allGroupMember)[0]->role, 1);
    // A head picture is a full address the client can fetch, not a path of the service.
    EXPECT_EQ((*list->allGroupMember)[0]->icon, emulator().baseUrl() + "/include/portrait/demo.png");
    EXPECT_EQ((*list->allGroupMember)[1]->userAccount, "friend");
    EXPECT_EQ((*list->allGroupMember)[1]->role, 3);
    EXPECT_GT((*list->allGroupMember)[1]->groupUserid, 0);

    CloudAPI::instance().updateMemberRole({group.id, "friend", 2}, recorder);
    const Answer raised = recorder->next();
    EXPECT_TRUE(raised.error.isSuccess()) << raised.error.code;
    // The context repeats the arguments of the call, with the role as a number, so a listener can
    // tell which change was answered.
    EXPECT_EQ(raised.context, platform::Value(platform::Dictionary{
                                  {"groupSpaceId", group.id}, {"userAccount", "friend"}, {"role", 2}}));

    // The member renames its own entry; role 0 and a blank name are not sent.
    as("friend");
    BlockInbox<const CloudAPIError&> renamed;
    // The task object is a temporary that is gone at the end of this statement, yet the outcome is
    // expected afterwards; the inbox, in contrast, is a local that stays until wait() returns.
    CAUpdateMemberInfoBlock().updateMemberInfoApi({group.id, "friend", 0, "Trail lead"}, renamed.block());
    EXPECT_TRUE(std::get<0>(renamed.wait()).isSuccess());
    // nullopt means that the parameter was not in the request at all, unlike an empty string,
    // which is a parameter sent without a value.
    EXPECT_EQ(emulator().lastRequest()->param("role"), std::nullopt);
    list = members(group);
    ASSERT_TRUE(list && list->allCount == 2);
    // Still 2, the role given before the rename: leaving the role out of the request left it
    // unchanged.
    EXPECT_EQ((*list->allGroupMember)[1]->role, 2);
    EXPECT_EQ((*list->allGroupMember)[1]->userName, "Trail lead");

    // Only the creator removes an administrator; an unknown account is refused.
    as("demo");
    // The call itself goes through and the service's own code comes back; no member is added, as
    // the final count shows.
    const CloudAPIError unknown = addMembers(group, "13000000000", std::nullopt);
    EXPECT_EQ(unknown.code, 2006);
    // The text for code 2006 says that this number has not yet opened a cloud disk.
    EXPECT_EQ(unknown.localizedDescription(), "该号码尚未开通云盘");
    // A demo user is found by the mobile number of its profile.
    EXPECT_TRUE(addMembers(group, "13600136000", std::nullopt).isSuccess());
    // Called directly because addMembers() drops the context that is checked below.
    CloudAPI::instance().updateGroupMember({group.id, "", "friend"}, std::nullopt, std::vector<std::string>{"friend"},
                                           recorder);
    const Answer removed = recorder->next();
    EXPECT_TRUE(removed.error.isSuccess()) << removed.error.code;
    // The unused side is sent as an empty value, not left out, while the context below has no key
    // for it.
    EXPECT_EQ(emulator().lastRequest()->param("addMemberList"), "");
    EXPECT_EQ(removed.context, platform::Value(platform::Dictionary{
                                   {"groupSpaceId", group.id}, {"delMemberList", platform::Array{"friend"}}}));
    list = members(group);
    ASSERT_TRUE(list && list->allGroupMember);
    // One member joined and one left, 2 + 1 - 1 = 2, so the count alone would not show the change;
    // the account at index 1 does.
    ASSERT_EQ(list->allCount, 2);
    EXPECT_EQ((*list->allGroupMember)[1]->userAccount, "colleague");
}

// Takes one join request from the asking account to the creator's decision and then into the feed.
// The feed checks depend on the acceptance, since that is what produces the entry they look for.
TEST_F(GroupMembersTest, JoinRequestsAreListedAndAudited) {
    signIn();
    const Group group = createGroup("Choir", 2);

    as("friend");
    CloudAPI::instance().newJoinGroupSpace({group.id, "Tenor, please"}, recorder);
    const Answer joined = recorder->next();
    ASSERT_TRUE(joined.error.isSuccess()) << joined.error.code;
    // Here 1 accompanies a request that still waits for the audit: the creator finds it in the
    // list further down.
    ASSERT_EQ(joined.as<CARespNewJoinGroupSpace>()->result, 1);
    // A member that is no administrator sees no requests.
    CloudAPI::instance().getAuditGroupMemberList({group.id}, recorder);
    // Only failure is required, not a particular code. The account is still "friend", whose own
    // request is the one pending.
    EXPECT_NE(recorder->next().error.code, 0);

    as("demo");
    BlockInbox<std::shared_ptr<CARespAuditGroupMemberList>, const CloudAPIError&> listed;
    std::make_shared<CAAuditMemberListBlock>()->getAuditGroupSpaceMemberList({group.id}, listed.block());
    const auto [requests, listError] = listed.wait();
    ASSERT_TRUE(listError.isSuccess()) << listError.code;
    // The call names only the group; the first page and a size of 100 are filled in by the client.
    EXPECT_EQ(emulator().lastRequest()->param("pageNum"), "1");
    EXPECT_EQ(emulator().lastRequest()->param("pageSize"), "100");
    ASSERT_TRUE(requests && requests->allAuditCount == 1);
    // A reference into the list held by requests, which stays alive to the end of the test; the
    // later audit calls read the task id through it.
    const auto& request = (*requests->allAuditGroupMember)[0];
    EXPECT_EQ(request->userAccount, "friend");
    EXPECT_EQ(request->joinMsg, "Tenor, please");
    EXPECT_EQ(request->groupName, "Choir");
    EXPECT_EQ(request->groupSpaceId, group.id);
    // The audit calls name a request by this id, so the test cannot go on without it.
    ASSERT_TRUE(request->taskID);

    BlockInbox<const CloudAPIError&> audited;
    // Status 1 accepts: the member count below rises from the creator alone to 2.
    std::make_shared<CAAuditMemberBlock>()->auditGroupMember({group.id, request->taskID, 1}, audited.block());
    EXPECT_TRUE(std::get<0>(audited.wait()).isSuccess());
    EXPECT_EQ(emulator().lastRequest()->param("status"), "1");
    EXPECT_EQ(members(group)->allCount, 2);

    // The request is gone: auditing it again is refused.
    CloudAPI::instance().auditGroupMember({group.id, request->taskID, 2}, recorder);
    EXPECT_EQ(recorder->next().error.code, 2001);

    // The newer one-group feed shows the member joining (type 2), and filters by type.
    CAReqGetGroupSpaceDynimac feed;
    feed.groupSpaceId = group.id;
    feed.pageNum = 1;
    feed.pageSize = 10;
    CloudAPI::instance().newGetOneGroupSpaceDynimac(feed, recorder);
    Answer page = recorder->next();
    ASSERT_TRUE(page.error.isSuccess()) << page.error.code;
    EXPECT_EQ(page.context, platform::Value(platform::Dictionary{
                                {"groupSpaceId", group.id}, {"pageNum", 1}, {"pageSize", 10}}));
    auto one = page.as<CARespGetGroupSpaceDynimac>();
    // One entry only: the acceptance is in the feed, while the creation of the group is not.
    ASSERT_TRUE(one && one->files && one->files->size() == 1);
    // The entries of this newer feed are of another class than those of getGroupSpaceDynimac(),
    // although both pages arrive as the same page record; a cast to the older entry class would
    // not fit here.
    const auto activity = std::dynamic_pointer_cast<CAResNewGroupSpaceRecode>(one->files->front());
    ASSERT_TRUE(activity && activity->user);
    EXPECT_EQ(activity->dynamicType, 2);
    EXPECT_EQ(activity->user->account, "friend");
    EXPECT_EQ(one->groupSpaceId, group.id);

    // Only the filter changes, the rest of the request is reused. The single entry has type 2, so
    // asking for 3 must leave nothing.
    feed.dynamicType = 3;
    CloudAPI::instance().newGetOneGroupSpaceDynimac(feed, recorder);
    page = recorder->next();
    EXPECT_EQ(emulator().lastRequest()->param("dynamicType"), "3");
    one = page.as<CARespGetGroupSpaceDynimac>();
    // The list must be present and empty; a missing list would not count as an empty page.
    ASSERT_TRUE(one && one->files);
    EXPECT_TRUE(one->files->empty());
}

// One file goes from the creator's space into the group, is listed, searched and pinned there, and
// is then saved by a member. groupFile, taken from the first listing, is the reference for the
// later steps.
TEST_F(GroupMembersTest, GroupFilesAreCopiedListedPinnedAndSaved) {
    signIn();
    const Group group = createGroup("Library", 1);
    // The member is needed at the end, when "friend" saves the file.
    ASSERT_TRUE(addMembers(group, "friend", std::nullopt).isSuccess());

    // A personal file into the group (only with parent -1 are the parameters sent).
    CAReqTransGroupSpaceFile copyIn{personalFile("notes.md"), -1, group.id};
    CloudAPI::instance().transGroupSpaceFileIn(copyIn, recorder);
    ASSERT_TRUE(recorder->next().error.isSuccess());

    CAReqGroupspaceListFile listing;
    listing.folderId = group.folderId;
    listing.groupSpaceId = group.id;
    listing.pageNum = 1;
    listing.pageSize = 30;
    CloudAPI::instance().listGroupSpaceFiles(listing, recorder);
    const Answer listed = recorder->next();
    ASSERT_TRUE(listed.error.isSuccess()) << listed.error.code;
    EXPECT_EQ(listed.folderId, group.folderId);
    // The folder is not in the context; it comes back as a callback argument of its own. The media
    // type was not set and is given as 0.
    EXPECT_EQ(listed.context, platform::Value(platform::Dictionary{{"pageNum", 1}, {"mediaType", 0}}));
    EXPECT_EQ(emulator().lastRequest()->param("orderBy"), std::nullopt);
    const auto files = listed.as<CARespListFiles>();
    ASSERT_TRUE(files && files->fileList && files->fileList->size() == 1);
    const auto groupFile = files->fileList->front();
    EXPECT_EQ(groupFile->fileName, "notes.md");
    // The listed file carries the id of the group it was listed in.
    EXPECT_EQ(groupFile->groupSpaceIdUseForDownload, group.id);
    EXPECT_EQ(files->role, 1);

    // The search block is handed the group id before the record and the error, hence the extra
    // first type.
    BlockInbox<std::int64_t, std::shared_ptr<CARespListFiles>, const CloudAPIError&> searched;
    CAReqSearchGroupFile search;
    search.groupSpaceId = group.id;
    // Capitals and only part of the name: the match with notes.md shows that the search ignores
    // case and accepts fragments.
    search.likeFileName = "NOTES";
    CASearchGroupFileBlock().searchGroupFileReportApi(search, searched.block());
    const auto [searchGroup, found, searchError] = searched.wait();
    EXPECT_EQ(searchGroup, group.id);
    ASSERT_TRUE(searchError.isSuccess()) << searchError.code;
    ASSERT_TRUE(found && found->fileList && found->fileList->size() == 1);
    EXPECT_EQ(found->fileList->front()->fileId, groupFile->fileId);

    // Pin, list the pinned files, unpin.
    BlockInbox<const CloudAPIError&> pinned;
    CAUpdateGroupTopFileBlock().updateGroupTopFileApi({group.id, groupFile->fileId, 1}, pinned.block());
    ASSERT_TRUE(std::get<0>(pinned.wait()).isSuccess());
    BlockInbox<std::shared_ptr<ListTopFiles>, const CloudAPIError&> top;
    // Page 1 with size 0. A size of 0 counts as not given, so no pageSize parameter goes out.
    CAListGroupTopBlock().listGroupTopApi({group.id, 1, 0}, top.block());
    const auto [topFiles, topError] = top.wait();
    ASSERT_TRUE(topError.isSuccess()) << topError.code;
    EXPECT_EQ(emulator().lastRequest()->param("pageSize"), std::nullopt);
    ASSERT_TRUE(topFiles && topFiles->count == 1 && topFiles->files && topFiles->files->size() == 1);
    const auto& topFile = topFiles->files->front();
    EXPECT_EQ(topFile->fileId, groupFile->fileId);
    EXPECT_TRUE(topFile->isFile());
    EXPECT_FALSE(topFile->md5.empty());
    EXPECT_EQ(topFile->parentFolderId, 0);

    // A member saves the group file into its own space, twice: by copy and by batch save.
    as("friend");
    CloudAPI::instance().rptOpGroupFile({group.id, groupFile->fileId, 1}, recorder);
    const Answer reported = recorder->next();
    EXPECT_TRUE(reported.error.isSuccess()) << reported.error.code;
    EXPECT_EQ(reported.context, platform::Value(platform::Dictionary{
                                    {"groupSpaceId", group.id}, {"fileId", groupFile->fileId}, {"opType", 1}}));
    // The same request type as for copying in, with the roles turned round: the second value is
    // now the target folder and the group is given as -1.
    CloudAPI::instance().transGroupSpaceFileOut({groupFile->fileId, kRootFolder, -1}, recorder);
    EXPECT_TRUE(recorder->next().error.isSuccess());
    BlockInbox<const CloudAPIError&> saved;
    // The batch call takes its file ids as text, so even a single id is converted.
    GroupBatchSaveFileRequest batch{kRootFolder, std::to_string(groupFile->fileId)};
    CAGroupBatchSaveFileBlock().groupBatchSaveFileApi(batch, saved.block());
    EXPECT_TRUE(std::get<0>(saved.wait()).isSuccess());
    // The lookup runs as "friend", so it searches the member's root folder and not the creator's.
    EXPECT_GT(personalFile("notes.md"), 0);

    // A file outside the member's groups is refused.
    GroupBatchSaveFileRequest foreign{kRootFolder, std::to_string(personalFile("recipe.txt"))};
    BlockInbox<const CloudAPIError&> refused;
    CAGroupBatchSaveFileBlock().groupBatchSaveFileApi(foreign, refused.block());
    EXPECT_EQ(std::get<0>(refused.wait()).code, 1001);
}

// A single copied file must appear in each kind of feed, and the last page is then archived and
// read back. The entry is altered just before archiving, so the checks after that point compare
// with the altered values.
TEST_F(GroupMembersTest, ActivityFeedsShowCopiedFiles) {
    signIn();
    const Group group = createGroup("Archive", 1);
    CloudAPI::instance().transGroupSpaceFileIn({personalFile("notes.md"), -1, group.id}, recorder);
    ASSERT_TRUE(recorder->next().error.isSuccess());

    CAReqAllGroupSpaceInfoFile request;
    // An empty time stamp still counts as given, unlike the missing one further down, which keeps
    // the whole request from being sent.
    request.timeStamp = "";
    request.pageSize = 20;
    // Both generations of the call must deliver the same page in the same record classes, so they
    // share one set of checks.
    for (const bool newer : {false, true}) {
        if (newer)
            CloudAPI::instance().newGetAllGroupSpaceInfo(request, recorder);
        else
            CloudAPI::instance().getAllGroupSpaceInfo(request, recorder);
        const Answer answer = recorder->next();
        ASSERT_TRUE(answer.error.isSuccess()) << answer.error.code;
        // The request never set a load type; the callback reports it as 0.
        EXPECT_EQ(answer.loadType, 0);
        EXPECT_EQ(answer.pageSize, 20);
        const auto page = answer.as<CAResGroupSpaceFiles>();
        ASSERT_TRUE(page && page->files && page->files->size() == 1);
        EXPECT_EQ(page->amount, 1);
        // With one entry the newest and the oldest time stamp of the page are the same.
        EXPECT_EQ(page->maxTimeStamp, page->minTimeStamp);
        const auto activity = std::dynamic_pointer_cast<CAResGroupSpaceRecode>(page->files->front());
        ASSERT_TRUE(activity && activity->user && activity->files && activity->files->size() == 1);
        EXPECT_EQ(activity->spaceId, group.id);
        // Copying a file into the group is recorded as type 4; a member joining is type 2.
        EXPECT_EQ(activity->dynamicType, 4);
        EXPECT_EQ(activity->user->account, "demo");
        EXPECT_EQ(activity->files->front()->fileName, "notes.md");
        EXPECT_TRUE(activity->files->front()->lastOpTime());
    }

    // Without a time stamp nothing of the request is sent.
    CAReqListCloudDynimac own;
    own.pageSize = 5;
    CloudAPI::instance().listCloudDynamic(own, recorder);
    Answer answer = recorder->next();
    EXPECT_EQ(answer.loadType, std::nullopt);
    // The callback reports what was sent, so the 5 set above does not show up and the size reads
    // 0.
    EXPECT_EQ(answer.pageSize, 0);
    EXPECT_EQ(emulator().lastRequest()->param("pageSize"), std::nullopt);
    ASSERT_TRUE(answer.as<CAResGroupSpaceFiles>());

    CAReqGetGroupSpaceDynimac older;
    older.groupSpaceId = group.id;
    older.timeStamp = "";
    older.loadType = 1;
    older.pageSize = 10;
    CloudAPI::instance().getGroupSpaceDynimac(older, recorder);
    answer = recorder->next();
    ASSERT_TRUE(answer.error.isSuccess()) << answer.error.code;
    // A value here also shows that the load type form of the callback answered; the other form
    // would leave it empty.
    EXPECT_EQ(answer.loadType, 1);
    const auto page = answer.as<CARespGetGroupSpaceDynimac>();
    ASSERT_TRUE(page && page->files && page->files->size() == 1);
    EXPECT_EQ(page->groupSpaceId, group.id);

    // The page survives the activity cache's archive; real-valued keys round identifiers above 2^53.
    const auto activity = std::dynamic_pointer_cast<CAResGroupSpaceRecode>(page->files->front());
    ASSERT_TRUE(activity && activity->files);
    // 2^53 + 1 is 9007199254740993, the smallest positive integer that a double cannot hold. The
    // entry is shared with the page, so changing it here changes what gets archived.
    activity->spaceId = (std::int64_t{1} << 53) + 1;
    activity->files->front()->downLoadUrl = "https://dl.example/notes";
    const auto data = platform::KeyedArchiver::archivedData(platform::Value(page));
    ASSERT_TRUE(data);
    const auto back = platform::KeyedUnarchiver::unarchive(*data);
    ASSERT_TRUE(back);
    const auto restored = back->asObject<CARespGetGroupSpaceDynimac>();
    ASSERT_TRUE(restored && restored->files && restored->files->size() == 1);
    EXPECT_EQ(restored->groupSpaceId, group.id);
    EXPECT_EQ(restored->maxTimeStamp, page->maxTimeStamp);
    const auto restoredActivity = std::dynamic_pointer_cast<CAResGroupSpaceRecode>(restored->files->front());
    ASSERT_TRUE(restoredActivity && restoredActivity->files && restoredActivity->user);
    // The value lies midway between two doubles and is rounded to 9007199254740992, one less than
    // was stored.
    EXPECT_EQ(restoredActivity->spaceId, static_cast<std::int64_t>(std::ldexp(1.0, 53)));
    EXPECT_EQ(restoredActivity->user->account, "demo");
    EXPECT_EQ(restoredActivity->files->front()->downLoadUrl, "https://dl.example/notes");
    EXPECT_EQ(restoredActivity->files->front()->fileName, "notes.md");
}

// Failures must still reach the listener exactly like answers, but with a null record, through
// delegates and blocks alike.
TEST_F(GroupMembersTest, FailuresReachTheCallbacksWithoutRecords) {
    // Not signed in: nothing is sent.
    CloudAPI::instance().getGroupSpaceMemberList({1}, recorder);
    Answer answer = recorder->next();
    EXPECT_EQ(answer.error.code, 4001);
    EXPECT_EQ(answer.record, nullptr);

    signIn();
    // Not a member of that group.
    CAReqGetGroupSpaceDynimac feed;
    feed.groupSpaceId = 987654;
    feed.timeStamp = "";
    CloudAPI::instance().getGroupSpaceDynimac(feed, recorder);
    answer = recorder->next();
    // Any failure will do here; the point is that no half-filled record comes with it.
    EXPECT_NE(answer.error.code, 0);
    EXPECT_EQ(answer.record, nullptr);

    BlockInbox<std::shared_ptr<ListTopFiles>, const CloudAPIError&> top;
    CAListGroupTopBlock().listGroupTopApi({987654, 1, 10}, top.block());
    const auto [files, error] = top.wait();
    EXPECT_NE(error.code, 0);
    EXPECT_EQ(files, nullptr);
}

}  // namespace
}  // namespace cloudtest
