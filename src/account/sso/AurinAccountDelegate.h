// What the single-sign-on client reports to its user. Every callback is optional.
#pragma once

#include <string>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

class AurinAccount;

class AurinAccountDelegateBase {
public:
    virtual ~AurinAccountDelegateBase() = default;
    virtual void aurinAccountDidLogOut() {}
    // A sign-in answer: "result" and "msg", and on success the account fields.
    virtual void aurinAccountDidAuthCallBack(const platform::Dictionary& /*callBack*/) {}
    virtual void aurinAccountDidAuthThirdLogin(const platform::Dictionary& /*info*/) {}
    virtual void authorizeViewDidFailWithErrorInfo(const platform::Error& /*error*/) {}
    virtual void authorizeViewDidCancel() {}
    virtual void aurinAccountFinishLodingWithResult(AurinAccount& /*account*/, const platform::Value& /*result*/,
                                                    const std::string& /*tag*/) {}
    virtual void aurinAccountFinishLodingWithDataResult(AurinAccount& /*account*/, const platform::Data& /*data*/,
                                                        const std::string& /*tag*/) {}
    virtual void aurinAccountFailLodingWithError(AurinAccount& /*account*/, const platform::Error& /*error*/,
                                                 const std::string& /*tag*/) {}
};

class AurinAccountDelegateMyPage {
public:
    virtual ~AurinAccountDelegateMyPage() = default;
    virtual void aurinAccountFinishGetCurrentFee(AurinAccount& /*account*/, const std::string& /*fee*/) {}
    virtual void aurinAccountFinishGetCurrentFollow(AurinAccount& /*account*/, const std::string& /*follow*/) {}
};

class AurinAccountDelegate : public AurinAccountDelegateBase, public AurinAccountDelegateMyPage {};
