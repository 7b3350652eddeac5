/*
 * Lays out the rename dialog for phone and tablet and carries the user's answer to the delegate.
 * On phones show() puts the dialog's view into an alert, and the alert's callbacks decide whether
 * it may close, give up the keyboard and report the answer. On tablets show() opens a modal whose
 * two buttons both end in answer(). Either way the result leaves through RenameViewReturn on a
 * weakly held delegate, so a delegate that is gone is skipped. customAlert marks a phone alert in
 * progress and guards against opening a second one.
 */
#include "files/browser/RenameViewController.h"

#include "UI/CommonUI/alerts/CustomAlertView.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "platform/device/device.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(RenameViewController, "RenameViewController", "UIViewController");
CV_REGISTER_CLASS(RenameViewController_iPad, "RenameViewController_iPad", "RenameViewController");

using platform::Color;
using platform::Rect;

namespace {

// Both layouts take their input from here, so font and accessibility label stay alike; the border
// and margin come later from applyInputLook().
std::shared_ptr<platform::ui::TextField> renameInput(const Rect& frame) {
    auto field = std::make_shared<platform::ui::TextField>(frame);
    field->setFont(platform::Font::system(15));
    field->setAccessibilityLabel("文件名");
    return field;
}

}  // namespace

// The phone dialog's content: the input alone.
CV_REGISTER_NIB("RenameViewController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<platform::ui::View>(Rect(0, 0, 250, 50));
    auto field = renameInput({10, 10, 230, 30});
    root->addSubview(field);
    // The input reaches the dialog only through this cast: with an owner of another class the view
    // is still built, but nobody gets the field.
    if (const auto dialog = std::dynamic_pointer_cast<RenameViewController>(owner)) dialog->textNewName = field;
    return platform::ui::Nib::Objects{root};
});

// The tablet panel: title, input, cancel and confirm.
CV_REGISTER_NIB("RenameViewController_iPad", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<platform::ui::View>(Rect(0, 0, 320, 160));
    root->setBackgroundColor(Color::white());
    auto title = std::make_shared<platform::ui::Label>(Rect(0, 10, 320, 30));
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setFont(platform::Font::boldSystem(17));
    root->addSubview(title);
    auto field = renameInput({20, 55, 280, 34});
    root->addSubview(field);
    auto cancel = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::System, Rect(20, 110, 130, 36));
    cancel->setTitle("取消");
    auto sure = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::System, Rect(170, 110, 130, 36));
    sure->setTitle("确定");
    root->addSubview(cancel);
    root->addSubview(sure);
    if (const auto dialog = std::dynamic_pointer_cast<RenameViewController_iPad>(owner)) {
        dialog->txtTitle = title;
        dialog->textNewName = field;
        // The dialog holds its view and so these buttons; a strong pointer inside their actions
        // would close a cycle and keep the dialog alive for good.
        const std::weak_ptr<RenameViewController_iPad> weak = dialog;
        cancel->addTarget(dialog, "cancelBtn:", platform::ui::ControlEvents::TouchUpInside,
                          [weak](platform::ui::Control&, const platform::ui::Event*) {
                              if (const auto self = weak.lock()) self->cancelBtn();
                          });
        sure->addTarget(dialog, "sureBtn:", platform::ui::ControlEvents::TouchUpInside,
                        [weak](platform::ui::Control&, const platform::ui::Event*) {
                            if (const auto self = weak.lock()) self->sureBtn();
                        });
    }
    return platform::ui::Nib::Objects{root};
});

// The name passed to the base is the one a layout above is registered under; the tablet class
// hands over its own through the second constructor.
RenameViewController::RenameViewController() : ViewController("RenameViewController") {}
RenameViewController::RenameViewController(std::string nibName) : ViewController(std::move(nibName)) {}
RenameViewController::~RenameViewController() = default;

std::shared_ptr<RenameViewController> RenameViewController::createController() {
    if (platform::Device::isTablet()) return std::make_shared<RenameViewController_iPad>();
    return std::make_shared<RenameViewController>();
}

void RenameViewController::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    applyInputLook();
}

// Runs from viewWillAppear() and again from the phone's show(), so it has to bear being repeated:
// each call sets the same values and replaces the left margin view with a new one.
void RenameViewController::applyInputLook() {
    if (!textNewName) return;
    const double grey = borderGrey();
    textNewName->layer()->setBorderWidth(0.8);
    textNewName->layer()->setBorderColor(Color{grey, grey, grey, 1});
    textNewName->layer()->setMasksToBounds(true);
    textNewName->layer()->setCornerRadius(3);
    // An empty label 10 points wide serves as the left view, so the text starts clear of the
    // border; the mode Always keeps it there while typing too.
    auto margin = std::make_shared<platform::ui::Label>(Rect(0, 0, 10, 30));
    margin->setText(" ");
    textNewName->setLeftView(std::move(margin));
    textNewName->setLeftViewMode(platform::ui::TextFieldViewMode::Always);
    textNewName->becomeFirstResponder();
}

void RenameViewController::show(const std::string& name, const std::string& title,
                                const std::shared_ptr<RenameViewDelegate>& delegate) {
    // While an alert is up a second call is dropped whole: the name, title and delegate of the
    // first call stay in force.
    if (customAlert) return;
    const auto self = std::static_pointer_cast<RenameViewController>(shared_from_this());
    auto alert = std::make_shared<CustomAlertView>(title, "", self, "取消", std::vector<std::string>{"确定"});
    // Asking for view() loads the layout, which is what fills textNewName; the next line uses the
    // field without a check, so this order must stay.
    alert->setCustomView(view());
    textNewName->setText(name);
    // Button 0 is cancel and button 1 confirm. Holding back index 1 keeps the alert open on
    // confirm until alertViewClickedButtonAtIndex() finds a name and lifts the hold with -1.
    alert->setIndexNotDismiss(1);
    renameDelegate_ = delegate;
    const std::weak_ptr<RenameViewController> weak = self;
    const std::weak_ptr<CustomAlertView> shown = alert;
    alert->styledAlertView()->didDismissHandler = [weak, shown](StyledAlertView&) {
        const auto dialog = weak.lock();
        // Only the alert this handler belongs to may clear customAlert. If a first alert finishes
        // leaving after a second was stored, the pointers differ and the second stays.
        if (dialog && dialog->customAlert && dialog->customAlert == shown.lock()) dialog->customAlert.reset();
    };
    // An alert shown while another is still leaving waits for it: the input can take the keyboard
    // only once its alert is on screen.
    alert->styledAlertView()->didShowHandler = [weak](StyledAlertView&) {
        const auto dialog = weak.lock();
        if (dialog && dialog->textNewName) dialog->textNewName->becomeFirstResponder();
    };
    customAlert = alert;
    alert->show();
    applyInputLook();   // the alert shows the view without presenting the dialog
}

void RenameViewController::dismissViewController() {
    if (!customAlert) return;
    // The local copy keeps the alert alive once the member is cleared. The member is cleared
    // first, so a call back into this method during the dismissal finds nothing to close.
    const auto alert = customAlert;
    customAlert.reset();
    alert->dismissWithClickedButtonIndex(0, true);
}

void RenameViewController::willPresentAlertView(platform::ui::AlertView&) {
    view()->layer()->setCornerRadius(5);
    view()->layer()->setBorderWidth(0);
    view()->setClipsToBounds(true);
}

// Index 1 is held back when the alert is shown, so an empty name needs no more than the focus back
// in the input. A single character, even a space, counts as a name and sets the hold to -1.
void RenameViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) {
    if (buttonIndex != 1) return;
    auto* custom = dynamic_cast<CustomAlertView*>(&alert);
    if (!textNewName->text().empty()) {
        if (custom) custom->setIndexNotDismiss(-1);
    } else {
        textNewName->becomeFirstResponder();
    }
}

// Looks at the view's direct children only; an input nested deeper in the layout would keep the
// keyboard.
void RenameViewController::alertViewWillDismissWithButtonIndex(platform::ui::AlertView&, std::int64_t) {
    for (const auto& subview : view()->subviews())
        if (const auto field = std::dynamic_pointer_cast<platform::ui::TextField>(subview)) field->resignFirstResponder();
}

// The delegate hears of every closing, with true for index 1 alone. The address is compared so
// that the end of one alert leaves another one stored in customAlert untouched.
void RenameViewController::alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) {
    if (const auto delegate = renameDelegate_.lock()) delegate->RenameViewReturn(buttonIndex == 1);
    if (customAlert.get() == &alert) customAlert.reset();
}

// --- Tablets

RenameViewController_iPad::RenameViewController_iPad() : RenameViewController("RenameViewController_iPad") {
    // The same 320 by 160 as the root view in the tablet layout; change both together.
    setPreferredContentSize({320, 160});
}

void RenameViewController_iPad::show(const std::string& name, const std::string& title,
                                     const std::shared_ptr<RenameViewDelegate>& delegate) {
    CustomModal::showCustomModal(std::static_pointer_cast<ViewController>(shared_from_this()), false, true);
    setRenameDelegate(delegate);
    onMainThreadUpdateTitle(name, title);
}

void RenameViewController_iPad::onMainThreadUpdateTitle(const std::string& name, const std::string& title) {
    // Called for its side effect: it loads the layout, which fills txtTitle and textNewName.
    // Without it the texts set before the first display would be lost to the null checks below.
    view();
    if (txtTitle) txtTitle->setText(title);
    if (textNewName) textNewName->setText(name);
}

// The delegate is told before the modal is closed, so it can still read the input. The text is not
// checked here, so a confirmed answer can come with an empty name.
void RenameViewController_iPad::answer(bool confirmed) {
    if (textNewName) textNewName->resignFirstResponder();
    if (const auto delegate = renameDelegate()) delegate->RenameViewReturn(confirmed);
    CustomModal::dismissCustomModal();
}

void RenameViewController_iPad::cancelBtn() { answer(false); }

void RenameViewController_iPad::sureBtn() { answer(true); }
