/*
 * Requests the service's action list whenever the application becomes active and answers questions
 * from the latest one. The request goes out with the delegate, whose answer moves to the main
 * queue, is stored under the lock and is then announced. Readers take a snapshot first, so a list
 * replaced meanwhile doesn't disturb them. From it they pick actions by kind and time, or build
 * the share mask.
 */
#include "discovery/ActionList.h"

#include "CloudAPI/Classes/CAClientTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application_delegate.h"

namespace {

enum ActionKind : std::int64_t { kShare = 1, kFlowFree = 2, kWebShare = 4, kBanner = 5, kAlert = 6 };

// Must be tested before an action is used: the code after it reads actionParam without a null
// check.
bool usable(const std::shared_ptr<CARespAction>& action) {
    return action && !action->jsonError && action->actionParam;
}

std::optional<platform::Date> paramDate(const CARespAction& action, const char* key) {
    const auto* value = action.actionParam->find(key);
    if (!value || !value->isText()) return std::nullopt;
    return ActionList::dateFromString(value->toText());
}

}  // namespace

// Holds no pointer to its owner; answers reach the list through instance().
struct ActionList::Delegate : CADelegateGetActionList {
    void getActionListResponse(CloudAPITask&, const CAActionList& actionList, const CloudAPIError&) override {
        ActionList::instance().getActionListResponse(actionList);
    }
};

ActionList& ActionList::instance() {
    // Never deleted, so late answers and queued blocks still find a valid object.
    static auto* list = new ActionList;
    return *list;
}

ActionList::ActionList() : delegate_(std::make_shared<Delegate>()) {
    activationToken_ = platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kApplicationDidBecomeActiveNotification, nullptr,
        [](const platform::Notification& notification) { loadActionList(&notification); });
}

// The pointer is not read.
void ActionList::loadActionList(const void*) { instance().loadActionList(); }

void ActionList::loadActionList() { CloudAPI::instance().getActionList(delegate_); }

void ActionList::getActionListResponse(Actions actionList) {
    // The error is not read: a failed fetch arrives as the empty list, which becomes current.
    platform::DispatchQueue::main()->async(
        [list = std::move(actionList)]() mutable { instance().processNewActionList(std::move(list)); });
}

void ActionList::processNewActionList(Actions actionList) {
    {
        // The lock covers only the swap and is released before the notification is posted, so
        // observers can read the list.
        std::lock_guard guard(lock_);
        // A new list is made and the old one left unedited, since snapshots may still point to it.
        list_ = std::make_shared<const Actions>(std::move(actionList));
    }
    platform::NotificationCenter::defaultCenter().postOnMain(ACTIONLISTUPDATENOTIFICATION);
}

// Copies only the pointer under the lock; the caller's copy keeps that list alive after a
// replacement.
std::shared_ptr<const ActionList::Actions> ActionList::snapshot() const {
    std::lock_guard guard(lock_);
    return list_;
}

std::optional<ActionList::Actions> ActionList::actionList() const {
    const auto list = snapshot();
    if (!list) return std::nullopt;
    return *list;
}

std::optional<platform::Date> ActionList::dateFromString(const std::string& text) {
    static const platform::DateFormatter formatter("yyyy-MM-dd HH:mm:ss", "en_US");
    return formatter.date(text);
}

std::optional<ActionList::Actions> ActionList::currentActions(std::int64_t kind) const {
    const auto list = snapshot();
    // None means no list or an empty one; a list without a match gives an empty result instead.
    if (!list || list->empty()) return std::nullopt;
    // Read once, so all actions are judged against the same moment.
    const platform::Date now = platform::currentDate();
    Actions current;
    for (const auto& action : *list) {
        if (!usable(action) || action->actionType != kind) continue;
        const auto from = paramDate(*action, "fromTime");
        const auto to = paramDate(*action, "toTime");
        // Both ends are exclusive, and an action with a missing or unreadable date is never
        // current.
        if (from && to && *from < now && now < *to) current.push_back(action);
    }
    return current;
}

ActionList::Actions ActionList::shareList() const { return currentActions(kShare).value_or(Actions{}); }
std::optional<ActionList::Actions> ActionList::flowFreeList() const { return currentActions(kFlowFree); }
std::optional<ActionList::Actions> ActionList::webShareList() const { return currentActions(kWebShare); }
std::optional<ActionList::Actions> ActionList::advertisementList() const { return currentActions(kBanner); }
std::optional<ActionList::Actions> ActionList::alertAdvertisementList() const { return currentActions(kAlert); }

std::uint64_t ActionList::currentShareOptions(const CARespFile* file) const {
    constexpr std::uint64_t kAll = 0xFFFF;
    const auto list = snapshot();
    // Without a list, or without a deciding action in it, everything is allowed.
    if (!list || list->empty()) return kAll;
    for (const auto& action : *list) {
        if (!usable(action) || action->actionId != "share_options") continue;
        static constexpr std::pair<const char*, std::uint64_t> kBits[] = {
            {"contact", 0x1},  {"group_space", 0x2}, {"cloud_play", 0x4},  {"yixin", 0x8},   {"yixin_tl", 0x10},
            {"weixin", 0x20},  {"weixin_tl", 0x40},  {"micro_blog", 0x80}, {"email", 0x100}, {"public", 0x400}};
        // Once the action is found, a missing or false key denies its way: only "contact" and
        // "email" true gives 0x1 | 0x100 = 0x101.
        std::uint64_t mask = 0;
        for (const auto& [key, bit] : kBits) {
            const auto* value = action->actionParam->find(key);
            if (!value || !value->toBool()) continue;
            // A null file also loses "cloud_play".
            if (bit == 0x4 && (!file || file->mediaType < 1 || file->mediaType > 3)) continue;
            mask |= bit;
        }
        // Later actions of the same name are not consulted, and the dates play no part here.
        return mask;
    }
    return kAll;
}

void ActionList::reset() {
    std::lock_guard guard(lock_);
    list_.reset();
}
