/*
 * Provides the screen side of the marketing engine. A stateless presenter answers the engine's
 * sign-in questions from UserManager, turns a grant result into a toast and opens advert pages.
 * The tip builder decides whether a result has anything to show, and its null stops the toast.
 * Installing hands the presenter over first and then starts the singletons that work with the
 * marketing data.
 */
#include "discovery/screens/DiscoveryScreens.h"

#include "account/UserManager.h"
#include "discovery/ActionList.h"
#include "discovery/FlowMarketingManager.h"
#include "discovery/screens/ADPlatformCenter.h"
#include "discovery/screens/AdvertisementItemWorker.h"
#include "discovery/screens/SquareViewController.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "shell/base/AnimatedNavigationController.h"
#include "share/SocialSenders.h"
#include "storage/Util.h"

namespace {

constexpr double kTipWidth = 240;
constexpr double kTipHeight = 120;

class ScreensMarketingPresenter : public FlowMarketingPresenter {
public:
    std::string ssoLogin(const std::string& target) override { return UserManager::instance().ssoLogin(target); }
    std::optional<std::string> savedLoginName() override { return UserManager::getSavedLoginName(); }
    void showGrantCoinResult(const GrantCoinResultData& result) override {
        const auto tip = makeGrantCoinResultTip(result);
        const auto window = Util::mainWindow();
        // Result codes without a tip, that is all but 1, 2, 3 and 100, end here silently, as does
        // a call made while there is no main window.
        if (!tip || !window) return;
        platform::ui::ToastOverlay::showToast(window, tip, 2, "center");
    }
    void openAdvertisementPage(const std::string& address,
                               const std::shared_ptr<platform::ui::ViewController>& presenting) override {
        auto page = std::make_shared<SquareViewController>();
        page->setTitleContent("云游广场");
        page->loadURL(address);
        // The presenting controller may be null, and one outside a navigation stack gives a null
        // navigation.
        const auto navigation = presenting ? presenting->navigationController() : nullptr;
        if (navigation) navigation->navigationBar()->setBarTintColor(Util::defaultNavigationBarColor());
        // Casting a null navigation yields null too, so this one test covers both a missing
        // controller and one of another kind; the page is pushed in neither case.
        if (const auto animated = std::dynamic_pointer_cast<AnimatedNavigationController>(navigation))
            animated->pushViewControllerAnimatedWithTransition(page, 4);
    }
};

}  // namespace

std::shared_ptr<platform::ui::View> makeGrantCoinResultTip(const GrantCoinResultData& result) {
    // The failure picture is the default and only code 1 replaces it. The text stays null only
    // until the switch, since the default case returns before the label is made.
    const char* image = "grant_fail.png";
    const char* text = nullptr;
    switch (result.result) {
    case 1:
        image = "grant_success.png";
        text = "您已获赠1M流量";
        break;
    case 2: text = "您已达每日获赠流量上限，明天继续加油！"; break;
    case 3: text = "今天的流量已经被小伙伴们领完啦，明天继续加油吧"; break;
    case 100: text = "赠送失败，重新试一次吧！"; break;
    default: return nullptr;
    }
    auto tip = std::make_shared<platform::ui::View>(platform::Rect(0, 0, kTipWidth, kTipHeight));
    tip->setBackgroundColor(platform::Color{0, 0, 0, 0.8});
    tip->layer()->setCornerRadius(10);
    // Centred across the tip: (240 - 40) / 2 = 100, so the picture covers 100 to 140 across and 14
    // to 54 down.
    auto picture = std::make_shared<platform::ui::ImageView>(platform::Rect((kTipWidth - 40) / 2, 14, 40, 40));
    picture->setImage(platform::Image::named(image));
    tip->addSubview(picture);
    // The label is 44 high, so it ends at 114 for a success and at 104 otherwise, both inside the
    // tip's 120.
    const double labelTop = result.result == 1 ? 70 : 60;
    auto label = std::make_shared<platform::ui::Label>(platform::Rect(10, labelTop, kTipWidth - 20, 44));
    label->setText(text);
    label->setNumberOfLines(2);
    label->setFont(platform::Font::system(14));
    label->setTextColor(platform::Color::white());
    if (result.result == 1 || result.result == 100) label->setTextAlignment(platform::TextAlignment::Center);
    tip->addSubview(label);
    return tip;
}

void DiscoveryScreens::install() {
    FlowMarketingManager::setPresenter(std::make_shared<ScreensMarketingPresenter>());
    installMarketingLinkSender();
    installAdvertisementRowMaker();
    ADPlatformCenter::instance();   // observes sign-in and sign-out from now on
    ActionList::instance();         // fetches the marketing actions at every activation
}
