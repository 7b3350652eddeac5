/*
 * Lets a styled alert stand in for a platform alert by turning its button handlers into delegate
 * calls or into the end of a modal wait. The constructor fixes the button indices, present marks
 * the showing as modal or not, and the tap methods branch on that mark. A strong reference to
 * itself, taken in present and dropped in finish, keeps the adapter alive while it is shown.
 */
#include "UI/CommonUI/alerts/CustomAlertView.h"

#include <cstdio>
#include <utility>

#include "UI/CommonUI/alerts/AlertModalResult.h"

using platform::ui::AlertViewDelegate;

CV_REGISTER_CLASS(CustomAlertView, "CustomAlertView", "UIAlertView");

CustomAlertView::CustomAlertView(std::string title, std::string message,
                                 const std::shared_ptr<AlertViewDelegate>& delegate, std::string cancelButtonTitle,
                                 const std::vector<std::string>& otherButtonTitles)
    : AlertView(title, message, ""), customDelegate_(delegate) {
    styledAlertView_ = std::make_shared<StyledAlertView>(std::move(title), std::move(message));
    // The handlers reach the adapter weakly: the styled alert belongs to it.
    std::int64_t index = 0;
    // The cancel button takes index 0 only when it has a title. With "Cancel" and two others the
    // indices are 0, 1 and 2; without it the two others are 0 and 1.
    if (!cancelButtonTitle.empty()) {
        styledAlertView_->addButtonWithTitle(std::move(cancelButtonTitle), StyledAlertButtonTypeCancel,
                                             [handle = handle_](StyledAlertView&) {
                                                 if (const auto adapter = handle->lock()) adapter->cancelTapped();
                                             });
        index = 1;
    }
    for (const auto& other : otherButtonTitles) {
        styledAlertView_->addButtonWithTitle(other, StyledAlertButtonTypeDefault,
                                             [handle = handle_, index](StyledAlertView&) {
                                                 if (const auto adapter = handle->lock()) adapter->buttonTapped(index);
                                             });
        ++index;
    }
    styledAlertView_->setTitleColor(platform::Color::rgb(110, 107, 126));
    styledAlertView_->setCornerRadius(10);
    styledAlertView_->setButtonFont(platform::Font::boldSystem(17));
    styledAlertView_->transitionStyle = StyledAlertTransitionFade;
    // No button has index -1, so by default every button closes the alert.
    indexNotDismiss_ = -1;
}

CustomAlertView::~CustomAlertView() { styledAlertView_.reset(); }

void CustomAlertView::setCustomView(std::shared_ptr<platform::ui::View> view) {
    styledAlertView_->addContentView(std::move(view));
}

void CustomAlertView::present() {
    isShowModal_ = showingModally_;
    // Cleared once it has been copied, so a later plain show of the same alert is not taken as
    // modal.
    showingModally_ = false;
    strongSelf_ = self();
    *handle_ = strongSelf_;
    styledAlertView_->show();
}

std::int64_t CustomAlertView::showModal() {
    const auto keep = self();
    auto wait = std::make_shared<ModalWait>();
    wait_ = wait;
    // The wait and this mark must be set before show, because present reads the mark and a tap
    // looks for the wait.
    showingModally_ = true;
    show();
    // The condition owns the wait record, so the answer can still be read after wait_ has been
    // cleared.
    alertmodal::waitUntil([wait] { return wait->done; });
    return wait->index;
}

void CustomAlertView::alertViewClickedButtonAtIndex(std::int64_t index) {
    alertmodal::setSharedModalResult(index);
    // Taking the record out of wait_ makes the first answer final: a later call finds null and
    // leaves it alone.
    if (const auto wait = std::exchange(wait_, nullptr)) {
        wait->index = index;
        wait->done = true;
    }
}

void CustomAlertView::cancelTapped() {
    const auto keep = self();
    if (isShowModal_) {
        alertViewClickedButtonAtIndex(0);
        styledAlertView_->dismissAnimated(true);
    } else {
        std::fprintf(stderr, "Cancel Clicked\n");
        styledAlertView_->dismissAnimated(true);
        // The adapter holds the delegate weakly; if it has gone, the alert still closes.
        if (const auto delegate = customDelegate_.lock()) delegate->alertViewDidDismissWithButtonIndex(*this, 0);
    }
    finish();
}

void CustomAlertView::buttonTapped(std::int64_t index) {
    const auto keep = self();
    if (isShowModal_) {
        alertViewClickedButtonAtIndex(index);
        styledAlertView_->dismissAnimated(true);
        finish();
        return;
    }
    std::fprintf(stderr, "OK Clicked\n");
    const auto delegate = customDelegate_.lock();
    if (delegate) delegate->alertViewClickedButtonAtIndex(*this, index);
    // Tested after the delegate call, so the delegate may still change which index stays open. On
    // a match the self-reference is kept and the button can be tapped again.
    if (index == indexNotDismiss_) return;
    styledAlertView_->dismissAnimated(true);
    if (delegate) {
        delegate->alertViewWillDismissWithButtonIndex(*this, index);
        delegate->alertViewDidDismissWithButtonIndex(*this, index);
    }
    finish();
}

void CustomAlertView::dismissWithClickedButtonIndex(std::int64_t buttonIndex, bool) {
    const auto keep = self();
    styledAlertView_->dismissAnimated(true);
    // A modal wait still under way ends with the index it was dismissed with.
    if (const auto wait = std::exchange(wait_, nullptr)) {
        alertmodal::setSharedModalResult(buttonIndex);
        wait->index = buttonIndex;
        wait->done = true;
    }
    finish();
}

// This may release the last outside reference, hence the local one in each caller. The styled
// alert can outlive the adapter, as its dismissal completion holds it.
void CustomAlertView::finish() { strongSelf_.reset(); }
