#include "security/SafeMobileModifyProcessor.h"

#include <utility>

#include "CloudAPI/Classes/CASignInTasks.h"
#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "storage/Util.h"

// The tasks hold their delegate strongly; this one holds the processor weakly, so that the
// processor can end (and cancel its tasks) while they run.
class SafeMobileModifyProcessor::Receiver : public CADelegateUserVerifyApply, public CADelegateUpdateUserInfoExt {
public:
    explicit Receiver(std::weak_ptr<SafeMobileModifyProcessor> owner) : owner_(std::move(owner)) {}
    void userVerifyApplyResponse(CloudAPITask&, const CloudAPIError& error) override {
        if (const auto owner = owner_.lock()) owner->userVerifyApplyResponse(error);
    }
    void updateUserInfoExtResponse(CloudAPITask&, std::shared_ptr<CARespUserInfoExt> ext,
                                   const CloudAPIError& error) override {
        if (const auto owner = owner_.lock()) owner->updateUserInfoExtResponse(std::move(ext), error);
    }

private:
    std::weak_ptr<SafeMobileModifyProcessor> owner_;
};

SafeMobileModifyProcessor::~SafeMobileModifyProcessor() {
    CloudAPI::cancelTask(getCodeTaskId_);
    CloudAPI::cancelTask(updateTaskId_);
}

void SafeMobileModifyProcessor::getVerifyCodeForSafeMobile(const std::string& mobile, CodeBlock resultBlock) {
    if (getCodeTaskId_) {
        CloudAPI::cancelTask(getCodeTaskId_);
        getCodeTaskId_.reset();
    }
    onGetCodeResult_ = std::move(resultBlock);
    getCodeTaskId_ = CloudAPI::instance().userVerifyApply(mobile, std::make_shared<Receiver>(weak_from_this()));
}

bool SafeMobileModifyProcessor::updateSafeMobile(const std::string& mobile, const std::string& code,
                                                 UpdateBlock resultBlock) {
    if (!Util::isTelephone(mobile)) return false;
    if (updateTaskId_) {
        CloudAPI::cancelTask(updateTaskId_);
        updateTaskId_.reset();
    }
    onUpdateSafeMobile_ = std::move(resultBlock);
    CAReqUpdateUserInfoExt request;
    request.safeMobile = mobile;
    request.safeMobileVerifyCode = code;
    updateTaskId_ = CloudAPI::instance().updateUserInfoExt(request, std::make_shared<Receiver>(weak_from_this()));
    return true;
}

void SafeMobileModifyProcessor::userVerifyApplyResponse(const CloudAPIError& error) {
    if (onGetCodeResult_) onGetCodeResult_(error);
}

void SafeMobileModifyProcessor::updateUserInfoExtResponse(std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                                          const CloudAPIError& error) {
    if (onUpdateSafeMobile_) onUpdateSafeMobile_(std::move(userInfoExt), error);
}
