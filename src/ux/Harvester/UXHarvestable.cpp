#include "ux/Harvester/UXHarvestable.h"

#include <cstdio>
#include <functional>

#include "platform/foundation/clock.h"
#include "ux/Harvester/UXHarvestController.h"
#include "ux/Harvester/UXHarvesterConfiguration.h"
#include "ux/Utilities/UXRaise.h"

namespace {

std::size_t textHash(const UXText& text) { return std::hash<std::string>{}(text.value_or("")); }

UXText textAt(const platform::Dictionary& dictionary, const char* key) { return dictionary.at(key).asText(); }

constexpr const char* kAppName = "com.ux.AppInfo.appName";
constexpr const char* kAppVersion = "com.ux.AppInfo.appVersion";
constexpr const char* kBundleId = "com.ux.AppInfo.bundleId";
constexpr const char* kApplicationInfo = "com.ux.connectioninformation.applicationinfo";
constexpr const char* kDeviceInfo = "com.ux.connectioninformation.deviceinfo";

}  // namespace

void UXHarvestable::notEmpty(const UXText& text) {
    if (!text || text->empty()) throw UXRaisedException(UXRaisedException::kInvalidArgument, "Missing Harvestable Field.");
}

void UXHarvestable::notNull(const void* object) {
    if (!object) throw UXRaisedException(UXRaisedException::kInvalidArgument, "Nil field in Harvestable object");
}

// --- Activities and vitals

platform::Value UXHarvestableActivity::JSONObject() const {
    platform::Array children;
    for (const auto& segment : childSegments)
        if (segment) children.push_back(segment->JSONObject());
    if (!lastActivityStamp.empty()) children.emplace_back(lastActivityStamp);
    return platform::Array{platform::Dictionary{{"type", "ACTIVITY"}, {"traceVersion", "1.0"}}, startTime, endTime,
                           optional(name), std::move(children)};
}

std::string UXHarvestableActivity::description() const {
    const std::string head = "name:" + name.value_or("(null)") + " ---> lastActivityName:" +
                             lastActivityName.value_or("(null)") + " ----> completeTime:";
    char times[128];
    std::snprintf(times, sizeof times, "%f  ----> lastCompleteTime:%f ", completeTime, lastCompleteTime);
    return head + times;
}

UXHarvestableVitals::UXHarvestableVitals(platform::Dictionary cpu, platform::Dictionary memory)
    : cpuVitals(std::move(cpu)), memoryVitals(std::move(memory)) {
    segmentType = "VITALS";
}

platform::Value UXHarvestableVitals::JSONObject() const {
    return platform::Array{platform::Dictionary{{"type", optional(segmentType)}},
                           platform::Dictionary{{"CPU", dictionaryToTuple(cpuVitals)},
                                                {"MEMORY", dictionaryToTuple(memoryVitals)}}};
}

platform::Array UXHarvestableVitals::dictionaryToTuple(const platform::Dictionary& dictionary) {
    platform::Array pairs;
    pairs.reserve(dictionary.size());
    for (const auto& [key, value] : dictionary) pairs.emplace_back(platform::Array{key, value});
    return pairs;
}

void UXActivityTraces::addActivityTraces(std::shared_ptr<UXHarvestableActivity> activity) {
    if (!activity) return;
    std::lock_guard lock(mutex_);
    activities_.push_back(std::move(activity));
}

std::vector<std::shared_ptr<UXHarvestableActivity>> UXActivityTraces::activityTraces() const {
    std::lock_guard lock(mutex_);
    return activities_;
}

std::size_t UXActivityTraces::count() const {
    std::lock_guard lock(mutex_);
    return activities_.size();
}

void UXActivityTraces::clear() {
    std::lock_guard lock(mutex_);
    activities_.clear();
}

void UXActivityTraces::removeActivityTraces(const std::vector<std::shared_ptr<UXHarvestableActivity>>& taken) {
    std::lock_guard lock(mutex_);
    std::erase_if(activities_, [&](const auto& activity) {
        for (const auto& t : taken)
            if (t == activity) return true;
        return false;
    });
}

void UXActivityTraces::onHarvestBefore() {
    const auto configuration = UXHarvestController::configuration();
    const double maxAgeMillis = configuration ? configuration->report_max_transaction_age * 1000.0 : 600000.0;
    const std::uint64_t maxAttempts =
        configuration ? static_cast<std::uint64_t>(configuration->activity_trace_max_send_attempts) : 2;
    const double now = platform::Clock::current().nowMillis();
    std::lock_guard lock(mutex_);
    std::erase_if(activities_, [&](const auto& activity) {
        ++activity->sendAttempts;
        return now - static_cast<double>(activity->endTime) > maxAgeMillis || activity->sendAttempts > maxAttempts;
    });
}

void UXActivityTraces::onHarvestError() {
    const auto configuration = UXHarvestController::configuration();
    const std::uint64_t maxAttempts =
        configuration ? static_cast<std::uint64_t>(configuration->activity_trace_max_send_attempts) : 2;
    std::lock_guard lock(mutex_);
    std::erase_if(activities_, [&](const auto& activity) { return activity->sendAttempts >= maxAttempts; });
}

// --- Information records

UXApplicationInformation UXApplicationInformation::initWithDictionary(const platform::Dictionary& dictionary) {
    return {textAt(dictionary, kAppName), textAt(dictionary, kAppVersion), textAt(dictionary, kBundleId)};
}

platform::Dictionary UXApplicationInformation::asDictionary() const {
    platform::Dictionary out;
    if (appName) out.set(kAppName, *appName);
    if (appVersion) out.set(kAppVersion, *appVersion);
    if (bundleId) out.set(kBundleId, *bundleId);
    return out;
}

platform::Value UXApplicationInformation::JSONObject() const {
    notEmpty(appName);
    notEmpty(appVersion);
    notEmpty(bundleId);
    return platform::Array{*appName, *appVersion, *bundleId};
}

bool UXApplicationInformation::operator==(const UXApplicationInformation& other) const {
    return appName == other.appName && appVersion == other.appVersion && bundleId == other.bundleId;
}

std::size_t UXApplicationInformation::hash() const {
    return textHash(appName) | textHash(appVersion) | textHash(bundleId);
}

UXDeviceInformation UXDeviceInformation::initWithDictionary(const platform::Dictionary& d) {
    UXDeviceInformation info;
    info.osName = textAt(d, "com.ux.deviceinfo.osname");
    info.osVersion = textAt(d, "com.ux.deviceinfo.osversion");
    info.manufacturer = textAt(d, "com.ux.deviceinfo.manufacturer");
    info.model = textAt(d, "com.ux.deviceinfo.model");
    info.agentName = textAt(d, "com.ux.deviceinfo.agentName");
    info.agentVersion = textAt(d, "com.ux.deviceinfo.agentVersion");
    info.deviceId = textAt(d, "com.ux.deviceinfo.deviceid");
    info.countryCode = textAt(d, "com.ux.deviceinfo.countryCode");
    info.regionCode = textAt(d, "com.ux.deviceinfo.regioncode");
    if (const auto* misc = d.at("com.ux.deviceinfo.misc").asDictionary()) info.misc = *misc;
    return info;
}

platform::Value UXDeviceInformation::JSONObject() const {
    for (const auto* field : {&osName, &osVersion, &model, &agentName, &agentVersion, &deviceId, &manufacturer})
        notEmpty(*field);
    return platform::Array{*osName,   *osVersion,          *model,
                           *agentName, *agentVersion,      *deviceId,
                           optional(countryCode), optional(regionCode), *manufacturer,
                           misc.empty() ? platform::Dictionary() : misc};
}

bool UXDeviceInformation::operator==(const UXDeviceInformation& o) const {
    return osName == o.osName && osVersion == o.osVersion && manufacturer == o.manufacturer && model == o.model &&
           agentName == o.agentName && agentVersion == o.agentVersion && deviceId == o.deviceId;
}

std::size_t UXDeviceInformation::hash() const {
    return textHash(osName) | textHash(osVersion) | textHash(manufacturer) | textHash(model) | textHash(agentName) |
           textHash(agentVersion) | textHash(deviceId);
}

UXConnectInformation UXConnectInformation::initWithDictionary(const platform::Dictionary& dictionary) {
    UXConnectInformation info;
    if (const auto* app = dictionary.at(kApplicationInfo).asDictionary())
        info.applicationInformation =
            std::make_shared<UXApplicationInformation>(UXApplicationInformation::initWithDictionary(*app));
    if (const auto* device = dictionary.at(kDeviceInfo).asDictionary())
        info.deviceInformation = std::make_shared<UXDeviceInformation>(UXDeviceInformation::initWithDictionary(*device));
    return info;
}

platform::Dictionary UXConnectInformation::asDictionary() const {
    platform::Dictionary out;
    if (applicationInformation) out.set(kApplicationInfo, applicationInformation->asDictionary());
    if (deviceInformation) out.set(kDeviceInfo, deviceInformation->asDictionary());
    return out;
}

platform::Value UXConnectInformation::JSONObject() const {
    notNull(applicationInformation.get());
    notNull(deviceInformation.get());
    return platform::Array{applicationInformation->JSONObject(), deviceInformation->JSONObject()};
}

std::string UXConnectInformation::toApplicationIdentifier() const {
    const UXApplicationInformation app = applicationInformation ? *applicationInformation : UXApplicationInformation();
    const UXDeviceInformation device = deviceInformation ? *deviceInformation : UXDeviceInformation();
    std::string out;
    for (const auto* value : {&app.appName, &app.appVersion, &app.bundleId, &device.osName, &device.osVersion,
                              &device.manufacturer, &device.model, &device.agentName, &device.agentVersion,
                              &device.deviceId}) {
        if (value != &app.appName) out += ",";
        out += value->value_or("(null)");
    }
    return out;
}

bool UXConnectInformation::operator==(const UXConnectInformation& o) const {
    const auto same = [](const auto& a, const auto& b) { return a && b ? *a == *b : !a && !b; };
    return same(applicationInformation, o.applicationInformation) && same(deviceInformation, o.deviceInformation);
}

std::size_t UXConnectInformation::hash() const {
    return (applicationInformation ? applicationInformation->hash() : 0) |
           (deviceInformation ? deviceInformation->hash() : 0);
}

// --- Harvest data

UXHarvestData::UXHarvestData() : activityTraces_(std::make_shared<UXActivityTraces>()) {
    UXHarvestController::addHarvestListener(activityTraces_);
}

UXHarvestData::~UXHarvestData() { UXHarvestController::removeHarvestListener(activityTraces_); }

void UXHarvestData::clear() {
    std::lock_guard guard(lock_);
    activityTraces_->clear();
    customEvents_.clear();
    httpTransactions_.clear();
}

platform::Value UXHarvestData::JSONObject() const {
    return platform::Array{dataToken().JSONObject(), deviceInformation ? deviceInformation->JSONObject() : platform::Value(),
                           harvestTimeDelta, platform::Value()};
}

UXDataToken UXHarvestData::dataToken() const {
    std::lock_guard lock(tokenMutex_);
    return dataToken_;
}

void UXHarvestData::setDataToken(UXDataToken token) {
    std::lock_guard lock(tokenMutex_);
    dataToken_ = token;
}
