// The download queues against the emulator: resumed transfers compared byte for byte, the free-space
// stop, front insertion, the task list file, the hand-over to the favourite queue, and two users.
#include "download_support.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "CmnLib/CmnFunc.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/thread.h"
#include "platform/ui/application_delegate.h"
#include "platform/foundation/xml.h"
#include "storage/FavoritedFileCache.h"
#include "storage/Util.h"
#include "support/hang_guard.h"
#include "transfer/engine/TaskListFile.h"
#include "transfer/engine/UploadInterfaces.h"

namespace downloadtest {
namespace {

namespace fs = platform::fs;

constexpr std::size_t kKiB = 1024;

// The ordinary queue, which a test can wait on until its worker has done what was posted to it.
class OrdinaryQueue : public GeneralDownloadManager {
public:
    void drainWorker() {
        const testsupport::Signal done;
        if (perform([done] { done.set(); })) done.arrived();
    }
    // Runs `fn` on the worker, after what was posted before.
    void onWorker(std::function<void()> fn) { perform(std::move(fn)); }
};


class DownloadQueueTest : public DownloadFixture {
protected:
    std::map<std::string, std::string> files() const override {
        return {{"a.bin", contentA()}, {"b.bin", contentB()}, {"empty.txt", ""}};
    }

    // A queue of the ordinary kind with its own list, loaded.
    std::shared_ptr<OrdinaryQueue> makeGeneral() {
        auto queue = std::make_shared<OrdinaryQueue>();
        queue->reloadDownloadList();
        return queue;
    }

    // Acceleration requests may arrive after the data request: read the data address's own.
    static std::optional<std::string> rangeOfLastRequest(emu::Emulator& emulator) {
        const auto request = emulator.lastRequest("/downloadFile.action");
        return request ? request->header("Range") : std::nullopt;
    }

    static DownloadObjectPtr taskOf(const DownloadManager& queue, const std::shared_ptr<CARespFile>& file) {
        return queue._GetDownloadTaskByFileId(file->fileId);
    }

    // Waits until the queue's list file holds every task of the queue as the task is now and no save
    // is left to rewrite it: the finish reports, which the main loop delivers on the clock, queue
    // their saves, and the worker writes them. A file that merely reads the same may be rewritten
    // by a save still queued behind it.
    bool waitForSavedList(OrdinaryQueue& queue) {
        settle();
        queue.drainWorker();
        const std::string path = queue.downloadInfoFilePath();
        return waitFor([&] {
            const auto bytes = fs::readFile(path);
            const auto document = bytes ? platform::XmlDocument::parse(*bytes) : nullptr;
            if (!document) return false;
            const auto elements = document->root()->children();
            if (elements.size() != queue.GetDownloadTaskFinishedList().size() + queue.GetDownloadTaskPendingList().size())
                return false;
            return std::all_of(elements.begin(), elements.end(), [&](const platform::XmlNode& element) {
                const auto task = queue._GetDownloadTaskByFileId(std::stoll(element.attribute("id").value_or("0")));
                return task && task->getArchiveString() == element.text();
            });
        });
    }

    // Made once per run: generating them for every test costs more than the test itself.
    static const std::string& contentA() {
        static const std::string bytes = randomBytes(1000 * kKiB + 17, 1);
        return bytes;
    }
    static const std::string& contentB() {
        static const std::string bytes = randomBytes(300 * kKiB + 5, 2);
        return bytes;
    }
};

TEST_F(DownloadQueueTest, CutDownloadResumesFromTheLocalSizeAndEqualsTheSource) {
    const auto file = remoteFile("a.bin");
    emulator().clearRequests();
    emulator().cutNextDownload(409600);
    favorite->InsertDownload(file, DownloadManager::kAtEnd, false, {});
    ASSERT_TRUE(waitFor([&] { auto t = taskOf(*favorite, file); return t && t->state() == DownloadObject::kStateFailed; }));
    EXPECT_EQ(emulator().requestCount("/getFileDownloadUrl.action"), 1);
    EXPECT_EQ(rangeOfLastRequest(emulator()), "bytes=0-");
    const auto task = taskOf(*favorite, file);
    EXPECT_EQ(task->current(), 409600);
    EXPECT_TRUE(waitFor([&] { return !favorite->isTransfering(); }));   // a failure releases the slot

    favorite->ResumeDownload(task);
    ASSERT_TRUE(waitFor([&] { return task->state() == DownloadObject::kStateFinished && listener->finished > 0; }));
    EXPECT_EQ(rangeOfLastRequest(emulator()), "bytes=409600-");
    const auto kept = FavoritedFileCache::currentCache().cachePathForFileId(file->fileId);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, fs::join(CmnFunc::getPrivateDocumentDirectory(),
                              ".FavoritedFileCache/" + std::to_string(file->fileId) + "/a.bin"));
    EXPECT_EQ(task->getFilePath(), *kept);
    EXPECT_EQ(contentsOf(*kept), contentA());
}

// The task started again the moment its failure is told, before the failed request's answer has
// been handled to its end (a crowded machine runs a person's resume in between): the new request
// is the task's own, and the end of the failed one does not stop it.
TEST_F(DownloadQueueTest, AStartMadeAsAFailureIsToldKeepsItsOwnRequest) {
    const auto file = remoteFile("a.bin");
    emulator().cutNextDownload(409600);
    std::atomic<bool> restarted{false};
    const auto id = platform::Interceptors::install<void(DownloadObject&, const CloudAPIError&, CloudAPITask*)>(
        "DownloadObject", "DownloadObject::processError", platform::Interceptors::Scope::ClassAndSubclasses,
        [&](DownloadObject& self, const CloudAPIError& error, CloudAPITask* task, const auto& next) {
            next(self, error, task);
            if (!restarted.exchange(true)) self.BeginDownload(true);
        });
    favorite->InsertDownload(file, DownloadManager::kAtEnd, false, {});
    const bool finished = waitFor([&] {
        const auto task = taskOf(*favorite, file);
        return task && task->state() == DownloadObject::kStateFinished;
    });
    platform::Interceptors::remove(id);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(restarted);
    EXPECT_EQ(rangeOfLastRequest(emulator()), "bytes=409600-");
    EXPECT_EQ(contentsOf(*taskOf(*favorite, file)->getFilePath()), contentA());
}

// A removal made while the address's answer is being handled (a person's tap on a crowded
// machine) stops the task for good: the answered address is not asked for data.
TEST_F(DownloadQueueTest, ADownloadStoppedAsItsAddressIsAnsweredAsksForNoData) {
    const auto file = remoteFile("b.bin");
    emulator().clearRequests();
    std::atomic<bool> removed{false};
    const auto id = platform::Interceptors::install<void(DownloadObject&, CloudAPITask&,
                                                         const std::optional<std::string>&, const CloudAPIError&)>(
        "DownloadObject", "DownloadObject::getFileDownloadUrlResponse", platform::Interceptors::Scope::ClassAndSubclasses,
        [&](DownloadObject& self, CloudAPITask& task, const std::optional<std::string>& url, const CloudAPIError& error,
            const auto& next) {
            self.RemoveDownload();
            removed = true;
            next(self, task, url, error);
        });
    favorite->InsertDownload(file, DownloadManager::kAtEnd, false, {});
    const bool answered = waitFor([&] { return removed.load(); });
    platform::Interceptors::remove(id);
    ASSERT_TRUE(answered);
    settle();
    ASSERT_TRUE(waitFor([] { return platform::http::exchangesInFlight() == 0; }));
    EXPECT_EQ(emulator().requestCount("/getFileDownloadUrl.action"), 1);
    EXPECT_EQ(emulator().requestCount("/downloadFile.action"), 0);
    const auto task = taskOf(*favorite, file);
    EXPECT_TRUE(!task || task->state() == DownloadObject::kStateRemoved);
}

TEST_F(DownloadQueueTest, AWholeBodyAnsweredToARangeRestartsTheLocalFile) {
    const auto file = remoteFile("a.bin");
    emulator().cutNextDownload(409600);
    favorite->InsertDownload(file, DownloadManager::kAtEnd, false, {});
    ASSERT_TRUE(waitFor([&] { auto t = taskOf(*favorite, file); return t && t->state() == DownloadObject::kStateFailed; }));
    emulator().ignoreNextRange();
    const auto task = taskOf(*favorite, file);
    favorite->ResumeDownload(task);
    ASSERT_TRUE(waitFor([&] { return task->state() == DownloadObject::kStateFinished && listener->finished > 0; }));
    EXPECT_EQ(contentsOf(*task->getFilePath()), contentA());
}

// The installed keep-awake service as the queues use it: what each requester asked, in order.
class KeepAwakeRecorder : public KeepAwakeInterface {
public:
    void startPreventSleep(std::weak_ptr<const void> requester) override { note(requester, true); }
    void stopPreventSleep(std::weak_ptr<const void> requester) override { note(requester, false); }
    // The asks of one requester, repeats folded: "+" to keep awake, "-" to let go.
    std::string asksOf(const void* requester) const {
        std::lock_guard lock(mutex_);
        std::string asks;
        for (const auto& [who, start] : asks_)
            if (who == requester && (asks.empty() || asks.back() != (start ? '+' : '-'))) asks += start ? '+' : '-';
        return asks;
    }

private:
    void note(const std::weak_ptr<const void>& requester, bool start) {
        std::lock_guard lock(mutex_);
        if (const auto held = requester.lock()) asks_.emplace_back(held.get(), start);
    }
    mutable std::mutex mutex_;
    std::vector<std::pair<const void*, bool>> asks_;
};

TEST_F(DownloadQueueTest, ARunningDownloadKeepsTheDeviceAwakeThroughTheInstalledService) {
    const auto awake = std::make_shared<KeepAwakeRecorder>();
    upload_services::setKeepAwake(awake);
    const auto file = remoteFile("b.bin");
    favorite->InsertDownload(file, DownloadManager::kAtEnd, false, {});
    EXPECT_TRUE(waitFor([&] {
        const auto task = taskOf(*favorite, file);
        return task && task->state() == DownloadObject::kStateFinished && !favorite->isTransfering() &&
               awake->asksOf(favorite.get()).ends_with('-');
    }));
    // Kept awake while the task ran, let go once nothing was left to run.
    const std::string asks = awake->asksOf(favorite.get());
    ASSERT_NE(asks.find('+'), std::string::npos) << asks;
    EXPECT_EQ(asks.substr(asks.find('+')), "+-");
    upload_services::setKeepAwake(nullptr);
}

TEST_F(DownloadQueueTest, AnEmptyFileFinishesWithoutARequest) {
    const auto file = remoteFile("empty.txt");
    emulator().clearRequests();
    favorite->InsertDownload(file, DownloadManager::kAtEnd, false, {});
    ASSERT_TRUE(waitFor([&] { auto t = taskOf(*favorite, file); return t && t->state() == DownloadObject::kStateFinished; }));
    settle();
    EXPECT_EQ(emulator().requestCount("/getFileDownloadUrl.action"), 0);
    EXPECT_EQ(emulator().requestCount("/downloadFile.action"), 0);
}

TEST_F(DownloadQueueTest, LowFreeSpaceStopsTheQueueAndReleaseSpacesRequeues) {
    const auto fileA = remoteFile("a.bin");
    const auto fileB = remoteFile("b.bin");
    std::vector<std::int64_t> errorCodes;
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        DMDownloadErrorNotification, nullptr, [&](const platform::Notification& note) {
            errorCodes.push_back(note.userInfo.at("error").dictionary().at("code").toInt());
        });
    platform::fs::overrideFreeSpace(268435456 + 16);
    auto queue = makeGeneral();
    queue->InsertDownload(fileA, DownloadManager::kAtEnd, {});
    ASSERT_TRUE(waitFor([&] { auto t = taskOf(*queue, fileA); return t && t->state() == DownloadObject::kStateNoSpace; }));
    const auto taskA = taskOf(*queue, fileA);
    EXPECT_EQ(taskA->downloadError(), DownloadObject::kErrorNoSpace);
    ASSERT_TRUE(waitFor([&] { return !errorCodes.empty(); }));
    EXPECT_EQ(errorCodes, std::vector<std::int64_t>{2});
    EXPECT_EQ(fs::fileSize(*taskA->getFilePath()).value_or(0), 0);   // the chunk was not written

    queue->InsertDownload(fileB, DownloadManager::kAtEnd, {});
    ASSERT_TRUE(waitFor([&] { auto t = taskOf(*queue, fileB); return t && t->state() == DownloadObject::kStateWaiting; }));
    settle();
    EXPECT_EQ(taskOf(*queue, fileB)->state(), DownloadObject::kStateWaiting);
    EXPECT_TRUE(queue->isTransfering());   // the no-space task keeps the slot
    EXPECT_EQ(taskA->state(), DownloadObject::kStateNoSpace);

    // Making room drops the other task and starts the no-space one again.
    platform::fs::overrideFreeSpace(std::nullopt);
    const auto taskB = taskOf(*queue, fileB);
    queue->releaseSpaces();
    ASSERT_TRUE(waitFor([&] { return taskA->state() == DownloadObject::kStateFinished; }));
    EXPECT_EQ(taskB->state(), DownloadObject::kStateRemoved);
    EXPECT_EQ(contentsOf(*taskA->getFilePath()), contentA());
    queue->PauseAll();
    settle();
}

TEST_F(DownloadQueueTest, FrontInsertionPausesTheRunningTaskWhichLaterResumes) {
    const auto fileA = remoteFile("a.bin");
    const auto fileB = remoteFile("b.bin");
    auto queue = makeGeneral();
    emulator().stallNextDownload(200 * kKiB);
    queue->InsertDownload(fileA, DownloadManager::kAtEnd, {});
    ASSERT_TRUE(waitFor([&] { auto t = taskOf(*queue, fileA); return t && t->current() == 200 * kKiB; }));
    const auto taskA = taskOf(*queue, fileA);

    queue->InsertDownload(fileB, 0, {});
    ASSERT_TRUE(waitFor([&] { auto t = taskOf(*queue, fileB); return t && t->state() == DownloadObject::kStateRunning; }));
    EXPECT_EQ(taskA->state(), DownloadObject::kStateWaiting);
    emulator().releaseDownloads();
    ASSERT_TRUE(waitFor([&] { return taskOf(*queue, fileB)->state() == DownloadObject::kStateFinished; }));
    ASSERT_TRUE(waitFor([&] { return taskA->state() == DownloadObject::kStateFinished; }));
    EXPECT_EQ(rangeOfLastRequest(emulator()), "bytes=" + std::to_string(200 * kKiB) + "-");
    EXPECT_EQ(contentsOf(*taskA->getFilePath()), contentA());
    EXPECT_EQ(contentsOf(*taskOf(*queue, fileB)->getFilePath()), contentB());
}

TEST_F(DownloadQueueTest, TaskListFileRoundTripsAndLoadsFromTheTemporaryFile) {
    const auto fileA = remoteFile("a.bin");
    const auto fileB = remoteFile("b.bin");
    auto queue = makeGeneral();
    queue->InsertDownload(fileA, DownloadManager::kAtEnd, {});
    queue->InsertDownload(fileB, DownloadManager::kAtEnd, {});
    ASSERT_TRUE(waitFor([&] { return queue->GetDownloadTaskFinishedList().size() == 2; }));
    ASSERT_TRUE(waitForSavedList(*queue));

    const std::string listPath = queue->downloadInfoFilePath();
    EXPECT_EQ(fs::lastComponent(listPath), "DownloadInfo.xml");
    const auto document = platform::XmlDocument::parse(*fs::readFile(listPath));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->root()->name(), "downloadlist");
    EXPECT_EQ(document->root()->attribute("version"), "1.0");
    const auto elements = document->root()->children();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].attribute("id"), std::to_string(fileA->fileId));
    EXPECT_EQ(elements[1].attribute("id"), std::to_string(fileB->fileId));

    // Only the temporary file left by a cut-off save: it becomes the list.
    ASSERT_TRUE(fs::moveItem(listPath, queue->downloadInfoTempFilePath()));
    auto reloaded = makeGeneral();
    ASSERT_TRUE(waitFor([&] { return reloaded->GetDownloadTaskFinishedList().size() == 2; }));
    EXPECT_TRUE(fs::exists(listPath));
    EXPECT_FALSE(fs::exists(reloaded->downloadInfoTempFilePath()));

    // Every task removed: an empty list element.
    reloaded->RemoveDownloads(reloaded->GetDownloadTaskFinishedList());
    ASSERT_TRUE(waitFor([&] { return reloaded->GetDownloadTaskFinishedList().empty(); }));
    settle();
    // The queue's worker writes the file after the list emptied: wait for what it wrote.
    std::unique_ptr<platform::XmlDocument> emptied;
    ASSERT_TRUE(waitFor([&] {
        const auto bytes = fs::readFile(listPath);
        emptied = bytes ? platform::XmlDocument::parse(*bytes) : nullptr;
        return emptied && emptied->root()->children().empty();
    }));
    EXPECT_EQ(emptied->root()->name(), "downloadlist");
}

// The process ends once the app is told it terminates: a download queued just before, which the
// worker had not taken yet, is in the list file when the observers have returned. The worker is held
// until what the queue's observer hands it has come in behind the insertion.
TEST_F(DownloadQueueTest, ADownloadQueuedJustBeforeTheAppTerminatesIsInTheListFileWhenTheAppEnds) {
    const auto file = remoteFile("b.bin");
    auto queue = makeGeneral();
    queue->drainWorker();
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    queue->onWorker([ended] {
        // The calls on the worker: this one, the insertion and the terminate's own.
        const auto worker = platform::Thread::current();
        testsupport::pollUntil([&] { return *ended || worker->callsInFlight() >= 3; });
    });
    queue->InsertDownload(file, DownloadManager::kAtEnd, {});
    platform::NotificationCenter::defaultCenter().post(platform::ui::kApplicationWillTerminateNotification);
    const auto loaded = TaskListFile(queue->downloadInfoFilePath(), queue->downloadInfoTempFilePath(), "downloadlist",
                                     "download")
                            .peek([](const platform::XmlNode&) { return true; });
    *ended = true;
    EXPECT_EQ(loaded.entries, 1u);
    queue->drainWorker();
}

// One byte of the middle task of the list file made 0xFF, and a temporary file such as a killed
// save leaves beside it. Returns the damaged bytes.
std::string damageMiddleTask(const std::string& listPath) {
    const auto read = fs::readText(listPath);
    EXPECT_TRUE(read) << listPath;
    std::string text = read.value_or("");
    const auto start = text.find("<download ", text.find("<download ") + 1);
    const auto end = text.find("</download>", start);
    if (start == std::string::npos || end == std::string::npos) {
        ADD_FAILURE() << "no middle task in " << text;
        return text;
    }
    text[(start + end) / 2] = static_cast<char>(0xFF);
    EXPECT_TRUE(fs::writeAtomically(listPath, text));
    const std::string leftover =
        fs::join(fs::deletingLastComponent(listPath), "." + fs::lastComponent(listPath) + ".Ab12Cd");
    EXPECT_TRUE(fs::writeAtomically(leftover, std::string_view("<downloadlist")));
    return text;
}

TEST_F(DownloadQueueTest, ADamagedTaskCostsNoOtherTaskInEitherList) {
    const auto fileA = remoteFile("a.bin"), empty = remoteFile("empty.txt"), fileB = remoteFile("b.bin");
    auto ids = [](const DownloadObjectList& list) {
        std::set<std::int64_t> found;
        for (const auto& task : list) found.insert(task->fileId);
        return found;
    };
    const std::set<std::int64_t> intact{fileA->fileId, fileB->fileId};

    // The ordinary list first: it would drop the files the favourite list keeps offline.
    auto queue = makeGeneral();
    for (const auto& file : {fileA, empty, fileB}) queue->InsertDownload(file, DownloadManager::kAtEnd, {});
    ASSERT_TRUE(waitFor([&] { return queue->GetDownloadTaskFinishedList().size() == 3; }));
    // A save still queued would write over the damage.
    ASSERT_TRUE(waitForSavedList(*queue));
    const std::string ordinaryList = queue->downloadInfoFilePath();
    const std::string damaged = damageMiddleTask(ordinaryList);
    auto reloaded = makeGeneral();
    ASSERT_TRUE(waitFor([&] { return ids(reloaded->GetDownloadTaskFinishedList()) == intact; }));
    EXPECT_EQ(fs::readFile(ordinaryList + ".damaged"), platform::Data(damaged.begin(), damaged.end()));

    for (const auto& file : {fileA, empty, fileB}) favorite->InsertDownload(file, DownloadManager::kAtEnd, false, {});
    ASSERT_TRUE(waitFor([&] { return favorite->GetDownloadTaskFinishedList().size() == 3 && listener->finished >= 3; }));
    // The saves of the finished downloads, queued before they were reported, are done.
    std::atomic<bool> saved{false};
    favorite->addObjToDownloadListCompelete(nullptr, [&](const DownloadObjectList&) { saved = true; });
    ASSERT_TRUE(waitFor([&] { return saved.load(); }));
    const std::string favoriteList = favorite->downloadInfoFilePath();
    const std::string favoriteDamaged = damageMiddleTask(favoriteList);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post("UMUserLogoutDidFinishedNotification");
    ASSERT_TRUE(waitFor([&] { return favorite->GetDownloadTaskFinishedList().empty(); }));
    center.post("UMUserLoginDidFinishedNotification");
    ASSERT_TRUE(waitFor([&] { return ids(favorite->GetDownloadTaskFinishedList()) == intact; }));
    EXPECT_EQ(fs::readFile(favoriteList + ".damaged"), platform::Data(favoriteDamaged.begin(), favoriteDamaged.end()));
    for (const auto& list : {ordinaryList, favoriteList}) {
        EXPECT_FALSE(fs::exists(fs::join(fs::deletingLastComponent(list), "." + fs::lastComponent(list) + ".Ab12Cd")))
            << "what a killed save left is gone";
    }
}

TEST_F(DownloadQueueTest, LoadingTheOrdinaryListDropsOnlyFinishedFilesKeptOffline) {
    const auto fileA = remoteFile("a.bin");
    const auto fileB = remoteFile("b.bin");
    favorite->InsertDownload(fileA, DownloadManager::kAtEnd, false, {});
    ASSERT_TRUE(waitFor([&] { auto t = taskOf(*favorite, fileA); return t && t->state() == DownloadObject::kStateFinished && listener->finished > 0; }));
    auto queue = makeGeneral();
    queue->InsertDownload(fileA, DownloadManager::kAtEnd, {});
    queue->InsertDownload(fileB, DownloadManager::kAtEnd, {});
    ASSERT_TRUE(waitFor([&] {
        auto a = taskOf(*queue, fileA), b = taskOf(*queue, fileB);
        return a && b && a->state() == DownloadObject::kStateFinished && b->state() == DownloadObject::kStateFinished;
    }));
    ASSERT_TRUE(waitForSavedList(*queue));
    const std::string ordinaryCopy = *taskOf(*queue, fileA)->getFilePath();
    ASSERT_TRUE(fs::exists(ordinaryCopy));

    auto reloaded = makeGeneral();
    ASSERT_TRUE(waitFor([&] { return reloaded->GetDownloadTaskFinishedList().size() == 1; }));
    EXPECT_EQ(reloaded->GetDownloadTaskFinishedList().front()->fileId, fileB->fileId);
    EXPECT_FALSE(fs::exists(ordinaryCopy));
    // Through the ordinary queue the kept-offline task is found.
    EXPECT_EQ(reloaded->GetDownloadTaskByFileId(fileA->fileId), taskOf(*favorite, fileA));
}

TEST_F(DownloadQueueTest, KeepingOfflineAFileTheOrdinaryQueueFetchesMovesItsTask) {
    const auto file = remoteFile("a.bin");
    auto general = GeneralDownloadManager::instance();
    general->reloadDownloadList();
    emulator().clearRequests();
    emulator().stallNextDownload(300 * kKiB);
    general->InsertDownload(file, 0, {});
    ASSERT_TRUE(waitFor([&] { auto t = taskOf(*general, file); return t && t->current() == 300 * kKiB; }));
    const auto task = taskOf(*general, file);

    FavoritedFileCache::currentCache().startFavoriteWithFileObjectSavePhoto(file, false);
    ASSERT_TRUE(waitFor([&] { return taskOf(*favorite, file) == task && !taskOf(*general, file) && listener->added > 0; }));
    EXPECT_EQ(task->current(), 300 * kKiB);   // the bytes already fetched stay
    emulator().releaseDownloads();
    ASSERT_TRUE(waitFor([&] { return task->state() == DownloadObject::kStateFinished && listener->finished > 0; }));
    EXPECT_EQ(emulator().requestCount("/getFileDownloadUrl.action"), 1);   // the same request went on
    EXPECT_EQ(contentsOf(*FavoritedFileCache::currentCache().cachePathForFileId(file->fileId)), contentA());
    EXPECT_FALSE(general->isTransfering());
}

// The viewer opens the kept copy as soon as the hand-over answers: the file must be there by then.
TEST_F(DownloadQueueTest, AFinishedDownloadHandedOverIsInTheKeptFolderWhenTheHandOverAnswers) {
    const auto file = remoteFile("a.bin");
    auto general = GeneralDownloadManager::instance();
    general->reloadDownloadList();
    general->InsertDownload(file, 0, {});
    ASSERT_TRUE(waitFor([&] { auto t = taskOf(*general, file); return t && t->state() == DownloadObject::kStateFinished; }));
    const auto task = taskOf(*general, file);
    const auto downloaded = task->getFilePath();
    ASSERT_TRUE(downloaded && fs::exists(*downloaded));

    std::atomic<bool> answered{false}, inPlace{false};
    std::optional<std::string> keptPath;
    favorite->addObjToDownloadListCompelete(task, [&](const DownloadObjectList&) {
        keptPath = FavoritedFileCache::currentCache().cachePathForFileId(file->fileId);
        inPlace = keptPath && fs::exists(*keptPath) && task->getFilePath() == keptPath;
        answered = true;
    });
    ASSERT_TRUE(waitFor([&] { return answered.load(); }));
    general->RemoveDownloadWithNoStop(task);   // as the viewer does after the hand-over
    ASSERT_TRUE(waitFor([&] { return !taskOf(*general, file); }));
    EXPECT_TRUE(inPlace);
    ASSERT_TRUE(keptPath);
    EXPECT_FALSE(fs::exists(*downloaded));
    EXPECT_EQ(contentsOf(*keptPath), contentA());
}

TEST_F(DownloadQueueTest, EachUserSeesTheirOwnFavouriteListAfterSigningInAgain) {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto fileA = remoteFile("a.bin");
    favorite->InsertDownload(fileA, DownloadManager::kAtEnd, false, {});
    ASSERT_TRUE(waitFor([&] { return favorite->GetDownloadTaskFinishedList().size() == 1 && listener->finished > 0; }));
    settle();

    center.post("UMUserLogoutDidFinishedNotification");
    ASSERT_TRUE(waitFor([&] { return favorite->GetDownloadTaskFinishedList().empty(); }));
    signInAs("bob");
    const auto fileB = remoteFile("b.bin");
    center.post("UMUserLoginDidFinishedNotification");
    favorite->InsertDownload(fileB, DownloadManager::kAtEnd, false, {});
    ASSERT_TRUE(waitFor([&] {
        const auto done = favorite->GetDownloadTaskFinishedList();
        return done.size() == 1 && done.front()->fileId == fileB->fileId;
    }));
    settle();

    // Bob's list is written to his own folder before Alice signs in: what the queue still had to
    // do for him runs before the sign-out empties it.
    center.post("UMUserLogoutDidFinishedNotification");
    ASSERT_TRUE(waitFor([&] { return favorite->GetDownloadTaskFinishedList().empty(); }));
    signInAs("alice");
    center.post("UMUserLoginDidFinishedNotification");
    ASSERT_TRUE(waitFor([&] {
        const auto done = favorite->GetDownloadTaskFinishedList();
        return done.size() == 1 && done.front()->fileId == fileA->fileId;
    }));
    EXPECT_EQ(contentsOf(*FavoritedFileCache::currentCache().cachePathForFileId(fileA->fileId)), contentA());
}

// A cloud name longer than the file system takes (255 Chinese characters are 765 bytes): the file
// is downloaded and kept under a local name that fits, with its extension.
class LongNameDownloadTest : public DownloadFixture {
protected:
    static std::string longName() {
        std::string name;
        for (int i = 0; i < 255; ++i) name += "长";
        return name + ".txt";
    }
    std::map<std::string, std::string> files() const override { return {{longName(), "kept\n"}}; }
};

TEST_F(LongNameDownloadTest, IsKeptUnderALocalNameThatFitsWithItsExtension) {
    const auto file = remoteFile(longName());
    favorite->InsertDownload(file, DownloadManager::kAtEnd, false, {});
    ASSERT_TRUE(waitFor([&] {
        auto task = favorite->_GetDownloadTaskByFileId(file->fileId);
        return task && task->state() == DownloadObject::kStateFinished;
    }));
    const auto task = favorite->_GetDownloadTaskByFileId(file->fileId);
    const auto path = task->getFilePath();
    ASSERT_TRUE(path);
    const std::string local = fs::lastComponent(*path);
    EXPECT_LE(local.size(), 255u);
    EXPECT_TRUE(local.ends_with(".txt")) << local;
    EXPECT_EQ(contentsOf(*path), "kept\n");
    EXPECT_EQ(task->fileName, longName());   // the cloud name is the one shown
}

}  // namespace
}  // namespace downloadtest
