// The prompts made anew at every activation. The upgrade prompt asks the service whether a newer
// client exists (one check at a time in the process) and offers its download address, optionally
// ("下次提醒" / "立刻升级") or as a forced upgrade ("立刻升级" alone); asked for by hand it also says
// "当前版本是最新的". The review prompt asks, once 172800 s have passed since a version was first
// used, for a review in the store. Each object keeps itself alive while its check or alert runs.
// Main thread, but for the version-check answer, which arrives on an API thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CloudAPI/Classes/CAClientTasks.h"
#include "platform/foundation/object.h"
#include "platform/ui/alert_view.h"

class UpgradeAlert : public platform::Object,
                     public CADelegateClientVersionCheck,
                     public platform::ui::AlertViewDelegate,
                     public std::enable_shared_from_this<UpgradeAlert> {
public:
    static constexpr const char* kClassName = "UpgradeAlert";
    static constexpr const char* kTitle = "出新版本了!";
    static constexpr const char* kLater = "下次提醒";
    static constexpr const char* kUpgrade = "立刻升级";
    static constexpr const char* kLatest = "当前版本是最新的";

    static std::shared_ptr<UpgradeAlert> initWithUpgradeAlert();

    void showUpgradeAlert();
    void handUpgradeAlert();
    void clientVersionCheckResponse(CloudAPITask& task, std::shared_ptr<CARespVersionCheck> versionCheck,
                                    const CloudAPIError& error) override;
    // Runs through the interceptors under "UpgradeAlert::versionCheck"; off the main thread it
    // moves itself there.
    void versionCheck(const std::shared_ptr<CARespVersionCheck>& answer);
    // Runs through the interceptors under "UpgradeAlert::alertViewClickedButtonAtIndex".
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;
    void alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;
    void finish();

    // Whether the address may be opened: https only.
    static bool isSafeDownloadUrl(const std::string& url);
    // Whether a check is under way in the process.
    static bool isRunning();

    bool isForceUpgrade = false;
    bool isManual = false;
    std::string appUrl;
    std::shared_ptr<UpgradeAlert> strongSelf;
};

class ReviewsAlert : public platform::ui::AlertViewDelegate, public std::enable_shared_from_this<ReviewsAlert> {
public:
    static constexpr const char* kTitle = "推荐这个应用给大家";
    static constexpr const char* kMessage =
        "如果你觉得本应用对您有帮助, 请在App Store留下肯定的评价以推荐其他用户下载, 谢谢!";
    static constexpr const char* kLater = "稍后提醒";
    static constexpr const char* kRate = "立刻到 App Store 评价";
    static constexpr const char* kNever = "不再提醒";

    static std::shared_ptr<ReviewsAlert> initWithReviewsAlert();

    void showReviewsAlert();
    void goToScrore();
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;
    // However the alert goes (a button, or dismissed without one), the next activation may ask again.
    void alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;
    // Seconds since "reviewsAlertStartDate".
    static std::int32_t daysPassed();
    static std::int32_t daysToWait() { return 172800; }
    static bool isShowing();

    std::shared_ptr<ReviewsAlert> strongSelf;
};
