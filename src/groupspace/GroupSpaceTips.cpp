#include "groupspace/GroupSpaceTips.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAGroupSpaceTasks.h"
#include "CmnLib/GCDTimer.h"
#include "account/UserManagerNotifications.h"
#include "platform/foundation/dispatch.h"

GroupSpaceTips& GroupSpaceTips::instance() {
    static auto* const tips = new GroupSpaceTips();
    return *tips;
}

GroupSpaceTips::GroupSpaceTips() : workingQueue_(platform::DispatchQueue::serial("GroupSpaceTips")) {
    // One user's news never show for the next.
    logout_ = platform::NotificationCenter::defaultCenter().observe(
        UMUserLogoutDidFinishedNotification, nullptr, [this](const platform::Notification&) {
            workingQueue_->async([this] {
                dictGroupSpaceTips_.clear();
                haveTips.set(false);
            });
        });
    // A check made before the sign-in found nobody signed in and sent nothing: once the check has
    // been started, each sign-in checks the user's groups again after the first delay (main thread).
    login_ = platform::NotificationCenter::defaultCenter().observe(
        UMUserLoginDidFinishedNotification, nullptr, [this](const platform::Notification&) {
            if (!checkedOnce_) return;
            if (gcdTimer_) std::exchange(gcdTimer_, nullptr)->invalidate();
            checkedOnce_ = false;
            checkHaveTips();
        });
}

std::shared_ptr<GroupSpaceCollectTips> GroupSpaceTips::getGroupSpaceTips(TipsBase::ChangedBlock block) {
    return GroupSpaceCollectTips::GroupSpaceCollectTipsWithChangeBlock(std::move(block));
}

void GroupSpaceTips::checkHaveTips() {
    if (gcdTimer_) return;
    double delay = kCheckInterval;
    if (!groupSpaceTips_) groupSpaceTips_ = getGroupSpaceTips(nullptr);
    if (!checkedOnce_) {
        checkedOnce_ = true;
        delay = kFirstCheckDelay;
    }
    gcdTimer_ = GCDTimer::timerOnMainQueueWithName("GroupSpaceTips");
    gcdTimer_->scheduleBlockAfterInterval(
        [this] {
            const auto firing = std::move(gcdTimer_);   // kept until its block ends
            if (groupSpaceTips_) groupSpaceTips_->checkHaveTips();
            checkHaveTips();
        },
        delay);
}

std::vector<std::int64_t> GroupSpaceTips::flaggedGroups() const {
    std::vector<std::int64_t> ids;
    workingQueue_->sync([&] {
        for (const auto& entry : dictGroupSpaceTips_) ids.push_back(entry.first);
    });
    return ids;
}

void GroupSpaceTips::reset() {
    if (gcdTimer_) std::exchange(gcdTimer_, nullptr)->invalidate();
    groupSpaceTips_.reset();
    checkedOnce_ = false;
    workingQueue_->sync([this] {
        dictGroupSpaceTips_.clear();
        haveTips.set(false);
    });
}

// --- Collectors.

std::shared_ptr<GroupSpaceCollectTips> GroupSpaceCollectTips::GroupSpaceCollectTipsWithChangeBlock(ChangedBlock block) {
    std::shared_ptr<GroupSpaceCollectTips> collector(new GroupSpaceCollectTips(std::move(block)));
    std::weak_ptr<GroupSpaceCollectTips> weak = collector;
    GroupSpaceTips::instance().workingQueue()->async([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->observation_ = GroupSpaceTips::instance().haveTips.observe([weak](const bool&, const bool&) {
            if (auto collector = weak.lock()) collector->callBlock(GroupSpaceTips::instance().haveTips.value());
        });
        self->notify();
    });
    return collector;
}

void GroupSpaceCollectTips::callBlock(bool state) const {
    if (!changedBlock) return;
    auto block = changedBlock;
    platform::DispatchQueue::main()->async([block, state] { block(state); });
}

void GroupSpaceCollectTips::notify() {
    auto& store = GroupSpaceTips::instance();
    const bool state = !store.dictGroupSpaceTips_.empty();
    store.haveTips.set(state);
    callBlock(state);
}

void GroupSpaceCollectTips::updateGroupSpaceList(const GroupSpaceTips::GroupList& list) {
    std::weak_ptr<GroupSpaceCollectTips> weak = shared_from_this();
    GroupSpaceTips::instance().workingQueue()->async([weak, list] {
        auto& store = GroupSpaceTips::instance();
        store.dictGroupSpaceTips_.clear();
        for (const auto& group : list)
            if (group && GroupSpaceTips::hasNews(*group)) store.dictGroupSpaceTips_[GroupSpaceTips::keyForGroupSpace(*group)] = group;
        if (auto self = weak.lock())
            self->notify();
        else
            store.haveTips.set(!store.dictGroupSpaceTips_.empty());
    });
}

void GroupSpaceCollectTips::checkedGroupSpace(const std::shared_ptr<CARespGetNewGroupSpaceInfo>& group) {
    if (!group) return;
    std::weak_ptr<GroupSpaceCollectTips> weak = shared_from_this();
    const std::int64_t key = GroupSpaceTips::keyForGroupSpace(*group);
    GroupSpaceTips::instance().workingQueue()->async([weak, key] {
        auto& store = GroupSpaceTips::instance();
        store.dictGroupSpaceTips_.erase(key);
        if (auto self = weak.lock())
            self->notify();
        else
            store.haveTips.set(!store.dictGroupSpaceTips_.empty());
    });
}

void GroupSpaceCollectTips::checkHaveTips() {
    // Nobody signed in: no request. One made without a session fails as an expired session, and
    // that starts a sign-in of its own from a background check.
    if (APIUtil::isEmptyStr(APIUtil::getSessionKey())) return;
    CAReqNewListGroupSpace request;
    request.groupSpaceType = 3;
    request.pageNum = 1;
    request.pageSize = 30;
    std::weak_ptr<GroupSpaceCollectTips> weak = shared_from_this();
    auto lister = std::make_shared<CAListGroupSpaceBlock>();
    lister->listGroupSpace(request, [weak](const std::optional<CAList<CARespGetNewGroupSpaceInfo>>& groups,
                                                   const CloudAPIError& error) {
        if (!error.isSuccess()) return;   // a failed check keeps the dot
        if (auto self = weak.lock()) self->updateGroupSpaceList(groups.value_or(GroupSpaceTips::GroupList{}));
    });
}

bool GroupSpaceCollectTips::haveTips() const { return GroupSpaceTips::instance().haveTips.value(); }
