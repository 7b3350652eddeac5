/*
 * Wraps three life-cycle methods of every view controller with behaviour chosen by device, system
 * version and class name. viewWillAppear clears the bar's shadow image for the listed screens and
 * remembers which navigation controller it changed; viewWillDisappear looks that controller up and
 * restores the bar. The memory is a side table keyed by controller address, with weak references
 * on both sides, so it keeps no screen alive.
 */
#include "shell/UIViewControllerCloudVeltoBase.h"

#include <map>
#include <mutex>

#include "UI/CommonUI/controls/CustomNavigationBar.h"
#include "platform/device/device.h"
#include "platform/foundation/interceptors.h"
#include "platform/graphics/image.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"

using platform::Interceptors;
using platform::ui::NavigationController;
using platform::ui::ViewController;

namespace {

// Class names matched through isKindOf. TransferListContainerViewController is also in the list
// below, so it gets both treatments.
constexpr const char* kBarWithoutHairline[] = {
    "TransferListContainerViewController", "GroupSpaceFileManageController",
    "UploadAssetListWorkerContainerViewController", "AlbumSortMonthListViewController",
    "AlbumSortYearListViewController", "AlbumContainerViewController"};

constexpr const char* kGivenBackButton[] = {"MyShareViewController", "TransferListWorkerViewController",
                                           "TransferListContainerViewController"};

bool isOneOf(const ViewController& controller, const auto& names) {
    for (const auto* name : names)
        if (controller.isKindOf(name)) return true;
    return false;
}

bool hidesHairline(const ViewController& controller) {
    return !platform::Device::isTablet() && isOneOf(controller, kBarWithoutHairline);
}

// A screen on a bar of the app's own whose item has no left items gets the bar's back button.
void giveBackButton(ViewController& controller, const std::shared_ptr<NavigationController>& navigation) {
    // A missing navigation controller or a bar of another class gives null here, and the item is
    // left as it is.
    const auto bar = navigation ? std::dynamic_pointer_cast<UserCustomNavigationBar>(navigation->navigationBar()) : nullptr;
    const auto item = controller.navigationItem();
    if (bar && item && item->leftBarButtonItems().empty()) item->setLeftBarButtonItems(bar->createLeftItems());
}

// The raw pointer used as key cannot tell whether its controller still lives, so the weak
// reference beside it is what proves an entry valid.
struct OrgNavigation {
    std::weak_ptr<const platform::Object> controller;
    std::weak_ptr<NavigationController> navigation;
};

std::map<const ViewController*, OrgNavigation>& orgNavigations() {
    static auto* table = new std::map<const ViewController*, OrgNavigation>();
    return *table;
}

}  // namespace

void UIViewControllerCloudVeltoBase::load() {
    static std::once_flag once;
    std::call_once(once, [] {
        Interceptors::install<void(ViewController&)>(
            "UIViewController", "UIViewController::viewDidLoad", Interceptors::Scope::ClassAndSubclasses,
            [](ViewController& self, const Interceptors::Next<void(ViewController&)>& next) {
                // Set before next, so a screen's own viewDidLoad runs afterwards and has the last
                // word.
                if (platform::Device::isTablet()) self.setInteractivePopEnabled(false);
                next(self);
            });
        Interceptors::install<void(ViewController&, bool)>(
            "UIViewController", "UIViewController::viewWillAppear", Interceptors::Scope::ClassAndSubclasses,
            [](ViewController& self, bool animated, const Interceptors::Next<void(ViewController&, bool)>& next) {
                const auto before = self.navigationController();
                // Read before next, because the screen's own viewWillAppear may show the bar;
                // afterwards it could no longer be seen that the bar had been hidden.
                const bool barWasHidden = before && before->isNavigationBarHidden();
                const double system = platform::Device::systemVersionNumber();
                // From system 9.0 on, screens are told that the appearance is animated even when
                // it is not.
                next(self, animated || system >= 9.0);
                // Asked again, since next may have changed it.
                const auto navigation = self.navigationController();
                // Comes before the version check below, so the hairline is handled on older
                // systems too, while the back button needs 9.0.
                if (hidesHairline(self)) {
                    setOrgNavigationController(self, navigation);
                    if (navigation)
                        navigation->navigationBar()->setShadowImage(
                            platform::Image::fromColor(platform::Color::clear(), {1, 1}));
                }
                if (system < 9.0) return;
                if (barWasHidden || isOneOf(self, kGivenBackButton)) giveBackButton(self, navigation);
            });
        Interceptors::install<void(ViewController&, bool)>(
            "UIViewController", "UIViewController::viewWillDisappear", Interceptors::Scope::ClassAndSubclasses,
            [](ViewController& self, bool animated, const Interceptors::Next<void(ViewController&, bool)>& next) {
                next(self, animated);
                if (!hidesHairline(self)) return;
                // Uses the remembered controller, as a screen on its way out may no longer report
                // its navigation controller. The empty image gives the bar its standard shadow
                // again.
                if (const auto navigation = orgNavigationController(self))
                    navigation->navigationBar()->setShadowImage({});
            });
    });
}

std::shared_ptr<NavigationController> UIViewControllerCloudVeltoBase::orgNavigationController(
    const ViewController& controller) {
    const auto& table = orgNavigations();
    const auto found = table.find(&controller);
    // A new controller can be allocated at the address of a dead one. The old entry's weak
    // reference then locks to null, does not match, and the stale navigation controller is not
    // returned.
    if (found == table.end() || found->second.controller.lock().get() != &controller) return nullptr;
    return found->second.navigation.lock();
}

void UIViewControllerCloudVeltoBase::setOrgNavigationController(
    const ViewController& controller, const std::shared_ptr<NavigationController>& navigation) {
    auto& table = orgNavigations();
    // Clears out dead controllers on every write, which keeps the table from growing with each
    // screen visited.
    std::erase_if(table, [](const auto& entry) { return entry.second.controller.expired(); });
    // Replaces an earlier entry for the same controller; a null navigation is stored as well and
    // later reads as null.
    table[&controller] = OrgNavigation{controller.shared_from_this(), navigation};
}
