// The kit's one-button notice: a white card with a picture under a light blue disc, a main line, a
// sub line and a blue "确定" button that closes it, over the dimmed screen. The card scales with
// the screen and follows rotation. It puts itself into the application's first window.
// Interface thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/image.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class ShapeLayer;
}  // namespace platform::ui

class KestoNoteAlertView : public platform::ui::View {
public:
    // With the configuration's picture.
    static std::shared_ptr<KestoNoteAlertView> showWithMainText(const std::string& mainText, const std::string& subText);
    static std::shared_ptr<KestoNoteAlertView> showWithImage(platform::Image image, const std::string& mainText,
                                                             const std::string& subText);

    KestoNoteAlertView();

    void setNoteImage(platform::Image image);
    void setMainText(const std::string& text);
    void setSubText(const std::string& text);
    void show();
    void dismiss();
    void layoutSubviews() override;
    // Lays out for the screen in the superview's orientation; nothing without a superview.
    void updateFrameWithParentView(const std::shared_ptr<platform::ui::View>& parent);

    // Built on first access, with everything inside it.
    const std::shared_ptr<platform::ui::View>& containerView();
    const std::shared_ptr<platform::ui::ImageView>& noteImageView() const { return noteImageView_; }
    const std::shared_ptr<platform::ui::Label>& mainTextLabel() const { return mainTextLabel_; }
    const std::shared_ptr<platform::ui::Label>& subTextLabel() const { return subTextLabel_; }
    const std::shared_ptr<platform::ui::Button>& dismissBtn() const { return dismissBtn_; }
    const std::shared_ptr<platform::ui::ShapeLayer>& imageShapeLayer() const { return imageShapeLayer_; }

private:
    void addDisc();

    std::shared_ptr<platform::ui::View> containerView_;
    std::shared_ptr<platform::ui::ImageView> noteImageView_;
    std::shared_ptr<platform::ui::Label> mainTextLabel_;
    std::shared_ptr<platform::ui::Label> subTextLabel_;
    std::shared_ptr<platform::ui::Button> dismissBtn_;
    std::shared_ptr<platform::ui::ShapeLayer> imageShapeLayer_;
};
