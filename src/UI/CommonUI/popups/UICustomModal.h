// Small dialogs on tablets: a content controller shown as a centred, arrowless popover over the
// whole screen. A shared manager keeps the shown ones as a stack; dismissCustomModal closes the
// top one. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/popover_controller.h"
#include "platform/ui/view_controller.h"

class UICustomModalController : public platform::ui::PopoverControllerDelegate,
                                public std::enable_shared_from_this<UICustomModalController> {
public:
    static std::shared_ptr<UICustomModalController> initWithContentViewController(
        const std::shared_ptr<platform::ui::ViewController>& content, bool isClick);

    // Centred in the main window, no arrow, always animated.
    void show(platform::ui::View& host, bool animated);
    // Always animated; also drops the self-reference.
    void dismissWithAnimated(bool animated);

    bool popoverControllerShouldDismissPopover(platform::ui::PopoverController&) override {
        return outSideClickDisappear;
    }
    // Closed by an outside tap: it leaves the manager's stack and drops the self-reference.
    void popoverControllerDidDismissPopover(platform::ui::PopoverController&) override;

    bool outSideClickDisappear = false;
    std::shared_ptr<platform::ui::PopoverController> popController;
    std::shared_ptr<UICustomModalController> selfController;
};

class UICustomModalManager {
public:
    static UICustomModalManager& instance();

    void showCustomModal(const std::shared_ptr<platform::ui::ViewController>& content, platform::ui::View& host,
                         bool isClick, bool animated);
    // Closes the top modal and pops it; nothing with an empty stack.
    void dismissCustomModal();
    // Takes a modal that closed by itself off the stack.
    void removeModal(const UICustomModalController* modal);

    const std::vector<std::shared_ptr<UICustomModalController>>& modalVCArr() const { return modalVCArr_; }

private:
    UICustomModalManager() = default;
    std::vector<std::shared_ptr<UICustomModalController>> modalVCArr_;
};

// For any controller: the host is the application's root view controller's view.
namespace CustomModal {
void showCustomModal(const std::shared_ptr<platform::ui::ViewController>& content, bool isClick, bool animated);
void dismissCustomModal();
}  // namespace CustomModal
