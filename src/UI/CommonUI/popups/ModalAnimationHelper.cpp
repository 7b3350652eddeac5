/*
 * Makes animations block their caller by tying each wait to a shared completion state: a stack of
 * flags for nested transactions, a delegate object for view animations.
 */
#include "UI/CommonUI/popups/ModalAnimationHelper.h"

#include <vector>

#include "UI/CommonUI/alerts/AlertModalResult.h"
#include "platform/ui/animation.h"
#include "platform/ui/view.h"

namespace {
// One flag per open modal transaction, innermost last.
std::vector<std::shared_ptr<bool>>& modalTransactionFlags() {
    static auto* flags = new std::vector<std::shared_ptr<bool>>();
    return *flags;
}
}  // namespace

void ModalAnimationHelper::beginModalAnimations(double duration) {
    auto done = std::make_shared<bool>(false);
    modalTransactionFlags().push_back(done);
    platform::ui::Transaction::begin();
    // The block shares ownership of the flag, which therefore outlives its stack entry.
    platform::ui::Transaction::setCompletionBlock([done] { *done = true; });
    platform::ui::Transaction::setAnimationDuration(duration);
}

void ModalAnimationHelper::commitModalAnimations() {
    auto& flags = modalTransactionFlags();
    if (flags.empty()) return;
    const auto done = flags.back();
    // Popped before the wait, because the nested run loop may open and commit another modal
    // transaction, which must find its own flag on top.
    flags.pop_back();
    platform::ui::Transaction::commit();
    alertmodal::waitUntil([done] { return *done; });
}

void ModalAnimationHelper::commitModalViewAnimations() {
    auto delegate = std::make_shared<UIViewDelegate>();
    platform::ui::View::setAnimationDidStop(
        [delegate](const std::string&, bool) { delegate->animationFinished(); });
    platform::ui::View::commitAnimations();
    alertmodal::waitUntil([delegate] { return delegate->finished; });
}
