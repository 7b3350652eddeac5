// Finished uploads put into their album against the emulator: records surviving a restart, one
// request per attempt, the failed, retrying and added lists, the files, and per-user tables.
#include "photo_service_wait.h"
#include "timeline_fixture.h"

#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "photos/service/AddPhotosToAlbumManager.h"
#include "photos/service/PhotoAlbumManager.h"
#include "platform/foundation/notification_center.h"

namespace timelinetest {
namespace {

// Holds, prepared failures and request counts in these tests are keyed by this one path, so other
// requests do not enter the expected numbers.
constexpr const char* kRelatedPath = "/photo/relatedToAlbum.action";

using FailRetryLists = std::pair<std::optional<AddPhotosToAlbumManager::InfoList>, std::optional<AddPhotosToAlbumManager::InfoList>>;

// An absent list and an empty one both count as 0. Where the difference matters, the tests check
// the optional itself, as with EXPECT_FALSE(lists.second).
std::size_t countOf(const std::optional<AddPhotosToAlbumManager::InfoList>& list) { return list ? list->size() : 0; }

// Gives a test one album, one photo already on the emulator and an observer that turns each
// add-to-album notification into a Note. A test then marks an upload under a date key, reports it
// finished through addPhotoFile, and compares three things: the manager's lists, the notes, and
// the requests the emulator counted. The static helpers turn the manager's callbacks into return
// values by waiting for one arrival.
class AddToAlbumTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        token_ = platform::NotificationCenter::defaultCenter().observe(
            PSAddPhotosToAlbumNotification, nullptr, [this](const platform::Notification& note) {
                const auto box = note.userInfo.at(PSAddPhotosToAlbumErrorKey).asObject<AddPhotosToAlbumErrorBox>();
                const auto info = note.userInfo.at(PSAddPhotosToAlbumKey).asObject<AddPhotoToAlbumInfo>();
                // A success also carries an error box, with code 0. A missing box is noted as -1
                // so that it cannot pass for a success.
                notes_.put({box ? box->error.code : -1, info != nullptr});
            });
        albumId_ = createAlbum("trip");
        const auto photo = emulator().addPhoto(kDemoLogin, "a.jpg", 1'600'000'000, 1'600'000'000);
        // A fatal failure here makes gtest skip the test body, so no test runs with fileId_ still
        // 0.
        ASSERT_TRUE(photo);
        fileId_ = *photo;
        // Creating the album has already sent requests. They are dropped here so that the counts
        // in a test start from zero.
        emulator().clearRequests();
    }
    void TearDown() override {
        // A test that stops early may leave an answer held. Holding is switched off before the
        // release so that later requests are not caught again, and settle() lets the remaining
        // work finish while the observer, which captures this, still exists.
        emulator().holdAnswers(kRelatedPath, false);
        emulator().releaseHeldRequests();
        settle();
        token_.reset();
        TimelineTest::TearDown();
    }

    // Returns 0 when no album comes back or the wait runs out. EXPECT does not end the function,
    // so the size check keeps items()[0] from being read on an empty list.
    std::int64_t createAlbum(const std::string& name) {
        auto albums = PhotoAlbumManager::create();
        Arrivals<std::int64_t> heard;
        albums->createAlbum({.name = name, .memo = ""},
                            [&](AlbumList, std::shared_ptr<CARespAlbumInfo> album, std::optional<CloudAPIError>) {
                                heard.put(album ? album->albumId : 0);
                            });
        EXPECT_TRUE(heard.waitFor(1));
        return heard.size() ? heard.items()[0] : 0;
    }

    // A new instance, as after a restart.
    static std::shared_ptr<AddPhotosToAlbumManager> restarted() {
        auto manager = AddPhotosToAlbumManager::create();
        manager->reloadAddPhotoToAlbumInfos();
        return manager;
    }

    // Reports the upload under this key as finished and returns the answer's error code, 0 for
    // success and -1 if no callback came. The key needs a pending record: without one the callback
    // is not called, and the wait fails the test.
    std::int64_t addFile(AddPhotosToAlbumManager& manager, platform::Date key) {
        Arrivals<std::int64_t> heard;
        manager.addPhotoFile(fileId_, key, [&](const CloudAPIError& error) { heard.put(error.code); });
        EXPECT_TRUE(heard.waitFor(1));
        EXPECT_TRUE(notes_.waitFor(notes_.size()));
        return heard.size() ? heard.items()[0] : -1;
    }

    // Reads the failed list first and the retrying list second. Each is nullopt when the album has
    // no such records, and both are nullopt after a failed wait.
    static FailRetryLists failInfos(AddPhotosToAlbumManager& manager, std::int64_t albumId) {
        Arrivals<FailRetryLists> heard;
        manager.getFailInfos(albumId, [&](auto failed, auto retrying) { heard.put({failed, retrying}); });
        EXPECT_TRUE(heard.waitFor(1));
        return heard.size() ? heard.items()[0] : FailRetryLists{};
    }
    // Starts the retries and returns both lists as they stand then. The callback does not wait for
    // the server, so a test that needs the outcome has to wait for the next note.
    static FailRetryLists retryFails(AddPhotosToAlbumManager& manager, std::int64_t albumId) {
        Arrivals<FailRetryLists> heard;
        manager.retryFails(albumId, [&](auto failed, auto retrying) { heard.put({failed, retrying}); });
        EXPECT_TRUE(heard.waitFor(1));
        return heard.size() ? heard.items()[0] : FailRetryLists{};
    }
    static std::optional<AddPhotosToAlbumManager::InfoList> successInfos(AddPhotosToAlbumManager& manager,
                                                                       std::int64_t albumId) {
        Arrivals<std::optional<AddPhotosToAlbumManager::InfoList>> heard;
        manager.getSuccessInfos(albumId, [&](auto list) { heard.put(list); });
        EXPECT_TRUE(heard.waitFor(1));
        return heard.size() ? heard.items()[0] : std::nullopt;
    }

    // What a test needs from one notification: the error code, and whether the upload's record
    // came with it.
    struct Note {
        std::int64_t code;
        bool hasRecord;
    };
    // Filled in order of arrival, so index 0 is the first attempt's outcome and index 1 the next
    // one's.
    Arrivals<Note> notes_;
    std::shared_ptr<platform::NotificationCenter::Token> token_;
    std::int64_t albumId_ = 0;
    std::int64_t fileId_ = 0;
    // The key has a fraction of a second on purpose. A look-up after a restart succeeds only if
    // the date read back from the file still matches this value.
    const platform::Date key_{1'700'000'123.456789};
};

TEST_F(AddToAlbumTest, MarkedUploadSurvivesRestartAndIsAddedOnce) {
    // The mark is made through a different instance from the one that reads it below, so the
    // record has to travel through the stored file.
    restarted()->markShoulodAddPhotoToAlbum(albumId_, key_);

    auto manager = restarted();
    const auto pending = manager->getAddPhotoToAlbumInfo(key_);
    ASSERT_TRUE(pending);
    EXPECT_TRUE(pending->shouldAdd);
    EXPECT_EQ(pending->albumId, albumId_);

    EXPECT_EQ(addFile(*manager, key_), 0);
    ASSERT_TRUE(notes_.waitFor(1));
    EXPECT_EQ(notes_.items()[0].code, 0);
    EXPECT_TRUE(notes_.items()[0].hasRecord);
    ASSERT_EQ(emulator().requestCount(kRelatedPath), 1);
    const auto sent = emulator().lastRequest(kRelatedPath);
    EXPECT_EQ(sent->param("phFileId"), std::to_string(fileId_));
    EXPECT_EQ(sent->param("albumId"), std::to_string(albumId_));

    const auto added = successInfos(*manager, albumId_);
    ASSERT_EQ(countOf(added), 1u);
    // The two flags change places on success: shouldAdd was true while the record was pending, and
    // now alreadyAdd is true instead.
    EXPECT_TRUE((*added)[0]->alreadyAdd);
    EXPECT_FALSE((*added)[0]->shouldAdd);
    EXPECT_EQ((*added)[0]->fileId, fileId_);
    // Gone from the pending file.
    EXPECT_FALSE(restarted()->getAddPhotoToAlbumInfo(key_));

    // A second finish of the same upload sends nothing.
    bool called = false;
    manager->addPhotoFile(fileId_, key_, [&](const CloudAPIError&) { called = true; });
    // There is no arrival to wait for when nothing should happen, so pending work is run to its
    // end before the callback flag and the count are checked.
    settle();
    EXPECT_FALSE(called);
    EXPECT_EQ(emulator().requestCount(kRelatedPath), 1);
}

TEST_F(AddToAlbumTest, FailedAdditionIsKeptRetriedOnceAndClearedOnSuccess) {
    auto manager = restarted();
    manager->markShoulodAddPhotoToAlbum(albumId_, key_);
    // Just the next request fails, so the first attempt gets the error and the later retry goes
    // through.
    emulator().failNextRequests(kRelatedPath, 1, "InternalError", 500);
    EXPECT_NE(addFile(*manager, key_), 0);
    ASSERT_TRUE(notes_.waitFor(1));
    EXPECT_NE(notes_.items()[0].code, 0);

    FailRetryLists lists = failInfos(*manager, albumId_);
    EXPECT_EQ(countOf(lists.first), 1u);
    EXPECT_FALSE(lists.second);
    // Kept in the fail file across a restart, not in the pending one.
    {
        auto again = restarted();
        Arrivals<std::size_t> fails;
        // The result for all albums is looked up by upload date, unlike getFailInfos, which takes
        // an album id.
        again->getAllFailsInfos([&](auto failed, auto) { fails.put(failed.count(key_)); });
        ASSERT_TRUE(fails.waitFor(1));
        EXPECT_EQ(fails.items()[0], 1u);
        EXPECT_EQ(countOf(failInfos(*again, albumId_).first), 1u);
    }
    // Only pending records are sent when the upload finishes.
    manager->addPhotoFile(fileId_, key_, nullptr);
    // The count stays at 1 because the record has moved to the failed ones, and addPhotoFile does
    // not pick it up from there.
    settle();
    EXPECT_EQ(emulator().requestCount(kRelatedPath), 1);

    // Holding the answer keeps the retry under way, so the state between sending and answering can
    // be examined.
    emulator().holdAnswers(kRelatedPath, true);
    lists = retryFails(*manager, albumId_);
    // A record being retried stays in the failed list as well, so the same record is counted once
    // in each list.
    EXPECT_EQ(countOf(lists.first), 1u);
    EXPECT_EQ(countOf(lists.second), 1u);
    // The second retryFails must come while the first retry is waiting for its answer, so the test
    // goes on only when the emulator holds that request.
    ASSERT_TRUE(untilPosted([&] { return emulator().heldRequests(kRelatedPath).size() == 1; }));
    lists = retryFails(*manager, albumId_);   // the retry is on its way: nothing new
    EXPECT_EQ(countOf(lists.second), 1u);

    emulator().holdAnswers(kRelatedPath, false);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(notes_.waitFor(2));
    EXPECT_EQ(notes_.items()[1].code, 0);
    settle();
    EXPECT_EQ(emulator().requestCount(kRelatedPath), 2);   // the first attempt and one retry
    lists = failInfos(*manager, albumId_);
    EXPECT_FALSE(lists.first);
    EXPECT_FALSE(lists.second);
    EXPECT_FALSE(successInfos(*manager, albumId_));   // a retried addition is not listed as added
    EXPECT_FALSE(restarted()->getAddPhotoToAlbumInfo(key_));
}

TEST_F(AddToAlbumTest, FailedRetryStaysFailedAndCanBeRetriedAgain) {
    auto manager = restarted();
    manager->markShoulodAddPhotoToAlbum(albumId_, key_);
    // Two failures cover the first attempt and the first retry. The third request succeeds, which
    // gives the three requests counted at the end.
    emulator().failNextRequests(kRelatedPath, 2, "InternalError", 500);
    addFile(*manager, key_);
    retryFails(*manager, albumId_);
    // The second note marks the end of the failed retry. Reading the lists earlier could still
    // find the record among the retrying ones.
    ASSERT_TRUE(notes_.waitFor(2));
    FailRetryLists lists = failInfos(*manager, albumId_);
    EXPECT_EQ(countOf(lists.first), 1u);
    EXPECT_FALSE(lists.second);
    retryFails(*manager, albumId_);
    ASSERT_TRUE(notes_.waitFor(3));
    EXPECT_EQ(emulator().requestCount(kRelatedPath), 3);
    EXPECT_FALSE(failInfos(*manager, albumId_).first);
}

TEST_F(AddToAlbumTest, ClearingListsAndRemovingUploads) {
    auto manager = restarted();
    const platform::Date other{key_.secondsSince1970 + 1};
    manager->markShoulodAddPhotoToAlbum(albumId_, key_);
    // The second record differs in both key and album id, so clearing one album can be seen to
    // leave the other's failure alone.
    manager->markShoulodAddPhotoToAlbum(albumId_ + 1000, other);
    emulator().failNextRequests(kRelatedPath, 2, "InternalError", 500);
    addFile(*manager, key_);
    addFile(*manager, other);

    Arrivals<FailRetryLists> cleared;
    manager->clearFailsInfos(albumId_, [&](auto failed, auto retrying) { cleared.put({failed, retrying}); });
    ASSERT_TRUE(cleared.waitFor(1));
    EXPECT_FALSE(cleared.items()[0].first);
    EXPECT_FALSE(cleared.items()[0].second);
    EXPECT_EQ(countOf(failInfos(*manager, albumId_ + 1000).first), 1u);

    // Removing the upload forgets its failed record, in memory and in the file.
    manager->cancelAddPhotoToAlbum(other);
    EXPECT_FALSE(manager->getAddPhotoToAlbumInfo(other));
    EXPECT_FALSE(failInfos(*manager, albumId_ + 1000).first);
    EXPECT_FALSE(restarted()->getAddPhotoToAlbumInfo(other));

    // Success list: cleared gives an empty list, then none.
    manager->markShoulodAddPhotoToAlbum(albumId_, key_);
    // Clearing the failures has freed the key: the same upload can be marked again and is then
    // sent as a new pending one.
    EXPECT_EQ(addFile(*manager, key_), 0);
    Arrivals<std::optional<AddPhotosToAlbumManager::InfoList>> emptied;
    manager->clearSuccessInfos(albumId_, [&](auto list) { emptied.put(list); });
    ASSERT_TRUE(emptied.waitFor(1));
    ASSERT_TRUE(emptied.items()[0]);
    EXPECT_TRUE(emptied.items()[0]->empty());
    EXPECT_FALSE(successInfos(*manager, albumId_));
}

TEST_F(AddToAlbumTest, AnswerForRemovedUploadIsAnnouncedWithErrorOnly) {
    auto manager = restarted();
    manager->markShoulodAddPhotoToAlbum(albumId_, key_);
    emulator().holdAnswers(kRelatedPath, true);
    manager->addPhotoFile(fileId_, key_, nullptr);
    // The request must have reached the emulator before the record is cancelled. Otherwise the
    // test would not cover an answer that arrives after the removal.
    ASSERT_TRUE(untilPosted([&] { return emulator().heldRequests(kRelatedPath).size() == 1; }));
    manager->cancelAddPhotoToAlbum(key_);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(notes_.waitFor(1));
    // The answer is still announced, but there is no record left to attach, and nothing is put
    // into the success list.
    EXPECT_FALSE(notes_.items()[0].hasRecord);
    EXPECT_FALSE(successInfos(*manager, albumId_));
}

TEST_F(AddToAlbumTest, RecordsStayWithTheirUser) {
    restarted()->markShoulodAddPhotoToAlbum(albumId_, key_);
    // An instance that was never reloaded reads the user's file before its first write.
    const platform::Date second{key_.secondsSince1970 + 5};
    AddPhotosToAlbumManager::create()->markShoulodAddPhotoToAlbum(albumId_, second);
    auto manager = restarted();
    EXPECT_TRUE(manager->getAddPhotoToAlbumInfo(key_));
    EXPECT_TRUE(manager->getAddPhotoToAlbumInfo(second));

    // Sign-out forgets the tables; the next user starts from their own files.
    manager->processLogout();
    signInLocally("someone");
    // This mark is written for the new user. The reload below finds date 42 but not key_, so the
    // two users' records do not mix in memory or on file.
    manager->markShoulodAddPhotoToAlbum(albumId_, platform::Date{42});
    EXPECT_FALSE(manager->getAddPhotoToAlbumInfo(key_));
    manager->reloadAddPhotoToAlbumInfos();
    EXPECT_TRUE(manager->getAddPhotoToAlbumInfo(platform::Date{42}));
    EXPECT_FALSE(manager->getAddPhotoToAlbumInfo(key_));
    signInLocally(kDemoLogin);
    // Sign-out emptied the tables in memory but left the first user's file, so the record is back
    // once that user is signed in again.
    EXPECT_TRUE(restarted()->getAddPhotoToAlbumInfo(key_));
}

}  // namespace
}  // namespace timelinetest
