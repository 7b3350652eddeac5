#include "discovery/ActionList.h"

#include "CloudAPI/Classes/CAClientTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"

ActionList& ActionList::instance() {
    static auto* list = new ActionList;
    return *list;
}

std::vector<std::shared_ptr<CARespAction>> ActionList::shareList() const {
    const double now = platform::Clock::current().now();
    std::vector<std::shared_ptr<CARespAction>> valid;
    for (const auto& action : list_) {
        if (!action || action->jsonError || !action->actionParam || action->actionType != 1) continue;
        const auto* from = action->actionParam->find("fromTime");
        const auto* to = action->actionParam->find("toTime");
        if (from && from->isNumber() && now < static_cast<double>(from->toInt())) continue;
        if (to && to->isNumber() && now > static_cast<double>(to->toInt())) continue;
        valid.push_back(action);
    }
    return valid;
}

std::uint64_t ActionList::currentShareOptions(const CARespFile* file) const {
    std::shared_ptr<CARespAction> options;
    for (const auto& action : shareList())
        if (action->actionId == "share_options") {
            options = action;
            break;
        }
    if (!options) return 65535;
    static constexpr std::pair<const char*, std::uint64_t> kBits[] = {
        {"contact", 1}, {"group_space", 2}, {"cloud_play", 4}, {"yixin", 8}, {"yixin_tl", 16}, {"weixin", 32},
        {"weixin_tl", 64}, {"micro_blog", 128}, {"email", 256}, {"public", 1024}};
    std::uint64_t mask = 0;
    for (const auto& [key, bit] : kBits) {
        const auto* value = options->actionParam->find(key);
        if (!value || !value->toBool()) continue;
        if (bit == 4 && (!file || file->mediaType < 1 || file->mediaType > 3)) continue;
        mask |= bit;
    }
    return mask;
}

void ActionList::setActionList(std::vector<std::shared_ptr<CARespAction>> list) {
    list_ = std::move(list);
    platform::NotificationCenter::defaultCenter().post(ACTIONLISTUPDATENOTIFICATION);
}
