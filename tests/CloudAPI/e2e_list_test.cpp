// Listing and information operations, end to end against the emulator.
#include "e2e_fixture.h"

#include <httplib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <thread>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPINotifications.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "CmnLib/CmnFunc.h"
#include "CmnLib/DeviceIdentifier.h"
#include "platform/net/reachability.h"
#include "support/hang_guard.h"

namespace cloudtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

CAReqListFile rootRequest() {
    CAReqListFile request;
    request.folderId = kRootFolder;
    return request;
}

class ListE2ETest : public EmulatorTest {
protected:
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ListE2ETest, SignedListingOfTheRootIsSentSignedAndRead) {
    const auto session = signIn();
    auto task = CloudAPI::instance().listFilesContext(rootRequest(), "mine", recorder);
    ASSERT_TRUE(task);
    ASSERT_TRUE(recorder->heard.waitFor(1));

    const Heard heard = recorder->heard.items().front();
    EXPECT_EQ(heard.callback, "listFilesResponse");
    EXPECT_EQ(heard.task, task.get());
    EXPECT_EQ(heard.error.code, 0);
    EXPECT_EQ(heard.folderId, kRootFolder);
    EXPECT_EQ(heard.context, platform::Value("mine"));
    const auto list = std::dynamic_pointer_cast<CARespListFiles>(heard.record);
    ASSERT_TRUE(list && list->fileList);
    EXPECT_THAT(namesOf(*list->fileList), ElementsAre("Documents", "Music", "Photos", "notes.md"));
    EXPECT_FALSE((*list->fileList)[0]->isFile());
    EXPECT_TRUE((*list->fileList)[3]->isFile());

    // The emulator checked the signature; recompute it from what arrived as well.
    const auto request = emulator().lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->path, "/listFiles.action");
    EXPECT_EQ(request->header("sessionKey"), session.sessionKey);
    EXPECT_EQ(request->header("Accept-Encoding"), "gzip");
    const auto date = request->header("Date");
    ASSERT_TRUE(date);
    const std::string signedText =
        "SessionKey=" + session.sessionKey + "&Operate=GET&RequestURI=/listFiles.action&Date=" + *date;
    EXPECT_EQ(request->header("Signature"), APIUtil::hmac_sha1(signedText, session.sessionSecret));
    EXPECT_TRUE(request->query.starts_with("folderId=-11&recursive=0&fileType=0&iconOption=0&mediaType=0&mediaAttr=0&"
                                           "clientType="));
}

TEST_F(ListE2ETest, RequestWithoutParametersStartsItsQueryWithTheClientFacts) {
    signIn();
    CloudAPI::instance().getUserInfo(recorder);
    ASSERT_TRUE(recorder->heard.waitFor(1));
    EXPECT_EQ(recorder->heard.items().front().error.code, 0);

    const auto request = emulator().lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->path, "/getUserInfo.action");
    EXPECT_TRUE(request->query.starts_with("&clientType=CORVAIPHONE&version=")) << request->query;
    EXPECT_TRUE(request->query.ends_with("&clientSn=" + CmnFunc::URLEncode(uniqueGlobalDeviceIdentifier())))
        << request->query;
}

TEST_F(ListE2ETest, WrongSignatureIsRefused) {
    const auto session = signIn();
    APIUtil::setSessionSecret("not-the-session-secret");
    CloudAPI::instance().listFiles(rootRequest(), recorder);
    ASSERT_TRUE(recorder->heard.waitFor(1));

    const Heard heard = recorder->heard.items().front();
    EXPECT_EQ(heard.callback, "listFilesResponse");
    EXPECT_EQ(heard.error.code, 2005);   // "InvalidSignature"
    EXPECT_FALSE(heard.record);
    EXPECT_EQ(APIUtil::getSessionKey(), session.sessionKey);   // only a rejected session key is dropped
}

TEST_F(ListE2ETest, RejectedSessionClearsKeyAndUserRecordAndNotifiesBeforeTheDelegate) {
    const auto session = signIn();
    APIUtil::setUserInfo(std::make_shared<CARespUserInfo>());
    std::optional<std::string> keyWhenNotified = "not notified";
    auto observer = platform::NotificationCenter::defaultCenter().observe(
        CAInvalidSessionKeyNotification, nullptr,
        [&](const platform::Notification&) { keyWhenNotified = APIUtil::getSessionKey(); });
    ASSERT_TRUE(emulator().expireSession(session.sessionKey));

    CloudAPI::instance().listFiles(rootRequest(), recorder);
    ASSERT_TRUE(recorder->heard.waitFor(2));

    EXPECT_THAT(recorder->names(), ElementsAre(CAInvalidSessionKeyNotification, "listFilesResponse"));
    EXPECT_EQ(recorder->last("listFilesResponse")->error.code, 2004);
    EXPECT_FALSE(recorder->last("listFilesResponse")->record);
    EXPECT_EQ(keyWhenNotified, std::nullopt);
    EXPECT_EQ(APIUtil::getSessionKey(), std::nullopt);
    EXPECT_EQ(APIUtil::getUserInfo(), nullptr);
    EXPECT_EQ(APIUtil::getSessionSecret(), session.sessionSecret);
}

TEST_F(ListE2ETest, NothingIsSentWithoutNetworkOrSession) {
    struct Case {
        const char* name;
        bool signedIn;
        platform::NetworkStatus network;
        std::int64_t code;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"no network", true, platform::NetworkStatus::NotReachable, 3003, {"listFilesResponse"}},
        {"no session", false, platform::NetworkStatus::ReachableViaWWAN, 4001,
         {CAInvalidSessionKeyNotification, "listFilesResponse"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetClientSession();
        if (c.signedIn) signIn();
        platform::Reachability::setNetworkStatus(c.network);
        auto recorder = std::make_shared<Recorder>();
        CloudAPI::instance().listFiles(rootRequest(), recorder);
        ASSERT_TRUE(recorder->heard.waitFor(c.heard.size()));
        EXPECT_EQ(recorder->names(), c.heard);
        EXPECT_EQ(recorder->last("listFilesResponse")->error.code, c.code);
        EXPECT_EQ(emulator().requestCount("/listFiles.action"), 0);
    }
}

TEST_F(ListE2ETest, TaskCancelledBeforeItStartsCallsNobody) {
    signIn();
    {
        QueueHold hold;
        auto task = CloudAPI::instance().listFiles(rootRequest(), recorder);
        CloudAPI::instance().cancelTask(task);
    }
    auto sentinel = std::make_shared<Recorder>();
    CloudAPI::instance().getFolderInfo({.folderId = kRootFolder}, {}, sentinel);
    ASSERT_TRUE(sentinel->heard.waitFor(1));
    ASSERT_TRUE(waitForQueueIdle());

    EXPECT_THAT(recorder->names(), IsEmpty());
    EXPECT_EQ(emulator().requestCount("/listFiles.action"), 0);
}

TEST_F(ListE2ETest, TaskCancelledDuringItsExchangeCallsBackOnceWith4000) {
    // A service that holds the request until the test lets it go.
    httplib::Server stub;
    const testsupport::Signal arrived;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    stub.Get("/listFiles.action", [&](const httplib::Request&, httplib::Response& response) {
        arrived.set();
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
        response.set_content("<listFiles><lastRev>1</lastRev></listFiles>", "text/xml");
    });
    const int port = stub.bind_to_any_port("127.0.0.1");
    std::thread server([&] { stub.listen_after_bind(); });
    const auto letGo = [&] {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        stub.stop();
        server.join();
    };
    CloudAPI::instance().setServerUrl("http://127.0.0.1:" + std::to_string(port));
    signIn();

    auto task = CloudAPI::instance().listFiles(rootRequest(), recorder);
    const bool reached = arrived.arrived();
    if (reached) CloudAPI::instance().cancelTask(task);
    const bool heard = recorder->heard.waitFor(1);
    letGo();
    ASSERT_TRUE(reached);
    ASSERT_TRUE(heard);
    ASSERT_TRUE(waitForQueueIdle());

    ASSERT_THAT(recorder->names(), ElementsAre("listFilesResponse"));
    EXPECT_EQ(recorder->heard.items().front().error.code, 4000);
    EXPECT_FALSE(recorder->heard.items().front().record);
}

TEST_F(ListE2ETest, KeepAliveGoesFirstAndListsOvertakeNormalRequests) {
    signIn();
    {
        QueueHold hold;
        auto& api = CloudAPI::instance();
        api.getUserInfo(recorder);
        api.getUserInfoExt(recorder);
        api.listFiles(rootRequest(), recorder);
        api.keepUserSession(recorder);
        CloudAPITaskManager::instance().setMaxConcurrentOperationCount(1);
        ASSERT_TRUE(recorder->heard.waitFor(4));
    }
    EXPECT_THAT(recorder->names(),
                ElementsAre("keepUserSessionResponse", "listFilesResponse", "getUserInfoResponse", "getUserInfoExtResponse"));
    for (const Heard& heard : recorder->heard.items()) EXPECT_EQ(heard.error.code, 0) << heard.callback;
}

TEST_F(ListE2ETest, ReadOperationsDeliverTheirRecords) {
    signIn();
    auto& api = CloudAPI::instance();

    CAReqListFile recursive = rootRequest();
    recursive.recursive = 1;
    api.listFiles(recursive, recorder);
    api.getFolderInfo({.folderId = kRootFolder, .folderPath = "Documents/Reports"}, 7, recorder);
    api.getFileInfo({.fileId = 0, .filePath = "Documents/welcome.txt"}, recorder);
    CAReqSearchFile search;
    search.folderId = kRootFolder;
    search.recursive = 1;
    search.fileName = "TXT";
    search.mediaType = 0;
    search.orderBy = "filename";
    api.searchFile(search, recorder);
    CAReqListFile media = rootRequest();
    media.recursive = 1;
    media.pageSize = 2;
    media.pageNum = 1;
    api.listMediaFiles(media, "media", recorder);
    ASSERT_TRUE(recorder->heard.waitFor(5));
    for (const Heard& heard : recorder->heard.items()) EXPECT_EQ(heard.error.code, 0) << heard.callback;

    const auto tree = std::dynamic_pointer_cast<CARespListFiles>(recorder->last("listFilesResponse")->record);
    ASSERT_TRUE(tree && tree->fileList);
    const auto& documents = *(*tree->fileList)[0];
    EXPECT_EQ(documents.fileName, "Documents");
    EXPECT_THAT(namesOf(documents.fileList), ElementsAre("Reports", "shopping-list.txt", "welcome.txt"));
    EXPECT_THAT(namesOf(documents.fileList[0]->fileList), ElementsAre("2026-q1.txt"));

    const auto folder = recorder->last("getFolderInfoResponse");
    EXPECT_EQ(std::dynamic_pointer_cast<CARespFile>(folder->record)->fileName, "Reports");
    EXPECT_EQ(folder->context, platform::Value(7));

    const auto file = std::dynamic_pointer_cast<CARespFile>(recorder->last("getFileInfoResponse")->record);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileName, "welcome.txt");
    EXPECT_EQ(file->fileSize, 23);
    EXPECT_TRUE(file->isFile());

    const auto found = recorder->last("searchFileResponse");
    EXPECT_EQ(found->folderId, kRootFolder);
    ASSERT_TRUE(found->list);
    EXPECT_THAT(namesOf(*found->list), ElementsAre("2026-q1.txt", "shopping-list.txt", "welcome.txt"));

    const auto mediaList = recorder->last("listMediaFilesResponse");
    EXPECT_EQ(mediaList->context, platform::Value("media"));
    const auto mediaFiles = std::dynamic_pointer_cast<CARespListMediaFiles>(mediaList->record);
    ASSERT_TRUE(mediaFiles && mediaFiles->fileList);
    EXPECT_EQ(mediaFiles->nCount, 5);   // every file below the root
    EXPECT_EQ(mediaFiles->fileList->size(), 2u);
}

TEST_F(ListE2ETest, BlockRequestsDeliverTheirRecords) {
    signIn();
    Inbox<BlockResult<CARespListFiles>> lists;
    Inbox<BlockResult<CARespListMediaFiles>> media;
    Inbox<BlockResult<CARespFile>> folders;

    CAReqListFile request = rootRequest();
    request.fileType = 2;   // folders only
    request.pageSize = 2;
    request.pageNum = 1;
    request.orderBy = "filename";
    request.descending = true;
    CAListFilesBlock().listFilesApi(request, [&](std::shared_ptr<CARespListFiles> list, const CloudAPIError& error) {
        lists.put({list, error});
    });
    CAListMediaFilesBlock().listMediaFilesApi(rootRequest(), [&](auto list, const CloudAPIError& error) {
        media.put({list, error});
    });
    CAGetFolderInfoBlock().getFolderInfoApi({.folderId = kRootFolder, .folderPath = "Photos"},
                                            [&](auto folder, const CloudAPIError& error) { folders.put({folder, error}); });
    ASSERT_TRUE(lists.waitFor(1));
    ASSERT_TRUE(media.waitFor(1));
    ASSERT_TRUE(folders.waitFor(1));

    const auto list = lists.items().front();
    EXPECT_EQ(list.error.code, 0);
    ASSERT_TRUE(list.record && list.record->fileList);
    EXPECT_THAT(namesOf(*list.record->fileList), ElementsAre("Photos", "Music"));
    EXPECT_EQ(media.items().front().error.code, 0);
    ASSERT_TRUE(media.items().front().record);
    EXPECT_EQ(media.items().front().record->nCount, 1);   // notes.md, the root's only file
    EXPECT_EQ(folders.items().front().error.code, 0);
    ASSERT_TRUE(folders.items().front().record);
    EXPECT_EQ(folders.items().front().record->fileName, "Photos");
}

TEST_F(ListE2ETest, MissingFolderIsTheServicesError) {
    signIn();
    Inbox<BlockResult<CARespFile>> folders;
    CAGetFolderInfoBlock().getFolderInfoApi({.folderId = 987654}, [&](auto folder, const CloudAPIError& error) {
        folders.put({folder, error});
    });
    ASSERT_TRUE(folders.waitFor(1));
    EXPECT_EQ(folders.items().front().error.code, 1001);   // "FileNotFound"
    EXPECT_FALSE(folders.items().front().record);
}

}  // namespace
}  // namespace cloudtest
