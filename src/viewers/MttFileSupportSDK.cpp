/*
 * Runs two paths from openFileWithPath: with the browser present the file is put on the pasteboard
 * and a URL is opened; without it a prompt is shown, and its answer returns through AlertDelegate
 * to open the store page. Both paths store the back scheme first, because invocationURL and
 * storeURL read it at the moment they build an address. The mutex guards that scheme and nothing
 * else.
 */
#include "viewers/MttFileSupportSDK.h"

#include <cstdio>
#include <exception>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/device/pasteboard.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/input_stream.h"
#include "platform/foundation/text.h"
#include "platform/ui/alert_view.h"

// Passes the alert's clicks on to the SDK object. The plain reference holds because the one
// instance is never destroyed.
class MttFileSupportSDK::AlertDelegate : public platform::ui::AlertViewDelegate {
public:
    explicit AlertDelegate(MttFileSupportSDK& sdk) : sdk_(sdk) {}
    void alertViewClickedButtonAtIndex(platform::ui::AlertView&, std::int64_t buttonIndex) override {
        sdk_.alertViewClickedButtonAtIndex(buttonIndex);
    }

private:
    MttFileSupportSDK& sdk_;
};

MttFileSupportSDK::MttFileSupportSDK() : alertDelegate_(std::make_shared<AlertDelegate>(*this)) {}

MttFileSupportSDK& MttFileSupportSDK::sharedInstance() {
    static auto* const sdk = new MttFileSupportSDK;   // never destroyed
    return *sdk;
}

bool MttFileSupportSDK::isInstalled() const { return platform::UrlSchemes::canOpenURL("mttbrowser://"); }

bool MttFileSupportSDK::isFileSupport() const {
    // True here although nothing can take the file yet: openFileWithPath then leads to the install
    // prompt.
    if (!isInstalled()) return true;
    return platform::UrlSchemes::canOpenURL("mttfilesupport://");
}

void MttFileSupportSDK::setScheme(const std::string& scheme) {
    std::string trimmed = platform::text::trimWhitespaceAndNewlines(scheme);
    if (trimmed.empty()) trimmed = "unknown";
    std::lock_guard lock(mutex_);
    scheme_ = std::move(trimmed);
}

std::string MttFileSupportSDK::scheme() const {
    std::lock_guard lock(mutex_);
    return scheme_;
}

// The url field stays empty, since the file itself travels on the pasteboard.
std::string MttFileSupportSDK::invocationURL() const { return "mttfilesupport://url=,backparm=" + scheme() + "://"; }

std::string MttFileSupportSDK::storeURL() const {
    return "appstore://apps.store.example/app/mttbrowser?ct=" + platform::text::percentEncode(scheme());
}

// Builds the name item first, then the data items in file order. A file of 12,000,000 bytes read
// in full chunks gives two items of 5,242,880 and one of 1,514,240, four with the name; an empty
// file gives the name alone.
void MttFileSupportSDK::fillPasteboard(const std::string& path) {
    const auto nameOf = [](const std::string& p) {
        const auto slash = p.find_last_of('/');
        return slash == std::string::npos ? p : p.substr(slash + 1);
    };
    std::vector<platform::PasteboardItem> items;
    const std::string name = nameOf(path);
    items.push_back({{platform::preferredTypeIdentifierForMIMEType(kNameMIMETag),
                      std::vector<std::uint8_t>(name.begin(), name.end())}});
    const std::string dataType = platform::preferredTypeIdentifierForMIMEType(kDataMIMETag);

    platform::FileInputStream stream(path);
    stream.open();
    if (stream.streamStatus() == platform::InputStream::Failed) throw std::runtime_error("cannot open " + path);
    std::vector<std::uint8_t> buffer(kChunkSize);
    for (;;) {
        const std::int64_t read = stream.read(std::span(buffer));
        if (read <= 0) break;
        items.push_back({{dataType, std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + read)}});
    }
    buffer = {};
    stream.close();
    // Set in one call at the end, so a file that can't be opened leaves the pasteboard as it was.
    platform::Pasteboard::general().setItems(std::move(items));
}

void MttFileSupportSDK::openFileWithPath(const std::string& path, const std::string& scheme) {
    if (!isInstalled()) {
        doInstallWithScheme(scheme);
        return;
    }
    setScheme(scheme);
    if (!platform::fs::exists(path)) {
        std::fprintf(stderr, "MttFileSupportSDK->file not exist\n");
        return;
    }
    // The pasteboard has to be filled before the browser is called. A throw skips the call, so the
    // browser isn't opened on older contents.
    try {
        fillPasteboard(path);
        invokeMttBrowser();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "MttFileSupportSDK->exception:%s\n", e.what());
    }
}

void MttFileSupportSDK::invokeMttBrowser() {
    const std::string url = invocationURL();
    if (platform::UrlSchemes::canOpenURL(url)) platform::UrlSchemes::openURL(url);
}

void MttFileSupportSDK::showInstallPrompt() {
    // The confirm button follows the cancel button, which makes it index 1, the value
    // alertViewClickedButtonAtIndex tests for.
    auto alert = std::make_shared<platform::ui::AlertView>(kInstallTitle, kInstallMessage, alertDelegate_, "取消",
                                                           std::vector<std::string>{"确定"});
    alert->show();
}

void MttFileSupportSDK::doInstallWithScheme(const std::string& scheme) {
    setScheme(scheme);
    const auto main = platform::DispatchQueue::main();
    // On the main thread the prompt is shown before this returns; from another thread it is queued
    // and shown later.
    if (main->isCurrent()) {
        showInstallPrompt();
    } else {
        main->async([this] { showInstallPrompt(); });
    }
}

void MttFileSupportSDK::alertViewClickedButtonAtIndex(std::int64_t buttonIndex) {
    if (buttonIndex != 1) return;
    // Built at the click, so it carries the scheme stored last, even if that changed while the
    // prompt was open.
    const std::string url = storeURL();
    if (platform::UrlSchemes::canOpenURL(url)) platform::UrlSchemes::openURL(url);
}
