#include "shell/AlertInfoManager.h"

#include "discovery/MsgManagerCenter.h"
#include "shell/NetworkStateTips.h"

AlertInfoManager& AlertInfoManager::instance() {
    static auto* manager = new AlertInfoManager();
    return *manager;
}

void AlertInfoManager::initUpgradeAlertInfoClass() {
    NetworkStateTips::checkNetworkState();
    MsgManagerCenter::instance();
}
