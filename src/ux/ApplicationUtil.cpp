#include "ux/ApplicationUtil.h"

#include <atomic>
#include <cstdio>

#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/sandbox.h"
#include "ux/ApiManager.h"
#include "ux/Harvester/UXHarvestController.h"
#include "ux/Harvester/UXHarvestable.h"
#include "ux/UXAgentInternal.h"
#include "ux/UXURLConnectionTrace.h"
#include "ux/UXEVeltoUtil.h"
#include "ux/UXScreenshotUtil.h"
#include "ux/UedApplicationData.h"
#include "ux/UxUncaughtExceptionHandler.h"
#include "ux/Utilities/UXDateUtil.h"
#include "ux/Utilities/UXDeviceUtil.h"
#include "ux/Utilities/UXLogger.h"

namespace {

std::atomic<bool> gRunning{false};
std::atomic<bool> gLog{false};
std::atomic<bool> gInstallCrashHandlers{true};
std::atomic<bool> gUrlConnectionTrace{false};

UXText productKeyValue(const char* key) { return UXEVeltoUtil::productKey().at(key).asText(); }

bool hasSession() { return UedApplicationData::getInstance().hasSession(); }

}  // namespace

void ApplicationUtil::setIsUXLogEnable(bool on) { gLog = on; }
bool ApplicationUtil::isUXLogEnable() { return gLog; }
void ApplicationUtil::setIsInstallUncaughtExceptionHandler(bool on) { gInstallCrashHandlers = on; }
void ApplicationUtil::setUXURLConnectionTrace(bool on) { gUrlConnectionTrace = on; }
void ApplicationUtil::setIsUxRunning(bool on) { gRunning = on; }
bool ApplicationUtil::isUXRunning() { return gRunning; }

void ApplicationUtil::startUX() { UXAgentInternal::startWithApplicationToken(std::nullopt, std::nullopt, std::nullopt, false); }
void ApplicationUtil::stopUXRunLoop() { UXAgentInternal::stopUXRunLoop(); }

std::string ApplicationUtil::getAppVersion() {
    return platform::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString").toText();
}

UXText ApplicationUtil::getAppKey() { return productKeyValue(UXEVeltoUtil::kAppKey); }
UXText ApplicationUtil::getAppChannel() { return productKeyValue(UXEVeltoUtil::kAppChannel); }
UXText ApplicationUtil::getAppId() { return productKeyValue(UXEVeltoUtil::kAppId); }

void ApplicationUtil::didFinishLaunchingWithOptions() {
    if (!UXEVeltoUtil::checkProductIdAndPublicKey()) {
        platform::Dictionary meta;
        if (const auto path = platform::Bundle::main().pathForResource("metaData", "plist"))
            if (const auto value = platform::plist::readFile(*path); value && value->isDictionary()) meta = value->dictionary();
        const auto key = meta.at(UXEVeltoUtil::kAppKey).asText();
        const auto channel = meta.at(UXEVeltoUtil::kAppChannel).asText();
        const auto id = meta.at(UXEVeltoUtil::kAppId).asText();
        if (!key || !id) {
            UXLogger::message("please write UED_APM_APP_KEY,UED_APM_APP_ID");
            return;
        }
        if (!channel) UXLogger::message("please write UED_APM_APP_CHANNEL");
        platform::fs::createDirectory(platform::Sandbox::documents(), true);
        UXEVeltoUtil::writeMetaDataProductIdPublicKeyChannel(*id, *key, channel.value_or(""));
    }
    if (!UXDeviceUtil::isEnableNetwork()) {
        UXLogger::message("network is disable");
        return;
    }
    startUX();
    if (gInstallCrashHandlers) InstallUncaughtExceptionHandler();
    if (gUrlConnectionTrace) UXURLConnectionTrace::start();
    ApiManager::getSession();
}

void ApplicationUtil::didFinishLaunchingWithOptionsAppId(const UXText& appKey) {
    if (UXStringUtil::isBlank(appKey)) {
        UXLogger::message("appId is empty");
        return;
    }
    UXEVeltoUtil::setEVeltocnAppKey(appKey);
    if (UXEVeltoUtil::checkProductIdAndPublicKey())
        didFinishLaunchingWithOptions();
    else
        UXEVeltoUtil::getProductIdAndPublicKey();
}

void ApplicationUtil::upException(const UXException* exception) {
    if (hasSession()) ApiManager::upException(exception, nullptr, nullptr);
}

void ApplicationUtil::trackCustomKeyValueEvent(const UXText& eventId, const platform::Dictionary& props) {
    if (!hasSession()) return;
    const std::string id = UXStringUtil::getString(eventId, "");
    if (UXStringUtil::isBlank(id)) return;
    const std::string now = UXDateUtil::getEnterTimeOrLeaveTime();
    UXHarvestController::addHarvestableCustomEvent(std::make_shared<UXHarvestableCustomEvent>(id, props, now, now));
}

void ApplicationUtil::trackCustomKeyValueEventBegin(const UXText& eventId, const platform::Dictionary&) {
    if (!hasSession()) return;
    const std::string id = UXStringUtil::getString(eventId, "");
    if (UXStringUtil::isBlank(id)) return;
    UedApplicationData::getInstance().setBeginTime(id, UXDateUtil::getEnterTimeOrLeaveTime());
}

void ApplicationUtil::trackCustomKeyValueEventEnd(const UXText& eventId, const platform::Dictionary& props) {
    if (!hasSession()) return;
    const std::string id = UXStringUtil::getString(eventId, "");
    if (UXStringUtil::isBlank(id)) return;
    const auto begin = UedApplicationData::getInstance().beginTime(id);
    if (UXStringUtil::isBlank(begin)) return;
    const std::string end = UXDateUtil::getEnterTimeOrLeaveTime();
    if (UXDateUtil::isBeginTimeNotAfterEndTime(*begin, end))
        UXHarvestController::addHarvestableCustomEvent(std::make_shared<UXHarvestableCustomEvent>(id, props, *begin, end));
    else
        UXLogger::message("custom event time error:" + *begin + " -->" + end + " ");
}

void ApplicationUtil::setUserId(const UXText& userId) {
    UedApplicationData::getInstance().setUserId(UXStringUtil::getString(userId, ""));
    UxUncaughtExceptionHandler::updateSessionFacts();
}

void ApplicationUtil::viewWillAppear(const UXText& pageMark, const UXText& pageName) {
    auto& s = UedApplicationData::getInstance();
    s.setEnterTime(UXDateUtil::getEnterTimeOrLeaveTime());
    s.setPrePageMark(s.pageMark());
    s.setPrePageName(s.pageName());
    s.setPageMark(pageMark);
    s.setPageName(pageName);
}

void ApplicationUtil::viewWillDisappear() {
    auto& s = UedApplicationData::getInstance();
    s.setLeaveTime(UXDateUtil::getEnterTimeOrLeaveTime());
    if (!hasSession()) {
        s.setTagXY(std::string());
        return;
    }
    // No user-event record is built in this client: only the screenshot follows.
    UXScreenshotUtil::screenshot();
}

void ApplicationUtil::touchesBegan(double x, double y) {
    char point[64];
    std::snprintf(point, sizeof point, "%0.1f,%0.1f", x, y);
    auto& s = UedApplicationData::getInstance();
    const auto trail = s.tagXY();
    if (UXStringUtil::isBlank(trail))
        s.setTagXY(std::string(point));
    else if (trail->size() < 10000)
        s.setTagXY(*trail + ":" + point);
}

std::string ApplicationUtil::agentState() {
    if (!UXAgentInternal::isStarted()) return "off";
    return isUXRunning() ? "running" : "started";
}
