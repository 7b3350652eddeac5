#include "discovery/FlowMarketingManager.h"

#include "CloudAPI/Classes/CAClientTasks.h"
#include "platform/foundation/notification_center.h"

FlowMarketingManager& FlowMarketingManager::instance() {
    static auto* manager = new FlowMarketingManager();
    return *manager;
}

std::shared_ptr<CARespAction> FlowMarketingManager::currentAdvertisementAction() const {
    return list_.empty() ? nullptr : list_.front();
}

void FlowMarketingManager::clickAdvertisement(const std::shared_ptr<CARespAction>& action,
                                              const std::shared_ptr<platform::ui::ViewController>&) {
    calls_.push_back("click " + (action ? action->actionId : std::string()));
}

void FlowMarketingManager::closeAdvertisement(const std::shared_ptr<CARespAction>& action) {
    calls_.push_back("close " + (action ? action->actionId : std::string()));
}

void FlowMarketingManager::setAdvertisementList(std::vector<std::shared_ptr<CARespAction>> list) {
    list_ = std::move(list);
    platform::NotificationCenter::defaultCenter().post(ADVERTISEMENTLISTUPDATENOTIFICATION);
}

void FlowMarketingManager::reset() {
    list_.clear();
    calls_.clear();
}
