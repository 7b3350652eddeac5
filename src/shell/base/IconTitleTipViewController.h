// The tip panel: an icon, a tip and one button, centred over a view above a full-size mask. Shown,
// it becomes the pop-up registry's current confirm panel, so that a newer tip or confirm panel
// closes it at once. The button closes it without animation and then runs the callback. Its
// values are read when the view loads: set them before it is first shown. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "shell/base/MaskLayerInfoViewController.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class IconTitleTipViewController : public MaskLayerInfoViewController {
public:
    // The button's title in the interface description.
    static constexpr const char* kDefaultSureTitle = "知道了";

    IconTitleTipViewController();
    static std::shared_ptr<IconTitleTipViewController> initWithIconName(const std::string& iconName,
                                                                        const std::string& tip);

    void viewDidLoad() override;

    void setIconName(const std::string& iconName) { iconName_ = iconName; }
    void setTipText(const std::string& tip) { tip_ = tip; }
    // Empty: the description's title.
    void setSureBtnTitle(const std::string& title) { sureBtnTitle_ = title; }
    void setSureBtnCallback(Block callback) { callback_ = std::move(callback); }
    void setSureBtnTitleCallback(const std::string& title, Block callback);

    const std::string& iconName() const { return iconName_; }
    const std::string& tip() const { return tip_; }

    // Shows the panel centred over the whole of the view, fading in, as the current confirm panel
    // (the previous one closes without animation).
    void popFillInView(const std::shared_ptr<View>& view);
    void sureBtnOnClick();

    // Outlets.
    std::shared_ptr<platform::ui::ImageView> iconView;
    std::shared_ptr<platform::ui::Label> tipLabel;
    std::shared_ptr<platform::ui::Button> sureBtn;

private:
    std::string iconName_;
    std::string tip_;
    std::string sureBtnTitle_;
    Block callback_;
};
