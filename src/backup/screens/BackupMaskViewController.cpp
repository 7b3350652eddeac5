/*
 * Builds the confirm panel in code and registers that builder under the nib name the constructor
 * asks for, so loading the "nib" runs buildBackupMask with the controller as owner. The builder
 * lays out the views, hands them to the controller and connects the two buttons. A tap then ends
 * in selClickBtn on the delegate, with a code that tells the choices apart.
 */
#include "backup/screens/BackupMaskViewController.h"

#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "shell/base/PopViewManager.h"

namespace {

constexpr double kBackupMaskPanelWidth = 270;
// Room for a statement of three lines (the restore warning ends with what is deleted) and a
// question of two above the buttons.
constexpr double kBackupMaskPanelHeight = 180;

platform::ui::Nib::Objects buildBackupMask(const std::shared_ptr<platform::Object>& owner) {
    using namespace platform::ui;
    auto views = MaskLayerInfoViewController::makeCentredLayerViews(platform::Color::black(), 0.4,
                                                                    {kBackupMaskPanelWidth, kBackupMaskPanelHeight});
    views.panel->setBackgroundColor(platform::Color::white());
    views.panel->layer()->setCornerRadius(6);
    // Each line gets a height of 20. The statement runs from 12 to 72 and the question from 78 to
    // 118, which leaves 12 before the buttons begin at 180 - 50 = 130; more lines need a taller
    // panel.
    const auto label = [&](double y, double size, int lines) {
        auto text = std::make_shared<Label>(platform::Rect{15, y, kBackupMaskPanelWidth - 30, 20.0 * lines});
        text->setFont(platform::Font::system(size));
        text->setNumberOfLines(lines);
        text->setTextAlignment(platform::TextAlignment::Center);
        views.panel->addSubview(text);
        return text;
    };
    auto statement = label(12, 15, 3);
    auto question = label(78, 14, 2);
    question->setTextColor(platform::Color::rgb(136, 136, 136));
    // The two buttons share the width equally: cancel covers 0 to 135 and confirm 135 to 270.
    const auto button = [&](double x, const char* title) {
        auto control = std::make_shared<Button>(ButtonType::System);
        control->setFrame({x, kBackupMaskPanelHeight - 50, kBackupMaskPanelWidth / 2, 50});
        control->setTitle(title);
        views.panel->addSubview(control);
        return control;
    };
    auto cancel = button(0, "取消");
    auto confirm = button(kBackupMaskPanelWidth / 2, "确定");
    // With an owner of another type the views are still built and returned, but no outlets or
    // actions are set.
    if (const auto mask = std::dynamic_pointer_cast<BackupMaskViewController>(owner)) {
        mask->setMaskView(views.mask);
        mask->setInfoView(views.panel);
        mask->contentLable = statement;
        mask->contentAsk = question;
        // The buttons are part of the controller's own view tree, so a strong capture in their
        // actions could keep the controller alive in a cycle.
        const std::weak_ptr<BackupMaskViewController> weak = mask;
        confirm->addTarget(mask, "confirm_Click:", ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto self = weak.lock()) self->confirm_Click();
        });
        cancel->addTarget(mask, "cancel_Click:", ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto self = weak.lock()) self->cancel_Click();
        });
    }
    return Nib::Objects{views.root};
}

CV_REGISTER_NIB(BackupMaskViewController::kNibName, buildBackupMask);

}  // namespace

BackupMaskViewController::BackupMaskViewController() : MaskLayerInfoViewController(kNibName) {}

std::shared_ptr<BackupMaskViewController> BackupMaskViewController::initBackupMaskView() {
    return std::make_shared<BackupMaskViewController>();
}

void BackupMaskViewController::confirm_Click() {
    // The delegate is held weakly; once it is gone a tap does nothing.
    if (const auto target = delegate()) target->selClickBtn(selType);
}

void BackupMaskViewController::cancel_Click() {
    // Cancel shares the delegate method with confirm, so the code is what separates them and
    // selType has to differ from it.
    if (const auto target = delegate()) target->selClickBtn(kCancelType);
}

void BackupMaskViewController::popInCenterView(const std::shared_ptr<View>& target, const platform::Rect& frame,
                                               bool fadeAnimate) {
    PopViewManager::instance().setCurrentPopConfirm(selfPtr());
    MaskLayerInfoViewController::popInCenterView(target, frame, fadeAnimate);
}
