// The marketing manager: the service's in-app adverts with their display rules and per-user
// bookkeeping, the traffic-coin grant after shares with the coin balance, and the sharing of
// activity pages as links with the callbacks of confirmed shares. One process-wide instance that
// follows the action list. An engine: pages, tips and the social apps are reached through the
// presenter and the link sender that the screen and share libraries install at start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "discovery/MarketingNotifications.h"

class CARespAction;

namespace platform::ui {
class ViewController;
}

// One grant answer: 1 granted, 2 the daily limit reached, 3 today's pool exhausted, 100 failed.
struct GrantCoinResultData {
    GrantCoinResultData(std::int32_t result, std::optional<std::string> memo) : result(result), sMemo(std::move(memo)) {}
    std::int32_t result = 100;
    std::optional<std::string> sMemo;   // the service's memo (not shown)
};

// What the manager asks of the screens (installed by the discovery screens at start).
class FlowMarketingPresenter {
public:
    virtual ~FlowMarketingPresenter() = default;
    // The signed-in form of an address (the account's single sign-on page around it).
    virtual std::string ssoLogin(const std::string& target) = 0;
    // The login name kept from the last sign-in; none when there is none.
    virtual std::optional<std::string> savedLoginName() = 0;
    // Shows the grant's tip as a toast on the main window (main thread).
    virtual void showGrantCoinResult(const GrantCoinResultData& result) = 0;
    // Opens the signed-in address as the "云游广场" activity page from the presenting screen.
    virtual void openAdvertisementPage(const std::string& address,
                                       const std::shared_ptr<platform::ui::ViewController>& presenting) = 0;
};

class FlowMarketingManager {
public:
    using Action = std::shared_ptr<CARespAction>;
    using Actions = std::vector<Action>;
    // Sends a link to WeChat (types 5, 6) or YiXin (7, 8): link, picture address (none: the given
    // resource picture), title, text.
    using LinkSender = std::function<void(int shareType, const std::string& url, const std::optional<std::string>& imgUrl,
                                          const std::string& imageName, const std::string& title,
                                          const std::string& description)>;

    static constexpr const char* kDefaultShareTitle = "Aurin云";
    static constexpr const char* kDefaultShareText = "我在Aurin云看到一个好玩的活动，推荐你也来参加！";
    static constexpr const char* kMarketPath = "/include/market/index.jsp";
    static constexpr const char* kVantroScheme = "vantro://";

    static FlowMarketingManager& instance();
    static void setPresenter(std::shared_ptr<FlowMarketingPresenter> presenter);
    static std::shared_ptr<FlowMarketingPresenter> presenter();
    static void setLinkSender(LinkSender sender);

    // --- Life cycle: the action list, sign-in and sign-out notifications.
    void addNotify();
    void removeNotify();
    void actionListUpdateNotification();
    void loginFinishedNotification();
    void logoutFinishedNotification();

    // --- Adverts.
    Actions getAdvertisementList();
    Actions getAlertAdvertisementList();
    Action currentAdvertisementAction();
    // The first current alert advert named "advertisement2", or null.
    Action currentStartAlertAdvertisementAction();
    // The bookkeeping files of the signed-in user; none without a user or saved login name.
    std::optional<std::string> getAdvertisementPath();
    std::optional<std::string> getAlertAdvertisementPath();
    bool shouldHideAdvertisement(const Action& action);
    bool checkDisplayForAdvertisement(const Action& action);
    bool checkDisplayForAlertAdvertisement(const Action& action);
    void updateDisplayInfoForAdvertisement(const Action& action);
    void updateDisplayInfoForAlertAdvertisement(const Action& action);
    bool shouldResetDisplayFlagForAdvertisement(const Action& action);
    std::vector<std::string> currentHiddenAdvertisementIds();
    void closeAdvertisement(const Action& action);
    void clickAdvertisement(const Action& action, const std::shared_ptr<platform::ui::ViewController>& viewController);

    // --- Traffic coins.
    Actions flowFreeList();
    bool isFlowFreeExpired();
    bool canGrantCoin();
    // Asks the service for the reward of the latest flow-free task; true when a request was sent.
    bool grantCoin();
    void grantCoinResponse(std::int32_t result, std::optional<std::string> memo);
    void showGrantCoinResult(const GrantCoinResultData& result);
    // Asks for the balance with the operator's access token; false without one.
    bool userCoinConut();
    void getUserCoinResponse(std::int64_t coin, std::int64_t errorCode);
    std::string getCoinConut();
    bool isInstallFlowCoin();
    void gotoFlowCoin();
    bool isVantroUsed();
    bool isGrantCoinUsed();
    // The grant calls (sent or not) since the last reset, for the sharing features' checks.
    static std::size_t grantCoinCalls();
    static void resetGrantCoinCalls();

    // --- Activity link sharing.
    Actions getWebShareList();
    static std::optional<std::string> findTaskIdFromUrl(const std::string& url);
    Action webShareActionForTaskId(const std::string& taskId);
    static std::optional<std::string> stringByRemoveSessionKeyFromUrl(const std::string& url);
    void shareWebLinkWithWebShareType(const std::string& url, int webShareType);
    void shareGroupSpaceLink(const std::string& link, const std::string& groupSpaceName,
                             const std::string& groupSpaceIocn, int webShareType);
    void shareAlertAction(const Action& action, int shareType);
    void setCurWeChatShareLink(const std::optional<std::string>& link, int shareType);
    void setCurYiXinShareLink(const std::optional<std::string>& link, int shareType);
    // The social app's answer (its error code; 0 success).
    void processWeChatResponse(int errCode);
    void processYiXinResponse(int errCode);
    std::int64_t curWebShareType();

    // Forgets every cached list, path, hidden advert, pending link and the coin label, as a new
    // process would (tests).
    void reset();

private:
    FlowMarketingManager();
    void sendLink(int shareType, const std::string& url, const std::string& imgUrl, const std::string& title,
                  const std::string& text);
    void processResponse(bool weChat, int errCode);

    struct Observers;
    std::unique_ptr<Observers> observers_;
    bool bAddNty = false;

    std::mutex adLock_, alertLock_, pathLock_, hiddenLock_, flowLock_, coinLock_, webLock_;
    std::optional<Actions> advertisementList_;
    std::optional<Actions> alertAdvertisementList_;
    std::optional<std::string> advertisementPath_;
    std::optional<std::string> alertAdvertisementPath_;
    std::optional<std::vector<std::string>> hiddenAdIds_;
    std::optional<Actions> flowFreeList_;
    std::string sCion_;
    Actions webShareList_;
    std::int64_t curWebShareType_ = 0;
    std::optional<std::string> lastWeChatShareLink_;
    std::optional<std::string> lastYiXinShareLink_;
};
