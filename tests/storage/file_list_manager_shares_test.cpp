// Loading group-space folders, folders inside shares and the share lists, and how the store keeps
// and sorts share records.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CAGroupSpaceTasks.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "discovery/DiscoveryStorageHooks.h"
#include "discovery/MsgManagerCenter.h"
#include "platform/foundation/thread.h"
#include "server/cloud_share_lists.h"
#include "storage/FileListManager.h"
#include "storage/FileSystemHelper.h"
#include "storage/MEUserDefaults.h"
#include "storage/file_list_test_support.h"
#include "support/hang_guard.h"

namespace {

using filelisttest::idsOf;
using Ids = std::vector<std::int64_t>;

using filelisttest::Deliveries;
using filelisttest::Delivery;

// The type under which a received share is announced; the tests count and delete messages by it.
constexpr std::int64_t kReceivedShareMsgType = 5;

// Counts the announcements of received shares among the messages the centre returns. As the centre
// keeps one reminder per type, the result is 0 or 1.
std::size_t receivedShareMessages() {
    const auto messages = MsgManagerCenter::instance().getMsgArrayWithMsgType(false);
    return static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(), [](const auto& message) {
        return message->msgType == kReceivedShareMsgType;
    }));
}

// The emulator account shares "Small" and "Big"; a second account "sharer" shares its folder "Trip"
// (two files) and, later, its file "recipe.txt" with it.
class FileListSharesTest : public filelisttest::EmulatorSuite {
public:
    static void TearDownTestSuite() {
        // The hooks come off before the base class takes down what the suite runs on, the reverse
        // of the order in set-up.
        removeDiscoveryStorageHooks();
        EmulatorSuite::TearDownTestSuite();
    }
    static void SetUpTestSuite() {
        // The base class comes first because the store below opens the server's data and looks up
        // the account made there.
        EmulatorSuite::SetUpTestSuite();
        // These hooks link the storage code to the message centre; the tests of announced shares
        // depend on them.
        installDiscoveryStorageHooks();
        emu::Store store(serverData());
        const auto now = static_cast<std::int64_t>(std::time(nullptr));
        store.transaction([&] {
            const emu::Id lister = store.userByLogin(kLogin)->id;
            emu::User sharerUser;
            sharerUser.loginName = "sharer";
            const emu::Id sharer = store.addUser(sharerUser, "sharer-pass", now);
            const emu::Id trip = store.addFolder(sharer, emu::kRootFolder, "Trip", now);
            store.addFile(sharer, trip, "day1.txt", "day 1", false, now);
            store.addFile(sharer, trip, "day2.txt", "day 2", false, now);
            const emu::Id recipe = store.addFile(sharer, emu::kRootFolder, "recipe.txt", "flour", false, now);
            // The folder is shared 100 seconds ago and the file 50 seconds ago, so "recipe.txt" is
            // the newer share and is expected at the front of the received list.
            shareId() = emu::addShare(store, {.owner = sharer, .entry = trip, .shareType = 3, .shared = now - 100},
                                      {lister});
            emu::addShare(store, {.owner = sharer, .entry = recipe, .shareType = 3, .shared = now - 50}, {lister});
            // Both folders go out without a recipient. They give the account a sent list of two
            // entries and leave its received list alone.
            for (const char* name : {"Small", "Big"})
                emu::addShare(store, {.owner = lister, .entry = store.child(lister, emu::kRootFolder, name)->id},
                              {});
            tripId() = trip;
        });
    }

protected:
    // The message centre lives as long as the process and keeps one reminder per type: an earlier
    // test's announcement would hide this test's.
    void SetUp() override {
        EmulatorSuite::SetUp();
        MsgManagerCenter::instance().deleteMessageWithMsg(kReceivedShareMsgType);
    }

    // The suite's static set-up writes the id through this reference and the tests read it later.
    // It is 0 until then.
    static emu::Id& shareId() {
        static emu::Id id = 0;
        return id;
    }
    static emu::Id& tripId() {
        static emu::Id id = 0;
        return id;
    }

    static int requests(const char* path) { return server().requestCount(path); }

    // Loads a share list that is not cached and forgets what was recorded.
    void loadUncached(bool received) {
        // True from either call means that a request was started, which holds only while nothing
        // is cached. A failed assertion in here leaves just this helper, not the test that called
        // it.
        ASSERT_TRUE(received ? manager_->listBeShareFiles(true, false, false, false, results_.block())
                             : manager_->listShareFiles(true, false, false, false, results_.block()));
        settle();
        // One delivery means that the list came from the server alone. Clearing both records
        // afterwards lets the calling test count from zero.
        ASSERT_EQ(results_.all().size(), 1u);
        results_.clear();
        server().clearRequests();
    }

    // Declared before the manager, so it is destroyed after it, and a block from results_.block()
    // does not outlive the deliveries while the manager is being torn down.
    Deliveries results_;
    std::shared_ptr<FileListManager> manager_ = std::make_shared<FileListManager>();
};

TEST_F(FileListSharesTest, TheReceivedShareListIsLoadedStoredAndAnnouncedOnce) {
    ASSERT_EQ(receivedShareMessages(), 0u);
    EXPECT_TRUE(manager_->listBeShareFiles(true, false, false, false, results_.block()));
    // Nothing is cached, so there is nothing to hand over until the server has answered.
    EXPECT_TRUE(results_.all().empty());
    settle();

    EXPECT_EQ(requests("/listBeSharedFiles.action"), 1);
    EXPECT_EQ(lastParam("iconOption"), "13");
    EXPECT_EQ(lastParam("includeFolder"), "1");
    const auto delivered = results_.all();
    ASSERT_EQ(delivered.size(), 1u);
    // A share list is delivered from the store's thread once it has been saved, and so comes
    // without the server's reply object. Folder loads further down do bring one.
    EXPECT_FALSE(delivered[0].hasReply);
    EXPECT_EQ(delivered[0].errorCode, 0);
    EXPECT_EQ(delivered[0].thread, "FileSystemHelper");
    ASSERT_TRUE(delivered[0].list);
    ASSERT_EQ(delivered[0].list->size(), 2u);
    const auto newest = std::dynamic_pointer_cast<CARespBeSharedFile>(delivered[0].list->front());
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->fileName, "recipe.txt");
    EXPECT_EQ(newest->ownerAccount, "sharer");

    // The cache file keeps the records as received shares, and the newest share is announced.
    cache().clearCurFileListByKey(kBeSharedFolderId);
    const auto stored = cache().getFileList(kBeSharedFolderId, kBeSharedFolderId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(idsOf(*stored), idsOf(*delivered[0].list));
    EXPECT_TRUE(std::dynamic_pointer_cast<CARespBeSharedFile>(stored->front()));
    EXPECT_EQ(receivedShareMessages(), 1u);
    ASSERT_TRUE(MEUserDefaults::GetShareReceivedTime());
    // The date of the announced share is remembered, and later lists are measured against it.
    EXPECT_EQ(MEUserDefaults::GetShareReceivedTime()->secondsSince1970, newest->shareDate->secondsSince1970);

    // A refresh that brings no newer share announces nothing.
    EXPECT_TRUE(manager_->listBeShareFiles(true, true, true, false, results_.block()));
    settle();
    EXPECT_EQ(requests("/listBeSharedFiles.action"), 2);
    EXPECT_EQ(receivedShareMessages(), 1u);
}

TEST_F(FileListSharesTest, TheReceivedShareRuleComparesTheFirstShareWithTheOneAnnounced) {
    const auto share = [](double date) {
        auto file = std::make_shared<CARespBeSharedFile>();
        file->fileId = 1;
        file->shareDate = platform::Date{date};
        return file;
    };
    // One row of the rule: the date announced before, if any, the date of the first share in the
    // list, and whether a message is due. Only a strictly later date announces: 1000 after 900
    // does, 1000 after 1000 does not.
    struct Case {
        std::optional<double> announced;
        double first;
        bool announces;
    } cases[] = {{std::nullopt, 1000, true}, {900, 1000, true}, {1000, 1000, false}, {1100, 1000, false}};
    for (const Case& c : cases) {
        MEUserDefaults::SaveShareReceivedTime(c.announced ? std::optional(platform::Date{*c.announced}) : std::nullopt);
        // The store keeps one message of a type: the last case's goes first.
        MsgManagerCenter::instance().deleteMessageWithMsg(5);
        // Work still queued from the previous row ends here, so the difference from `before`
        // belongs to this row alone.
        settle();
        const std::size_t before = receivedShareMessages();
        FileListSaveRequest save;
        save.folderId = save.systemFolderId = kBeSharedFolderId;
        // In the last row the dates are 1000 and 1500 against an announced 1100. The second share
        // is newer than that, yet nothing is announced, because the front of the list decides.
        save.fileList = {share(c.first), share(c.first + 500)};   // only the first counts
        cache().saveBeShareListFile(std::move(save));
        settle();
        EXPECT_EQ(receivedShareMessages(), before + (c.announces ? 1 : 0)) << c.first;
        // Without an announcement the remembered time stays as it was. The dereference is valid
        // because the one row without an earlier date is a row that announces.
        EXPECT_EQ(MEUserDefaults::GetShareReceivedTime()->secondsSince1970,
                  c.announces ? c.first : *c.announced);
    }
}

TEST_F(FileListSharesTest, AShareListPageReplacesTheListAndAnEmptyOneKeepsIt) {
    const auto sent = [](std::int64_t id) {
        auto file = std::make_shared<CAResSendedFile>();
        file->fileId = id;
        return file;
    };
    // Saves one page and returns the ids the store reports when it has finished. The block
    // captures a copy of the handoff, and get() waits for the value set through that copy, so the
    // saves in this test run strictly one after another.
    const auto save = [](CAFileList page) {
        FileListSaveRequest request;
        request.folderId = request.systemFolderId = kSharedFolderId;
        request.fileList = std::move(page);
        const testsupport::Handoff<Ids> done;
        request.finishsavelistblock.onFinishSaveFileList = [done](const CAFileList& list) { done.set(idsOf(list)); };
        cache().saveShareListFile(std::move(request));
        return done.get();
    };
    EXPECT_EQ(save({sent(1), sent(2), sent(3)}), (Ids{1, 2, 3}));
    EXPECT_EQ(save({sent(2), sent(4)}), (Ids{2, 4}));   // replaced, not merged
    // An empty page does not clear the list: the store reports the ids it already had.
    EXPECT_EQ(save({}), (Ids{2, 4}));
    EXPECT_TRUE(std::dynamic_pointer_cast<CAResSendedFile>(cache().getFileListOfFolder(kSharedFolderId)->front()));
}

TEST_F(FileListSharesTest, TheSentShareListFollowsTheCacheDecisions) {
    loadUncached(false);

    // Fresh cache: handed over at once; a forced load that is no refresh does nothing.
    EXPECT_FALSE(manager_->listShareFiles(true, false, false, false, results_.block()));
    ASSERT_EQ(results_.all().size(), 1u);
    ASSERT_TRUE(results_.all()[0].list);
    EXPECT_EQ(results_.all()[0].list->size(), 2u);
    EXPECT_FALSE(results_.all()[0].errorCode);
    EXPECT_TRUE(std::dynamic_pointer_cast<CAResSendedFile>(results_.all()[0].list->front()));
    results_.clear();
    // This call delivers nothing, so the single delivery counted after the next call belongs to
    // that one.
    EXPECT_FALSE(manager_->listShareFiles(true, true, false, false, results_.block()));
    // A refresh that is not forced hands over the cache; a forced one asks the server.
    EXPECT_FALSE(manager_->listShareFiles(true, false, true, false, results_.block()));
    EXPECT_EQ(results_.all().size(), 1u);
    // The longer form sets the folder flag, page size and page itself; the request parameters
    // checked below, "0" and "10", come from here.
    EXPECT_TRUE(manager_->listShareFiles(false, true, true, 10, 1, false, results_.block()));
    // The task can be reached through the manager while the request is running.
    EXPECT_TRUE(manager_->shareListLoadingTask());
    settle();
    EXPECT_EQ(requests("/listShareFiles.action"), 1);
    EXPECT_EQ(lastParam("includeFolder"), "0");
    EXPECT_EQ(lastParam("pageSize"), "10");
    // One delivery from the cache by the refresh that was not forced, and one from the server by
    // the forced one.
    EXPECT_EQ(results_.all().size(), 2u);
}

TEST_F(FileListSharesTest, WithoutNetworkAShareListIsTheCacheWithTheNoNetworkError) {
    // The list must be fetched once while the network is up, or there would be no cache to fall
    // back on.
    loadUncached(true);
    setNetwork(platform::NetworkStatus::NotReachable);
    // With nothing left in memory, the two records delivered below must come from the file on
    // disk.
    cache().clearCurFileListByKey(kBeSharedFolderId);
    // Even a forced refresh starts no request without network. The cached list and the error
    // arrive together in one delivery, before the call returns.
    EXPECT_FALSE(manager_->listBeShareFiles(true, true, true, false, results_.block()));
    const auto delivered = results_.all();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].errorCode, CloudAPIError::kNoNetwork);
    ASSERT_TRUE(delivered[0].list);
    EXPECT_EQ(delivered[0].list->size(), 2u);
    settle();
    EXPECT_EQ(requests("/listBeSharedFiles.action"), 0);
}

TEST_F(FileListSharesTest, AManagerGoneBeforeTheAnswerStoresAndDeliversNothing) {
    EXPECT_TRUE(manager_->listShareFiles(true, false, false, false, results_.block()));
    // The request is already under way and the test holds the only named reference to the manager.
    // The request must not keep the manager alive, and an answer that finds it gone must not touch
    // the block or the store.
    manager_.reset();
    settle();
    EXPECT_TRUE(results_.all().empty());
    EXPECT_FALSE(cache().getFileList(kSharedFolderId, kSharedFolderId));
}

TEST_F(FileListSharesTest, AFolderInsideAShareIsLoadedThenServedFromTheCache) {
    EXPECT_TRUE(manager_->listShareDirFiles(tripId(), shareId(), 0, false, false, 30, 1, false, results_.block()));
    settle();
    EXPECT_EQ(requests("/listShareFilesDir.action"), 1);
    EXPECT_EQ(lastParam("shareId"), std::to_string(shareId()));
    EXPECT_EQ(lastParam("folderId"), std::to_string(tripId()));
    EXPECT_EQ(lastParam("iconOption"), "15");
    // This copy outlives the clearing below and is compared with what the cache hands over later.
    auto delivered = results_.all();
    ASSERT_EQ(delivered.size(), 1u);
    // Unlike the share lists, a folder inside a share is delivered together with the server's
    // reply.
    EXPECT_TRUE(delivered[0].hasReply);
    EXPECT_EQ(delivered[0].errorCode, 0);
    ASSERT_TRUE(delivered[0].list);
    ASSERT_EQ(delivered[0].list->size(), 2u);
    results_.clear();
    server().clearRequests();

    // Cached and unsorted since: at once, without a request; a forced load that is no refresh
    // neither asks nor hands over; a forced refresh asks again.
    EXPECT_FALSE(manager_->listShareDirFiles(tripId(), shareId(), 0, false, false, 30, 1, false, results_.block()));
    ASSERT_EQ(results_.all().size(), 1u);
    EXPECT_EQ(idsOf(*results_.all()[0].list), idsOf(*delivered[0].list));
    EXPECT_FALSE(manager_->listShareDirFiles(tripId(), shareId(), 0, true, false, 30, 2, false, results_.block()));
    EXPECT_EQ(results_.all().size(), 1u);
    EXPECT_TRUE(manager_->listShareDirFiles(tripId(), shareId(), 0, true, true, 30, 1, false, results_.block()));
    settle();
    // The requests were cleared after the first load, so this one is the forced refresh alone. The
    // two deliveries are the cached list and its answer.
    EXPECT_EQ(requests("/listShareFilesDir.action"), 1);
    EXPECT_EQ(results_.all().size(), 2u);
}

TEST_F(FileListSharesTest, AShareFolderLoadCancelsTheRunningFolderLoad) {
    // The test does not settle between the two loads, so the first is still running when the
    // second starts.
    const auto first = manager_->loadFolder(folderId("Big"), 0, false, false, 30, 1, false, results_.block());
    ASSERT_TRUE(first);
    const auto second =
        manager_->listShareDirFiles(tripId(), shareId(), 0, false, false, 30, 1, false, results_.block());
    ASSERT_TRUE(second);
    EXPECT_TRUE(first->isCancelled());
    // Both kinds of load use the manager's single slot for a running folder list. A new load
    // cancels the task found there and takes its place, so a late answer for the old folder does
    // not compete with the new one.
    EXPECT_EQ(manager_->fileListLoadingTask(), second);
}

// A group over the account's folder "Small" (three files).
class GroupCreated : public CADelegateNewCreateGroupSpace {
public:
    void newCreateGroupSpaceResponse(CloudAPITask&, std::shared_ptr<CARespGetNewGroupSpaceInfo> group,
                                     const CloudAPIError& error) override {
        // A failure or a missing group is passed on as 0, which the test rejects. A promise
        // accepts one value and throws on a second, so each delegate serves a single request.
        answer.set_value(error.isSuccess() && group ? group->groupSpaceId : 0);
    }
    std::promise<std::int64_t> answer;
};

TEST_F(FileListSharesTest, AGroupSpaceFolderIsRequestedOnlyWhenItMustBeReloaded) {
    const std::int64_t small = folderId("Small");
    auto created = std::make_shared<GroupCreated>();
    CAReqNewCreateGroupSpace create;
    create.folderId = small;
    CloudAPI::instance().groupSpaceCreateNew(create, created);
    auto answer = created->answer.get_future();
    // The future is polled with a zero wait while the main loop keeps running. Calling get() right
    // away would block this thread, and with it whatever the answer needs to have run here.
    ASSERT_TRUE(testsupport::runMainUntil(
        [&answer] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const std::int64_t group = answer.get();
    ASSERT_NE(group, 0);
    // Takes the group's creation out of the records, so that the counts below are about listing
    // only.
    server().clearRequests();

    // First open: the sort is new to the folder, so it is requested.
    EXPECT_TRUE(manager_->listGroupSpaceFiles(small, group, 0, false, false, 30, 1, false, results_.block()));
    settle();
    EXPECT_EQ(requests("/v2group/listFiles.action"), 1);
    EXPECT_EQ(lastParam("groupSpaceId"), std::to_string(group));
    EXPECT_EQ(lastParam("folderId"), std::to_string(small));
    auto delivered = results_.all();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(delivered[0].hasReply);
    ASSERT_TRUE(delivered[0].list);
    EXPECT_EQ(delivered[0].list->size(), 3u);
    results_.clear();

    // Unchanged sort and no reload: nothing is requested and the result gets nothing.
    EXPECT_FALSE(manager_->listGroupSpaceFiles(small, group, 0, false, false, 30, 1, false, results_.block()));
    // The block is still called once, but with no reply, list or error. A screen can tell from
    // this that the load has ended and that it should keep what it shows.
    delivered = results_.all();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_FALSE(delivered[0].hasReply);
    EXPECT_FALSE(delivered[0].list);
    EXPECT_FALSE(delivered[0].errorCode);
    results_.clear();

    // Without network the cache comes with the error.
    setNetwork(platform::NetworkStatus::NotReachable);
    // The load is forced, so it would go to the server if there were a network. It falls back to
    // the three cached files instead.
    EXPECT_FALSE(manager_->listGroupSpaceFiles(small, group, 0, true, false, 30, 1, false, results_.block()));
    delivered = results_.all();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].errorCode, CloudAPIError::kNoNetwork);
    ASSERT_TRUE(delivered[0].list);
    EXPECT_EQ(delivered[0].list->size(), 3u);
    // The requests were not cleared after the first open, so this 1 is that open and neither later
    // call added to it.
    EXPECT_EQ(requests("/v2group/listFiles.action"), 1);
}

// --- Sorting share records

class ShareSortTest : public SandboxFixture {
protected:
    // Catches the store's sorted list and passes its ids to the waiting test.
    struct Collect : SortFileListDelegate {
        void sortFileListResult(const CAFileList& list) override { sorted.set(idsOf(list)); }
        testsupport::Handoff<Ids> sorted;
    };

    // Sorts through the store and waits for the result, which arrives through the delegate. The
    // local pointer keeps the delegate alive until get() has returned.
    Ids sort(CAFileList list, std::int64_t sortType) {
        auto delegate = std::make_shared<Collect>();
        store_.sortFileList(std::move(list), 5, -9999 - 1, sortType, 0, delegate);
        return delegate->sorted.get();
    }

    // A store of its own inside the sandbox, so sorting does not depend on lists that other tests
    // have cached.
    FileSystemHelper store_;
};

// Builds a received share with a share date and an operation time set apart from each other, so a
// test can tell which of them decided. The checksum is the same in all records and cannot
// influence the order.
std::shared_ptr<CARespBeSharedFile> received(std::int64_t id, double shared, double op, std::string owner) {
    auto file = std::make_shared<CARespBeSharedFile>();
    file->fileId = id;
    file->md5 = "0123456789abcdef0123456789abcdef";
    file->shareDate = platform::Date{shared};
    file->setLastOpTime(platform::Date{op});
    file->ownerAccount = std::move(owner);
    return file;
}

// The counterpart for a sent share, which takes no owner account.
std::shared_ptr<CAResSendedFile> sent(std::int64_t id, double shared, double op) {
    auto file = std::make_shared<CAResSendedFile>();
    file->fileId = id;
    file->md5 = "0123456789abcdef0123456789abcdef";
    file->shareDate = platform::Date{shared};
    file->setLastOpTime(platform::Date{op});
    return file;
}

TEST_F(ShareSortTest, ShareRecordsSortByShareDateAndOwner) {
    // Share dates and operation times run in opposite directions, so each rule shows.
    const CAFileList receivedShares = {received(1, 300, 100, "carol"), received(2, 100, 300, "alice"),
                                       received(3, 200, 200, "bob")};
    // Newest share first gives 300, 200, 100, that is 2, 3, 1. Going by newest operation first
    // would give 1, 3, 2.
    const CAFileList sentShares = {sent(1, 100, 300), sent(2, 300, 100), sent(3, 200, 200)};
    // Holds the list by reference, so the two lists above must outlive the table. The sort works
    // on a copy and leaves them unchanged for the next row.
    struct Case {
        const CAFileList& list;
        std::int64_t sortType;
        Ids expected;
    } cases[] = {
        {receivedShares, 1, {2, 3, 1}},   // oldest share first
        {receivedShares, 4, {2, 3, 1}},
        {receivedShares, 8, {2, 3, 1}},   // owner account ascending
        {sentShares, 1, {2, 3, 1}},       // newest share first
        {sentShares, 4, {2, 3, 1}},
    };
    // For received shares, types 1 and 4 both order the dates 100, 200, 300 into 2, 3, 1, and type
    // 8 gets the same ids from alice, bob, carol. Oldest operation first would turn the received
    // list into 1, 3, 2, so type 4 is seen to use the share date.
    for (const Case& c : cases) EXPECT_EQ(sort(c.list, c.sortType), c.expected) << c.sortType;

    // Mixed kinds and plain records fall back to the operation time; type 8 leaves them unordered.
    const CAFileList mixed = {received(1, 100, 100, "x"), sent(2, 300, 300)};
    // With a received and a sent record together, neither share rule applies. Type 1 puts the
    // newest operation first, 300 before 100, and type 4 the oldest, so the two results mirror
    // each other.
    EXPECT_EQ(sort(mixed, 1), (Ids{2, 1}));
    EXPECT_EQ(sort(mixed, 4), (Ids{1, 2}));
}

}  // namespace
