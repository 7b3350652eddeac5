/*
 * Shows a content controller in a popover and manages how long the modal object lives. The manager
 * pushes each modal on its stack before showing it. Closing in code pops the entry and then
 * dismisses the popover; when the popover reports its own dismissal, the modal removes itself from
 * the stack. Both ways also clear selfController.
 */
#include "UI/CommonUI/popups/UICustomModal.h"

#include <algorithm>

#include "platform/ui/layer.h"
#include "storage/Util.h"

using platform::ui::PopoverController;

std::shared_ptr<UICustomModalController> UICustomModalController::initWithContentViewController(
    const std::shared_ptr<platform::ui::ViewController>& content, bool isClick) {
    auto modal = std::make_shared<UICustomModalController>();
    modal->outSideClickDisappear = isClick;
    modal->popController = std::make_shared<PopoverController>(content);
    content->view()->setClipsToBounds(true);
    content->view()->layer()->setCornerRadius(8.0);
    modal->popController->setDelegate(modal);
    // A deliberate cycle that keeps the modal alive even without other owners; it lasts until one
    // of the two closing paths resets it.
    modal->selfController = modal;
    return modal;
}

void UICustomModalController::show(platform::ui::View& host, bool) {
    const platform::Size content = popController->popoverContentSize();
    const platform::Rect bounds = Util::mainWindowBounds();
    const double W = bounds.width(), H = bounds.height();
    // In a 1024 by 768 window, content of 300 by 200 gets its origin at (362, 284).
    popController->presentPopoverFromRect({W / 2 - content.width / 2, H / 2 - content.height / 2, content.width,
                                           content.height},
                                          host, platform::ui::PopoverArrowDirectionNone, true);
}

// Leaves the manager's stack alone; dismissCustomModal pops the entry before calling this.
void UICustomModalController::dismissWithAnimated(bool) {
    popController->dismissPopoverAnimated(true);
    // Closed in code: nothing else needs it alive.
    selfController.reset();
}

void UICustomModalController::popoverControllerDidDismissPopover(PopoverController&) {
    // The stack entry and selfController may be the last owners, and both go below; this reference
    // keeps the object alive until the method returns.
    const auto keep = shared_from_this();
    UICustomModalManager::instance().removeModal(this);
    selfController.reset();
}

UICustomModalManager& UICustomModalManager::instance() {
    // Allocated once and never deleted, so it stays usable during program exit.
    static auto* manager = new UICustomModalManager();
    return *manager;
}

void UICustomModalManager::showCustomModal(const std::shared_ptr<platform::ui::ViewController>& content,
                                           platform::ui::View& host, bool isClick, bool animated) {
    auto modal = UICustomModalController::initWithContentViewController(content, isClick);
    modalVCArr_.push_back(modal);
    modal->show(host, animated);
}

void UICustomModalManager::dismissCustomModal() {
    if (modalVCArr_.empty()) return;
    // A copy of the pointer, because popping the entry and resetting selfController could
    // otherwise destroy the modal in the middle of its own call.
    const auto top = modalVCArr_.back();
    modalVCArr_.pop_back();
    top->dismissWithAnimated(true);
}

void UICustomModalManager::removeModal(const UICustomModalController* modal) {
    std::erase_if(modalVCArr_, [modal](const auto& held) { return held.get() == modal; });
}

void CustomModal::showCustomModal(const std::shared_ptr<platform::ui::ViewController>& content, bool isClick,
                                  bool animated) {
    const auto root = Util::rootViewController();
    if (!root) return;
    UICustomModalManager::instance().showCustomModal(content, *root->view(), isClick, animated);
}

void CustomModal::dismissCustomModal() { UICustomModalManager::instance().dismissCustomModal(); }
