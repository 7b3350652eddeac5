/*
 * Builds a 64-point-high bar in code and keeps its text and buttons in step with a list's
 * selection. The registered block hangs the controls on the controller's weak outlets, while the
 * root view owns them. A tap runs one of the click methods, which hands an event number through
 * send to the weakly held delegate. Counts travel the other way, from setSelectCount through
 * updateTip into the label.
 */
#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"

#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/window.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"

CV_REGISTER_CLASS(BaseSelectUIController, "BaseSelectUIController", "UIViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::Label;
using platform::ui::View;

namespace {

std::shared_ptr<Button> barButton(const Rect& frame, const std::string& title) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(Color::rgb(59, 143, 229));
    button->titleLabel()->setFont(platform::Font::system(15));
    return button;
}

// Cancel on the left, the count in the middle, select all / deselect all on the right, one row.
CV_REGISTER_NIB("BaseSelectUIController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 64));
    root->setBackgroundColor(Color::rgb(248, 248, 248));
    auto cancel = barButton({0, 20, 60, 44}, "取消");
    auto tip = std::make_shared<Label>(Rect(70, 20, 180, 44));
    tip->setTextAlignment(platform::TextAlignment::Center);
    tip->setFont(platform::Font::boldSystem(17));
    tip->setTextColor(Color::rgb(51, 51, 51));
    tip->setAutoresizingMask(View::FlexibleWidth);
    auto selectAll = barButton({250, 20, 70, 44}, "全选");
    // Has the same frame as select all, so one of the two has to be hidden at any time; the bar
    // starts with this one hidden.
    auto unSelectAll = barButton({250, 20, 70, 44}, "全不选");
    unSelectAll->setHidden(true);
    // If the bar widens from 320 to 375, the tip grows from 180 to 235 and these two move from x
    // 250 to 305, so they stay at the right edge without covering the tip.
    for (const auto& button : {selectAll, unSelectAll}) button->setAutoresizingMask(View::FlexibleLeftMargin);
    root->addSubview(cancel);
    root->addSubview(tip);
    root->addSubview(selectAll);
    root->addSubview(unSelectAll);
    // With another kind of owner the view is still built, but without outlets or actions.
    if (const auto bar = std::dynamic_pointer_cast<BaseSelectUIController>(owner)) {
        bar->cancelBtn = cancel;
        bar->selectAllBtn = selectAll;
        bar->unSelectAllBtn = unSelectAll;
        bar->selectTipLabel = tip;
        // The handlers hold the controller weakly: it keeps the view, and so the buttons, alive,
        // and a strong pointer stored in a button would close a cycle.
        const std::weak_ptr<BaseSelectUIController> weak = bar;
        const auto action = [&](const std::shared_ptr<Button>& button, const char* name, void (BaseSelectUIController::*click)()) {
            button->addTarget(bar, name, ControlEvents::TouchUpInside, [weak, click](auto&, auto*) {
                if (const auto self = weak.lock()) (self.get()->*click)();
            });
        };
        action(cancel, "clickCancel:", &BaseSelectUIController::clickCancel);
        action(selectAll, "clickSelectAll:", &BaseSelectUIController::clickSelectAll);
        action(unSelectAll, "clickUnSelectAll:", &BaseSelectUIController::clickUnSelectAll);
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

BaseSelectUIController::BaseSelectUIController() : ViewController("BaseSelectUIController") {}

std::shared_ptr<View> BaseSelectUIController::getSelectView() {
    const auto& root = view();
    if (isRunningOniPhone() && (isRunningOniPhone6() || isRunningOniPhone6Plus())) {
        if (const auto window = Util::mainWindow()) {
            const Rect f = root->frame();
            // Position and height stay; the new width reaches the tip and the right-hand buttons
            // through their autoresizing masks.
            root->setFrame({f.x(), f.y(), window->bounds().width(), f.height()});
        }
    }
    return root;
}

// Stores the count before touching the label, so a count set before the view is loaded is kept:
// updateTip finds no label then, and viewDidLoad calls it again.
void BaseSelectUIController::setSelectCount(std::int64_t count) {
    curSelectCount_ = count;
    updateTip();
}

void BaseSelectUIController::setAllSelectState(bool allSelected) {
    if (const auto button = selectAllBtn.lock()) button->setHidden(allSelected);
    if (const auto button = unSelectAllBtn.lock()) button->setHidden(!allSelected);
}

void BaseSelectUIController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    updateTip();
}

void BaseSelectUIController::updateTip() {
    const auto label = selectTipLabel.lock();
    if (!label) return;
    // A count of 3 reads "已选择3个"; 0 reads as the prompt to choose files.
    label->setText(curSelectCount_ != 0 ? "已选择" + std::to_string(curSelectCount_) + "个" : "选择文件");
}

void BaseSelectUIController::send(std::int64_t event) {
    // The locked pointer keeps the delegate alive during the call; with no delegate the event is
    // dropped.
    if (const auto delegate = selectUiDelegate()) delegate->onSelectUIEvent(event);
}

void BaseSelectUIController::clickCancel() { send(Cancel); }
void BaseSelectUIController::clickSelectAll() { send(SelectAll); }
void BaseSelectUIController::clickUnSelectAll() { send(UnSelectAll); }
