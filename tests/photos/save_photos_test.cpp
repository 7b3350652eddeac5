// Saving cloud photos to the device against the emulator and the real favourite download queue:
// fetches one after another, downloads marked for the album landing in the fixture library, and
// what failed fetches and a sign-out do.
#include "timeline_fixture.h"

#include "photo_service_wait.h"

#include <chrono>

#include "CmnLib/DataAdditions.h"
#include "photos/service/SavePhotoFilesTaskManager.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/file_manager.h"
#include "transfer/engine/DownloadToasts.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/engine/SaveDownloadPhotosManager.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/qos_support.h"

namespace timelinetest {
namespace {

constexpr const char* kFileInfoPath = "/getFileInfo.action";

// A one-pixel PNG.
const std::string kSavedPng = *[] {
    const auto bytes = dataWithBase64EncodedString(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
    return std::make_shared<std::string>(bytes->begin(), bytes->end());
}();

// Hears which downloads the favourite queue took, in order.
class SaveQueueListener : public DownloadManagerDelegate {
public:
    std::vector<std::int64_t> added() const {
        std::lock_guard lock(mutex_);
        return added_;
    }
    void onFinishReloadDownloadList(const DownloadObjectList&) override {}
    void onAddDownLoads(const DownloadObjectList& tasks) override {
        {
            std::lock_guard lock(mutex_);
            for (const auto& task : tasks) added_.push_back(task->fileId);
        }
        platform::RunLoop::main().post([] {});
    }
    void onRemoveDownLoads(const DownloadObjectList&) override {}
    void onUpdateDownload(const DownloadObjectPtr&) override {}
    void onDownLoadStateChange(const DownloadObjectPtr&) override {}
    void onDownLoadProgress(const DownloadObjectPtr&) override {}
    void onDownLoadFinish(const DownloadObjectPtr&) override {}
    void onDownLoadError(const DownloadObjectPtr&) override {}

private:
    mutable std::mutex mutex_;
    std::vector<std::int64_t> added_;
};

class SavePhotosTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        album_ = platform::fs::join(platform::Sandbox::home(), "album");
        platform::PhotoLibrary::setDeviceFolder(album_);
        setDownloadToastPresenter([](DownloadToastKind, const std::string&) {});
        listener_ = std::make_shared<SaveQueueListener>();
        marks_ = std::make_shared<SaveDownloadPhotosManager>();
        downloads_ = std::make_shared<FavoriteDownloadManager>(listener_, marks_);
        // The hub's own queue, when the acceleration makes the hub, stays out of the way of this one.
        TransferListManager::instance().favoriteDownloadManager()->removeNotify();
        FavoriteDownloadManager::setCurrent(downloads_);
        saver_ = SavePhotoFilesTaskManager::create(downloads_);
    }
    void TearDown() override {
        emulator().holdAnswers(kFileInfoPath, false);
        emulator().releaseHeldRequests();
        saver_.reset();
        downloads_->PauseAll();
        settle();
        EXPECT_TRUE(transfertest::endAcceleration(clock()));
        FavoriteDownloadManager::setCurrent(nullptr);
        downloads_.reset();
        TransferListManager::instance().favoriteDownloadManager()->addNotify();
        setDownloadToastPresenter({});
        platform::PhotoLibrary::setDeviceFolder({});
        TimelineTest::TearDown();
    }

    std::int64_t addPicture(const std::string& name) {
        const auto id = emulator().addPhoto(kDemoLogin, name, seconds(at(2021, 1, 2)), std::nullopt, kSavedPng);
        EXPECT_TRUE(id);
        return id.value_or(0);
    }
    // The file ids of the fetches, in the order they reached the service.
    std::vector<std::int64_t> fetched() const {
        std::vector<std::int64_t> ids;
        for (const auto& request : logged(kFileInfoPath)) ids.push_back(std::stoll(request.param("fileId").value_or("0")));
        return ids;
    }
    // Moves the clock on in small steps (the download engine reports on it) until `pred` holds.
    bool whileDownloading(const std::function<bool()>& pred) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!pred() && std::chrono::steady_clock::now() < deadline) {
            advanceAndRun(0.1);
            runMainUntil(pred, 0.025);
        }
        return pred();
    }
    std::size_t pictures() const {
        return platform::fs::exists(album_) ? platform::fs::contentsOfDirectory(album_).size() : 0;
    }

    std::string album_;
    std::shared_ptr<SaveQueueListener> listener_;
    std::shared_ptr<SaveDownloadPhotosManager> marks_;
    std::shared_ptr<FavoriteDownloadManager> downloads_;
    std::shared_ptr<SavePhotoFilesTaskManager> saver_;
};

TEST_F(SavePhotosTest, ThreePhotosAreFetchedOneByOneAndLandInTheLibraryInOrder) {
    const std::vector<std::int64_t> ids{addPicture("a.png"), addPicture("b.png"), addPicture("c.png")};
    emulator().holdAnswers(kFileInfoPath, true);
    // Numbers and decimal texts both name a file.
    saver_->savePhotoFileIdList({platform::Value(ids[0]), platform::Value(std::to_string(ids[1])), platform::Value(ids[2])});
    for (const std::int64_t id : ids) {
        ASSERT_TRUE(untilPosted([&] { return !emulator().heldRequests(kFileInfoPath).empty(); }));
        const auto held = emulator().heldRequests(kFileInfoPath);
        ASSERT_EQ(held.size(), 1u);   // one fetch at a time
        EXPECT_EQ(held[0].param("fileId"), std::to_string(id));
        EXPECT_EQ(held[0].method, "GET");
        emulator().releaseHeldRequest(kFileInfoPath, [](const emu::RecordedRequest&) { return true; });
    }
    ASSERT_TRUE(untilPosted([&] { return listener_->added().size() == 3; }));
    EXPECT_EQ(listener_->added(), ids);
    for (const std::int64_t id : ids) EXPECT_TRUE(marks_->shoudSavePhotoFileId(id));
    EXPECT_EQ(fetched(), ids);
    EXPECT_TRUE(whileDownloading([&] { return pictures() == 3; }));
}

TEST_F(SavePhotosTest, AMissingFileIsDroppedAndAPassingFailureIsTriedAgainLater) {
    // A file that does not exist or was deleted: dropped, and the next fetch starts at once.
    std::vector<std::int64_t> expected;
    for (const char* missing : {"FileNotFound", "ErrorDownloadFileDeleted"}) {
        SCOPED_TRACE(missing);
        const std::int64_t gone = addPicture(std::string("gone-") + missing + ".png");
        const std::int64_t kept = addPicture(std::string("kept-") + missing + ".png");
        emulator().failNextRequests(kFileInfoPath, 1, missing);
        saver_->savePhotoFileIdList({platform::Value(gone), platform::Value(kept)});
        expected.insert(expected.end(), {gone, kept});
        ASSERT_TRUE(untilPosted([&] { return fetched() == expected && listener_->added().size() == expected.size() / 2; }));
        EXPECT_TRUE(saver_->waitingFileIds().empty());
        EXPECT_TRUE(saver_->fetchingFileIds().empty());
        EXPECT_EQ(listener_->added().back(), kept);
    }
    EXPECT_EQ(listener_->added().size(), 2u);

    // Nothing else waits: the failed fetch comes again 30 s later.
    const std::int64_t later = addPicture("later.png");
    emulator().failNextRequests(kFileInfoPath, 1, "InternalError", 500);
    saver_->savePhotoFileIdList({platform::Value(later)});
    ASSERT_TRUE(untilPosted([&] { return saver_->waitingFileIds() == std::vector<std::int64_t>{later} && saver_->fetchingFileIds().empty(); }));
    advanceAndRun(SavePhotoFilesTaskManager::kRetryDelay - 1);
    EXPECT_EQ(fetched().size(), expected.size() + 1);
    advanceAndRun(1);
    ASSERT_TRUE(untilPosted([&] { return listener_->added().size() == 3; }));
    expected.insert(expected.end(), {later, later});
    EXPECT_EQ(fetched(), expected);
}

TEST_F(SavePhotosTest, AFetchAnsweredAfterClearingSavesNothing) {
    const std::int64_t first = addPicture("first.png"), second = addPicture("second.png");
    emulator().holdAnswers(kFileInfoPath, true);
    saver_->savePhotoFileIdList({platform::Value(first), platform::Value(second)});
    ASSERT_TRUE(waitHeld(kFileInfoPath, 1));
    saver_->clearAllTask();
    emulator().holdAnswers(kFileInfoPath, false);
    emulator().releaseHeldRequests();
    settle();
    advanceAndRun(SavePhotoFilesTaskManager::kRetryDelay);
    settle();
    EXPECT_TRUE(saver_->waitingFileIds().empty());
    EXPECT_TRUE(saver_->fetchingFileIds().empty());
    EXPECT_TRUE(listener_->added().empty());
    EXPECT_EQ(fetched(), std::vector<std::int64_t>{first});
}

}  // namespace
}  // namespace timelinetest
