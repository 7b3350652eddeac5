// The facade of the cloud API: one starting operation per service operation. Each builds the
// request parameters, creates the task through the registry, queues it (on the main thread) and
// returns it; the answer reaches the delegate on the queue's worker thread. Any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

#include "CAFacadeShareLists.h"
#include "CAFacadeGroups.h"
#include "CAFacadeGroupMembers.h"
#include "CAFacadePhotos.h"
#include "CAFacadeContacts.h"
#include "CAFacadeFileChanges.h"
#include "CAFacadeTransfers.h"
#include "CAFacadeRecycleBin.h"
#include "CAFacadeShares.h"
#include "CAFacadePreview.h"
#include "CAFacadeMessages.h"
#include "CAFacadeRewards.h"
#include "CAFacadeUserActions.h"
#include "CAFacadeMicroblog.h"
#include "CAFacadeClientInfo.h"

namespace platform {
class OperationQueue;
}

class CloudAPITask;
class CADelegateTobraLogin;
class TobraLoginWebView;
class CADelegate;
class CARespUserInfo;
class CARespUserInfoExt;
struct CAReqListFile;
struct CAReqSearchFile;
struct CAReqFolderInfo;
struct CAReqFileInfo;
class CAReqUpdateUserInfoExt;
struct CAReqGetBatchUserInfo;
class CADelegateListFiles;
class CADelegateListMediaFiles;
class CADelegateFolderInfo;
class CADelegateFileInfo;
class CADelegateSearchFile;
class CADelegateGetUserInfo;
class CADelegateGetUserInfoExt;
class CADelegateUpdateUserInfoExt;
class CADelegateGetBatchUserInfo;
class CADelegateKeepUserSession;
class CADelegateUserLogout;
class CADelegateGetSafeAccessKey;
class CADelegateSafeAccessKeyLogin;
class CADelegateGetCancelBindCode;
class CADelegateCancleSafeMobile;
class CADelegateUserVerifyApply;
class CADelegateReportToken;

// The operation families beyond listing, sign-in and user information are mixed in from their own headers.
class CloudAPI : public CAFacadeShareLists, public CAFacadeGroups, public CAFacadeGroupMembers, public CAFacadePhotos, public CAFacadeContacts, public CAFacadeFileChanges, public CAFacadeTransfers,
                 public CAFacadeRecycleBin,
                 public CAFacadeShares,
                 public CAFacadePreview,
                 public CAFacadeMessages,
                 public CAFacadeRewards,
                 public CAFacadeUserActions,
                 public CAFacadeMicroblog,
                 public CAFacadeClientInfo {
public:
    using TaskPtr = std::shared_ptr<CloudAPITask>;

    static CloudAPI& instance();

    CloudAPI(const CloudAPI&) = delete;
    CloudAPI& operator=(const CloudAPI&) = delete;

    // The configured service address; empty until the host sets it.
    std::string serverUrl() const;
    void setServerUrl(std::string serverUrl);

    // Creates task `taskId` with these values and queues it on the general queue. Null, and nothing
    // queued, when the id has no registered class.
    TaskPtr getTask(std::int32_t taskId, platform::Dictionary params, std::shared_ptr<CADelegate> delegate);
    // Adds the task to `manager` on the main thread: at once when called there, else handed over
    // without waiting. Returns the task; null is passed through.
    static TaskPtr addTask(TaskPtr task, platform::OperationQueue& manager);
    // Cancels the task (null is ignored): a waiting one never runs and calls nobody, a running one
    // calls back once with 4000.
    static void cancelTask(const TaskPtr& task);

    // The records the user-information operations last stored (null when none).
    std::shared_ptr<CARespUserInfo> getUserInfo() const;
    std::shared_ptr<CARespUserInfoExt> getUserInfoExt() const;

    // The operator's web sign-in page with this delegate, loading; queues nothing. The caller holds
    // the view and places it on screen.
    std::shared_ptr<TobraLoginWebView> tobraLogin(std::shared_ptr<CADelegateTobraLogin> delegate);

    // --- Files and folders. List requests run at high queue priority.
    TaskPtr listFilesRecursive(std::int64_t folderId, std::int32_t recursive, std::int32_t iconOption,
                               std::shared_ptr<CADelegateListFiles> delegate);
    // The callback's context is {"pageNum", "mediaType"} of the request.
    TaskPtr listFiles(const CAReqListFile& request, std::shared_ptr<CADelegateListFiles> delegate);
    TaskPtr listFilesContext(const CAReqListFile& request, platform::Value context,
                             std::shared_ptr<CADelegateListFiles> delegate);
    TaskPtr listMediaFiles(const CAReqListFile& request, platform::Value context,
                           std::shared_ptr<CADelegateListMediaFiles> delegate);
    TaskPtr getFolderInfo(const CAReqFolderInfo& request, platform::Value context,
                          std::shared_ptr<CADelegateFolderInfo> delegate);
    TaskPtr getFileInfo(const CAReqFileInfo& request, std::shared_ptr<CADelegateFileInfo> delegate);
    TaskPtr searchFile(const CAReqSearchFile& request, std::shared_ptr<CADelegateSearchFile> delegate);

    // --- Sign-in and session.
    // Over TLS. On success stores the session and requests the user record and profile for the
    // delegate (it hears the profile when it also adopts CADelegateGetUserInfoExt); on failure
    // the delegate hears getUserInfoResponse with no record.
    TaskPtr userLogin(std::optional<std::string> loginName, std::optional<std::string> password,
                      std::shared_ptr<CADelegateGetUserInfo> delegate);
    // One keep-alive request (the cycle itself is APIUtil's). Signed out nothing is sent: the
    // delegate, when given, hears 4001 and null is returned.
    TaskPtr keepUserSession(std::shared_ptr<CADelegateKeepUserSession> delegate = nullptr);
    // Clears the user record now and the session as the request goes out.
    TaskPtr userLogout(std::shared_ptr<CADelegateUserLogout> delegate);
    TaskPtr getSafeAccessKey(std::shared_ptr<CADelegateGetSafeAccessKey> delegate);
    TaskPtr safeAccessKeyLogin(std::optional<std::string> accessKey,
                               std::shared_ptr<CADelegateSafeAccessKeyLogin> delegate);
    TaskPtr getCancelBindCode(std::shared_ptr<CADelegateGetCancelBindCode> delegate);
    TaskPtr cancleSafeMobile(std::optional<std::string> cancelKey, std::shared_ptr<CADelegateCancleSafeMobile> delegate);
    TaskPtr userVerifyApply(std::optional<std::string> mobile, std::shared_ptr<CADelegateUserVerifyApply> delegate);
    TaskPtr reportToken(std::optional<std::string> deviceToken, std::shared_ptr<CADelegateReportToken> delegate);

    // --- User information.
    TaskPtr getUserInfo(std::shared_ptr<CADelegateGetUserInfo> delegate);
    TaskPtr getUserInfoExt(std::shared_ptr<CADelegateGetUserInfoExt> delegate);
    TaskPtr updateUserInfoExt(const CAReqUpdateUserInfoExt& request, std::shared_ptr<CADelegateUpdateUserInfoExt> delegate);
    TaskPtr getBatchUserInfo(const CAReqGetBatchUserInfo& request, std::shared_ptr<CADelegateGetBatchUserInfo> delegate);

private:
    enum class Priority { Normal, High };

    CloudAPI() = default;
    // Creates the task, sets its context and priority, then queues it on the general queue.
    TaskPtr queueTask(std::int32_t taskId, platform::Dictionary params, std::shared_ptr<CADelegate> delegate,
                      platform::Value context = {}, Priority priority = Priority::Normal);

    mutable std::mutex mutex_;   // guards serverUrl_
    std::string serverUrl_;
};
