// The client against the loopback emulator: a temporary sandbox, a manual clock, the demo account,
// and collectors for what arrives on the queue threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CASignInTasks.h"
#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "server/emulator.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"

namespace cloudtest {

inline constexpr const char* kDemoLogin = "demo";
inline constexpr const char* kDemoPassword = "velto-demo-2026";
inline constexpr std::int64_t kRootFolder = -11;
inline constexpr std::int64_t kPrivateFolder = -10;

// Values that arrive on other threads, collected in order; each arrival wakes the main loop.
template <class T>
class Inbox {
public:
    void put(T value) {
        {
            std::lock_guard lock(mutex_);
            items_.push_back(std::move(value));
        }
        platform::RunLoop::main().post([] {});
    }
    std::vector<T> items() const {
        std::lock_guard lock(mutex_);
        return items_;
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    // Runs the main loop until `count` items arrived (at most 10 s of real time).
    bool waitFor(std::size_t count) const {
        return testsupport::runMainUntil([&] { return size() >= count; });
    }

private:
    mutable std::mutex mutex_;
    std::vector<T> items_;
};

// One callback (or notification) as a delegate heard it.
struct Heard {
    Heard(std::string callback, CloudAPIError error, CloudAPITask* task)
        : callback(std::move(callback)), error(std::move(error)), task(task) {}

    std::string callback;
    CloudAPIError error;
    CloudAPITask* task;
    std::shared_ptr<platform::Object> record;   // the record argument, when the callback has one
    std::int64_t folderId = 0;
    std::int32_t mediaType = 0;
    platform::Value context;
    std::optional<CAFileList> list;   // the search result
};

// A delegate of every operation of the listing, sign-in and user-information families, which also
// hears CAInvalidSessionKeyNotification (in the same order as its callbacks).
class Recorder : public CADelegateListFiles,
                 public CADelegateListMediaFiles,
                 public CADelegateFolderInfo,
                 public CADelegateFileInfo,
                 public CADelegateSearchFile,
                 public CADelegateKeepUserSession,
                 public CADelegateUserLogout,
                 public CADelegateGetSafeAccessKey,
                 public CADelegateSafeAccessKeyLogin,
                 public CADelegateGetCancelBindCode,
                 public CADelegateCancleSafeMobile,
                 public CADelegateUserVerifyApply,
                 public CADelegateReportToken,
                 public CADelegateGetUserInfo,
                 public CADelegateGetUserInfoExt,
                 public CADelegateUpdateUserInfoExt,
                 public CADelegateGetBatchUserInfo {
public:
    Recorder();

    Inbox<Heard> heard;

    // The callbacks heard so far, by name, in order.
    std::vector<std::string> names() const;
    // The last one heard with that name.
    std::optional<Heard> last(const std::string& callback) const;

    void listFilesResponse(CloudAPITask& task, std::int64_t folderId, std::shared_ptr<CARespListFiles> listFiles,
                           const platform::Value& context, const CloudAPIError& error) override;
    void listMediaFilesResponse(CloudAPITask& task, std::int64_t folderId,
                                std::shared_ptr<CARespListMediaFiles> listMediaFiles, const platform::Value& context,
                                const CloudAPIError& error) override;
    void getFolderInfoResponse(CloudAPITask& task, std::shared_ptr<CARespFile> folder, const platform::Value& context,
                               const CloudAPIError& error) override;
    void getFileInfoResponse(CloudAPITask& task, std::shared_ptr<CARespFile> file, const CloudAPIError& error) override;
    void searchFileResponse(CloudAPITask& task, std::int64_t folderId, std::int32_t mediaType,
                            const std::optional<CAFileList>& searchFileList, const CloudAPIError& error) override;
    void keepUserSessionResponse(CloudAPITask& task, const CloudAPIError& error) override;
    void userLogoutResponse(CloudAPITask& task, const CloudAPIError& error) override;
    void getSafeAccessKey(CloudAPITask& task, const CloudAPIError& error) override;
    void safeAccessKeyLogin(CloudAPITask& task, const CloudAPIError& error) override;
    void getCancelBindCode(CloudAPITask& task, const CloudAPIError& error) override;
    void cancleSafeMobile(CloudAPITask& task, const CloudAPIError& error) override;
    void userVerifyApplyResponse(CloudAPITask& task, const CloudAPIError& error) override;
    void reportTokenResponse(CloudAPITask& task, const CloudAPIError& error) override;
    void getUserInfoResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfo> userInfo,
                             const CloudAPIError& error) override;
    void getUserInfoExtResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                const CloudAPIError& error) override;
    void updateUserInfoExtResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                   const CloudAPIError& error) override;
    void getBatchUserInfo(CloudAPITask& task, std::shared_ptr<CARespGetBatchUserInfo> userLists,
                          const CloudAPIError& error) override;

private:
    void hear(Heard heard) { this->heard.put(std::move(heard)); }

    std::shared_ptr<platform::NotificationCenter::Token> invalidSession_;
};

// The result a block request hands over.
template <class R>
struct BlockResult {
    std::shared_ptr<R> record;
    CloudAPIError error;
};

// A clean client session before and after each test.
void resetClientSession();

// Blocks the general queue (no task starts) while it lives.
class QueueHold {
public:
    QueueHold();
    ~QueueHold();
    QueueHold(const QueueHold&) = delete;
    QueueHold& operator=(const QueueHold&) = delete;
};

// Runs the main loop until the general queue has no task left (at most 10 s of real time).
bool waitForQueueIdle();

// A manual clock, a temporary sandbox, the emulator with the demo account and the client pointed at
// it, trusting its certificate authority.
class EmulatorTest : public testsupport::ClockFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    emu::Emulator& emulator() { return *emulator_; }
    // Stores a fresh demo session as the client's (no request).
    emu::SessionGrant signIn();

private:
    std::optional<TemporarySandbox> sandbox_;
    std::unique_ptr<emu::Emulator> emulator_;
};

// The service's codes for a name already taken and for a file that does not exist.
inline constexpr std::int64_t kFileAlreadyExists = 1000;
inline constexpr std::int64_t kFileNotFound = 1001;

// The names of the listed files, in their order.
inline std::vector<std::string> namesOf(const CAFileList& files) {
    std::vector<std::string> names;
    for (const auto& file : files) names.push_back(file->fileName);
    return names;
}

}  // namespace cloudtest
