#include "security/screens/SecurityModifyViewController.h"

#include "platform/foundation/object.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/layer.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(SecurityModifyViewController, "SecurityModifyViewController", "MaskLayerInfoViewController");

namespace {

platform::ui::Nib::Objects buildSecurityModifyLayer(const std::shared_ptr<platform::Object>& owner) {
    auto views = MaskLayerInfoViewController::makeCentredLayerViews(platform::Color::black(), 0.4, {280, 150});
    views.panel->setBackgroundColor(platform::Color::white());
    views.panel->layer()->setCornerRadius(6);
    auto title = std::make_shared<platform::ui::Label>(platform::Rect{10, 20, 260, 24});
    title->setText(SecurityModifyViewController::kTitle);
    title->setFont(platform::Font::boldSystem(17));
    title->setTextAlignment(platform::TextAlignment::Center);
    auto note = std::make_shared<platform::ui::Label>(platform::Rect{10, 50, 260, 40});
    note->setText("要绑定安全手机才能使用私密空间哦~");
    note->setFont(platform::Font::system(14));
    note->setNumberOfLines(0);
    note->setTextAlignment(platform::TextAlignment::Center);
    auto cancel = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect{90, 100, 100, 36});
    cancel->setTitle(SecurityModifyViewController::kCancelTitle);
    cancel->setTitleColor(platform::Color::rgb(59, 143, 229), platform::ui::ControlState::Normal);
    for (const auto& view : std::vector<std::shared_ptr<platform::ui::View>>{title, note, cancel}) views.panel->addSubview(view);
    if (const auto dialog = std::dynamic_pointer_cast<SecurityModifyViewController>(owner)) {
        dialog->setMaskView(views.mask);
        dialog->setInfoView(views.panel);
        dialog->titleLabel = title;
        dialog->cancelButton = cancel;
        const std::weak_ptr<SecurityModifyViewController> weak = dialog;
        cancel->addAction("clickCancel:", platform::ui::ControlEvents::TouchUpInside,
                          [weak](platform::ui::Control&, const platform::ui::Event*) {
                              if (const auto self = weak.lock()) self->clickCancel();
                          });
    }
    return platform::ui::Nib::Objects{views.root};
}

CV_REGISTER_NIB("SecurityModifyViewController", buildSecurityModifyLayer);

}  // namespace

SecurityModifyViewController::SecurityModifyViewController() : MaskLayerInfoViewController(kNibName) {
    setNoDimissForMaskClick(true);
}

std::shared_ptr<SecurityModifyViewController> SecurityModifyViewController::init() {
    return std::make_shared<SecurityModifyViewController>();
}

void SecurityModifyViewController::show(const std::shared_ptr<SecurityModifyViewDelegate>& delegate) {
    delegate_ = delegate;
    const auto window = Util::mainWindow();
    if (!window || isPop()) return;
    popInCenterView(window, window->bounds(), true);
}

void SecurityModifyViewController::finish(bool success) {
    dismissWithAnimate(false);
    if (const auto delegate = delegate_.lock()) delegate->SecurityModifyViewReturn(success);
}
