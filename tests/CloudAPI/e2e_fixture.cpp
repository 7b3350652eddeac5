#include "e2e_fixture.h"

#include <atomic>
#include <thread>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPINotifications.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "support/emulator_client.h"

namespace cloudtest {

Recorder::Recorder() {
    invalidSession_ = platform::NotificationCenter::defaultCenter().observe(
        CAInvalidSessionKeyNotification, nullptr, [this](const platform::Notification& note) { hear(Heard(note.name, CloudAPIError(), nullptr)); });
}

std::vector<std::string> Recorder::names() const {
    std::vector<std::string> names;
    for (const Heard& one : heard.items()) names.push_back(one.callback);
    return names;
}

std::optional<Heard> Recorder::last(const std::string& callback) const {
    std::optional<Heard> found;
    for (Heard& one : heard.items())
        if (one.callback == callback) found = std::move(one);
    return found;
}

void Recorder::listFilesResponse(CloudAPITask& task, std::int64_t folderId, std::shared_ptr<CARespListFiles> listFiles,
                                 const platform::Value& context, const CloudAPIError& error) {
    Heard heard{"listFilesResponse", error, &task};
    heard.record = listFiles;
    heard.folderId = folderId;
    heard.context = context;
    hear(std::move(heard));
}

void Recorder::listMediaFilesResponse(CloudAPITask& task, std::int64_t folderId,
                                      std::shared_ptr<CARespListMediaFiles> listMediaFiles,
                                      const platform::Value& context, const CloudAPIError& error) {
    Heard heard{"listMediaFilesResponse", error, &task};
    heard.record = listMediaFiles;
    heard.folderId = folderId;
    heard.context = context;
    hear(std::move(heard));
}

void Recorder::getFolderInfoResponse(CloudAPITask& task, std::shared_ptr<CARespFile> folder,
                                     const platform::Value& context, const CloudAPIError& error) {
    Heard heard{"getFolderInfoResponse", error, &task};
    heard.record = folder;
    heard.context = context;
    hear(std::move(heard));
}

void Recorder::getFileInfoResponse(CloudAPITask& task, std::shared_ptr<CARespFile> file, const CloudAPIError& error) {
    Heard heard{"getFileInfoResponse", error, &task};
    heard.record = file;
    hear(std::move(heard));
}

void Recorder::searchFileResponse(CloudAPITask& task, std::int64_t folderId, std::int32_t mediaType,
                                  const std::optional<CAFileList>& searchFileList, const CloudAPIError& error) {
    Heard heard{"searchFileResponse", error, &task};
    heard.folderId = folderId;
    heard.mediaType = mediaType;
    heard.list = searchFileList;
    hear(std::move(heard));
}

void Recorder::keepUserSessionResponse(CloudAPITask& task, const CloudAPIError& error) {
    hear(Heard("keepUserSessionResponse", error, &task));
}

void Recorder::userLogoutResponse(CloudAPITask& task, const CloudAPIError& error) {
    hear(Heard("userLogoutResponse", error, &task));
}

void Recorder::getSafeAccessKey(CloudAPITask& task, const CloudAPIError& error) {
    hear(Heard("getSafeAccessKey", error, &task));
}

void Recorder::safeAccessKeyLogin(CloudAPITask& task, const CloudAPIError& error) {
    hear(Heard("safeAccessKeyLogin", error, &task));
}

void Recorder::getCancelBindCode(CloudAPITask& task, const CloudAPIError& error) {
    hear(Heard("getCancelBindCode", error, &task));
}

void Recorder::cancleSafeMobile(CloudAPITask& task, const CloudAPIError& error) {
    hear(Heard("cancleSafeMobile", error, &task));
}

void Recorder::userVerifyApplyResponse(CloudAPITask& task, const CloudAPIError& error) {
    hear(Heard("userVerifyApplyResponse", error, &task));
}

void Recorder::reportTokenResponse(CloudAPITask& task, const CloudAPIError& error) {
    hear(Heard("reportTokenResponse", error, &task));
}

void Recorder::getUserInfoResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfo> userInfo,
                                   const CloudAPIError& error) {
    Heard heard{"getUserInfoResponse", error, &task};
    heard.record = userInfo;
    hear(std::move(heard));
}

void Recorder::getUserInfoExtResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                      const CloudAPIError& error) {
    Heard heard{"getUserInfoExtResponse", error, &task};
    heard.record = userInfoExt;
    hear(std::move(heard));
}

void Recorder::updateUserInfoExtResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                         const CloudAPIError& error) {
    Heard heard{"updateUserInfoExtResponse", error, &task};
    heard.record = userInfoExt;
    hear(std::move(heard));
}

void Recorder::getBatchUserInfo(CloudAPITask& task, std::shared_ptr<CARespGetBatchUserInfo> userLists,
                                const CloudAPIError& error) {
    Heard heard{"getBatchUserInfo", error, &task};
    heard.record = userLists;
    hear(std::move(heard));
}

void resetClientSession() {
    APIUtil::setSessionKey(std::nullopt);
    APIUtil::setSessionSecret(std::nullopt);
    APIUtil::setEAccessToken(std::nullopt);
    APIUtil::setUserInfo(nullptr);
    APIUtil::setUserInfoExt(nullptr);
    APIUtil::setCurrentDate(std::nullopt);
    APIUtil::setHttpDate(std::nullopt);
    APIUtil::setKeepAlive(0);
    platform::RunLoop::main().runUntilIdle();
}

QueueHold::QueueHold() { CloudAPITaskManager::instance().setMaxConcurrentOperationCount(0); }

QueueHold::~QueueHold() { CloudAPITaskManager::instance().setMaxConcurrentOperationCount(CloudAPITaskManager::width()); }

bool waitForQueueIdle() {
    auto idle = std::make_shared<std::atomic<bool>>(false);
    std::thread([idle] {
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        *idle = true;
        platform::RunLoop::main().post([] {});
    }).detach();
    return testsupport::runMainUntil([&] { return idle->load(); });
}

void EmulatorTest::SetUp() {
    ClockFixture::SetUp();
    sandbox_.emplace();
    emulator_ = testsupport::startEmulatorForClient(sandbox_->home() + "/emulator");
    ASSERT_TRUE(emulator_);
    resetClientSession();
}

void EmulatorTest::TearDown() {
    resetClientSession();
    waitForQueueIdle();
    platform::Reachability::reset();
    CloudAPI::instance().setServerUrl({});
    platform::http::setExtraCAFile({});
    emulator_->stop();
    emulator_.reset();
    sandbox_.reset();
    ClockFixture::TearDown();
}

emu::SessionGrant EmulatorTest::signIn() {
    auto grant = emulator_->openSession(kDemoLogin);
    EXPECT_TRUE(grant);
    if (!grant) return {};
    APIUtil::setSessionKey(grant->sessionKey);
    APIUtil::setSessionSecret(grant->sessionSecret);
    return *grant;
}

}  // namespace cloudtest
