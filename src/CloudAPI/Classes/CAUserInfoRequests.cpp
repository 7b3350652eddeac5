// The starting operations of the user-information family: facade and block request.
#include <cstdio>

#include "CloudAPI/Classes/CAParamList.h"
#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"

CV_REGISTER_CLASS(CARespGetBatchUserInfo, "CARespGetBatchUserInfo", "NSObject");
CV_REGISTER_CLASS(CARespGetBatchUserInfo_Item, "CARespGetBatchUserInfo_Item", "NSObject");

namespace {

constexpr std::int32_t kGetUserInfo = 2;
constexpr std::int32_t kGetUserInfoExt = 3;
constexpr std::int32_t kUpdateUserInfoExt = 4;
constexpr std::int32_t kGetBatchUserInfoBlock = 10053;
constexpr std::int32_t kGetBatchUserInfo = 10059;

}  // namespace

CloudAPI::TaskPtr CloudAPI::getUserInfo(std::shared_ptr<CADelegateGetUserInfo> delegate) {
    std::fprintf(stderr, "CloudAPI getUserInfo\n");
    return getTask(kGetUserInfo, {}, std::move(delegate));
}

CloudAPI::TaskPtr CloudAPI::getUserInfoExt(std::shared_ptr<CADelegateGetUserInfoExt> delegate) {
    std::fprintf(stderr, "CloudAPI getUserInfoExt\n");
    return getTask(kGetUserInfoExt, {}, std::move(delegate));
}

CloudAPI::TaskPtr CloudAPI::updateUserInfoExt(const CAReqUpdateUserInfoExt& request,
                                              std::shared_ptr<CADelegateUpdateUserInfoExt> delegate) {
    CAParamList params;
    params.add("nickname", request.nickname)
        .add("gender", request.gender)
        .add("birthday", request.birthday)
        .add("realname", request.realname)
        .add("mobile", request.mobile)
        .add("email", request.email)
        .add("idNumber", request.idNumber)
        .add("safeMobile", request.safeMobile)
        .add("safeMobileVerifyCode", request.safeMobileVerifyCode)
        .add("headPortrait", request.headPortrait);
    return getTask(kUpdateUserInfoExt, params.take(), std::move(delegate));
}

CloudAPI::TaskPtr CloudAPI::getBatchUserInfo(const CAReqGetBatchUserInfo& request,
                                             std::shared_ptr<CADelegateGetBatchUserInfo> delegate) {
    CAParamList params;
    params.add("account", request.account);
    return getTask(kGetBatchUserInfo, params.take(), std::move(delegate));
}

CABlockBase::TaskPtr CAGetBatchUserInfo::batchGetUserInfoApi(const CAReqGetBatchUserInfo& request, Block block) {
    CAParamList params;
    params.add("account", request.account);
    Completion completion;
    if (block) completion = [block = std::move(block)](const platform::Value&, const CloudAPIError& error) { block(error); };
    return getTask(kGetBatchUserInfoBlock, params.take(), std::move(completion));
}
