// The views that tell the user a list has nothing to show: an icon above a tip text, and the same
// with a button below that runs a callback. Both are laid out by the interface descriptions
// "EmptyTipView" and "StateView". Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/image.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class EmptyTipView : public platform::ui::View {
public:
    using View::View;

    // The view of "EmptyTipView" showing the text; null when the description yields none.
    static std::shared_ptr<EmptyTipView> initWithTipStr(const std::string& tip);
    // The same; a non-empty image name replaces the description's icon.
    static std::shared_ptr<EmptyTipView> initWithTipStrTipsIcon(const std::string& tip, const std::string& iconName);

    void setTipsString(const std::string& tip);
    void setTipsIcon(const platform::Image& image);

    // Outlets.
    std::shared_ptr<platform::ui::ImageView> imageView;
    std::shared_ptr<platform::ui::Label> tipsLabel;
};

class StateView : public platform::ui::View {
public:
    using View::View;
    using Callback = std::function<void()>;

    // The view of "StateView"; the frame is not applied (the caller sets it).
    static std::shared_ptr<StateView> initWithFrame(const platform::Rect& frame, const platform::Image& image,
                                                    const std::string& tipText, const std::string& buttonText,
                                                    Callback btnCallback);

    // The button's action: runs the callback when there is one.
    void stateBtnOnClick();
    void setStateBtnHidden(bool hidden);

    // Outlets.
    std::weak_ptr<platform::ui::ImageView> stateImageView;
    std::weak_ptr<platform::ui::Label> stateLabel;
    std::weak_ptr<platform::ui::Button> stateBtn;
    Callback btnOnClickCallback;
};
