/*
 * Hands activation prompts and manual requests to the classes that show them, keeping no state
 * itself.
 */
#include "shell/AlertInfoManager.h"

#include "discovery/MsgManagerCenter.h"
#include "settings/screens/UpgradeAlert.h"
#include "shell/NetworkStateTips.h"

AlertInfoManager& AlertInfoManager::instance() {
    // Never deleted, so it stays usable while static objects are destroyed at exit.
    static auto* manager = new AlertInfoManager();
    return *manager;
}

void AlertInfoManager::initUpgradeAlertInfoClass() {
    NetworkStateTips::checkNetworkState();
    // Called only for its side effect of creating the centre.
    MsgManagerCenter::instance();
    UpgradeAlert::initWithUpgradeAlert()->showUpgradeAlert();
    ReviewsAlert::initWithReviewsAlert()->showReviewsAlert();
}

void AlertInfoManager::goToScrore() { ReviewsAlert::initWithReviewsAlert()->goToScrore(); }

void AlertInfoManager::handUpgradeAlert() { UpgradeAlert::initWithUpgradeAlert()->handUpgradeAlert(); }
