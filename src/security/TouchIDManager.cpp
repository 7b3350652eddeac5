#include "security/TouchIDManager.h"

#include <mutex>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "platform/device/local_auth.h"
#include "platform/foundation/error.h"
#include "platform/foundation/user_defaults.h"
#include "security/TouchIDObject.h"

namespace {

constexpr const char* kUserFirstLoginKey = "UserFirstLogin";
constexpr const char* kCanTouchIDKey = "CanTouchID";
constexpr const char* kTouchIDStateKey = "TouchIDState";

std::mutex& makerMutex() {
    static auto* const mutex = new std::mutex();
    return *mutex;
}

TouchIDManager::LockScreenMaker& lockScreenMaker() {
    static auto* const maker = new TouchIDManager::LockScreenMaker();
    return *maker;
}

void storeYesNo(const char* key, bool value) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(platform::Value(std::string(value ? "YES" : "NO")), key);
    defaults.synchronize();
}

std::string stateKey() { return std::string(kTouchIDStateKey) + "_" + TouchIDManager::getUserTag(); }

}  // namespace

TouchIDManager& TouchIDManager::instance() {
    static auto* manager = new TouchIDManager();
    return *manager;
}

std::string TouchIDManager::getUserTag() {
    const auto user = APIUtil::getUserInfo();
    if (!user || user->loginName.empty()) return {};
    return user->loginName.substr(0, user->loginName.find('@'));
}

void TouchIDManager::setTouchIDState(bool on) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(platform::Value(on), stateKey());
    defaults.synchronize();
}

bool TouchIDManager::getTouchIDStarte() const {
    if (getUserTag().empty()) return false;
    return platform::UserDefaults::standard().boolForKey(stateKey());
}

void TouchIDManager::setRequireTouchID(bool require) { storeYesNo(kCanTouchIDKey, require); }

bool TouchIDManager::getRequireTouchID() const {
    return platform::UserDefaults::standard().stringForKey(kCanTouchIDKey) == "YES";
}

void TouchIDManager::setUserFirstLogin(bool first) { storeYesNo(kUserFirstLoginKey, first); }

bool TouchIDManager::getUserFirstLogin() const {
    return platform::UserDefaults::standard().stringForKey(kUserFirstLoginKey) == "YES";
}

void TouchIDManager::basisStateShowMaskView() {
    platform::Error why;
    if (!TouchIDObject::instance().canUseTouchIDFunction(&why) && why.code != platform::LocalAuthContext::kLockout) {
        // No finger enrolled for now: no lock this time, but the user's switch stays as it is, so
        // the lock comes back once a finger is enrolled again. Without a sensor it goes off.
        if (why.code != platform::LocalAuthContext::kNotEnrolled) setTouchIDState(false);
        return;
    }
    if (!getRequireTouchID()) {
        setRequireTouchID(true);
        return;
    }
    if (!getTouchIDStarte()) return;
    if (tcouchIDMaskView_ && tcouchIDMaskView_->isLockShown()) tcouchIDMaskView_->dismiss(false);
    showTcouchIDMaskView();
}

void TouchIDManager::showTcouchIDMaskView() {
    if (!tcouchIDMaskView_) {
        LockScreenMaker maker;
        {
            std::lock_guard lock(makerMutex());
            maker = lockScreenMaker();
        }
        if (maker) tcouchIDMaskView_ = maker();
        if (!tcouchIDMaskView_) return;
    }
    if (tcouchIDMaskView_->isLockShown())
        tcouchIDMaskView_->dismiss(true);
    else
        tcouchIDMaskView_->show();
}

void TouchIDManager::setLockScreenMaker(LockScreenMaker maker) {
    std::lock_guard lock(makerMutex());
    lockScreenMaker() = std::move(maker);
}
