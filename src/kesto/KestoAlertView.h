// The kit's two-button alert: a main text, an optional sub text, an optional cancel button and a
// confirm button on a white card over a dimming mask, in the middle of the screen (growing from
// half size) or sliding up from the bottom edge. It puts itself into the application's first
// window; tapping the mask dismisses it without a callback. Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

enum KestoAlertShowPosition : std::int64_t { KestoAlertShowPositionCenter = 0, KestoAlertShowPositionBottom = 1 };

class KestoAlertView : public platform::ui::View {
public:
    using Block = std::function<void()>;

    // Makes, styles and shows an alert; the window keeps it until it is dismissed.
    static std::shared_ptr<KestoAlertView> showWithMainText(const std::string& mainText, const std::string& subText,
                                                            const std::string& cancelTitle,
                                                            const std::string& confirmTitle, std::int64_t position,
                                                            Block cancelBlock, Block confirmBlock);

    // Screen-sized, with its subviews built; no button colours or callbacks yet.
    KestoAlertView();
    // An empty confirm title reads "确定"; an empty cancel title leaves the cancel button out.
    static std::shared_ptr<KestoAlertView> initWithMainText(const std::string& mainText, const std::string& subText,
                                                            const std::string& cancelTitle,
                                                            const std::string& confirmTitle);

    void setMainText(const std::string& text);
    void setSubText(const std::string& text);
    void setCancelTitle(const std::string& title);
    void setConfirmTitle(const std::string& title);
    // Stores the position and styles both buttons for it.
    void setShowPosition(std::int64_t position);
    // Each button runs its callback (when given), then dismisses.
    void setCancelBlock(Block cancelBlock, Block confirmBlock);
    void show();
    void dismiss();
    void layoutSubviews() override;
    // Computes the layout, once.
    void setLayout();

    const std::shared_ptr<platform::ui::View>& backgroundMaskView() const { return backgroundMaskView_; }
    const std::shared_ptr<platform::ui::Label>& mainTextLabel() const { return mainTextLabel_; }
    const std::shared_ptr<platform::ui::Label>& subTextLabel() const { return subTextLabel_; }
    const std::shared_ptr<platform::ui::Button>& confirmBtn() const { return confirmBtn_; }
    const std::shared_ptr<platform::ui::Button>& cancelBtn() const { return cancelBtn_; }
    const std::shared_ptr<platform::ui::View>& containerView() const { return containerView_; }
    const std::shared_ptr<platform::ui::View>& horDiviLine() const { return horDiviLine_; }
    const std::shared_ptr<platform::ui::View>& verDiviLine() const { return verDiviLine_; }
    std::int64_t showPosition() const { return showPosition_; }
    bool showCancelBtn() const { return showCancelBtn_; }
    bool showConfirmBtn() const { return showConfirmBtn_; }

private:
    void initSubViews();

    std::shared_ptr<platform::ui::View> backgroundMaskView_;
    std::shared_ptr<platform::ui::Label> mainTextLabel_;
    std::shared_ptr<platform::ui::Label> subTextLabel_;
    std::shared_ptr<platform::ui::Button> confirmBtn_;
    std::shared_ptr<platform::ui::Button> cancelBtn_;
    std::shared_ptr<platform::ui::View> containerView_;
    std::shared_ptr<platform::ui::View> horDiviLine_;
    std::shared_ptr<platform::ui::View> verDiviLine_;
    std::int64_t showPosition_ = KestoAlertShowPositionCenter;
    bool bLayout_ = false;
    bool showCancelBtn_ = false;
    bool showConfirmBtn_ = false;
};
