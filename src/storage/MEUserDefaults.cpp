#include "storage/MEUserDefaults.h"

#include <mutex>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "platform/foundation/user_defaults.h"

namespace {

constexpr const char* kMarker = "MEUserDefaults";
constexpr const char* kSortType = "sortType";
constexpr const char* kAllow2gOr3g = "allow2gOr3g";
constexpr const char* kCanShowFlowPrompt = "canShowFlowPrompt";
constexpr const char* kOpenAlert = "openAlert";
constexpr const char* kOpenAlertOriTime = "openAlertOriTime";
constexpr const char* kShareAlertActive = "shareAlertActive";
constexpr const char* kIsSaveEmail = "IsSaveEmail";
constexpr const char* kLoginTime = "loginTime";
constexpr const char* kVeltoOperTime = "VeltoOperTime";
constexpr const char* kShareReceivedTime = "SHARERECEIVEDTIME";
constexpr const char* kNewGroupSpaceCount = "NEWGROUPSAPCECOUNT";

// The standard defaults, with the first-run defaults written before the first use.
platform::UserDefaults& defaults() {
    static std::once_flag once;
    std::call_once(once, MEUserDefaults::initUserDefaults);
    return platform::UserDefaults::standard();
}

// The signed-in user's received-share key; none without a user.
std::optional<std::string> shareReceivedTimeKey() {
    const auto user = APIUtil::getUserInfo();
    if (!user) return std::nullopt;
    return kShareReceivedTime + user->loginName;
}

}  // namespace

void MEUserDefaults::initUserDefaults() {
    auto& store = platform::UserDefaults::standard();
    if (store.stringForKey(kMarker)) return;
    store.setObject(kMarker, kMarker);
    store.setInteger(2, kSortType);
    store.setBool(true, kAllow2gOr3g);
    store.setBool(true, kCanShowFlowPrompt);
    store.setBool(false, kOpenAlert);
    store.setBool(true, kShareAlertActive);
    store.setBool(true, kIsSaveEmail);
    store.setInteger(0, kLoginTime);
    store.setObject("", kVeltoOperTime);
    store.setObject(std::int64_t{-1}, kNewGroupSpaceCount);
    store.synchronize();
}

std::int64_t MEUserDefaults::FileManagerSortType() { return defaults().integerForKey(kSortType); }
void MEUserDefaults::saveFileManagerSortType(std::int64_t sortType) { defaults().setInteger(sortType, kSortType); }

bool MEUserDefaults::allow2gOr3gTransfer() { return defaults().boolForKey(kAllow2gOr3g); }
void MEUserDefaults::saveAlloc2gOr3gTransfer(bool allow) { defaults().setBool(allow, kAllow2gOr3g); }

bool MEUserDefaults::canShowFlowPrompt() { return defaults().boolForKey(kCanShowFlowPrompt); }
void MEUserDefaults::saveShowFlowPrompt(bool show) { defaults().setBool(show, kCanShowFlowPrompt); }

bool MEUserDefaults::notOpenAlert() { return defaults().boolForKey(kOpenAlert); }
void MEUserDefaults::saveNotOpenAlert(bool notOpen) { defaults().setBool(notOpen, kOpenAlert); }

std::optional<platform::Date> MEUserDefaults::openAlertOriTime() { return defaults().dateForKey(kOpenAlertOriTime); }
void MEUserDefaults::saveOpenAlertOriTime(std::optional<platform::Date> time) {
    defaults().setObject(time ? platform::Value(*time) : platform::Value(), kOpenAlertOriTime);
}

bool MEUserDefaults::isCanShowShareAlertActive() { return defaults().boolForKey(kShareAlertActive); }
void MEUserDefaults::saveCanShowShareAlertActive(bool show) { defaults().setBool(show, kShareAlertActive); }

bool MEUserDefaults::GetIsShowVeltoEmails() { return defaults().boolForKey(kIsSaveEmail); }
void MEUserDefaults::saveIsShowVeltoEmails(bool show) { defaults().setBool(show, kIsSaveEmail); }

std::int64_t MEUserDefaults::getLoginTime() { return defaults().integerForKey(kLoginTime); }
void MEUserDefaults::saveLoginTime(std::int64_t time) { defaults().setInteger(time, kLoginTime); }

std::optional<std::string> MEUserDefaults::GetVeltoOperTime() { return defaults().objectForKey(kVeltoOperTime).asText(); }
void MEUserDefaults::SaveVeltoOperTime(std::optional<std::string> time) {
    defaults().setObject(time ? platform::Value(std::move(*time)) : platform::Value(), kVeltoOperTime);
}

std::optional<platform::Date> MEUserDefaults::GetShareReceivedTime() {
    const auto key = shareReceivedTimeKey();
    if (!key) return std::nullopt;
    return defaults().dateForKey(*key);
}

void MEUserDefaults::SaveShareReceivedTime(std::optional<platform::Date> time) {
    const auto key = shareReceivedTimeKey();
    if (!key) return;
    defaults().setObject(time ? platform::Value(*time) : platform::Value(), *key);
}

std::optional<std::int64_t> MEUserDefaults::GetNewGroupSpaceCount() {
    const platform::Value count = defaults().objectForKey(kNewGroupSpaceCount);
    if (!count.isNumber()) return std::nullopt;
    return count.toInt();
}

void MEUserDefaults::SaveNewGroupSpaceCount(std::optional<std::int64_t> count) {
    defaults().setObject(count ? platform::Value(*count) : platform::Value(), kNewGroupSpaceCount);
}
