/*
 * Checks the order in which FileSystemHelper returns lists, the sort types it remembers for
 * folders, and the order words it keeps for list requests. Sorting answers through a delegate, so
 * sorted() passes in a Collector, waits for the list and reduces it to ids that are easy to
 * compare. The order words are kept through static calls, so within a test the later steps build
 * on entries saved by the earlier ones. The last test writes those entries from several threads at
 * once.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "CloudAPI/Classes/CAListTasks.h"
#include "platform/foundation/date.h"
#include "platform/foundation/user_defaults.h"
#include "storage/FileSystemHelper.h"
#include "storage/MEUserDefaults.h"
#include "storage/file_list_test_support.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

namespace {

using filelisttest::idsOf;
using filelisttest::record;

// Hands the result from the thread that delivers it to the test, which blocks in take(). One
// collector serves one sort.
class Collector : public SortFileListDelegate {
public:
    void sortFileListResult(const CAFileList& list) override { result_.set(list); }
    // The sorted list; empty (and a test failure) when none came.
    CAFileList take() { return result_.take().value_or(CAFileList{}); }

private:
    testsupport::Handoff<CAFileList> result_;
};

class SortOrderTest : public SandboxFixture {
protected:
    SortOrderTest() {
        // Name order depends on the default locale, so it is fixed here to make the results
        // independent of the machine.
        platform::setDefaultLocale("en_US");
        // Waits for the helper's start-up work, so that media type filters find their table
        // loaded.
        filelisttest::drainWorker(*helper_);
    }
    ~SortOrderTest() override { platform::setDefaultLocale(""); }

    std::vector<std::int64_t> sorted(const CAFileList& list, std::int64_t sortType, std::int64_t folder = 5,
                                     std::int64_t mediaType = 0) {
        // The local pointer keeps the collector alive until the result has been taken.
        auto collector = std::make_shared<Collector>();
        helper_->sortFileList(list, folder, kRootFolderId, sortType, mediaType, collector);
        return idsOf(collector->take());
    }

    // The names have no extension, and the time is what tells these records apart.
    static std::shared_ptr<CARespFile> dated(std::int64_t id, double seconds, bool isFile = true) {
        auto file = record(id, "x" + std::to_string(id), isFile);
        file->setLastOpTime(platform::Date{seconds});
        return file;
    }

    static std::shared_ptr<CARespFile> sized(std::int64_t id, std::string name, std::int64_t size) {
        auto file = record(id, std::move(name));
        file->fileSize = size;
        return file;
    }

    std::shared_ptr<FileSystemHelper> helper_ = std::make_shared<FileSystemHelper>();
};

TEST_F(SortOrderTest, EachSortTypeOrdersAsItSays) {
    using Ids = std::vector<std::int64_t>;
    const CAFileList byTime{dated(1, 200), dated(2, 300), dated(3, 100)};
    // Type 1 puts the newest first (300, 200, 100) and type 4 reverses that.
    EXPECT_EQ(sorted(byTime, 1), (Ids{2, 1, 3}));
    EXPECT_EQ(sorted(byTime, 4), (Ids{3, 1, 2}));

    // Names compare as the locale does, not by bytes ("B" between "a" and "c").
    const CAFileList byName{record(1, "c.txt"), record(2, "B.txt"), record(3, "a.txt")};
    // By bytes "B" would come before "a" and give 2, 3, 1.
    EXPECT_EQ(sorted(byName, 2), (Ids{3, 2, 1}));
    EXPECT_EQ(sorted(byName, 5), (Ids{1, 2, 3}));

    // Equal sizes by extension: descending for largest first, ascending for smallest first.
    const CAFileList bySize{sized(1, "a.txt", 10), sized(2, "b.pdf", 10), sized(3, "c.bin", 99), sized(4, "d.zip", 1)};
    // 99 comes first and 1 last; of the two records of size 10, "txt" goes before "pdf". Type 6
    // turns both the sizes and the tie around.
    EXPECT_EQ(sorted(bySize, 3), (Ids{3, 1, 2, 4}));
    EXPECT_EQ(sorted(bySize, 6), (Ids{4, 2, 1, 3}));

    // Extensions without regard to case.
    const CAFileList byExtension{record(1, "b.png"), record(2, "a.JPG"), record(3, "c.Bmp")};
    // Compared as bmp, jpg, png; the names before the dot would have given 2, 1, 3.
    EXPECT_EQ(sorted(byExtension, 7), (Ids{3, 2, 1}));
}

TEST_F(SortOrderTest, FoldersComeFirstUnderEverySortType) {
    const CAFileList list{dated(1, 500), dated(2, 100, false), dated(3, 400), dated(4, 300, false)};
    // The range goes beyond the seven types tested above, so 8 and 9 must put folders first as
    // well.
    for (const std::int64_t sortType : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        const auto ids = sorted(list, sortType);
        ASSERT_EQ(ids.size(), 4u);
        // The smaller and larger of the first two ids are compared, so the order of the two
        // folders among themselves, which differs by sort type, does not matter.
        EXPECT_EQ((std::vector<std::int64_t>{std::min(ids[0], ids[1]), std::max(ids[0], ids[1])}),
                  (std::vector<std::int64_t>{2, 4}))
            << "sort type " << sortType;
    }
}

TEST_F(SortOrderTest, TheRootKeepsItsSystemEntriesFirst) {
    const CAFileList list{dated(7, 100), dated(0, 50, false), dated(9, 300), dated(-10, 10, false), dated(8, 200)};
    // Entries 0 and -10 lead whatever their times, 50 and 10; the rest follow newest first: 300,
    // 200, 100.
    EXPECT_EQ(sorted(list, 1, kRootFolderId), (std::vector<std::int64_t>{0, -10, 9, 8, 7}));
    // Without a sort type the root keeps the other records' order; so does any other folder.
    EXPECT_EQ(sorted(list, 0, kRootFolderId), (std::vector<std::int64_t>{0, -10, 7, 9, 8}));
    // With sort type 0 an ordinary folder returns the list untouched, so here not even folders
    // move to the front.
    EXPECT_EQ(sorted(list, 0, 5), (std::vector<std::int64_t>{7, 0, 9, -10, 8}));
}

TEST_F(SortOrderTest, FiltersByMediaTypeBeforeSorting) {
    const CAFileList list{record(1, "z.jpg"), record(2, "song.mp3"), record(3, "a.png")};
    // The song is dropped first, and then "a.png" sorts before "z.jpg".
    EXPECT_EQ(sorted(list, 2, 5, 1), (std::vector<std::int64_t>{3, 1}));
}

TEST_F(SortOrderTest, SortTypesOfFolders) {
    // A virtual folder with nothing remembered starts at type 2, while ordinary folders under the
    // root follow the stored default.
    EXPECT_EQ(helper_->getSortTypeWithFolder(kPictureFolderId, kPictureFolderId), 2);
    MEUserDefaults::saveFileManagerSortType(6);
    EXPECT_EQ(helper_->getSortTypeWithFolder(5, kRootFolderId), 6);

    auto collector = std::make_shared<Collector>();
    helper_->sortFileList({record(1, "a")}, kPictureFolderId, kPictureFolderId, 5, 0, collector);
    // The list itself is not needed; taking it waits for the sort, whose type 5 is then remembered
    // for the picture folder.
    collector->take();
    EXPECT_EQ(helper_->getSortTypeWithFolder(kPictureFolderId, kPictureFolderId), 5);
    // The type belongs to the second argument too: under the video folder the start value 2 still
    // holds.
    EXPECT_EQ(helper_->getSortTypeWithFolder(kPictureFolderId, kVideoFolderId), 2);
    EXPECT_EQ(MEUserDefaults::FileManagerSortType(), 6);   // virtual folders keep theirs in memory

    helper_->clearCache();
    EXPECT_EQ(helper_->getSortTypeWithFolder(kPictureFolderId, kPictureFolderId), 2);
}

TEST_F(SortOrderTest, OrderWordsOfListRequests) {
    // Not every type has its own word: 7 sorts by extension locally but asks for "filename" in a
    // request.
    EXPECT_EQ(FileSystemHelper::sortTypeToOrderBy(1), "lastOpTime");
    EXPECT_EQ(FileSystemHelper::sortTypeToOrderBy(6), "filesize");
    EXPECT_EQ(FileSystemHelper::sortTypeToOrderBy(7), "filename");

    CAReqListFile request;
    // Nothing has been saved yet, so the request falls back to the last operation time,
    // descending.
    FileSystemHelper::orderByWithFileLoadMore(5, request);
    EXPECT_EQ(request.orderBy, "lastOpTime");
    EXPECT_TRUE(request.descending);

    FileSystemHelper::folderSetFirstOrderBy(2);
    EXPECT_EQ(FileSystemHelper::folderGetFirstOrderBy(), "filename");
    FileSystemHelper::orderByWithFileLoadMore(5, request);
    EXPECT_EQ(request.orderBy, "filename");
    EXPECT_TRUE(request.descending);

    FileSystemHelper::folderIndexSaveOrderBy("filesize", false, 5);
    FileSystemHelper::folderIndexSaveOrderBy("lastOpTime", true, 6);
    // The folder's own entry now wins over the first order set above, for both the word and the
    // direction.
    FileSystemHelper::orderByWithFileLoadMore(5, request);
    EXPECT_EQ(request.orderBy, "filesize");
    EXPECT_FALSE(request.descending);

    FileSystemHelper::folderIndexModifyOrderBy(2, true);
    // The change reaches all saved entries but replaces just the word. Folder 5 stays ascending
    // although true was passed.
    for (const auto& [folder, descending] : {std::pair{5, false}, std::pair{6, true}}) {
        const auto entry = FileSystemHelper::folderIndexGetOrderBy(folder);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->at("orderBy").toText(), "filename");
        EXPECT_EQ(entry->at("descending").toBool(), descending);
    }
    // Changing the entries does not create one for a folder that had none.
    EXPECT_FALSE(FileSystemHelper::folderIndexGetOrderBy(7));
}

TEST_F(SortOrderTest, TheGlobalOrderIsCreatedOnce) {
    FileSystemHelper::folderSetFirstOrderBy(3);
    const auto created = FileSystemHelper::getFolderGlobalOrderBy();
    // The word comes from the first order, type 3, but the new entry's own sortType is 1.
    EXPECT_EQ(created.at("orderBy").toText(), "filesize");
    EXPECT_EQ(created.at("descending").toBool(), false);
    EXPECT_EQ(created.at("sortType").toInt(), 1);

    // An explicit save replaces the created entry, and later reads return what was saved.
    EXPECT_TRUE(FileSystemHelper::saveFolderGlobalOrderBy("filename", true, 5));
    const auto saved = FileSystemHelper::getFolderGlobalOrderBy();
    EXPECT_EQ(saved.at("orderBy").toText(), "filename");
    EXPECT_EQ(saved.at("sortType").toInt(), 5);
}

// Every index change reads and writes the whole file: changes from several threads must all stay.
TEST_F(SortOrderTest, ConcurrentIndexWritesLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // The ids cannot collide, as i stays below 100: thread 1 at step 2 uses
                // 10'000'000'102. They are also too large for 32 bits, so a narrowed id would
                // show.
                const std::int64_t folder = 10'000'000'000 + t * 100 + i;
                FileSystemHelper::folderIndexSaveOrderBy("filename", true, folder);
                // The revision is the folder id plus one, so a value stored under the wrong folder
                // is noticed as well as a lost one.
                helper_->fileIndexSaveLastRev(folder + 1, folder);
            }
        });
    }
    // All writers must be done before the 40 folders are checked in both indexes.
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPerThread; ++i) {
            const std::int64_t folder = 10'000'000'000 + t * 100 + i;
            EXPECT_TRUE(FileSystemHelper::folderIndexGetOrderBy(folder)) << folder;
            EXPECT_EQ(FileSystemHelper::fileIndexGetLastRev(folder), folder + 1) << folder;
        }
    }
}

}  // namespace
