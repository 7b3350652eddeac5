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
    // A banner once followed is not shown again; alert advertisements keep their own record.
    if (action && action->actionType != 6) hidden_.push_back(action);
}

void FlowMarketingManager::closeAdvertisement(const std::shared_ptr<CARespAction>& action) {
    calls_.push_back("close " + (action ? action->actionId : std::string()));
    if (action) hidden_.push_back(action);
}

std::shared_ptr<CARespAction> FlowMarketingManager::currentStartAlertAdvertisementAction() const {
    for (const auto& action : list_)
        if (action && action->actionId == "advertisement2" && action->actionType == 6) return action;
    return nullptr;
}

bool FlowMarketingManager::shouldHideAdvertisement(const std::shared_ptr<CARespAction>& action) const {
    if (!action) return true;   // no advertisement: nothing to show
    for (const auto& hidden : hidden_)
        if (hidden == action) return true;
    return false;
}

void FlowMarketingManager::shareAlertAction(const std::shared_ptr<CARespAction>& action, int shareType) {
    calls_.push_back("share " + (action ? action->actionId : std::string()) + " " + std::to_string(shareType));
}

void FlowMarketingManager::shareWebLinkWithWebShareType(const std::string& url, int webShareType) {
    calls_.push_back("shareWebLink " + std::to_string(webShareType) + " " + url);
}

void FlowMarketingManager::shareGroupSpaceLink(const std::string& link, const std::string& groupSpaceName,
                                               const std::string& groupSpaceIocn, int webShareType) {
    if (link.empty() || webShareType < 5 || webShareType > 8) return;
    calls_.push_back("shareGroupSpaceLink " + std::to_string(webShareType) + " " + link + " " + groupSpaceName + " " +
                     groupSpaceIocn);
}

void FlowMarketingManager::setAdvertisementList(std::vector<std::shared_ptr<CARespAction>> list) {
    list_ = std::move(list);
    platform::NotificationCenter::defaultCenter().post(ADVERTISEMENTLISTUPDATENOTIFICATION);
}

void FlowMarketingManager::setCurWeChatShareLink(const std::optional<std::string>& link, int shareType) {
    curShareLink_ = link;
    curShareType_ = shareType;
    calls_.push_back("weChatLink " + std::to_string(shareType) + " " + link.value_or(""));
}

void FlowMarketingManager::setCurYiXinShareLink(const std::optional<std::string>& link, int shareType) {
    curShareLink_ = link;
    curShareType_ = shareType;
    calls_.push_back("yiXinLink " + std::to_string(shareType) + " " + link.value_or(""));
}

void FlowMarketingManager::processWeChatResponse(int errCode) {
    calls_.push_back("weChatResponse " + std::to_string(errCode));
    curShareLink_.reset();
    curShareType_ = 0;
}

void FlowMarketingManager::processYiXinResponse(int errCode) {
    calls_.push_back("yiXinResponse " + std::to_string(errCode));
    curShareLink_.reset();
    curShareType_ = 0;
}

void FlowMarketingManager::reset() {
    curShareLink_.reset();
    curShareType_ = 0;
    list_.clear();
    calls_.clear();
    hidden_.clear();
}
