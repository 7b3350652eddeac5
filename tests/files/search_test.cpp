// Searching by name against the emulator: pages joined into one list, repeated pages appended once,
// superseded searches silent.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "files/FileSystemManager.h"
#include "files/SearchFileManager.h"
#include "files/files_test_support.h"

namespace {

// What one call of the result block was given. A missing page is counted as 0, the same as an
// empty one, so tests tell them apart by the code.
struct Result {
    std::size_t page = 0;
    std::size_t joined = 0;
    std::int64_t code = 0;
};

// Collects the answers of several searches in the order they come. The list is guarded by a mutex
// because the block may run on another thread than the test that reads it.
class Results {
public:
    SearchFileManager::ResultBlock block() {
        return [this](const std::optional<CAFileList>& page, const CAFileList& joined, const CloudAPIError& error) {
            {
                // The lock is released before the wake-up is posted, so the woken test can read
                // the list without waiting for it.
                std::lock_guard lock(mutex_);
                all_.push_back({page ? page->size() : 0, joined.size(), error.code});
            }
            platform::RunLoop::main().post([] {});   // wakes a waiting test
        };
    }
    std::vector<Result> all() const {
        // Hands out a copy made under the lock; a reader keeps a steady list even if another
        // answer arrives meanwhile.
        std::lock_guard lock(mutex_);
        return all_;
    }
    bool waitFor(std::size_t count) const {
        // Waits for at least this many answers, so a test that must exclude extra ones has to
        // check the exact size afterwards.
        return testsupport::runMainUntil([&] { return all().size() >= count; });
    }

private:
    mutable std::mutex mutex_;
    std::vector<Result> all_;
};

class SearchTest : public filelisttest::EmulatorSuite {
protected:
    std::shared_ptr<SearchFileManager> search = std::make_shared<SearchFileManager>();
    Results results;

    void searchBig(std::int64_t pageNum) {
        // Page size 30 against 70 matching files: pages 1 and 2 are full and page 3 holds the last
        // 10.
        search->searchFile(kRootFolderId, "BIG0", 0, 30, pageNum, true, results.block());
    }
};

TEST_F(SearchTest, PagesJoinAndARepeatedPageIsAppendedOnce) {
    searchBig(1);
    ASSERT_TRUE(results.waitFor(1));
    searchBig(2);
    ASSERT_TRUE(results.waitFor(2));
    searchBig(2);   // a retried load-more
    ASSERT_TRUE(results.waitFor(3));
    searchBig(3);
    ASSERT_TRUE(results.waitFor(4));
    const auto all = results.all();
    // The joined sizes run 30, 60, 60, 70: the repeated page 2 is still handed over with its 30
    // entries, but adds none to the joined list.
    EXPECT_EQ(all[0].page, 30u);
    EXPECT_EQ(all[0].joined, 30u);
    EXPECT_EQ(all[1].joined, 60u);
    EXPECT_EQ(all[2].page, 30u);
    EXPECT_EQ(all[2].joined, 60u);
    EXPECT_EQ(all[3].page, 10u);
    EXPECT_EQ(all[3].joined, 70u);
    EXPECT_EQ(lastParam("mediaType"), "0");
    EXPECT_EQ(lastParam("iconOption"), "13");

    searchBig(1);   // page 1 starts again
    ASSERT_TRUE(results.waitFor(5));
    EXPECT_EQ(results.all()[4].joined, 30u);
}

TEST_F(SearchTest, PageOneWithoutResultsEmptiesTheJoinedList) {
    searchBig(1);
    ASSERT_TRUE(results.waitFor(1));
    search->searchFile(kRootFolderId, "no-such-name", 0, 30, 1, true, results.block());
    ASSERT_TRUE(results.waitFor(2));
    // The second search begins at page 1, so the 30 entries joined for the first are dropped even
    // though nothing replaces them.
    EXPECT_EQ(results.all()[1].page, 0u);
    EXPECT_EQ(results.all()[1].joined, 0u);
}

TEST_F(SearchTest, AnImageListSearchSendsItsMediaType) {
    // The third argument decides the media type: the picture folder's id sends 1, while the 0
    // passed by the other searches sends 0.
    search->searchFile(folderId("Photos"), "", kPictureFolderId, 30, 1, true, results.block());
    ASSERT_TRUE(results.waitFor(1));
    EXPECT_EQ(lastParam("mediaType"), "1");
}

TEST_F(SearchTest, ASupersededSearchIsNeverHandedOn) {
    {
        // Both searches are made while the hold is in scope, so the second replaces the first
        // before the first can be answered.
        filestest::QueueHold hold;
        searchBig(1);
        search->searchFile(kRootFolderId, "small0", 0, 30, 1, true, results.block());
    }
    ASSERT_TRUE(results.waitFor(1));
    // Gives a late answer of the first search time to arrive; without this, the exact count below
    // could pass too early.
    settle();
    const auto all = results.all();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].code, 0);
    EXPECT_EQ(all[0].joined, 3u);
}

TEST_F(SearchTest, TheProcessorDropsAnswersOfAnyTaskButItsCurrentOne) {
    auto processor = std::make_shared<SearchFileProcessor>();
    std::atomic<int> calls{0};
    CAReqSearchFile request;
    request.folderId = kRootFolderId;
    request.fileName = "small";
    // The block takes any arguments and just counts, since the test is about how often it is
    // called.
    processor->searchFile(request, [&calls](auto&&...) { ++calls; });
    // A cancelled or superseded request answering late, with its cancellation or a result.
    CloudAPITask stray;
    // The stray task is not the one the processor started, so neither its cancellation nor its
    // result may reach the block; the single call counted is the real search's.
    processor->searchFileResponse(stray, kRootFolderId, 0, std::nullopt,
                                  CloudAPIError::errorWithCode(CloudAPIError::kUserCancelled));
    processor->searchFileResponse(stray, kRootFolderId, 0, CAFileList{}, CloudAPIError());
    settle();
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(SearchTest, DestroyingTheManagerCancelsItsSearch) {
    {
        filestest::QueueHold hold;
        searchBig(1);
        // Resetting the fixture's pointer while the queue is held ends the manager before its
        // request goes out, so the server sees no search at all.
        search.reset();
    }
    settle();
    EXPECT_TRUE(results.all().empty());
    EXPECT_EQ(server().requestCount("/searchFile.action"), 0);
}

}  // namespace
