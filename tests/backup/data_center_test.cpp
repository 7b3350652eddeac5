/*
 * Drives a photo backup data centre against the store file of a signed-in test user. Database jobs
 * run on the centre's working queue and other calls on its upload thread, so a test either blocks
 * on a callback's answer or calls drain() before it looks at the outcome. It then checks the
 * centre's own queries, the upload objects, or row counts read straight from the store file, which
 * show what was saved and not merely changed in memory.
 */
#include "backup/PhotoBackupDataCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "CmnLib/CLWorkingThread.h"
#include "backup/backup_store_fixture.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/thread.h"
#include "platform/ui/application_delegate.h"
#include "support/hang_guard.h"

namespace data_center_test {

using namespace backup_store_fixture;

// An upload object as the backup upload queues will hand them over.
class FakeBackupUpload : public BackupUploadObjectInterface {
public:
    FakeBackupUpload(std::optional<std::string> url, int state) : url_(std::move(url)), state_(state) {}
    std::optional<std::string> fileURL() const override { return url_; }
    int state() const override { return state_; }
    // Only records the call: state_ stays as constructed, and a null finishedWith() means that no
    // call came. The pointer has no lock, so the tests drain before they read it.
    void finishWithBackupObject(const std::shared_ptr<BackupUploadObjectInterface>& finished) override {
        finishedWith_ = finished;
    }
    std::shared_ptr<BackupUploadObjectInterface> finishedWith() const { return finishedWith_; }

private:
    std::optional<std::string> url_;
    int state_;
    std::shared_ptr<BackupUploadObjectInterface> finishedWith_;
};

class PhotoBackupDataCenterTest : public SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();
        center_ = std::make_shared<PhotoBackupDataCenter>();
    }
    void TearDown() override {
        // Drained first, so that no queued job runs while the centre and the store are taken down;
        // the rest is SetUp() in reverse.
        drain();
        center_.reset();
        SignedInFixture::TearDown();
    }
    // Waits for the jobs and upload-thread calls submitted so far.
    void drain() {
        // The thread comes first because its calls may submit jobs to the queue, and the sync then
        // waits for those too. The other way round, a job submitted by the last call would be
        // missed.
        center_->uniBackupUploadThread().perform([] {}, true);
        center_->workingQueue()->sync([] {});
    }
    // Turns a callback query into a blocking call: `submit` passes the callback on to the centre
    // and get() waits for its value. T cannot be deduced, so the caller names the type which that
    // query's callback takes.
    template <class T, class Submit>
    T answer(Submit submit) {
        const testsupport::Handoff<T> promise;
        submit([promise](T value) { promise.set(std::move(value)); });
        return promise.get();
    }
    std::vector<AssetInfoValues> assetList(std::optional<platform::Error>* error = nullptr) {
        const testsupport::Handoff<std::pair<std::vector<AssetInfoValues>, std::optional<platform::Error>>> promise;
        center_->queryAssetInfoList([&, promise](std::vector<AssetInfoValues> list, std::optional<platform::Error> e) {
            EXPECT_FALSE(center_->workingQueue()->isCurrent());   // answered beside the queue
            promise.set({std::move(list), e});
        });
        auto [list, e] = promise.get();
        // Written on success too, as none, so that an earlier error of the caller does not linger.
        if (error) *error = e;
        return list;
    }

    std::shared_ptr<PhotoBackupDataCenter> center_;
};

// One centre serves both users, so the change of store file has to come from the logout and the
// next sign-in.
TEST_F(PhotoBackupDataCenterTest, TheFirstJobOpensTheUsersStoreAndASignInAsAnotherUserSeesNoneOfItsRecords) {
    std::optional<platform::Error> error;
    EXPECT_TRUE(assetList(&error).empty());
    EXPECT_FALSE(error);
    EXPECT_TRUE(platform::fs::exists(storePathOf("alice")));

    const auto map = answer<std::optional<AssetInfoMap>>([&](auto block) {
        center_->insertAssets({makeAsset("1"), makeAsset("2")}, makeAlbum("A1", "Camera Roll"), block);
    });
    ASSERT_TRUE(map);
    EXPECT_EQ(map->size(), 2u);
    EXPECT_TRUE(platform::fs::exists(storePathOf("alice") + "-wal"));
    const auto listed = assetList();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].url(), assetUrl("1"));
    EXPECT_EQ(listed[0].rev, -1);

    // One object of each kind, so that the logout is seen to drop both.
    center_->addAutoBackupUploadTask(std::make_shared<FakeBackupUpload>(assetUrl("1"), 3));
    center_->addManualBackupUploadTask(std::make_shared<FakeBackupUpload>(assetUrl("2"), 3));
    signOut();
    center_->processLogout();
    drain();
    EXPECT_EQ(center_->getAutoBackuptaskWith(assetUrl("1")), nullptr);
    EXPECT_EQ(center_->getManualBackuptaskWith(assetUrl("2")), nullptr);
    signIn("bob");
    EXPECT_TRUE(assetList().empty());
    EXPECT_EQ(answer<std::shared_ptr<AssetInfo>>([&](auto block) { center_->queryAsssetInfoByAssetUrl(assetUrl("1"), block); }),
              nullptr);
    EXPECT_TRUE(platform::fs::exists(storePathOf("bob")));
}

TEST_F(PhotoBackupDataCenterTest, ChangesGoThroughTheRecordIdAndJobsFromTwoThreadsNeverOverlap) {
    const auto record = answer<std::shared_ptr<AssetInfo>>(
        [&](auto block) { center_->insertAsset(makeAsset("1"), makeAlbum("A1", "One"), true, block); });
    ASSERT_TRUE(record);
    const auto id = record->objectID();

    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::atomic<int> done{0};
    // fetch_add returns the count before it, 0 when the job is alone, so a second job inside sets
    // `overlapped`. Adding one to fileId is a read and then a write, which would lose steps under
    // overlap: two threads of 50 jobs must end at exactly 100.
    const auto job = [&](const std::shared_ptr<AssetInfo>& found) {
        if (running.fetch_add(1) != 0) overlapped = true;
        EXPECT_TRUE(center_->workingQueue()->isCurrent());
        if (found) found->setFileId(found->fileId() + 1);
        std::this_thread::yield();
        running.fetch_sub(1);
        ++done;
    };
    const auto submitter = [&] {
        // Only the last of each thread's 50 changes asks for a save.
        for (int i = 0; i < 50; ++i) center_->performAssetInfoChange(job, id, i == 49);
    };
    std::thread first(submitter), second(submitter);
    first.join();
    second.join();
    // join() only means that the jobs were submitted. They hold references to the locals above, so
    // they must have run before the counts are read and the test returns.
    drain();
    EXPECT_EQ(done.load(), 100);
    EXPECT_FALSE(overlapped.load());
    const auto listed = assetList();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].fileId, 100);

    // A record deleted meanwhile: the change gets none, and the asked save still runs.
    center_->removeAssetInf(record, nullptr);
    const testsupport::Handoff<bool> gotNone;
    center_->performAssetInfoChange([&, gotNone](const std::shared_ptr<AssetInfo>& found) { gotNone.set(found == nullptr); },
                                    id, true);
    EXPECT_TRUE(gotNone.get());
    // The answer comes from inside the change, before the save asked for with it, so the file is
    // read only after this wait.
    drain();
    EXPECT_EQ(storeCount(storePathOf("alice"), "SELECT COUNT(*) FROM ZASSETINFO"), 0);
}

TEST_F(PhotoBackupDataCenterTest, QueriesWithoutACallbackTouchNoDatabaseAndChangesRunAnyway) {
    // The first real job creates the store file, so its absence after these calls shows that none
    // of them got as far as opening it.
    center_->getGroupInfoList(true, nullptr);
    center_->queryAssetInfoList(nullptr);
    center_->queryAsssetInfoByAsset(makeAsset("1"), nullptr);
    center_->queryAsssetInfoByAssetUrl(assetUrl("1"), nullptr);
    center_->getAssetInfoWitchObjectId(platform::store::ObjectID("x", AssetInfo::kEntityName, 1), nullptr);
    center_->performAssetInfoChange(nullptr, platform::store::ObjectID("x", AssetInfo::kEntityName, 1), true);
    drain();
    EXPECT_FALSE(platform::fs::exists(storePathOf("alice")));

    // The removal relies on the order of submission: it has to find asset 1 already inserted,
    // which leaves asset 2 alone.
    center_->insertAsset(makeAsset("1"), makeAlbum("A1", "One"), true, nullptr);
    center_->insertAsset(makeAsset("2"), makeAlbum("A1", "One"), true, nullptr);
    center_->removeByAssetUrls({assetUrl("1")}, nullptr);
    drain();
    const auto listed = assetList();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].url(), assetUrl("2"));
    EXPECT_EQ(storeCount(storePathOf("alice"), "SELECT COUNT(*) FROM ZASSETINFO"), 1);
    const auto groups = answer<std::vector<std::shared_ptr<GroupInfo>>>([&](auto block) { center_->getGroupInfoList(false, block); });
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->name(), "One");
}

TEST_F(PhotoBackupDataCenterTest, AFinishedUploadCompletesTheOtherKindsWaitingOrPausedObject) {
    // The state of the stored object decides: 3 and 4 are completed by the other kind's finish, 1
    // and 2 are left alone. The finishing object is never added to the centre; it is known only
    // from the argument.
    const struct {
        int manualState;
        bool completed;
    } cases[] = {{3, true}, {4, true}, {1, false}, {2, false}};
    for (const auto& c : cases) {
        auto manual = std::make_shared<FakeBackupUpload>(assetUrl("8"), c.manualState);
        auto automatic = std::make_shared<FakeBackupUpload>(assetUrl("8"), 1);
        center_->addManualBackupUploadTask(manual);
        center_->didFinishAutoBackupUploadTask(automatic);
        drain();
        EXPECT_EQ(manual->finishedWith() == automatic, c.completed) << c.manualState;
    }
    // And the other way round.
    auto automatic = std::make_shared<FakeBackupUpload>(assetUrl("9"), 4);
    auto manual = std::make_shared<FakeBackupUpload>(assetUrl("9"), 1);
    center_->addAutoBackupUploadTask(automatic);
    center_->didFinishManualBackupUploadTask(manual);
    drain();
    EXPECT_EQ(automatic->finishedWith(), manual);
    EXPECT_EQ(manual->finishedWith(), nullptr);
}

TEST_F(PhotoBackupDataCenterTest, UploadObjectsAreKeptOnePerAssetAndKind) {
    auto first = std::make_shared<FakeBackupUpload>(assetUrl("5"), 3);
    // The same id 5 in a URL written out by hand: the entry is kept by asset, so this object takes
    // the place of `first`.
    auto second = std::make_shared<FakeBackupUpload>("assets-library://asset/asset.PNG?id=5&ext=PNG", 3);
    center_->addAutoBackupUploadTask(first);
    center_->addAutoBackupUploadTask(second);
    // Neither this object nor the next has an asset id to be kept under; the lookups below expect
    // no entry.
    center_->addAutoBackupUploadTask(std::make_shared<FakeBackupUpload>("file:///tmp/a.jpg", 3));
    center_->addAutoBackupUploadTask(std::make_shared<FakeBackupUpload>(std::nullopt, 3));
    drain();
    EXPECT_EQ(center_->getAutoBackuptaskWith(assetUrl("5")), second);   // replaced
    EXPECT_EQ(center_->getManualBackuptaskWith(assetUrl("5")), nullptr);   // the other kind's
    // The http URL carries id=5 while asset 5 is stored: an id in the query is not enough for a
    // match.
    for (const std::optional<std::string>& url :
         {std::optional<std::string>("file:///tmp/a.jpg"), std::optional<std::string>("http://h/?id=5"),
          std::optional<std::string>()}) {
        EXPECT_EQ(center_->getAutoBackuptaskWith(url), nullptr) << url.value_or("<none>");
    }
    // Removing through any object of the asset removes what is stored.
    center_->removeAutoBackupUploadTask(first);
    drain();
    EXPECT_EQ(center_->getAutoBackuptaskWith(assetUrl("5")), nullptr);
}

TEST_F(PhotoBackupDataCenterTest, TheProcessWideCentreNamesItsQueueAndThread) {
    auto& center = PhotoBackupDataCenter::instance();
    EXPECT_EQ(&center, &PhotoBackupDataCenter::instance());
    EXPECT_EQ(center.workingQueue()->label(), "PhotoBackupDataCenter");
    EXPECT_EQ(center.uniBackupUploadThread().thread()->name(), "PhotoBackupDataCenter");
    std::string name;
    center.workingQueue()->sync([&] { name = platform::Thread::currentName(); });
    EXPECT_EQ(name, "PhotoBackupDataCenter");
}

// What the upload thread holds when the app terminates, the database jobs it submits from there and
// a change made without a save of its own are all in the store file once the terminate returns.
TEST_F(PhotoBackupDataCenterTest, WorkQueuedJustBeforeTheAppTerminatesIsInTheStoreWhenTheAppEnds) {
    const auto record = answer<std::shared_ptr<AssetInfo>>(
        [&](auto block) { center_->insertAsset(makeAsset("1"), makeAlbum("A1", "One"), true, block); });
    ASSERT_TRUE(record);
    const auto id = record->objectID();
    struct Hold {
        // Starts at the largest value, which no call count can exceed, so the held call cannot let
        // go before the real count is stored below.
        std::atomic<std::size_t> queued{SIZE_MAX};   // calls on the upload thread with the last one's
        // Frees the held call if the terminate queued nothing on the thread; the counts, taken
        // before that, then fail the test.
        std::atomic<bool> ended{false};
    };
    const auto hold = std::make_shared<Hold>();
    const auto uploads = center_->uniBackupUploadThread().thread();
    // Held until the terminate's own call is queued behind the last one.
    center_->uniBackupUploadThread().perform(
        [hold, uploads] { testsupport::pollUntil([&] { return hold->ended || uploads->callsInFlight() > hold->queued; }); },
        false);
    // Runs only after the hold ends, so its database jobs are submitted while the app is already
    // terminating. The value 7 marks the change for the count below, and the last argument asks
    // for no save.
    center_->uniBackupUploadThread().perform(
        [center = center_, id] {
            center->insertAsset(makeAsset("2"), makeAlbum("A1", "One"), true, nullptr);
            center->performAssetInfoChange([](const std::shared_ptr<AssetInfo>& found) {
                if (found) found->setFileId(7);
            }, id, false);
        },
        false);
    // If this reads 2, for the held call and the one behind it, the terminate's own call makes 3,
    // and 3 > 2 ends the hold.
    hold->queued = uploads->callsInFlight();
    platform::NotificationCenter::defaultCenter().post(platform::ui::kApplicationWillTerminateNotification);
    // Read straight after post() returns, without drain(): waiting here would hide work that the
    // terminate left undone.
    const int stored = storeCount(storePathOf("alice"), "SELECT COUNT(*) FROM ZASSETINFO");
    const int changed = storeCount(storePathOf("alice"), "SELECT COUNT(*) FROM ZASSETINFO WHERE ZFILEID = 7");
    hold->ended = true;
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(changed, 1);
}

}  // namespace data_center_test
