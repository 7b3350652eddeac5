// The photo service hub against the emulator: the open-state poll on its work thread and the
// manual clock, sign-out ending it, and this month's default photo folder.
#include "timeline_fixture.h"

#include "photo_service_wait.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/thread.h"
#include "platform/foundation/user_defaults.h"

namespace timelinetest {
namespace {

constexpr const char* kOpenLogPath = "/photo/getPhotoOpenLog.action";
constexpr const char* kCreateFolderPath = "/createFolder.action";

struct OpenNotice {
    std::int64_t status = -1;
    std::string thread;
};

class PhotoServiceCenterTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        hub_ = PhotoServiceCenter::create();
        notices_ = std::make_shared<Arrivals<OpenNotice>>();
        token_ = platform::NotificationCenter::defaultCenter().observe(
            kQueryPhotoOpenStateNotification, nullptr, [notices = notices_](const platform::Notification& note) {
                const auto state = note.userInfo.at(kQueryPhotoOpenStateKey).asObject<CARespGetPhotoOpenState>();
                notices->put({state ? state->openStatus : -1, platform::Thread::currentName()});
            });
    }
    void TearDown() override {
        token_.reset();
        emulator().holdAnswers(kOpenLogPath, false);
        emulator().releaseHeldRequests();
        settle();
        hub_.reset();
        TimelineTest::TearDown();
    }

        int requests(const char* path) { return emulator().requestCount(path); }
    // Open-state queries that reached the service (held ones too).
    std::size_t openQueries() const { return logged(kOpenLogPath).size(); }

    static std::optional<platform::Dictionary> folderRecord() {
        const std::string path = PhotoServiceCenter::getDefaultPhotoFolderCachePath();
        if (!platform::fs::exists(path)) return std::nullopt;
        const auto root = platform::KeyedUnarchiver::unarchiveFile(path, platform::ArchiveReading{});
        const platform::Dictionary* record = root ? root->asDictionary() : nullptr;
        return record ? std::optional(*record) : std::nullopt;
    }
    static std::string recordedName() {
        const auto record = folderRecord();
        return record ? record->at("PhotoFolderName").toText() : "";
    }
    // Waits until the folder record names `name`, then asks for the id without forcing.
    std::int64_t knownFolder(const std::string& name) {
        EXPECT_TRUE(untilPosted([&] { return recordedName() == name; }));
        return hub_->getDefaultPhotoFolderId(false);
    }
    void setWallTime(platform::Date date) { clock().setWallTime(date.secondsSince1970); }

    std::shared_ptr<PhotoServiceCenter> hub_;
    std::shared_ptr<Arrivals<OpenNotice>> notices_;
    std::shared_ptr<platform::NotificationCenter::Token> token_;
};

TEST_F(PhotoServiceCenterTest, NotYetOpenIsCachedAndAskedAgainSixtySecondsLater) {
    ASSERT_TRUE(emulator().setPhotoOpenStatus(kDemoLogin, 1));
    hub_->queryPhotoOpenStatus();
    ASSERT_TRUE(untilPosted([&] { return openQueries() == 1 && hub_->hasPendingRetry(); }));
    ASSERT_TRUE(platform::fs::exists(PhotoServiceCenter::getPhotoOpenStatePath()));
    ASSERT_TRUE(hub_->getPhotoOpenStatus());
    EXPECT_EQ(hub_->getPhotoOpenStatus()->openStatus, 1);

    advanceAndRun(59);
    EXPECT_EQ(openQueries(), 1u);
    advanceAndRun(1);
    ASSERT_TRUE(untilPosted([&] { return openQueries() == 2 && hub_->hasPendingRetry(); }));
    EXPECT_EQ(notices_->size(), 0u);

    // Open now: archived, announced on the work thread, and the poll is over.
    ASSERT_TRUE(emulator().setPhotoOpenStatus(kDemoLogin, 2));
    advanceAndRun(60);
    ASSERT_TRUE(notices_->waitFor(1));
    EXPECT_EQ(notices_->items()[0].status, 2);
    EXPECT_EQ(notices_->items()[0].thread, "PhotoServiceCenter");
    EXPECT_EQ(hub_->getPhotoOpenStatus()->openStatus, 2);
    EXPECT_FALSE(hub_->hasPendingRetry());

    // With the open state cached a query only announces it again.
    emulator().clearRequests();
    hub_->queryPhotoOpenStatus();
    ASSERT_TRUE(notices_->waitFor(2));
    EXPECT_EQ(openQueries(), 0u);
}

TEST_F(PhotoServiceCenterTest, AnErrorLeavesTheCacheAndRetries) {
    emulator().failNextRequests(kOpenLogPath, 1, "InternalError", 500);
    hub_->queryPhotoOpenStatus();
    ASSERT_TRUE(untilPosted([&] { return openQueries() == 1 && hub_->hasPendingRetry(); }));
    EXPECT_FALSE(hub_->getPhotoOpenStatus());
    advanceAndRun(60);
    ASSERT_TRUE(notices_->waitFor(1));
    EXPECT_EQ(openQueries(), 2u);
}

TEST_F(PhotoServiceCenterTest, StoppingDuringARequestCancelsItAndSendsNothingMore) {
    ASSERT_TRUE(emulator().setPhotoOpenStatus(kDemoLogin, 1));
    emulator().holdAnswers(kOpenLogPath, true);
    hub_->queryPhotoOpenStatus();
    ASSERT_TRUE(waitHeld(kOpenLogPath, 1));
    hub_->stopQueryPhotoOpenStatus();
    // The cancelled request still answers (4000); the pass its retry runs honours the stop.
    ASSERT_TRUE(untilPosted([&] { return hub_->hasPendingRetry(); }));
    emulator().holdAnswers(kOpenLogPath, false);
    emulator().releaseHeldRequests();
    advanceAndRun(60);
    advanceAndRun(60);
    settle();
    EXPECT_EQ(openQueries(), 1u);
    EXPECT_FALSE(hub_->getPhotoOpenStatus());   // the cancelled answer was not cached

    hub_->queryPhotoOpenStatus();   // starts again
    EXPECT_TRUE(untilPosted([&] { return openQueries() == 2; }));
}

TEST_F(PhotoServiceCenterTest, SignOutFromTheMainThreadEndsThePoll) {
    ASSERT_TRUE(emulator().setPhotoOpenStatus(kDemoLogin, 1));
    hub_->queryPhotoOpenStatus();
    ASSERT_TRUE(untilPosted([&] { return hub_->hasPendingRetry(); }));
    hub_->processLogout();
    EXPECT_FALSE(hub_->hasPendingRetry());
    advanceAndRun(120);
    EXPECT_EQ(openQueries(), 1u);

    // A request under way at sign-out answers (cancelled) and schedules nothing either.
    emulator().holdAnswers(kOpenLogPath, true);
    hub_->queryPhotoOpenStatus();
    ASSERT_TRUE(waitHeld(kOpenLogPath, 1));
    hub_->processLogout();
    emulator().holdAnswers(kOpenLogPath, false);
    emulator().releaseHeldRequests();
    settle();
    EXPECT_FALSE(hub_->hasPendingRetry());
    advanceAndRun(120);
    EXPECT_EQ(openQueries(), 2u);
}

TEST_F(PhotoServiceCenterTest, SignOutResetsTheManagersItMadeAndKeepsThem) {
    const auto albums = hub_->photoAlbumManager();
    const auto timeline = hub_->cloudPhotosManager();
    EXPECT_EQ(hub_->getDefaultPhotoFolderRelativePath(), "云相册");
    Arrivals<int> made;
    albums->createAlbum({.name = "Kept", .memo = std::nullopt}, [&](AlbumList, auto, auto) { made.put(1); });
    ASSERT_TRUE(made.waitFor(1));

    hub_->processLogout();
    EXPECT_EQ(hub_->photoAlbumManager(), albums);
    EXPECT_EQ(hub_->cloudPhotosManager(), timeline);
    Arrivals<std::size_t> held;
    albums->getCurrentPhotoAlbumList([&](std::optional<AlbumList> all, auto, auto) { held.put(all ? all->size() : 99); });
    ASSERT_TRUE(held.waitFor(1));
    EXPECT_EQ(held.items()[0], 0u);
    EXPECT_EQ(hub_->getDefaultPhotoFolderRelativePath(), "云相册");   // set again when asked
}

TEST_F(PhotoServiceCenterTest, TheMonthFolderIsCreatedOnceAndThenKnown) {
    setWallTime(at(2016, 12, 15, 10));
    emulator().clearRequests();
    EXPECT_EQ(hub_->getDefaultPhotoFolderId(false), -1);
    EXPECT_EQ(hub_->getDefaultPhotoFolderId(false), -1);   // a creation is in flight: nothing more
    const std::int64_t id = knownFolder("201612");
    EXPECT_NE(id, -1);
    ASSERT_EQ(requests(kCreateFolderPath), 1);
    const auto sent = emulator().lastRequest(kCreateFolderPath);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(sent->param("parentFolderId"), "-12");
    EXPECT_EQ(sent->param("relativePath"), "云相册");
    EXPECT_EQ(sent->param("folderName"), "201612");
    const auto record = folderRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->at("PhotoFolderId").toInt(), id);
    EXPECT_EQ(record->at("PhotoFolderName").toText(), "201612");
    EXPECT_EQ(requests(kCreateFolderPath), 1);

    std::vector<std::string> paths;
    hub_->getCloudPhotoAlbumDefaultPath([&](const std::string& name, const std::string& path) {
        paths = {name, path};
    });
    EXPECT_EQ(paths, (std::vector<std::string>{"201612", "云盘/我的图片/云相册/201612"}));
    hub_->getCloudPhotoAlbumDefaultPath(nullptr);

    // Forced: the known id at once, and one creation that answers the existing folder.
    EXPECT_EQ(hub_->getDefaultPhotoFolderId(true), id);
    ASSERT_TRUE(untilPosted([&] { return requests(kCreateFolderPath) == 2; }));
    settle();
    EXPECT_EQ(hub_->getDefaultPhotoFolderId(false), id);
    EXPECT_EQ(requests(kCreateFolderPath), 2);

    // The turn of the month: unknown again until next month's folder is made.
    setWallTime(at(2017, 1, 1, 0, 0, 30));
    EXPECT_EQ(hub_->getDefaultPhotoFolderId(false), -1);
    const std::int64_t january = knownFolder("201701");
    EXPECT_NE(january, -1);
    EXPECT_NE(january, id);
    EXPECT_EQ(emulator().lastRequest(kCreateFolderPath)->param("folderName"), "201701");
}

TEST_F(PhotoServiceCenterTest, OpenSelectionForTheFirstElevenCalls) {
    for (int call = 1; call <= 11; ++call) EXPECT_TRUE(PhotoServiceCenter::shouldOpenSelection()) << call;
    EXPECT_FALSE(PhotoServiceCenter::shouldOpenSelection());
    hub_->processLogout();
    EXPECT_FALSE(PhotoServiceCenter::shouldOpenSelection());
}

}  // namespace
}  // namespace timelinetest
