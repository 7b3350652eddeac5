#include "apm/Core/VigilLoadHooks.h"

#include <mutex>
#include <vector>

#include "apm/Core/APMUtil.h"
#include "apm/Core/HttpCaptureProtocol.h"
#include "apm/Core/WebViewInfo.h"
#include "platform/foundation/interceptors.h"
#include "platform/net/url_connection.h"
#include "platform/net/url_protocol.h"

namespace http = platform::http;

namespace {

struct LoadHookState {
    std::mutex mutex;
    bool installed = false;
    std::vector<platform::Interceptors::Id> hooks;
};

LoadHookState& loadHooks() {
    static auto* s = new LoadHookState;
    return *s;
}

void changeProtocolClassArray(http::SessionConfiguration& configuration) {
    configuration.protocolClasses.insert(configuration.protocolClasses.begin(), HttpCaptureProtocol::protocolClass());
}

// An upload request carrying the session's delegate when that answers progress, for the capture to
// tell it of sent body data from its inner exchange.
http::Request convertRequest(const http::URLSession& session, const http::Request& request) {
    http::Request converted = request;
    if (const auto& delegate = session.delegate(); delegate && delegate->implementsDidSendBodyData())
        converted.properties.set("VigilSessionDelegate", std::static_pointer_cast<platform::Object>(delegate));
    return converted;
}

// The request unchanged unless it is reported and the delegate answers progress; then a copy carrying
// the connection and its delegate, for the capture to tell the delegate of sent body data.
http::Request convertRequestByDelegate(platform::URLConnection& connection, const http::Request& request,
                                       const std::shared_ptr<platform::URLConnectionDelegate>& delegate) {
    if (!delegate || !delegate->implementsDidSendBodyData() || !APMUtil::shouldAddToHttpReportDatas(request))
        return request;
    http::Request converted = request;
    converted.properties.set("VigilConnection", std::make_shared<VigilWeakReference>(connection.weak_from_this()));
    converted.properties.set("VigilConnectionDelegate", std::make_shared<VigilWeakReference>(delegate));
    return converted;
}

}  // namespace

void vigilInstallLoadTimeHooks() {
    auto& state = loadHooks();
    {
        std::lock_guard lock(state.mutex);
        if (state.installed) return;
        state.installed = true;
    }
    using Scope = platform::Interceptors::Scope;
    using Factory = http::SessionConfiguration();
    using BackgroundFactory = http::SessionConfiguration(const std::string&);
    std::vector<platform::Interceptors::Id> ids;
    for (const char* factory : {"NSURLSessionConfiguration::defaultSessionConfiguration",
                                "NSURLSessionConfiguration::ephemeralSessionConfiguration"})
        ids.push_back(platform::Interceptors::install<Factory>(
            http::SessionConfiguration::kClassName, factory, Scope::ClassAndSubclasses,
            [](const platform::Interceptors::Next<Factory>& next) {
                auto configuration = next();
                changeProtocolClassArray(configuration);
                return configuration;
            }));
    ids.push_back(platform::Interceptors::install<BackgroundFactory>(
        http::SessionConfiguration::kClassName, "NSURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier",
        Scope::ClassAndSubclasses, [](const std::string& identifier, const platform::Interceptors::Next<BackgroundFactory>& next) {
            auto configuration = next(identifier);
            changeProtocolClassArray(configuration);
            return configuration;
        }));
    using Task = std::shared_ptr<http::SessionTask>;
    using Completion = http::SessionTask::Completion;
    using UploadFromData = Task(http::URLSession&, const http::Request&, const platform::Data&, const Completion&);
    using UploadFromFile = Task(http::URLSession&, const http::Request&, const std::string&, const Completion&);
    using UploadStreamed = Task(http::URLSession&, const http::Request&, const Completion&);
    ids.push_back(platform::Interceptors::install<UploadFromData>(
        http::URLSession::kClassName, "NSURLSession::uploadTaskWithRequestFromData", Scope::ClassAndSubclasses,
        [](http::URLSession& session, const http::Request& request, const platform::Data& body,
           const Completion& completion, const platform::Interceptors::Next<UploadFromData>& next) {
            return next(session, convertRequest(session, request), body, completion);
        }));
    ids.push_back(platform::Interceptors::install<UploadFromFile>(
        http::URLSession::kClassName, "NSURLSession::uploadTaskWithRequestFromFile", Scope::ClassAndSubclasses,
        [](http::URLSession& session, const http::Request& request, const std::string& path, const Completion& completion,
           const platform::Interceptors::Next<UploadFromFile>& next) {
            return next(session, convertRequest(session, request), path, completion);
        }));
    ids.push_back(platform::Interceptors::install<UploadStreamed>(
        http::URLSession::kClassName, "NSURLSession::uploadTaskWithStreamedRequest", Scope::ClassAndSubclasses,
        [](http::URLSession& session, const http::Request& request, const Completion& completion,
           const platform::Interceptors::Next<UploadStreamed>& next) {
            return next(session, convertRequest(session, request), completion);
        }));
    using ConnectionDelegate = std::shared_ptr<platform::URLConnectionDelegate>;
    using InitStarting = void(platform::URLConnection&, const http::Request&, const ConnectionDelegate&, bool);
    using Init = void(platform::URLConnection&, const http::Request&, const ConnectionDelegate&);
    using Maker = std::shared_ptr<platform::URLConnection>(const http::Request&, const ConnectionDelegate&);
    ids.push_back(platform::Interceptors::install<InitStarting>(
        platform::URLConnection::kClassName, "NSURLConnection::initWithRequestDelegateStartImmediately",
        Scope::ClassAndSubclasses,
        [](platform::URLConnection& connection, const http::Request& request, const ConnectionDelegate& delegate,
           bool startImmediately, const platform::Interceptors::Next<InitStarting>& next) {
            next(connection, convertRequestByDelegate(connection, request, delegate), delegate, startImmediately);
        }));
    ids.push_back(platform::Interceptors::install<Init>(
        platform::URLConnection::kClassName, "NSURLConnection::initWithRequestDelegate", Scope::ClassAndSubclasses,
        [](platform::URLConnection& connection, const http::Request& request, const ConnectionDelegate& delegate,
           const platform::Interceptors::Next<Init>& next) {
            next(connection, convertRequestByDelegate(connection, request, delegate), delegate);
        }));
    // The class maker makes its connection through the hooked initialiser, which marks the request on
    // the connection object; here there is no connection yet, so the request and delegate pass on as given.
    ids.push_back(platform::Interceptors::install<Maker>(
        platform::URLConnection::kClassName, "NSURLConnection::connectionWithRequestDelegate", Scope::ClassAndSubclasses,
        [](const http::Request& request, const ConnectionDelegate& delegate, const platform::Interceptors::Next<Maker>& next) {
            return next(request, delegate);
        }));
    {
        std::lock_guard lock(state.mutex);
        state.hooks.insert(state.hooks.end(), ids.begin(), ids.end());
    }
    vigilInstallWebViewHooks();
}

void vigilRemoveLoadTimeHooks() {
    auto& state = loadHooks();
    std::vector<platform::Interceptors::Id> hooks;
    {
        std::lock_guard lock(state.mutex);
        hooks.swap(state.hooks);
        state.installed = false;
    }
    for (auto id : hooks) platform::Interceptors::remove(id);
    vigilRemoveWebViewHooks();
}
