// The base of every cloud operation: one instance is one request, run once on an operation queue
// with one HTTP exchange. A subclass states its path, method, parameters, extra headers or body and
// how it reads its answer by overriding the hooks of ICloudAPITaskBehavior; the base builds the
// address, the parameter text with the fixed client parameters, the standard headers and the
// signature, checks for a network and a session, and reads the server's error element.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/object.h"
#include "platform/foundation/operation_queue.h"
#include "platform/foundation/value.h"
#include "platform/net/http.h"

class HttpConn;
class HttpConnDelegate;
namespace platform {
class XmlNode;
}

// The receiver of a delegate-style operation. Each operation's callback protocol derives from it
// (virtually), so a task finds out whether its delegate implements the callback by a cast.
class CADelegate {
public:
    virtual ~CADelegate() = default;
};

// The hooks through which an operation differs from the base.
class ICloudAPITaskBehavior {
public:
    virtual ~ICloudAPITaskBehavior() = default;

    // Address of the service, without a path.
    virtual std::string _getServerUrl() const = 0;
    // Full address without the query.
    virtual std::string _getUrl() const = 0;
    // The operation's path, such as "/listFiles.action"; also the path the signature covers.
    virtual std::string _getRequestURI() const = 0;
    // Query text for "GET", body text for "POST"; nullopt sends none.
    virtual std::optional<std::string> _getRequestParams() const = 0;
    // True leaves the key out of the parameter text.
    virtual bool _ignoreParamKey(std::string_view key) const = 0;
    virtual std::optional<platform::Data> _getHTTPBody() const = 0;
    // A body that, when not empty (monostate), replaces _getHTTPBody whatever the method.
    virtual platform::http::Body _getHTTPStreamBody() = 0;
    virtual std::string _getMethod() const = 0;
    // Extra headers (values printed as text; null values are not sent), set after the standard
    // ones and replacing them on equal names.
    virtual platform::Dictionary _getHeaders() const = 0;
    virtual bool _needSignature() const = 0;
    // Send "sessionKey", and require a session before anything is sent.
    virtual bool _needSessionKey() const = 0;
    virtual bool _needGzip() const = 0;
    // The receiver of the raw exchange events (not held), or null.
    virtual HttpConnDelegate* _connectionDelegate() = 0;
    virtual platform::Operation::QueuePriority _queuePriority() const = 0;
    virtual double _threadPriority() const = 0;
    // Reads the answer and calls the delegate or the block. `root` is null when there is no
    // document; it is valid only during the call (copy what is kept).
    virtual void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) = 0;
    // Use the secure address: "http://" becomes "https://", ":8001/" becomes "/".
    virtual bool _needSecurity() const = 0;
};

class CloudAPITask : public platform::Object, public platform::Operation, public ICloudAPITaskBehavior {
public:
    // Receives (result, error) of a block-style request; the result is null when there is none.
    using CompletionBlock = std::function<void(const platform::Value& result, const CloudAPIError& error)>;

    static constexpr double kRequestTimeoutSeconds = 30;

    CloudAPITask() = default;
    ~CloudAPITask() override;

    // Applies the task's queue and thread priorities from its hooks. Whoever creates a task (the
    // registry) calls it once, right after construction.
    void init();

    // The HTTP status of the last exchange, 0 when no response arrived.
    std::int64_t getLastStatusCode() const;
    // The platform's failure of the last exchange, when it failed.
    std::optional<platform::Error> getLastConnectionError() const;

    // The run, on a worker thread of the task's queue: one exchange, then the answer is handed to
    // _dealWithResponse on this thread; params and delegate are released afterwards.
    void main() override;
    // Any thread. Not started yet: the task never runs and calls nobody. Running: its exchange ends
    // at once and the answer path still runs, with code 4000.
    void cancel();

    std::string getUrl() const;
    std::optional<platform::Data> getHTTPBody() const;
    platform::http::Body getHTTPStreamBody();
    std::string getMethod() const;
    // 40 lower-case hexadecimal digits over session key, method, path and the date text.
    std::string getSignature(std::string_view dateText) const;
    // The standard headers, then the task's own.
    platform::Dictionary getHeaders() const;
    // The error a server error element in the answer stands for; `error` when there is not
    // exactly one "error" element. A rejected session key also clears the session key and user record.
    CloudAPIError getClientError(const platform::XmlNode& root, const CloudAPIError& error) const;
    HttpConnDelegate* connectionDelegate();
    // Parses the body (unless the exchange failed), reads the server's error, posts the session
    // notifications and calls _dealWithResponse.
    void dealWithResponse(const platform::Data& body, CloudAPIError error);

    // The base behaviour of the hooks.
    std::string _getServerUrl() const override;
    std::string _getUrl() const override;
    std::string _getRequestURI() const override;
    std::optional<std::string> _getRequestParams() const override;
    bool _ignoreParamKey(std::string_view key) const override;
    std::optional<platform::Data> _getHTTPBody() const override;
    platform::http::Body _getHTTPStreamBody() override;
    std::string _getMethod() const override;
    platform::Dictionary _getHeaders() const override;
    bool _needSignature() const override;
    bool _needSessionKey() const override;
    bool _needGzip() const override;
    HttpConnDelegate* _connectionDelegate() override;
    platform::Operation::QueuePriority _queuePriority() const override;
    double _threadPriority() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
    bool _needSecurity() const override;
    // True: the "Date" header carries the server-corrected clock.
    virtual bool _needChangeDate() const;

    // The device time shifted by the server offset recorded at sign-in, as a "Date" header text.
    std::string getChangeDate() const;

    // Fields. Set by the creator before the task is queued.
    std::int32_t taskType() const { return taskType_; }
    void setTaskType(std::int32_t taskType) { taskType_ = taskType; }
    // Wire name -> text or number (or an object a task reads itself).
    const platform::Dictionary& params() const { return params_; }
    void setParams(platform::Dictionary params) { params_ = std::move(params); }
    std::int32_t maxTryTimes() const { return maxTryTimes_; }
    void setMaxTryTimes(std::int32_t times) { maxTryTimes_ = times; }
    // Held strongly until the end of the run.
    const std::shared_ptr<CADelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<CADelegate> delegate) { delegate_ = std::move(delegate); }
    // Handed back to the delegate unchanged by some operations.
    const platform::Value& context() const { return context_; }
    void setContext(platform::Value context) { context_ = std::move(context); }
    const CompletionBlock& block() const { return block_; }
    void setBlock(CompletionBlock block) { block_ = std::move(block); }
    // Signs with and sends this session instead of the current one (a request made for a session
    // that may end before it runs); its rejection leaves the current session alone.
    void signWithSession(std::string sessionKey, std::string sessionSecret) {
        session_ = Session{std::move(sessionKey), std::move(sessionSecret)};
    }

    // The delegate when it implements the protocol P, else null.
    template <class P>
    std::shared_ptr<P> delegateAs() const {
        return std::dynamic_pointer_cast<P>(delegate_);
    }

private:
    struct Session {
        std::string key;
        std::string secret;
    };
    platform::http::Request buildRequest();
    // The session this task signs with: its own, else the current one.
    std::optional<std::string> sessionKey() const;
    std::optional<std::string> sessionSecret() const;
    // Clears params and delegate (the end of the task's hold on its requester).
    void releaseRequester();

    std::int32_t taskType_ = 0;
    platform::Dictionary params_;
    std::int32_t maxTryTimes_ = 0;
    std::shared_ptr<CADelegate> delegate_;
    platform::Value context_;
    CompletionBlock block_;
    std::optional<Session> session_;

    mutable std::mutex mutex_;   // guards httpConn_ and the release of params and delegate
    std::shared_ptr<HttpConn> httpConn_;
};
