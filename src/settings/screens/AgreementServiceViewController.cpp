/*
 * Fills the local agreement page from a text file in the bundle, and gives the tablet's web page
 * its address. The layout registered here sets agreeTxtview when its owner is the local page;
 * viewDidLoad then colours that view and puts the text in. bundleText reports failure as an empty
 * string, so a missing file gives an empty page and no error.
 */
#include "settings/screens/AgreementServiceViewController.h"

#include <fstream>
#include <sstream>

#include "CloudAPI/Classes/CAClientServices.h"
#include "UI/CommonUI/controls/CustomNavigationBar.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_view.h"

using platform::Color;
using platform::Rect;
using platform::ui::View;

CV_REGISTER_CLASS(AgreementServiceViewController, "AgreementServiceViewController", "CloudBaseController");
CV_REGISTER_CLASS(ProtocolViewController_iPad, "ProtocolViewController_iPad", "SquareViewController_iPad");

namespace {

CV_REGISTER_NIB("AgreementServiceViewController", [](const std::shared_ptr<platform::Object>& owner) {
    const Rect bounds = platform::ui::Screen::main().bounds();
    auto root = std::make_shared<View>(bounds);
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // Ten points stay free on either side: a screen 320 wide gives a text 300 wide.
    auto text = std::make_shared<platform::ui::TextView>(Rect(10, 0, bounds.width() - 20, bounds.height()));
    text->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    text->setEditable(false);
    text->setFont(platform::Font::system(14));
    root->addSubview(text);
    if (const auto page = std::dynamic_pointer_cast<AgreementServiceViewController>(owner)) page->agreeTxtview = text;
    return platform::ui::Nib::Objects{root};
});

// The bundle's text, as UTF-8; empty when it is missing or unreadable.
std::string bundleText(const char* name, const char* type) {
    const auto path = platform::Bundle::main().pathForResource(name, type);
    if (!path) return {};
    // Binary mode passes the bytes through unchanged, line ends included.
    std::ifstream in(*path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// The empty body is enough: a call to it makes the linker keep this object file, and with it the
// class registrations above.
void registerProtocolViewController() {}

AgreementServiceViewController::AgreementServiceViewController() : CloudBaseController("AgreementServiceViewController") {
    setPreferredContentSize(kPopoverSize);
}

void AgreementServiceViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle(kTitle);
    // The text starts below the bars, so that its heading can be read.
    setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
    // View and text share one grey, so that the side margins do not show as stripes.
    const Color grey = Color::rgb(245, 245, 245);
    view()->setBackgroundColor(grey);
    if (agreeTxtview) {
        agreeTxtview->setBackgroundColor(grey);
        agreeTxtview->setTextColor(Color::black());
        agreeTxtview->setText(bundleText("announcement_doc", "txt"));
    }
    if (platform::Device::isTablet()) {
        if (const auto nav = navigationController()) {
            // The title colour and the left item image are set through the custom bar's own type;
            // with another bar, or without a navigation controller, nothing is changed.
            if (const auto bar = std::dynamic_pointer_cast<UserCustomNavigationBar>(nav->navigationBar())) {
                bar->setTitleColor(Color::rgb(43, 132, 206));
                bar->setLeftItemImage(platform::Image::named("ipad_filebkNav.png"));
            }
        }
    }
}

void ProtocolViewController_iPad::initUrl() {
    // The two parts are joined as they are, the slash coming from kAgreementPath.
    loadURL(CAClientServices::url(CAOutsideService::MobileWeb) + kAgreementPath);
}
