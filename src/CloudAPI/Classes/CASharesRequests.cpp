// Facade operations and task registrations for sharing files and cancelling shares.
#include "CAFacadeShares.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CAShareTasks.h"
#include "CloudAPITaskFactory.h"

CV_REGISTER_CLASS(CATaskCreateShareLink, "CATaskCreateShareLink", "CloudAPITask");
CV_REGISTER_CLASS(CATaskShareFile, "CATaskShareFile", "CloudAPITask");
CV_REGISTER_CLASS(CATaskCancelShareFile, "CATaskCancelShareFile", "CloudAPITask");
CV_REGISTER_CLASS(CATaskBeSharedFileTransfer, "CATaskBeSharedFileTransfer", "CloudAPITask");
CV_REGISTER_CLASS(CATaskSaveShareFileBlock, "CATaskSaveShareFileBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskActiveShareBlock, "CATaskActiveShareBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetShareFileDetailsBlock, "CATaskGetShareFileDetailsBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetBeShareFileDetailsBlock, "CATaskGetBeShareFileDetailsBlock", "CloudAPITask");
CV_REGISTER_CLASS(CAReqShareLink, "CAReqShareLink", "NSObject");
CV_REGISTER_CLASS(CARespShareLink, "CARespShareLink", "NSObject");

namespace {

constexpr std::int32_t kShareFile = 36;
constexpr std::int32_t kCreateShareLink = 37;
constexpr std::int32_t kCancelShareFile = 38;
constexpr std::int32_t kBeSharedFileTransfer = 39;
constexpr std::int32_t kSaveShareFileBlock = 10049;
constexpr std::int32_t kGetShareFileDetailsBlock = 10052;
constexpr std::int32_t kGetBeShareFileDetailsBlock = 10063;
constexpr std::int32_t kActiveShareBlock = 10096;

// The entries joined with "|"; the empty text when there is no list.
std::string joinedList(const std::optional<std::vector<std::string>>& list) {
    std::string text;
    if (!list) return text;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (i > 0) text += '|';
        text += (*list)[i];
    }
    return text;
}

// {"shareId"} when the id is above 0, else nothing.
platform::Dictionary shareIdParams(std::int64_t shareId) {
    platform::Dictionary params;
    if (shareId > 0) params.set("shareId", shareId);
    return params;
}

}  // namespace

std::span<const CATaskRegistration> shareTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {kShareFile, "CATaskShareFile"},
        {kCreateShareLink, "CATaskCreateShareLink"},
        {kCancelShareFile, "CATaskCancelShareFile"},
        {kBeSharedFileTransfer, "CATaskBeSharedFileTransfer"},
        {kSaveShareFileBlock, "CATaskSaveShareFileBlock"},
        {kGetShareFileDetailsBlock, "CATaskGetShareFileDetailsBlock"},
        {kGetBeShareFileDetailsBlock, "CATaskGetBeShareFileDetailsBlock"},
        {kActiveShareBlock, "CATaskActiveShareBlock"},
    };
    return kTasks;
}

// --- Facade

CATaskPtr CAFacadeShares::shareLinkFile(const CAReqShareLink& request,
                                        std::shared_ptr<CADelegateCreateShareLink> delegate) {
    // The share type travels as a 16-bit number.
    const std::int64_t shareType = static_cast<std::int16_t>(request.shareType);
    platform::Dictionary params{{"fileId", request.fileId}, {"shareType", shareType}};
    return caQueueTask(kCreateShareLink, std::move(params), std::move(delegate));
}

CATaskPtr CAFacadeShares::shareFile(std::int64_t fileId, const std::optional<std::vector<std::string>>& shareMobileList,
                                    const std::optional<std::vector<std::string>>& shareEmailList,
                                    std::shared_ptr<CADelegateShareFile> delegate) {
    platform::Dictionary params{{"fileId", fileId},
                                {"shareMobile", joinedList(shareMobileList)},
                                {"shareEmail", joinedList(shareEmailList)}};
    return caQueueTask(kShareFile, std::move(params), std::move(delegate));
}

CATaskPtr CAFacadeShares::cancelShareFile(std::int64_t fileId, std::int64_t shareId,
                                          std::shared_ptr<CADelegateCancelShareFile> delegate) {
    platform::Dictionary params;
    if (shareId != 0)
        params.set("shareId", shareId);
    else
        params.set("fileId", fileId);
    return caQueueTask(kCancelShareFile, std::move(params), std::move(delegate));
}

CATaskPtr CAFacadeShares::tranBeSharedFiles(std::int64_t beSharedFileId,
                                            std::shared_ptr<CADelegateBeSharedFileTransfer> delegate) {
    return caQueueTask(kBeSharedFileTransfer, platform::Dictionary{{"beSharedFileId", beSharedFileId}},
                       std::move(delegate));
}

CATaskPtr CAFacadeShares::tranBeSharedFilesInFolder(std::int64_t beSharedFileId, std::int64_t folderId,
                                                    std::shared_ptr<CADelegateBeSharedFileTransfer> delegate) {
    platform::Dictionary params{{"beSharedFileId", beSharedFileId}, {"parentFolderId", folderId}};
    return caQueueTask(kBeSharedFileTransfer, std::move(params), std::move(delegate));
}

// --- Block requests

CABlockBase::TaskPtr CASaveShareFileBlock::saveShareFileApi(const SaveShareFileRequest& request, Block block) {
    platform::Dictionary params = shareIdParams(request.shareId);
    if (!APIUtil::isEmptyStr(request.verifyCode)) params.set("verifyCode", *request.verifyCode);
    if (!APIUtil::isEmptyStr(request.accessCode)) params.set("accessCode", *request.accessCode);
    Completion completion;
    if (block)
        completion = [block = std::move(block)](const platform::Value& result, const CloudAPIError& error) {
            block(result.toInt(), error);
        };
    return getTask(kSaveShareFileBlock, std::move(params), std::move(completion));
}

CABlockBase::TaskPtr CAActiveShareBlock::activeShareApi(const ActiveShareRequest& request, Block block) {
    Completion completion;
    if (block)
        completion = [block = std::move(block)](const platform::Value&, const CloudAPIError& error) { block(error); };
    return getTask(kActiveShareBlock, shareIdParams(request.shareId), std::move(completion));
}

CABlockBase::TaskPtr CAGetShareFileDetailsBlock::getShareFileDetailsApi(const GetShareFileDetailsRequest& request,
                                                                        Block block) {
    Completion completion;
    if (block)
        completion = [block = std::move(block)](const platform::Value& result, const CloudAPIError&) {
            block(result.asObject<ShareFileDetails>());
        };
    return getTask(kGetShareFileDetailsBlock, shareIdParams(request.shareId), std::move(completion));
}

CABlockBase::TaskPtr CAGetBeShareFileDetailsBlock::getBeShareFileDetailsApi(const GetBeShareFileDetailsRequest& request,
                                                                            Block block) {
    return getTask(kGetBeShareFileDetailsBlock, shareIdParams(request.shareId), recordBlock(std::move(block)));
}
