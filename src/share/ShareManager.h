// The engine behind every share that goes through the cloud service: share links of the four link
// types (announced by one notification per type), direct shares to phone numbers, e-mail addresses
// and group spaces, and the queue of shares that wait for the end of an upload. Its toasts go
// through the share toast presenter (ShareToasts.h).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CloudAPIError;
class ShareObject;

namespace platform {
class Object;
struct Notification;
class NotificationCenter;
}

// Link notifications, by link type: 1 extract, 2 public, 3 private with an access code, 4 social.
// userInfo: "url", "accessUrl", "accessCode" (as the type carries them, on success), "error" (an FSMErrorObject; code 0 on success) and "fileId" (the file asked for).
// Posted on the thread of the answer, for failed requests too; observers move to the main thread.
inline constexpr const char* ExtractShareNofitication = "ExtractShareNofitication";
inline constexpr const char* PUBLICShareNofitication = "PUBLICShareNofitication";
inline constexpr const char* AccessShareNofitication = "AccessShareNofitication";
inline constexpr const char* SocialShareNofitication = "SocialShareNofitication";
inline constexpr const char* kShareLinkFileIdKey = "fileId";

class ShareManager {
public:
    static ShareManager& instance();

    // The shares waiting for their upload (a copy).
    std::vector<std::shared_ptr<ShareObject>> objectArr() const;

    // Asks for a link of the file: type 1 extract, 2 public, 3 private, 4 social.
    void shareLinkFile(std::int64_t fileId, std::int32_t type);
    // A direct share: a cloud file is sent now; a share of a running upload waits in the queue and
    // is sent once the upload finishes. Main thread.
    void excuteSpecifyAction(const std::shared_ptr<ShareObject>& share);
    // Sends the share now, by its type (2 phone numbers, 3 and 10 e-mail addresses, 9 a group).
    void toShareMsg(const std::shared_ptr<ShareObject>& share);
    // Copies the personal file into the group space (folder -1: the group's root).
    void transGroupSpaceFileIn(std::int64_t fileId, std::int64_t dstParentFolderId, std::int64_t dstGroupSpaceId);
    // The queued shares of that very content object; empty when there are none.
    std::vector<std::shared_ptr<ShareObject>> getExistObj(const platform::Object* content) const;
    void removeAllObjects();

    // The result toast of a direct share or a failed link; moves itself to the main thread.
    static void showResult(const CloudAPIError& error);
    // The text of a result code: "分享成功", "分享文件已存在", "您今天分享的次数已达上限", "分享失败".
    static std::string resultText(std::int64_t code);

    // The upload engine's state notification (main thread).
    void uploadStateChangedNotification(const platform::Notification& note);

    class Answer;

private:
    ShareManager();
    // Adds the share unless queued; whether it was added.
    bool enqueue(const std::shared_ptr<ShareObject>& share);
    void dequeue(const std::shared_ptr<ShareObject>& share);

    mutable std::mutex queueMutex_;
    std::vector<std::shared_ptr<ShareObject>> objectArr_;
    std::shared_ptr<void> uploadObserver_;
};
