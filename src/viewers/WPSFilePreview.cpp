/*
 * Hands a document to the office app and takes the edited data back through a delegate.
 * openPreviewfile() records the path and sends the bytes; when data returns, SDKDelegate writes it
 * over that path. The end of a session is announced by notification, and a link error is also kept
 * for lastLinkError(). The mutex guards the path and the error, since they may be read from other
 * threads.
 */
#include "viewers/WPSFilePreview.h"

#include <cstdio>
#include <map>

#include "CmnLib/Swizzle.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"

CV_REGISTER_CLASS(WPSFilePreview, "WPSFilePreview", "NSObject");
CV_DECLARE_METHODS("WPSFilePreview::downloadWPS");

class WPSFilePreview::SDKDelegate : public platform::kits::OfficeHandoffDelegate {
public:
    // The plain reference to the owner holds because instance() never destroys it.
    explicit SDKDelegate(WPSFilePreview& owner) : owner_(owner) {}
    void officeDidReceiveData(const std::map<std::string, platform::Data>& data) override {
        // Data without a "Body" entry is ignored and leaves the file as it was.
        const auto body = data.find("Body");
        if (body == data.end()) return;
        owner_.writeFile(owner_.filePath(), body->second);
    }
    void officeDidFinish() override { platform::NotificationCenter::defaultCenter().post(WpsExitStateNotification); }
    void officeDidCloseWithError(const platform::kits::OfficeHandoffError& error) override {
        {
            // The lock covers only the store. An observer that calls lastLinkError() during the
            // post takes the same non-recursive mutex and would deadlock if it were still held.
            std::lock_guard lock(owner_.mutex_);
            owner_.linkError_ = error;
        }
        platform::NotificationCenter::defaultCenter().post(WpsExitLinkErrorNotification, &error);
    }
    void officeDidAbort() override { platform::NotificationCenter::defaultCenter().post(WpsExitBGONotification); }

private:
    WPSFilePreview& owner_;
};

WPSFilePreview::WPSFilePreview() : sdkDelegate_(std::make_shared<SDKDelegate>(*this)) {}

WPSFilePreview& WPSFilePreview::instance() {
    static auto* const preview = new WPSFilePreview;   // never destroyed
    return *preview;
}

void WPSFilePreview::initWPSFunction() {
    auto& sdk = platform::kits::OfficeHandoff::sharedInstance();
    sdk.registerApp(platform::Bundle::main().objectForInfoDictionaryKey(kRegistrationKeySetting).toText());
    sdk.setDebugMode(true);
    sdk.setLocalPort(kLocalPort);
}

bool WPSFilePreview::isWPSInstalled() const {
    const auto& sdk = platform::kits::OfficeHandoff::sharedInstance();
    return sdk.isStoreEditionInstalled() || sdk.isEnterpriseEditionInstalled();
}

void WPSFilePreview::downloadWPS() {
    platform::Interceptors::run<void(WPSFilePreview&)>(
        className(), "WPSFilePreview::downloadWPS",
        [](WPSFilePreview&) { platform::kits::OfficeHandoff::sharedInstance().openStorePage(); }, *this);
}

void WPSFilePreview::didEnterBackground() {
    // Tablets skip the call, so there the SDK is not told of the move to the background.
    if (platform::Device::isTablet()) return;
    platform::kits::OfficeHandoff::sharedInstance().applicationDidEnterBackground();
}

void WPSFilePreview::openPreviewfile(
    const std::string& path,
    const std::function<void(const std::optional<platform::kits::OfficeHandoffError>&)>& openSucceed) {
    auto bytes = path.empty() ? std::nullopt : platform::fs::readFile(path);
    if (!bytes) return;
    {
        // The path is stored before the send because officeDidReceiveData() finds its target
        // through filePath().
        std::lock_guard lock(mutex_);
        filePath_ = path;
    }
    // Only the last path component is sent as the name: "/docs/a.doc" gives "a.doc", and a path
    // without a slash is used whole.
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto error = platform::kits::OfficeHandoff::sharedInstance().sendFile(std::move(*bytes), name, sdkDelegate_);
    // The completion runs before this method returns, with whatever sendFile() gave back.
    if (openSucceed) openSucceed(error);
}

bool WPSFilePreview::writeFile(const std::string& path, const platform::Data& data) {
    if (path.empty()) return false;
    return platform::fs::writeAtomically(path, data);
}

// Returns a copy made under the lock, so the caller's string does not change when another file is
// opened.
std::string WPSFilePreview::filePath() const {
    std::lock_guard lock(mutex_);
    return filePath_;
}

std::optional<platform::kits::OfficeHandoffError> WPSFilePreview::lastLinkError() const {
    std::lock_guard lock(mutex_);
    return linkError_;
}
