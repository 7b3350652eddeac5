// File and folder change operations, end to end against the emulator.
#include "e2e_fixture.h"

#include <gtest/gtest.h>

#include "CloudAPI/Classes/CAFileChangeTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAStarTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"

namespace cloudtest {
namespace {

// The service's error codes as the client reads them.
constexpr std::int64_t kInvalidArgument = 2001;

// What a change callback handed over.
struct Change {
    std::string callback;
    std::int64_t srcId = 0;
    std::int64_t destId = 0;
    std::string relativePath;
    std::shared_ptr<CARespFile> record;
    CloudAPIError error;
};

class ChangeRecorder : public CADelegateCreateFolder,
                       public CADelegateRenameFolder,
                       public CADelegateRenameFile,
                       public CADelegateCopyFile,
                       public CADelegateMoveFolder,
                       public CADelegateMoveFile,
                       public CADelegateDeleteFolder,
                       public CADelegateDeleteFile {
public:
    Inbox<Change> heard;

    void createFolderResponse(CloudAPITask&, const std::string& relativePath, std::shared_ptr<CARespFile> folder,
                              std::int64_t destParentFolderId, const CloudAPIError& error) override {
        heard.put({"createFolder", 0, destParentFolderId, relativePath, std::move(folder), error});
    }
    void renameFolderResponse(CloudAPITask&, std::int64_t srcFolderId, std::shared_ptr<CARespFile> folder,
                              const CloudAPIError& error) override {
        heard.put({"renameFolder", srcFolderId, 0, {}, std::move(folder), error});
    }
    void renameFileResponse(CloudAPITask&, std::int64_t srcFileId, std::shared_ptr<CARespFile> file,
                            const CloudAPIError& error) override {
        heard.put({"renameFile", srcFileId, 0, {}, std::move(file), error});
    }
    void copyFileResponse(CloudAPITask&, std::int64_t srcFileId, std::shared_ptr<CARespFile> file,
                          std::int64_t destParentFolderId, const CloudAPIError& error) override {
        heard.put({"copyFile", srcFileId, destParentFolderId, {}, std::move(file), error});
    }
    void moveFolderResponse(CloudAPITask&, std::int64_t srcFolderId, std::shared_ptr<CARespFile> folder,
                            std::int64_t destParentFolderId, const CloudAPIError& error) override {
        heard.put({"moveFolder", srcFolderId, destParentFolderId, {}, std::move(folder), error});
    }
    void moveFileResponse(CloudAPITask&, std::int64_t srcFileId, std::shared_ptr<CARespFile> file,
                          std::int64_t destParentFolderId, const CloudAPIError& error) override {
        heard.put({"moveFile", srcFileId, destParentFolderId, {}, std::move(file), error});
    }
    void deleteFolderResponse(CloudAPITask&, std::int64_t srcFolderId, const CloudAPIError& error) override {
        heard.put({"deleteFolder", srcFolderId, 0, {}, nullptr, error});
    }
    void deleteFileResponse(CloudAPITask&, std::int64_t srcFileId, const CloudAPIError& error) override {
        heard.put({"deleteFile", srcFileId, 0, {}, nullptr, error});
    }

    // The next change heard (waits for it).
    Change next() {
        const std::size_t count = seen_ + 1;
        EXPECT_TRUE(heard.waitFor(count));
        const auto items = heard.items();
        return items.size() >= count ? items[seen_++] : Change{};
    }

private:
    std::size_t seen_ = 0;
};

class FileChangesE2ETest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        signIn();
    }

    // The named entry of a folder, read through the listing operation.
    std::shared_ptr<CARespFile> entryNamed(std::int64_t folderId, const std::string& name) {
        const auto lister = std::make_shared<Recorder>();
        CloudAPI::instance().listFilesRecursive(folderId, 0, 0, lister);
        EXPECT_TRUE(lister->heard.waitFor(1));
        const auto list = std::dynamic_pointer_cast<CARespListFiles>(lister->last("listFilesResponse")->record);
        if (!list || !list->fileList) return nullptr;
        for (const auto& entry : *list->fileList)
            if (entry->fileName == name) return entry;
        return nullptr;
    }

    std::shared_ptr<ChangeRecorder> changes = std::make_shared<ChangeRecorder>();
};

TEST_F(FileChangesE2ETest, CreatedFolderIsListedAndItsRecordReturned) {
    CloudAPI::instance().createFolder(kRootFolder, std::nullopt, std::string("Projects"), changes);
    const Change created = changes->next();
    ASSERT_TRUE(created.error.isSuccess()) << created.error.code;
    ASSERT_TRUE(created.record);
    EXPECT_EQ(created.relativePath, "");   // absent path: sent and handed back as the empty text
    EXPECT_EQ(created.destId, kRootFolder);
    EXPECT_EQ(created.record->fileName, "Projects");
    EXPECT_FALSE(created.record->isFile());
    EXPECT_TRUE(created.record->createDate);
    EXPECT_GT(created.record->rev, 0);

    const auto listed = entryNamed(kRootFolder, "Projects");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->fileId, created.record->fileId);

    // Inside a folder given by a path below the parent.
    CloudAPI::instance().createFolder(kRootFolder, std::string("Documents/Reports"), std::string("2026"), changes);
    const Change nested = changes->next();
    ASSERT_TRUE(nested.error.isSuccess()) << nested.error.code;
    EXPECT_EQ(nested.relativePath, "Documents/Reports");
    const auto reports = entryNamed(entryNamed(kRootFolder, "Documents")->fileId, "Reports");
    ASSERT_TRUE(reports);
    EXPECT_TRUE(entryNamed(reports->fileId, "2026"));
}

TEST_F(FileChangesE2ETest, CreateFolderRefusals) {
    CloudAPI::instance().createFolder(kRootFolder, std::nullopt, std::string("Documents"), changes);
    const Change taken = changes->next();
    EXPECT_EQ(taken.error.code, kFileAlreadyExists);
    EXPECT_FALSE(taken.record);

    CloudAPI::instance().createFolder(kRootFolder, std::nullopt, std::string("  "), changes);
    const Change blank = changes->next();
    EXPECT_EQ(blank.error.code, kInvalidArgument);
    EXPECT_FALSE(blank.record);
    EXPECT_FALSE(entryNamed(kRootFolder, "  "));
}

TEST_F(FileChangesE2ETest, RenameFolderDeliversTheRequestedNameAndRenameFileTheAnsweredOne) {
    const auto music = entryNamed(kRootFolder, "Music");
    ASSERT_TRUE(music);
    CloudAPI::instance().renameFolder(music->fileId, std::string("Audio"), changes);
    const Change folder = changes->next();
    ASSERT_TRUE(folder.error.isSuccess()) << folder.error.code;
    EXPECT_EQ(folder.srcId, music->fileId);
    ASSERT_TRUE(folder.record);
    EXPECT_EQ(folder.record->fileName, "Audio");
    EXPECT_GT(folder.record->rev, music->rev);
    EXPECT_TRUE(entryNamed(kRootFolder, "Audio"));
    EXPECT_FALSE(entryNamed(kRootFolder, "Music"));

    const auto notes = entryNamed(kRootFolder, "notes.md");
    ASSERT_TRUE(notes);
    CloudAPI::instance().renameFile(notes->fileId, std::string("todo.md"), changes);
    const Change file = changes->next();
    ASSERT_TRUE(file.error.isSuccess()) << file.error.code;
    ASSERT_TRUE(file.record);
    EXPECT_EQ(file.record->fileId, notes->fileId);
    EXPECT_EQ(file.record->fileName, "todo.md");
    EXPECT_EQ(file.record->md5, notes->md5);
    EXPECT_EQ(file.record->fileSize, notes->fileSize);

    // A name taken in the folder is refused, and nothing changes.
    CloudAPI::instance().renameFile(notes->fileId, std::string("Audio"), changes);
    const Change clash = changes->next();
    EXPECT_EQ(clash.error.code, kFileAlreadyExists);
    EXPECT_FALSE(clash.record);
    EXPECT_EQ(clash.srcId, notes->fileId);
    EXPECT_TRUE(entryNamed(kRootFolder, "todo.md"));
}

TEST_F(FileChangesE2ETest, DeleteRemovesTheEntryAndHandsBackTheSentIdAlsoOnFailure) {
    const auto documents = entryNamed(kRootFolder, "Documents");
    ASSERT_TRUE(documents);
    CloudAPI::instance().deleteFolder(documents->fileId, changes);
    const Change folder = changes->next();
    EXPECT_TRUE(folder.error.isSuccess()) << folder.error.code;
    EXPECT_EQ(folder.srcId, documents->fileId);
    EXPECT_FALSE(entryNamed(kRootFolder, "Documents"));

    // A folder id given to the file operation, and a file that is gone.
    const auto photos = entryNamed(kRootFolder, "Photos");
    ASSERT_TRUE(photos);
    CloudAPI::instance().deleteFile(photos->fileId, changes);
    const Change wrongKind = changes->next();
    EXPECT_EQ(wrongKind.error.code, kFileNotFound);
    EXPECT_EQ(wrongKind.srcId, photos->fileId);
    EXPECT_TRUE(entryNamed(kRootFolder, "Photos"));

    const auto notes = entryNamed(kRootFolder, "notes.md");
    ASSERT_TRUE(notes);
    CloudAPI::instance().deleteFile(notes->fileId, changes);
    EXPECT_TRUE(changes->next().error.isSuccess());
    CloudAPI::instance().deleteFile(notes->fileId, changes);
    const Change gone = changes->next();
    EXPECT_EQ(gone.error.code, kFileNotFound);
    EXPECT_EQ(gone.srcId, notes->fileId);

    // The root folder itself cannot be deleted.
    CloudAPI::instance().deleteFolder(kRootFolder, changes);
    EXPECT_EQ(changes->next().error.code, kInvalidArgument);
}

TEST_F(FileChangesE2ETest, CopyAndMoveKeepOrReplaceTheName) {
    const auto documents = entryNamed(kRootFolder, "Documents");
    const auto music = entryNamed(kRootFolder, "Music");
    const auto notes = entryNamed(kRootFolder, "notes.md");
    ASSERT_TRUE(documents && music && notes);

    CloudAPI::instance().copyFile(notes->fileId, music->fileId, std::nullopt, changes);
    const Change copied = changes->next();
    ASSERT_TRUE(copied.error.isSuccess()) << copied.error.code;
    ASSERT_TRUE(copied.record);
    EXPECT_EQ(copied.srcId, notes->fileId);
    EXPECT_EQ(copied.destId, music->fileId);
    EXPECT_NE(copied.record->fileId, notes->fileId);
    EXPECT_EQ(copied.record->fileName, "notes.md");
    EXPECT_EQ(copied.record->md5, notes->md5);
    EXPECT_TRUE(entryNamed(kRootFolder, "notes.md"));   // the original stays

    // Moving without a new name keeps it; a clash in the destination is refused.
    CloudAPI::instance().moveFile(notes->fileId, music->fileId, std::nullopt, changes);
    EXPECT_EQ(changes->next().error.code, kFileAlreadyExists);
    CloudAPI::instance().moveFile(notes->fileId, music->fileId, std::string("old-notes.md"), changes);
    const Change moved = changes->next();
    ASSERT_TRUE(moved.error.isSuccess()) << moved.error.code;
    EXPECT_EQ(moved.record->fileId, notes->fileId);
    EXPECT_EQ(moved.record->fileName, "old-notes.md");
    EXPECT_FALSE(entryNamed(kRootFolder, "notes.md"));
    EXPECT_TRUE(entryNamed(music->fileId, "old-notes.md"));

    CloudAPI::instance().moveFolder(music->fileId, documents->fileId, std::nullopt, changes);
    const Change folder = changes->next();
    ASSERT_TRUE(folder.error.isSuccess()) << folder.error.code;
    EXPECT_EQ(folder.record->fileName, "Music");
    EXPECT_EQ(folder.destId, documents->fileId);
    EXPECT_TRUE(entryNamed(documents->fileId, "Music"));

    // A folder cannot go below itself.
    CloudAPI::instance().moveFolder(documents->fileId, music->fileId, std::nullopt, changes);
    EXPECT_EQ(changes->next().error.code, kInvalidArgument);
    EXPECT_TRUE(entryNamed(kRootFolder, "Documents"));
}

TEST_F(FileChangesE2ETest, MoveBlocksHearTheRecordOrTheError) {
    const auto documents = entryNamed(kRootFolder, "Documents");
    const auto photos = entryNamed(kRootFolder, "Photos");
    const auto notes = entryNamed(kRootFolder, "notes.md");
    ASSERT_TRUE(documents && photos && notes);
    Inbox<std::pair<std::shared_ptr<CARespFile>, CloudAPIError>> heard;
    const auto hear = [&heard](std::shared_ptr<CARespFile> record, const CloudAPIError& error) {
        heard.put({std::move(record), error});
    };

    CAMoveFileBlock().moveFileApi({notes->fileId, std::string("moved.md"), documents->fileId}, hear);
    ASSERT_TRUE(heard.waitFor(1));
    CAMoveFolderBlock().moveFolderApi({photos->fileId, std::nullopt, documents->fileId}, hear);
    ASSERT_TRUE(heard.waitFor(2));
    CAMoveFileBlock().moveFileApi({notes->fileId, std::nullopt, 123456}, hear);
    ASSERT_TRUE(heard.waitFor(3));

    const auto items = heard.items();
    ASSERT_TRUE(items[0].first);
    EXPECT_EQ(items[0].first->fileName, "moved.md");
    EXPECT_TRUE(items[0].first->isFile());
    ASSERT_TRUE(items[1].first);
    EXPECT_EQ(items[1].first->fileName, "Photos");
    EXPECT_FALSE(items[2].first);
    EXPECT_EQ(items[2].second.code, kFileNotFound);
    EXPECT_TRUE(entryNamed(documents->fileId, "moved.md"));
    EXPECT_TRUE(entryNamed(documents->fileId, "Photos"));
}

TEST_F(FileChangesE2ETest, BatchBlocksHearOnlyTheErrorAndChangeEveryListedEntry) {
    const auto documents = entryNamed(kRootFolder, "Documents");
    const auto music = entryNamed(kRootFolder, "Music");
    const auto notes = entryNamed(kRootFolder, "notes.md");
    const auto photos = entryNamed(kRootFolder, "Photos");
    ASSERT_TRUE(documents && music && notes && photos);
    Inbox<CloudAPIError> heard;
    const auto hear = [&heard](const CloudAPIError& error) { heard.put(error); };

    const std::string both = std::to_string(notes->fileId) + ";" + std::to_string(photos->fileId);
    CABatchMoveFileBlock().batchMoveFileApi({both, std::string("   "), music->fileId}, hear);
    ASSERT_TRUE(heard.waitFor(1));
    EXPECT_TRUE(heard.items()[0].isSuccess()) << heard.items()[0].code;
    EXPECT_TRUE(entryNamed(music->fileId, "notes.md"));
    EXPECT_TRUE(entryNamed(music->fileId, "Photos"));

    // A blank list still goes out and changes nothing.
    CABatchDeleteFileBlock().batchDeleteFileApi({std::string(" \n"), std::nullopt, 0}, hear);
    ASSERT_TRUE(heard.waitFor(2));
    EXPECT_TRUE(heard.items()[1].isSuccess());
    EXPECT_TRUE(entryNamed(kRootFolder, "Music"));

    CABatchDeleteFileBlock().batchDeleteFileApi({std::to_string(music->fileId) + ";" + std::to_string(documents->fileId),
                                                 std::nullopt, 0},
                                                hear);
    ASSERT_TRUE(heard.waitFor(3));
    EXPECT_TRUE(heard.items()[2].isSuccess()) << heard.items()[2].code;
    EXPECT_FALSE(entryNamed(kRootFolder, "Music"));
    EXPECT_FALSE(entryNamed(kRootFolder, "Documents"));

    // An id that is gone refuses the whole batch.
    CABatchMoveFileBlock().batchMoveFileApi({std::to_string(notes->fileId), std::nullopt, kRootFolder}, hear);
    ASSERT_TRUE(heard.waitFor(4));
    EXPECT_EQ(heard.items()[3].code, kFileNotFound);
}

class StarRecorder : public CADelegateSetStarFile, public CADelegateCancelStarFile, public CADelegateGetStarFileList {
public:
    struct Heard {
        std::int64_t fileId = 0;
        std::shared_ptr<CARespGetStarFileList> list;
        CloudAPIError error;
        platform::Value context;
    };
    Inbox<Heard> heard;

    void setStarFileResponse(CloudAPITask&, std::int64_t fileId, const CloudAPIError& error) override {
        heard.put({fileId, nullptr, error, {}});
    }
    void cancelStarFileResponse(CloudAPITask&, std::int64_t fileId, const CloudAPIError& error) override {
        heard.put({fileId, nullptr, error, {}});
    }
    void getStarFileListResponse(CloudAPITask& task, std::shared_ptr<CARespGetStarFileList> list,
                                 const CloudAPIError& error) override {
        heard.put({0, std::move(list), error, task.context()});
    }
};

std::vector<std::string> names(const CARespGetStarFileList& list) {
    std::vector<std::string> result;
    for (const auto& entry : list.fileList) result.push_back(entry->fileName);
    return result;
}

TEST_F(FileChangesE2ETest, StarringChangesTheStarredListInItsOrder) {
    const auto notes = entryNamed(kRootFolder, "notes.md");
    const auto documents = entryNamed(kRootFolder, "Documents");
    ASSERT_TRUE(notes && documents);
    const auto stars = std::make_shared<StarRecorder>();
    CAReqStarBase star;
    star.fileId = notes->fileId;
    CloudAPI::instance().setStarFileRequest(star, stars);
    ASSERT_TRUE(stars->heard.waitFor(1));
    EXPECT_TRUE(stars->heard.items()[0].error.isSuccess());
    EXPECT_EQ(stars->heard.items()[0].fileId, notes->fileId);

    CAReqGetStarFileList request;
    request.pageNum = 1;
    request.pageSize = 10;
    request.orderFieldType = 1;
    request.orderOrietation = "DESC";
    CloudAPI::instance().getStarFileListRequest(request, stars);
    ASSERT_TRUE(stars->heard.waitFor(2));
    const auto listed = stars->heard.items()[1];
    ASSERT_TRUE(listed.error.isSuccess()) << listed.error.code;
    ASSERT_TRUE(listed.list);
    EXPECT_EQ(names(*listed.list), (std::vector<std::string>{"welcome.txt", "notes.md"}));
    EXPECT_GT(listed.list->rev, 0);
    EXPECT_EQ(listed.list->count, 0);
    EXPECT_EQ(listed.context.dictionary().at("pageSize").toInt(), 10);
    EXPECT_EQ(listed.context.dictionary().at("pageNum").toInt(), 1);

    CloudAPI::instance().cancelStarFileRequest(star, stars);
    ASSERT_TRUE(stars->heard.waitFor(3));
    EXPECT_TRUE(stars->heard.items()[2].error.isSuccess());
    request.orderOrietation.reset();   // no direction: ascending
    CloudAPI::instance().getStarFileListRequest(request, stars);
    ASSERT_TRUE(stars->heard.waitFor(4));
    ASSERT_TRUE(stars->heard.items()[3].list);
    EXPECT_EQ(names(*stars->heard.items()[3].list), (std::vector<std::string>{"welcome.txt"}));

    // Folders cannot be starred.
    star.fileId = documents->fileId;
    CloudAPI::instance().setStarFileRequest(star, stars);
    ASSERT_TRUE(stars->heard.waitFor(5));
    EXPECT_EQ(stars->heard.items()[4].error.code, kFileNotFound);
}

TEST(StarRequestArchiveTest, StarredListRequestRoundTripsThroughAKeyedArchive) {
    auto request = std::make_shared<CAReqGetStarFileList>();
    request->pageSize = 20;
    request->pageNum = 3;
    request->fileType = 1;
    request->iconOption = 5;
    request->orderFieldType = 2;
    request->orderOrietation = "ASC";
    const auto data = platform::KeyedArchiver::archivedData(platform::Value(request));
    ASSERT_TRUE(data);
    const auto back = platform::KeyedUnarchiver::unarchive(*data);
    ASSERT_TRUE(back);
    const auto copy = back->asObject<CAReqGetStarFileList>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pageSize, 20);
    EXPECT_EQ(copy->pageNum, 3);
    EXPECT_EQ(copy->fileType, 1);
    EXPECT_EQ(copy->iconOption, 5);
    EXPECT_EQ(copy->orderFieldType, 2);
    EXPECT_EQ(copy->orderOrietation, "ASC");

    auto star = std::make_shared<CAReqStarBase>();
    star->fileId = 12345678901;
    const auto starData = platform::KeyedArchiver::archivedData(platform::Value(star));
    ASSERT_TRUE(starData);
    const auto starBack = platform::KeyedUnarchiver::unarchive(*starData);
    ASSERT_TRUE(starBack && starBack->asObject<CAReqStarBase>());
    EXPECT_EQ(starBack->asObject<CAReqStarBase>()->fileId, 12345678901);
}

}  // namespace
}  // namespace cloudtest
