// The marketing manager as the file lists use it: the current advertisement and what a tap on its
// link or its close button does. The least form of the discovery subsystem's manager: the
// advertisement list is handed in (setAdvertisementList) and the calls are recorded, so that the
// lists can be built and checked before the advertising subsystem lands. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CARespAction;

namespace platform::ui {
class ViewController;
}

// Posted when the advertisement list changed.
inline constexpr const char* ADVERTISEMENTLISTUPDATENOTIFICATION = "ADVERTISEMENTLISTUPDATENOTIFICATION";

class FlowMarketingManager {
public:
    static FlowMarketingManager& instance();

    // The first action of the advertisement list, or null.
    std::shared_ptr<CARespAction> currentAdvertisementAction() const;
    void clickAdvertisement(const std::shared_ptr<CARespAction>& action,
                            const std::shared_ptr<platform::ui::ViewController>& viewController);
    void closeAdvertisement(const std::shared_ptr<CARespAction>& action);
    // The first alert advertisement (type 6) with the id "advertisement2", or null.
    std::shared_ptr<CARespAction> currentStartAlertAdvertisementAction() const;
    // Whether the advertisement must not show now: here, none at all, or once it was closed.
    bool shouldHideAdvertisement(const std::shared_ptr<CARespAction>& action) const;
    // Recorded as "share <id> <type>".
    void shareAlertAction(const std::shared_ptr<CARespAction>& action, int shareType);

    // Sends the activity's link on the channel (5 to 8); recorded as "shareWebLink <type> <url>".
    void shareWebLinkWithWebShareType(const std::string& url, int webShareType);

    // Sends a group's link as a web page on the channel (5 and 6 WeChat, 7 and 8 YiXin); nothing for
    // an empty link or another channel. Recorded as "shareGroupSpaceLink <type> <link> <name> <icon>".
    void shareGroupSpaceLink(const std::string& link, const std::string& groupSpaceName, const std::string& groupSpaceIocn,
                             int webShareType);

    // Replaces the list and posts ADVERTISEMENTLISTUPDATENOTIFICATION.
    void setAdvertisementList(std::vector<std::shared_ptr<CARespAction>> list);
    // Asks for the share reward. The least form records the call (any thread) and sends nothing:
    // it answers false, as when the user cannot receive the reward.
    bool grantCoin();
    // The grantCoin calls since the last resetGrantCoinCalls().
    static std::size_t grantCoinCalls();
    static void resetGrantCoinCalls();

    // The link (none for a share without one) and type (5 to 8) of the share just sent to WeChat or
    // YiXin, for the reward call-back; each clears the other channel's. Recorded as
    // "weChatLink <type> <url>" / "yiXinLink <type> <url>".
    void setCurWeChatShareLink(const std::optional<std::string>& link, int shareType);
    void setCurYiXinShareLink(const std::optional<std::string>& link, int shareType);
    // The app's answer (its result code): forgets the remembered link and type. Recorded as
    // "weChatResponse <code>" / "yiXinResponse <code>".
    void processWeChatResponse(int errCode);
    void processYiXinResponse(int errCode);
    // The remembered link and type of the last WeChat or YiXin share; type 0 when none.
    const std::optional<std::string>& curShareLink() const { return curShareLink_; }
    int curShareType() const { return curShareType_; }

    // "click" and "close" with the action's id, in call order.
    const std::vector<std::string>& calls() const { return calls_; }
    void reset();

private:
    FlowMarketingManager() = default;

    std::vector<std::shared_ptr<CARespAction>> list_;
    std::vector<std::string> calls_;
    std::vector<std::shared_ptr<CARespAction>> hidden_;
    std::optional<std::string> curShareLink_;
    int curShareType_ = 0;
};
