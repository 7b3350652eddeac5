/*
 * Follows sign-in and sign-out notifications to create and drop a single banner view, and acts as
 * that view's delegate. Two fields carry the state: bannerView, set as soon as a request starts,
 * and shouldDisplayBanner, set once the creative has arrived. getBannerAdView needs both. The
 * delegate methods update these fields first and then post notifications, while a click that names
 * a page pushes that page and drops the banner.
 */
#include "discovery/screens/ADPlatformCenter.h"

#include "ADPlatformSDK/ADPlatformSettings.h"
#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "account/UserManager.h"
#include "account/UserManagerNotifications.h"
#include "discovery/screens/AdvertisementItemWorker.h"
#include "discovery/screens/SquareViewController.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "shell/base/AnimatedNavigationController.h"
#include "storage/Util.h"

namespace {

// Names the file list observes.
constexpr const char* kAdBannerUpdate = "ADBANNERUPDATENOTIFICATION";
constexpr const char* kAdBannerDidClose = "ADBANNERDIDCLOSECLICKNOTIFICATION";
constexpr const char* kAdLinkClick = "ADVERTISEMENTDIDLINKCLICKNOTIFICATION";

}  // namespace

// The first call constructs the center and thereby starts its observation, so it has to come
// before the sign-in that should load a banner. The object is held by a shared_ptr because
// loadBannerAD calls shared_from_this.
ADPlatformCenter& ADPlatformCenter::instance() {
    static auto* center = new std::shared_ptr<ADPlatformCenter>(std::make_shared<ADPlatformCenter>());
    return **center;
}

// The handlers capture a bare this, which stays valid for the shared instance because instance()
// never destroys it.
ADPlatformCenter::ADPlatformCenter() {
    auto& center = platform::NotificationCenter::defaultCenter();
    logoutToken_ = center.observe(UMUserLogoutDidFinishedNotification, nullptr,
                                  [this](const platform::Notification&) { logoutFinishedNotification(); });
    loginToken_ = center.observe(UMUserLoginDidFinishedNotification, nullptr,
                                 [this](const platform::Notification&) { loginFinishedNotification(); });
}

ADPlatformCenter::~ADPlatformCenter() = default;

void ADPlatformCenter::removeNotify() {
    loginToken_.reset();
    logoutToken_.reset();
}

void ADPlatformCenter::loginFinishedNotification() { loadAdList(); }

void ADPlatformCenter::logoutFinishedNotification() { bannerView.reset(); }

void ADPlatformCenter::loadAdList() { loadBannerAD(); }

// bannerView is assigned before the outcome is known, so a repeated call while a request is
// running returns at the first line and makes no second banner.
void ADPlatformCenter::loadBannerAD() {
    if (bannerView || !APIUtil::getUserInfo()) return;
    const auto window = Util::mainWindow();
    // Without a main window the banner is made 320 wide.
    const double width = window ? window->bounds().width() : 320;
    bannerView = ADPlatformBannerView::initWithSize({width, AdvertisementItemWorker::kAdCellHeight}, getADPlatfromSDKAppKey(),
                                                    getADPlatformSDKAppSecret(), getBannerAdPosId());
    // The local copy keeps the view alive through the calls below even if a delegate method resets
    // bannerView meanwhile.
    const auto view = bannerView;
    // The delegate is set before loadAd so that an outcome reported at once still has a receiver.
    view->setDelegate(shared_from_this());
    view->setTestModel(true);
    view->setOriginPoint({0, 0});
    view->setOrientation(1);
    view->loadAd();
}

std::string ADPlatformCenter::getADPlatfromSDKAppKey() const { return ADPlatformSettings::appId(); }

std::string ADPlatformCenter::getADPlatformSDKAppSecret() const { return ADPlatformSettings::appSecret(); }

std::shared_ptr<platform::ui::View> ADPlatformCenter::getBannerAdView() const {
    return shouldDisplayBanner && bannerView ? bannerView : nullptr;
}

// The fields are set before the notification, so an observer that answers it by calling
// getBannerAdView already gets the view.
void ADPlatformCenter::didReceiveAd(const std::shared_ptr<ADPlatformBannerView>& view) {
    if (!view) return;
    bannerView = view;
    shouldDisplayBanner = true;
    platform::NotificationCenter::defaultCenter().post(kAdBannerUpdate);
}

// Clearing bannerView also lifts the guard in loadBannerAD, so the next sign-in can request a new
// banner.
void ADPlatformCenter::didFailToReceiveAd(const std::shared_ptr<ADPlatformBannerView>& view, const platform::Error&) {
    if (!view) return;
    bannerView.reset();
    shouldDisplayBanner = false;
}

// The view is added to a copy, because the SDK's dictionary is const; handleBannerAdDidClick gets
// the dictionary without it. The notification is posted first, while bannerView has not yet been
// dropped by the page handling.
void ADPlatformCenter::didClickAd(const std::shared_ptr<ADPlatformBannerView>& view, const platform::Dictionary& eventInfos) {
    platform::Dictionary info = eventInfos;
    info.set("adView", platform::Value(std::static_pointer_cast<platform::Object>(view)));
    platform::NotificationCenter::defaultCenter().post(kAdLinkClick, &info);
    if (view) handleBannerAdDidClick(eventInfos);
}

// Both fields are cleared before the post, so an observer asking for the banner gets null.
void ADPlatformCenter::didCloseBannerView(const std::shared_ptr<ADPlatformBannerView>& view) {
    if (!view) return;
    bannerView.reset();
    shouldDisplayBanner = false;
    platform::NotificationCenter::defaultCenter().post(kAdBannerDidClose);
}

// Opens a page only for event 1 with a non-empty text value. With "event" 1 and an empty "value",
// for example, it returns before ssoLogin; every early return here leaves the banner in place.
void ADPlatformCenter::handleBannerAdDidClick(const platform::Dictionary& eventInfos) {
    const auto* event = eventInfos.find("event");
    if (!event || event->toInt(-1) != 1) return;
    const auto* value = eventInfos.find("value");
    if (!value || !value->isText() || value->toText().empty()) return;
    const std::string address = UserManager::instance().ssoLogin(value->toText());
    if (address.empty()) return;
    auto page = std::make_shared<SquareViewController>();
    page->setTitleContent(kPageTitle);
    page->loadURL(address);
    const auto root = Util::rootViewController();
    // The root may itself be the animated navigation controller. If it is not a navigation
    // controller at all, the one that contains it is used, after its bar has been given the
    // default colour again.
    std::shared_ptr<AnimatedNavigationController> navigation = std::dynamic_pointer_cast<AnimatedNavigationController>(root);
    if (!navigation && root && !std::dynamic_pointer_cast<platform::ui::NavigationController>(root)) {
        if (const auto own = root->navigationController()) {
            own->navigationBar()->setBarTintColor(Util::defaultNavigationBarColor());
            navigation = std::dynamic_pointer_cast<AnimatedNavigationController>(own);
        }
    }
    if (navigation) navigation->pushViewControllerAnimatedWithTransition(page, 4);
    bannerView.reset();
    shouldDisplayBanner = false;
}
