/*
 * Answers commands from script in pages on the service's hosts and, while such a page is alive,
 * adds a suffix to the process-wide "UserAgent" default. The constructor registers the suffix
 * before the layout builds its web view, and leaving the parent or destruction takes it back.
 * viewDidLoad makes the two bridge objects, which are then joined to new script contexts of
 * accepted pages. A command goes through runClientAction, which parses it into the shared
 * wapModel_, to jsCallNuboFunction, which reads it from there. The second class adds a title label
 * whose text is kept apart from the platform title.
 */
#include "discovery/web/CustomWebBaseViewController.h"

#include <algorithm>

#include "CmnLib/CmnFunc.h"
#include "CmnLib/DeviceIdentifier.h"
#include "discovery/WebPageSupport.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "shell/base/NavigationTitleLabel.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(CustomWebBaseViewController, "CustomWebBaseViewController", "CustomWebViewController");
CV_REGISTER_CLASS(CloudBaseCustomeWebViewController, "CloudBaseCustomeWebViewController", "CustomWebBaseViewController");

namespace {

// The user agent a web view made now sends.
std::string currentUserAgent() { return platform::web::WebView(platform::Rect{}).userAgent(); }

bool endsWith(const std::string& text, const std::string& suffix) {
    return !suffix.empty() && text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// An empty text counts as blank. The unsigned char parameter matters: isspace is undefined for
// negative values, which UTF-8 bytes could give as plain char.
bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

CustomWebBaseViewController::CustomWebBaseViewController() : CustomWebBaseViewController(kNibName) {}

CustomWebBaseViewController::CustomWebBaseViewController(std::string nibName)
    : CustomWebViewController(std::move(nibName)) {
    setSquareUserAgent();
}

CustomWebBaseViewController::~CustomWebBaseViewController() { resetUserAgent(); }

void CustomWebBaseViewController::viewDidLoad() {
    callSuper(typeid(CustomWebViewController), "viewDidLoad", [&] { CustomWebViewController::viewDidLoad(); });
    navtiveObj_ = std::make_shared<WebNativeObject>();
    // Needs shared ownership of the controller, so this cannot move to the constructor, where
    // shared_from_this has no owner yet.
    navtiveObj_->setNativeDelegate(std::dynamic_pointer_cast<CustomWebBaseViewController>(shared_from_this()));
    wapModel_ = WapModelManage::initWapModelManage(webView());
}

void CustomWebBaseViewController::didMoveToParentViewController(platform::ui::ViewController* parent) {
    CustomWebViewController::didMoveToParentViewController(parent);
    // A null parent means the page has left its container; the later destructor call then finds
    // changeUa_ false and does nothing.
    if (!parent) resetUserAgent();
}

const std::string& CustomWebBaseViewController::getSquareUa() {
    if (squareUa_.empty()) {
        const auto device = platform::Device::profile();
        squareUa_ = "Nubo/" + Util::getAppVersion() + " iOS/" + device.systemVersion +
                    " clientId/" + CmnFunc::URLEncode(uniqueGlobalDeviceIdentifier()) +
                    " clientModel/" + CmnFunc::URLEncode(device.model) + " proVersion/" + Util::getProVersion();
    }
    return squareUa_;
}

void CustomWebBaseViewController::setSquareUserAgent() {
    if (changeUa_) return;
    changeUa_ = true;
    const std::string agent = currentUserAgent();
    // changeUa_ is already true here, but defUa_ keeps its value; when that is empty,
    // resetUserAgent writes nothing and leaves the default to the page that registered it.
    if (endsWith(agent, getSquareUa())) return;   // another bridge page registered it
    defUa_ = agent;
    platform::UserDefaults::standard().registerDefaults(platform::Dictionary{{"UserAgent", agent + " " + getSquareUa()}});
}

void CustomWebBaseViewController::resetUserAgent() {
    if (!changeUa_) return;
    changeUa_ = false;
    // Writes only while the suffix is still at the end, so an agent registered by other code since
    // then is not overwritten.
    if (endsWith(currentUserAgent(), getSquareUa()) && !defUa_.empty())
        platform::UserDefaults::standard().registerDefaults(platform::Dictionary{{"UserAgent", defUa_}});
}

std::optional<platform::Dictionary> CustomWebBaseViewController::runClientAction(const std::string& text) {
    // Only the main-frame page on the service's hosts is answered.
    if (!webView() || webView()->isFileContent() || !web_page::isServiceHost(webView()->url())) return std::nullopt;
    const auto json = Util::dictionaryWithJsonString(text);
    if (!json || !wapModel_) return std::nullopt;
    wapModel_->parsingCurrentDictionary(json);
    return jsCallNuboFunction(*wapModel_);
}

std::optional<platform::Dictionary> CustomWebBaseViewController::jsCallNuboFunction(WapModelManage& manager) {
    if (!manager.isCloseWindowType()) return std::nullopt;
    std::weak_ptr<CustomWebBaseViewController> weak =
        std::dynamic_pointer_cast<CustomWebBaseViewController>(shared_from_this());
    // Popping is queued so that the page's script gets its answer before the page goes; the weak
    // pointer lets the block do nothing if the controller is gone by then.
    platform::DispatchQueue::main()->async([weak] {
        if (const auto self = weak.lock())
            if (const auto navigation = self->navigationController()) navigation->popViewController(true);
    });
    return WapModelManage::wapRetResult(true);
}

void CustomWebBaseViewController::webViewDidCreateJavaScriptContext(platform::web::WebView& webView,
                                                                    platform::web::ScriptContext& context) {
    if (!web_page::isServiceHost(webView.url())) {
        web_page::debugLog("no page bridge for " + webView.url());
        return;
    }
    if (wapModel_ && navtiveObj_) wapModel_->JSAgreementAssociated(navtiveObj_, context, kNativeActionObjectName);
}

std::shared_ptr<platform::ui::View> CloudBaseCustomeWebViewController::getTitleView() {
    if (!titleView_) {
        auto label = std::make_shared<NavigationTitleLabel>(platform::Rect{0, 0, 40, 40});
        label->setTextColor(Util::defaultNavigationTitleColor());
        label->setFont(platform::Font::named("Helvetica", 20));
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
        label->setBackgroundColor(platform::Color::clear());
        titleView_ = label;
    }
    return titleView_;
}

void CloudBaseCustomeWebViewController::setTitle(std::string title) {
    const auto& item = navigationItem();
    if (!item->titleView()) item->setTitleView(getTitleView());
    if (isBlank(title) && !ViewController::title().empty()) title = ViewController::title();
    // A title view set from outside need not be a label; then the text goes to the platform title
    // and customTitle_ stays as it was.
    if (const auto label = std::dynamic_pointer_cast<platform::ui::Label>(item->titleView())) {
        customTitle_ = title;
        label->setText(title);
        // Clearing the platform title means it can stand in for a blank text once: with "Report"
        // there, setTitle(" ") puts "Report" in the label, and a following setTitle("") empties
        // it.
        ViewController::setTitle("");
    } else {
        ViewController::setTitle(std::move(title));
    }
}
