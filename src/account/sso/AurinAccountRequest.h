// One request of the single-sign-on client to the account service. The exchange runs on a worker
// thread; every callback reaches the delegate on the run loop of the thread that called connect().
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

class AurinAccountRequest;

class AurinAccountRequestDelegate {
public:
    virtual ~AurinAccountRequestDelegate() = default;
    virtual void requestDidFailWithError(AurinAccountRequest& /*request*/, const platform::Error& /*error*/,
                                         const std::string& /*tag*/) {}
    virtual void requestDidFinishLoadingWithResult(AurinAccountRequest& /*request*/, const platform::Value& /*result*/,
                                                   const std::string& /*tag*/) {}
    virtual void requestDidFinishLoadingWithDataResult(AurinAccountRequest& /*request*/, const platform::Data& /*data*/,
                                                       const std::string& /*tag*/) {}
};

class AurinAccountRequest : public std::enable_shared_from_this<AurinAccountRequest> {
public:
    static std::shared_ptr<AurinAccountRequest> requestWithURL(std::string url, std::string httpMethod,
                                                               platform::Dictionary params, std::string tag,
                                                               std::weak_ptr<AurinAccountRequestDelegate> delegate);
    ~AurinAccountRequest();

    void setAppKey(std::string appKey, std::string appSecret);
    void setBParamsEncrypto(bool encrypt) { bParamsEncrypto_ = encrypt; }

    // Sends the request. The request keeps itself alive until its answer has been delivered.
    void connect();
    // Cancels the exchange; the delegate hears nothing more.
    void disconnect();

    const std::string& tag() const { return tag_; }
    const std::string& url() const { return url_; }
    const std::string& httpMethod() const { return httpMethod_; }
    const platform::Dictionary& params() const { return params_; }

    // The steps of connect(), for the tests of the wire form.
    std::string getFullUrl() const;
    platform::Dictionary getRequestParams() const;

private:
    AurinAccountRequest() = default;
    void handleResponseData(const platform::Data& data);
    void failedWithError(const platform::Error& error);

    struct Connection;
    std::shared_ptr<Connection> connection_;
    bool bParamsEncrypto_ = true;
    std::string tag_;
    std::string appKey_;
    std::string appSecret_;
    std::string url_;
    std::string httpMethod_;
    platform::Dictionary params_;
    std::weak_ptr<AurinAccountRequestDelegate> delegate_;
};
