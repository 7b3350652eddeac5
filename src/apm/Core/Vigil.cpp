/*
 * Creates the process-wide Vigil object on demand and brings its parts up in a fixed order. If the
 * plist on disk marks this agent version as disabled, start-up stops there and the object exists
 * without a working queue. Otherwise crash capture comes first, then the network status, the
 * queue, HTTP capture, the interface hooks and a background task that converts old crash reports,
 * connects and uploads. Network and interface events later come back through refreshCrashFacts,
 * which rewrites the user fields of the crash record. One recursive mutex guards creation and the
 * static lookups.
 */
#include "apm/Core/Vigil.h"

#include <mutex>

#include "apm/Core/APMUtil.h"
#include "apm/Core/HttpCaptureProtocol.h"
#include "apm/Core/URLRequestReporter.h"
#include "apm/Core/VigilCrash.h"
#include "apm/Core/VigilUIEventTrace.h"
#include "platform/device/device.h"
#include "platform/foundation/crash_reports.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/reachability_monitor.h"

namespace {

// The mutex is recursive because init() runs while instance() holds it, so a call back into these
// statics on the same thread must not block.
struct VigilSlot {
    std::recursive_mutex mutex;
    std::unique_ptr<Vigil> instance;
    std::shared_ptr<platform::NotificationCenter::Token> reachabilityToken;
};

VigilSlot& slot() {
    // Allocated once and not deleted here, so threads still running at process exit do not meet a
    // destroyed mutex.
    static auto* s = new VigilSlot;
    return *s;
}

// Keeps the crash record's user fields current, so that the handler only copies bytes.
void refreshCrashFacts() {
    auto& reporter = vigilCrashReporter();
    if (reporter.isInstalled()) reporter.setUserSection(UserCrashInfo::crashUserFields());
}

}  // namespace

// Status 1 gives "ReachableWiFi"; -1 or 6 gives none, so the table is not read out of bounds.
std::optional<std::string> vigilNetStatusText(int status) {
    static constexpr const char* kTexts[] = {"NotReachable",    "ReachableWiFi",   "ReachableWWAN",
                                             "kReachableVia2G", "kReachableVia3G", "kReachableVia4G"};
    if (status < 0 || status > 5) return std::nullopt;
    return kTexts[status];
}

Vigil& Vigil::instance() {
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    if (!s.instance) {
        s.instance.reset(new Vigil());
        // The pointer is stored before init() runs, so a nested instance() call gets this same
        // object, perhaps half set up, and does not build a second one.
        s.instance->init();
    }
    return *s.instance;
}

bool Vigil::exists() {
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    return s.instance != nullptr;
}

std::shared_ptr<platform::DispatchQueue> Vigil::existingWorkingQueue() {
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    // The object can exist with a null queue: init() returns before creating one when the version
    // is disabled. Callers must handle null in both cases.
    return s.instance ? s.instance->workingQueue_ : nullptr;
}

// The log switch and app key are set before instance() because init() logs at once and copies the
// key into the crash record's user fields.
void Vigil::startWithDebugLogEnable(bool enable, const std::optional<std::string>& appKey) {
    debugLogEnable(enable);
    registerApp(appKey);
    instance();
}

void Vigil::debugLogEnable(bool enable) { APMUtil::enableLog(enable); }
bool Vigil::registerApp(const std::optional<std::string>& appKey) { return APMUtil::setAppKey(appKey); }
std::string Vigil::getSDKVersion() { return APMUtil::kSDKVersion; }

std::string Vigil::getSaveDisableVerFilePath() { return APMUtil::apmDataDirectory() + "/DisableV"; }

// A missing file, a root that is not a dictionary or a version that is not text all count as not
// disabled.
bool Vigil::checkIsDisableVersion() {
    const auto stored = platform::plist::readFile(getSaveDisableVerFilePath());
    if (!stored || !stored->isDictionary()) return false;
    const platform::Value& version = stored->dictionary().at("DisableVerKey");
    if (!version.isText()) return false;
    // Text order, as the collector's versions are compared: "1.3" disables "1.2.0", "1.1.9" does not.
    return !(version.text() < getSDKVersion());
}

// Takes effect when a Vigil is next created, since init() is where the file is checked; an object
// already running is not stopped by it.
void Vigil::saveDisableApmVersion() {
    platform::plist::writeFile(getSaveDisableVerFilePath(), platform::Dictionary{{"DisableVerKey", getSDKVersion()}});
}

void Vigil::init() {
    APMUtil::log("Vigil Start...");
    if (checkIsDisableVersion()) {
        APMUtil::log("disable vigil ver !");
        return;
    }
    if (!inited_) {
        // The handler goes in before initCrashDefaults(), whose first status update calls
        // refreshCrashFacts, and that does nothing until the reporter is installed.
        installCrashHandler();
        initCrashDefaults();
        inited_ = true;
    }
    workingQueue_ = platform::DispatchQueue::serial("vigil.workingQueue");
    registerURLProtocol();
    VigiltrackButton::starTrackButton();
    VigiltrackGesture::starTracePan();
    VigiltrackGesture::starTraceTableViewCell();
    VigilUIEventTrace::single().setChangeHandler(refreshCrashFacts);
    startInBackground();
}

void Vigil::installCrashHandler() {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(UserCrashInfo::getDeviceUuid(), "VigilDeviceUuid");
    defaults.synchronize();
    vigilCrashReporter().install();
}

void Vigil::initCrashDefaults() {
    auto& defaults = platform::UserDefaults::standard();
    // Stored before the first refresh below, because getDeviceName() reads this default back when
    // the user fields are built.
    defaults.setObject(platform::Device::profile().name, "VigildeviceName");
    defaults.synchronize();
    reachability_ = platform::ReachabilityMonitor::reachabilityForInternetConnection();
    std::weak_ptr<bool> alive = alive_;
    // Observing starts before the notifier does, and the direct call below supplies the first
    // status without waiting for a change.
    slot().reachabilityToken = platform::NotificationCenter::defaultCenter().observe(
        platform::kReachabilityChangedNotification, reachability_.get(), [this, alive](const auto&) {
            if (!alive.expired()) reachablitityChanged();
        });
    reachablitityChanged();
    reachability_->startNotifier();
}

void Vigil::reachablitityChanged() {
    auto& defaults = platform::UserDefaults::standard();
    const int status = reachability_ ? int(reachability_->currentReachabilityStatus()) : -1;
    // An unknown status removes the key, so the crash record shows an empty status, not a stale
    // one.
    if (const auto text = vigilNetStatusText(status)) defaults.setObject(*text, "VigilnetStatus");
    else defaults.removeObjectForKey("VigilnetStatus");
    defaults.synchronize();
    refreshCrashFacts();
}

void Vigil::registerURLProtocol() {
    delegate_ = std::make_shared<HTTPProtocolDelegate>();
    delegate_->registerURLProtocol();
}

void Vigil::startInBackground() {
    std::weak_ptr<bool> alive = alive_;
    platform::DispatchQueue::global()->async([alive] {
        if (alive.expired()) return;
        // Conversion runs before the connect, so the new files are on disk when the completion
        // looks for pending reports. Uploading waits for a successful connect because each report
        // is given the data token from that answer.
        if (vigilCrashReporter().crashedLastLaunch()) VigilReportConvert::convertOringinalReports();
        URLRequestReporter::instance().sendConnectWithCompleteBlock([](bool connected) {
            if (!connected) return;
            APMUtil::log("Connect Success");
            auto& manager = VigilCrashReportManager::sharedReportManager();
            if (manager.hasPendingCrashReport()) manager.handleCrashReport();
        });
    });
}

Vigil::~Vigil() {
    *alive_ = false;
    // The notification and background blocks hold weak pointers and test for expiry, so dropping
    // this last strong reference is what turns them into no-ops.
    alive_.reset();
    if (delegate_) delegate_->unRegisterURLProtocol();
}
