// Toasts: a state icon, a tip and an optional detail on a small panel over a full-size mask.
// A timed toast (CloudToast::make...) covers a view, stays for a while and fades away by itself;
// only its view lives on meanwhile, so a tap on its mask does nothing. A held toast is kept by
// its owner and shown with popFillInView(); it stays until its mask is tapped, which removes it
// and then runs the cancel block. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/color.h"
#include "shell/base/MaskLayerInfoViewController.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class ToastLayerViewController : public MaskLayerInfoViewController {
public:
    // Another value shows no icon and keeps the label's default colour.
    enum ToastType : int { ToastTypeSuccess = 0, ToastTypeFail = 1, ToastTypeWarning = 2 };

    // Where the tip label sits in the panel, without and with a detail, and the gap to the detail.
    static constexpr double kTipY = 125;
    static constexpr double kTipYWithDetail = 117;
    static constexpr double kDetailGap = 8;
    static constexpr double kCornerRadius = 3;

    ToastLayerViewController();

    // Nothing is set; the view loads when first needed.
    static std::shared_ptr<ToastLayerViewController> initToast();
    static std::shared_ptr<ToastLayerViewController> initWithTips(const std::string& tips, int toastType);
    static std::shared_ptr<ToastLayerViewController> initWithTipsDetailToastType(const std::string& tips,
                                                                                 const std::string& detail,
                                                                                 int toastType);
    static std::shared_ptr<ToastLayerViewController> initWithIconName(const std::string& iconName,
                                                                      const std::string& tips,
                                                                      std::optional<platform::Color> tipsColor,
                                                                      const std::string& detail = {});

    // The icon of the type ("toast_success", "toast_fail", "toast_warning"; empty for another) and
    // the tip colour (none for another).
    static std::string defaultIconForToastType(int toastType);
    static std::optional<platform::Color> defalutTextColorForToastType(int toastType);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void processFirstDidAppear() override;

    // Stores the values; a loaded view shows them at once (an empty detail hides the detail label)
    // but keeps its layout until it is shown again.
    void setIconName(const std::string& iconName, const std::string& tips, std::optional<platform::Color> tipsColor,
                     const std::string& detail = {});
    void setTips(const std::string& tips, int toastType);
    void setTipsDetailToastType(const std::string& tips, const std::string& detail, int toastType);
    void setClickMaskCancelBlock(Block block) { onClickCancel = std::move(block); }

    // Shows the toast centred over the whole of the view, fading in, and lays its tip out.
    void popFillInView(const std::shared_ptr<View>& view);
    // The panel, loading the view first when needed.
    std::shared_ptr<View> getInfoView();
    // Removes the toast (at once: it was popped), then runs onClickCancel; noDimissForMaskClick()
    // does not count here.
    void clickMask() override;

    // Measures the tip within the reference frame and places the tip label at kTipY (or
    // kTipYWithDetail with a detail) and the detail label kDetailGap below the tip.
    void adjustTipLabel();

    // Outlets (held by the view).
    std::shared_ptr<platform::ui::Label> tipLabel() const { return tipLabel_.lock(); }
    std::shared_ptr<platform::ui::ImageView> iconImageView() const { return iconImageView_.lock(); }
    std::shared_ptr<platform::ui::Label> detailLabel() const { return detailLabel_.lock(); }
    void setOutlets(const std::shared_ptr<platform::ui::Label>& tip, const std::shared_ptr<platform::ui::ImageView>& icon,
                    const std::shared_ptr<platform::ui::Label>& detail);

    std::string currentIconName;
    std::string currentTips;
    std::optional<platform::Color> currentTipsColor;
    std::string currentDetail;
    Block onClickCancel;
    // The tip is measured against its width and height.
    platform::Rect oriTipLabelFrame;

private:
    void showValues();

    std::weak_ptr<platform::ui::Label> tipLabel_;
    std::weak_ptr<platform::ui::ImageView> iconImageView_;
    std::weak_ptr<platform::ui::Label> detailLabel_;
};

// The toasts of every view: each covers the view with a new toast for a while (getDefaultToastDuration()
// unless given) and removes the toast shown before at once.
namespace CloudToast {
double getDefaultToastDuration();
// Where a message not tied to one screen stands over the frame's view: its widest column (a
// screen's view as tall as the frame and narrower than it) on a frame with columns (a tablet), so
// that it stands inside one column and not over the divider; the frame's view itself otherwise.
std::shared_ptr<platform::ui::View> widestColumn(const std::shared_ptr<platform::ui::View>& frame);
void makeOKToast(const std::shared_ptr<platform::ui::View>& view, const std::string& tip);
void makeFailToast(const std::shared_ptr<platform::ui::View>& view, const std::string& tip);
void makeWarningToast(const std::shared_ptr<platform::ui::View>& view, const std::string& tip);
// The icon of that name and the tip in the accent blue.
void makeStateToast(const std::shared_ptr<platform::ui::View>& view, const std::string& tip, const std::string& iconName);
void makeOKToastSubMessage(const std::shared_ptr<platform::ui::View>& view, const std::string& tip,
                           const std::string& detail);
void makeFailToastSubMessage(const std::shared_ptr<platform::ui::View>& view, const std::string& tip,
                             const std::string& detail);
void makeWarningToastSubMessage(const std::shared_ptr<platform::ui::View>& view, const std::string& tip,
                                const std::string& detail);
// The icon of that name and the tip in near-black.
void makeStateToastSubMessageWithIconName(const std::shared_ptr<platform::ui::View>& view, const std::string& tip,
                                          const std::string& detail, const std::string& iconName);
void makeOKToastDuration(const std::shared_ptr<platform::ui::View>& view, const std::string& tip, double seconds);
void makeToast(const std::shared_ptr<platform::ui::View>& view, const std::shared_ptr<ToastLayerViewController>& toast);
// The toast's view covers the view, becomes the current toast of the pop-up registry and is
// handed to the toast overlay at its centre for `seconds`; the controller is not kept.
void makeToastDuration(const std::shared_ptr<platform::ui::View>& view,
                       const std::shared_ptr<ToastLayerViewController>& toast, double seconds);
}  // namespace CloudToast
