// Facade operations and task registrations for microblog binding.
#include "CAFacadeMicroblog.h"

#include "APIUtil.h"
#include "CAMicroblogTasks.h"
#include "CAParamList.h"
#include "CloudAPITaskFactory.h"

CV_REGISTER_CLASS(CATaskCheckMicroblogBind, "CATaskCheckMicroblogBind", "CloudAPITask");
CV_REGISTER_CLASS(CATaskListMicroblogBind, "CATaskListMicroblogBind", "CloudAPITask");
CV_REGISTER_CLASS(CATaskXauthBindMicroblog, "CATaskXauthBindMicroblog", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetMicroblogOAuthUrl, "CATaskGetMicroblogOAuthUrl", "CloudAPITask");
CV_REGISTER_CLASS(CATaskUnbindMicroblog, "CATaskUnbindMicroblog", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetMicroblogShareFileMsg, "CATaskGetMicroblogShareFileMsg", "CloudAPITask");
CV_REGISTER_CLASS(CATaskMicroblogShareFile, "CATaskMicroblogShareFile", "CloudAPITask");
CV_REGISTER_CLASS(CARespMicroblogBind, "CARespMicroblogBind", "NSObject");

namespace {

constexpr std::int32_t kCheckMicroblogBind = 48;
constexpr std::int32_t kListMicroblogBind = 49;
constexpr std::int32_t kXauthBindMicroblog = 50;
constexpr std::int32_t kGetMicroblogOAuthUrl = 51;
constexpr std::int32_t kUnbindMicroblog = 52;
constexpr std::int32_t kGetMicroblogShareFileMsg = 53;
constexpr std::int32_t kMicroblogShareFile = 54;

std::string codeText(std::int32_t code) { return APIUtil::stringFromMicroblogCode(code).value_or(""); }

}  // namespace

std::span<const CATaskRegistration> microblogTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {kCheckMicroblogBind, "CATaskCheckMicroblogBind"},
        {kListMicroblogBind, "CATaskListMicroblogBind"},
        {kXauthBindMicroblog, "CATaskXauthBindMicroblog"},
        {kGetMicroblogOAuthUrl, "CATaskGetMicroblogOAuthUrl"},
        {kUnbindMicroblog, "CATaskUnbindMicroblog"},
        {kGetMicroblogShareFileMsg, "CATaskGetMicroblogShareFileMsg"},
        {kMicroblogShareFile, "CATaskMicroblogShareFile"},
    };
    return kTasks;
}

CATaskPtr CAFacadeMicroblog::checkMicroblogBind(std::shared_ptr<CADelegateCheckMicroblogBind> delegate) {
    return caQueueTask(kCheckMicroblogBind, {}, std::move(delegate));
}

CATaskPtr CAFacadeMicroblog::listMicroblogBind(std::shared_ptr<CADelegateListMicroblogBind> delegate) {
    return caQueueTask(kListMicroblogBind, {}, std::move(delegate));
}

CATaskPtr CAFacadeMicroblog::xauthBindMicroblog(const CAReqXauthBindMicroblog& request,
                                                std::shared_ptr<CADelegateXauthBindMicroblog> delegate) {
    CAParamList params;
    params.add("microblogCode", codeText(request.microblogCode))
        .add("microblogUsername", request.microblogUsername)
        .add("microblogPassword", request.microblogPassword);
    return caQueueTask(kXauthBindMicroblog, params.take(), std::move(delegate));
}

CATaskPtr CAFacadeMicroblog::getMicroblogOAuthUrl(std::int32_t microblogCode,
                                                  std::shared_ptr<CADelegateGetMicroblogOAuthUrl> delegate) {
    return caQueueTask(kGetMicroblogOAuthUrl, {{"microblogCode", codeText(microblogCode)}}, std::move(delegate));
}

CATaskPtr CAFacadeMicroblog::unbindMicroblog(std::int32_t microblogCode,
                                             std::shared_ptr<CADelegateUnbindMicroblog> delegate) {
    return caQueueTask(kUnbindMicroblog, {{"microblogCode", codeText(microblogCode)}}, std::move(delegate));
}

CATaskPtr CAFacadeMicroblog::getMicroblogShareFileMsg(std::int64_t fileId,
                                                      std::shared_ptr<CADelegateGetMicroblogShareFileMsg> delegate) {
    return caQueueTask(kGetMicroblogShareFileMsg, {{"fileId", fileId}}, std::move(delegate));
}

CATaskPtr CAFacadeMicroblog::microblogShareFile(std::optional<std::string> shareFileMsg, std::int64_t fileId,
                                                std::shared_ptr<CADelegateMicroblogShareFile> delegate) {
    CAParamList params;
    params.add("fileId", fileId).add("shareFileMsg", shareFileMsg.value_or(""));
    return caQueueTask(kMicroblogShareFile, params.take(), std::move(delegate));
}
