// Photos through the two backup upload queues against the emulator: the queue files, the backup
// operation type, the outcomes booked by the task managers, the errors the backup object handles
// itself, twin uploads, and objects the queue refuses.

#include <cctype>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "backup/BackupUploadServices.h"
#include "backup/DeepSleepPreventerCenter.h"
#include "backup/backup_upload_fixture.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "platform/device/silent_audio_player.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/xml.h"
#include "storage/Util.h"
#include "support/hang_guard.h"
#include "support/own_process.h"
#include "transfer/engine/TaskListFile.h"
#include "transfer/engine/UploadStateInfoCenter.h"

namespace backup_upload_test {

using backup_upload_fixture::BackupUploadTest;
using backup_upload_fixture::RecordingOwner;

// The backup services' own managers, once an earlier test of the process made them, would take
// these uploads too: each test runs in a process of its own.
[[maybe_unused]] const bool kBackupUploadsTestInItsOwnProcess = testsupport::runEachTestInItsOwnProcess("BackupUploadsTest");

class BackupUploadsTest : public BackupUploadTest {
protected:
    // The queue's saved tasks as a new process would read them (the list with its journal applied),
    // each as its element: id and archive. Nothing when no list is saved.
    static std::optional<std::vector<std::pair<std::string, std::string>>> savedTasks(const BackupUploadManager& queue) {
        std::vector<std::pair<std::string, std::string>> tasks;
        const auto loaded = TaskListFile(queue.taskInfoFilePath(), queue.taskInfoTempFilePath(), "tasklist", "task")
                                .peek([&](const platform::XmlNode& node) {
                                    tasks.emplace_back(node.attribute("id").value_or(""), node.text());
                                    return true;
                                });
        if (loaded.version != "1.0") return std::nullopt;
        return tasks;
    }

    void SetUp() override {
        BackupUploadTest::SetUp();
        owner_ = std::make_shared<RecordingOwner>();
        autoTasks_ = AutoBackupTaskManager::create();
        autoTasks_->setBackupDelegate(owner_);
        manualTasks_ = ManualBackupTaskManager::create();
        manualTasks_->setBackupDelegate(owner_);
    }
    void TearDown() override {
        for (const auto& manager : {std::static_pointer_cast<BackupTaskManager>(autoTasks_),
                                    std::static_pointer_cast<BackupTaskManager>(manualTasks_)}) {
            manager->stopAllTask();
            manager->taskQueue()->sync([] {});
        }
        BackupUploadTest::TearDown();
        autoTasks_.reset();
        manualTasks_.reset();
    }

    // The discard errors the owner heard with that code.
    std::size_t discardsWithCode(std::int64_t code) {
        std::lock_guard lock(owner_->mutex);
        return static_cast<std::size_t>(std::count_if(owner_->discards.begin(), owner_->discards.end(),
                                                       [code](const auto& d) { return d.first && d.first->code == code; }));
    }

    std::shared_ptr<AutoBackupUploadObject> onlyObjectOf(BackupUploadManager& queue) {
        const auto list = listOf(queue);
        return list.size() == 1 ? list.front() : nullptr;
    }

    std::shared_ptr<RecordingOwner> owner_;
    std::shared_ptr<AutoBackupTaskManager> autoTasks_;
    std::shared_ptr<ManualBackupTaskManager> manualTasks_;
};

TEST_F(BackupUploadsTest, QueueFilesAreNamedByTheUserTagAndAnUploadReadsBackWaiting) {
    const std::string directory = Util::appDataDirectory() + "/photoAutoBackup";
    EXPECT_EQ(autoQueue()->taskInfoFilePath(), directory + "/alice_TransTask.xml");
    EXPECT_EQ(autoQueue()->taskInfoTempFilePath(), directory + "/alice_TransTaskTemp.xml");
    EXPECT_EQ(manualQueue()->taskInfoFilePath(), directory + "/alice_ManTransTask.xml");

    emulator().holdAnswers(kDataPath, true);
    platform::Error error;
    const auto object = autoQueue()->UploadAsset(asset(0), album_, &error);
    ASSERT_TRUE(object);
    EXPECT_EQ(error.code, 0);
    ASSERT_TRUE(waitFor([&] { return !emulator().heldRequests(kDataPath).empty(); }));
    settle();
    ASSERT_EQ(object->UploadObject::state(), UploadObject::Uploading);

    // The element as last saved (the uploading state archives the hash found for it).
    std::vector<std::pair<std::string, std::string>> saved;
    ASSERT_TRUE(waitFor([&] {
        const auto tasks = savedTasks(*autoQueue());
        if (!tasks || tasks->size() != 1) return false;
        const auto archive = dataWithBase64EncodedString(tasks->front().second);
        if (!archive || !platform::KeyedUnarchiver(*archive, platform::ArchiveReading{}).containsKey("fileHash")) return false;
        saved = *tasks;
        return true;
    }));
    const auto document = platform::XmlDocument::parse("<task id=\"" + saved[0].first + "\">" + saved[0].second + "</task>");
    ASSERT_TRUE(document && document->root());
    const std::vector<platform::XmlNode> tasks{*document->root()};
    const auto archive = dataWithBase64EncodedString(tasks[0].text());
    ASSERT_TRUE(archive);
    platform::KeyedUnarchiver coder(*archive, platform::ArchiveReading{});
    EXPECT_TRUE(coder.containsKey("parentURL"));
    EXPECT_TRUE(coder.containsKey("fileHash"));

    // Read back as a new process would: waiting, no owner, no discard error, album and md5 kept.
    const auto loaded = AutoBackupUploadObject::initWithNode(tasks[0], nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->UploadObject::state(), UploadObject::Waiting);
    EXPECT_EQ(loaded->parentUrl(), album_->url);
    EXPECT_EQ(loaded->sHash(), md5Of(asset(0)));
    EXPECT_EQ(loaded->UploadObject::fileURL(), asset(0)->url);
    EXPECT_FALSE(loaded->contextData());
    EXPECT_FALSE(loaded->discardError());
}

TEST_F(BackupUploadsTest, AFinishedObjectReadBackIsRecordedByItsMd5) {
    const auto object = autoQueue()->UploadAsset(asset(0), album_, nullptr);
    ASSERT_TRUE(waitFor([&] { return object->UploadObject::state() == UploadObject::Finished; }));
    // The automatic queue's file no longer holds a finished task: its element as the manual queue,
    // which keeps finished tasks, writes it.
    const auto document = platform::XmlDocument::parse("<task id=\"" + std::to_string(object->uploadFileId()) + "\">" +
                                                        object->getArchiveString() + "</task>");
    ASSERT_TRUE(document && document->root());
    const std::vector<platform::XmlNode> tasks{*document->root()};

    // Read back under another user, whose upload-state record knows nothing yet.
    auto& stateInfo = UploadStateInfoCenter::instance();
    stateInfo.clearUserData();
    auto bob = std::make_shared<CARespUserInfo>();
    bob->loginName = "bob@example.com";
    APIUtil::setUserInfo(bob);
    stateInfo.initUserData();
    const auto hook = AutoBackupUploadObject::installUploadStateInfoHook();
    const auto loaded = AutoBackupUploadObject::initWithNode(tasks[0], nullptr);
    platform::Interceptors::remove(hook);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->UploadObject::state(), UploadObject::Finished);
    auto file = std::make_shared<CARespFile>();
    file->md5 = md5Of(asset(0));
    const testsupport::Handoff<platform::Dictionary> byMd5;
    stateInfo.getAssetUrlDictionary({file}, [&, byMd5](platform::Dictionary md5s, platform::Dictionary) { byMd5.set(md5s); });
    EXPECT_EQ(byMd5.get().at(file->md5).toText(), asset(0)->url);
    stateInfo.clearUserData();
    restoreSession();
}

TEST_F(BackupUploadsTest, AFinishedPhotoLeavesTheAutomaticListAndItsFileTheManualOneKeepsIt) {
    // The states of the saved tasks, once the file parses whole.
    const auto savedStates = [&](BackupUploadManager& queue) {
        std::vector<std::int64_t> states;
        const auto tasks = savedTasks(queue);
        if (!tasks) return std::vector<std::int64_t>{-1};
        for (const auto& task : *tasks) {
            const auto archive = dataWithBase64EncodedString(task.second);
            if (!archive) return std::vector<std::int64_t>{-1};
            platform::KeyedUnarchiver coder(*archive, platform::ArchiveReading{});
            states.push_back(coder.decodeInt64("state"));
        }
        return states;
    };
    emulator().holdAnswers(kDataPath, true);
    const auto first = autoQueue()->UploadAsset(asset(0), album_, nullptr);
    ASSERT_TRUE(first);
    ASSERT_TRUE(waitFor([&] { return !emulator().heldRequests(kDataPath).empty(); }));
    ASSERT_TRUE(waitFor([&] { return savedStates(*autoQueue()) == std::vector<std::int64_t>{UploadObject::Uploading}; }));
    const auto second = autoQueue()->UploadAsset(asset(1), album_, nullptr);
    ASSERT_TRUE(second);
    ASSERT_TRUE(waitFor([&] {
        return savedStates(*autoQueue()) == std::vector<std::int64_t>{UploadObject::Uploading, UploadObject::Waiting};
    }));

    // Both finish: the list and its file end empty; the objects keep their outcome.
    emulator().holdAnswers(kDataPath, false);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(waitFor([&] { return second->UploadObject::state() == UploadObject::Finished; }));
    ASSERT_TRUE(waitFor([&] { return savedStates(*autoQueue()).empty(); }));
    EXPECT_TRUE(listOf(*autoQueue()).empty());
    EXPECT_EQ(first->UploadObject::state(), UploadObject::Finished);
    EXPECT_TRUE(first->finishedFile());
    EXPECT_TRUE(autoQueue()->alreadyFinishAssetUrl(asset(0)->url));
    EXPECT_FALSE(platform::fs::exists(autoQueue()->taskInfoTempFilePath()));

    // Both are still listed as finished, in the order they finished, and found by URL or by md5
    // (any case); removed, neither is found any more.
    const testsupport::Handoff<BackupUploadManager::ObjectList> finished;
    autoQueue()->GetUploadTaskFinishedListWithResult([finished](const BackupUploadManager::ObjectList& list) { finished.set(list); });
    EXPECT_EQ(finished.get(), (BackupUploadManager::ObjectList{first, second}));
    const auto find = [&](std::optional<std::string> url, std::optional<std::string> md5) {
        const testsupport::Handoff<std::shared_ptr<AutoBackupUploadObject>> found;
        autoQueue()->findTransferObjectForAssetInfo(url, md5, [found](std::shared_ptr<AutoBackupUploadObject> object) { found.set(object); });
        return found.get();
    };
    const auto secondHash = second->sHash();
    ASSERT_TRUE(secondHash);
    std::string upper = *secondHash;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(find(asset(0)->url, std::nullopt), first);
    EXPECT_EQ(find(std::string("assets-library://asset/none?id=none"), upper), second);
    EXPECT_EQ(find(asset(1)->url, first->sHash()), first) << "the first in the queue's order answers";
    EXPECT_EQ(find(std::nullopt, std::nullopt), nullptr);
    autoQueue()->clearByGroup(album_->url);
    EXPECT_EQ(find(asset(0)->url, first->sHash()), nullptr);

    // The manual queue lists its finished uploads, in its file too.
    const auto manual = manualQueue()->UploadAsset(asset(0), album_, nullptr);
    ASSERT_TRUE(manual);
    ASSERT_TRUE(waitFor([&] { return savedStates(*manualQueue()) == std::vector<std::int64_t>{UploadObject::Finished}; }));
    EXPECT_EQ(listOf(*manualQueue()).size(), 1u);
}

TEST_F(BackupUploadsTest, ABackupUploadCarriesOperationTypeTwoAndItsRecordIsBackedUp) {
    EXPECT_EQ(createBatch(*autoTasks_, {asset(0)}), std::vector<std::string>{asset(0)->url});
    autoTasks_->startNextTask();
    ASSERT_TRUE(waitFor([&] { return owner_->finishedCount() == 1; }));
    EXPECT_EQ(emulator().lastRequest(kCreatePath)->param("opertype"), "2");
    EXPECT_EQ(emulator().lastRequest(kCommitPath)->param("opertype"), "2");
    settle();
    const auto record = recordOf(asset(0));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, 1);
    EXPECT_NE(record->fileId, 0);
    EXPECT_EQ(record->fileHash, md5Of(asset(0)));
    const auto [pending, processing] = listsOf(*autoTasks_);
    EXPECT_TRUE(pending.empty() && processing.empty());
}

TEST_F(BackupUploadsTest, FileAlreadyExistsFinishesWithoutAFileAndBothQueuesKnowTheAsset) {
    emulator().failNextRequests(kCreatePath, 1, "FileAlreadyExists");
    createBatch(*autoTasks_, {asset(1)});
    autoTasks_->startNextTask();
    ASSERT_TRUE(waitFor([&] { return owner_->finishedCount() == 1; }));
    settle();
    // Finished, it has left the automatic queue's list.
    EXPECT_TRUE(listOf(*autoQueue()).empty());
    const auto object =
        std::dynamic_pointer_cast<AutoBackupUploadObject>(PhotoBackupDataCenter::instance().getAutoBackuptaskWith(asset(1)->url));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->UploadObject::state(), UploadObject::Finished);
    EXPECT_FALSE(object->finishedFile());
    EXPECT_EQ(emulator().requestCount(kDataPath), 0);
    const auto record = recordOf(asset(1));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, 1);
    EXPECT_TRUE(record->details && !record->details->empty());
    EXPECT_TRUE(autoQueue()->alreadyFinishAssetUrl(asset(1)->url));
    EXPECT_TRUE(manualQueue()->alreadyFinishAssetUrl(asset(1)->url));
}

TEST_F(BackupUploadsTest, Http410EndsTheUploadAtOnceWithItsDiscardError) {
    emulator().failNextRequests(kCreatePath, 1, "FileTooLarge", 410);
    createBatch(*autoTasks_, {asset(0)});
    autoTasks_->startNextTask();
    ASSERT_TRUE(waitFor([&] { return discardsWithCode(1002) >= 1; }));
    settle();
    const auto object = onlyObjectOf(*autoQueue());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->UploadObject::state(), UploadObject::Failed);
    ASSERT_TRUE(object->discardError());
    EXPECT_EQ(object->discardError()->code, 1002);
    advanceAndRun(10);   // no retry of its own
    settle();
    EXPECT_EQ(emulator().requestCount(kCreatePath), 1);
    EXPECT_EQ(object->UploadObject::state(), UploadObject::Failed);
    // Sent back to the pending list, out of processing.
    const auto [pending, processing] = listsOf(*autoTasks_);
    EXPECT_EQ(pending.size(), 1u);
    EXPECT_TRUE(processing.empty());
}

TEST_F(BackupUploadsTest, ARefusedUploadIsTriedAtMostFourMoreTimesThenDropped) {
    emulator().failNextRequests(kCreatePath, 20, "FileTooLarge", 410);
    createBatch(*autoTasks_, {asset(0)});
    for (int round = 1; round <= BackupTaskManager::kMaxRequeues + 1; ++round) {
        autoTasks_->startNextTask();
        ASSERT_TRUE(waitFor([&] { return emulator().requestCount(kCreatePath) == round; })) << "round " << round;
        settle();
        autoTasks_->taskQueue()->sync([] {});
        const auto [pending, processing] = listsOf(*autoTasks_);
        const bool last = round == BackupTaskManager::kMaxRequeues + 1;
        EXPECT_EQ(pending.size(), last ? 0u : 1u) << "round " << round;
        EXPECT_TRUE(processing.empty()) << "round " << round;
    }
    autoTasks_->startNextTask();
    advanceAndRun(10);
    settle();
    EXPECT_EQ(emulator().requestCount(kCreatePath), BackupTaskManager::kMaxRequeues + 1);
    EXPECT_EQ(owner_->finishedCount(), 0u);
}

TEST_F(BackupUploadsTest, SessionAndTimeOutErrorsAreReportedButTheTaskStaysAndTheUploadRetries) {
    for (const std::int64_t code : {2004, 3000}) {
        SCOPED_TRACE(code);
        const int creates = emulator().requestCount(kCreatePath);
        const std::size_t finished = owner_->finishedCount();
        if (code == 2004) {
            emulator().failNextRequests(kCreatePath, 1, "InvalidSessionKey");
        } else {
            emulator().holdAnswers(kCreatePath, true);
        }
        createBatch(*autoTasks_, {asset(code == 2004 ? 0 : 1)});
        autoTasks_->startNextTask();
        if (code == 3000) {
            // The create request waits for an answer until it times out on the clock.
            ASSERT_TRUE(waitFor([&] { return !emulator().heldRequests(kCreatePath).empty(); }));
            advanceAndRun(CloudAPITask::kRequestTimeoutSeconds + 1);
        }
        ASSERT_TRUE(code == 2004 ? waitFor([&] { return discardsWithCode(code) >= 1; })
                                 : poll([&] { return discardsWithCode(code) >= 1; }));
        // Held until the time-out is reported, so that no answer can overtake it.
        if (code == 3000) emulator().holdAnswers(kCreatePath, false);
        settle();
        restoreSession();
        const auto [pending, processing] = listsOf(*autoTasks_);
        EXPECT_EQ(processing.size(), 1u);
        EXPECT_TRUE(pending.empty());
        // A held request is counted once it is let through.
        EXPECT_EQ(emulator().requestCount(kCreatePath), code == 2004 ? creates + 1 : creates);
        // The upload object tries again after 5 s and then finishes; the task with it.
        ASSERT_TRUE(waitFor([&] { return owner_->finishedCount() == finished + 1; }));
        EXPECT_EQ(emulator().requestCount(kCreatePath), code == 2004 ? creates + 2 : creates + 1);
        emulator().releaseHeldRequests();
    }
}

// The answers of an upload as a crowded run took them: the create answer's thread was held up after
// it had asked for the data, and the data and the commit were answered on other threads first; the
// create answer's report, taken last, put the committed photo back to uploading at 99%, where it
// stayed with its task under way for ever. A late answer of a request the upload no longer keeps
// leaves a finished upload finished, sends nothing and starts no retry.
TEST_F(BackupUploadsTest, ACreateAnswerTakenAfterTheCommitLeavesTheUploadFinished) {
    createBatch(*autoTasks_, {asset(0)});
    autoTasks_->startNextTask();
    ASSERT_TRUE(waitFor([&] { return owner_->finishedCount() == 1; }));
    settle();
    const auto object =
        std::dynamic_pointer_cast<AutoBackupUploadObject>(PhotoBackupDataCenter::instance().getAutoBackuptaskWith(asset(0)->url));
    ASSERT_TRUE(object);
    ASSERT_EQ(object->UploadObject::state(), UploadObject::Finished);
    ASSERT_FALSE(object->holdsTransferWork());
    const int creates = emulator().requestCount(kCreatePath), commits = emulator().requestCount(kCommitPath);

    auto reply = std::make_shared<CARespUploadFile>();
    reply->uploadFileId = object->uploadFileId();
    reply->fileUploadUrl = object->fileUploadUrl();
    const auto createRequest = std::make_shared<CloudAPITask>();
    std::thread([&] { object->createUploadFileResponse(*createRequest, reply, CloudAPIError()); }).join();
    settle();
    EXPECT_EQ(object->UploadObject::state(), UploadObject::Finished);
    EXPECT_FLOAT_EQ(object->getUploadProgress(), 1.0f);
    EXPECT_FALSE(object->holdsTransferWork());
    EXPECT_TRUE(listOf(*autoQueue()).empty());
    // No retry is waiting on the clock either.
    advanceWhenDone(10);
    settle();
    EXPECT_EQ(object->UploadObject::state(), UploadObject::Finished);
    EXPECT_EQ(emulator().requestCount(kCreatePath), creates);
    EXPECT_EQ(emulator().requestCount(kCommitPath), commits);
    EXPECT_EQ(owner_->finishedCount(), 1u);
    const auto [pending, processing] = listsOf(*autoTasks_);
    EXPECT_TRUE(pending.empty() && processing.empty());
}

// A commit the service made whose answer the app did not wait for (a time-out under load): the
// upload tries again, finds the upload file gone, starts over with the data the service holds and
// finishes as the same cloud file, and its task with it.
TEST_F(BackupUploadsTest, ACommitThatTimedOutAfterTheServiceMadeItFinishesAsThatFile) {
    emulator().holdAnswers(kCommitPath, true);
    createBatch(*autoTasks_, {asset(0)});
    autoTasks_->startNextTask();
    ASSERT_TRUE(waitFor([&] { return !emulator().heldRequests(kCommitPath).empty(); }));
    advanceAndRun(CloudAPITask::kRequestTimeoutSeconds + 1);
    ASSERT_TRUE(poll([&] { return discardsWithCode(3000) >= 1; }));
    // The service makes the file only now, after the app stopped waiting.
    emulator().holdAnswers(kCommitPath, false);
    emulator().releaseHeldRequests();
    settle();
    ASSERT_TRUE(waitFor([&] { return owner_->finishedCount() == 1; }));
    settle();
    const auto record = recordOf(asset(0));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, 1);
    EXPECT_EQ(record->fileHash, md5Of(asset(0)));
    EXPECT_TRUE(listOf(*autoQueue()).empty());
    const auto [pending, processing] = listsOf(*autoTasks_);
    EXPECT_TRUE(pending.empty() && processing.empty());
    EXPECT_EQ(emulator().requestCount(kDataPath), 1);
}

// What an idle wait is told of: the upload a backup queue runs, from its start through the start
// delay (no request out yet) and its data, until its outcome; nothing before or after.
TEST_F(BackupUploadsTest, TheUploadUnderWayIsToldFromItsStartToItsOutcome) {
    EXPECT_EQ(BackupUploadManager::uploadUnderWay(), std::nullopt);
    emulator().holdAnswers(kDataPath, true);
    createBatch(*manualTasks_, {asset(0)});
    manualTasks_->startNextTask();
    ASSERT_TRUE(poll([&] { return manualQueue()->getCurrentTask() != nullptr; }));
    const auto object = manualQueue()->getCurrentTask();
    EXPECT_EQ(emulator().requestCount(kCreatePath), 0);
    EXPECT_EQ(BackupUploadManager::uploadUnderWay(), "the manual backup uploads " + object->fileName());
    ASSERT_TRUE(waitFor([&] { return !emulator().heldRequests(kDataPath).empty(); }));
    EXPECT_EQ(BackupUploadManager::uploadUnderWay(), "the manual backup uploads " + object->fileName());
    emulator().holdAnswers(kDataPath, false);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(waitFor([&] { return owner_->finishedCount() == 1; }));
    settle();
    EXPECT_EQ(BackupUploadManager::uploadUnderWay(), std::nullopt);
}

TEST_F(BackupUploadsTest, AnAssetTheManualQueueUploadedIsFinishedByTheAutomaticOneWithoutData) {
    createBatch(*manualTasks_, {asset(0)});
    manualTasks_->startNextTask();
    ASSERT_TRUE(waitFor([&] { return owner_->finishedCount() == 1; }));
    settle();
    const int creates = emulator().requestCount(kCreatePath);
    const int puts = emulator().requestCount(kDataPath);
    std::string upper = md5Of(asset(0));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(autoQueue()->getFileWithHash(upper));

    const auto object = autoQueue()->UploadAsset(asset(0), album_, nullptr);
    ASSERT_TRUE(object);
    ASSERT_TRUE(waitFor([&] { return object->UploadObject::state() == UploadObject::Finished; }));
    EXPECT_EQ(emulator().requestCount(kCreatePath), creates);
    EXPECT_EQ(emulator().requestCount(kDataPath), puts);
    ASSERT_TRUE(object->finishedFile());
    EXPECT_EQ(object->finishedFile()->md5, md5Of(asset(0)));
    for (const auto& queue : queues()) EXPECT_TRUE(queue->alreadyFinishAssetUrl(asset(0)->url));
}

TEST_F(BackupUploadsTest, ASecondTaskForTheSameAssetFindsTheLiveUploadAndFinishesAtOnce) {
    emulator().holdAnswers(kDataPath, true);
    createBatch(*autoTasks_, {asset(0)});
    autoTasks_->startNextTask();
    ASSERT_TRUE(waitFor([&] { return !emulator().heldRequests(kDataPath).empty(); }));
    settle();
    const auto object = onlyObjectOf(*autoQueue());
    ASSERT_TRUE(object);
    const auto first = object->contextData();
    ASSERT_TRUE(first);

    // The record is under way (status 2): the same asset makes a second task.
    EXPECT_EQ(createBatch(*autoTasks_, {asset(0)}).size(), 1u);
    autoTasks_->startNextTask();
    ASSERT_TRUE(poll([&] { return owner_->finishedCount() == 1; }));
    {
        std::lock_guard lock(owner_->mutex);
        EXPECT_NE(owner_->finished.front(), first);
    }
    EXPECT_EQ(listOf(*autoQueue()).size(), 1u);
    EXPECT_EQ(object->contextData(), first);
    const auto [pending, processing] = listsOf(*autoTasks_);
    EXPECT_EQ(processing, BackupTaskManager::TaskList{first});
    emulator().holdAnswers(kDataPath, false);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(waitFor([&] { return owner_->finishedCount() == 2; }));
}

// An album read again while its photos wait (a library changing under an import is read again at
// every change) makes no second pending task of a photo, though the photos are listed as waiting;
// once a photo's task has started, the photo read again makes one, which finds the live upload.
TEST_F(BackupUploadsTest, AnAlbumReadAgainMakesNoSecondPendingTaskOfAPhoto) {
    emulator().holdAnswers(kDataPath, true);
    EXPECT_EQ(createBatch(*autoTasks_, {asset(0), asset(1)}).size(), 2u);
    EXPECT_EQ(createBatch(*autoTasks_, {asset(1), asset(0), asset(1)}).size(), 3u);
    EXPECT_EQ(listsOf(*autoTasks_).first.size(), 2u);
    autoTasks_->startNextTask();
    ASSERT_TRUE(waitFor([&] { return !emulator().heldRequests(kDataPath).empty(); }));
    EXPECT_EQ(createBatch(*autoTasks_, {asset(0), asset(1)}).size(), 2u);
    const auto [pending, processing] = listsOf(*autoTasks_);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0]->getOriUrl(), asset(1)->url);
    EXPECT_EQ(pending[1]->getOriUrl(), asset(0)->url);
    EXPECT_EQ(processing.size(), 1u);
    // Cleared and stopped, the album's photos make tasks again.
    autoTasks_->stopAllTask();
    EXPECT_EQ(createBatch(*autoTasks_, {asset(1)}).size(), 1u);
    emulator().holdAnswers(kDataPath, false);
    emulator().releaseHeldRequests();
}

// Photos whose tasks wait are listed again without a database round, yet in turn: a batch of them
// answers after the batch before it, and a batch mixing them with new photos lists all in its order.
TEST_F(BackupUploadsTest, PhotosReadAgainAreListedInTurnAndInTheirOrder) {
    const std::string folder = home() + "/Photos";
    for (const char* name : {"IMG_0003.JPG", "IMG_0004.JPG"}) writePhoto(folder + "/" + name);
    album_ = platform::PhotoLibrary(folder).groups().front();
    ASSERT_EQ(album_->assets.size(), 4u);
    ASSERT_EQ(createBatch(*autoTasks_, {asset(0), asset(1)}).size(), 2u);
    std::mutex mutex;
    std::vector<std::vector<std::string>> answers;
    const auto answer = [&](std::vector<std::string> urls) {
        std::lock_guard lock(mutex);
        answers.push_back(std::move(urls));
    };
    autoTasks_->createBackupTaskWithAssets({asset(2)}, album_, answer);
    autoTasks_->createBackupTaskWithAssets({asset(1), asset(0)}, album_, answer);
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(mutex);
        return answers.size() == 2;
    }));
    EXPECT_EQ(answers[0], std::vector<std::string>{asset(2)->url});
    EXPECT_EQ(answers[1], (std::vector<std::string>{asset(1)->url, asset(0)->url}));
    EXPECT_EQ(createBatch(*autoTasks_, {asset(1), asset(3), asset(0)}),
              (std::vector<std::string>{asset(1)->url, asset(3)->url, asset(0)->url}));
    const auto pending = listsOf(*autoTasks_).first;
    ASSERT_EQ(pending.size(), 4u);
    for (std::size_t i = 0; i < pending.size(); ++i) EXPECT_EQ(pending[i]->getOriUrl(), asset(i)->url);
}

// The automatic manager keeps a few started tasks under way, however long the pending list: the
// upload queue holds the photos about to be sent, and the next starts as one ends.
TEST_F(BackupUploadsTest, AutomaticTasksUnderWayAreFewWhateverTheLibrary) {
    constexpr std::size_t kPhotos = AutoBackupTaskManager::kStartedAtMost + 2;
    const std::string folder = home() + "/Photos";
    for (std::size_t i = album_->assets.size(); i < kPhotos; ++i)
        writePhoto(folder + "/IMG_01" + std::to_string(10 + i) + ".JPG");
    album_ = platform::PhotoLibrary(folder).groups().front();
    ASSERT_EQ(album_->assets.size(), kPhotos);
    emulator().holdAnswers(kDataPath, true);
    ASSERT_EQ(createBatch(*autoTasks_, {album_->assets.begin(), album_->assets.end()}).size(), kPhotos);
    const auto startNext = [&] { autoTasks_->startNextTaskWithWatchGroups({album_->url}, nullptr); };
    for (std::size_t i = 0; i < kPhotos; ++i) startNext();
    ASSERT_TRUE(waitFor([&] { return listOf(*autoQueue()).size() == AutoBackupTaskManager::kStartedAtMost; }));
    settle();
    auto [pending, processing] = listsOf(*autoTasks_);
    EXPECT_EQ(pending.size(), kPhotos - AutoBackupTaskManager::kStartedAtMost);
    EXPECT_EQ(processing.size(), AutoBackupTaskManager::kStartedAtMost);
    EXPECT_EQ(listOf(*autoQueue()).size(), AutoBackupTaskManager::kStartedAtMost);
    // Let go, every photo is backed up as the rest start.
    emulator().holdAnswers(kDataPath, false);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(waitFor([&] {
        startNext();
        return owner_->finishedCount() == kPhotos;
    }));
    std::tie(pending, processing) = listsOf(*autoTasks_);
    EXPECT_TRUE(pending.empty() && processing.empty());
    for (const auto& photo : album_->assets) {
        const auto record = recordOf(photo);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->status, 1);
    }
}

TEST_F(BackupUploadsTest, AManagerHearsOnlyItsOwnKindOfUpload) {
    const auto autoOwner = std::make_shared<RecordingOwner>();
    autoTasks_->setBackupDelegate(autoOwner);
    manualTasks_->setBackupDelegate({});
    manualQueue()->pause();   // accepts, starts nothing
    const auto object = manualQueue()->UploadAsset(asset(0), album_, nullptr);
    ASSERT_TRUE(object);
    const auto task = AutoBackupTask::create(asset(0), album_, std::nullopt, {});
    object->setContextData(task);
    const auto post = [&](std::optional<std::int64_t> type) {
        platform::Dictionary info{{UMBackupUploadStateKey, platform::Value(1)}};
        if (type) info.set(UMBackupUploadTypeKey, platform::Value(*type));
        platform::NotificationCenter::defaultCenter().post(UMBackupUploadStateChangedNotification,
                                                           static_cast<UploadObject*>(object.get()), info);
        // Both managers hear every post: the manual one's answer to a finish (which takes the
        // object's task away) must be over before the test gives the object its task again.
        for (int i = 0; i < 3; ++i) {
            autoTasks_->taskQueue()->sync([] {});
            manualTasks_->taskQueue()->sync([] {});
            PhotoBackupDataCenter::instance().workingQueue()->sync([] {});
        }
    };
    post(1);
    post(std::nullopt);
    EXPECT_EQ(autoOwner->finishedCount(), 0u);
    EXPECT_EQ(autoOwner->discardCount(), 0u);
    object->setContextData(task);
    post(0);
    EXPECT_TRUE(poll([&] { return autoOwner->finishedCount() == 1; }));
    EXPECT_EQ(autoOwner->discardCount(), 1u);   // told of the state change, with no discard error
}

TEST_F(BackupUploadsTest, ARefusedObjectIsNotCreatedAndItsTaskLeavesWithTheOwnerTold) {
    autoQueue()->pause();
    platform::Error error;
    EXPECT_FALSE(autoQueue()->UploadAsset(asset(0), album_, &error));
    EXPECT_EQ(error.code, kBackupUploadRefused);
    autoQueue()->resume();
    autoQueue()->setGroupUrls({"assets-library://group/?id=another"});
    EXPECT_FALSE(autoQueue()->UploadAsset(asset(0), album_, &error));
    EXPECT_EQ(error.code, kBackupUploadRefused);
    EXPECT_FALSE(autoQueue()->UploadAsset(nullptr, album_, &error));
    EXPECT_EQ(error.code, 9999);

    createBatch(*autoTasks_, {asset(0)});
    autoTasks_->startNextTask();
    ASSERT_TRUE(poll([&] { return owner_->discardCount() == 1; }));
    {
        std::lock_guard lock(owner_->mutex);
        ASSERT_TRUE(owner_->discards.front().first);
        EXPECT_EQ(owner_->discards.front().first->code, kBackupUploadRefused);
    }
    const auto [pending, processing] = listsOf(*autoTasks_);
    EXPECT_TRUE(pending.empty() && processing.empty());
    drainUploadThread();
    EXPECT_FALSE(PhotoBackupDataCenter::instance().getAutoBackuptaskWith(asset(0)->url));
    EXPECT_TRUE(listOf(*autoQueue()).empty());
    // The manual queue takes any backup object.
    EXPECT_TRUE(manualQueue()->UploadAsset(asset(0), album_, &error));
    EXPECT_EQ(error.code, 0);
}

}  // namespace backup_upload_test

namespace backup_upload_test {

// The user's upload queue reaches the backup engine only through the services installed at start.
TEST_F(BackupUploadsTest, TheUserQueueKeepsAwakeAndRecordsPhotoFolderUploadsThroughTheInstalledServices) {
    const auto center = DeepSleepPreventerCenter::create();
    installBackupUploadServices();
    upload_services::setKeepAwake(center);   // a centre of the test's own instead of the process's
    auto userQueue = std::make_shared<UploadManager>();
    userQueue->reloadUploadList();

    emulator().holdAnswers(kDataPath, true);
    const auto task = userQueue->UploadAsset(asset(1), nullptr, std::nullopt, false, std::nullopt, true);
    ASSERT_TRUE(waitFor([&] { return !emulator().heldRequests(kDataPath).empty(); }));
    center->workingQueue()->sync([] {});
    EXPECT_TRUE(center->preventing());
    EXPECT_TRUE(center->deepSleepPreventer().isPlaying());

    emulator().holdAnswers(kDataPath, false);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(waitFor([&] { return task->state() == UploadObject::Finished; }));
    settle();
    userQueue->RunNextWaitingTask();
    drainUploadThread();
    EXPECT_TRUE(poll([&] {
        center->workingQueue()->sync([] {});
        return !center->preventing();
    }));
    EXPECT_TRUE(autoQueue()->alreadyFinishAssetUrl(asset(1)->url));
    EXPECT_TRUE(autoQueue()->getFileWithHash(md5Of(asset(1))));
    EXPECT_FALSE(manualQueue()->alreadyFinishAssetUrl(asset(1)->url));

    userQueue->resetAll();
    upload_services::setKeepAwake(nullptr);
    upload_services::setAutoBackupFinish(nullptr);
}

}  // namespace backup_upload_test

namespace backup_upload_test {

TEST_F(BackupUploadsTest, ClearingAnAlbumPausesItsRunningUploadAndTakesItOutOfTheList) {
    std::vector<std::int64_t> states;
    std::mutex statesLock;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        UMBackupUploadStateChangedNotification, nullptr, [&](const platform::Notification& note) {
            std::lock_guard lock(statesLock);
            states.push_back(note.userInfo.at(UMBackupUploadStateKey).toInt());
        });
    emulator().holdAnswers(kDataPath, true);
    const auto running = autoQueue()->UploadAsset(asset(0), album_, nullptr);
    const auto waiting = autoQueue()->UploadAsset(asset(1), album_, nullptr);
    ASSERT_TRUE(waitFor([&] { return !emulator().heldRequests(kDataPath).empty(); }));
    settle();
    ASSERT_EQ(autoQueue()->getCurrentTask(), running);

    autoQueue()->clearByGroup(album_->url);
    drainUploadThread();
    EXPECT_TRUE(poll([&] { return running->UploadObject::state() == UploadObject::Paused; }));
    EXPECT_EQ(waiting->UploadObject::state(), UploadObject::Paused);
    EXPECT_TRUE(listOf(*autoQueue()).empty());
    EXPECT_FALSE(autoQueue()->getCurrentTask());
    EXPECT_TRUE(poll([&] {
        std::lock_guard lock(statesLock);
        return std::find(states.begin(), states.end(), UploadObject::Paused) != states.end();
    }));
    drainUploadThread();
    const auto tasks = savedTasks(*autoQueue());
    ASSERT_TRUE(tasks);
    EXPECT_TRUE(tasks->empty());
}

TEST_F(BackupUploadsTest, APausedManualQueueAcceptsButStartsNothingUntilResumed) {
    manualQueue()->pause();
    const auto object = manualQueue()->UploadAsset(asset(0), album_, nullptr);
    ASSERT_TRUE(object);
    advanceAndRun(10);
    settle();
    EXPECT_EQ(object->UploadObject::state(), UploadObject::Waiting);
    EXPECT_EQ(emulator().requestCount(kCreatePath), 0);
    manualQueue()->resume();
    ASSERT_TRUE(waitFor([&] { return object->UploadObject::state() == UploadObject::Finished; }));
    EXPECT_EQ(emulator().requestCount(kCreatePath), 1);
}

}  // namespace backup_upload_test

namespace backup_upload_test {

TEST_F(BackupUploadsTest, ATaskOfAnAlbumNoLongerWatchedIsSkippedWithItsRuleAndNothingUploads) {
    std::mutex lock;
    std::vector<std::pair<std::shared_ptr<AutoBackupTask>, std::shared_ptr<AutoBackupRule>>> skipped;
    const auto onSkip = [&](std::shared_ptr<AutoBackupTask> task, std::shared_ptr<AutoBackupRule> rule) {
        std::lock_guard guard(lock);
        skipped.emplace_back(task, rule);
    };
    autoTasks_->startNextTaskWithWatchGroups({album_->url}, onSkip);   // nothing pending: no callback
    autoTasks_->taskQueue()->sync([] {});
    createBatch(*autoTasks_, {asset(0)});
    autoTasks_->startNextTaskWithWatchGroups({"assets-library://group/?id=other"}, onSkip);
    ASSERT_TRUE(poll([&] {
        std::lock_guard guard(lock);
        return !skipped.empty();
    }));
    {
        std::lock_guard guard(lock);
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_EQ(skipped[0].first->getOriUrl(), asset(0)->url);
        ASSERT_TRUE(skipped[0].second);
        EXPECT_EQ(skipped[0].second->taskAction, 1);
    }
    const auto [pending, processing] = listsOf(*autoTasks_);
    EXPECT_TRUE(pending.empty() && processing.empty());
    advanceAndRun(5);
    settle();
    EXPECT_TRUE(listOf(*autoQueue()).empty());
    EXPECT_EQ(emulator().requestCount(kCreatePath), 0);
}

// Two photos of the same second backed up in two runs (the first run's upload no longer in the
// queue): the second is kept apart from the name the first left in the cloud's folder, and each is
// uploaded once.
TEST_F(BackupUploadsTest, APhotoOfTheSecondOfOneBackedUpInAnEarlierRunIsNamedApartInTheCloud) {
    const std::string folder = home() + "/Photos";
    for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG"})
        ASSERT_TRUE(platform::fs::writeAtomically(folder + "/" + name + ".json",
                                                  std::string_view(R"({"date": "2024-01-02T03:04:05+00:00"})")));
    album_ = platform::PhotoLibrary(folder).groups().front();
    ASSERT_EQ(album_->assets.size(), 2u);
    ASSERT_EQ(asset(0)->date, asset(1)->date);
    const std::string name = UploadObject::uploadFileNameFromDate(asset(0)->date, "jpg");

    const auto first = manualQueue()->UploadAsset(asset(0), album_, nullptr);
    ASSERT_TRUE(first);
    ASSERT_TRUE(waitFor([&] { return first->UploadObject::state() == UploadObject::Finished; }));
    ASSERT_TRUE(first->finishedFile());
    EXPECT_EQ(first->finishedFile()->fileName, name);
    manualQueue()->RemoveUploads({first});
    drainUploadThread();
    ASSERT_TRUE(listOf(*manualQueue()).empty());

    const auto second = manualQueue()->UploadAsset(asset(1), album_, nullptr);
    ASSERT_TRUE(second);
    ASSERT_TRUE(waitFor([&] { return second->UploadObject::state() == UploadObject::Finished; }));
    ASSERT_TRUE(second->finishedFile());
    EXPECT_EQ(second->finishedFile()->fileName, name.substr(0, name.size() - 4) + "_1.jpg");
    EXPECT_EQ(second->finishedFile()->md5, md5Of(asset(1)));
    EXPECT_NE(second->finishedFile()->fileId, first->finishedFile()->fileId);
    EXPECT_EQ(emulator().requestCount(kCommitPath), 2);
}

}  // namespace backup_upload_test
