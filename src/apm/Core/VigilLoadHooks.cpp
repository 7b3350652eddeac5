#include "apm/Core/VigilLoadHooks.h"

#include <mutex>
#include <vector>

#include "apm/Core/HttpCaptureProtocol.h"
#include "apm/Core/WebViewInfo.h"
#include "platform/foundation/interceptors.h"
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
    using Upload = std::shared_ptr<http::SessionTask>(http::URLSession&, const http::Request&, const platform::Data&,
                                                      const http::SessionTask::Completion&);
    ids.push_back(platform::Interceptors::install<Upload>(
        http::URLSession::kClassName, "NSURLSession::uploadTaskWithRequestFromData", Scope::ClassAndSubclasses,
        [](http::URLSession& session, const http::Request& request, const platform::Data& body,
           const http::SessionTask::Completion& completion, const platform::Interceptors::Next<Upload>& next) {
            http::Request converted = request;
            if (const auto& delegate = session.delegate(); delegate && delegate->implementsDidSendBodyData())
                converted.properties.set("VigilSessionDelegate", std::static_pointer_cast<platform::Object>(delegate));
            return next(session, converted, body, completion);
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
