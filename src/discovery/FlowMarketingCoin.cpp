// The coin half of the marketing manager: grants after shares, the balance and the hand-off to the
// traffic-points app.
#include <atomic>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientTasks.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CARewardTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "discovery/ActionList.h"
#include "discovery/FlowMarketingManager.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "storage/Util.h"

namespace {

constexpr const char* kVantroUseMark = "VantroUseMark";
constexpr const char* kGrantCoinTipsMark = "grantCoinTipsMark";
// The traffic-points app's page in the platform's app store.
constexpr const char* kVantroStorePage = "https://apps.store.example/app/vantro";

// Atomic, so that calls can be counted and read from different threads without a lock.
std::atomic<std::size_t>& grantCoinCounter() {
    static std::atomic<std::size_t> calls{0};
    return calls;
}

// Passes the server's replies on to the marketing manager; it has no state, so one instance serves
// both kinds of request.
struct CoinDelegate : CADelegateGrantCoin {
    void grantCoinResponse(CloudAPITask&, std::int32_t result, const std::optional<std::string>& memo,
                           const CloudAPIError&) override {
        FlowMarketingManager::instance().grantCoinResponse(result, memo);
    }
    void getUserCoinResponse(CloudAPITask&, std::int64_t coin, const CloudAPIError& error) override {
        FlowMarketingManager::instance().getUserCoinResponse(coin, error.code);
    }
};

std::shared_ptr<CoinDelegate> coinDelegate() {
    static auto* delegate = new std::shared_ptr<CoinDelegate>(std::make_shared<CoinDelegate>());
    return *delegate;
}

}  // namespace

// Fills the cache on first use. If it is still unset after asking the action list, the caller gets
// an empty list and the next call asks again.
FlowMarketingManager::Actions FlowMarketingManager::flowFreeList() {
    std::lock_guard guard(flowLock_);
    if (!flowFreeList_) flowFreeList_ = ActionList::instance().flowFreeList();
    return flowFreeList_.value_or(Actions{});
}

bool FlowMarketingManager::isFlowFreeExpired() { return flowFreeList().empty(); }

// The signed-in user's login name comes first, and the saved name stands in when that is missing
// or empty. Only a name whose part before '@' is a 1 followed by ten digits qualifies:
// "10000000000@mail" is cut to "10000000000" and matches, and a name without '@' is tested whole.
// The promotion's list must also hold something.
bool FlowMarketingManager::canGrantCoin() {
    std::optional<std::string> name;
    if (const auto user = APIUtil::getUserInfo(); user && !user->loginName.empty()) name = user->loginName;
    if (!name) {
        if (const auto hooks = presenter()) name = hooks->savedLoginName();
    }
    if (!name) return false;
    const std::string number = name->substr(0, name->find('@'));
    return platform::text::matchesWhole(R"(1\d{10})", number) && !isFlowFreeExpired();
}

// Returns true once the request is sent, not once coins are granted; the outcome arrives later
// through grantCoinResponse.
bool FlowMarketingManager::grantCoin() {
    // Counted before the checks, so refused attempts are in grantCoinCalls() too.
    ++grantCoinCounter();
    if (!canGrantCoin()) return false;
    const auto list = flowFreeList();
    // Checked again because another thread may have replaced the list since canGrantCoin() read
    // it, and back() needs an element.
    if (list.empty()) return false;
    // With several entries the last one supplies the task.
    const auto& task = list.back();
    if (!task || task->jsonError || !task->actionParam) return false;
    const auto* taskId = task->actionParam->find("taskid");
    if (!taskId || taskId->isNull()) return false;
    CloudAPI::instance().grantCoinWithTaskId(taskId->toText(), coinDelegate());
    return true;
}

std::size_t FlowMarketingManager::grantCoinCalls() { return grantCoinCounter().load(); }

void FlowMarketingManager::resetGrantCoinCalls() { grantCoinCounter() = 0; }

void FlowMarketingManager::grantCoinResponse(std::int32_t result, std::optional<std::string> memo) {
    showGrantCoinResult(GrantCoinResultData(result, std::move(memo)));
}

void FlowMarketingManager::showGrantCoinResult(const GrantCoinResultData& result) {
    // Off the main thread the call queues itself with a copy of the result and returns; the second
    // pass then reaches the presenter on the main thread.
    if (!platform::RunLoop::isMainThread()) {
        platform::DispatchQueue::main()->async([result] { instance().showGrantCoinResult(result); });
        return;
    }
    if (const auto hooks = presenter()) hooks->showGrantCoinResult(result);
}

// False means no access token and so no request and no notification. Otherwise the reply ends in
// getUserCoinResponse.
bool FlowMarketingManager::userCoinConut() {
    const auto token = APIUtil::getEAccessToken();
    if (!token || token->empty()) return false;
    CloudAPI::instance().getUserCoin(*token, coinDelegate());
    return true;
}

// Turns the balance into the label that getCoinConut returns. A balance of 9999 gives "9999牛",
// 10000 and above give "9999+牛", and a failed request gives the plain name instead of a number.
void FlowMarketingManager::getUserCoinResponse(std::int64_t coin, std::int64_t errorCode) {
    std::string label;
    if (errorCode != 0)
        label = "Vantro";
    else if (coin < 10000)
        label = std::to_string(static_cast<unsigned long long>(coin)) + "牛";
    else
        label = "9999+牛";
    {
        // The lock ends with this block, before the post, so an observer can call getCoinConut()
        // from its handler without finding it held.
        std::lock_guard guard(coinLock_);
        sCion_ = label;
    }
    platform::NotificationCenter::defaultCenter().post(GETUSERCOINMSGNOTIFICATION);
}

std::string FlowMarketingManager::getCoinConut() {
    std::lock_guard guard(coinLock_);
    return sCion_;
}

bool FlowMarketingManager::isInstallFlowCoin() { return platform::UrlSchemes::canOpenURL(kVantroScheme); }

void FlowMarketingManager::gotoFlowCoin() {
    // The mark is set whether the app or its store page opens next, and is written only while it
    // is not yet set.
    if (!isVantroUsed()) platform::UserDefaults::standard().setBool(true, kVantroUseMark);
    if (isInstallFlowCoin())
        platform::UrlSchemes::openURL(kVantroScheme);
    else
        platform::UrlSchemes::openURL(kVantroStorePage);
}

bool FlowMarketingManager::isVantroUsed() { return platform::UserDefaults::standard().boolForKey(kVantroUseMark); }

bool FlowMarketingManager::isGrantCoinUsed() {
    return platform::UserDefaults::standard().boolForKey(kGrantCoinTipsMark);
}
