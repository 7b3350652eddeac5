// The confirm pop-up: a text and two buttons (cancel and confirm) that run the caller's blocks; it
// slides in from an edge of a view. The buttons do not hide it: the blocks do when they want to.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/base/MaskLayerInfoViewController.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class ConfirmMenuViewController : public MaskLayerInfoViewController {
public:
    ConfirmMenuViewController();
    static std::shared_ptr<ConfirmMenuViewController> initWithCancelBlock(Block cancel, Block confirm);
    static std::shared_ptr<ConfirmMenuViewController> initWithContent(const std::string& content,
                                                                     const std::string& cancelTitle,
                                                                     const std::string& confirmTitle, Block cancel,
                                                                     Block confirm);

    void viewDidLoad() override;

    // Kept, and shown at once when the view is loaded (else when it loads).
    void setContent(const std::string& content, const std::string& cancelTitle, const std::string& confirmTitle);
    void setCancelBlock(Block cancel, Block confirm);
    // Shows over the whole of the view, the panel sliding in from the edge (1 left, 2 top, 3 right,
    // 4 bottom; another number: top-left corner, no slide). Nothing for no view.
    void pushFillInView(const std::shared_ptr<View>& view, int transition);

    void clickCancel();
    void clickConfirm();

    const std::string& currentContent() const { return currentContent_; }

    // Outlets.
    std::weak_ptr<platform::ui::Button> cancelButton;
    std::weak_ptr<platform::ui::Button> confirmButton;
    std::shared_ptr<platform::ui::Label> contentLabel;

private:
    void applyTexts();

    Block onClickCancel_;
    Block onClickConfirm_;
    std::string currentCancelTitle_;
    std::string currentConfirmTitle_;
    std::string currentContent_;
};
