// The cloud file list worker: the rows it builds from a folder's records, the one operations row
// and what it offers, and the events it reports to its screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "files/FileOper.h"
#include "files/browser/CloudFileListWorker.h"

namespace {

using WorkerOps = std::vector<std::uint64_t>;

// Stands in for the screen behind the worker: every delegate call adds one word to the log in call
// order, so a test can check both what was reported and what was not. The tapped and opened fields
// keep just the latest call's arguments.
struct WorkerEvents : platform::Object, CloudFileListWorkerDelegate {
    std::vector<std::string> log;
    std::shared_ptr<CloudFileItemWorkerData> tapped;
    std::shared_ptr<CARespFile> opened;
    // Empty both before any opening and when the worker reports an opening without an index path,
    // so tests read it together with opened.
    std::optional<IndexPath> openedAt;

    void didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>& data, const IndexPath&) override {
        log.push_back("tap");
        tapped = data;
    }
    void didSingleSelectFile(const std::shared_ptr<CARespFile>& file, const std::optional<IndexPath>& at) override {
        log.push_back("open");
        opened = file;
        openedAt = at;
    }
    void didCancelSingleSelect() override { log.push_back("close"); }
    void onClickOper(std::uint64_t type) override { log.push_back("oper " + std::to_string(type)); }
};

// The file flag decides only whether md5 is filled, so an empty md5 is what makes a record a
// folder here. For example, workerRecord(5, true) is named n5 with md5 md5-5, while
// workerRecord(5, false) has the same name and no md5. Each call makes a new object, which matters
// to the tests that compare records by identity.
std::shared_ptr<CARespFile> workerRecord(std::int64_t id, bool file, std::int32_t star = 0, std::int64_t group = 0) {
    auto record = std::make_shared<CARespFile>();
    record->fileId = id;
    record->fileName = "n" + std::to_string(id);
    if (file) record->md5 = "md5-" + std::to_string(id);
    record->starLabel = star;
    record->groupSpaceId = group;
    return record;
}

class CloudFileListWorkerTest : public ::testing::Test {
protected:
    std::shared_ptr<WorkerEvents> events = std::make_shared<WorkerEvents>();

    std::shared_ptr<CloudFileListWorker> makeWorker(std::int64_t systemFolder = 0) {
        return std::make_shared<CloudFileListWorker>(events, 7, systemFolder);
    }
    // Returns a reference into the worker's first section, not a copy. A test that compares rows
    // before and after an update has to copy the vector first.
    static const std::vector<ItemDataPtr>& rows(CloudFileListWorker& worker) {
        return worker.listWorkerData()->sectionDataList.front()->itemDataList;
    }
    // Searches file rows only, since the cast fails for the operations row. It returns null for an
    // id that is not listed, and most callers dereference the result at once, so they must ask for
    // listed ids.
    static std::shared_ptr<CloudFileItemWorkerData> rowFor(CloudFileListWorker& worker, std::int64_t id) {
        for (const auto& row : rows(worker))
            if (const auto file = std::dynamic_pointer_cast<CloudFileItemData>(row);
                file && file->itemWorkerData->fileInf->fileId == id)
                return file->itemWorkerData;
        return nullptr;
    }
    // The operations of the open row and the id of the file row right above it.
    static std::pair<std::int64_t, WorkerOps> openRow(CloudFileListWorker& worker) {
        const auto& list = rows(worker);
        // Starts at 1 because the operations row belongs under a file row, which also keeps list[i
        // - 1] in range. The search stops at the first operations row, so a second one would show
        // only in the row counts that the tests check separately.
        for (std::size_t i = 1; i < list.size(); ++i)
            if (const auto ops = std::dynamic_pointer_cast<SingleSelectItemData>(list[i])) {
                WorkerOps types;
                for (const auto& op : ops->itemWorkerData->operList) types.push_back(op->operType());
                const auto above = std::dynamic_pointer_cast<CloudFileItemData>(list[i - 1]);
                // An id of -1 means that an operations row exists but the row above it is not a
                // file row.
                return {above ? above->itemWorkerData->fileInf->fileId : -1, types};
            }
        // Id 0 with no operations means that no row is open.
        return {0, {}};
    }
};

TEST_F(CloudFileListWorkerTest, AnEmptyListIsOneEmptySectionAndTheLastFileRowIsMarked) {
    const auto worker = makeWorker();
    worker->updateSourceList({});
    // Even an empty source yields one section, and the rows helper relies on that when it takes
    // the front section.
    ASSERT_EQ(worker->listWorkerData()->sectionDataList.size(), 1u);
    EXPECT_TRUE(rows(*worker).empty());

    worker->updateSourceList({workerRecord(1, false), workerRecord(2, true)});
    EXPECT_FALSE(rowFor(*worker, 1)->isLastCell);
    EXPECT_TRUE(rowFor(*worker, 2)->isLastCell);
    // With the operations row under the last file, that row ends the list and no file row is last.
    worker->onSingleSelectData(rowFor(*worker, 2));
    worker->rebuildDataList();
    // Two file rows and the operations row.
    ASSERT_EQ(rows(*worker).size(), 3u);
    EXPECT_NE(std::dynamic_pointer_cast<SingleSelectItemData>(rows(*worker).back()), nullptr);
    EXPECT_FALSE(rowFor(*worker, 2)->isLastCell);
}

TEST_F(CloudFileListWorkerTest, TheOperationsRowOffersWhatTheRecordAllows) {
    struct Case {
        const char* what;
        std::shared_ptr<CARespFile> record;
        std::int64_t systemFolder;
        WorkerOps offered;
    };
    // The lists are compared as vectors, so order counts as well as content. Against the plain
    // file, a star turns 6 into 7, and the private space drops 4. Against the plain folder, a
    // group space drops 4 and turns 14 into 15, and the system entry loses 3, 4 and 10.
    const std::vector<Case> cases = {
        {"starred file", workerRecord(5, true, 1), 0, {1, 2, 3, 4, 7, 8, 10}},
        {"plain file", workerRecord(5, true), 0, {1, 2, 3, 4, 6, 8, 10}},
        {"folder", workerRecord(5, false), 0, {1, 3, 4, 6, 8, 10, 14}},
        {"group-space folder", workerRecord(5, false, 0, 9), 0, {1, 3, 6, 8, 10, 15}},
        {"file in the private space", workerRecord(5, true), -10, {1, 2, 3, 6, 8, 10}},
        {"system entry", workerRecord(-10, false), 0, {1, 6, 8, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto worker = makeWorker(c.systemFolder);
        // The folder with id 1 comes first so that the record under test is the second row. An
        // operations row wrongly placed under the first row would then give id 1 instead of the
        // expected one.
        worker->updateSourceList({workerRecord(1, false), c.record});
        worker->onSingleSelectData(rowFor(*worker, c.record->fileId));
        const auto [under, offered] = openRow(*worker);
        EXPECT_EQ(under, c.record->fileId);
        EXPECT_EQ(offered, c.offered);
    }
}

TEST_F(CloudFileListWorkerTest, OpeningMovesTheOneRowAndReportsItsIndexPath) {
    const auto worker = makeWorker();
    const auto a = workerRecord(1, false);
    const auto b = workerRecord(2, true);
    const auto c = workerRecord(3, true);
    worker->updateSourceList({a, b, c});

    worker->onSingleSelectData(rowFor(*worker, 1));
    // Compares pointers: the delegate gets the very record that was put into the source list.
    EXPECT_EQ(events->opened, a);
    EXPECT_EQ(events->openedAt, (IndexPath{0, 0}));
    EXPECT_EQ(openRow(*worker).first, 1);

    const auto third = rowFor(*worker, 3);
    third->isSingleSelect = true;   // the row worker sets it before reporting
    worker->onSingleSelectData(third);
    EXPECT_FALSE(rowFor(*worker, 1)->isSingleSelect);
    // While row 1 is open the list is a, operations, b, c, with c at index 3. The old operations
    // row goes first, which moves c to index 2, and that is the path reported.
    EXPECT_EQ(events->openedAt, (IndexPath{0, 2}));   // counted without the old operations row
    EXPECT_EQ(openRow(*worker).first, 3);
    EXPECT_EQ(rows(*worker).size(), 4u);

    // Closing by the user tells the screen; closing by the screen does not.
    worker->onCancelSingleSelect();
    // Three file rows remain once the operations row is gone.
    EXPECT_EQ(rows(*worker).size(), 3u);
    EXPECT_FALSE(third->isSingleSelect);
    worker->onSingleSelectData(rowFor(*worker, 2));
    worker->cancelSingleSelect();
    EXPECT_EQ(rows(*worker).size(), 3u);
    // Openings of rows 1 and 3, the user's close, then the opening of row 2. The final
    // cancelSingleSelect adds no second close.
    EXPECT_EQ(events->log, (std::vector<std::string>{"open", "open", "close", "open"}));

    // Data that is not in the list opens no row and reports no index path.
    auto stranger = std::make_shared<CloudFileItemWorkerData>();
    stranger->fileInf = workerRecord(9, true);
    worker->onSingleSelectData(stranger);
    // The record is still reported although no row was found for it; only the index path stays
    // empty.
    EXPECT_EQ(events->opened, stranger->fileInf);
    EXPECT_EQ(events->openedAt, std::nullopt);
    EXPECT_EQ(rows(*worker).size(), 3u);
}

TEST_F(CloudFileListWorkerTest, ARebuildKeepsTheOpenRowOnlyForTheSameRecordObjects) {
    const auto worker = makeWorker();
    const auto a = workerRecord(1, true);
    const auto b = workerRecord(2, true);
    worker->updateSourceList({a, b});
    worker->onSingleSelectData(rowFor(*worker, 1));

    // A new vector holding the same two record objects, which is what lets the open row survive.
    worker->updateSourceList({a, b});
    EXPECT_EQ(openRow(*worker).first, 1);
    EXPECT_TRUE(rowFor(*worker, 1)->isSingleSelect);
    EXPECT_EQ(worker->lastSelIwData, rowFor(*worker, 1));

    // Equal records (same ids) from a reload are other objects: the row is dropped.
    worker->updateSourceList({workerRecord(1, true), workerRecord(2, true)});
    EXPECT_EQ(openRow(*worker).second, WorkerOps{});
    EXPECT_EQ(rows(*worker).size(), 2u);
    EXPECT_EQ(worker->sigSelItemData, nullptr);
}

// The rows a rebuild makes anew: rows whose records still lead the list in their places are kept,
// and past the first change every row is new. Each case starts from a built list of 60 records.
TEST_F(CloudFileListWorkerTest, ARebuildMakesRowsOnlyPastTheRecordsItAlreadyShows) {
    using Source = BaseListWorker::SourceList;
    // Makes 30 records with consecutive ids, even ids as files and odd ids as folders, so both
    // kinds take part in each rebuild.
    const auto page = [](std::int64_t first) {
        Source records;
        for (std::int64_t id = first; id < first + 30; ++id) records.push_back(workerRecord(id, id % 2 == 0));
        return records;
    };
    // kept counts the row objects that were already in the old list and built counts the new ones;
    // together they make up the whole new list. The change function gets its own copy of the
    // source, so it may edit it freely.
    struct Case {
        const char* what;
        std::function<Source(Source)> change;
        std::size_t kept;
        std::size_t built;
    };
    // With the record at index 10 replaced, rows 0 to 9 are kept and the other 50 are built. The
    // replacement has the same id, 11, and is a folder too, so only its identity differs.
    const std::vector<Case> cases = {
        {"a page appended", [&](Source s) { for (auto& r : page(100)) s.push_back(r); return s; }, 60, 30},
        {"the same list", [](Source s) { return s; }, 60, 0},
        {"a record replaced by an equal one", [](Source s) { s[10] = workerRecord(11, false); return s; }, 10, 50},
        {"the last two gone", [](Source s) { s.resize(58); return s; }, 58, 0},
        {"a record put first", [](Source s) { s.insert(s.begin(), workerRecord(99, true)); return s; }, 0, 61},
        {"an entry that is no file put in, and a page appended", [&](Source s) {
             // This object gets no row, so the records after it keep their row positions and all
             // 60 old rows stay.
             s.insert(s.begin() + 20, std::make_shared<platform::Object>());
             for (auto& r : page(100)) s.push_back(r);
             return s;
         }, 60, 30},
        {"emptied", [](Source) { return Source{}; }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto worker = makeWorker();
        // Ids 1 to 60. The appended page uses 100 to 129, so no id occurs twice.
        Source before = page(1);
        for (auto& r : page(31)) before.push_back(r);
        worker->updateSourceList(before);
        // The copy keeps the old rows alive through the update. Without it a new row could be
        // allocated at a freed row's address and be counted as kept.
        const auto old = rows(*worker);
        const Source after = c.change(before);
        worker->updateSourceList(after);
        const auto& now = rows(*worker);
        std::size_t kept = 0, built = 0;
        // The conditional picks which of the two counters is incremented.
        for (const auto& row : now) (std::find(old.begin(), old.end(), row) != old.end() ? kept : built)++;
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(built, c.built);
        // Whichever way, a row per file record in order, and only the last one marked last.
        std::vector<const platform::Object*> shown, files;
        for (const auto& row : now) {
            // The static cast is valid because no row is opened in this test, so each row is a
            // file row.
            const auto model = std::static_pointer_cast<CloudFileItemData>(row)->itemWorkerData;
            shown.push_back(model->fileInf.get());
            EXPECT_EQ(model->isLastCell, row == now.back());
        }
        for (const auto& record : after)
            if (std::dynamic_pointer_cast<CARespFile>(record)) files.push_back(record.get());
        // Raw pointers are compared, so a kept row that still showed a replaced record would fail
        // here even with an equal id.
        EXPECT_EQ(shown, files);
    }
}

// Pages appended one after another each build their own thirty rows; the open operations row stays
// under its record, once, and the last row mark moves to the new last row.
TEST_F(CloudFileListWorkerTest, AppendedPagesBuildOnlyTheirRowsAndKeepTheOpenRow) {
    const auto worker = makeWorker();
    BaseListWorker::SourceList source;
    for (std::int64_t id = 1; id <= 30; ++id) source.push_back(workerRecord(id, true));
    worker->updateSourceList(source);
    const auto open = rowFor(*worker, 30);   // the last row of the first page
    // Set by hand, as the row worker would do before it reports the opening.
    open->isSingleSelect = true;
    worker->onSingleSelectData(open);
    for (int pageNo = 2; pageNo <= 5; ++pageNo) {
        SCOPED_TRACE(pageNo);
        const auto old = rows(*worker);
        // Page 2 adds ids 31 to 60, page 3 adds 61 to 90, and so on up to 150 after page 5.
        for (std::int64_t id = (pageNo - 1) * 30 + 1; id <= pageNo * 30; ++id) source.push_back(workerRecord(id, true));
        worker->updateSourceList(source);
        const auto& now = rows(*worker);
        // One row per record plus the single operations row.
        ASSERT_EQ(now.size(), source.size() + 1);
        std::size_t built = 0;
        for (const auto& row : now)
            if (std::find(old.begin(), old.end(), row) == old.end()) ++built;
        EXPECT_EQ(built, 31u);   // thirty file rows and the operations row made again
        EXPECT_EQ(openRow(*worker).first, 30);
        // The open row's data object is the same one after each page, so the selection is carried
        // over and not recreated.
        EXPECT_EQ(worker->lastSelIwData, open);
        EXPECT_TRUE(open->isSingleSelect);
        // Row 30 was the last row of page 1, so a kept row must also lose its mark when a page
        // follows it.
        EXPECT_FALSE(open->isLastCell);
        std::size_t marked = 0;
        for (const auto& row : now)
            if (const auto file = std::dynamic_pointer_cast<CloudFileItemData>(row)) marked += file->itemWorkerData->isLastCell;
        EXPECT_EQ(marked, 1u);
        // The list ends with a file row here, because the operations row sits further up under
        // record 30; the static cast depends on that.
        EXPECT_TRUE(std::static_pointer_cast<CloudFileItemData>(now.back())->itemWorkerData->isLastCell);
    }
    // Closed, the next page leaves no operations row and no open mark behind.
    worker->cancelSingleSelect();
    for (std::int64_t id = 151; id <= 160; ++id) source.push_back(workerRecord(id, true));
    worker->updateSourceList(source);
    EXPECT_EQ(rows(*worker).size(), source.size());
    EXPECT_FALSE(open->isSingleSelect);
}

TEST_F(CloudFileListWorkerTest, OnlyFileRowsReportTapsAndYieldRecords) {
    const auto worker = makeWorker();
    const auto a = workerRecord(1, false);
    const auto b = workerRecord(2, true);
    worker->updateSourceList({a, b});
    worker->onSingleSelectData(rowFor(*worker, 1));   // rows: a, operations, b
    events->log.clear();

    // Row 1 is the operations row, so the tap is ignored.
    worker->didSelectItem(nullptr, IndexPath{0, 1});
    EXPECT_TRUE(events->log.empty());
    worker->didSelectItem(nullptr, IndexPath{0, 2});
    EXPECT_EQ(events->log, std::vector<std::string>{"tap"});
    EXPECT_EQ(events->tapped->fileInf, b);

    // The result follows the order of the request, not of the list: b, then a. The operations row,
    // a row past the end and a section that does not exist are skipped without an error.
    const auto files = worker->getFilesFromIndexes({{0, 2}, {0, 1}, {0, 9}, {3, 0}, {0, 0}});
    EXPECT_EQ(files, (std::vector<std::shared_ptr<CARespFile>>{b, a}));
    // This index counts the open operations row: b is the second record but sits at row 2.
    EXPECT_EQ(worker->indexForItemData(rowFor(*worker, 2)), 2);
    EXPECT_EQ(worker->indexForItemData(std::make_shared<CloudFileItemWorkerData>()), CloudFileListWorker::kNotFound);
}

TEST_F(CloudFileListWorkerTest, AChosenOperationReachesTheCurrentDelegateOnly) {
    const auto worker = makeWorker();
    worker->updateSourceList({workerRecord(1, true)});
    worker->onSingleSelectData(rowFor(*worker, 1));
    const auto ops = std::dynamic_pointer_cast<SingleSelectItemData>(rows(*worker)[1]);
    ASSERT_NE(ops, nullptr);
    // The operations row holds its delegate weakly, so it has to be locked before use.
    const auto receiver = ops->itemWorkerData->opDelegate.lock();
    ASSERT_NE(receiver, nullptr);
    receiver->didSelecteOper(FileOper::FileOperWithType(8));
    EXPECT_EQ(events->log.back(), "oper 8");

    const auto other = std::make_shared<WorkerEvents>();
    // The receiver was fetched before this change and is used again after it, which shows that the
    // delegate is looked up at the time of each choice.
    worker->lwDelegate = other;
    receiver->didSelecteOper(FileOper::FileOperWithType(3));
    EXPECT_EQ(other->log, std::vector<std::string>{"oper 3"});
    EXPECT_EQ(events->log.back(), "oper 8");
}

}  // namespace
