/*
 * Shows one page in a web view and decides where its links go. The constructor settles whether the
 * page is an address or a bundled file, viewDidLoad creates the web view, and viewWillAppear loads
 * the page into it. From then on the web view calls back: shouldStartLoad sorts each request into
 * loading here, composing mail or opening outside, and didFinishLoad copies the page's title. The
 * fields url_ and isFile_ steer both the loading and the sorting.
 */
#include "settings/screens/SettingWebViewController.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/device/url_schemes.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/text.h"
#include "platform/net/url_parts.h"
#include "settings/screens/SettingTableViewController.h"

namespace {

// "scheme://host[:port]/..." → host; empty when the text is not such an address.
std::string hostOf(const std::string& url) {
    const auto parts = platform::url::parse(url);
    return parts ? parts->host : std::string();
}

// Keeps empty pieces, including a last one: "a=" gives "a" and "", and "a,,b" gives three pieces.
// An empty text gives no pieces at all, so callers must check before taking the first.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline reports no piece after a closing separator, so it is added here. Without it
    // "subject=" would split into one piece and parseMailTo would skip it.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

}  // namespace

void registerSettingWebViewController() {
    SettingScreenRegistry::registerScreen(
        SettingWebViewController::kClassName,
        [](const std::string& selector, const std::string& file,
           const std::string& key) -> std::shared_ptr<platform::ui::ViewController> {
            if (selector != "initWithFile:key:") return nullptr;   // the screen has no other initialiser
            return std::make_shared<SettingWebViewController>(file, key);
        });
}

// Takes the address apart from the outside in: scheme, recipient, parameters, then name and value.
// For "mailto:a?cc=b,c&subject=Hi%20x" the result has to = a, cc = b and c, and subject = "Hi x".
std::optional<SettingWebViewController::MailTo> SettingWebViewController::parseMailTo(const std::string& url) {
    const auto colon = url.find(':');
    const auto rest = colon == std::string::npos ? url : url.substr(colon + 1);
    const auto pieces = split(rest, '?');
    if (pieces.size() > 2) return std::nullopt;
    MailTo mail;
    // Text that can't be percent-decoded is used as it stands. With nothing before the "?", the
    // recipients come only from "to" parameters.
    if (!pieces.empty() && !pieces[0].empty()) mail.to.push_back(platform::text::percentDecode(pieces[0]).value_or(pieces[0]));
    if (pieces.size() < 2) return mail;
    // The text is split before it is decoded, so an encoded "&" or "=" inside a value stays part
    // of that value.
    for (const auto& parameter : split(pieces[1], '&')) {
        const auto pair = split(parameter, '=');
        // A parameter without "=", or with more than one unencoded "=", is left out and the rest
        // are still read.
        if (pair.size() != 2) continue;
        const auto name = platform::text::lowercase(pair[0]);
        const auto value = platform::text::percentDecode(pair[1]).value_or(pair[1]);
        // Names match in any letter case and unknown ones are ignored. Repeated "to" parameters
        // add to the recipients, while for the other names the last one replaces those before it.
        if (name == "subject")
            mail.subject = value;
        else if (name == "body")
            mail.body = value;
        else if (name == "to")
            for (const auto& address : split(value, ',')) mail.to.push_back(address);
        else if (name == "cc")
            mail.cc = split(value, ',');
        else if (name == "bcc")
            mail.bcc = split(value, ',');
    }
    return mail;
}

SettingWebViewController::SettingWebViewController(const std::string& file, const std::string&) {
    if (!platform::UrlSchemes::schemeOf(file).empty()) {
        url_ = file;
    } else {
        isFile_ = true;
        const auto path = std::filesystem::path(platform::Bundle::main().bundlePath()) / file;
        std::error_code error;
        // The error_code overload reports a failed lookup as false instead of throwing. In that
        // case url_ stays empty while isFile_ is true, and viewWillAppear has nothing to load.
        if (std::filesystem::is_regular_file(path, error)) url_ = path.string();
    }
}

void SettingWebViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    webView_ = std::make_shared<platform::web::WebView>(view()->bounds());
    webView_->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    // The delegate is set here and not in the constructor, where shared_from_this can't be used
    // yet.
    webView_->setDelegate(std::static_pointer_cast<SettingWebViewController>(shared_from_this()));
    view()->addSubview(webView_);
}

void SettingWebViewController::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    if (url_.empty() || !webView_) return;   // a missing page file loads nothing
    if (!isFile_) {
        webView_->loadRequest({.url = url_});
        return;
    }
    // A bundled page is read whole and handed over as HTML text, not requested by address. This
    // runs on each appearance, so the page starts afresh every time the screen comes back.
    std::ifstream in(url_, std::ios::binary);
    std::stringstream html;
    html << in.rdbuf();
    webView_->loadHTML(html.str(), "");
}

bool SettingWebViewController::shouldStartLoad(platform::web::WebView&,
                                               const platform::web::URLRequest& request,
                                               platform::web::NavigationType) {
    // Lowercased so that "MAILTO:" is recognised too.
    const auto scheme = platform::text::lowercase(platform::UrlSchemes::schemeOf(request.url));
    if (scheme == "mailto") {
        if (const auto mail = parseMailTo(request.url)) {
            auto composer = std::make_shared<platform::ui::MailComposeViewController>();
            composer->setToRecipients(mail->to);
            composer->setCcRecipients(mail->cc);
            composer->setBccRecipients(mail->bcc);
            composer->setSubject(mail->subject);
            composer->setMessageBody(mail->body, false);
            composer->setMailComposeDelegate(std::static_pointer_cast<SettingWebViewController>(shared_from_this()));
            presentViewController(composer, true);
        }
        // A mail link never loads in the web view, even when parseMailTo rejects it and no
        // composer opens.
        return false;
    }
    const auto host = hostOf(request.url);
    // A request without a host loads in place. A bundled page has no host of its own, so each link
    // from it that names a host opens outside. For a page from an address the hosts must match
    // exactly: on host "a.org", a link to "b.a.org" leaves the app.
    if (host.empty() || host == hostOf(isFile_ ? std::string() : url_)) return true;
    platform::UrlSchemes::openURL(request.url);
    return false;
}

void SettingWebViewController::didFinishLoad(platform::web::WebView& webView) {
    // Runs after each finished load, so following a link in place changes the title too.
    navigationItem()->setTitle(webView.evaluateJavaScript("document.title"));
}

void SettingWebViewController::mailComposeControllerDidFinish(platform::ui::MailComposeViewController& controller,
                                                             platform::ui::MailComposeResult,
                                                             const std::optional<platform::Error>&) {
    // The composer is closed whatever the outcome, whether the mail was sent, cancelled or failed.
    controller.dismissViewController(true);
}
