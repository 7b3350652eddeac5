#include "account/sso/AurinAccountJsBridge.h"

#include <algorithm>
#include <cctype>

#include "account/sso/AurinAccountUtil.h"
#include "account/sso/AurinAccountWebHost.h"
#include "platform/foundation/run_loop.h"

namespace {

// Bound names go into the page script as they are: only plain identifiers are taken.
bool isIdentifier(std::string_view name) {
    return !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front())) &&
           std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '$'; });
}

std::string withoutColons(std::string name) {
    std::erase(name, ':');
    return name;
}

// The call's arguments: the values under "0", "1", ... of the JSON object; empty when the text is
// not such an object.
platform::Array getJavascriptArgument(std::string_view encoded) {
    const auto text = AurinAccountUtil::URLDecode(encoded);
    const auto json = text ? AurinAccountUtil::getDictionary(*text) : std::nullopt;
    const platform::Dictionary* object = json ? json->asDictionary() : nullptr;
    platform::Array arguments;
    if (!object) return arguments;
    for (std::size_t i = 0; i < object->size(); ++i) arguments.push_back(object->at(std::to_string(i)));
    return arguments;
}

}  // namespace

std::shared_ptr<AurinAccountJsBridge> AurinAccountJsBridge::bridgeForWebView(
    const std::shared_ptr<platform::web::WebView>& webView, std::weak_ptr<platform::web::WebViewDelegate> delegate) {
    std::shared_ptr<AurinAccountJsBridge> bridge(new AurinAccountJsBridge);
    bridge->webView_ = webView;
    bridge->webViewDelegate_ = std::move(delegate);
    webView->setDelegate(bridge);
    return bridge;
}

AurinAccountJsBridge::~AurinAccountJsBridge() {
    if (const auto webView = webView_.lock(); webView && !webView->delegate()) webView->setDelegate({});
}

void AurinAccountJsBridge::bind(std::weak_ptr<const void> controller, std::vector<BoundMethod> methods) {
    controller_ = std::move(controller);
    std::erase_if(methods, [](const BoundMethod& m) { return !isIdentifier(withoutColons(m.name)) || !m.method; });
    methods_ = std::move(methods);
    isBindControllerWithMethod_ = true;
}

void AurinAccountJsBridge::unbind() {
    controller_.reset();
    isBindControllerWithMethod_ = false;
}

std::string AurinAccountJsBridge::getBindMethodList(const std::vector<std::string>& names) {
    std::string list;
    for (const auto& name : names) {
        list += '"';
        list += withoutColons(name);
        list += "\",";
    }
    if (!list.empty()) list.pop_back();
    return list;
}

std::string AurinAccountJsBridge::getJavaScriptString() const {
    std::vector<std::string> names;
    if (isBindControllerWithMethod_)
        for (const auto& m : methods_) names.push_back(m.name);
    std::string functions;
    for (const auto& name : names) {
        const std::string plain = withoutColons(name);
        functions += "o." + plain + " = function " + plain + "() { call('" + plain + "', arguments); };\n";
    }
    const std::string name = kInterfaceName;
    const std::string scheme = kCustomScheme;
    return "(function () {\n"
           "if (window." + name + ") return;\n"
           "var o = window." + name + " = {};\n"
           "var frame;\n"
           "function call(method, args) {\n"
           "  frame.src = '" + scheme + ":' + method + ':' + encodeURIComponent(JSON.stringify(args));\n"
           "}\n" +
           functions +
           // The frame comes after the object: made before it, the page would loop for ever.
           "frame = document.createElement('iframe');\n"
           "frame.style.display = 'none';\n"
           "document.documentElement.appendChild(frame);\n"
           "})();\n";
}

void AurinAccountJsBridge::javaScriptCommand(const std::string& url) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t colon; (colon = url.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(url.substr(start, colon - start));
    parts.push_back(url.substr(start));
    if (parts.size() < 2 || !isBindControllerWithMethod_) return;
    const platform::Array arguments = parts.size() > 2 ? getJavascriptArgument(parts[2]) : platform::Array{};
    const std::string operation = parts[1] + (arguments.empty() ? "" : ":");
    const auto bound = std::find_if(methods_.begin(), methods_.end(),
                                    [&](const BoundMethod& m) { return m.name == operation; });
    const auto controller = controller_.lock();
    if (bound == methods_.end() || !controller) return;
    const Method method = bound->method;   // the call may rebind
    method(arguments.empty() ? platform::Value() : arguments.front());
}

bool AurinAccountJsBridge::shouldStartLoad(platform::web::WebView& webView, const platform::web::URLRequest& request,
                                           platform::web::NavigationType type) {
    if (!isOwn(webView)) return true;
    if (request.url.starts_with(std::string(kCustomScheme) + ":")) {
        // The page that calls is the main frame's page at this moment. The call runs on the next
        // turn of the loop, outside the page's script.
        if (AurinAccountWebHost::isAccountPage(webView.url())) {
            platform::RunLoop::main().post([weak = weak_from_this(), url = request.url] {
                if (const auto bridge = weak.lock()) bridge->javaScriptCommand(url);
            });
        }
        return false;
    }
    const auto delegate = webViewDelegate_.lock();
    return !delegate || delegate->shouldStartLoad(webView, request, type);
}

void AurinAccountJsBridge::didStartLoad(platform::web::WebView& webView) {
    if (!isOwn(webView)) return;
    if (const auto delegate = webViewDelegate_.lock()) delegate->didStartLoad(webView);
}

void AurinAccountJsBridge::didFinishLoad(platform::web::WebView& webView) {
    if (!isOwn(webView)) return;
    if (AurinAccountWebHost::isAccountPage(webView.url()) &&
        webView.evaluateJavaScript("typeof window." + std::string(kInterfaceName) + " == 'object'") != "true") {
        webView.evaluateJavaScript(getJavaScriptString());
    }
    if (const auto delegate = webViewDelegate_.lock()) delegate->didFinishLoad(webView);
}

void AurinAccountJsBridge::didFailLoad(platform::web::WebView& webView, const platform::Error& error) {
    if (!isOwn(webView)) return;
    if (const auto delegate = webViewDelegate_.lock()) delegate->didFailLoad(webView, error);
}
