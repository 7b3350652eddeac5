// What members may do to a group's files, as the emulator rules it: the operations act on the
// owner's tree for members, under their roles and rights.
#include "groupspace_fixture.h"

#include "CloudAPI/Classes/CAFileChangeTasks.h"
#include "CloudAPI/Classes/CAGroupFileTasks.h"
#include "CloudAPI/Classes/CATransferTasks.h"
#include "groupspace/SetGroupSpaceManager.h"
#include "server/store.h"
#include "server/store_statement.h"

namespace grouptest {
namespace {

// The error code of each file-change answer, in arrival order.
class Answers : public CADelegateCreateFolder,
                public CADelegateRenameFile,
                public CADelegateDeleteFile,
                public CADelegateDeleteFolder,
                public CADelegateCreateUploadFile {
public:
    // Locks by itself instead of calling put(), because the folder id and its code must appear
    // together: put() takes the same mutex, which is not recursive, so calling it with the lock
    // held would hang. Once next() has returned this answer's code, lastFolder already belongs to
    // it.
    void createFolderResponse(CloudAPITask&, const std::string&, std::shared_ptr<CARespFile> folder, std::int64_t,
                              const CloudAPIError& error) override {
        std::lock_guard lock(mutex_);
        // An answer without a folder leaves the earlier id in place, so lastFolder means something
        // only after a creation that returned 0.
        if (folder) lastFolder = folder->fileId;
        codes_.push_back(error.code);
    }
    void renameFileResponse(CloudAPITask&, std::int64_t, std::shared_ptr<CARespFile>, const CloudAPIError& error) override {
        put(error.code);
    }
    void deleteFileResponse(CloudAPITask&, std::int64_t, const CloudAPIError& error) override { put(error.code); }
    void deleteFolderResponse(CloudAPITask&, std::int64_t, const CloudAPIError& error) override { put(error.code); }
    void createUploadFileResponse(CloudAPITask&, std::shared_ptr<CARespUploadFile>, const CloudAPIError& error) override {
        put(error.code);
    }
    // Waits for the next answer's code.
    std::int64_t next() {
        // Answers are matched to calls by position: the first call waits for one code and reads
        // codes_[0], the second waits for two and reads codes_[1]. A wait that runs out gives -1
        // but still uses up its position, so an answer that comes late is not taken for the next
        // request's.
        const std::size_t wanted = ++taken_;
        if (!poll([&] { return count() >= wanted; })) return -1;
        std::lock_guard lock(mutex_);
        return codes_[wanted - 1];
    }
    // Read without the lock, so read it only after next() has returned for the creation in
    // question and before another one is sent.
    std::int64_t lastFolder = 0;

private:
    void put(std::int64_t code) {
        std::lock_guard lock(mutex_);
        codes_.push_back(code);
    }
    // Takes the lock itself, so next() must not hold the mutex while it polls; otherwise the poll
    // would hang and no answer could be stored.
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return codes_.size();
    }
    std::mutex mutex_;
    std::vector<std::int64_t> codes_;
    std::size_t taken_ = 0;
};

// The steps of one upload and one listing, each kept as it arrives.
class UploadSteps : public CADelegateCreateUploadFile,
                    public CADelegateUploadFileData,
                    public CADelegateCommitUploadFile,
                    public CADelegateListFiles {
public:
    // The record and its code are stored under one lock, as in the other steps: when next()
    // returns a step's code, that step's result can already be read.
    void createUploadFileResponse(CloudAPITask&, std::shared_ptr<CARespUploadFile> record,
                                  const CloudAPIError& error) override {
        std::lock_guard lock(mutex_);
        created = record;
        codes.push_back(error.code);
    }
    // This step has no result to keep, yet its code must be pushed like the others, because next()
    // counts one code for each request sent.
    void uploadFileDataResponse(CloudAPITask&, std::int64_t, const CloudAPIError& error) override {
        std::lock_guard lock(mutex_);
        codes.push_back(error.code);
    }
    void commitUploadFileResponse(CloudAPITask&, std::int64_t, std::shared_ptr<CARespFile> file,
                                  const CloudAPIError& error) override {
        std::lock_guard lock(mutex_);
        committed = file;
        codes.push_back(error.code);
    }
    // The listing shares the code sequence of the upload. It can be awaited with next() once the
    // upload's own codes have been taken.
    void listFilesResponse(CloudAPITask&, std::int64_t, std::shared_ptr<CARespListFiles> files, const platform::Value&,
                           const CloudAPIError& error) override {
        std::lock_guard lock(mutex_);
        listed = files;
        codes.push_back(error.code);
    }
    // Waits for the next step's code.
    std::int64_t next() {
        const std::size_t wanted = ++taken_;
        // The lock is taken anew for each try and dropped in between, so that answers can come in
        // while the test waits. It is taken again for the read below, since a push_back may move
        // the vector's storage.
        if (!poll([&] {
                std::lock_guard lock(mutex_);
                return codes.size() >= wanted;
            }))
            return -1;
        std::lock_guard lock(mutex_);
        return codes[wanted - 1];
    }
    std::shared_ptr<CARespUploadFile> created;
    std::shared_ptr<CARespFile> committed;
    std::shared_ptr<CARespListFiles> listed;

private:
    std::mutex mutex_;
    std::vector<std::int64_t> codes;
    std::size_t taken_ = 0;
};

// Uploads "hi" as `name` into the folder as the signed-in user, sending the data only when the
// service lacks it: the steps as they came (a step that failed is reported).
std::shared_ptr<UploadSteps> uploadHi(std::int64_t folder, const std::string& name) {
    auto& api = CloudAPI::instance();
    // The returned object is never null, even when a step fails. Callers tell success by
    // `committed`, which stays null on both early returns below.
    auto steps = std::make_shared<UploadSteps>();
    CAReqUploadFile upload;
    upload.parentFolderId = folder;
    upload.fileName = name;
    // Size and digest describe the same two bytes that the data step sends below; change the three
    // together.
    upload.size = 2;
    upload.md5 = "49f68a5c8493ec2c0bf489821c21fc3b";   // of "hi"
    api.createUploadFile(upload, steps);
    // A code of -1 from a wait that ran out ends here too. The record is checked as well as the
    // code because all later steps read their ids and addresses from it.
    if (const auto code = steps->next(); code != 0 || !steps->created) {
        ADD_FAILURE() << name << " is not created: " << code;
        return steps;
    }
    // When the service already has the content, no data request is sent and so no code is awaited.
    // Calling next() without a request would wait in vain and shift the codes of the steps after
    // it.
    if (steps->created->fileDataExists == 0) {
        CAReqUploadFileData data;
        data.uploadFileId = steps->created->uploadFileId;
        data.contentLength = 2;
        data.inputStream = platform::Data{'h', 'i'};
        data.fileUploadUrl = steps->created->fileUploadUrl;
        api.uploadFileData(data, steps);
        if (const auto code = steps->next(); code != 0) {
            ADD_FAILURE() << name << ": the data is not taken: " << code;
            return steps;
        }
    }
    CAReqCommitUploadFile commit;
    commit.uploadFileId = steps->created->uploadFileId;
    commit.fileUploadUrl = steps->created->fileUploadUrl;
    commit.setFileCommitUrl(steps->created->fileCommitUrl());
    api.commitUploadFile(commit, steps);
    // A failed commit is reported but the steps are still returned, so the caller has to look at
    // `committed` before using it.
    if (const auto code = steps->next(); code != 0) ADD_FAILURE() << name << " is not committed: " << code;
    return steps;
}

class GroupFileRulesTest : public GroupSuite {};

TEST_F(GroupFileRulesTest, MembersActUnderTheirRolesAndRights) {
    signIn("rules");
    const auto group = createGroup("Rules group");
    ASSERT_TRUE(group);
    const std::int64_t id = group->groupSpaceId;
    ASSERT_EQ(addMembers(id, {"member", "reader", "third"}), 0);
    // Set up before the calls whose notifications it waits for, so that a quick answer is not
    // missed.
    Notes notes{UPDATEMEMBERROLENOTIFICATION, TRANFGROUPSPACENOTIFICATION};
    GroupSpaceListManager::instance().updateRole(id, "third", 2);
    ASSERT_TRUE(notes.waitFor(UPDATEMEMBERROLENOTIFICATION));
    // "reader" may only read (the older settings update).
    auto settings = SetGroupSpaceManager::create();
    // -1 stands for "no answer yet", so a real code, 0 included, ends the wait. The callback holds
    // its own share of the counter, which therefore outlives the test body if an assertion leaves
    // it early.
    auto updated = std::make_shared<std::atomic<std::int64_t>>(-1);
    CARequpdateGroupSpaceInfo change;
    change.groupSpaceId = id;
    change.modifyList = "reader:read;";
    change.reminder = "欢迎";
    change.quote = -1;
    settings->updateGroupSpaceInfo_Manager(change, [updated](const CloudAPIError& error) { *updated = error.code; });
    ASSERT_TRUE(poll([updated] { return *updated != -1; }));
    ASSERT_EQ(*updated, 0);
    // The owner's file in the group.
    GroupSpaceListManager::instance().transGroupSpaceFileIn(personalFile("mine.txt"), -1, id);
    // The transfer is answered later, so the file can be looked up in the store only after this
    // notification.
    ASSERT_TRUE(notes.waitFor(TRANFGROUPSPACENOTIFICATION));
    std::int64_t ownersFile = 0;
    {
        // The store lives just for this block and is closed before the next requests go out. The
        // lookup uses the owner's id with the group's folder, since the group's files are kept in
        // the owner's tree.
        emu::Store store(serverData());
        const auto owner = store.userByLogin("rules");
        const auto file = store.child(owner->id, group->folderId, "mine.txt");
        ASSERT_TRUE(file);
        ownersFile = file->id;
    }
    // It has the same name as the group's copy, so in the replacing cases below the base id alone
    // tells the two apart. As this one lies outside the group, even \"third\" with role 2 is told
    // that it is not found, not that a right is missing.
    const std::int64_t ownersOwnFile = personalFile("mine.txt");   // outside the group
    ASSERT_NE(ownersOwnFile, 0);

    // One receiver serves all the requests below. That works because each request's code is taken
    // with next() before another request is sent.
    auto answers = std::make_shared<Answers>();
    auto& api = CloudAPI::instance();
    // A member's own folder.
    signIn("member");
    api.createFolder(group->folderId, std::nullopt, "member-made", answers);
    ASSERT_EQ(answers->next(), 0);
    // Kept for the case in which \"member\" deletes its own folder, because a later creation could
    // overwrite lastFolder.
    const std::int64_t membersFolder = answers->lastFolder;
    ASSERT_NE(membersFolder, 0);

    // An upload into the group folder that replaces `base`.
    const auto replacing = [&](std::int64_t base) {
        // No data step follows: both cases that use this expect the creation itself to be refused.
        CAReqUploadFile upload;
        upload.parentFolderId = group->folderId;
        upload.baseFileId = base;
        upload.fileName = "mine.txt";
        upload.size = 2;
        upload.md5 = "0123456789abcdef0123456789abcdef";
        api.createUploadFile(upload, answers);
    };
    struct Case {
        const char* who;
        const char* what;
        std::function<void()> act;
        std::int64_t code;
    };
    // The order counts. The refused attempts on the owner's file come first, so it still exists
    // under its id when \"third\" renames it at the end. Exactly one deletion and then one rename
    // succeed here, which is what the activity check further down expects as 7 and 3.
    const std::vector<Case> cases = {
        {"member", "deletes the owner's file", [&] { api.deleteFile(ownersFile, answers); }, 2106},
        {"member", "renames the owner's file", [&] { api.renameFile(ownersFile, "taken.txt", answers); }, 2106},
        {"reader", "makes a folder", [&] { api.createFolder(group->folderId, std::nullopt, "reader-made", answers); }, 2106},
        {"reader", "uploads",
         [&] {
             CAReqUploadFile upload;
             upload.parentFolderId = group->folderId;
             upload.fileName = "up.txt";
             upload.size = 2;
             upload.md5 = "0123456789abcdef0123456789abcdef";
             api.createUploadFile(upload, answers);
         },
         2106},
        {"member", "replaces the owner's file by an upload", [&] { replacing(ownersFile); }, 2106},
        {"third", "replaces the owner's file outside the group", [&] { replacing(ownersOwnFile); },
         CloudAPIError::errorWithStringCode("FileNotFound").code},
        {"member", "deletes its own folder", [&] { api.deleteFolder(membersFolder, answers); }, 0},
        {"third", "renames the owner's file as administrator", [&] { api.renameFile(ownersFile, "renamed.txt", answers); }, 0},
    };
    for (const Case& c : cases) {
        // The requests carry no user of their own; they act as whoever is signed in, so the
        // sign-in has to come before act().
        signIn(c.who);
        c.act();
        // An expectation, not an assertion, so that one wrong code does not hide the cases after
        // it. The answer is taken either way, which keeps the codes in step.
        EXPECT_EQ(answers->next(), c.code) << c.who << " " << c.what;
    }

    // A member who may write uploads into the group: the file lands in the owner's tree, made by the member.
    signIn("member");
    const auto steps = uploadHi(group->folderId, "member-up.txt");
    ASSERT_TRUE(steps->created);
    // Zero means that the service lacked the content, so this upload went through all three steps,
    // the data step included.
    EXPECT_EQ(steps->created->fileDataExists, 0);
    ASSERT_TRUE(steps->committed);
    EXPECT_EQ(steps->committed->fileName, "member-up.txt");
    EXPECT_EQ(steps->committed->fileSize, 2);
    const std::int64_t uploaded = steps->committed->fileId;
    {
        emu::Store store(serverData());
        const auto owner = store.userByLogin("rules");
        const auto member = store.userByLogin("member");
        const auto file = store.child(owner->id, group->folderId, "member-up.txt");
        ASSERT_TRUE(file);
        EXPECT_EQ(file->id, uploaded);
        EXPECT_FALSE(store.entry(member->id, uploaded));   // nothing in the member's own tree
    }
    CAReqGroupspaceListFile listing;
    listing.folderId = group->folderId;
    listing.groupSpaceId = id;
    listing.pageNum = 1;
    listing.pageSize = 30;
    // uploadHi() has already taken one code for each of its requests, so the next() after this
    // call returns the listing's code. The folder holds few entries by now, so a first page of 30
    // is enough to contain the upload.
    api.listGroupSpaceFiles(listing, steps);
    ASSERT_EQ(steps->next(), 0);
    ASSERT_TRUE(steps->listed && steps->listed->fileList);
    // Stays null if no entry has the uploaded id, and then the assertion after the loop fails.
    std::shared_ptr<CARespFile> inList;
    for (const auto& entry : *steps->listed->fileList)
        if (entry->fileId == uploaded) inList = entry;
    ASSERT_TRUE(inList);
    ASSERT_TRUE(inList->creator);
    EXPECT_EQ(inList->creator->userAccount, "member");
    {
        // The upload is the group's activity of type 1, by the member, naming the file.
        emu::Store store(serverData());
        auto query = store.prepare(
            "SELECT a.user_id, f.file_id, f.name FROM group_activity a JOIN group_activity_files f ON f.activity_id = a.id "
            "WHERE a.group_id = ? AND a.type = 1");
        query.bind(id);
        ASSERT_TRUE(query.step());
        EXPECT_EQ(query.integer(0), store.userByLogin("member")->id);
        EXPECT_EQ(query.integer(1), uploaded);
        EXPECT_EQ(query.text(2), "member-up.txt");
        // No second row: neither the refused uploads nor the owner's transfer of mine.txt was
        // recorded as type 1.
        EXPECT_FALSE(query.step());
    }
    {
        // Deletions and renames are the group's activity (7 and 3), by the member who acted.
        emu::Store store(serverData());
        auto query = store.prepare("SELECT type FROM group_activity WHERE group_id = ? AND type IN (3, 7) ORDER BY id");
        query.bind(id);
        std::vector<std::int64_t> types;
        while (query.step()) types.push_back(query.integer(0));
        // The refused deletions and renames leave no trace. Sorted by id, only the deleted folder
        // (7) and then the renamed file (3) remain.
        EXPECT_EQ(types, (std::vector<std::int64_t>{7, 3}));
    }

    // A frozen group answers 6019.
    ASSERT_TRUE(server().freezeGroup(id));
    // The same user made a folder in the same place earlier with code 0, so the refusal below
    // comes from the freeze and not from a missing right.
    signIn("member");
    api.createFolder(group->folderId, std::nullopt, "too-late", answers);
    EXPECT_EQ(answers->next(), 6019);
    Notes listed{GETGROUPSPACEMEMBERLISTNOTIFICATION};
    GroupSpaceListManager::instance().listGroupMember(id);
    ASSERT_TRUE(listed.waitFor(GETGROUPSPACEMEMBERLISTNOTIFICATION));
    EXPECT_EQ(errorCode(listed.named(GETGROUPSPACEMEMBERLISTNOTIFICATION).back().userInfo), 6019);
    server().freezeGroup(id, false);
}

TEST_F(GroupFileRulesTest, GroupLimitAndTextAudit) {
    signIn("third");
    // With a limit of 0 the very first group is already one too many, however many the user has.
    server().setGroupLimit(0);
    Notes notes{NEWCREATEGROUPSPACENOTIFICATION};
    GroupSpaceListManager::instance().newCreatGroupSpace("Over the limit", -1, "");
    ASSERT_TRUE(notes.waitFor(NEWCREATEGROUPSPACENOTIFICATION));
    EXPECT_EQ(errorCode(notes.named(NEWCREATEGROUPSPACENOTIFICATION).back().userInfo), 6000);
    // Raised again before the word checks, so that the limit cannot be what refuses the next two
    // groups.
    server().setGroupLimit(100);
    server().setSensitiveWords({"禁词"});
    GroupSpaceListManager::instance().newCreatGroupSpace("有禁词的群", -1, "");
    // The earlier notifications stay in `notes`, so the wait has to name the total, 2 here and 3
    // below. Without it the first refusal would satisfy the wait at once and back() could still be
    // that one.
    ASSERT_TRUE(notes.waitFor(NEWCREATEGROUPSPACENOTIFICATION, 2));
    EXPECT_EQ(errorCode(notes.named(NEWCREATEGROUPSPACENOTIFICATION).back().userInfo), 6022);
    // The name is harmless this time and the listed word stands only in the introduction, which
    // shows that both texts are checked.
    GroupSpaceListManager::instance().newCreatGroupSpace("Clean name", -1, "介绍有禁词");
    ASSERT_TRUE(notes.waitFor(NEWCREATEGROUPSPACENOTIFICATION, 3));
    EXPECT_EQ(errorCode(notes.named(NEWCREATEGROUPSPACENOTIFICATION).back().userInfo), 6022);
}

// Every member's upload into the group is its activity, the owner's own as well as a member's.
TEST_F(GroupFileRulesTest, EveryMembersUploadIsTheGroupsActivity) {
    signIn("rules");
    const auto group = createGroup("Uploads group");
    ASSERT_TRUE(group);
    ASSERT_EQ(addMembers(group->groupSpaceId, {"member"}), 0);
    const auto uploadAs = [&](const char* who, const std::string& name) -> std::int64_t {
        signIn(who);
        const auto steps = uploadHi(group->folderId, name);
        // 0 stands for a failed upload; uploadHi() has by then reported which step went wrong.
        return steps->committed ? steps->committed->fileId : 0;
    };
    const std::int64_t owners = uploadAs("rules", "owner-up.txt");
    // Both uploads have the same content, so the service may already hold it at the second one and
    // the data step may be skipped. The activity is expected in either case.
    const std::int64_t members = uploadAs("member", "member-up.txt");
    ASSERT_NE(owners, 0);
    ASSERT_NE(members, 0);
    emu::Store store(serverData());
    auto query = store.prepare(
        "SELECT u.login_name, f.file_id FROM group_activity a JOIN group_activity_files f ON f.activity_id = a.id "
        "JOIN users u ON u.id = a.user_id WHERE a.group_id = ? AND a.type = 1 ORDER BY a.id");
    query.bind(group->groupSpaceId);
    std::vector<std::pair<std::string, std::int64_t>> uploads;
    while (query.step()) uploads.emplace_back(query.text(0), query.integer(1));
    // Comparing the whole list checks three things at once: who uploaded, in which order, and that
    // no upload was recorded twice.
    EXPECT_EQ(uploads, (std::vector<std::pair<std::string, std::int64_t>>{{"rules", owners}, {"member", members}}));
}

}  // namespace
}  // namespace grouptest
