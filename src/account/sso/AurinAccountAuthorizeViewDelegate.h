// What the login page screen reports. Every operation is optional.
#pragma once

#include <optional>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

class AurinAccountAuthorizeViewDelegate {
public:
    virtual ~AurinAccountAuthorizeViewDelegate() = default;
    // The deciphered answer of the account service's callback address.
    virtual void authorizeViewDidRecieveAuthorizationInfo(const std::optional<platform::Dictionary>& /*info*/) {}
    // The page asked for a sign-in through another provider.
    virtual void authorizeViewDidRecieveThirdLogin(const platform::Dictionary& /*info*/) {}
    virtual void authorizeViewDidFailWithErrorInfo(const platform::Error& /*error*/) {}
    virtual void authorizeViewDidCancel() {}
};
