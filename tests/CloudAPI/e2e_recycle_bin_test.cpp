// The recycle bin, end to end against the emulator: deletes move entries into it, and it lists,
// restores, removes for good and empties.
#include "e2e_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CloudAPI/Classes/CAFileChangeTasks.h"
#include "CloudAPI/Classes/CARecycleBinTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"

namespace cloudtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// What a recycle-bin callback handed over.
struct Bin {
    // A short tag set by BinRecorder for the method that was called, so a test can tell which kind
    // of answer it took from the shared queue.
    std::string callback;
    // Both ids stay 0 for the list and empty answers, which concern no single entry; destId is
    // filled by the two restore callbacks alone.
    std::int64_t srcId = 0;
    std::int64_t destId = 0;
    // Filled by the list callback alone. It stays optional so that an answer without a list
    // differs from an empty bin.
    std::optional<CAFileList> list;
    CloudAPIError error;
};

// One object stands in for eight delegate interfaces, so all answers land in a single inbox in the
// order they arrive. That order is the only link between a request and its answer: send one
// request, take its answer with next(), then send the following one.
class BinRecorder : public CADelegateListRecycleBinFiles,
                    public CADelegateEmptyRecycleBin,
                    public CADelegateDeleteFolderFromRecycle,
                    public CADelegateDeleteFileFromRecycle,
                    public CADelegateRestoreFolderFromRecycleBin,
                    public CADelegateRestoreFileFromRecycleBin,
                    public CADelegateDeleteFile,
                    public CADelegateDeleteFolder {
public:
    Inbox<Bin> heard;

    void listRecycleBinFilesResponse(CloudAPITask&, const std::optional<CAFileList>& fileList,
                                     const CloudAPIError& error) override {
        heard.put({"list", 0, 0, fileList, error});
    }
    void emptyRecycleBinResponse(CloudAPITask&, const CloudAPIError& error) override {
        heard.put({"empty", 0, 0, {}, error});
    }
    void deleteFolderFromRecycleResponse(CloudAPITask&, std::int64_t srcFolderId, const CloudAPIError& error) override {
        heard.put({"deleteFolderFromRecycle", srcFolderId, 0, {}, error});
    }
    void deleteFileFromRecycleResponse(CloudAPITask&, std::int64_t srcFileId, const CloudAPIError& error) override {
        heard.put({"deleteFileFromRecycle", srcFileId, 0, {}, error});
    }
    void restoreFolderFromRecycleBinResponse(CloudAPITask&, std::int64_t srcFolderId, std::int64_t destParentFolderId,
                                             const CloudAPIError& error) override {
        heard.put({"restoreFolder", srcFolderId, destParentFolderId, {}, error});
    }
    void restoreFileFromRecycleBinResponse(CloudAPITask&, std::int64_t srcFileId, std::int64_t destParentFolderId,
                                           const CloudAPIError& error) override {
        heard.put({"restoreFile", srcFileId, destParentFolderId, {}, error});
    }
    void deleteFileResponse(CloudAPITask&, std::int64_t srcFileId, const CloudAPIError& error) override {
        heard.put({"deleteFile", srcFileId, 0, {}, error});
    }
    void deleteFolderResponse(CloudAPITask&, std::int64_t srcFolderId, const CloudAPIError& error) override {
        heard.put({"deleteFolder", srcFolderId, 0, {}, error});
    }

    // The next callback heard (waits for it).
    Bin next() {
        // Counts are running totals, because reading the inbox removes nothing. After two answers
        // were taken, seen_ is 2, so this waits until three have arrived and then hands out
        // items[2].
        const std::size_t count = seen_ + 1;
        // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(heard.waitFor(count));
        const auto items = heard.items();
        // When the wait runs out, a blank Bin is returned and seen_ stays as it was, so the
        // following next() waits for the same position again.
        return items.size() >= count ? items[seen_++] : Bin{};
    }

private:
    // How many answers were handed out, which is also the index of the next one.
    std::size_t seen_ = 0;
};

class RecycleBinE2ETest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        signIn();
    }

    // The folder's entries, read through the listing operation.
    CAFileList listed(std::int64_t folderId) {
        // Each listing gets its own Recorder, so waiting for one answer means this listing's
        // answer, and the count kept by the bin recorder is not disturbed.
        const auto lister = std::make_shared<Recorder>();
        CloudAPI::instance().listFilesRecursive(folderId, 0, 0, lister);
        EXPECT_TRUE(lister->heard.waitFor(1));
        const auto list = std::dynamic_pointer_cast<CARespListFiles>(lister->last("listFilesResponse")->record);
        // An empty list stands for an empty folder and also for an answer without a usable record.
        // Callers that need an entry must therefore assert that they found it.
        return list && list->fileList ? *list->fileList : CAFileList{};
    }
    std::shared_ptr<CARespFile> entryNamed(std::int64_t folderId, const std::string& name) {
        // The folder is listed anew on each call, so the result reflects the deletes and restores
        // made so far. The name must match exactly, and null means that no entry has it, which the
        // tests also use to show that an entry is gone.
        for (const auto& entry : listed(folderId))
            if (entry->fileName == name) return entry;
        return nullptr;
    }

    // The whole recycle bin through the delegate form.
    CAFileList binContents() {
        CloudAPI::instance().listRecycleBinFiles(bin);
        // Takes the next unheard answer whatever its kind, so no earlier request on this recorder
        // may still be unanswered when the bin is listed.
        const Bin answer = bin->next();
        EXPECT_TRUE(answer.error.isSuccess()) << answer.error.code;
        // An absent list becomes an empty one here; the success check above is what tells a failed
        // listing from an empty bin.
        return answer.list.value_or(CAFileList{});
    }

    void deleteFile(std::int64_t id) {
        CloudAPI::instance().deleteFile(id, bin);
        // Waiting here fixes the order of deletions and keeps next() in step with the requests. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(bin->next().error.isSuccess());
    }
    void deleteFolder(std::int64_t id) {
        CloudAPI::instance().deleteFolder(id, bin);
        ASSERT_TRUE(bin->next().error.isSuccess());
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with an empty
    // inbox and a count of 0.
    std::shared_ptr<BinRecorder> bin = std::make_shared<BinRecorder>();
};

// The records are read before anything is deleted, because their ids and checksums are needed
// later, when the folder no longer lists the entries.
TEST_F(RecycleBinE2ETest, DeletedEntriesShowInTheRecycleBinAndRestoreIntoTheirFolder) {
    EXPECT_THAT(binContents(), IsEmpty());
    const auto documents = entryNamed(kRootFolder, "Documents");
    ASSERT_TRUE(documents);
    const auto welcome = entryNamed(documents->fileId, "welcome.txt");
    const auto reports = entryNamed(documents->fileId, "Reports");
    ASSERT_TRUE(welcome && reports);

    // The order matters: the file goes first and the folder second, so the bin must list "Reports"
    // ahead of "welcome.txt".
    deleteFile(welcome->fileId);
    deleteFolder(reports->fileId);
    EXPECT_FALSE(entryNamed(documents->fileId, "welcome.txt"));
    EXPECT_FALSE(entryNamed(documents->fileId, "Reports"));

    // Most recently deleted first; what lay below a deleted folder is not listed apart. A folder
    // names the folder it was deleted from (a file record carries no parent).
    const CAFileList contents = binContents();
    EXPECT_THAT(namesOf(contents), ElementsAre("Reports", "welcome.txt"));
    // Index 0 is the folder and index 1 the file, as the order check above establishes.
    EXPECT_EQ(contents[0]->parentFolderId, documents->fileId);
    EXPECT_EQ(contents[1]->fileId, welcome->fileId);
    EXPECT_EQ(contents[1]->md5, welcome->md5);
    EXPECT_TRUE(contents[1]->isFile());
    EXPECT_FALSE(contents[0]->isFile());

    // No destination (a negative id): back into the folder it came from.
    CloudAPI::instance().restoreFileFromRecycleBin(welcome->fileId, -1, bin);
    const Bin file = bin->next();
    ASSERT_TRUE(file.error.isSuccess()) << file.error.code;
    EXPECT_EQ(file.callback, "restoreFile");
    EXPECT_EQ(file.srcId, welcome->fileId);
    // The answer names the folder actually used, not the -1 that was sent.
    EXPECT_EQ(file.destId, documents->fileId);
    const auto back = entryNamed(documents->fileId, "welcome.txt");
    ASSERT_TRUE(back);
    // The id and the checksum are unchanged, so the restore brought the same entry back and did
    // not create a new one.
    EXPECT_EQ(back->fileId, welcome->fileId);
    EXPECT_EQ(back->md5, welcome->md5);

    // Into another folder, with everything that was below it.
    const auto music = entryNamed(kRootFolder, "Music");
    ASSERT_TRUE(music);
    // "Reports" was deleted from "Documents", so a destination of "Music" shows that a given
    // folder takes the place of the original one.
    CloudAPI::instance().restoreFolderFromRecycleBin(reports->fileId, music->fileId, bin);
    const Bin folder = bin->next();
    ASSERT_TRUE(folder.error.isSuccess()) << folder.error.code;
    EXPECT_EQ(folder.srcId, reports->fileId);
    EXPECT_EQ(folder.destId, music->fileId);
    EXPECT_TRUE(entryNamed(music->fileId, "Reports"));
    // The restored folder is listed by its old id, which shows that the id survived and that the
    // file below it returned with it.
    EXPECT_TRUE(entryNamed(reports->fileId, "2026-q1.txt"));
    EXPECT_THAT(binContents(), IsEmpty());
}

TEST_F(RecycleBinE2ETest, RestoreRefusalsHandBackTheSentIdAndNoDestination) {
    const auto notes = entryNamed(kRootFolder, "notes.md");
    const auto music = entryNamed(kRootFolder, "Music");
    ASSERT_TRUE(notes && music);
    // These two are put in the bin, while "Photos" is left in place for the case that tries to
    // restore an entry that was never deleted.
    deleteFile(notes->fileId);
    deleteFolder(music->fileId);

    struct Case {
        const char* name;
        // Chooses between the folder and the file form of the restore call, independently of what
        // the id really names.
        bool folder;
        std::int64_t id;
        std::int64_t dest;
        std::int64_t code;
    };
    // An id in the bin is not enough, since the kind must match the call: the id of "Music" sent
    // through the file form is answered as not found. In the last case the entry is right and only
    // the destination is unknown, with the same code.
    const Case cases[] = {
        {"unknown id", false, 987654321, -1, kFileNotFound},
        {"a folder restored as a file", false, music->fileId, -1, kFileNotFound},
        {"a file restored as a folder", true, notes->fileId, -1, kFileNotFound},
        {"an entry still in place", true, entryNamed(kRootFolder, "Photos")->fileId, -1, kFileNotFound},
        {"an unknown destination", false, notes->fileId, 987654321, kFileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder)
            CloudAPI::instance().restoreFolderFromRecycleBin(c.id, c.dest, bin);
        else
            CloudAPI::instance().restoreFileFromRecycleBin(c.id, c.dest, bin);
        const Bin refused = bin->next();
        EXPECT_EQ(refused.error.code, c.code);
        EXPECT_EQ(refused.srcId, c.id);
        // The destination is 0 even where 987654321 was sent, unlike a success, which reports the
        // folder used.
        EXPECT_EQ(refused.destId, 0);
    }

    // A new entry took the name in the old folder: refused, and the entry stays in the bin.
    CloudAPI::instance().createFolder(kRootFolder, std::nullopt, std::string("Music"), nullptr);
    // The folder was created without a delegate, so there is no answer to wait for. Without this
    // wait the restore could run before the new "Music" exists and would then meet no name clash.
    ASSERT_TRUE(waitForQueueIdle());
    CloudAPI::instance().restoreFolderFromRecycleBin(music->fileId, -1, bin);
    EXPECT_EQ(bin->next().error.code, kFileAlreadyExists);
    // Both entries are still in the bin, so neither the name clash nor the refusals in the loop
    // took anything out of it.
    EXPECT_THAT(namesOf(binContents()), UnorderedElementsAre("Music", "notes.md"));
}

TEST_F(RecycleBinE2ETest, DeleteForGoodAndEmpty) {
    const auto notes = entryNamed(kRootFolder, "notes.md");
    const auto music = entryNamed(kRootFolder, "Music");
    const auto photos = entryNamed(kRootFolder, "Photos");
    ASSERT_TRUE(notes && music && photos);
    // Three entries give each way of removal its own target: the file form takes "notes.md", the
    // folder form "Music", and emptying is left with "Photos".
    deleteFile(notes->fileId);
    deleteFolder(music->fileId);
    deleteFolder(photos->fileId);

    CloudAPI::instance().deleteFileFromRecycleBin(notes->fileId, bin);
    const Bin file = bin->next();
    EXPECT_TRUE(file.error.isSuccess()) << file.error.code;
    EXPECT_EQ(file.callback, "deleteFileFromRecycle");
    EXPECT_EQ(file.srcId, notes->fileId);
    CloudAPI::instance().deleteFolderFromRecycleBin(music->fileId, bin);
    const Bin folder = bin->next();
    EXPECT_TRUE(folder.error.isSuccess()) << folder.error.code;
    EXPECT_EQ(folder.srcId, music->fileId);
    EXPECT_THAT(namesOf(binContents()), ElementsAre("Photos"));

    // Gone for good: neither restored nor removed again.
    CloudAPI::instance().restoreFileFromRecycleBin(notes->fileId, kRootFolder, bin);
    // The destination sent was the existing root folder, so the refusal can only come from the
    // missing entry.
    EXPECT_EQ(bin->next().error.code, kFileNotFound);
    CloudAPI::instance().deleteFolderFromRecycleBin(music->fileId, bin);
    const Bin again = bin->next();
    EXPECT_EQ(again.error.code, kFileNotFound);
    EXPECT_EQ(again.srcId, music->fileId);

    CloudAPI::instance().emptyRecycleBin(bin);
    const Bin emptied = bin->next();
    EXPECT_EQ(emptied.callback, "empty");
    EXPECT_TRUE(emptied.error.isSuccess()) << emptied.error.code;
    EXPECT_THAT(binContents(), IsEmpty());
    // Looks in the old folder as well, since an empty bin alone would not tell removal from a
    // restore.
    EXPECT_FALSE(entryNamed(kRootFolder, "Photos"));
}

TEST_F(RecycleBinE2ETest, BatchDeleteFillsTheBinAndTheBlockListsItInPages) {
    const auto notes = entryNamed(kRootFolder, "notes.md");
    const auto music = entryNamed(kRootFolder, "Music");
    const auto photos = entryNamed(kRootFolder, "Photos");
    ASSERT_TRUE(notes && music && photos);
    Inbox<CloudAPIError> deleted;
    // The ids travel as one text joined by semicolons, such as "5;8;9", with the file and the
    // folders mixed, and one answer covers all of them.
    CABatchDeleteFileBlock().batchDeleteFileApi(
        {std::to_string(notes->fileId) + ";" + std::to_string(music->fileId) + ";" + std::to_string(photos->fileId),
         std::nullopt, 0},
        [&deleted](const CloudAPIError& error) { deleted.put(error); });
    ASSERT_TRUE(deleted.waitFor(1));
    ASSERT_TRUE(deleted.items()[0].isSuccess()) << deleted.items()[0].code;

    Inbox<std::pair<std::optional<CAFileList>, CloudAPIError>> pages;
    const auto hear = [&pages](const std::optional<CAFileList>& list, const CloudAPIError& error) {
        pages.put({list, error});
    };
    // The page number comes first and the page size second. With three entries and a size of 2,
    // page 1 holds two entries and page 2 the remaining one.
    CAListRecycleBinFilesBlock().listRecycleBinFilesApi({1, 2}, hear);
    ASSERT_TRUE(pages.waitFor(1));
    CAListRecycleBinFilesBlock().listRecycleBinFilesApi({2, 2}, hear);
    // Each request is answered before the next is sent, so items[0], items[1] and items[2] below
    // match the order of the calls.
    ASSERT_TRUE(pages.waitFor(2));
    CAListRecycleBinFilesBlock().listRecycleBinFilesApi({}, hear);   // no page: everything
    ASSERT_TRUE(pages.waitFor(3));

    const auto items = pages.items();
    for (const auto& [list, error] : items) {
        EXPECT_TRUE(error.isSuccess()) << error.code;
        ASSERT_TRUE(list);
    }
    EXPECT_EQ(items[0].first->size(), 2u);
    EXPECT_EQ(items[1].first->size(), 1u);
    EXPECT_THAT(namesOf(*items[2].first), UnorderedElementsAre("notes.md", "Music", "Photos"));
}

}  // namespace
}  // namespace cloudtest
