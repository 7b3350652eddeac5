// The store as delegate of the cloud file operations: each answer driven directly with records, and
// one road through the emulator.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "platform/device/device.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/file_list_test_support.h"
#include "storage/kept_offline_queue_fake.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"

namespace {

using filelisttest::drainWorker;
using filelisttest::idsOf;
using filelisttest::record;
using filelisttest::records;
using Ids = std::vector<std::int64_t>;

// A default-constructed error means success; its code reads as 0 in the checks below.
const CloudAPIError kDone;

// Every file-system notification, in the order the main thread delivered them.
class Heard {
public:
    // The empty name lets every notification through, and the callback filters them. It captures
    // `this`, so a Heard must stay where it was built. all_ is declared before token_ and
    // therefore exists before the first delivery and outlasts the token.
    Heard()
        : token_(platform::NotificationCenter::defaultCenter().observe(
              "", nullptr, [this](const platform::Notification& notification) {
                  // rfind with position 0 is a prefix test: names that do not begin with FS, such
                  // as those of the platform, are skipped.
                  if (notification.name.rfind("FS", 0) != 0) return;
                  EXPECT_TRUE(platform::RunLoop::isMainThread()) << notification.name;
                  all_.push_back(notification);
              })) {}

    std::vector<std::string> names() const {
        std::vector<std::string> names;
        for (const auto& notification : all_) names.push_back(notification.name);
        return names;
    }
    // The only notification of that name.
    const platform::Notification& one(const char* name) const {
        // The result refers into all_, so it is valid until the next notification arrives or
        // clear() is called. A duplicate fails the test but does not stop it, and the last match
        // is returned.
        const platform::Notification* found = nullptr;
        for (const auto& notification : all_) {
            if (notification.name != name) continue;
            EXPECT_EQ(found, nullptr) << "twice: " << name;
            found = &notification;
        }
        if (!found) {
            ADD_FAILURE() << "not heard: " << name;
            // A static empty notification gives the caller something to refer to after the failure
            // has been recorded.
            static const platform::Notification none;
            return none;
        }
        return *found;
    }
    void clear() { all_.clear(); }

private:
    std::vector<platform::Notification> all_;
    std::shared_ptr<platform::NotificationCenter::Token> token_;
};

std::int64_t errorCodeOf(const platform::Value& value) {
    // A value of another type fails the test and yields -1, which cannot be mistaken for the 0 of
    // success.
    const auto error = value.asObject<FSMErrorObject>();
    EXPECT_TRUE(error);
    return error ? error->error.code : -1;
}

class FileSystemHelperUpdatesTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        // The parent index is static and outlives each helper. A parent left by an earlier test
        // would send a delete or a move to the wrong folder, as small ids such as 8 and 9 are
        // reused throughout.
        FileSystemHelper::removeAllParentIndex();
    }

    // Runs what was placed on the worker and what it handed to the main thread.
    void settle() {
        // The order matters: the worker queues its notifications for the main thread, so running
        // the main loop first would leave them undelivered.
        drainWorker(*helper_);
        platform::RunLoop::main().runUntilIdle();
    }

    // Page 1 of a folder (of a media pair), in memory and in its cache file, its ids recorded with
    // the folder as parent.
    void cacheFolder(std::int64_t folder, CAFileList list, std::int64_t systemFolder = 0) {
        FileListSaveRequest request;
        request.folderId = folder;
        request.systemFolderId = systemFolder;
        request.fileList = std::move(list);
        request.pageNum = 1;
        request.finishsavelistblock.onFinishSaveFileList = [](const CAFileList&) {};
        // The media folder ids form one range with kDocumentFolderId at the bottom and
        // kPictureFolderId at the top. The default 0 lies outside it and selects the folder's
        // ordinary list.
        if (systemFolder <= kPictureFolderId && systemFolder >= kDocumentFolderId)
            helper_->saveMediaListFile(std::move(request));
        else
            helper_->saveCurAllListFile(std::move(request));
        // Saving can post notifications of its own, so tests that count what they hear call
        // heard_.clear() after filling the cache.
        settle();
    }

    Ids inMemory(std::int64_t folder, std::int64_t systemFolder = 0) {
        // A missing list and an empty one both come back as no ids. A test that has to tell them
        // apart asks the helper directly.
        const auto list = helper_->getFileList(folder, systemFolder);
        return list ? idsOf(*list) : Ids{};
    }
    Ids onDisk(std::int64_t folder, std::int64_t systemFolder = 0) {
        // Reads the cache file's side of the same list, so a test can show that a change reached
        // both memory and disk.
        const auto list = helper_->getFixedFileListOfFolder(folder, systemFolder);
        return list ? idsOf(*list) : Ids{};
    }

    static CloudAPITask& taskWithSystemFolder(CloudAPITask& task, std::int64_t systemFolder) {
        // The media folder travels in the task's context, not as an argument of the answer. The
        // task is changed in place and keeps this context for later calls in the same test.
        task.setContext(platform::Dictionary{{"systemFolderId", systemFolder}});
        return task;
    }

    static std::optional<platform::Dictionary> rememberedFolders() {
        // Opens the archive itself instead of asking the helper, so that the check cannot be
        // satisfied by the map held in memory. A missing file or a root that is not a dictionary
        // gives nullopt.
        auto root = platform::KeyedUnarchiver::unarchiveFile(FileSystemHelper::cacheDirectory() + "/LongLiveFolderId.dat");
        if (!root || !root->isDictionary()) return std::nullopt;
        return root->dictionary();
    }

    // Declaration order is also construction order: the sandbox has to stand before the helper,
    // which reads its remembered folders from the cache directory at its start, and it has to
    // outlast the helper on the way down.
    TemporarySandbox sandbox_;
    std::shared_ptr<FileSystemHelper> helper_ = std::make_shared<FileSystemHelper>();
    CloudAPITask task_;
    Heard heard_;
};

// --- Delete

TEST_F(FileSystemHelperUpdatesTest, ADeleteOfAFileWithoutRecordedParentLeavesTheRoot) {
    cacheFolder(kRootFolderId, records(8, 3));
    // Caching recorded the root as parent of 9. Removing that entry forces the delete to fall back
    // on the root instead of finding it in the index.
    FileSystemHelper::fileParentIndexRemoveFileId(9);
    heard_.clear();

    helper_->deleteFileResponse(task_, 9, kDone);
    settle();

    // The end notification, posted by the callback itself, may come before the worker's.
    EXPECT_EQ(heard_.names().size(), 2u);
    const auto& removed = heard_.one(FSMRemoveFileNotification);
    EXPECT_EQ(removed.userInfo.at(FSMObjectKey), platform::Value(9));
    EXPECT_EQ(removed.userInfo.at(FSMParentFolderIdKey), platform::Value(kRootFolderId));
    const auto& finished = heard_.one(FSMDeleteFileDidFinishNotification);
    EXPECT_EQ(finished.userInfo.at(FSMObjectKey), platform::Value(9));
    // Deletes report their result as an error object, with code 0 on success, while copies and
    // shares use a boolean under the same key.
    EXPECT_EQ(errorCodeOf(finished.userInfo.at(FSMFileOperatorResultKey)), 0);
    EXPECT_EQ(inMemory(kRootFolderId), (Ids{8, 10}));
    EXPECT_EQ(onDisk(kRootFolderId), (Ids{8, 10}));
}

TEST_F(FileSystemHelperUpdatesTest, AFailedDeleteChangesNothingAndCarriesItsError) {
    cacheFolder(4, records(8, 3));
    heard_.clear();

    helper_->deleteFolderResponse(task_, 9, CloudAPIError::errorWithCode(CloudAPIError::kRequestTimeOut));
    settle();

    // No removal is announced, so a screen that reacts to removals keeps its row; the finish
    // notification alone tells of the failure.
    EXPECT_EQ(heard_.names(), std::vector<std::string>{FSMDeleteFileDidFinishNotification});
    EXPECT_EQ(errorCodeOf(heard_.one(FSMDeleteFileDidFinishNotification).userInfo.at(FSMFileOperatorResultKey)),
              CloudAPIError::kRequestTimeOut);
    EXPECT_EQ(inMemory(4), (Ids{8, 9, 10}));
    EXPECT_EQ(FileSystemHelper::fileParentIndexGetParentFolderIdNum(9), 4);
}

TEST_F(FileSystemHelperUpdatesTest, ADeleteInTheVideoFolderLeavesTheVideoListsOfItsFolderAndOfTheRoot) {
    // File 5 is in four lists: the ordinary, video and picture lists of folder 7, and the root's
    // video list, which holds 4, 5 and 6. With the video folder in the task's context it must
    // leave the first two and the root's list.
    cacheFolder(7, records(5, 2));
    cacheFolder(7, records(5, 2), kVideoFolderId);
    cacheFolder(kRootFolderId, records(4, 3), kVideoFolderId);
    cacheFolder(7, records(5, 1), kPictureFolderId);
    heard_.clear();

    helper_->deleteFileResponse(taskWithSystemFolder(task_, kVideoFolderId), 5, kDone);
    settle();

    EXPECT_EQ(inMemory(7), Ids{6});
    EXPECT_EQ(inMemory(7, kVideoFolderId), Ids{6});
    EXPECT_EQ(onDisk(7, kVideoFolderId), Ids{6});
    EXPECT_EQ(inMemory(kRootFolderId, kVideoFolderId), (Ids{4, 6}));
    EXPECT_EQ(inMemory(7, kPictureFolderId), Ids{5});   // other media lists are left alone
    // Several lists lose the file, yet one removal is announced, with the real parent 7 and not
    // the root.
    EXPECT_EQ(heard_.one(FSMRemoveFileNotification).userInfo.at(FSMParentFolderIdKey), platform::Value(7));
    EXPECT_FALSE(FileSystemHelper::fileParentIndexGetParentFolderIdNum(5));
}

// --- Remembered upload folders

TEST_F(FileSystemHelperUpdatesTest, CreatingThePhoneAlbumInTheUploadParentRemembersIt) {
    // The album's name depends on the device profile, which is global; the default profile yields
    // the phone's name.
    platform::Device::setProfile({});
    ASSERT_EQ(FileSystemHelper::longliveUploadFolderName(), "iPhone相册");
    auto album = record(77, "iPhone相册", false);

    helper_->createFolderResponse(task_, "", album, kUploadFoldersParentId, kDone);
    settle();

    const auto stored = rememberedFolders();
    ASSERT_TRUE(stored);
    // The key joins the parent id and the folder name, here -12 for the upload parent. The folder
    // id is stored as the text "77", while the lookup below returns it as a number.
    EXPECT_EQ(stored->at("LongLiveFolder_-12_iPhone相册"), platform::Value("77"));
    const auto& created = heard_.one(FSMCreateNewFolderDidFinishNotification);
    EXPECT_EQ(created.userInfo.at(KEY_HFOLDER).asObject<CARespFile>(), album);
    EXPECT_FALSE(created.userInfo.contains(FSMObjectKey));
    EXPECT_EQ(heard_.one(FSMAddFileNotification).userInfo.at(FSMParentFolderIdKey), platform::Value(kUploadFoldersParentId));
    EXPECT_EQ(helper_->longLiveFolderIdInSystemFolder("iPhone相册", kUploadFoldersParentId), 77);

    heard_.clear();   // the same answer again: already remembered and already listed
    helper_->createFolderResponse(task_, "", album, kUploadFoldersParentId, kDone);
    settle();
    EXPECT_TRUE(heard_.names().empty());

    // A new store reads the map back at its start.
    auto next = std::make_shared<FileSystemHelper>();
    drainWorker(*next);
    EXPECT_EQ(next->longLiveFolderIdInSystemFolder("iPhone相册", kUploadFoldersParentId), 77);
    // The parent is part of the key, so the same name below another parent is unknown and gives
    // -1.
    EXPECT_EQ(next->longLiveFolderIdInSystemFolder("iPhone相册", kRootFolderId), -1);
}

TEST_F(FileSystemHelperUpdatesTest, CreateAnswersElsewhereOrWithoutFolder) {
    // In an ordinary folder the new record enters the list and is announced as added, with no
    // finish notification.
    helper_->createFolderResponse(task_, "", record(40, "plain", false), 5, kDone);
    settle();
    EXPECT_EQ(heard_.names(), std::vector<std::string>{FSMAddFileNotification});
    EXPECT_EQ(inMemory(5), Ids{40});

    heard_.clear();   // a path below the root: remembered under the whole path, not listed
    // Path and name are joined, so "Camera/2026" and "May" are remembered as "Camera/2026/May"
    // under the root. The folder is not a direct child of the root, and putting it in the root's
    // list would show it in the wrong place.
    helper_->createFolderResponse(task_, "Camera/2026", record(41, "May", false), kRootFolderId, kDone);
    settle();
    EXPECT_EQ(heard_.names(), std::vector<std::string>{FSMCreateNewFolderDidFinishNotification});
    EXPECT_EQ(helper_->longLiveFolderIdInSystemFolder("Camera/2026/May", kRootFolderId), 41);

    heard_.clear();
    helper_->createFolderResponse(task_, "", nullptr, kRootFolderId,
                                  CloudAPIError::errorWithCode(CloudAPIError::kRequestConnectFail));
    settle();
    EXPECT_EQ(heard_.names(), std::vector<std::string>{FSMCreateNewFolderDidFinishNotification});
    // Without a folder the notification's userInfo is empty, so an observer must check for
    // KEY_HFOLDER before using it.
    EXPECT_TRUE(heard_.one(FSMCreateNewFolderDidFinishNotification).userInfo.empty());
}

TEST_F(FileSystemHelperUpdatesTest, DeletingTheRememberedAlbumForgetsIt) {
    platform::Device::setProfile({});
    // Caching both folders also records the upload parent for 77, which is how the delete finds
    // the list to change.
    cacheFolder(kUploadFoldersParentId, {record(77, "iPhone相册", false), record(78, "other", false)});
    helper_->createFolderResponse(task_, "", record(77, "iPhone相册", false), kUploadFoldersParentId, kDone);
    settle();
    ASSERT_TRUE(rememberedFolders()->contains("LongLiveFolder_-12_iPhone相册"));

    helper_->deleteFileResponse(task_, 77, kDone);
    settle();

    // The entry has to go from the archive and from memory. If it stayed in one of them, later
    // uploads would be directed to a folder that is gone.
    EXPECT_FALSE(rememberedFolders()->contains("LongLiveFolder_-12_iPhone相册"));
    EXPECT_EQ(helper_->longLiveFolderIdInSystemFolder("iPhone相册", kUploadFoldersParentId), -1);
    EXPECT_EQ(inMemory(kUploadFoldersParentId), Ids{78});
}

TEST_F(FileSystemHelperUpdatesTest, TheAlbumNameFollowsTheDevice) {
    platform::DeviceProfile profile;
    profile.idiom = platform::DeviceIdiom::Pad;
    platform::Device::setProfile(profile);
    EXPECT_EQ(FileSystemHelper::longliveUploadFolderName(), "iPad相册");
    // An unspecified idiom is treated like a phone, so there is a usable album name in this case
    // too.
    profile.idiom = platform::DeviceIdiom::Unspecified;
    platform::Device::setProfile(profile);
    EXPECT_EQ(FileSystemHelper::longliveUploadFolderName(), "iPhone相册");
    // Puts the global profile back, so that tests which run later see the default name.
    platform::Device::setProfile({});
    // The slash of a path is kept as it is in the key, as is the sign of a negative parent id.
    EXPECT_EQ(FileSystemHelper::getLongLiveFolderKey("a/b", -13), "LongLiveFolder_-13_a/b");
}

// --- Rename

TEST_F(FileSystemHelperUpdatesTest, RefusedRenamesPostTheirNotificationOnly) {
    // One refused rename: the service's code, whether the target is a file or a folder, and the
    // single notification expected. Codes 1000 and 6022 have their own notifications, and 5 takes
    // the general failure path.
    struct Case {
        std::int64_t code;
        bool isFile;
        const char* expected;
    };
    const Case cases[] = {{1000, false, FSMRenameFileAlreadyExitNotification},
                          {1000, true, FSMRenameFileAlreadyExitNotification},
                          {6022, true, FSMRenameFileTextAuditErrorNotification},
                          {5, true, FSMRenameFileFailedNotification}};
    cacheFolder(3, records(30, 2));
    // The cached name is checked after each case, so the record is placed in a folder that is also
    // the current one.
    helper_->setCurrentFolderID(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        heard_.clear();
        auto renamed = record(30, "taken", c.isFile);
        if (c.isFile)
            helper_->renameFileResponse(task_, 30, renamed, CloudAPIError::errorWithCode(c.code));
        else
            helper_->renameFolderResponse(task_, 30, renamed, CloudAPIError::errorWithCode(c.code));
        settle();
        EXPECT_EQ(heard_.names(), std::vector<std::string>{c.expected});
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        if (c.expected == std::string(FSMRenameFileFailedNotification)) {
            // Any other refusal carries the service's error, for the screen to say why.
            EXPECT_EQ(heard_.one(c.expected).userInfo.at(FSMObjectKey), platform::Value(30));
            EXPECT_EQ(helper_->getFileByIdFolder(30, 3)->fileName, "f30.txt");
            continue;
        }
        EXPECT_EQ(heard_.one(c.expected).userInfo.at(FSMObjectKey), platform::Value(30));
        // For these refusals the result key tells whether the item is a file. It does not say
        // whether the rename succeeded.
        EXPECT_EQ(heard_.one(c.expected).userInfo.at(FSMFileOperatorResultKey), platform::Value(c.isFile));
        EXPECT_EQ(helper_->getFileByIdFolder(30, 3)->fileName, "f30.txt");
    }
}

TEST_F(FileSystemHelperUpdatesTest, ARenameKeepsPositionCreatorAndIconsAndRenamesTheCachedRecord) {
    // Only the middle record, 31, gets a creator and icons, so the test can follow them through
    // the rename and see that its position between 30 and 32 is kept.
    CAFileList list = records(30, 3);
    list[1]->creator = std::make_shared<FileCreator>();
    list[1]->creator->nickname = "ann";
    list[1]->iconSmallUrl = "http://icons/small";
    list[1]->icon600maxUrl = "http://icons/600";
    const auto creator = list[1]->creator;
    cacheFolder(3, list);
    helper_->setCurrentFolderID(3);
    heard_.clear();

    // The server's record brings a small icon of its own but no creator and no 600 icon. What it
    // has wins, and what it lacks is taken from the cached record.
    auto renamed = record(31, "new.txt");
    renamed->iconSmallUrl = "http://icons/own";
    helper_->renameFileResponse(task_, 31, renamed, kDone);
    settle();

    EXPECT_EQ(inMemory(3), (Ids{30, 31, 32}));
    const auto shown = helper_->getFileByIdFolder(31, 3);
    // The object passed to the handler becomes the cached one and is completed in place, so
    // whoever passed it in sees the creator and icon appear on it as well.
    EXPECT_EQ(shown, renamed);
    EXPECT_EQ(shown->creator, creator);
    EXPECT_EQ(shown->iconSmallUrl, "http://icons/own");
    EXPECT_EQ(shown->icon600maxUrl, "http://icons/600");
    EXPECT_EQ(helper_->getSavedFile(31, 3)->fileName, "new.txt");
    const auto& notification = heard_.one(FSMRenameFileNotification);
    EXPECT_EQ(notification.userInfo.at(FSMObjectKey), platform::Value(31));
    EXPECT_EQ(notification.userInfo.at(FSMParentFolderIdKey), platform::Value(3));
    EXPECT_EQ(notification.userInfo.at(FSMFileKey).asObject<CARespFile>(), renamed);
}

// --- Move and copy

TEST_F(FileSystemHelperUpdatesTest, AMoveTakesTheRecordOutOfItsCachedParentOnly) {
    cacheFolder(4, records(8, 3));
    cacheFolder(6, records(20, 1));
    heard_.clear();

    // The answer names the destination 6 but not the source. Folder 4 can be found because caching
    // recorded it as the parent of 9.
    helper_->moveFileResponse(task_, 9, record(9, "f9.txt"), 6, kDone);
    settle();

    EXPECT_EQ(inMemory(4), (Ids{8, 10}));
    EXPECT_EQ(onDisk(4), (Ids{8, 10}));
    EXPECT_EQ(inMemory(6), Ids{20});   // the destination learns of it at its next load
    // The entry is removed and not changed to 6, so the file has no known parent until the
    // destination is loaded again.
    EXPECT_FALSE(FileSystemHelper::fileParentIndexGetParentFolderIdNum(9));
    EXPECT_EQ(heard_.one(FSMRemoveFileNotification).userInfo.at(FSMParentFolderIdKey), platform::Value(4));
    EXPECT_EQ(errorCodeOf(heard_.one(FSMMoveFileDidFinishedNotification).userInfo.at(FSMFileOperatorResultKey)), 0);

    heard_.clear();   // a failed move: no record, nothing changes
    // A failed move comes without a record, so the handler must cope with null as well as with the
    // error.
    helper_->moveFolderResponse(task_, 8, nullptr, 6, CloudAPIError::errorWithCode(CloudAPIError::kRequestTimeOut));
    settle();
    EXPECT_EQ(heard_.names(), std::vector<std::string>{FSMMoveFileDidFinishedNotification});
    EXPECT_EQ(inMemory(4), (Ids{8, 10}));
}

TEST_F(FileSystemHelperUpdatesTest, ACopyEntersTheDestinationWithTheSourcesIcons) {
    CAFileList source = records(9, 1);
    source[0]->iconLargeUrl = "http://icons/large";
    source[0]->iconSmallUrl = "http://icons/small";
    cacheFolder(4, source);
    cacheFolder(6, records(20, 1));
    heard_.clear();

    // The copy has a new id, 21, and no icons. The handler gets the source's id 9 and takes the
    // icons from that cached record, so a thumbnail can be shown before folder 6 is loaded again.
    auto copied = record(21, "f9.txt");
    helper_->copyFileResponse(task_, 9, copied, 6, kDone);
    settle();

    EXPECT_EQ(inMemory(6), (Ids{20, 21}));
    EXPECT_EQ(helper_->getFileByIdFolder(21, 6)->iconLargeUrl, "http://icons/large");
    EXPECT_EQ(helper_->getFileByIdFolder(21, 6)->iconSmallUrl, "http://icons/small");
    const auto& added = heard_.one(FSMAddFileNotification);
    EXPECT_EQ(added.userInfo.at(FSMObjectKey), platform::Value(21));
    EXPECT_EQ(added.userInfo.at(FSMParentFolderIdKey), platform::Value(6));
    EXPECT_EQ(added.userInfo.at(FSMSystemFolderIdKey), platform::Value(0));
    const auto& finished = heard_.one(FSMCopyFileDidFinishNotification);
    // The two notifications name different files: the added one carries the copy's id 21, the
    // finished one the source's id 9.
    EXPECT_EQ(finished.userInfo.at(FSMObjectKey), platform::Value(9));
    EXPECT_EQ(finished.userInfo.at(FSMFileOperatorResultKey), platform::Value(true));
    // The record is in the cache file at once: the next launch reads it.
    EXPECT_EQ(onDisk(6), (Ids{20, 21}));

    heard_.clear();   // the same record again neither doubles nor announces it
    helper_->addFolder(record(21, "f9.txt"), 6);
    settle();
    EXPECT_TRUE(heard_.names().empty());
    EXPECT_EQ(inMemory(6), (Ids{20, 21}));
    EXPECT_EQ(onDisk(6), (Ids{20, 21}));

    heard_.clear();
    // With no record there is nothing to add, so the finish notification comes alone and carries
    // false.
    helper_->copyFileResponse(task_, 9, nullptr, 6, CloudAPIError::errorWithCode(CloudAPIError::kRequestTimeOut));
    settle();
    EXPECT_EQ(heard_.names(), std::vector<std::string>{FSMCopyFileDidFinishNotification});
    EXPECT_EQ(heard_.one(FSMCopyFileDidFinishNotification).userInfo.at(FSMFileOperatorResultKey),
              platform::Value(false));
}

TEST_F(FileSystemHelperUpdatesTest, AddedFilesEnterThePictureListsOfTheirFolderAndOfTheRoot) {
    cacheFolder(kRootFolderId, records(1, 1), kPictureFolderId);
    // Folder 6 has no lists yet, and the root's picture list already holds 1. The add must create
    // the lists of folder 6 and put 50 into the root's list without doubling 1.
    helper_->addFiles({record(50, "a.txt"), record(1, "f1.txt")}, 6);
    settle();
    EXPECT_EQ(inMemory(6, kPictureFolderId), (Ids{1, 50}));
    EXPECT_EQ(inMemory(kRootFolderId, kPictureFolderId), (Ids{1, 50}));
    EXPECT_EQ(onDisk(kRootFolderId, kPictureFolderId), (Ids{1, 50}));
    // The ordinary list keeps the order in which the files were passed, 50 then 1, unlike the
    // picture lists above.
    EXPECT_EQ(inMemory(6), (Ids{50, 1}));
}

// --- Star and group space

TEST_F(FileSystemHelperUpdatesTest, AStarReachesTheListAndTheCacheFile) {
    cacheFolder(4, records(8, 2));
    // Keeps hold of the record from before the change. Replacing the record instead of editing it
    // means a reader on another thread does not see it change halfway.
    const auto before = helper_->getFileByIdFolder(9, 4);
    helper_->setFile(9, true);
    settle();
    EXPECT_EQ(helper_->getFileByIdFolder(9, 4)->starLabel, 1);
    EXPECT_EQ(helper_->getSavedFile(9, 4)->starLabel, 1);
    EXPECT_EQ(before->starLabel, 0);   // a record a reader holds is replaced, not changed

    helper_->setFile(9, false);
    settle();
    EXPECT_EQ(helper_->getSavedFile(9, 4)->starLabel, 0);
}

TEST_F(FileSystemHelperUpdatesTest, AGroupSpaceMarkReachesTheCurrentFolder) {
    cacheFolder(4, {record(12, "team", false)});
    helper_->setCurrentFolderID(4);
    // The mark is looked up in the current folder, so the change of folder has to be complete
    // before the call.
    settle();
    helper_->saveFileListByGroupSpace(12, 900);
    // There is no settle() between the call and these checks: both memory and the cache file must
    // be up to date when the call returns.
    EXPECT_EQ(helper_->getFileByIdFolder(12, 4)->groupSpaceId, 900);
    EXPECT_EQ(helper_->getSavedFile(12, 4)->groupSpaceId, 900);
}

// --- Recycle bin

TEST_F(FileSystemHelperUpdatesTest, RecycleBinListsAppendAndRestoreOrDeleteTakeRecordsOut) {
    // Each answer is one more page: 1 and 2, then 3 and 4, and the second must not replace the
    // first. Each also posts its own change notification.
    helper_->listRecycleBinFilesResponse(task_, records(1, 2), kDone);
    helper_->listRecycleBinFilesResponse(task_, records(3, 2), kDone);
    settle();
    EXPECT_EQ(inMemory(kRecycleBinFolderId), (Ids{1, 2, 3, 4}));
    EXPECT_EQ(onDisk(kRecycleBinFolderId), (Ids{1, 2, 3, 4}));
    EXPECT_EQ(heard_.names(), (std::vector<std::string>{FSMFolderDidChangeNotification, FSMFolderDidChangeNotification}));
    heard_.clear();

    // Unlike an ordinary delete, a restore takes the record out of the bin's list even when the
    // answer is an error.
    helper_->restoreFileFromRecycleBinResponse(task_, 2, kRootFolderId,
                                               CloudAPIError::errorWithCode(CloudAPIError::kRequestTimeOut));
    settle();
    EXPECT_EQ(inMemory(kRecycleBinFolderId), (Ids{1, 3, 4}));
    EXPECT_EQ(onDisk(kRecycleBinFolderId), (Ids{1, 3, 4}));
    EXPECT_EQ(heard_.one(FSMRemoveFileNotification).userInfo.at(FSMParentFolderIdKey), platform::Value(kRecycleBinFolderId));
    EXPECT_TRUE(inMemory(kRootFolderId).empty());   // the destination is not updated

    // Two offline tasks are queued, for files 3 and 4. Deleting 3 for good must remove its task
    // and leave that of 4, which shows that the match is made by file and not by clearing the
    // queue.
    auto queue = std::make_shared<keptoffline::FakeQueue>();
    queue->ordinary = {keptoffline::FakeQueue::task(3, "f3.txt"), keptoffline::FakeQueue::task(4, "f4.txt")};
    // Makes the fake the queue that the helper finds; it has to be in place before the delete is
    // handled.
    keptoffline::Registered registered(queue);
    heard_.clear();
    helper_->deleteFolderFromRecycleResponse(task_, 3, kDone);
    settle();
    EXPECT_EQ(inMemory(kRecycleBinFolderId), (Ids{1, 4}));
    EXPECT_EQ(queue->removedEverywhere, std::vector<KeptOfflineQueue::TaskPtr>{queue->ordinary[0]});
    EXPECT_EQ(heard_.one(FSMRemoveFileNotification).userInfo.at(FSMObjectKey), platform::Value(3));
}

TEST_F(FileSystemHelperUpdatesTest, EmptyingTheRecycleBinWithAnErrorStillDropsItsCache) {
    helper_->listRecycleBinFilesResponse(task_, records(1, 2), kDone);
    settle();
    // From this line on, `records` is the directory of cached records and hides the function used
    // above.
    const std::string records = FileSystemHelper::cacheDirectory() + "/folder_-10001_fileCache";
    ASSERT_TRUE(platform::fs::createDirectory(records));
    // A file inside the directory makes the test cover the removal of a directory that is not
    // empty.
    ASSERT_TRUE(platform::fs::writeAtomically(records + "/file_1.plist", std::string_view("x")));
    heard_.clear();

    helper_->emptyRecycleBinResponse(task_, CloudAPIError::errorWithCode(CloudAPIError::kRequestTimeOut));
    settle();

    EXPECT_FALSE(platform::fs::exists(records));
    // Asks the helper directly because onDisk() would turn a missing list into an empty one, and
    // here the list must be gone.
    EXPECT_FALSE(helper_->getFixedFileListOfFolder(kRecycleBinFolderId, 0));
    const auto& changed = heard_.one(FSMFolderDidChangeNotification);
    EXPECT_EQ(changed.userInfo.at(FSMObjectKey), platform::Value(kRecycleBinFolderId));
    EXPECT_EQ(changed.userInfo.at(FSMSystemFolderIdKey), platform::Value(kRecycleBinFolderId));
    // The list is sent as an empty array instead of being left out, so an observer can show an
    // empty bin and still report the error next to it.
    EXPECT_EQ(changed.userInfo.at(FSMFileListKey), platform::Value(platform::Array{}));
    EXPECT_EQ(errorCodeOf(changed.userInfo.at(FSMErrorKey)), CloudAPIError::kRequestTimeOut);
}

// --- Shares

TEST_F(FileSystemHelperUpdatesTest, CancellingAShareTakesItOutOfTheSentShares) {
    // Sent shares have a record type of their own, but are cached under kSharedFolderId and read
    // back by fileId like ordinary files.
    CASendedFileList shares;
    for (std::int64_t id : {61, 62}) {
        auto share = std::make_shared<CAResSendedFile>();
        share->fileId = id;
        shares.push_back(share);
    }
    helper_->listShareFileResponse(task_, shares, kDone);
    settle();
    EXPECT_EQ(inMemory(kSharedFolderId), (Ids{61, 62}));
    heard_.clear();

    helper_->cancelShareFileResponse(task_, 61, kDone);
    settle();

    EXPECT_EQ(inMemory(kSharedFolderId), Ids{62});
    EXPECT_EQ(onDisk(kSharedFolderId), Ids{62});
    EXPECT_EQ(heard_.one(FSMRemoveFileNotification).userInfo.at(FSMParentFolderIdKey), platform::Value(kSharedFolderId));
    const auto& finished = heard_.one(FSMCancelShareFileDidFinishNotification);
    EXPECT_EQ(finished.userInfo.at(FSMObjectKey), platform::Value(61));
    EXPECT_EQ(finished.userInfo.at(FSMFileOperatorResultKey), platform::Value(true));
    EXPECT_EQ(finished.userInfo.at(FSMParentFolderIdKey), platform::Value(kSharedFolderId));
    // The cancelled share is reported twice, as the object 61 and as a list with that one id, so
    // both keys have to agree.
    EXPECT_EQ(finished.userInfo.at(FSMFileIdListKey), platform::Value(platform::Array{61}));
}

TEST_F(FileSystemHelperUpdatesTest, ShareAndTransferAnswersCarryTheirResult) {
    // The two answers report in different forms: a share gives a boolean, here false for the
    // timeout, and a transfer gives an error object, here with code 0.
    helper_->shareFileResponse(task_, 5, CloudAPIError::errorWithCode(CloudAPIError::kRequestTimeOut));
    helper_->tranShareFileResponse(task_, 0, kDone);
    settle();
    EXPECT_EQ(heard_.one(FSMShareFileDidFinishNotification).userInfo.at(FSMFileOperatorResultKey), platform::Value(false));
    EXPECT_EQ(errorCodeOf(heard_.one(FSMBEShareFileTransferNotification).userInfo.at(FSMErrorKey)), 0);
}

// --- Lists

TEST_F(FileSystemHelperUpdatesTest, CancelledOrTimedOutListAnswersChangeNothing) {
    cacheFolder(4, records(8, 2));
    heard_.clear();
    // The answers carry records 20 and 21 along with their errors. A handler that looked at the
    // records first would overwrite the cached 8 and 9.
    auto page = std::make_shared<CARespListFiles>();
    page->fileList = records(20, 2);
    helper_->listFilesResponse(task_, 4, page, platform::Dictionary{{"pageNum", 1}},
                               CloudAPIError::errorWithCode(CloudAPIError::kSafeAccessLoginTimeout));
    auto media = std::make_shared<CARespListMediaFiles>();
    media->fileList = records(20, 2);
    helper_->listMediaFilesResponse(task_, 4, media, platform::Dictionary{{"pageNum", 1}, {"systemFolderId", kPictureFolderId}},
                                    CloudAPIError::errorWithCode(CloudAPIError::kUserCancelled));
    settle();
    EXPECT_TRUE(heard_.names().empty());
    EXPECT_EQ(inMemory(4), (Ids{8, 9}));
    EXPECT_TRUE(inMemory(4, kPictureFolderId).empty());

    // The same media answer without an error is stored, so the error alone made the difference
    // above.
    helper_->listMediaFilesResponse(task_, 4, media, platform::Dictionary{{"pageNum", 1}, {"systemFolderId", kPictureFolderId}},
                                    kDone);
    settle();
    EXPECT_EQ(inMemory(4, kPictureFolderId), (Ids{20, 21}));
    EXPECT_EQ(heard_.one(FSMFolderDidChangeNotification).userInfo.at(FSMSystemFolderIdKey), platform::Value(kPictureFolderId));
}

TEST_F(FileSystemHelperUpdatesTest, ASearchAnswerAnnouncesThePresentListOfItsMediaFolder) {
    // The music list of folder 4 holds file 8 before the search. The third argument of the answer,
    // 2, selects that media list, as the system folder in the notification shows.
    cacheFolder(4, records(8, 1), kMusicFolderId);
    auto folder = record(4, "found", false);
    // The found files 30 and 31 hang below the returned folder; they must not appear in the
    // announced list.
    folder->fileList = records(30, 2);
    helper_->searchFileResponse(task_, 4, 2, CAFileList{folder}, kDone);
    settle();
    const auto& changed = heard_.one(FSMFolderDidChangeNotification);
    EXPECT_EQ(changed.userInfo.at(FSMSystemFolderIdKey), platform::Value(kMusicFolderId));
    const auto* list = changed.userInfo.at(FSMFileListKey).asArray();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);   // nothing is merged
    EXPECT_EQ(list->front().asObject<CARespFile>()->fileId, 8);
}

// --- Clipboard

TEST_F(FileSystemHelperUpdatesTest, TheClipboardStartsEmptyAndClearCacheEmptiesItsList) {
    EXPECT_TRUE(helper_->acopyCutFileList().empty());
    EXPECT_FALSE(helper_->copyCutIsCutOperation());
    // -1 stands for no source folder, since 0 is a value that other folder arguments use; the
    // system folder starts at 0, meaning no media folder.
    EXPECT_EQ(helper_->copyCutSrcParentFolderId(), -1);
    EXPECT_EQ(helper_->copyCutSystemFolderId(), 0);
    helper_->setAcopyCutFileList(records(1, 2));
    helper_->setCopyCutIsCutOperation(true);
    helper_->setCopyCutSrcParentFolderId(4);
    // Gives the helper a remembered folder, so that its loss through clearCache() can be seen as
    // well.
    helper_->createFolderResponse(task_, "", record(77, "iPhone相册", false), kUploadFoldersParentId, kDone);
    settle();

    helper_->clearCache();

    EXPECT_TRUE(helper_->acopyCutFileList().empty());
    // The cut flag and the source folder survive the clearing, so an empty clipboard has to be
    // recognised by its list and not by these two.
    EXPECT_TRUE(helper_->copyCutIsCutOperation());
    EXPECT_EQ(helper_->copyCutSrcParentFolderId(), 4);
    EXPECT_EQ(helper_->longLiveFolderIdInSystemFolder("iPhone相册", kUploadFoldersParentId), -1);
}

// --- Through the emulator

class FileSystemHelperUpdatesEndToEndTest : public filelisttest::EmulatorSuite {};

TEST_F(FileSystemHelperUpdatesEndToEndTest, ARenameAndADeleteFollowTheServer) {
    // This fixture is not the one whose SetUp empties the static parent index, so the test does it
    // before its store exists.
    FileSystemHelper::removeAllParentIndex();
    auto store = std::make_shared<FileSystemHelper>();
    const std::int64_t small = folderId("Small");
    store->setCurrentFolderID(small);
    store->reqListFile(1, 30, small, 0);
    settle(*store);
    const auto listed = store->getFileList(small, 0);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 3u);
    const std::int64_t first = listed->front()->fileId;
    const std::int64_t second = (*listed)[1]->fileId;
    // Created after the first load, so the notifications of that load are not collected and one()
    // sees just those of the rename and the delete.
    Heard heard;

    // The store is passed as the delegate, so the server's answer reaches the same handlers that
    // the tests above call directly. Settling waits for the request and for the work it leaves
    // behind.
    CloudAPI::instance().renameFile(first, "renamed.txt", store);
    settle(*store);
    EXPECT_EQ(heard.one(FSMRenameFileNotification).userInfo.at(FSMFileKey).asObject<CARespFile>()->fileName,
              "renamed.txt");
    EXPECT_EQ(store->getFileByIdFolder(first, small)->fileName, "renamed.txt");
    EXPECT_EQ(store->getSavedFile(first, small)->fileName, "renamed.txt");

    heard.clear();
    // The parent is not given; the store knows it from the load of the folder, which recorded it
    // for the listed files.
    CloudAPI::instance().deleteFile(second, store);
    settle(*store);
    EXPECT_EQ(heard.one(FSMRemoveFileNotification).userInfo.at(FSMParentFolderIdKey), platform::Value(small));
    EXPECT_EQ(errorCodeOf(heard.one(FSMDeleteFileDidFinishNotification).userInfo.at(FSMFileOperatorResultKey)), 0);
    EXPECT_FALSE(store->getFileByIdFolder(second, small));

    // The server agrees: a fresh load lists the renamed file and not the deleted one.
    store->clearCurFileListByKey(small);
    // The cached list was dropped first, so what is read below comes from this request and not
    // from the store's own edits. Three files less the deleted one leave two.
    store->reqListFile(1, 30, small, 0);
    settle(*store);
    const auto reloaded = store->getFileList(small, 0);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->size(), 2u);
    EXPECT_FALSE(FileSystemHelper::findFileWithId(second, *reloaded));
    EXPECT_EQ(FileSystemHelper::findFileWithId(first, *reloaded)->fileName, "renamed.txt");
}

}  // namespace
