// Facade operations, block requests and task registrations for sign-in rewards, verification and
// account binding.
#include "CAFacadeRewards.h"

#include "APIUtil.h"
#include "CAParamList.h"
#include "CARewardTasks.h"
#include "CloudAPITaskFactory.h"

// These names are the same strings that the table below pairs with task numbers, so a renamed
// class has to be changed in both places.
CV_REGISTER_CLASS(CATaskUserSignCheck, "CATaskUserSignCheck", "CloudAPITask");
CV_REGISTER_CLASS(CATaskUserSign, "CATaskUserSign", "CloudAPITask");
// The block variants name the sign tasks as their parents, matching their C++ bases, from which
// they take the shared readers.
CV_REGISTER_CLASS(CATaskUserSignCheckBlock, "CATaskUserSignCheckBlock", "CATaskUserSignCheck");
CV_REGISTER_CLASS(CATaskUserSignBlock, "CATaskUserSignBlock", "CATaskUserSign");
CV_REGISTER_CLASS(CATaskGetUserCoin, "CATaskGetUserCoin", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGrantCoin, "CATaskGrantCoin", "CloudAPITask");
CV_REGISTER_CLASS(CATaskCheckUserTaskBlock, "CATaskCheckUserTaskBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskUserFeedback, "CATaskUserFeedback", "CloudAPITask");
CV_REGISTER_CLASS(CATaskCloudDimensionalBindTask, "CATaskCloudDimensionalBindTask", "CloudAPITask");
CV_REGISTER_CLASS(CARespUserSign, "CARespUserSign", "NSObject");

namespace {

// Each number appears twice below, once in the table that ties it to a class and once in the call
// that queues it. A new operation needs both, and its number must differ from the others.
constexpr std::int32_t kUserFeedback = 6;
constexpr std::int32_t kUserSignCheck = 41;
constexpr std::int32_t kUserSign = 42;
constexpr std::int32_t kCloudDimensionalBind = 10016;
constexpr std::int32_t kGrantCoin = 10021;
constexpr std::int32_t kCheckUserTask = 10023;
constexpr std::int32_t kGetUserCoin = 10032;
// Signing has two numbers, 42 answering a delegate and 10076 answering a block; the sign check has
// 41 and 10077 in the same way.
constexpr std::int32_t kUserSignBlock = 10076;
constexpr std::int32_t kUserSignCheckBlock = 10077;

// Builds the parameters for requests that carry one value; the optional is passed on as it is, so
// an absent value is left to CAParamList to handle.
platform::Dictionary single(const char* key, std::optional<std::string> value) {
    CAParamList params;
    params.add(key, std::move(value));
    return params.take();
}

}  // namespace

std::span<const CATaskRegistration> rewardTaskRegistrations() {
    // Static storage is required: the returned span does not own the entries and would dangle if
    // the array ended with the call.
    static constexpr CATaskRegistration kTasks[] = {
        {kUserFeedback, "CATaskUserFeedback"},
        {kUserSignCheck, "CATaskUserSignCheck"},
        {kUserSign, "CATaskUserSign"},
        {kCloudDimensionalBind, "CATaskCloudDimensionalBindTask"},
        {kGrantCoin, "CATaskGrantCoin"},
        {kCheckUserTask, "CATaskCheckUserTaskBlock"},
        {kGetUserCoin, "CATaskGetUserCoin"},
        {kUserSignBlock, "CATaskUserSignBlock"},
        {kUserSignCheckBlock, "CATaskUserSignCheckBlock"},
    };
    return kTasks;
}

// --- Facade

CATaskPtr CAFacadeRewards::userSignCheck(std::shared_ptr<CADelegateUserSignCheck> delegate) {
    // No parameters are added here; the number alone selects the task, and the delegate must
    // implement the protocol which that task looks for.
    return caQueueTask(kUserSignCheck, {}, std::move(delegate));
}

CATaskPtr CAFacadeRewards::userSign(std::shared_ptr<CADelegateUserSign> delegate) {
    return caQueueTask(kUserSign, {}, std::move(delegate));
}

CATaskPtr CAFacadeRewards::getUserCoin(std::optional<std::string> accessToken,
                                       std::shared_ptr<CADelegateGrantCoin> delegate) {
    // Shares its delegate type with grantCoinWithTaskId, so one object can receive both answers,
    // each through its own callback.
    return caQueueTask(kGetUserCoin, single("eAccessToken", std::move(accessToken)), std::move(delegate));
}

CATaskPtr CAFacadeRewards::grantCoinWithTaskId(std::optional<std::string> taskId,
                                               std::shared_ptr<CADelegateGrantCoin> delegate) {
    return caQueueTask(kGrantCoin, single("taskId", std::move(taskId)), std::move(delegate));
}

CATaskPtr CAFacadeRewards::userFeedback(const CAReqFeedback& request, std::shared_ptr<CADelegateUserFeedback> delegate) {
    CAParamList params;
    // Facts about the client go first, then the user's own entries. An absent entry is sent as an
    // empty text, so a request with just a feedback text still names all five user fields.
    params.add("clientType", APIUtil::getClientType())
        .add("networkAccessMode", APIUtil::getNetworkAccessMode())
        .add("telecomsOperator", APIUtil::getTelecomsOperator())
        .add("name", request.name.value_or(""))
        .add("mobile", request.mobile.value_or(""))
        .add("email", request.email.value_or(""))
        .add("qq", request.qq.value_or(""))
        .add("feedback", request.feedback.value_or(""));
    return caQueueTask(kUserFeedback, params.take(), std::move(delegate));
}

CATaskPtr CAFacadeRewards::DimensionalCodeBind(std::optional<std::string> qrCode,
                                               std::shared_ptr<CADelegateDimensional> delegate) {
    return caQueueTask(kCloudDimensionalBind, single("qrCode", std::move(qrCode)), std::move(delegate));
}

// --- Block requests

CABlockBase::TaskPtr CAUserSignCheckBlock::userSignChickApi(Block block) {
    Completion completion;
    // Wrapped only when there is a block to call: a lambda around an empty one would look like a
    // valid completion and throw when invoked.
    if (block) {
        completion = [block = std::move(block)](const platform::Value& result, const CloudAPIError& error) {
            // The argument 1 matches the result the task itself starts from. The task stored a
            // 32-bit number, so narrowing back loses nothing.
            block(static_cast<std::int32_t>(result.toInt(1)), error);
        };
    }
    return getTask(kUserSignCheckBlock, {}, std::move(completion));
}

CABlockBase::TaskPtr CAUserSignBlock::userSignApi(Block block) {
    // The record needs no number conversion, so the shared helper adapts the block in place of a
    // lambda written here.
    return getTask(kUserSignBlock, {}, recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CACheckUserTaskBlock::checkUserTaskApi(std::optional<std::string> taskId, Block block) {
    Completion completion;
    if (block) {
        completion = [block = std::move(block)](const platform::Value& result, const CloudAPIError& error) {
            // No argument is given here, unlike the sign check, because this task starts from 0
            // and not from 1. Callers should test the error before reading 0 as an answer.
            block(static_cast<std::int32_t>(result.toInt()), error);
        };
    }
    // The task number and the completion belong together: the task registered under this number
    // delivers an integer, which is what the lambda above unpacks.
    return getTask(kCheckUserTask, single("taskId", std::move(taskId)), std::move(completion));
}
