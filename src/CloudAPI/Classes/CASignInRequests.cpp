// The starting operations of the sign-in and session family: facade and block request.
#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAParamList.h"
#include "CloudAPI/Classes/CASignInTasks.h"
#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "CloudAPI/Classes/UserSessionInfo.h"

namespace {

constexpr std::int32_t kUserLogin = 0;
constexpr std::int32_t kLoginByOpenVeltoAccessToken = 1;
constexpr std::int32_t kUserVerifyApply = 5;
constexpr std::int32_t kKeepUserSession = 7;
constexpr std::int32_t kUserLogout = 8;
constexpr std::int32_t kGetSafeAccessKey = 44;
constexpr std::int32_t kSafeAccessKeyLogin = 45;
constexpr std::int32_t kReportToken = 63;
constexpr std::int32_t kGetCancelBindCode = 10065;
constexpr std::int32_t kCancleSafeMobile = 10066;

}  // namespace

CloudAPI::TaskPtr CloudAPI::userLogin(std::optional<std::string> loginName, std::optional<std::string> password,
                                      std::shared_ptr<CADelegateGetUserInfo> delegate) {
    CAParamList params;
    params.add("loginName", loginName).add("password", password);
    return getTask(kUserLogin, params.take(), std::move(delegate));
}

CloudAPI::TaskPtr CloudAPI::keepUserSession(std::shared_ptr<CADelegateKeepUserSession> delegate) {
    if (!APIUtil::isEmptyStr(APIUtil::getSessionKey())) return getTask(kKeepUserSession, {}, std::move(delegate));
    // Signed out: the refused request would post the invalid-session notification, which signs the
    // user in again. Nothing is sent; a waiting delegate still hears why, on the queue.
    if (delegate) {
        auto task = CloudAPITaskFactory::getCloudAPITask(kKeepUserSession, {}, std::shared_ptr<CADelegate>());
        CloudAPITaskManager::instance().addOperation([task = std::move(task), delegate = std::move(delegate)] {
            delegate->keepUserSessionResponse(*task, CloudAPIError::errorWithCode(CloudAPIError::kNotSignedIn));
        });
    }
    return nullptr;
}

CloudAPI::TaskPtr CloudAPI::userLogout(std::shared_ptr<CADelegateUserLogout> delegate) {
    return getTask(kUserLogout, {}, std::move(delegate));
}

CloudAPI::TaskPtr CloudAPI::getSafeAccessKey(std::shared_ptr<CADelegateGetSafeAccessKey> delegate) {
    return getTask(kGetSafeAccessKey, {}, std::move(delegate));
}

CloudAPI::TaskPtr CloudAPI::safeAccessKeyLogin(std::optional<std::string> accessKey,
                                               std::shared_ptr<CADelegateSafeAccessKeyLogin> delegate) {
    CAParamList params;
    params.add("accessKey", accessKey);
    return getTask(kSafeAccessKeyLogin, params.take(), std::move(delegate));
}

CloudAPI::TaskPtr CloudAPI::getCancelBindCode(std::shared_ptr<CADelegateGetCancelBindCode> delegate) {
    return getTask(kGetCancelBindCode, {}, std::move(delegate));
}

CloudAPI::TaskPtr CloudAPI::cancleSafeMobile(std::optional<std::string> cancelKey,
                                             std::shared_ptr<CADelegateCancleSafeMobile> delegate) {
    CAParamList params;
    params.add("cancelKey", cancelKey);
    return getTask(kCancleSafeMobile, params.take(), std::move(delegate));
}

CloudAPI::TaskPtr CloudAPI::userVerifyApply(std::optional<std::string> mobile,
                                            std::shared_ptr<CADelegateUserVerifyApply> delegate) {
    return getTask(kUserVerifyApply, {{"mobile", mobile.value_or("")}}, std::move(delegate));
}

CloudAPI::TaskPtr CloudAPI::reportToken(std::optional<std::string> deviceToken,
                                        std::shared_ptr<CADelegateReportToken> delegate) {
    CAParamList params;
    params.add("deviceToken", deviceToken);
    return getTask(kReportToken, params.take(), std::move(delegate));
}

CABlockBase::TaskPtr CALoginByOpenVeltoAccessTokenBlock::loginByOpenVeltoAccessToken(
    std::optional<std::string> accessToken, Block block) {
    CAParamList params;
    params.add("accessToken", accessToken);
    return getTask(kLoginByOpenVeltoAccessToken, params.take(), recordBlock(std::move(block)));
}
