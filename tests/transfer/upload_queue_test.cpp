// The upload queue against the emulator: a whole upload, a cut upload resumed after a rebuild from
// the task list, de-duplication, failures, and loading the task list file.
#include <gtest/gtest.h>

#include <set>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "CmnLib/DataAdditions.h"
#include "files/FileSystemManager.h"
#include "CmnLib/CLWorkingThread.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/xml.h"
#include "platform/crypto/crypto.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application_delegate.h"
#include "storage/Util.h"
#include "support/hang_guard.h"
#include "transfer/engine/TaskListFile.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer_fixture.h"

namespace transfertest {
namespace {

constexpr std::int64_t kMiB = 1024 * 1024;
constexpr std::int64_t kRoot = -11;

class UploadQueueTest : public EmulatorFixture {
protected:
    void SetUp() override {
        EmulatorFixture::SetUp();
        stateToken = platform::NotificationCenter::defaultCenter().observe(
            UMUploadStateChangedNotification, nullptr,
            [this](const platform::Notification& note) { states.push_back(note.userInfo.at(UMUploadStateKey).toInt()); });
    }
    void TearDown() override {
        CloudAPITaskManager::instance().setMaxConcurrentOperationCount(CloudAPITaskManager::width());
        if (queue) queue->resetAll();
        EXPECT_TRUE(testsupport::waitForWorkToEnd());
        queue.reset();
        EmulatorFixture::TearDown();
    }

    // The photo library of the device: a photo of each name, all taken in the same second.
    std::vector<std::shared_ptr<const platform::Asset>> sameSecondPhotos(std::initializer_list<const char*> names) {
        const std::string folder = home() + "/Photos";
        EXPECT_TRUE(platform::fs::createDirectory(folder));
        for (const char* name : names) {
            EXPECT_TRUE(platform::fs::copyItem(writeRandomFile(name, 3000), folder + "/" + name));
            EXPECT_TRUE(platform::fs::writeAtomically(folder + "/" + name + ".json",
                                                      std::string_view(R"({"date": "2024-01-02T03:04:05+00:00"})")));
        }
        platform::PhotoLibrary::setDeviceFolder(folder);
        return platform::PhotoLibrary(folder).groups().front()->assets;
    }

    std::string writeRandomFile(const std::string& name, std::int64_t size) {
        std::mt19937_64 random(7);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        const std::string path = home() + "/Documents/" + name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::shared_ptr<UploadManager> newQueue() {
        auto made = std::make_shared<UploadManager>();
        made->reloadUploadList();
        return made;
    }

    // Runs the main loop, advancing the clock past the start delays, until the task reaches `state`.
    bool waitForState(const std::shared_ptr<UploadObject>& task, int state) {
        for (int i = 0; i < 400; ++i) {
            if (task->state() == state) return true;
            advanceWhenIdle(0.5);
            runMainUntil([&] { return task->state() == state; }, 0.05);
        }
        return task->state() == state;
    }

    // Runs the task to its end and returns the data request as the service received it: the
    // general queue (status, create, commit) is held from the first progress report on, so the
    // commit waits until the "PUT" has been looked at.
    std::optional<emu::RecordedRequest> runCapturingDataRequest(const std::shared_ptr<UploadObject>& task) {
        bool held = false;
        auto token = platform::NotificationCenter::defaultCenter().observe(
            UMUploadProgressChangedNotification, task.get(), [&](const platform::Notification&) {
                if (!held) CloudAPITaskManager::instance().setMaxConcurrentOperationCount(0);
                held = true;
            });
        const int puts = emulator().requestCount(kDataPath);
        for (int i = 0; i < 200 && emulator().requestCount(kDataPath) == puts; ++i) {
            advanceWhenIdle(0.5);
            runMainUntil([&] { return emulator().requestCount(kDataPath) > puts; }, 0.05);
        }
        // No later report may hold the queue again.
        token.reset();
        EXPECT_GT(emulator().requestCount(kDataPath), puts) << "no PUT while the queue was held";
        const auto put = emulator().lastRequest(kDataPath);
        CloudAPITaskManager::instance().setMaxConcurrentOperationCount(CloudAPITaskManager::width());
        EXPECT_TRUE(waitForState(task, UploadObject::Finished));
        return put;
    }
    static constexpr const char* kDataPath = "/uploadFileData.action";

    std::shared_ptr<UploadManager> queue;
    std::vector<std::int64_t> states;
    std::shared_ptr<platform::NotificationCenter::Token> stateToken;
};

std::string md5Hex(const std::string& path) {
    const auto bytes = platform::fs::readFile(path);
    return toHexString(platform::crypto::md5(*bytes));
}

TEST_F(UploadQueueTest, FileUploadCreatesPutsOnceAndCommits) {
    const std::string path = writeRandomFile("three.bin", 3 * kMiB);
    queue = newQueue();
    platform::Error error;
    auto task = queue->UploadFile("file://" + path, kRoot, &error);
    EXPECT_EQ(error.code, 0);
    const auto put = runCapturingDataRequest(task);
    ASSERT_TRUE(put);
    EXPECT_EQ(put->method, "PUT");
    EXPECT_EQ(put->header("Aurindrive-UploadFileRange"), "bytes=0-");
    EXPECT_EQ(emulator().requestCount("/createUploadFile.action"), 1);
    EXPECT_EQ(emulator().requestCount(kDataPath), 1);
    ASSERT_TRUE(runMainUntil([&] { return !states.empty() && states.back() == 1; }));
    EXPECT_EQ(states.back(), 1);
    const auto file = task->finishedFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->md5, md5Hex(path));
    EXPECT_EQ(file->fileSize, 3 * kMiB);
    EXPECT_TRUE(runMainUntil([&] { return FileSystemManager::instance().getFileByIdFolder(file->fileId, kRoot) != nullptr; }));
}

TEST_F(UploadQueueTest, CutUploadResumesFromServerOffsetAfterRebuild) {
    const std::string path = writeRandomFile("cut.bin", 3 * kMiB);
    queue = newQueue();
    emulator().cutNextUpload(kMiB);
    auto task = queue->UploadFile("file://" + path, kRoot, nullptr);
    // The cut PUT fails; the task waits for its retry. Drop the queue and rebuild it from its file.
    for (int i = 0; i < 100 && task->tryTimes() == 0; ++i) {
        advanceWhenIdle(0.5);
        runMainUntil([&] { return task->tryTimes() == 1; }, 0.05);
    }
    ASSERT_EQ(task->tryTimes(), 1);
    queue->PauseAll();
    ASSERT_TRUE(runMainUntil([&] { return task->state() == UploadObject::Paused; }));
    queue->resetAll();
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    queue.reset();
    task.reset();

    queue = newQueue();
    ASSERT_TRUE(runMainUntil([&] { return queue->GetUploadTaskList().size() == 1; }));
    auto resumed = queue->GetUploadTaskList().front();
    EXPECT_NE(resumed->uploadFileId(), -1);
    emulator().clearRequests();
    queue->resumeAll();
    const auto put = runCapturingDataRequest(resumed);
    ASSERT_TRUE(put);
    EXPECT_EQ(put->header("Aurindrive-UploadFileRange"), "bytes=1048576-");
    EXPECT_EQ(put->header("Content-Length"), std::to_string(2 * kMiB));
    EXPECT_EQ(emulator().requestCount("/getUploadFileStatus.action"), 1);
    EXPECT_EQ(emulator().requestCount("/createUploadFile.action"), 0);
    EXPECT_EQ(resumed->finishedFile()->md5, md5Hex(path));
}

TEST_F(UploadQueueTest, KnownContentGoesStraightToCommit) {
    const std::string path = writeRandomFile("same.bin", 64 * 1024);
    queue = newQueue();
    auto first = queue->UploadFile("file://" + path, kRoot, nullptr);
    ASSERT_TRUE(waitForState(first, UploadObject::Finished));
    emulator().clearRequests();
    const std::string copy = home() + "/Documents/copy.bin";
    ASSERT_TRUE(platform::fs::copyItem(path, copy));
    auto second = queue->UploadFile("file://" + copy, kRoot, nullptr);
    ASSERT_TRUE(waitForState(second, UploadObject::Finished));
    EXPECT_EQ(emulator().requestCount("/createUploadFile.action"), 1);
    EXPECT_EQ(emulator().requestCount(kDataPath), 0);
    EXPECT_EQ(second->finishedFile()->md5, md5Hex(path));
}

TEST_F(UploadQueueTest, PauseWhileCreatingKeepsTheTaskPaused) {
    const std::string path = writeRandomFile("paused.bin", 1000);
    queue = newQueue();
    std::shared_ptr<UploadObject> task;
    std::atomic<bool> sent{false};
    const auto hook = platform::Interceptors::install<void(UploadObject&, const CAReqUploadFile&, std::uint64_t)>(
        "UploadObject", "UploadObject::createUpFile", platform::Interceptors::Scope::ClassAndSubclasses,
        [&](UploadObject& self, const CAReqUploadFile& request, std::uint64_t generation, const auto& next) {
            next(self, request, generation);
            queue->PauseUpload(self.shared_from_this());
            sent = true;
            platform::RunLoop::main().post([] {});
        });
    task = queue->UploadFile("file://" + path, kRoot, nullptr);
    for (int i = 0; i < 40 && !sent; ++i) {
        advanceWhenIdle(0.5);
        runMainUntil([&] { return sent.load(); }, 0.05);
    }
    platform::Interceptors::remove(hook);
    ASSERT_TRUE(sent);
    // The create under way answers, and 10 s pass on the clock: nothing starts the task again.
    ASSERT_TRUE(testsupport::letWorkEnd([this](double by) { advanceAndRun(by); }, 10, 1));
    EXPECT_EQ(task->state(), UploadObject::Paused);
    EXPECT_EQ(task->uploadFileId(), -1);
    EXPECT_EQ(emulator().requestCount(kDataPath), 0);
}

TEST_F(UploadQueueTest, TasksNotYetCreatedAreSavedWithIdMinusOneAndReload) {
    queue = newQueue();
    queue->UploadFile("file://" + writeRandomFile("one.bin", 10), kRoot, nullptr);
    queue->UploadFile("file://" + writeRandomFile("two.bin", 10), kRoot, nullptr);
    ASSERT_TRUE(runMainUntil([&] { return queue->GetUploadTaskList().size() == 2; }));
    queue->PauseAll();
    queue->SaveUploadList(true);
    queue->workThread().perform([] {}, true);   // the saves are done
    std::size_t notCreated = 0;
    TaskListFile(queue->taskInfoFilePath(), queue->taskInfoTempFilePath(), "tasklist", "task")
        .peek([&](const platform::XmlNode& node) {
            notCreated += node.attribute("id") == "-1";
            return true;
        });
    ASSERT_EQ(notCreated, 2u);
    queue->resetAll();
    queue = newQueue();
    EXPECT_TRUE(runMainUntil([&] { return queue->GetUploadTaskList().size() == 2; }));
}

// The process ends once the app is told it terminates: a task queued just before, which the worker
// had not taken yet, is in the list file when the observers have returned. The worker is held until
// what the queue's observer hands it has come in behind the task, and then another thread asks for
// a save, which the task's own save leaves to: it comes after that call, so that waiting for the
// worker to reach the call does not take the task along, nor does an observer that waits for nothing.
TEST_F(UploadQueueTest, ATaskQueuedJustBeforeTheAppTerminatesIsInTheListFileWhenTheAppEnds) {
    queue = newQueue();
    ASSERT_TRUE(runMainUntil([&] { return queue->isListLoaded(); }));
    struct Hold {
        std::atomic<std::size_t> queued{SIZE_MAX};   // calls on the worker with the task's
        std::atomic<bool> ended{false};
    };
    const auto hold = std::make_shared<Hold>();
    const auto worker = queue->workThread().thread();
    queue->workThread().perform(
        [hold, worker, queue = queue] {
            testsupport::pollUntil([&] { return hold->ended || worker->callsInFlight() > hold->queued; });
            std::thread([&] { queue->SaveUploadList(true); }).join();
        },
        false);
    queue->UploadFile("file://" + writeRandomFile("last.bin", 10), kRoot, nullptr);
    hold->queued = worker->callsInFlight();
    platform::NotificationCenter::defaultCenter().post(platform::ui::kApplicationWillTerminateNotification);
    const auto loaded = TaskListFile(queue->taskInfoFilePath(), queue->taskInfoTempFilePath(), "tasklist", "task")
                            .peek([](const platform::XmlNode&) { return true; });
    hold->ended = true;
    EXPECT_EQ(loaded.entries, 1u);
}

// A caller told that a task is kept finds it in the list file then; one whose list cannot be
// written is told it is not.
TEST_F(UploadQueueTest, AQueuedTaskIsToldKeptOnlyOnceTheListFileHoldsIt) {
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "a list that can be written" : "a folder in the list file's place");
        queue = newQueue();
        ASSERT_TRUE(runMainUntil([&] { return queue->isListLoaded(); }));
        if (!writable) ASSERT_TRUE(platform::fs::createDirectory(queue->taskInfoFilePath()));
        const auto listFile = TaskListFile(queue->taskInfoFilePath(), queue->taskInfoTempFilePath(), "tasklist", "task");
        const testsupport::Handoff<std::pair<bool, std::size_t>> told;
        queue->UploadFile("file://" + writeRandomFile("kept.bin", 10), kRoot, nullptr, [told, listFile](bool kept) {
            told.set({kept, listFile.peek([](const platform::XmlNode&) { return true; }).entries});
        });
        const auto answer = told.take();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->first, writable);
        EXPECT_EQ(answer->second, writable ? 1u : 0u);
        EXPECT_EQ(told.sets(), 1);
        queue->removeAll();
        queue->resetAll();
        ASSERT_TRUE(testsupport::waitForWorkToEnd());
        platform::fs::removeItem(queue->taskInfoFilePath());
    }
}

// A pause reaches the list file by itself, with no save asked after it: one asked from another
// thread just as the queue's worker began a save was taken as served by that save, which ran
// before the pause did.
TEST_F(UploadQueueTest, APauseReachesTheListFileWithoutASaveAskedAfterIt) {
    queue = newQueue();
    ASSERT_TRUE(runMainUntil([&] { return queue->isListLoaded(); }));
    const auto task = queue->UploadFile("file://" + writeRandomFile("paused.bin", 100), kRoot, nullptr);
    queue->PauseUploads({task});
    queue->workThread().perform([] {}, true);
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    queue->resetAll();
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    queue = newQueue();
    ASSERT_TRUE(runMainUntil([&] { return queue->GetUploadTaskList().size() == 1; }));
    EXPECT_EQ(queue->GetUploadTaskList().front()->state(), UploadObject::Paused);
}

// The list file and its journal are written from each task's element as last written, archived
// again only when the task has moved: every kind of change still reaches them, each element as the
// task makes it now, and comes back after a restart.
TEST_F(UploadQueueTest, EveryChangeReachesTheListFileAndComesBackAfterARestart) {
    queue = newQueue();
    std::vector<std::shared_ptr<UploadObject>> tasks;
    for (const char* name : {"done.bin", "moved.bin", "removed.bin", "kept.bin"})
        tasks.push_back(queue->UploadFile("file://" + writeRandomFile(name, 100), kRoot, nullptr));
    queue->PauseAll();
    queue->SaveUploadList(true);
    queue->workThread().perform([] {}, true);
    const auto namesInList = [&] {
        std::vector<std::string> listed;
        for (const auto& task : queue->GetUploadTaskList()) listed.push_back(task->fileName());
        return listed;
    };
    // Each task's id and element, as the tasks are now and as the file and its journal hold them.
    using Entries = std::vector<std::pair<std::string, std::string>>;
    const auto wholeList = [&] {
        Entries entries;
        for (const auto& task : queue->GetUploadTaskList())
            entries.emplace_back(std::to_string(task->uploadFileId()), task->getArchiveString());
        return entries;
    };
    const auto savedList = [&] {
        Entries entries;
        TaskListFile(queue->taskInfoFilePath(), queue->taskInfoTempFilePath(), "tasklist", "task")
            .peek([&](const platform::XmlNode& node) {
                entries.emplace_back(node.attribute("id").value_or(""), node.text());
                return true;
            });
        return entries;
    };
    // A pause that reaches a running upload lands on its request's thread and saves after it.
    const auto fileMatches = [&] { return savedList() == wholeList(); };
    EXPECT_TRUE(runMainUntil([&] { return queue->GetUploadTaskList().size() == 4 && fileMatches(); }));
    EXPECT_EQ(savedList(), wholeList());

    // A state moved by a run, a field moved without a state change, a removal and an addition.
    queue->ResumeUpload(tasks[0]);
    ASSERT_TRUE(waitForState(tasks[0], UploadObject::Finished));
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    tasks[1]->setParentFolderId(777);
    queue->RemoveUpload(tasks[2]);
    auto added = queue->UploadFile("file://" + writeRandomFile("added.bin", 100), kRoot, nullptr);
    queue->PauseUploads({added});
    queue->SaveUploadList(true);
    queue->workThread().perform([] {}, true);
    const std::vector<std::string> names{"done.bin", "moved.bin", "kept.bin", "added.bin"};
    EXPECT_TRUE(runMainUntil([&] { return namesInList() == names && fileMatches(); }));
    EXPECT_EQ(savedList(), wholeList());

    const std::int64_t finishedId = tasks[0]->uploadFileId();
    ASSERT_NE(finishedId, -1);
    queue->resetAll();
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    queue = newQueue();
    ASSERT_TRUE(runMainUntil([&] { return namesInList() == names; }));
    struct Row {
        std::string name;
        int state;
        std::int64_t uploadFileId, parentFolderId;
    };
    std::vector<Row> rows;
    for (const auto& task : queue->GetUploadTaskList())
        rows.push_back({task->fileName(), task->state(), task->uploadFileId(), task->parentFolderId()});
    const std::vector<Row> expected{{"done.bin", UploadObject::Finished, finishedId, kRoot},
                                    {"moved.bin", UploadObject::Paused, -1, 777},
                                    {"kept.bin", UploadObject::Paused, -1, kRoot},
                                    {"added.bin", UploadObject::Paused, -1, kRoot}};
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, expected[i].name) << i;
        EXPECT_EQ(rows[i].state, expected[i].state) << rows[i].name;
        EXPECT_EQ(rows[i].uploadFileId, expected[i].uploadFileId) << rows[i].name;
        EXPECT_EQ(rows[i].parentFolderId, expected[i].parentFolderId) << rows[i].name;
    }
}

// A file still growing when it was queued: size and digest are taken when the upload starts, so the
// cloud gets the whole file at the first try.
TEST_F(UploadQueueTest, SizeAndDigestAreTakenWhenTheUploadStarts) {
    const std::string path = writeRandomFile("growing.bin", 1000);
    const std::string whole = writeRandomFile("whole.bin", 3000);
    queue = newQueue();
    auto task = queue->UploadFile("file://" + path, kRoot, nullptr);
    ASSERT_EQ(task->fileSize(), 1000);
    std::filesystem::copy_file(whole, path, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(waitForState(task, UploadObject::Finished));
    const auto file = task->finishedFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileSize, 3000);
    EXPECT_EQ(file->md5, md5Hex(path));
    EXPECT_EQ(task->fileSize(), 3000);
    EXPECT_EQ(emulator().requestCount("/createUploadFile.action"), 1);
}

// A commit refused for a digest mismatch reads the source again for one fresh upload; a second
// refusal fails the task with its reason.
TEST_F(UploadQueueTest, ADigestMismatchIsTriedOnceMoreThenFailsWithItsReason) {
    const std::string path = writeRandomFile("mismatch.bin", 1000);
    queue = newQueue();
    emulator().failNextRequests("/commitUploadFile.action", 2, "UploadFileVerifyFailed");
    auto task = queue->UploadFile("file://" + path, kRoot, nullptr);
    ASSERT_TRUE(waitForState(task, UploadObject::Failed));
    EXPECT_EQ(task->uploadError(), UploadObject::DigestMismatch);
    EXPECT_EQ(emulator().requestCount("/createUploadFile.action"), 2);
    EXPECT_EQ(emulator().requestCount("/commitUploadFile.action"), 2);
}

// A file the service refuses (a name it cannot list, a size it does not take) fails at the first
// refusal with its reason: no further create requests, nothing in the folder.
TEST_F(UploadQueueTest, AFileTheServiceRefusesFailsOnceWithoutCopies) {
    const std::string path = writeRandomFile("note\xEF\xBF\xBE.txt", 100);
    queue = newQueue();
    int failures = 0;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        UMUploadStateChangedNotification, nullptr, [&](const platform::Notification& note) {
            if (note.userInfo.at(UMUploadStateKey).toInt() == UploadObject::Failed) ++failures;
        });
    auto task = queue->UploadFile("file://" + path, kRoot, nullptr);
    ASSERT_TRUE(waitForState(task, UploadObject::Failed));
    EXPECT_EQ(task->uploadError(), UploadObject::ServiceRefused);
    // 10 s on the clock, past any retry: the task stays failed and asks nothing more.
    ASSERT_TRUE(testsupport::letWorkEnd([this](double by) { advanceAndRun(by); }, 10, 0.5));
    EXPECT_EQ(task->state(), UploadObject::Failed);
    EXPECT_EQ(emulator().requestCount("/createUploadFile.action"), 1);
    EXPECT_EQ(failures, 1);
}

TEST_F(UploadQueueTest, ContentRefusedEndsAtOnce) {
    const std::string path = writeRandomFile("refused.bin", 1000);
    queue = newQueue();
    emulator().failNextRequests("/createUploadFile.action", 1, "InfoSecurityErrorCode");
    auto task = queue->UploadFile("file://" + path, kRoot, nullptr);
    ASSERT_TRUE(waitForState(task, UploadObject::Failed));
    EXPECT_EQ(task->uploadError(), UploadObject::ContentRefused);
    EXPECT_EQ(emulator().requestCount("/createUploadFile.action"), 1);
}

TEST_F(UploadQueueTest, SixConsecutiveFailuresEndTheTask) {
    const std::string path = writeRandomFile("internal.bin", 1000);
    queue = newQueue();
    emulator().failNextRequests("/createUploadFile.action", 6, "InternalError", 500);
    auto task = queue->UploadFile("file://" + path, kRoot, nullptr);
    ASSERT_TRUE(waitForState(task, UploadObject::Failed));
    EXPECT_EQ(emulator().requestCount("/createUploadFile.action"), 6);
}

TEST_F(UploadQueueTest, UnreadableSourceFailsWithoutCreate) {
    queue = newQueue();
    auto task = queue->UploadFile("file://" + home() + "/Documents/missing.bin", kRoot, nullptr);
    ASSERT_TRUE(waitForState(task, UploadObject::Failed));
    EXPECT_EQ(task->uploadError(), UploadObject::SourceUnreadable);
    EXPECT_EQ(emulator().requestCount("/createUploadFile.action"), 0);
}

// A task archive of the given state, as the list file holds it.
std::string archivedTask(int state) {
    platform::KeyedArchiver coder;
    coder.encodeInt64("uploadFileId", -1);
    coder.encodeInt64("state", state);
    coder.encodeObject("fileURL", std::make_shared<platform::ArchivedURL>("file:///nowhere/a.bin"));
    coder.encodeInt64("fileSize", 10);
    coder.encodeText("fileName", "a.bin");
    coder.encodeInt64("parentFolderId", -11);
    coder.encodeBool("uploadToDefaultPhotoFolder", false);
    return base64Encoding(*coder.finish());
}

TEST_F(UploadQueueTest, ListFileLoadsStatesAndSkipsBadElements) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tasklist version=\"1.0\">";
    for (int state : {1, 2, 3, 4, 5, 7}) xml += "<task id=\"-1\">" + archivedTask(state) + "</task>";
    xml += "<task>" + archivedTask(3) + "</task><task id=\"5\">bm90IGFuIGFyY2hpdmU=</task></tasklist>";
    const std::string directory = Util::currentUserAppDataDirectory() + "/upload";
    ASSERT_TRUE(platform::fs::createDirectory(directory));
    ASSERT_TRUE(platform::fs::writeAtomically(directory + "/TaskInfoTemp.xml", xml));
    queue = newQueue();
    ASSERT_TRUE(runMainUntil([&] { return queue->GetUploadTaskList().size() == 5; }));
    std::vector<int> loaded;
    for (const auto& task : queue->GetUploadTaskList()) loaded.push_back(task->state());
    EXPECT_EQ(loaded, (std::vector<int>{1, 3, 3, 4, 7}));
    EXPECT_TRUE(platform::fs::exists(directory + "/TaskInfo.xml"));
    EXPECT_FALSE(platform::fs::exists(directory + "/TaskInfoTemp.xml"));
    EXPECT_FALSE(queue->isTransfering());
}

TEST_F(UploadQueueTest, AssetUploadsAndRefusedOrVanishedAssetsFreeTheQueue) {
    const std::string folder = home() + "/Photos";
    ASSERT_TRUE(platform::fs::createDirectory(folder));
    ASSERT_TRUE(platform::fs::copyItem(writeRandomFile("a.gif", 5000), folder + "/a.gif"));
    platform::PhotoLibrary::setDeviceFolder(folder);
    const auto asset = platform::PhotoLibrary(folder).groups().front()->assets.front();
    queue = newQueue();

    auto uploaded = queue->UploadAsset(asset, nullptr, std::nullopt, false, kRoot);
    EXPECT_TRUE(uploaded->fileName().ends_with(".gif"));
    ASSERT_TRUE(waitForState(uploaded, UploadObject::Finished));
    EXPECT_EQ(uploaded->finishedFile()->md5, md5Hex(folder + "/a.gif"));

    platform::PhotoLibrary::setAccessRefused(true);
    auto refused = queue->UploadAsset(asset, nullptr, std::nullopt, false, kRoot);
    EXPECT_TRUE(waitForState(refused, UploadObject::Failed));
    EXPECT_EQ(refused->uploadError(), UploadObject::LibraryRefused);
    platform::PhotoLibrary::setAccessRefused(false);

    ASSERT_TRUE(platform::fs::removeItem(folder + "/a.gif"));
    auto vanished = queue->UploadAsset(asset, nullptr, std::nullopt, false, kRoot);
    EXPECT_TRUE(waitForState(vanished, UploadObject::Failed));
    EXPECT_EQ(vanished->uploadError(), UploadObject::AssetMissing);
    EXPECT_TRUE(runMainUntil([&] { return !queue->isTransfering(); }));
    platform::PhotoLibrary::setDeviceFolder({});
}

TEST_F(UploadQueueTest, PhotosOfTheSameSecondAreUploadedUnderNamesApart) {
    const auto assets = sameSecondPhotos({"a.gif", "b.gif", "c.gif"});
    ASSERT_EQ(assets.size(), 3u);
    queue = newQueue();
    std::vector<std::shared_ptr<UploadObject>> tasks;
    for (const auto& asset : assets) tasks.push_back(queue->UploadAsset(asset, nullptr, std::nullopt, false, kRoot));
    std::set<std::string> names;
    for (const auto& task : tasks) {
        ASSERT_TRUE(waitForState(task, UploadObject::Finished));
        names.insert(task->finishedFile()->fileName);
    }
    const std::string base = UploadObject::uploadFileNameFromDate(assets[0]->date, "gif");
    const std::string stem = base.substr(0, base.size() - 4);
    EXPECT_EQ(names, (std::set<std::string>{base, stem + "_1.gif", stem + "_2.gif"}));
    EXPECT_TRUE(runMainUntil([&] { return !queue->isTransfering(); }));
    platform::PhotoLibrary::setDeviceFolder({});
}

// The names an upload is kept apart from are those of the tasks listed into its folder as it is
// added: a name is free again once its task has left the list or moved to another folder, and the
// names of a list read back after a restart are taken.
TEST_F(UploadQueueTest, NamesApartFollowTheTasksThatLeaveMoveOrAreReadBack) {
    const auto assets = sameSecondPhotos({"a.gif", "b.gif", "c.gif", "d.gif", "e.gif", "f.gif", "g.gif"});
    ASSERT_EQ(assets.size(), 7u);
    const std::string base = UploadObject::uploadFileNameFromDate(assets[0]->date, "gif");
    const std::string stem = base.substr(0, base.size() - 4);
    const auto nth = [&](int n) { return stem + "_" + std::to_string(n) + ".gif"; };
    queue = newQueue();
    std::shared_ptr<UploadObject> last;
    const auto add = [&](std::size_t asset, std::int64_t into) {
        last = queue->UploadAsset(assets[asset], nullptr, std::nullopt, false, into);
        queue->workThread().perform([] {}, true);
        return last->fileName();
    };
    EXPECT_EQ(add(0, kRoot), base);
    EXPECT_EQ(add(1, kRoot), nth(1));
    EXPECT_EQ(add(2, kRoot), nth(2));
    ASSERT_TRUE(runMainUntil([&] { return queue->GetUploadTaskList().size() == 3; }));
    for (const auto& task : queue->GetUploadTaskList()) ASSERT_TRUE(waitForState(task, UploadObject::Finished));
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    const auto first = queue->GetUploadTaskList();
    queue->RemoveUpload(first[1]);
    first[2]->setParentFolderId(777);
    EXPECT_EQ(add(3, kRoot), nth(1)) << "the name of the task gone is free";
    EXPECT_EQ(add(4, kRoot), nth(2)) << "the name of the task moved to another folder is free";
    ASSERT_TRUE(runMainUntil([&] { return queue->GetUploadTaskList().size() == 4; }));
    for (const auto& task : queue->GetUploadTaskList()) ASSERT_TRUE(waitForState(task, UploadObject::Finished));
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    queue->SaveUploadList(true);
    queue->workThread().perform([] {}, true);

    queue->resetAll();
    queue->workThread().perform([] {}, true);
    queue = newQueue();
    ASSERT_TRUE(runMainUntil([&] { return queue->GetUploadTaskList().size() == 4; }));
    EXPECT_EQ(add(5, kRoot), nth(3));
    const auto fifth = last;
    EXPECT_EQ(add(6, 777), base) << "only the task moved is listed into that folder";
    queue->RemoveUpload(last);
    EXPECT_TRUE(waitForState(fifth, UploadObject::Finished));
    EXPECT_TRUE(runMainUntil([&] { return !queue->isTransfering(); }));
    platform::PhotoLibrary::setDeviceFolder({});
}

TEST_F(UploadQueueTest, RebuiltPathMustStayInsideHome) {
    for (const auto& [suffix, loads] : std::vector<std::pair<std::string, bool>>{
             {"/Documents/a.bin", true}, {"/../../etc/passwd", false}}) {
        platform::KeyedArchiver coder;
        coder.encodeInt64("uploadFileId", -1);
        coder.encodeInt64("state", 4);
        coder.encodeText("fileURLSuffix", suffix);
        coder.encodeText("fileURLPrefix", "");
        const std::string xml = "<tasklist version=\"1.0\"><task id=\"-1\">" + base64Encoding(*coder.finish()) +
                                "</task></tasklist>";
        auto document = platform::XmlDocument::parse(xml);
        const auto task = UploadObject::initWithNode(document->xpath("//task").front(), nullptr);
        EXPECT_EQ(task != nullptr, loads) << suffix;
        if (task) {
            EXPECT_EQ(task->fileURL(), "file://" + home() + suffix);
        }
    }
}

// A file task read back from its archive names the file it was made for, inside the home, in a
// folder beside it whose name begins with the home's, and elsewhere.
TEST_F(UploadQueueTest, AFileTaskReadBackNamesItsFile) {
    for (const std::string& path : {home() + "/Documents/a.bin", home() + ".files/a.bin", std::string("/elsewhere/a.bin")}) {
        const auto task = UploadObject::initWithURL("file://" + path, kRoot, nullptr);
        const auto document = platform::XmlDocument::parse("<tasklist version=\"1.0\"><task id=\"-1\">" +
                                                           task->getArchiveString() + "</task></tasklist>");
        ASSERT_TRUE(document);
        const auto read = UploadObject::initWithNode(document->xpath("//task").front(), nullptr);
        ASSERT_TRUE(read) << path;
        EXPECT_EQ(read->fileURL(), "file://" + path);
    }
}

TEST(UploadObjectNames, FileNameFromDate) {
    const auto date = platform::DateFormatter("yyyy-MM-dd HH:mm:ss", "en_US_POSIX").date("2024-01-02 03:04:05");
    ASSERT_TRUE(date);
    EXPECT_EQ(UploadObject::uploadFileNameFromDate(*date, "GIF"), "iPhone_20240102030405.gif");
    EXPECT_EQ(UploadObject::uploadFileNameFromDate(*date, std::nullopt), "iPhone_20240102030405");
}

}  // namespace
}  // namespace transfertest
