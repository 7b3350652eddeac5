// File information requests and the group batch save against the emulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/BatchSaveFileProcessor.h"
#include "files/FileSystemManager.h"
#include "files/GetFileInfoProcessor.h"
#include "files/files_test_support.h"
#include "support/hang_guard.h"

namespace {

// Each answer appends one entry to both lists under a single lock, so ids()[i] and codes()[i]
// describe the same answer. The block captures this, so an Answers object has to outlive every
// request that may still call it; the fixture holds it as a member for that reason.
class Answers {
public:
    GetFileInfoProcessor::ResultBlock block() {
        return [this](const std::shared_ptr<CARespFile>& file, const CloudAPIError& error) {
            std::lock_guard lock(mutex_);
            // An answer without a record is stored as id 0, which keeps the two lists equally long
            // when a request fails.
            ids_.push_back(file ? file->fileId : 0);
            codes_.push_back(error.code);
        };
    }
    std::vector<std::int64_t> ids() const {
        std::lock_guard lock(mutex_);
        return ids_;
    }
    std::vector<std::int64_t> codes() const {
        std::lock_guard lock(mutex_);
        return codes_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::int64_t> ids_;
    std::vector<std::int64_t> codes_;
};

class FileInfoTest : public filelisttest::EmulatorSuite {
protected:
    void SetUp() override {
        EmulatorSuite::SetUp();
        small_ = filestest::listOnServer(folderId("Small"));
        // The tests index small_[0] and small_[1] without checking. A fatal failure in SetUp makes
        // the framework skip the test body, so those reads are never reached with a short list.
        ASSERT_EQ(small_.size(), 3u);
    }
    CAFileList small_;
    Answers answers;
};

TEST_F(FileInfoTest, ASecondRequestForTheSameFileSupersedesTheFirst) {
    auto processor = std::make_shared<GetFileInfoProcessor>();
    const std::int64_t id = small_[0]->fileId;
    {
        // The hold keeps the first request pending until the second arrives. Without it the first
        // could finish early, and both would then reach the server and answer.
        filestest::QueueHold hold;
        processor->requestGetFileInfo(id, 13, 1, answers.block());
        processor->requestGetFileInfo(id, 13, 1, answers.block());
        EXPECT_EQ(processor->heldTaskCount(), 1u);
    }
    settle();
    // One id for two calls: the superseded request's block is not run at all, not even with an
    // error code.
    EXPECT_EQ(answers.ids(), (std::vector<std::int64_t>{id}));
    EXPECT_EQ(processor->heldTaskCount(), 0u);
    EXPECT_EQ(server().requestCount("/getFileInfo.action"), 1);
}

TEST_F(FileInfoTest, RequestsForDifferentFilesRunSideBySide) {
    auto processor = std::make_shared<GetFileInfoProcessor>();
    {
        filestest::QueueHold hold;
        processor->requestGetFileInfo(small_[0]->fileId, 13, 1, answers.block());
        processor->requestGetFileInfo(small_[1]->fileId, 13, 1, answers.block());
        EXPECT_EQ(processor->heldTaskCount(), 2u);
    }
    settle();
    auto ids = answers.ids();
    // The two requests run independently, so their answers may arrive in either order; both lists
    // are sorted before they are compared.
    std::sort(ids.begin(), ids.end());
    std::vector<std::int64_t> expected{small_[0]->fileId, small_[1]->fileId};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(answers.codes(), (std::vector<std::int64_t>{0, 0}));
    EXPECT_EQ(processor->heldTaskCount(), 0u);
}

TEST_F(FileInfoTest, ReleasingTheProcessorCancelsItsRequests) {
    {
        filestest::QueueHold hold;
        // Declared after the hold, the processor is destroyed before it. Its request is therefore
        // dropped while the queue is still stopped; in the reverse order the queue would reopen
        // first and the request could start.
        auto processor = std::make_shared<GetFileInfoProcessor>();
        processor->requestGetFileInfo(small_[0]->fileId, 13, 1, answers.block());
    }
    settle();
    EXPECT_TRUE(answers.ids().empty());
    EXPECT_EQ(server().requestCount("/getFileInfo.action"), 0);
}

TEST_F(FileInfoTest, AnErrorReachesTheBlockWithoutARecord) {
    auto processor = std::make_shared<GetFileInfoProcessor>();
    processor->requestGetFileInfo(987654321, 13, 1, answers.block());
    settle();
    // Fatal, because the next two lines read element 0.
    ASSERT_EQ(answers.codes().size(), 1u);
    EXPECT_NE(answers.codes()[0], 0);
    EXPECT_EQ(answers.ids()[0], 0);
}

TEST_F(FileInfoTest, AGroupBatchSaveSendsTheIdsInOneRequestAndRefusesNone) {
    BatchSaveFileProcessor processor;
    EXPECT_FALSE(processor.groupBatchSaveFile({}, [](const CloudAPIError&) {}));
    std::atomic<int> calls{0};
    {
        filestest::QueueHold hold;
        // Both calls return true, since the second replaces a pending save instead of being
        // refused. Only one request is sent and only one callback runs, so calls ends at 1.
        EXPECT_TRUE(processor.groupBatchSaveFile(small_, 5, [&calls](const CloudAPIError&) { ++calls; }));
        EXPECT_TRUE(processor.groupBatchSaveFile(small_, 5, [&calls](const CloudAPIError&) { ++calls; }));
    }
    settle();
    EXPECT_EQ(server().requestCount("/v2group/groupBatchSaveFile.action"), 1);
    EXPECT_EQ(lastParam("fileIdList"), FileSystemManager::fileIdListText(small_));
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(FileInfoTest, ABatchSaveSendsTheIdsAndDestinationAndHandsBackTheError) {
    BatchSaveFileProcessor processor;
    EXPECT_FALSE(processor.batchSaveFile({}, [](const CloudAPIError&) {}));
    // The callback shares ownership of the promise, so a late answer still has a valid object to
    // write to after the test has given up waiting.
    auto done = std::make_shared<std::promise<std::int64_t>>();
    // The account's own files are no received shares: the service refuses them.
    ASSERT_TRUE(processor.batchSaveFile(small_, folderId("Big"),
                                        [done](const CloudAPIError& error) { done->set_value(error.code); }));
    auto future = done->get_future();
    // The wait is bounded and fatal on timeout, because future.get() below would otherwise block
    // for as long as no answer came.
    ASSERT_EQ(future.wait_for(testsupport::kHangLimit), std::future_status::ready);
    EXPECT_NE(future.get(), 0);
    EXPECT_EQ(server().requestCount("/batchSaveFile.action"), 1);
    EXPECT_EQ(lastParam("fileIdList"), FileSystemManager::fileIdListText(small_));
    EXPECT_EQ(lastParam("destParentFolderId"), std::to_string(folderId("Big")));
}

}  // namespace
