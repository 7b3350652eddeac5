// Marketing actions for tests: records current around the clock's now, handed to the action list
// as an answer of the service would be, and a signed-in user who may receive traffic coins.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientTasks.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "discovery/ActionList.h"
#include "discovery/FlowMarketingManager.h"
#include "platform/foundation/date.h"
#include "platform/foundation/value.h"

namespace marketingtest {

// "yyyy-MM-dd HH:mm:ss" of now plus the offset, as the configuration document writes times.
inline std::string actionTime(double offsetSeconds) {
    static const platform::DateFormatter format("yyyy-MM-dd HH:mm:ss", "en_US");
    return format.string(platform::Date{platform::currentDate().secondsSince1970 + offsetSeconds});
}

// An action of the kind (1 share ... 6 alert) running from an hour ago to an hour ahead.
inline std::shared_ptr<CARespAction> action(std::string id, std::int64_t kind, platform::Dictionary params = {},
                                            std::string version = "1") {
    auto record = std::make_shared<CARespAction>();
    record->actionId = std::move(id);
    record->actionType = kind;
    record->version = std::move(version);
    if (!params.find("fromTime")) params.set("fromTime", actionTime(-3600));
    if (!params.find("toTime")) params.set("toTime", actionTime(3600));
    record->actionParam = std::move(params);
    return record;
}

// Stores the list as the service's answer and lets the observers hear it.
inline void publish(ActionList::Actions actions) { ActionList::instance().processNewActionList(std::move(actions)); }

// No list and no marketing state, as in a new process.
inline void forgetActions() {
    ActionList::instance().reset();
    FlowMarketingManager::instance().reset();
}

// The screens' side of the marketing manager for tests without them: the saved login name is the
// signed-in user's, signed-in addresses are marked, and the pages and tips opened are recorded.
class RecordingPresenter : public FlowMarketingPresenter {
public:
    std::string ssoLogin(const std::string& target) override { return "sso:" + target; }
    std::optional<std::string> savedLoginName() override {
        const auto user = APIUtil::getUserInfo();
        return user ? std::optional<std::string>(user->loginName) : std::nullopt;
    }
    void showGrantCoinResult(const GrantCoinResultData& result) override { tips.push_back(result.result); }
    void openAdvertisementPage(const std::string& address, const std::shared_ptr<platform::ui::ViewController>&) override {
        pages.push_back(address);
    }

    std::vector<std::int32_t> tips;
    std::vector<std::string> pages;
};

// Installs a recording presenter while it lives.
class PresenterScope {
public:
    PresenterScope() : presenter(std::make_shared<RecordingPresenter>()), saved_(FlowMarketingManager::presenter()) {
        FlowMarketingManager::setPresenter(presenter);
    }
    ~PresenterScope() { FlowMarketingManager::setPresenter(saved_); }
    PresenterScope(const PresenterScope&) = delete;
    PresenterScope& operator=(const PresenterScope&) = delete;

    std::shared_ptr<RecordingPresenter> presenter;

private:
    std::shared_ptr<FlowMarketingPresenter> saved_;
};

// While it lives: a current "flowfree" campaign and a signed-in user named by a mobile number, so
// that the marketing manager may grant coins. Restores the user record and an empty list.
class GrantableScope {
public:
    GrantableScope() : saved_(APIUtil::getUserInfo()) {
        auto user = saved_ ? std::make_shared<CARespUserInfo>(*saved_) : std::make_shared<CARespUserInfo>();
        user->loginName = "13800138000";
        APIUtil::setUserInfo(user);
        platform::Dictionary params;
        params.set("taskid", "t1");
        publish({action("flow", 2, std::move(params))});
    }
    ~GrantableScope() {
        APIUtil::setUserInfo(saved_);
        forgetActions();
    }
    GrantableScope(const GrantableScope&) = delete;
    GrantableScope& operator=(const GrantableScope&) = delete;

private:
    std::shared_ptr<CARespUserInfo> saved_;
};

}  // namespace marketingtest
