// The confirm pop-up of the transfer engines' mobile-data question, made from the icon-and-title
// confirmation pop-up of the account screens (the application installs this maker).
#pragma once

#include <memory>

#include "account/IconTitleConfirmViewController.h"
#include "transfer/engine/TransferPopups.h"

// Adapts the account screens' icon-and-title panel to the pop-up interface of the transfer code.
// The constructor turns the spec into a configured panel, and showing and dismissing are passed
// straight on to it.
class TransferConfirmPopup final : public TransferPopups::ConfirmPopup {
public:
    explicit TransferConfirmPopup(TransferPopups::ConfirmSpec spec)
        : panel_(IconTitleConfirmViewController::initWithConfirmType(spec.confirmType, spec.cancelTitle,
                                                                     spec.confirmTitle)) {
        panel_->setMainTitle(spec.mainTitle);
        panel_->setSubTitle(spec.subTitle);
        // The callbacks are moved out of the spec, which the constructor owns by value, so they
        // are not available from it afterwards.
        panel_->setCancelBlockConfirmBlock(std::move(spec.cancel), std::move(spec.confirm));
    }

    static std::shared_ptr<TransferPopups::ConfirmPopup> make(TransferPopups::ConfirmSpec spec) {
        return std::make_shared<TransferConfirmPopup>(std::move(spec));
    }

    void popFillInView(const std::shared_ptr<platform::ui::View>& view) override { panel_->popFillInView(view); }
    void dismissWithAnimate(bool animated) override { panel_->dismissWithAnimate(animated); }
    bool isShown() const override {
        // Shown means that the view exists and sits in a parent; viewIfLoaded lets the question be
        // asked without loading the view.
        const auto view = panel_->viewIfLoaded();
        return view && view->superview();
    }

private:
    std::shared_ptr<IconTitleConfirmViewController> panel_;
};
