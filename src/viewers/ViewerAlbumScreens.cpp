#include "viewers/ViewerAlbumScreens.h"

#include "platform/ui/nib.h"
#include "platform/ui/view.h"

namespace {

platform::ui::Nib::Objects buildPhotoSetDateLayer(const std::shared_ptr<platform::Object>& owner) {
    using Picker = PhotoSetDateMaskViewController;
    const auto [root, mask, panel] = Picker::makeCentredLayerViews(platform::Color::black(), 0.4,
                                                                   {Picker::kPanelWidth, Picker::kPanelHeight});
    panel->setBackgroundColor(platform::Color::white());
    if (const auto picker = std::dynamic_pointer_cast<Picker>(owner)) {
        picker->setMaskView(mask);
        picker->setInfoView(panel);
    }
    return platform::ui::Nib::Objects{root};
}

CV_REGISTER_NIB("PhotoSetDateMaskViewController", buildPhotoSetDateLayer);

}  // namespace

PhotoSetDateMaskViewController::PhotoSetDateMaskViewController()
    : MaskLayerInfoViewController("PhotoSetDateMaskViewController") {}

std::shared_ptr<PhotoSetDateMaskViewController> PhotoSetDateMaskViewController::initPhotoSetDateMaskView() {
    return std::make_shared<PhotoSetDateMaskViewController>();
}

void PhotoSetDateMaskViewController::cancel_Click() { dismissWithAnimate(true); }

void PhotoSetDateMaskViewController::chooseDate(platform::Date date) {
    if (const auto target = delegate()) target->setPhotoDate(date);
}
