/*
 * Runs BrowserPhoto's background fetch of an original picture against the emulator and checks how
 * it ends: success, failure, cancellation or a closed viewer. A test typically builds a photo from
 * a record, starts the fetch with a RecordingBrowser and its callback, and then waits until the
 * callback has been counted. The downloads go through the shared GeneralDownloadManager, and on a
 * phone the finished copy passes on to FavoritedFileCache. A stall has to be armed before the
 * fetch that should meet it, and the download stays parked until releaseDownloads() is called or
 * its task is removed.
 */
#include <atomic>

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "storage/FavoritedFileCache.h"
#include "viewers/ObtainImgTaskManager.h"
#include "viewers/viewer_support.h"

namespace {

using viewertest::RecordingBrowser;
using viewertest::ViewerFixture;

class OriginalFetchTest : public ViewerFixture {
protected:
    DownloadObjectPtr generalTask(std::int64_t fileId) {
        // Looks the task up afresh on each call, so the result turns null once the queue has
        // dropped it. Tests poll this to see a removal that happens on another thread.
        return GeneralDownloadManager::instance()->_GetDownloadTaskByFileId(fileId);
    }
};

TEST_F(OriginalFetchTest, SuccessfulFetchKeepsThePhoneCopyOfflineAndTheTabletCopyInTheQueue) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        useTablet(tablet);
        // Each round uses its own file, so the tablet round cannot be served by the copy the phone
        // round has just stored.
        const auto file = remoteFile(tablet ? "other.jpg" : "small.jpg");
        auto photo = BrowserPhoto::photoWithFile(file);
        auto browser = std::make_shared<RecordingBrowser>();
        photo->obtainImageInBackgroundAndNotifyWithPhotoBrowser(browser, browser->callback());
        ASSERT_TRUE(waitFor([&] { return browser->callbacks == 1; }));
        EXPECT_TRUE(browser->failures.empty());
        // 1 after a successful fetch; the test of a file without an id expects 0 after a failed
        // one.
        EXPECT_EQ(photo->showOriginType(), 1u);
        ASSERT_TRUE(photo->underlyingImage());
        // The two pictures differ in width, small.jpg having 640 pixels and other.jpg 320, so the
        // width also proves that the right file was decoded.
        EXPECT_EQ(photo->underlyingImage().pixelWidth(), tablet ? 320 : 640);
        ASSERT_TRUE(photo->originImagePath());
        if (tablet) {
            // On the tablet the finished task stays in the general queue and the offline cache has
            // no entry. The phone branch expects the reverse.
            const auto task = generalTask(file->fileId);
            ASSERT_TRUE(task);
            EXPECT_EQ(task->state(), DownloadObject::kStateFinished);
            EXPECT_FALSE(FavoritedFileCache::currentCache().hasCacheForFileId(file->fileId));
        } else {
            // The cache keeps one directory per file id: a small.jpg with id 12 would be stored as
            // 12/small.jpg below the storage directory.
            EXPECT_EQ(*photo->originImagePath(), platform::fs::join(FavoritedFileCache::currentCache().storageDirectory(),
                                                                    std::to_string(file->fileId) + "/small.jpg"));
            EXPECT_NE(photo->originImagePath()->find(".FavoritedFileCache/"), std::string::npos);
            EXPECT_TRUE(platform::fs::exists(*photo->originImagePath()));
            EXPECT_TRUE(FavoritedFileCache::currentCache().hasCacheForFileId(file->fileId));
            // The general queue lets go of the handed-over task on its own worker.
            EXPECT_TRUE(waitFor([&] { return !generalTask(file->fileId); }));
        }
    }
}

TEST_F(OriginalFetchTest, FileWithoutIdFailsAtOnce) {
    // Works on a copy, so that setting the id to 0 does not alter the record remoteFile() handed
    // out.
    auto record = std::make_shared<CARespFile>(*remoteFile("small.jpg"));
    record->fileId = 0;
    auto photo = BrowserPhoto::photoWithFile(record);
    auto browser = std::make_shared<RecordingBrowser>();
    photo->obtainImageInBackgroundAndNotifyWithPhotoBrowser(browser, browser->callback());
    // No download: the fetch ends without the clock moving.
    ASSERT_TRUE(runMainUntil([&] { return browser->callbacks == 1; }));
    // A failure is reported through the same callback as a success, so the callback count alone
    // does not tell them apart; the failures list does.
    EXPECT_EQ(browser->failures.size(), 1u);
    EXPECT_EQ(photo->showOriginType(), 0u);
}

// A download that stops for lack of space ends the wait: the fetch fails instead of holding the queue.
TEST_F(OriginalFetchTest, DownloadStoppedForLackOfSpaceReleasesTheFetch) {
    // Set before the fetch starts, so that the download finds no room. It is lifted again below,
    // since the second fetch needs space to finish.
    platform::fs::overrideFreeSpace(0);
    const auto file = remoteFile("small.jpg");
    auto photo = BrowserPhoto::photoWithFile(file);
    auto browser = std::make_shared<RecordingBrowser>();
    photo->obtainImageInBackgroundAndNotifyWithPhotoBrowser(browser, browser->callback());
    ASSERT_TRUE(waitFor([&] { return browser->callbacks == 1; }));
    EXPECT_EQ(browser->failures.size(), 1u);
    // The photo keeps its task after the failure, which is how the reason for the stop can still
    // be read.
    ASSERT_TRUE(photo->taskId());
    EXPECT_EQ(photo->taskId()->state(), DownloadObject::kStateNoSpace);
    platform::fs::overrideFreeSpace(std::nullopt);

    // The queue is free: the next fetch runs.
    auto next = BrowserPhoto::photoWithFile(remoteFile("other.jpg"));
    auto nextBrowser = std::make_shared<RecordingBrowser>();
    useTablet(true);
    next->obtainImageInBackgroundAndNotifyWithPhotoBrowser(nextBrowser, nextBrowser->callback());
    // Fetches run one after another, so this callback could not arrive if the stopped one still
    // held the queue.
    ASSERT_TRUE(waitFor([&] { return nextBrowser->callbacks == 1; }));
    EXPECT_TRUE(nextBrowser->failures.empty());
}

TEST_F(OriginalFetchTest, NewFetchCancelsWaitingAndRunningOnesAndUserCancelShowsNoFailure) {
    useTablet(true);
    // A: running, waiting for a stalled download.
    emulator().stallNextDownload(16);
    auto photoA = BrowserPhoto::photoWithFile(remoteFile("small.jpg"));
    auto browserA = std::make_shared<RecordingBrowser>();
    photoA->obtainImageInBackgroundAndNotifyWithPhotoBrowser(browserA, browserA->callback());
    // A count of exactly 16 shows that the download has reached the stall. From here on A is known
    // to be running and waiting, so the checks below do not depend on timing.
    ASSERT_TRUE(waitFor([&] { return photoA->taskId() && photoA->taskId()->current() == 16; }));
    const auto runningA = photoA->obtainImgTask();
    ASSERT_TRUE(runningA);
    // A second request for A while it runs does nothing.
    photoA->obtainImageInBackgroundAndNotifyWithPhotoBrowser(browserA, browserA->callback());
    // The same task object means that the repeated request did not start or queue a second fetch.
    EXPECT_EQ(photoA->obtainImgTask(), runningA);

    // B waits behind A; C replaces B, which never runs, and cancels A, which goes on.
    auto photoB = BrowserPhoto::photoWithFile(remoteFile("other.jpg"));
    auto browserB = std::make_shared<RecordingBrowser>();
    photoB->obtainImageInBackgroundAndNotifyWithPhotoBrowser(browserB, browserB->callback());
    // Cancelling sets a flag and does not stop a running task: A is cancelled here and still
    // executing a few lines further down, because it waits for its download.
    EXPECT_TRUE(runningA->isCancelled());
    const auto waitingB = photoB->obtainImgTask();
    auto photoC = BrowserPhoto::photoWithFile(remoteFile("other.jpg"));
    auto browserC = std::make_shared<RecordingBrowser>();
    photoC->obtainImageInBackgroundAndNotifyWithPhotoBrowser(browserC, browserC->callback());
    EXPECT_TRUE(waitingB->isCancelled());
    EXPECT_FALSE(waitingB->isExecuting());
    EXPECT_TRUE(runningA->isExecuting());
    // C has to wait although A is already cancelled, as the queue does not start the next fetch
    // before the running one has returned.
    EXPECT_FALSE(photoC->obtainImgTask()->isExecuting());

    // The user's cancel removes A's download and wakes it; no failure is shown; then C runs.
    const auto downloadA = photoA->taskId();
    photoA->cancelObtainImgTask();
    emulator().releaseDownloads();
    // A counts one callback although it was requested twice, which confirms that the second
    // request was ignored.
    ASSERT_TRUE(waitFor([&] { return browserA->callbacks == 1 && browserC->callbacks == 1; }));
    EXPECT_EQ(downloadA->state(), DownloadObject::kStateRemoved);
    EXPECT_FALSE(generalTask(downloadA->fileId));
    EXPECT_TRUE(browserA->failures.empty());
    EXPECT_TRUE(browserC->failures.empty());
    EXPECT_TRUE(photoC->underlyingImage());
    // Gives a late callback for B time to arrive, so that the zero below means it never ran and
    // not that it was checked too early.
    settle();
    EXPECT_EQ(browserB->callbacks, 0);
    EXPECT_FALSE(photoB->originImagePath());
}

// A viewer closed while its original is fetched is a screen whose views only the main thread may
// take down: the fetch never holds it last on its own thread.
TEST_F(OriginalFetchTest, AViewerClosedDuringTheFetchIsLetGoOnTheMainThread) {
    useTablet(true);
    // Which thread drops the last reference depends on timing, so the scenario is repeated to give
    // a wrong release more chances to show.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        emulator().stallNextDownload(16);
        auto photo = BrowserPhoto::photoWithFile(remoteFile(round % 2 ? "other.jpg" : "small.jpg"));
        // The release may happen on another thread and after the inner block has ended, hence an
        // atomic that the handler co-owns.
        auto released = std::make_shared<std::atomic<int>>(0);   // 1 on the main thread, 2 elsewhere
        {
            // The test's own reference ends with this block while the download is still stalled.
            // What keeps the viewer alive afterwards is whatever the fetch holds.
            auto browser = std::make_shared<RecordingBrowser>();
            browser->onRelease = [released] { *released = platform::RunLoop::isMainThread() ? 1 : 2; };
            photo->obtainImageInBackgroundAndNotifyWithPhotoBrowser(browser, browser->callback());
            ASSERT_TRUE(waitFor([&] { return photo->taskId() && photo->taskId()->current() == 16; }));
        }
        emulator().releaseDownloads();
        // Waits for either value and checks it afterwards, so a release on the wrong thread fails
        // with a 2 instead of running into the timeout.
        ASSERT_TRUE(waitFor([&] { return released->load() != 0; }));
        EXPECT_EQ(released->load(), 1);
        // Round 2 asks for small.jpg again, as round 0 did. A finished task left in the queue
        // could serve it without a new download, and the wait for 16 would then fail.
        GeneralDownloadManager::instance()->removeAll();
        settle();
    }
}

TEST_F(OriginalFetchTest, OriginalOfALostFinishedDownloadIsNoneAndItsTaskGoes) {
    useTablet(true);
    const auto file = remoteFile("small.jpg");
    auto queue = GeneralDownloadManager::instance();
    // Puts the download into the queue directly, so the photo finds a finished original without
    // having fetched it itself.
    queue->InsertDownload(file, DownloadManager::kAtEnd, {});
    ASSERT_TRUE(waitFor([&] { auto t = generalTask(file->fileId); return t && t->state() == DownloadObject::kStateFinished; }));
    auto photo = BrowserPhoto::photoWithFile(file);
    ASSERT_TRUE(photo->originalImage());
    // Deletes the file behind the queue's back: the task still says finished, but its path leads
    // nowhere.
    ASSERT_TRUE(platform::fs::removeItem(*generalTask(file->fileId)->getFilePath()));
    EXPECT_FALSE(photo->originalImage());
    // Asking for the original is what makes the stale task go. The removal is not immediate, so it
    // is awaited.
    ASSERT_TRUE(waitFor([&] { return !generalTask(file->fileId); }));
}

}  // namespace
