// Facade operations, block requests and task registrations for preview, online content and
// playback addresses.
#include "CAFacadePreview.h"

#include "CAParamList.h"
#include "CAPreviewTasks.h"
#include "CloudAPITaskFactory.h"

CV_REGISTER_CLASS(CATaskFilePreviewBlock, "CATaskFilePreviewBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskVideoPlayBlock, "CATaskVideoPlayBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetMovieOnlineContent, "CATaskGetMovieOnlineContent", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetDocumentOnlineContent, "CATaskGetDocumentOnlineContent", "CloudAPITask");
CV_REGISTER_CLASS(PlayUrlResult, "PlayUrlResult", "NSObject");

namespace {

constexpr std::int32_t kGetMovieOnlineContent = 10000;
constexpr std::int32_t kGetDocumentOnlineContent = 10001;
constexpr std::int32_t kFilePreview = 10029;
constexpr std::int32_t kVideoPlay = 10055;

platform::Dictionary onlineContentParams(std::int64_t fileId, std::optional<std::string> srcUrl) {
    CAParamList params;
    params.add("fileId", fileId).add("srcUrl", std::move(srcUrl));
    return params.take();
}

}  // namespace

std::span<const CATaskRegistration> previewTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {kGetMovieOnlineContent, "CATaskGetMovieOnlineContent"},
        {kGetDocumentOnlineContent, "CATaskGetDocumentOnlineContent"},
        {kFilePreview, "CATaskFilePreviewBlock"},
        {kVideoPlay, "CATaskVideoPlayBlock"},
    };
    return kTasks;
}

CATaskPtr CAFacadePreview::getMovieOnlineContent(std::int64_t fileId, std::optional<std::string> srcUrl,
                                                 std::shared_ptr<CADelegateGetMovieOnlineContent> delegate) {
    return caQueueTask(kGetMovieOnlineContent, onlineContentParams(fileId, std::move(srcUrl)), std::move(delegate));
}

CATaskPtr CAFacadePreview::getDocumentOnlineContent(std::int64_t fileId, std::optional<std::string> srcUrl,
                                                    std::shared_ptr<CADelegateGetDocumentOnlineContent> delegate) {
    return caQueueTask(kGetDocumentOnlineContent, onlineContentParams(fileId, std::move(srcUrl)), std::move(delegate));
}

CABlockBase::TaskPtr CAFilePreviewBlock::filePreviewApi(std::int64_t fileId, Block block) {
    Completion completion;
    if (block) {
        completion = [block = std::move(block)](const platform::Value& result, const CloudAPIError& error) {
            block(result.asText(), error);
        };
    }
    return getTask(kFilePreview, {{"fileId", fileId}}, std::move(completion));
}

CABlockBase::TaskPtr CAVideoPlayBlock::videoPlayApi(const VideoPlayRequest& request, Block block) {
    platform::Dictionary params;
    if (request.fileId > 0) params.set("fileId", request.fileId);
    if (request.definiton > 0) params.set("definiton", request.definiton);
    if (request.procotolType > 0) params.set("procotolType", request.procotolType);
    return getTask(kVideoPlay, std::move(params), recordBlock(std::move(block)));
}
