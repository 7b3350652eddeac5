/*
 * Sends shares through the cloud service and holds back those whose file is still uploading. A
 * direct share enters at excuteSpecifyAction: a cloud file goes straight to toShareMsg, while a
 * share of an unfinished upload joins a queue, which the upload notification later works off
 * through the same method. Requests carry an Answer object that turns the service's reply into a
 * toast, a notification for links and, in some cases, a coin. The queue is guarded by queueMutex_,
 * which is held only for the list operation itself, not while sending or showing toasts.
 */
#include "share/ShareManager.h"

#include <algorithm>

#include "CloudAPI/Classes/CAGroupFileTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAShareTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "discovery/FlowMarketingManager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/value.h"
#include "share/ShareObject.h"
#include "storage/FileSystemHelperNotifications.h"
#include "share/ShareToasts.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"

namespace {

// The first two are values of UMUploadStateKey in the upload notification; the other three are
// codes of a CloudAPIError.
constexpr std::int64_t kUploadFinished = 1;
constexpr std::int64_t kUploadFailed = 7;
constexpr std::int64_t kFileAlreadyExists = 1000;
constexpr std::int64_t kShareOverLimitedNumber = 6106;
constexpr std::int64_t kNoSuchUser = 2006;   // "NoSuchUser"

// Null for a type outside 1 to 4. Direct shares create their Answer with type 0, which has no link
// notification either.
const char* linkNotification(std::int32_t type) {
    switch (type) {
        case 1: return ExtractShareNofitication;
        case 2: return PUBLICShareNofitication;
        case 3: return AccessShareNofitication;
        case 4: return SocialShareNofitication;
        default: return nullptr;
    }
}

// Null when the share or its content is missing, or when the content is something else, such as a
// CARespFile. The pointer is borrowed and lasts only as long as the share's contentObj.
UploadObject* uploadOf(const std::shared_ptr<ShareObject>& share) {
    return share ? dynamic_cast<UploadObject*>(share->contentObj.get()) : nullptr;
}

}  // namespace

// The delegate of one cloud request of the engine: it knows the file and the link type asked for.
class ShareManager::Answer : public CADelegateCreateShareLink,
                             public CADelegateShareFile,
                             public CADelegateTransGroupSpaceFile {
public:
    Answer(std::int64_t fileId, std::int32_t linkType) : fileId_(fileId), linkType_(linkType) {}

    void createShareLinkResponse(CloudAPITask&, std::shared_ptr<CARespShareLink> link, std::int32_t,
                                 const CloudAPIError& error) override {
        // A failure shows its toast and is announced too, so that a screen waiting for the link
        // leaves its waiting state.
        if (error.code != 0) ShareManager::showResult(error);
        const char* name = linkNotification(linkType_);
        if (!name) return;
        platform::Dictionary info;
        // A success without a link object posts just the error entry and the file id, so observers
        // must check that "url" is present.
        if (link && error.code == 0) {
            info.set("url", platform::Value(link->url));
            if (linkType_ != 2) {
                info.set("accessUrl", platform::Value(link->accessUrl));
                info.set("accessCode", platform::Value(link->accessCode));
            }
        }
        info.set("error", platform::Value(std::make_shared<FSMErrorObject>(error)));
        info.set(kShareLinkFileIdKey, platform::Value(fileId_));
        platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
        // Of the link types, only the public one earns a coin.
        if (error.code == 0 && linkType_ == 2) FlowMarketingManager::instance().grantCoin();
    }

    void shareFileResponse(CloudAPITask&, std::int64_t, const CloudAPIError& error) override {
        ShareManager::showResult(error);
    }

    // Unlike shareFileResponse, a successful copy into a group space also grants a coin.
    void transGroupSpaceFilesResponse(CloudAPITask&, const CloudAPIError& error) override {
        ShareManager::showResult(error);
        if (error.code == 0) FlowMarketingManager::instance().grantCoin();
    }

private:
    std::int64_t fileId_;
    std::int32_t linkType_;
};

ShareManager& ShareManager::instance() {
    static auto* const manager = new ShareManager();   // never destroyed
    return *manager;
}

ShareManager::ShareManager() {
    uploadObserver_ = platform::NotificationCenter::defaultCenter().observe(
        UMUploadStateChangedNotification, nullptr,
        [](const platform::Notification& note) { ShareManager::instance().uploadStateChangedNotification(note); });
}

std::vector<std::shared_ptr<ShareObject>> ShareManager::objectArr() const {
    // The copy lets a caller walk the list while enqueue and dequeue change the original.
    // queueMutex_ is not recursive, so holding it during such a walk would deadlock at the first
    // dequeue.
    std::lock_guard lock(queueMutex_);
    return objectArr_;
}

void ShareManager::shareLinkFile(std::int64_t fileId, std::int32_t type) {
    CAReqShareLink request;
    request.fileId = fileId;
    request.shareType = type;
    CloudAPI::instance().shareLinkFile(request, std::make_shared<Answer>(fileId, type));
}

bool ShareManager::enqueue(const std::shared_ptr<ShareObject>& share) {
    std::lock_guard lock(queueMutex_);
    // Duplicates are recognised by pointer: a second ShareObject with the same recipients gets its
    // own place.
    if (std::find(objectArr_.begin(), objectArr_.end(), share) != objectArr_.end()) return false;
    objectArr_.push_back(share);
    return true;
}

void ShareManager::dequeue(const std::shared_ptr<ShareObject>& share) {
    std::lock_guard lock(queueMutex_);
    // Does nothing when the share is not queued, as with a first share of an upload that has
    // already finished.
    std::erase(objectArr_, share);
}

void ShareManager::excuteSpecifyAction(const std::shared_ptr<ShareObject>& share) {
    if (!share) return;
    if (std::dynamic_pointer_cast<CARespFile>(share->contentObj)) {
        showShareToast(ShareToastKind::Bottom, "正在处理");
        toShareMsg(share);
        return;
    }
    UploadObject* upload = uploadOf(share);
    if (!upload) return;
    // Example: A and B wait for upload U. When C arrives with hasSetInfo, the list is A, B, C;
    // enqueue refuses the first two and adds C. When U finishes, a bare share without hasSetInfo
    // comes in: it stays out of the list, and the queued shares are handled.
    auto list = getExistObj(upload);
    if (list.empty())
        list.push_back(share);
    else if (share->hasSetInfo && std::find(list.begin(), list.end(), share) == list.end())
        list.push_back(share);   // another target for the same upload joins the queue
    for (const auto& each : list) {
        if (!upload->finishedFile()) {
            enqueue(each);
            showShareToast(ShareToastKind::Bottom, "上传完成后会自动进行分享");
        } else if (each->hasSetInfo) {
            // Removed before sending, so that another finished notification for the same upload
            // does not find it again.
            dequeue(each);   // sent once
            toShareMsg(each);
        } else {
            // Its details were still not set when the upload ended, so the share is dropped
            // unsent.
            dequeue(each);
        }
    }
}

void ShareManager::toShareMsg(const std::shared_ptr<ShareObject>& share) {
    if (!share) return;
    // The -1 remains for a share without content or with an unfinished upload. excuteSpecifyAction
    // filters out both before it calls this.
    std::int64_t fileId = -1;
    if (const auto file = std::dynamic_pointer_cast<CARespFile>(share->contentObj)) {
        fileId = file->fileId;
    } else if (UploadObject* upload = uploadOf(share)) {
        if (const auto finished = upload->finishedFile()) fileId = finished->fileId;
    }
    auto& api = CloudAPI::instance();
    // The two e-mail kinds make the same request. A type not listed here, such as the initial 0,
    // sends nothing and shows no result.
    switch (share->ShareType) {
        case ShareObject::kToMobiles:
            api.shareFile(fileId, share->shareMobileList, std::nullopt, std::make_shared<Answer>(fileId, 0));
            break;
        case ShareObject::kToEmails:
        case ShareObject::kToPromotionEmails:
            api.shareFile(fileId, std::nullopt, share->shareEmailList, std::make_shared<Answer>(fileId, 0));
            break;
        case ShareObject::kToGroupSpace:
            transGroupSpaceFileIn(fileId, -1, share->spaceId);
            break;
        default:
            break;
    }
}

void ShareManager::transGroupSpaceFileIn(std::int64_t fileId, std::int64_t dstParentFolderId,
                                         std::int64_t dstGroupSpaceId) {
    CAReqTransGroupSpaceFile request;
    request.fileId = fileId;
    request.dstParentFolderId = dstParentFolderId;
    request.dstGroupSpaceId = dstGroupSpaceId;
    CloudAPI::instance().transGroupSpaceFileIn(request, std::make_shared<Answer>(fileId, 0));
}

// Compares addresses, not contents, so two upload objects for the same file count as different.
// Null is turned away first, because it would otherwise match queued shares that have no content.
std::vector<std::shared_ptr<ShareObject>> ShareManager::getExistObj(const platform::Object* content) const {
    const auto queue = objectArr();
    std::vector<std::shared_ptr<ShareObject>> found;
    if (!content) return found;
    for (const auto& share : queue)
        if (share->contentObj.get() == content) found.push_back(share);
    return found;
}

void ShareManager::removeAllObjects() {
    std::lock_guard lock(queueMutex_);
    objectArr_.clear();
}

std::string ShareManager::resultText(std::int64_t code) {
    if (code == 0) return "分享成功";
    if (code == kFileAlreadyExists) return "分享文件已存在";
    if (code == kShareOverLimitedNumber) return "您今天分享的次数已达上限";
    return "分享失败";
}

void ShareManager::showResult(const CloudAPIError& error) {
    const std::int64_t code = error.code;
    std::string text = resultText(code);
    // A recipient the service does not know: its own words say which.
    if (code == kNoSuchUser) text += "：" + error.localizedDescription();
    if (!platform::RunLoop::isMainThread()) {
        // The block captures copies of the code and text, because the error is only a reference
        // and may be gone when the block runs.
        platform::RunLoop::main().post([code, text] {
            showShareToast(code == 0 ? ShareToastKind::OK : ShareToastKind::Fail, text);
        });
        return;
    }
    showShareToast(code == 0 ? ShareToastKind::OK : ShareToastKind::Fail, text);
}

void ShareManager::uploadStateChangedNotification(const platform::Notification& note) {
    // The task posts itself as its UploadObject address; the queue holds it as a platform object.
    std::shared_ptr<platform::Object> task;
    // The comparison goes through uploadOf because a base subobject can lie at another address
    // than the UploadObject itself.
    for (const auto& share : objectArr())
        if (static_cast<const void*>(uploadOf(share)) == note.object) {
            task = share->contentObj;
            break;
        }
    // Uploads without a queued share end here, so their failures show no toast from this class.
    if (!task) return;
    const auto state = note.userInfo.find(UMUploadStateKey);
    // A missing state becomes -1, which matches neither case below.
    const std::int64_t value = state ? state->toInt() : -1;
    // Nothing is dequeued on failure: if the same upload object finishes later, its shares are
    // still sent.
    if (value == kUploadFailed) {
        const auto* upload = dynamic_cast<const UploadObject*>(task.get());
        showShareToast(ShareToastKind::BottomOfRoot, "\"" + upload->fileName() + "\"上传出错");
    } else if (value == kUploadFinished) {
        // The bare share only names the upload. With hasSetInfo false it is not sent itself, even
        // if the queue has been cleared in the meantime.
        auto bare = std::make_shared<ShareObject>();
        bare->contentObj = task;
        excuteSpecifyAction(bare);
    }
}
