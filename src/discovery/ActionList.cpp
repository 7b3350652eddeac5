#include "discovery/ActionList.h"

#include "CloudAPI/Classes/CAClientTasks.h"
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

void ActionList::setActionList(std::vector<std::shared_ptr<CARespAction>> list) {
    list_ = std::move(list);
    platform::NotificationCenter::defaultCenter().post(ACTIONLISTUPDATENOTIFICATION);
}
