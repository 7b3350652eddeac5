#include "transfer/screens/UploadListViewController_iPad.h"

#include "platform/device/device.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"
#include "transfer/screens/DonwLoadListController_iPad.h"

CV_REGISTER_CLASS(UploadListViewController_iPad, "UploadListViewController_iPad", "UploadListController");
CV_REGISTER_CLASS(DonwLoadListController_iPad, "DonwLoadListController_iPad", "DonwLoadListController");

namespace {

// White at alpha 0.9 from system 7 on.
void tabletPageBarBackground(platform::ui::ViewController& screen) {
    if (!platform::Device::systemVersionAtLeast("7.0")) return;
    if (const auto nav = screen.navigationController())
        nav->navigationBar()->setBackgroundColor(platform::Color{1, 1, 1, 0.9});
}

}  // namespace

void UploadListViewController_iPad::viewDidLoad() {
    callSuper(typeid(TransferTabletPage), "viewDidLoad", [&] { TransferTabletPage::viewDidLoad(); });
    if (const auto nav = navigationController())
        nav->navigationBar()->setTitleTextAttributes({std::nullopt, platform::Color::rgb(43, 132, 206)});
}

void UploadListViewController_iPad::viewWillAppear(bool animated) {
    callSuper(typeid(TransferTabletPage), "viewWillAppear", [&](bool a) { TransferTabletPage::viewWillAppear(a); }, animated);
    tabletPageBarBackground(*this);
}

unsigned UploadListViewController_iPad::supportedInterfaceOrientations() const {
    return platform::ui::InterfaceOrientationMaskAll;
}

unsigned DonwLoadListController_iPad::supportedInterfaceOrientations() const {
    return platform::ui::InterfaceOrientationMaskPortrait;
}
