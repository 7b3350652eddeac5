// The share operations' parameters, answer reading and archived records, on tasks that never run.
#include "e2e_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CAShareTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/xml.h"

namespace cloudtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ShareParamsTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& task : tasks_) CloudAPI::cancelTask(task);
    }
    const platform::Dictionary& paramsOf(std::shared_ptr<CloudAPITask> task) {
        if (!task) throw std::runtime_error("no task was queued");
        tasks_.push_back(task);
        return task->params();
    }

private:
    QueueHold hold_;
    std::vector<std::shared_ptr<CloudAPITask>> tasks_;
};

TEST_F(ShareParamsTest, FacadeOperationsBuildTheirParameters) {
    auto& api = CloudAPI::instance();
    CAReqShareLink link;
    link.fileId = 5;
    link.shareType = 65536 + 3;   // travels as a 16-bit number
    const auto& linkParams = paramsOf(api.shareLinkFile(link, nullptr));
    EXPECT_THAT(linkParams.keys(), ElementsAre("fileId", "shareType"));
    EXPECT_EQ(linkParams.at("shareType").toInt(), 3);

    const auto& people = paramsOf(api.shareFile(5, std::vector<std::string>{"1", "2"}, std::nullopt, nullptr));
    EXPECT_THAT(people.keys(), ElementsAre("fileId", "shareMobile", "shareEmail"));
    EXPECT_EQ(people.at("shareMobile").toText(), "1|2");
    EXPECT_EQ(people.at("shareEmail").toText(), "");

    // A cancel names one thing: the share when its id is not 0, else the file.
    const auto& both = paramsOf(api.cancelShareFile(5, 9, nullptr));
    EXPECT_THAT(both.keys(), ElementsAre("shareId"));
    const auto& byFile = paramsOf(api.cancelShareFile(5, 0, nullptr));
    EXPECT_THAT(byFile.keys(), ElementsAre("fileId"));

    EXPECT_THAT(paramsOf(api.tranBeSharedFiles(5, nullptr)).keys(), ElementsAre("beSharedFileId"));
    EXPECT_THAT(paramsOf(api.tranBeSharedFilesInFolder(5, 6, nullptr)).keys(),
                ElementsAre("beSharedFileId", "parentFolderId"));
}

TEST_F(ShareParamsTest, BlockRequestsSendOnlyWhatIsSet) {
    const auto& blank = paramsOf(CASaveShareFileBlock().saveShareFileApi({0, std::string("   "), std::string("\n")}, {}));
    EXPECT_THAT(blank.keys(), IsEmpty());
    const auto& full =
        paramsOf(CASaveShareFileBlock().saveShareFileApi({4, std::string("v1"), std::string("a1")}, {}));
    EXPECT_THAT(full.keys(), ElementsAre("shareId", "verifyCode", "accessCode"));

    EXPECT_THAT(paramsOf(CAActiveShareBlock().activeShareApi({0}, {})).keys(), IsEmpty());
    EXPECT_THAT(paramsOf(CAGetShareFileDetailsBlock().getShareFileDetailsApi({}, {})).keys(), IsEmpty());   // -1
    EXPECT_THAT(paramsOf(CAGetBeShareFileDetailsBlock().getBeShareFileDetailsApi({3}, {})).keys(),
                ElementsAre("shareId"));
}

void answerShare(CloudAPITask& task, std::string_view xml, CloudAPIError error = {}) {
    const auto document = platform::XmlDocument::parse(xml);
    ASSERT_TRUE(document);
    const auto root = document->root();
    task._dealWithResponse(&*root, error);
}

class LinkRecorder : public CADelegateCreateShareLink {
public:
    std::shared_ptr<CARespShareLink> link;
    std::int32_t shareType = 0;
    CloudAPIError error;
    void createShareLinkResponse(CloudAPITask&, std::shared_ptr<CARespShareLink> l, std::int32_t type,
                                 const CloudAPIError& e) override {
        link = std::move(l), shareType = type, error = e;
    }
};

TEST(ShareAnswerTest, ShareLinkTakesTheLastElementAndIsPresentOnFailure) {
    const auto delegate = std::make_shared<LinkRecorder>();
    const auto task = CloudAPITaskFactory::getCloudAPITask(37, {{"fileId", 5}, {"shareType", 3}}, delegate);
    ASSERT_TRUE(task);
    answerShare(*task,
                "<r><shareLinkList><shareLink><fileId>1</fileId><url>u1</url><shareId>10</shareId></shareLink>"
                "<shareLink><fileId>2</fileId><url>u2</url><accessCode>c2</accessCode></shareLink></shareLinkList></r>");
    ASSERT_TRUE(delegate->link);
    EXPECT_EQ(delegate->link->fileId, 2);
    EXPECT_EQ(delegate->link->url, "u2");
    EXPECT_EQ(delegate->link->accessCode, "c2");
    EXPECT_EQ(delegate->link->shareId, 0);   // missing in the later element
    EXPECT_EQ(delegate->shareType, 3);

    answerShare(*task, "<r><shareLinkList><shareLink><url>u</url></shareLink></shareLinkList></r>",
                CloudAPIError::errorWithCode(6009));
    ASSERT_TRUE(delegate->link);
    EXPECT_EQ(delegate->link->url, "");
    EXPECT_EQ(delegate->error.code, 6009);
}

TEST(ShareAnswerTest, ReceivedShareDetailsReadTheIconOnlyWhenItHasChildren) {
    std::vector<std::pair<std::shared_ptr<CARespBeSharedFile>, CloudAPIError>> heard;
    const auto task = CloudAPITaskFactory::getCloudAPITask(
        10063, {}, [&heard](const platform::Value& result, const CloudAPIError& error) {
            heard.push_back({result.asObject<CARespBeSharedFile>(), error});
        });
    ASSERT_TRUE(task);
    answerShare(*task, "<r><beSharedFile><id>7</id><name>n</name><isFolder>1</isFolder><account>a</account>"
                       "<icon/></beSharedFile></r>");
    answerShare(*task, "<r><beSharedFile><icon><smallUrl>s</smallUrl><largeUrl>l</largeUrl></icon></beSharedFile></r>");
    answerShare(*task, "<r/>");
    answerShare(*task, "<r/>", CloudAPIError::errorWithCode(6025));
    ASSERT_EQ(heard.size(), 4u);
    ASSERT_TRUE(heard[0].first);
    EXPECT_EQ(heard[0].first->fileId, 7);
    EXPECT_TRUE(heard[0].first->isFolder);
    EXPECT_EQ(heard[0].first->ownerAccount, "a");
    EXPECT_EQ(heard[0].first->iconSmallUrl, "");
    EXPECT_EQ(heard[1].first->iconSmallUrl, "s");
    EXPECT_EQ(heard[1].first->iconLargeUrl, "l");
    ASSERT_TRUE(heard[2].first);   // an empty record with 3002
    EXPECT_EQ(heard[2].first->fileId, 0);
    EXPECT_EQ(heard[2].second.code, 3002);
    EXPECT_FALSE(heard[3].first);
    EXPECT_EQ(heard[3].second.code, 6025);
}

TEST(ShareAnswerTest, SentShareDetailsAreDeliveredOnlyOnSuccess) {
    std::vector<std::shared_ptr<ShareFileDetails>> heard;
    const auto task = CloudAPITaskFactory::getCloudAPITask(
        10052, {}, [&heard](const platform::Value& result, const CloudAPIError&) {
            heard.push_back(result.asObject<ShareFileDetails>());
        });
    ASSERT_TRUE(task);
    answerShare(*task,
                "<r><shareFileDetails><dumpCount>3</dumpCount><shareUrl>u</shareUrl><receiver><nickname>R</nickname>"
                "</receiver></shareFileDetails></r>");
    answerShare(*task, "<r/>");
    answerShare(*task, "<r/>", CloudAPIError::errorWithCode(6025));
    ASSERT_EQ(heard.size(), 2u);
    ASSERT_TRUE(heard[0]);
    EXPECT_EQ(heard[0]->dumpCount, 3);
    EXPECT_EQ(heard[0]->shareUrl, "u");
    ASSERT_TRUE(heard[0]->receiver);
    EXPECT_EQ(heard[0]->receiver->nickname, "R");
    EXPECT_FALSE(heard[0]->sharer);
    ASSERT_TRUE(heard[1]);
    EXPECT_FALSE(heard[1]->receiver);
    EXPECT_EQ(heard[1]->dumpCount, 0);
}

TEST(ShareArchiveTest, LinkRecordsRoundTripThroughAKeyedArchive) {
    auto link = std::make_shared<CARespShareLink>();
    link->fileId = 12345678901;
    link->url = "https://x/s/1";
    link->accessUrl = "https://x/s/1";
    link->accessCode = "0042";
    link->shareId = 77;
    auto request = std::make_shared<CAReqShareLink>();
    request->fileId = 12345678902;
    request->shareType = 3;
    platform::Array both{platform::Value(link), platform::Value(request)};
    const auto data = platform::KeyedArchiver::archivedData(platform::Value(both));
    ASSERT_TRUE(data);
    const auto back = platform::KeyedUnarchiver::unarchive(*data);
    ASSERT_TRUE(back && back->asArray() && back->asArray()->size() == 2);
    const auto linkBack = (*back->asArray())[0].asObject<CARespShareLink>();
    const auto requestBack = (*back->asArray())[1].asObject<CAReqShareLink>();
    ASSERT_TRUE(linkBack && requestBack);
    EXPECT_EQ(linkBack->fileId, 12345678901);
    EXPECT_EQ(linkBack->url, "https://x/s/1");
    EXPECT_EQ(linkBack->accessCode, "0042");
    EXPECT_EQ(linkBack->shareId, 77);
    EXPECT_EQ(requestBack->fileId, 12345678902);
    EXPECT_EQ(requestBack->shareType, 3);
}

}  // namespace
}  // namespace cloudtest
