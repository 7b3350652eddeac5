// Sign-in and session: the callback protocols, the token sign-in block request and the task classes.
// The password sign-in answers CADelegateGetUserInfo (CAUserInfoTasks.h).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CABlockBase.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "CloudAPI/Classes/HttpConn.h"

class UserSessionInfo;

// --- Callback protocols.

class CADelegateKeepUserSession : public virtual CADelegate {
public:
    virtual void keepUserSessionResponse(CloudAPITask& task, const CloudAPIError& error) {}
};

class CADelegateUserLogout : public virtual CADelegate {
public:
    virtual void userLogoutResponse(CloudAPITask& task, const CloudAPIError& error) {}
};

class CADelegateGetSafeAccessKey : public virtual CADelegate {
public:
    virtual void getSafeAccessKey(CloudAPITask& task, const CloudAPIError& error) {}
};

class CADelegateSafeAccessKeyLogin : public virtual CADelegate {
public:
    virtual void safeAccessKeyLogin(CloudAPITask& task, const CloudAPIError& error) {}
};

class CADelegateGetCancelBindCode : public virtual CADelegate {
public:
    virtual void getCancelBindCode(CloudAPITask& task, const CloudAPIError& error) {}
};

class CADelegateCancleSafeMobile : public virtual CADelegate {
public:
    virtual void cancleSafeMobile(CloudAPITask& task, const CloudAPIError& error) {}
};

class CADelegateUserVerifyApply : public virtual CADelegate {
public:
    virtual void userVerifyApplyResponse(CloudAPITask& task, const CloudAPIError& error) {}
};

class CADelegateReportToken : public virtual CADelegate {
public:
    virtual void reportTokenResponse(CloudAPITask& task, const CloudAPIError& error) {}
};

// --- Block request.

class CALoginByOpenVeltoAccessTokenBlock : public CABlockBase {
public:
    // The record is always given: the session as received, or empty when the sign-in failed.
    using Block = std::function<void(std::shared_ptr<UserSessionInfo>, const CloudAPIError&)>;
    // Over TLS; on success stores the session key, secret and keep-alive period.
    TaskPtr loginByOpenVeltoAccessToken(std::optional<std::string> accessToken, Block block);
};

// --- Tasks.

// A task answered without reading the answer: the delegate's callback gets the error alone.
template <class Protocol, void (Protocol::*Callback)(CloudAPITask&, const CloudAPIError&)>
class CATaskWithoutAnswer : public CloudAPITask {
public:
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override {
        if (auto receiver = delegateAs<Protocol>()) ((*receiver).*Callback)(*this, error);
    }
};

// A task that only fixes the method to "GET".
class CATaskClient : public CloudAPITask {
public:
    std::string _getMethod() const override;
};

// "GET /userLogin.action" over TLS without a session. Records the server clock from the answer's
// "Date" header, stores the session and requests the user records for its delegate.
class CATaskUserLogin : public CATaskClient, private HttpConnDelegate {
public:
    std::string _getRequestURI() const override;
    std::optional<std::string> _getRequestParams() const override;
    bool _needSessionKey() const override;
    bool _needSecurity() const override;
    HttpConnDelegate* _connectionDelegate() override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;

private:
    void connectionDidReceiveResponse(HttpConn& connection, const platform::http::Response& response) override;
};

// "GET /loginByOpenVeltoAccessToken.action" over TLS without a session, answering a block with a
// UserSessionInfo.
class CATaskLoginByOpenVeltoAccessTokenBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::optional<std::string> _getRequestParams() const override;
    bool _needSessionKey() const override;
    bool _needSecurity() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /keepUserSession.action", ahead of every other queued task.
class CATaskKeepUserSession
    : public CATaskWithoutAnswer<CADelegateKeepUserSession, &CADelegateKeepUserSession::keepUserSessionResponse> {
public:
    std::string _getRequestURI() const override;
    platform::Operation::QueuePriority _queuePriority() const override;
};

// "GET /userLogout.action". Creating it clears the user record; building its request clears the
// session (after the request's address and headers took the session key).
class CATaskUserLogout : public CATaskWithoutAnswer<CADelegateUserLogout, &CADelegateUserLogout::userLogoutResponse> {
public:
    CATaskUserLogout();
    std::string _getRequestURI() const override;
    platform::http::Body _getHTTPStreamBody() override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;

private:
    bool sessionCleared_ = false;   // touched on the task's thread only
};

// "GET /getSafeAccessKey.action".
class CATaskGetSafeAccessKey
    : public CATaskWithoutAnswer<CADelegateGetSafeAccessKey, &CADelegateGetSafeAccessKey::getSafeAccessKey> {
public:
    std::string _getRequestURI() const override;
};

// "GET /safeAccessKeyLogin.action" with "accessKey".
class CATaskSafeAccessKeyLogin
    : public CATaskWithoutAnswer<CADelegateSafeAccessKeyLogin, &CADelegateSafeAccessKeyLogin::safeAccessKeyLogin> {
public:
    std::string _getRequestURI() const override;
};

// "GET /getCancelBindCode.action".
class CATaskGetCancelBindCode
    : public CATaskWithoutAnswer<CADelegateGetCancelBindCode, &CADelegateGetCancelBindCode::getCancelBindCode> {
public:
    std::string _getRequestURI() const override;
};

// "GET /cancelSafeMobile.action" with "cancelKey".
class CATaskCancleSafeMobile
    : public CATaskWithoutAnswer<CADelegateCancleSafeMobile, &CADelegateCancleSafeMobile::cancleSafeMobile> {
public:
    std::string _getRequestURI() const override;
};

// "POST /userVerifyApply.action" with "mobile".
class CATaskUserVerifyApply
    : public CATaskWithoutAnswer<CADelegateUserVerifyApply, &CADelegateUserVerifyApply::userVerifyApplyResponse> {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
};

// "POST /reportToken.action" with "deviceToken".
class CATaskReportToken : public CATaskWithoutAnswer<CADelegateReportToken, &CADelegateReportToken::reportTokenResponse> {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
};
