/*
 * Runs two alert flows that share a pattern: a process-wide flag blocks a second run, and
 * strongSelf holds the object until its delegate work is over. In the upgrade flow,
 * showUpgradeAlert starts the request, versionCheck turns the answer into an alert or ends the
 * run, and finish releases the flag and the object. The review flow keeps its state in the user
 * defaults, tied to the app version, so showReviewsAlert can decide without a request whether to
 * ask. In both flows a button click only acts on the choice, while the dismissal call-back does
 * the clean-up.
 */
#include "settings/screens/UpgradeAlert.h"

#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/Swizzle.h"
#include "UI/CommonUI/alerts/CustomAlertView.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/font.h"
#include "platform/ui/nib.h"
#include "platform/ui/text_view.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(UpgradeAlert, UpgradeAlert::kClassName, "NSObject");
// Both names are repeated as literals in the Interceptors::run calls below, so a rename has to
// change both places.
CV_DECLARE_METHODS("UpgradeAlert::versionCheck", "UpgradeAlert::alertViewClickedButtonAtIndex");

namespace {

// Both flags are read and written on the main thread only.
bool upgradeRunning = false;
bool reviewShowing = false;

constexpr const char* kAppVerKey = "appVer";
constexpr const char* kStartDateKey = "reviewsAlertStartDate";
constexpr const char* kBannedKey = "reviewsAlertBanned";
constexpr const char* kRatedKey = "userDidRate";

// The content of the upgrade alert: a text view of at most 240 by 160 points.
CV_REGISTER_NIB("UITextView", [](const std::shared_ptr<platform::Object>&) {
    auto text = std::make_shared<platform::ui::TextView>(platform::Rect(0, 0, 240, 160));
    text->setEditable(false);
    text->setFont(platform::Font::system(14));
    text->setBackgroundColor(platform::Color::clear());
    return platform::ui::Nib::Objects{text};
});

// Does nothing when the bundle has no text under "ReviewsUrl" or the text is empty.
void openReviewPage() {
    const auto address = platform::Bundle::main().objectForInfoDictionaryKey("ReviewsUrl");
    if (address.isText() && !address.text().empty()) platform::UrlSchemes::openURL(address.text());
}

}  // namespace

// --- The upgrade prompt.

std::shared_ptr<UpgradeAlert> UpgradeAlert::initWithUpgradeAlert() { return std::make_shared<UpgradeAlert>(); }

bool UpgradeAlert::isRunning() { return upgradeRunning; }

bool UpgradeAlert::isSafeDownloadUrl(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    // The cast to unsigned char matters because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return url.find_first_of(" \t\r\n") == std::string::npos;
}

// The object must already be owned by a shared_ptr, as one from initWithUpgradeAlert is, or
// shared_from_this throws. A call during a running check returns without starting another.
void UpgradeAlert::showUpgradeAlert() {
    if (upgradeRunning) return;
    upgradeRunning = true;
    // The object now owns itself, so the caller may drop its pointer while the request is out.
    // finish() has to break this cycle or the object is never freed.
    strongSelf = shared_from_this();
    CloudAPI::instance().clientVersionCheck(shared_from_this());
}

void UpgradeAlert::handUpgradeAlert() {
    // Set before the check starts, because versionCheck reads it to decide whether an answer
    // without an upgrade is shown or passed over silently.
    isManual = true;
    showUpgradeAlert();
}

void UpgradeAlert::clientVersionCheckResponse(CloudAPITask&, std::shared_ptr<CARespVersionCheck> answer,
                                              const CloudAPIError&) {
    versionCheck(answer);
}

void UpgradeAlert::versionCheck(const std::shared_ptr<CARespVersionCheck>& answer) {
    platform::Interceptors::run<void(UpgradeAlert&, const std::shared_ptr<CARespVersionCheck>&)>(
        className(), "UpgradeAlert::versionCheck",
        [](UpgradeAlert& self, const std::shared_ptr<CARespVersionCheck>& a) {
            // Off the main thread the whole call is posted again instead of continuing here, so
            // such an answer passes the interceptors twice, and the alert and the flag are touched
            // on the main thread. The captured me keeps the object alive until the posted call
            // runs.
            if (!platform::RunLoop::isMainThread()) {
                auto me = self.shared_from_this();
                platform::RunLoop::main().post([me, a] { me->versionCheck(a); });
                return;
            }
            // An upgrade is offered when the answer exists, its upgrade value is not 2, and both
            // address and tip are present. A value of 99 with both texts gives a forced upgrade;
            // 99 with an empty tip gives none.
            if (a && a->upgrade != 2 && !a->downloadUrl.empty() && !a->upgradeTip.empty()) {
                self.isForceUpgrade = a->upgrade == 99;
                self.appUrl = a->downloadUrl;
                auto content = platform::ui::Nib::instantiate<platform::ui::TextView>("UITextView");
                if (content) {
                    content->setText(a->upgradeTip);
                    content->setTextColor(platform::Color::black());
                    const auto frame = content->frame();
                    const auto fitting = content->sizeThatFits(frame.size);
                    // Shrinks the view to its text but never beyond its first frame: a fitting
                    // size of 200 by 300 in the 240 by 160 frame becomes 200 by 160, and the rest
                    // of the text is beyond the frame.
                    content->setFrame(platform::Rect(frame.origin, {std::min(fitting.width, frame.width()),
                                                                    std::min(fitting.height, frame.height())}));
                }
                // A forced upgrade passes an empty title for the later button, which leaves the
                // upgrade button as the one choice and affects the index test in the click
                // handler.
                auto alert = std::make_shared<CustomAlertView>(kTitle, "", self.shared_from_this(),
                                                               self.isForceUpgrade ? "" : kLater,
                                                               std::vector<std::string>{kUpgrade});
                if (content) alert->setCustomView(content);
                alert->show();
            } else if (self.isManual) {
                auto alert = std::make_shared<CustomAlertView>("提示", kLatest, self.shared_from_this(), "确定",
                                                               std::vector<std::string>{});
                alert->show();
            } else {
                // With no alert there will be no dismissal call-back, so the run has to end here;
                // otherwise upgradeRunning would stay set and block later checks. The two branches
                // above leave this to alertViewDidDismissWithButtonIndex.
                self.finish();
            }
        },
        *this, answer);
}

void UpgradeAlert::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) {
    platform::Interceptors::run<void(UpgradeAlert&, platform::ui::AlertView&, std::int64_t)>(
        className(), "UpgradeAlert::alertViewClickedButtonAtIndex",
        [](UpgradeAlert& self, platform::ui::AlertView&, std::int64_t index) {
            // Index 0 is the later button in an optional upgrade but counts as the upgrade in a
            // forced one, which has no later button. The "latest" alert also reports index 0, and
            // there isForceUpgrade is still false.
            const bool upgrade = index == 1 || (index == 0 && self.isForceUpgrade);
            // Only a secure download address is opened.
            if (upgrade && !self.appUrl.empty() && isSafeDownloadUrl(self.appUrl))
                platform::UrlSchemes::openURL(self.appUrl);
        },
        *this, alert, buttonIndex);
}

void UpgradeAlert::alertViewDidDismissWithButtonIndex(platform::ui::AlertView&, std::int64_t) { finish(); }

// Dropping strongSelf may destroy the object, so it comes last and no member may be used after it.
void UpgradeAlert::finish() {
    upgradeRunning = false;
    strongSelf.reset();
}

// --- The review prompt.

std::shared_ptr<ReviewsAlert> ReviewsAlert::initWithReviewsAlert() { return std::make_shared<ReviewsAlert>(); }

bool ReviewsAlert::isShowing() { return reviewShowing; }

// The result is in seconds, the unit daysToWait() uses as well. Without a stored start date it is
// 0, and a clock set back gives a negative number; both count as not yet due.
std::int32_t ReviewsAlert::daysPassed() {
    const auto start = platform::UserDefaults::standard().dateForKey(kStartDateKey);
    if (!start) return 0;
    return static_cast<std::int32_t>(platform::currentDate().secondsSince1970 - start->secondsSince1970);
}

void ReviewsAlert::showReviewsAlert() {
    if (reviewShowing) return;
    auto& defaults = platform::UserDefaults::standard();
    const auto version = Util::getAppVersion();
    // A changed version, or a first run with none stored, clears the date and both answers, so a
    // user who rated or refused is asked again after an update. Storing the new version keeps this
    // from repeating at the next call.
    if (defaults.stringForKey(kAppVerKey) != version) {
        defaults.removeObjectForKey(kStartDateKey);
        defaults.removeObjectForKey(kBannedKey);
        defaults.removeObjectForKey(kRatedKey);
        defaults.setObject(platform::Value(version), kAppVerKey);
    }
    if (!defaults.dateForKey(kStartDateKey)) defaults.setObject(platform::Value(platform::currentDate()), kStartDateKey);
    // With a start at second 1000, a call at 173799 sees 172799 and returns, while one at 173800
    // sees 172800 and goes on to the alert.
    if (defaults.boolForKey(kBannedKey) || defaults.boolForKey(kRatedKey) || daysPassed() < daysToWait()) return;
    auto alert = std::make_shared<platform::ui::AlertView>(kTitle, kMessage, shared_from_this(), kLater,
                                                           std::vector<std::string>{kRate, kNever});
    // Taken after the early returns, since from here on a dismissal is expected to release the
    // object and clear the flag.
    strongSelf = shared_from_this();
    reviewShowing = true;
    alert->show();
}

void ReviewsAlert::goToScrore() {
    // Stops further prompts until showReviewsAlert meets another app version.
    platform::UserDefaults::standard().setBool(true, kRatedKey);
    openReviewPage();
}

void ReviewsAlert::alertViewClickedButtonAtIndex(platform::ui::AlertView&, std::int64_t buttonIndex) {
    auto& defaults = platform::UserDefaults::standard();
    // Index 0 is kLater, followed by the other titles in the order given: 1 kRate, 2 kNever. Later
    // restarts the waiting time from now instead of storing a refusal.
    if (buttonIndex == 0) defaults.setObject(platform::Value(platform::currentDate()), kStartDateKey);
    else if (buttonIndex == 1) goToScrore();
    else if (buttonIndex == 2) defaults.setBool(true, kBannedKey);
}

void ReviewsAlert::alertViewDidDismissWithButtonIndex(platform::ui::AlertView&, std::int64_t) {
    reviewShowing = false;
    strongSelf.reset();
}
