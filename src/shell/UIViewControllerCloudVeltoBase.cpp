#include "shell/UIViewControllerCloudVeltoBase.h"

#include <map>
#include <mutex>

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

constexpr const char* kBarWithoutHairline[] = {
    "TransferListContainerViewController", "GroupSpaceFileManageController",
    "UploadAssetListWorkerContainerViewController", "AlbumSortMonthListViewController",
    "AlbumSortYearListViewController", "AlbumContainerViewController"};

bool hidesHairline(const ViewController& controller) {
    if (platform::Device::isTablet()) return false;
    for (const auto* name : kBarWithoutHairline)
        if (controller.isKindOf(name)) return true;
    return false;
}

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
                if (platform::Device::isTablet()) self.setInteractivePopEnabled(false);
                next(self);
            });
        Interceptors::install<void(ViewController&, bool)>(
            "UIViewController", "UIViewController::viewWillAppear", Interceptors::Scope::ClassAndSubclasses,
            [](ViewController& self, bool animated, const Interceptors::Next<void(ViewController&, bool)>& next) {
                next(self, animated || platform::Device::systemVersionNumber() >= 9.0);
                if (!hidesHairline(self)) return;
                const auto navigation = self.navigationController();
                setOrgNavigationController(self, navigation);
                if (navigation)
                    navigation->navigationBar()->setShadowImage(
                        platform::Image::fromColor(platform::Color::clear(), {1, 1}));
            });
        Interceptors::install<void(ViewController&, bool)>(
            "UIViewController", "UIViewController::viewWillDisappear", Interceptors::Scope::ClassAndSubclasses,
            [](ViewController& self, bool animated, const Interceptors::Next<void(ViewController&, bool)>& next) {
                next(self, animated);
                if (!hidesHairline(self)) return;
                if (const auto navigation = orgNavigationController(self))
                    navigation->navigationBar()->setShadowImage({});
            });
    });
}

std::shared_ptr<NavigationController> UIViewControllerCloudVeltoBase::orgNavigationController(
    const ViewController& controller) {
    const auto& table = orgNavigations();
    const auto found = table.find(&controller);
    if (found == table.end() || found->second.controller.lock().get() != &controller) return nullptr;
    return found->second.navigation.lock();
}

void UIViewControllerCloudVeltoBase::setOrgNavigationController(
    const ViewController& controller, const std::shared_ptr<NavigationController>& navigation) {
    auto& table = orgNavigations();
    std::erase_if(table, [](const auto& entry) { return entry.second.controller.expired(); });
    table[&controller] = OrgNavigation{controller.shared_from_this(), navigation};
}
