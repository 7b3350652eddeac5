/*
 * Builds the transfer menu's views in code and turns a tap on an entry into a numeric code for the
 * delegate. One builder serves two registered layouts, and the name a constructor passes up
 * selects between them. While building, it fills the owner's outlets and wires the buttons back to
 * it, so the controller's methods have views to work on only once the view is loaded. A tap runs
 * through btn_Click to buttonClick, which reports and then closes the menu. A single flag decides
 * which of the two entries sharing the first slot is visible.
 */
#include "transfer/screens/TransferRightMaskViewController.h"

#include <string>
#include <vector>

#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(TransferRightMaskViewController, "TransferRightMaskViewController", "RightMaskBaseViewController");
CV_REGISTER_CLASS(FinishedTransferRightMaskViewController, "FinishedTransferRightMaskViewController",
                  "TransferRightMaskViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::View;

namespace {

constexpr double kTransferMenuWidth = 160;
constexpr double kTransferMenuTop = 64;
constexpr double kTransferMenuEntry = 50;

// Both pointers stay null for an entry the layout leaves out, and the outlets copied from it are
// then empty too.
struct TransferMenuEntry {
    std::shared_ptr<View> view;
    std::shared_ptr<Button> button;
};

// One entry in the slot; its button carries the entry's code as tag.
TransferMenuEntry transferMenuEntry(View& panel, int slot, int code, const char* title,
                                    const std::shared_ptr<TransferRightMaskViewController>& menu) {
    TransferMenuEntry entry;
    // Slots stack downwards from below the top button: slot 0 starts at 64, slot 1 at 64 + 50 =
    // 114.
    entry.view = std::make_shared<View>(Rect(0, kTransferMenuTop + slot * kTransferMenuEntry, kTransferMenuWidth,
                                             kTransferMenuEntry));
    entry.button = std::make_shared<Button>(platform::ui::ButtonType::Custom, entry.view->bounds());
    entry.button->setTag(code);
    entry.button->setTitle(title);
    entry.button->setTitleColor(Color::white());
    entry.button->setTitleColor(Color::white(1, 0.4), platform::ui::ControlState::Disabled);
    entry.view->addSubview(entry.button);
    panel.addSubview(entry.view);
    if (menu) {
        // The menu holds its buttons and a button holds this handler, so a strong capture would
        // form a cycle and keep the menu alive.
        const std::weak_ptr<TransferRightMaskViewController> weak = menu;
        entry.button->addTarget(menu, "btn_Click:", ControlEvents::TouchUpInside,
                                [weak](platform::ui::Control& sender, auto*) {
                                    const auto self = weak.lock();
                                    // The handler receives a plain Control, hence the cast; once
                                    // the menu is gone the tap does nothing.
                                    if (const auto button = dynamic_cast<Button*>(&sender); self && button)
                                        self->btn_Click(*button);
                                });
    }
    return entry;
}

// The panel over its mask; `transfers` adds the pause-all and start-all entries (one slot), `clear`
// the clear-all entry.
platform::ui::Nib::Objects buildTransferMenu(const std::shared_ptr<platform::Object>& owner, bool transfers, bool clear) {
    // Null when the owner is absent or of another class; the views are still built, but nothing is
    // wired and no outlet is set.
    const auto menu = std::dynamic_pointer_cast<TransferRightMaskViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    auto mask = std::make_shared<View>(root->bounds());
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    mask->setBackgroundColor(Color::black());
    mask->setAlpha(0.3);
    auto panel = std::make_shared<View>(Rect(320 - kTransferMenuWidth, 0, kTransferMenuWidth, 568));
    // The flexible left margin keeps the panel at the right edge when the root grows beyond the
    // 320 it is laid out for.
    panel->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleHeight);
    panel->setBackgroundColor(Color::rgb(40, 44, 52));
    auto top = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, kTransferMenuWidth, kTransferMenuTop));
    panel->addSubview(top);
    int slot = 0;
    TransferMenuEntry pause, start, choose, clearAll;
    if (transfers) {
        // Pause and start are both put in slot 0 and overlap until showTransferEntry hides one of
        // them. The slot advances once for the pair, so choose lands in slot 1 here, but in slot 0
        // when there are no transfer entries.
        pause = transferMenuEntry(*panel, slot, 1, "全部暂停", menu);
        start = transferMenuEntry(*panel, slot, 2, "全部开始", menu);
        ++slot;
    }
    choose = transferMenuEntry(*panel, slot++, 4, "选择", menu);
    if (clear) clearAll = transferMenuEntry(*panel, slot++, 3, "清空列表", menu);
    // The mask goes in first so that the panel lies above it, undimmed and able to take touches.
    root->addSubview(mask);
    root->addSubview(panel);
    if (menu) {
        menu->setMaskView(mask);
        menu->setInfoView(panel);
        menu->topBtn = top;
        const std::weak_ptr<TransferRightMaskViewController> weak = menu;
        top->addTarget(menu, "topBtn_Click:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->topBtn_Click();
        });
        // Entries this layout lacks hand over null here. The two view outlets are weak; the panel,
        // as superview, keeps those views alive.
        menu->pauseAllBtn = pause.button;
        menu->pauseAllView = pause.view;
        menu->startAllbtn = start.button;
        menu->startAllView = start.view;
        menu->chooseBtn = choose.button;
        menu->clearAllbtn = clearAll.button;
    }
    return platform::ui::Nib::Objects{root};
}

}  // namespace

// The in-progress menu leaves out clear all: the in-progress list has nothing to clear.
CV_REGISTER_NIB("TransferRightMaskViewController", [](const std::shared_ptr<platform::Object>& owner) {
    return buildTransferMenu(owner, true, false);
});

// The finished lists act on choose and clear all only.
CV_REGISTER_NIB("FinishedTransferRightMaskViewController", [](const std::shared_ptr<platform::Object>& owner) {
    return buildTransferMenu(owner, false, true);
});

TransferRightMaskViewController::TransferRightMaskViewController()
    : TransferRightMaskViewController("TransferRightMaskViewController") {}

TransferRightMaskViewController::TransferRightMaskViewController(std::string nibName)
    : RightMaskBaseViewController(std::move(nibName)) {}

std::shared_ptr<TransferRightMaskViewController> TransferRightMaskViewController::initRightMaskView() {
    auto menu = std::make_shared<TransferRightMaskViewController>();
    // Loaded here rather than in the constructor: the layout builder takes its owner as a shared
    // pointer, which exists only after make_shared has returned.
    menu->loadViewIfNeeded();
    return menu;
}

void TransferRightMaskViewController::viewWillAppear(bool animated) {
    callSuper(typeid(RightMaskBaseViewController), "viewWillAppear", [&](bool a) { RightMaskBaseViewController::viewWillAppear(a); }, animated);
    // Applies the flag again, since setTransfering may have been called before the view was
    // loaded, when there was no entry to show or hide.
    showTransferEntry();
}

void TransferRightMaskViewController::setTransfering(bool transfering) {
    transfering_ = transfering;
    showTransferEntry();
}

void TransferRightMaskViewController::showTransferEntry() {
    // The lock fails before the view is loaded and in the finished layout, which has neither
    // entry; the call then changes nothing.
    if (const auto start = startAllView.lock()) start->setHidden(transfering_);
    if (const auto pause = pauseAllView.lock()) pause->setHidden(!transfering_);
}

void TransferRightMaskViewController::buttonClick(Button& sender) {
    const auto tag = sender.tag();
    // The delegate hears of the choice before the menu starts to close. A tag outside 1 to 4, say
    // 7, is reported as 0; with the delegate gone the menu just closes.
    if (const auto target = delegate()) target->rightMaskSelectType(tag >= 1 && tag <= 4 ? tag : 0);
    dismissWithAnimate(false);
}

// Closes without telling the delegate anything.
void TransferRightMaskViewController::topBtn_Click() { dismissWithAnimate(false); }

FinishedTransferRightMaskViewController::FinishedTransferRightMaskViewController()
    : TransferRightMaskViewController("FinishedTransferRightMaskViewController") {}

// Static, so it hides the base's function of the same name instead of overriding it: the class
// named in the call decides which menu is made.
std::shared_ptr<FinishedTransferRightMaskViewController> FinishedTransferRightMaskViewController::initRightMaskView() {
    auto menu = std::make_shared<FinishedTransferRightMaskViewController>();
    menu->loadViewIfNeeded();
    return menu;
}
