// The tool menu of the transfer lists, docked at the right edge of the overlay window: pause all (1),
// start all (2), clear all (3), choose (4), reported to the delegate by the entry's tag, after which
// the menu closes. Exactly one of pause all and start all is offered. The finished lists use the
// same menu with their own layout. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "shell/base/RightMaskBaseViewController.h"

namespace platform::ui {
class Button;
}

class TransferRightMaskViewDelegate {
public:
    virtual ~TransferRightMaskViewDelegate() = default;
    // 1 pause all, 2 start all, 3 clear all, 4 choose; 0 for any other entry.
    virtual void rightMaskSelectType(std::int64_t type) = 0;
};

class TransferRightMaskViewController : public RightMaskBaseViewController {
public:
    TransferRightMaskViewController();
    static std::shared_ptr<TransferRightMaskViewController> initRightMaskView();

    void viewWillAppear(bool animated) override;

    void btn_Click(platform::ui::Button& sender) { buttonClick(sender); }
    void buttonClick(platform::ui::Button& sender);
    void topBtn_Click();

    bool transfering() const { return transfering_; }
    // Also shows the matching entry at once.
    void setTransfering(bool transfering);
    std::shared_ptr<TransferRightMaskViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TransferRightMaskViewDelegate>& delegate) { delegate_ = delegate; }

    // Outlets.
    std::shared_ptr<platform::ui::Button> pauseAllBtn, startAllbtn, chooseBtn, clearAllbtn, topBtn;
    std::weak_ptr<View> pauseAllView, startAllView;

protected:
    explicit TransferRightMaskViewController(std::string nibName);

private:
    void showTransferEntry();

    bool transfering_ = false;
    std::weak_ptr<TransferRightMaskViewDelegate> delegate_;
};

class FinishedTransferRightMaskViewController : public TransferRightMaskViewController {
public:
    FinishedTransferRightMaskViewController();
    static std::shared_ptr<FinishedTransferRightMaskViewController> initRightMaskView();
};
