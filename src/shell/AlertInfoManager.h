// The prompts due each time the application becomes active.
#pragma once

class AlertInfoManager {
public:
    static AlertInfoManager& instance();

    // At every activation: the network tip, then the message centre starts when not yet made.
    void initUpgradeAlertInfoClass();

    AlertInfoManager(const AlertInfoManager&) = delete;
    AlertInfoManager& operator=(const AlertInfoManager&) = delete;

private:
    AlertInfoManager() = default;
};
