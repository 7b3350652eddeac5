// The parameters the starting operations collect, read from their queued tasks before they run.
#include "e2e_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "CloudAPI/Classes/CloudAPI.h"

namespace cloudtest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Priority = platform::Operation::QueuePriority;
using Keys = std::vector<std::string>;

const Keys kListKeys = {"folderId", "recursive", "fileType", "iconOption", "mediaType", "mediaAttr"};

Keys plus(Keys keys, std::initializer_list<const char*> more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

// Holds the general queue: every task started here waits, and is cancelled at the end.
class RequestParamsTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& task : tasks_) CloudAPI::cancelTask(task);
    }

    CloudAPITask& keep(std::shared_ptr<CloudAPITask> task) {
        if (!task) throw std::runtime_error("no task was queued");
        tasks_.push_back(task);
        return *task;
    }

    std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();

private:
    QueueHold hold_;
    std::vector<std::shared_ptr<CloudAPITask>> tasks_;
};

TEST_F(RequestParamsTest, FolderListSendsThePageOnlyWhenOneIsAsked) {
    struct Case {
        const char* name;
        std::int64_t pageSize;
        std::optional<std::string> orderBy;
        Keys facade;
        Keys block;
    };
    const Case cases[] = {
        {"no page", 0, "filename", kListKeys, plus(kListKeys, {"orderBy", "descending"})},
        {"page, no order", 30, std::nullopt, plus(kListKeys, {"pageSize", "pageNum"}),
         plus(kListKeys, {"pageSize", "pageNum", "descending"})},
        {"page, empty order", 30, "", plus(kListKeys, {"pageSize", "pageNum", "orderBy", "descending"}),
         plus(kListKeys, {"pageSize", "pageNum", "descending"})},
        {"page and order", 30, "filename", plus(kListKeys, {"pageSize", "pageNum", "orderBy", "descending"}),
         plus(kListKeys, {"pageSize", "pageNum", "orderBy", "descending"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAReqListFile request;
        request.folderId = 42;
        request.mediaType = 3;
        request.pageSize = c.pageSize;
        request.pageNum = 2;
        request.orderBy = c.orderBy;
        request.descending = true;
        const CloudAPITask& facade = keep(CloudAPI::instance().listFilesContext(request, {}, delegate));
        EXPECT_THAT(facade.params().keys(), ElementsAreArray(c.facade));
        EXPECT_EQ(facade.queuePriority(), Priority::High);
        const CloudAPITask& block = keep(CAListFilesBlock().listFilesApi(request, {}));
        EXPECT_THAT(block.params().keys(), ElementsAreArray(c.block));
        EXPECT_EQ(block.queuePriority(), Priority::High);
        EXPECT_EQ(block.params().at("descending"), platform::Value("true"));
        EXPECT_EQ(block.params().at("mediaType"), platform::Value(3));
    }
}

TEST_F(RequestParamsTest, BlockFolderListSendsTheFlagOnlyWhenItIsOne) {
    for (const std::int64_t flag : {0, 1, 2}) {
        CAReqListFile request;
        request.flag = flag;
        const CloudAPITask& task = keep(CAListFilesBlock().listFilesApi(request, {}));
        const Keys keys = task.params().keys();
        if (flag == 1) {
            EXPECT_EQ(keys.at(1), "flag");
            EXPECT_EQ(task.params().at("flag"), platform::Value(1));
        } else {
            EXPECT_FALSE(task.params().contains("flag")) << flag;
        }
    }
}

TEST_F(RequestParamsTest, ListRequestsHandBackTheirContextAndPriority) {
    CAReqListFile request;
    request.pageNum = 3;
    request.mediaType = 2;
    const CloudAPITask& list = keep(CloudAPI::instance().listFiles(request, delegate));
    EXPECT_EQ(list.context(), platform::Value(platform::Dictionary{{"pageNum", 3}, {"mediaType", 2}}));
    EXPECT_EQ(list.queuePriority(), Priority::High);

    const CloudAPITask& tree = keep(CloudAPI::instance().listFilesRecursive(7, 1, 15, delegate));
    EXPECT_THAT(tree.params().keys(), ElementsAre("folderId", "recursive", "iconOption"));
    EXPECT_EQ(tree.queuePriority(), Priority::High);

    request.pageSize = 10;
    const CloudAPITask& media = keep(CloudAPI::instance().listMediaFiles(request, "mine", delegate));
    EXPECT_THAT(media.params().keys(),
                ElementsAre("folderId", "recursive", "iconOption", "mediaType", "mediaAttr", "pageSize", "pageNum"));
    EXPECT_EQ(media.context(), platform::Value("mine"));
    EXPECT_EQ(media.queuePriority(), Priority::Normal);
    const CloudAPITask& mediaBlock = keep(CAListMediaFilesBlock().listMediaFilesApi(CAReqListFile{}, {}));
    EXPECT_THAT(mediaBlock.params().keys(), ElementsAre("folderId", "recursive", "iconOption", "mediaType", "mediaAttr"));
}

TEST_F(RequestParamsTest, SearchSendsEveryFieldEvenWithoutText) {
    CAReqSearchFile request;
    const CloudAPITask& task = keep(CloudAPI::instance().searchFile(request, delegate));
    EXPECT_THAT(task.params().keys(), ElementsAre("folderId", "recursive", "fileName", "fileType", "mediaType",
                                                  "mediaAttr", "iconOption", "orderBy", "descending"));
    EXPECT_EQ(task.params().at("fileName"), platform::Value(""));
    EXPECT_EQ(task.params().at("orderBy"), platform::Value(""));
    EXPECT_EQ(task.params().at("descending"), platform::Value("false"));
    EXPECT_EQ(task.getMethod(), "POST");
}

TEST_F(RequestParamsTest, OptionalPathsAreSentOnlyWhenGiven) {
    auto& api = CloudAPI::instance();
    EXPECT_THAT(keep(api.getFileInfo({.fileId = 3}, delegate)).params().keys(),
                ElementsAre("fileId", "mediaAttr", "iconOption"));
    EXPECT_THAT(keep(api.getFileInfo({.fileId = 3, .filePath = "a/b"}, delegate)).params().keys(),
                ElementsAre("fileId", "relativePath", "mediaAttr", "iconOption"));
    EXPECT_THAT(keep(api.getFolderInfo({.folderId = 3, .folderPath = ""}, {}, delegate)).params().keys(),
                ElementsAre("folderId", "folderPath"));
    EXPECT_THAT(keep(CAGetFolderInfoBlock().getFolderInfoApi({.folderId = 3, .folderPath = ""}, {})).params().keys(),
                ElementsAre("folderId"));
}

TEST_F(RequestParamsTest, ParametersEndAtTheFirstAbsentValue) {
    auto& api = CloudAPI::instance();
    EXPECT_THAT(keep(api.userLogin(std::nullopt, "secret", delegate)).params().keys(), IsEmpty());
    EXPECT_THAT(keep(api.userLogin("demo", std::nullopt, delegate)).params().keys(), ElementsAre("loginName"));
    EXPECT_THAT(keep(api.reportToken(std::nullopt, delegate)).params().keys(), IsEmpty());
    EXPECT_THAT(keep(api.getBatchUserInfo({}, delegate)).params().keys(), IsEmpty());
    EXPECT_THAT(keep(CAGetBatchUserInfo().batchGetUserInfoApi({}, {})).params().keys(), IsEmpty());
    // The verification request sends the empty text in place of a missing number.
    EXPECT_EQ(keep(api.userVerifyApply(std::nullopt, delegate)).params().at("mobile"), platform::Value(""));
}

TEST_F(RequestParamsTest, ProfileUpdateFormIsTheSameWithAndWithoutAPortrait) {
    CAReqUpdateUserInfoExt update;
    update.nickname = "Nick";
    const CloudAPITask& plain = keep(CloudAPI::instance().updateUserInfoExt(update, delegate));
    update.headPortrait = platform::Data{1, 2, 3};
    const CloudAPITask& withPortrait = keep(CloudAPI::instance().updateUserInfoExt(update, delegate));

    EXPECT_EQ(plain.params().size(), 9u);
    EXPECT_EQ(withPortrait.params().size(), 10u);
    EXPECT_EQ(plain._getRequestParams(), withPortrait._getRequestParams());
    EXPECT_TRUE(plain._getRequestParams()->starts_with("nickname=Nick&gender=&birthday=&realname=&mobile=&email=&"
                                                       "idNumber=&safeMobile=&safeMobileVerifyCode=&clientType="));
}

}  // namespace
}  // namespace cloudtest
