// How the transfer tasks build their requests: addresses the service hands out, the session headers
// they may carry, the derived commit address and the download-address kinds.
#include "e2e_fixture.h"

#include <gtest/gtest.h>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CATransferTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "platform/foundation/keyed_archive.h"

namespace cloudtest {
namespace {

class TransferRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousUrl_ = CloudAPI::instance().serverUrl();
        CloudAPI::instance().setServerUrl("http://api.service.test:8001");
        APIUtil::setSessionKey("the-session-key");
        APIUtil::setSessionSecret("the-secret");
    }
    void TearDown() override {
        CloudAPI::instance().setServerUrl(previousUrl_);
        resetClientSession();
    }

    static std::shared_ptr<CloudAPITask> task(std::int32_t id, platform::Dictionary params) {
        return CloudAPITaskFactory::getCloudAPITask(id, std::move(params), std::shared_ptr<CADelegate>());
    }

private:
    std::string previousUrl_;
};

TEST_F(TransferRequestTest, SessionHeadersGoOnlyToTheServiceHost) {
    struct Case {
        const char* url;
        bool service;
    };
    const Case cases[] = {
        {"http://api.service.test:8001/uploadFileData.action", true},
        {"https://API.Service.test/download?x=1", true},
        {"http://data.elsewhere.test/uploadFileData.action", false},
        {"http://api.service.test@evil.test/upload", false},
        {"http://evil.test/http://api.service.test/", false},
        {"http://evil.test\\@api.service.test/", false},
        {"api.service.test/upload", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(caIsServiceAddress(c.url), c.service);
        const auto upload = task(19, {{"Aurindrive-UploadFileId", "7"},
                                      {"Content-Length", "10"},
                                      {"Aurindrive-UploadFileRange", "bytes=0-"},
                                      {"fileUploadUrl", c.url}});
        const auto download = task(15, {{"downloadUrl", c.url}, {"Range", "bytes=0-"}});
        const auto commit = task(20, {{"uploadFileId", 7}, {"opertype", 1}, {"fileCommitUrl", c.url}});
        for (const auto& t : {upload, download, commit}) {
            const platform::Dictionary headers = t->getHeaders();
            EXPECT_EQ(headers.contains("sessionKey"), c.service);
            EXPECT_EQ(headers.contains("Signature"), c.service);
            EXPECT_TRUE(headers.contains("Date"));
        }
        EXPECT_EQ(upload->getHeaders().at("Aurindrive-UploadFileRange").toText(), "bytes=0-");
        EXPECT_EQ(download->getHeaders().at("Range").toText(), "bytes=0-");
    }
}

TEST_F(TransferRequestTest, DataAndCommitRequestsUseTheHandedOutAddressAsIs) {
    const std::string address = "http://data.service.test:8080/store/put.action";
    const auto upload = task(19, {{"Aurindrive-UploadFileId", "7"}, {"fileUploadUrl", address}});
    EXPECT_EQ(upload->getUrl(), address);   // no query, no client facts
    EXPECT_EQ(upload->getMethod(), "PUT");
    EXPECT_EQ(upload->_getRequestURI(), "/store/put.action");
    EXPECT_FALSE(upload->getHeaders().contains("fileUploadUrl"));

    const auto commit = task(20, {{"uploadFileId", 7}, {"opertype", 2}, {"fileCommitUrl", address}});
    const auto body = commit->getHTTPBody();
    ASSERT_TRUE(body);
    EXPECT_EQ(std::string(body->begin(), body->end()),
              "uploadFileId=7&opertype=2&fileCommitUrl=http://data.service.test:8080/store/put.action");
    EXPECT_EQ(commit->getUrl(), address);
}

TEST_F(TransferRequestTest, CommitAddressIsDerivedFromTheUploadAddressKeepingItsScheme) {
    CARespUploadFile record;
    record.fileUploadUrl = "http://h.test:8080/upload?id=1";
    EXPECT_EQ(record.fileCommitUrl(), "http://h.test:8080/commitUploadFile.action");
    record.fileUploadUrl = "https://h.test/upload";
    EXPECT_EQ(record.fileCommitUrl(), "https://h.test/commitUploadFile.action");
    record.fileUploadUrl = "not an address";
    EXPECT_EQ(record.fileCommitUrl(), "");
    record.setFileCommitUrl("http://c.test/commit");
    EXPECT_EQ(record.fileCommitUrl(), "http://c.test/commit");

    // The archive keeps the address the record reports.
    auto derived = std::make_shared<CARespUploadFile>();
    derived->uploadFileId = 42;
    derived->fileUploadUrl = "http://h.test:8080/upload";
    const auto archive = platform::KeyedArchiver::archivedData(platform::Value(derived));
    ASSERT_TRUE(archive);
    const auto value = platform::KeyedUnarchiver::unarchive(*archive);
    ASSERT_TRUE(value);
    const auto back = value->asObject<CARespUploadFile>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->uploadFileId, 42);
    EXPECT_EQ(back->fileUploadUrl, "http://h.test:8080/upload");
    EXPECT_EQ(back->fileCommitUrl(), "http://h.test:8080/commitUploadFile.action");
}

TEST_F(TransferRequestTest, DownloadAddressKindFollowsTheRecord) {
    CARespFile own;
    own.fileId = 5;
    CARespFile group = own;
    group.groupSpaceIdUseForDownload = 9;
    CARespFile inShare = own;
    inShare.shareIdUserForDownload = 4;
    CARespBeSharedFile received;
    received.fileId = 5;
    received.shareId = 8;
    struct Case {
        const CARespFile* file;
        std::int64_t dt, shareId, groupSpaceId;
    };
    for (const Case& c : {Case{&own, 3, 0, 0}, Case{&group, 2, 0, 9}, Case{&inShare, 1, 4, 0}, Case{&received, 1, 8, 0}}) {
        const CAReqGetFileDownLoadUrl request(*c.file);
        EXPECT_EQ(request.fileId, 5);
        EXPECT_EQ(request.dt, c.dt);
        EXPECT_EQ(request.shareId, c.shareId);
        EXPECT_EQ(request.groupSpaceId, c.groupSpaceId);
    }
}

}  // namespace
}  // namespace cloudtest
