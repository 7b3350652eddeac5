// The document preview's share-option sheet and the bubble tip inviting the user to share.
#include <memory>
#include <string>
#include <vector>

#include "discovery/FlowMarketingManager.h"
#include "platform/foundation/dispatch.h"
#include "platform/graphics/font.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/view.h"
#include "viewers/PreviewDocumentController.h"

namespace {

// shared_from_this hands back a pointer to a base type, so the cast is what recovers the
// controller type. The screen must already be owned by a shared_ptr when this runs.
std::shared_ptr<PreviewDocumentController> previewTipSelf(PreviewDocumentController& screen) {
    return std::dynamic_pointer_cast<PreviewDocumentController>(screen.shared_from_this());
}

}  // namespace

void PreviewDocumentController::popShareOption(const std::shared_ptr<platform::ui::BarButtonItem>& item) {
    // The sheet is kept in a member because the click callback recognises it by address. Each call
    // replaces the previous sheet.
    shareOptionSheet_ = std::make_shared<platform::ui::ActionSheet>(
        "", previewTipSelf(*this), "取消", "", std::vector<std::string>{kShareByContactTitle, kShareByWeiboTitle});
    if (item) {
        shareOptionSheet_->showFromBarButtonItem(*item, true);
    } else {
        shareOptionSheet_->showInView(*view());
    }
}

void PreviewDocumentController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, std::int64_t buttonIndex) {
    // Clicks from any other sheet, including one replaced by a later popShareOption call, are
    // ignored.
    if (&sheet != shareOptionSheet_.get()) return;
    // Sharing by phone number or e-mail is the one way this screen has; the other choice, like
    // cancelling, does nothing.
    if (sheet.buttonTitleAtIndex(buttonIndex) == kShareByContactTitle) shareFile();
}

void PreviewDocumentController::viewDidAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidAppear", [&](bool a) { CloudBaseController::viewDidAppear(a); }, animated);
    // The delayed block holds only a weak pointer, so waiting for the tip does not keep a closed
    // screen alive. If the screen is gone when the delay ends, lock() gives null and nothing
    // happens.
    std::weak_ptr<PreviewDocumentController> weak = previewTipSelf(*this);
    platform::DispatchQueue::main()->after(kGrantCoinTipDelay, [weak] {
        if (const auto self = weak.lock()) self->setGrantCoinTip();
    });
}

void PreviewDocumentController::setGrantCoinTip() {
    const auto& shareItem = outlets_.shareItem;
    // viewDidAppear schedules this on each appearance, so the flag stops a second bubble once one
    // has been built. A failed check leaves the flag unset, and a later appearance can try again.
    if (bShowGrantTip || !shareItem || !FlowMarketingManager::instance().canGrantCoin()) return;
    bShowGrantTip = true;
    popTipView = BubbleTipView::initWithMessage(kGrantCoinTipText);
    popTipView->delegate = previewTipSelf(*this);
    popTipView->setBackgroundColor(platform::Color::rgb(255, 130, 80));
    popTipView->textFont = platform::Font::boldSystem(16);
    popTipView->textColor = platform::Color::rgb(234, 250, 255);
    popTipView->intervalForAutoDimiss = 3;
    popTipView->cornerRadius = 1;
    popTipView->frameBorderWidth = 0;
    popTipView->textPadding = std::make_shared<TextPadding>(15, 15, 12, 12);
    popTipView->arrowPos = std::make_shared<ArrowPosition>(14, 0, 25);
    popTipView->bCoverModal = true;
    const auto customView = shareItem->customView();
    // The bubble points at the share item's custom view, so it is presented only when that view
    // exists and is not hidden.
    if (customView && !customView->isHidden()) popTipView->presentModalPointingAtBarButtonItem(shareItem, true);
}

void PreviewDocumentController::onClickView(BubbleTipView& tip) {
    // The bubble goes away without animation before the share action starts. clickShare receives
    // null when there is no share item.
    tip.dismissAnimated(false);
    clickShare(outlets_.shareItem ? outlets_.shareItem->customView() : nullptr);
}

void PreviewDocumentController::popTipViewWasDismissedByUser(BubbleTipView&) { popTipView.reset(); }
