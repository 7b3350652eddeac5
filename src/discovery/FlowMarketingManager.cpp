/*
 * Decides which advertisements are shown, and remembers per user how often each was. The action
 * list supplies the advertisements, which are cached here and replaced when its update
 * notification arrives; shouldHideAdvertisement then weighs an action against the display records
 * in a file and the ids hidden in memory. Closing or clicking writes back to both. Actions of the
 * alert kind have a list, a record file and rules of their own. Each cache has its own lock, and
 * login and logout clear what belongs to the previous state.
 */
#include "discovery/FlowMarketingManager.h"

#include <algorithm>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CAClientTasks.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "discovery/ActionList.h"
#include "discovery/AdvertisementDisplayInfo.h"
#include "platform/foundation/date.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/notification_center.h"
#include "storage/Util.h"

namespace {

// The action type that sends an action down the alert path; the other types are handled as plain
// advertisements.
constexpr std::int64_t kAlertKind = 6;
constexpr const char* kLoginFinished = "UMUserLoginDidFinishedNotification";
constexpr const char* kLogoutFinished = "UMUserLogoutDidFinishedNotification";

// Use the reference only under presenterLock(). Like the lock, it is never destroyed, so late
// calls at exit still find it.
std::shared_ptr<FlowMarketingPresenter>& marketingPresenter() {
    static auto* presenter = new std::shared_ptr<FlowMarketingPresenter>;
    return *presenter;
}

std::mutex& presenterLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::string adParamText(const CARespAction& action, const char* key) {
    if (!action.actionParam) return {};
    const auto* value = action.actionParam->find(key);
    return value && value->isText() ? value->toText() : std::string();
}

// A missing parameter reads as 0. For "repeatpd" that means no repeat on the same day, since no
// count is below 0.
std::int64_t adParamInt(const CARespAction& action, const char* key) {
    if (!action.actionParam) return 0;
    const auto* value = action.actionParam->find(key);
    return value ? value->toInt() : 0;
}

// The records of one bookkeeping file; none when it is missing or unreadable.
template <class Info>
std::optional<platform::Dictionary> readDisplayInfos(const std::string& path) {
    const platform::ArchiveReading reading{{"AdvertisementDisplayInfo"}, 1};
    const auto root = platform::KeyedUnarchiver::unarchiveFile(path, reading);
    if (!root || !root->isDictionary()) return std::nullopt;
    return root->dictionary();
}

// Null stands for "no record", whether the file or just the entry is missing; the display checks
// take it as never shown.
template <class Info>
std::shared_ptr<Info> displayInfoFor(const std::optional<platform::Dictionary>& infos, const std::string& id) {
    if (!infos) return nullptr;
    const auto* value = infos->find(id);
    return value ? value->asObject<Info>() : nullptr;
}

void writeDisplayInfos(const std::string& path, const platform::Dictionary& infos) {
    platform::KeyedArchiver::archiveToFile(path, platform::Value(infos));
}

}  // namespace

struct FlowMarketingManager::Observers {
    // shared_ptr<void> still runs each token's own deleter when the vector is cleared.
    std::vector<std::shared_ptr<void>> tokens;
};

FlowMarketingManager& FlowMarketingManager::instance() {
    static auto* manager = new FlowMarketingManager();
    return *manager;
}

// The handlers reach the manager through instance(), whose static is still being initialised here,
// so none of them may run on this thread before the constructor returns.
FlowMarketingManager::FlowMarketingManager() : observers_(std::make_unique<Observers>()) { addNotify(); }

void FlowMarketingManager::setPresenter(std::shared_ptr<FlowMarketingPresenter> presenter) {
    std::lock_guard guard(presenterLock());
    marketingPresenter() = std::move(presenter);
}

std::shared_ptr<FlowMarketingPresenter> FlowMarketingManager::presenter() {
    std::lock_guard guard(presenterLock());
    return marketingPresenter();
}

void FlowMarketingManager::addNotify() {
    // A second call would otherwise run each handler twice per notification.
    if (bAddNty) return;
    bAddNty = true;
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_->tokens = {
        center.observe(ACTIONLISTUPDATENOTIFICATION, nullptr,
                       [](const platform::Notification&) { instance().actionListUpdateNotification(); }),
        center.observe(kLogoutFinished, nullptr,
                       [](const platform::Notification&) { instance().logoutFinishedNotification(); }),
        center.observe(kLoginFinished, nullptr,
                       [](const platform::Notification&) { instance().loginFinishedNotification(); }),
    };
}

void FlowMarketingManager::removeNotify() {
    observers_->tokens.clear();
    bAddNty = false;
}

// Replaces the three cached lists one after another, each under its own lock, so no two locks are
// held together. A reader on another thread can briefly see a new list beside an old one.
void FlowMarketingManager::actionListUpdateNotification() {
    {
        std::lock_guard guard(flowLock_);
        flowFreeList_ = ActionList::instance().flowFreeList();
    }
    {
        std::lock_guard guard(adLock_);
        advertisementList_ = ActionList::instance().advertisementList();
    }
    {
        std::lock_guard guard(alertLock_);
        alertAdvertisementList_ = ActionList::instance().alertAdvertisementList();
    }
    // Posted after the caches are replaced, so an observer that asks for the lists gets the new
    // ones. Without a signed-in user nothing is posted.
    if (APIUtil::getUserInfo())
        platform::NotificationCenter::defaultCenter().post(ADVERTISEMENTLISTUPDATENOTIFICATION);
    // If the first advertisement has no record for its version today, a new display period starts
    // and the whole set of hidden ids is dropped, not just that one id.
    if (shouldResetDisplayFlagForAdvertisement(currentAdvertisementAction())) {
        std::lock_guard guard(hiddenLock_);
        hiddenAdIds_.reset();
    }
}

void FlowMarketingManager::loginFinishedNotification() {
    if (shouldResetDisplayFlagForAdvertisement(currentAdvertisementAction())) {
        std::lock_guard guard(hiddenLock_);
        hiddenAdIds_.reset();
    }
}

// The record files lie in the user's own directory. Keeping the cached paths would make the next
// user read and write the previous user's records.
void FlowMarketingManager::logoutFinishedNotification() {
    {
        std::lock_guard guard(hiddenLock_);
        hiddenAdIds_.reset();
    }
    std::lock_guard guard(pathLock_);
    advertisementPath_.reset();
    alertAdvertisementPath_.reset();
}

FlowMarketingManager::Actions FlowMarketingManager::getAdvertisementList() {
    std::lock_guard guard(adLock_);
    // An empty answer is cached as well, so the action list isn't asked again until an update
    // notification or reset(). The alert list differs: it is asked for again as long as it is
    // empty.
    if (!advertisementList_) advertisementList_ = ActionList::instance().advertisementList().value_or(Actions{});
    return *advertisementList_;
}

FlowMarketingManager::Actions FlowMarketingManager::getAlertAdvertisementList() {
    std::lock_guard guard(alertLock_);
    if (!alertAdvertisementList_ || alertAdvertisementList_->empty())
        alertAdvertisementList_ = ActionList::instance().alertAdvertisementList();
    return alertAdvertisementList_.value_or(Actions{});
}

FlowMarketingManager::Action FlowMarketingManager::currentAdvertisementAction() {
    const auto list = getAdvertisementList();
    return list.empty() ? nullptr : list.front();
}

// Both the id and the type must match, and the first such entry wins. Null when there is none.
FlowMarketingManager::Action FlowMarketingManager::currentStartAlertAdvertisementAction() {
    for (const auto& action : getAlertAdvertisementList())
        if (action && action->actionId == "advertisement2" && action->actionType == kAlertKind) return action;
    return nullptr;
}

namespace {

// Call it with pathLock_ held, since cached refers to a member guarded by it. The user checks come
// before the cache on each call, so a path kept from earlier isn't handed out while nobody is
// signed in.
std::optional<std::string> userAdvertisementPath(std::optional<std::string>& cached, const char* file) {
    if (!APIUtil::getUserInfo()) return std::nullopt;
    const auto presenter = FlowMarketingManager::presenter();
    const auto name = presenter ? presenter->savedLoginName() : std::nullopt;
    if (!name || name->empty()) return std::nullopt;
    if (!cached) cached = Util::getUserDirectory("Advertisement", file);
    return cached;
}

}  // namespace

std::optional<std::string> FlowMarketingManager::getAdvertisementPath() {
    std::lock_guard guard(pathLock_);
    return userAdvertisementPath(advertisementPath_, "displayInfo.plist");
}

std::optional<std::string> FlowMarketingManager::getAlertAdvertisementPath() {
    std::lock_guard guard(pathLock_);
    return userAdvertisementPath(alertAdvertisementPath_, "alertDisplayInfo.plist");
}

// For a plain advertisement the ids hidden in memory come first: once closed it stays hidden until
// they are reset, even if its record would allow another display today. A null action counts as
// hidden.
bool FlowMarketingManager::shouldHideAdvertisement(const Action& action) {
    if (action && action->actionType == kAlertKind) return !checkDisplayForAlertAdvertisement(action);
    if (action) {
        const auto hidden = currentHiddenAdvertisementIds();
        if (std::find(hidden.begin(), hidden.end(), action->actionId) != hidden.end()) return true;
    }
    return !checkDisplayForAdvertisement(action);
}

// Without a record for this version and today it may be shown, whatever "repeatpd" says. Otherwise
// the count decides: with "repeatpd" 3, a record of 2 displays allows one more and a record of 3
// doesn't.
bool FlowMarketingManager::checkDisplayForAdvertisement(const Action& action) {
    if (!action || action->actionId.empty()) return false;
    const auto path = getAdvertisementPath();
    if (!path) return false;
    const auto info = displayInfoFor<AdvertisementDisplayInfo>(readDisplayInfos<AdvertisementDisplayInfo>(*path),
                                                               action->actionId);
    if (!info || info->version != action->version || !info->isEqualToDay(platform::currentDate())) return true;
    return info->displayTimes < adParamInt(*action, "repeatpd");
}

// The same record test as checkDisplayForAdvertisement without the count. It is false when no user
// file is available, so the hidden ids are then left alone.
bool FlowMarketingManager::shouldResetDisplayFlagForAdvertisement(const Action& action) {
    if (!action || action->actionId.empty()) return false;
    const auto path = getAdvertisementPath();
    if (!path) return false;
    const auto info = displayInfoFor<AdvertisementDisplayInfo>(readDisplayInfos<AdvertisementDisplayInfo>(*path),
                                                               action->actionId);
    return !info || info->version != action->version || !info->isEqualToDay(platform::currentDate());
}

// Counts one display and hides the advertisement for now. Two closes on one day record 1 and then
// 2; a close on the next day, or of a new version, starts again at 1.
void FlowMarketingManager::updateDisplayInfoForAdvertisement(const Action& action) {
    if (!action || action->actionId.empty()) return;
    if (const auto path = getAdvertisementPath()) {
        // A missing or unreadable file counts as having no records, and the write below creates it
        // anew.
        auto infos = readDisplayInfos<AdvertisementDisplayInfo>(*path).value_or(platform::Dictionary{});
        const auto now = platform::currentDate();
        auto info = displayInfoFor<AdvertisementDisplayInfo>(infos, action->actionId);
        if (!info) {
            info = std::make_shared<AdvertisementDisplayInfo>();
            info->advertisementId = action->actionId;
            info->version = action->version;
            info->displayTimes = 1;
        } else if (info->version == action->version && info->isEqualToDay(now)) {
            ++info->displayTimes;
        } else {
            info->version = action->version;
            info->displayTimes = 1;
        }
        // Set only after the comparison above; earlier, the record would always seem to be from
        // today and the count would never restart.
        info->lastDisplayTime = now;
        infos.set(action->actionId, platform::Value(info));
        writeDisplayInfos(*path, infos);
    }
    // Outside the path check on purpose of the flow: without a user file the advertisement is
    // still hidden in memory.
    std::lock_guard guard(hiddenLock_);
    if (!hiddenAdIds_) hiddenAdIds_.emplace();
    if (std::find(hiddenAdIds_->begin(), hiddenAdIds_->end(), action->actionId) == hiddenAdIds_->end())
        hiddenAdIds_->push_back(action->actionId);
}

// The order of the tests matters. A new version is shown even if the old one was limited to a
// single display, and that limit in turn holds on later days, because it is tested before the
// date.
bool FlowMarketingManager::checkDisplayForAlertAdvertisement(const Action& action) {
    if (!action || action->actionId.empty()) return false;
    const auto path = getAlertAdvertisementPath();
    if (!path) return false;
    const auto info = displayInfoFor<AlertAdvertisementDisplayInfo>(
        readDisplayInfos<AlertAdvertisementDisplayInfo>(*path), action->actionId);
    if (!info || info->version != action->version) return true;
    if (info->onlyOne) return false;
    if (!info->isEqualToDay(platform::currentDate())) return true;
    return info->displayTimes < adParamInt(*action, "repeatpd");
}

void FlowMarketingManager::updateDisplayInfoForAlertAdvertisement(const Action& action) {
    if (!action || action->actionId.empty()) return;
    const auto path = getAlertAdvertisementPath();
    if (!path) return;
    auto infos = readDisplayInfos<AlertAdvertisementDisplayInfo>(*path).value_or(platform::Dictionary{});
    const auto now = platform::currentDate();
    const bool onlyOne = adParamText(*action, "onlyOne") == "true";
    auto info = displayInfoFor<AlertAdvertisementDisplayInfo>(infos, action->actionId);
    // onlyOne is taken from the action only here, so a change to it under the same version has no
    // effect on an existing record.
    if (!info || info->version != action->version) {
        if (!info) {
            info = std::make_shared<AlertAdvertisementDisplayInfo>();
            info->advertisementId = action->actionId;
        }
        info->version = action->version;
        info->displayTimes = 1;
        info->onlyOne = onlyOne;
        info->lastDisplayTime = now;
    } else if (!info->onlyOne && !info->isEqualToDay(now)) {
        info->lastDisplayTime = now;
        ++info->displayTimes;
    }
    infos.set(action->actionId, platform::Value(info));
    writeDisplayInfos(*path, infos);
}

// Returns a copy, so the caller can search it without holding the lock.
std::vector<std::string> FlowMarketingManager::currentHiddenAdvertisementIds() {
    std::lock_guard guard(hiddenLock_);
    if (!hiddenAdIds_) hiddenAdIds_.emplace();
    return *hiddenAdIds_;
}

// A null action takes the plain branch, which returns at once.
void FlowMarketingManager::closeAdvertisement(const Action& action) {
    if (action && action->actionType == kAlertKind)
        updateDisplayInfoForAlertAdvertisement(action);
    else
        updateDisplayInfoForAdvertisement(action);
}

void FlowMarketingManager::clickAdvertisement(const Action& action,
                                              const std::shared_ptr<platform::ui::ViewController>& viewController) {
    if (!action) return;
    const bool alert = action->actionType == kAlertKind;
    // Recorded before the page is opened, so a click counts and hides the advertisement even if no
    // page follows. An alert isn't recorded here; that happens through closeAdvertisement.
    if (!alert) updateDisplayInfoForAdvertisement(action);
    std::string target = adParamText(*action, "targetUrl");
    if (target.empty()) {
        // An alert without a target has nothing to open, while a plain advertisement falls back to
        // the market page.
        if (alert) return;
        target = CAClientServices::url(CAOutsideService::MobileWeb) + kMarketPath;
    }
    const auto presenter = FlowMarketingManager::presenter();
    if (!presenter) return;
    const std::string address = presenter->ssoLogin(target);
    if (address.empty()) return;
    presenter->openAdvertisementPage(address, viewController);
}

// Empties the caches one lock at a time; the observers and the presenter stay in place, so the
// lists fill again on the next request or update.
void FlowMarketingManager::reset() {
    {
        std::lock_guard guard(adLock_);
        advertisementList_.reset();
    }
    {
        std::lock_guard guard(alertLock_);
        alertAdvertisementList_.reset();
    }
    {
        std::lock_guard guard(flowLock_);
        flowFreeList_.reset();
    }
    {
        std::lock_guard guard(coinLock_);
        sCion_.clear();
    }
    {
        std::lock_guard guard(webLock_);
        webShareList_.clear();
        curWebShareType_ = 0;
        lastWeChatShareLink_.reset();
        lastYiXinShareLink_.reset();
    }
    // Clears the rest, the hidden ids and the cached paths, and takes their locks itself.
    logoutFinishedNotification();
}
