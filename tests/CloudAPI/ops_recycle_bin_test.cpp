// The recycle-bin operations' parameters and answer reading, on tasks that never run.
#include "e2e_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "CloudAPI/Classes/CARecycleBinTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "platform/foundation/xml.h"

namespace cloudtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecycleBinParamsTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& task : tasks_) CloudAPI::cancelTask(task);
    }
    CloudAPITask& keep(std::shared_ptr<CloudAPITask> task) {
        if (!task) throw std::runtime_error("no task was queued");
        tasks_.push_back(task);
        return *task;
    }

private:
    QueueHold hold_;
    std::vector<std::shared_ptr<CloudAPITask>> tasks_;
};

TEST_F(RecycleBinParamsTest, ListSendsThePageAsEachFormAsksIt) {
    auto& api = CloudAPI::instance();
    EXPECT_THAT(keep(api.listRecycleBinFiles(nullptr)).params().keys(), IsEmpty());
    const std::vector<std::string> page{"pageSize", "pageNum"}, none;
    struct Case {
        std::int64_t pageNum, pageSize;
        bool facadePage, blockPage;
    };
    // The facade sends the page whenever its size is not 0, the block only when both are above 0.
    for (const Case c : {Case{0, 0, false, false}, Case{0, 30, true, false}, Case{2, 30, true, true},
                         Case{2, -1, true, false}}) {
        SCOPED_TRACE(std::to_string(c.pageNum) + "/" + std::to_string(c.pageSize));
        const CAReqListRecycleBinFile request{c.pageNum, c.pageSize};
        const auto& facade = keep(api.listRecycleBinFiles(&request, nullptr)).params();
        EXPECT_EQ(facade.keys(), c.facadePage ? page : none);
        const auto& block = keep(CAListRecycleBinFilesBlock().listRecycleBinFilesApi(request, {})).params();
        EXPECT_EQ(block.keys(), c.blockPage ? page : none);
    }
}

TEST_F(RecycleBinParamsTest, NegativeRestoreDestinationIsSentAsTheEmptyText) {
    auto& api = CloudAPI::instance();
    const auto& file = keep(api.restoreFileFromRecycleBin(7, -1, nullptr)).params();
    EXPECT_THAT(file.keys(), ElementsAre("fileId", "destParentFolderId"));
    EXPECT_EQ(file.at("destParentFolderId").toText(), "");
    const auto& folder = keep(api.restoreFolderFromRecycleBin(8, 0, nullptr)).params();
    EXPECT_THAT(folder.keys(), ElementsAre("folderId", "destParentFolderId"));
    EXPECT_EQ(folder.at("destParentFolderId").toInt(), 0);
    EXPECT_EQ(folder.at("folderId").toInt(), 8);
}

class RestoreRecorder : public CADelegateRestoreFileFromRecycleBin, public CADelegateListRecycleBinFiles {
public:
    std::int64_t srcId = -1, destId = -1;
    std::optional<CAFileList> list;
    CloudAPIError error;
    void restoreFileFromRecycleBinResponse(CloudAPITask&, std::int64_t src, std::int64_t dest,
                                           const CloudAPIError& e) override {
        srcId = src, destId = dest, error = e;
    }
    void listRecycleBinFilesResponse(CloudAPITask&, const std::optional<CAFileList>& l, const CloudAPIError& e) override {
        list = l, error = e;
    }
};

void answer(CloudAPITask& task, std::string_view xml, CloudAPIError error = {}) {
    const auto document = platform::XmlDocument::parse(xml);
    ASSERT_TRUE(document);
    const auto root = document->root();
    task._dealWithResponse(&*root, error);
}

TEST(RecycleBinAnswerTest, RestoreReadsTheSingleParentFolderIdElseReports3002) {
    struct Case {
        const char* xml;
        CloudAPIError error;
        std::int64_t dest, code;
    };
    const Case cases[] = {
        {"<r><parentFolderId>42</parentFolderId></r>", {}, 42, 0},
        {"<r><parentFolderId>1</parentFolderId><parentFolderId>2</parentFolderId></r>", {}, 0, 3002},
        {"<r/>", {}, 0, 3002},
        {"<r><parentFolderId>42</parentFolderId></r>", CloudAPIError::errorWithCode(1001), 0, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const auto delegate = std::make_shared<RestoreRecorder>();
        const auto task = CloudAPITaskFactory::getCloudAPITask(33, platform::Dictionary{{"fileId", 9}}, delegate);
        ASSERT_TRUE(task);
        answer(*task, c.xml, c.error);
        EXPECT_EQ(delegate->srcId, 9);
        EXPECT_EQ(delegate->destId, c.dest);
        EXPECT_EQ(delegate->error.code, c.code);
    }
}

TEST(RecycleBinAnswerTest, ListWithoutASingleFileListIsNoListAnd3002) {
    const auto delegate = std::make_shared<RestoreRecorder>();
    const auto task = CloudAPITaskFactory::getCloudAPITask(28, {}, delegate);
    ASSERT_TRUE(task);
    answer(*task, "<r><fileList/><fileList/></r>");
    EXPECT_FALSE(delegate->list);
    EXPECT_EQ(delegate->error.code, 3002);

    answer(*task, "<r><fileList><folder><id>3</id><name>A</name></folder><x/><file><id>4</id><name>b</name>"
                  "<md5>m</md5></file></fileList></r>");
    ASSERT_TRUE(delegate->list);
    ASSERT_EQ(delegate->list->size(), 2u);
    EXPECT_EQ((*delegate->list)[0]->fileId, 3);
    EXPECT_TRUE((*delegate->list)[1]->isFile());
}

}  // namespace
}  // namespace cloudtest
