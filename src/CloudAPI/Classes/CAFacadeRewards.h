// The facade's operations for sign-in rewards, verification and account binding.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "CloudAPIQueue.h"

struct CAReqFeedback;
class CADelegateUserSignCheck;
class CADelegateUserSign;
class CADelegateGrantCoin;
class CADelegateDimensional;
class CADelegateUserFeedback;

class CAFacadeRewards {
public:
    CATaskPtr userSignCheck(std::shared_ptr<CADelegateUserSignCheck> delegate);
    CATaskPtr userSign(std::shared_ptr<CADelegateUserSign> delegate);
    // `accessToken`: the operator account's access token.
    CATaskPtr getUserCoin(std::optional<std::string> accessToken, std::shared_ptr<CADelegateGrantCoin> delegate);
    CATaskPtr grantCoinWithTaskId(std::optional<std::string> taskId, std::shared_ptr<CADelegateGrantCoin> delegate);
    // Sends the client type, access mode and carrier, then each field (absent ones as the empty text).
    CATaskPtr userFeedback(const CAReqFeedback& request, std::shared_ptr<CADelegateUserFeedback> delegate);
    CATaskPtr DimensionalCodeBind(std::optional<std::string> qrCode, std::shared_ptr<CADelegateDimensional> delegate);
};
