// The prompts due each time the application becomes active: the network tip, the message centre,
// the upgrade check and the review prompt; and the review page and the version check by hand,
// which the settings and about pages ask for.
#pragma once

class AlertInfoManager {
public:
    static AlertInfoManager& instance();

    // At every activation: the network tip, the message centre when not yet made, then a new
    // upgrade check and a new review prompt.
    void initUpgradeAlertInfoClass();
    // The store's review page.
    void goToScrore();
    // The version check asked for by hand.
    void handUpgradeAlert();

    AlertInfoManager(const AlertInfoManager&) = delete;
    AlertInfoManager& operator=(const AlertInfoManager&) = delete;

private:
    AlertInfoManager() = default;
};
