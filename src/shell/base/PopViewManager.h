// The registry of the mask layers on screen, so that all of them can be closed at once, and the
// slots of the current toast and confirm pop-up, so that at most one of each shows. The layers'
// show and hide operations report here through hooks installed when the program starts. Main
// thread only (the instance is made safely from any thread).
#pragma once

#include <memory>
#include <vector>

class MaskLayerInfoViewController;
class WeakReferenceObj;

namespace platform::ui {
class View;
}

class PopViewManager {
public:
    static PopViewManager& instance();

    // A mask layer came on screen or left it; held weakly, listed once.
    void onPopMaskLayer(const std::shared_ptr<MaskLayerInfoViewController>& maskLayer);
    void onDismissMaskLayer(const std::shared_ptr<MaskLayerInfoViewController>& maskLayer);
    // Hides every listed layer that still exists at once, without animation; empties the list.
    void clearAllMaskLayer();
    // The layers listed, gone ones included.
    std::size_t maskLayerCount() const { return popMaskLayerArray_.size(); }

    // Takes the previous toast view off the screen, then records this one (held weakly).
    void setCurrentPopToast(const std::shared_ptr<platform::ui::View>& toast);
    std::shared_ptr<platform::ui::View> getCurrentPopToast() const { return curPopToast_.lock(); }
    // Hides the previous confirm pop-up (another one) without animation, then records this one
    // (held weakly).
    void setCurrentPopConfirm(const std::shared_ptr<MaskLayerInfoViewController>& confirm);
    std::shared_ptr<MaskLayerInfoViewController> getCurrentPopConfirm() const { return curPopConfirm_.lock(); }

    PopViewManager(const PopViewManager&) = delete;
    PopViewManager& operator=(const PopViewManager&) = delete;

private:
    PopViewManager() = default;

    std::weak_ptr<platform::ui::View> curPopToast_;
    std::weak_ptr<MaskLayerInfoViewController> curPopConfirm_;
    std::vector<std::shared_ptr<WeakReferenceObj>> popMaskLayerArray_;
};
