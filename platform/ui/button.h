// Buttons: a control with a title, an image and a background image per state. What a state shows
// is what was set for it, else what was set for the normal state (disabled and highlighted fall
// back to normal; selected+highlighted to selected first). The title label and the image view are
// subviews laid out in the content rectangle (the bounds less the content insets): the image, then
// the title, together aligned by the content alignment, each moved by its own insets. The enabled
// and selected setters run through the hooks "UIButton::setEnabled" and "UIButton::setSelected"
// (void(Button&, bool)). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/ui/control.h"

namespace platform::ui {

class ImageView;
class Label;

// In the platform's numbering.
enum class ButtonType { Custom = 0, System = 1, DetailDisclosure = 2, InfoLight = 3, InfoDark = 4, ContactAdd = 5 };

class Button : public Control {
public:
    // A custom button: white titles, no images. A system button: titles in the tint colour, a
    // system font of 15 points, dimmed while highlighted.
    explicit Button(ButtonType type = ButtonType::Custom);
    Button(ButtonType type, const Rect& frame);
    ~Button() override;

    static std::shared_ptr<Button> withType(ButtonType type) { return std::make_shared<Button>(type); }

    ButtonType buttonType() const { return type_; }

    // Per state; an empty title, an absent colour or a null image clears the state's own value.
    void setTitle(std::string title, ControlState state = ControlState::Normal);
    // What the state shows (with the fallbacks above).
    std::string title(ControlState state = ControlState::Normal) const;
    void setTitleColor(std::optional<Color> color, ControlState state = ControlState::Normal);
    Color titleColor(ControlState state = ControlState::Normal) const;
    void setImage(Image image, ControlState state = ControlState::Normal);
    Image image(ControlState state = ControlState::Normal) const;
    void setBackgroundImage(Image image, ControlState state = ControlState::Normal);
    Image backgroundImage(ControlState state = ControlState::Normal) const;

    // What the current state shows.
    std::string currentTitle() const { return title(state()); }
    Color currentTitleColor() const { return titleColor(state()); }
    Image currentImage() const { return image(state()); }
    Image currentBackgroundImage() const { return backgroundImage(state()); }

    EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(EdgeInsets insets);
    EdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(EdgeInsets insets);
    EdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(EdgeInsets insets);

    // The image is darkened while highlighted and lightened while disabled unless turned off.
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsImageWhenHighlighted_ = adjusts; }
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool adjusts) { adjustsImageWhenDisabled_ = adjusts; }
    // The touch glow: while highlighted, a soft white disc of kGlowRadius about the centre, drawn
    // over the background and under the image and title. Off by default.
    static constexpr double kGlowRadius = 20;
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool shows);
    // Whether the glow shows now.
    bool isGlowing() const;

    // Made with the button; the label's text and colour follow the state, its font and line
    // settings are the caller's. Hidden while the current title is empty (or the image null).
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    // Geometry the layout uses; overridable as on the platform.
    virtual Rect backgroundRectForBounds(const Rect& bounds) const;
    virtual Rect contentRectForBounds(const Rect& bounds) const;
    virtual Rect titleRectForContentRect(const Rect& contentRect) const;
    virtual Rect imageRectForContentRect(const Rect& contentRect) const;

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;

    // The image and title side by side, plus the content insets; a system button is at least 30
    // points high.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;

    std::string displayedText() const override { return currentTitle(); }
    // The control's states, and "glowing" while the touch glow shows.
    std::string displayedState() const override;

protected:
    void stateDidChange() override;

private:
    struct PerState {
        std::optional<std::string> title;
        std::optional<Color> titleColor;
        Image image, backgroundImage;
    };
    template <class T, class Get>
    T lookup(ControlState state, Get get, T fallback) const;
    void refresh();
    Size titleSize() const;
    Size imageSize() const;
    // Where the image and title go, side by side in the content rectangle.
    void placeContent(const Rect& contentRect, Rect* imageRect, Rect* titleRect) const;

    ButtonType type_;
    std::map<ControlState, PerState> states_;
    EdgeInsets contentEdgeInsets_, titleEdgeInsets_, imageEdgeInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
    bool showsTouchWhenHighlighted_ = false;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
};

}   // namespace platform::ui
