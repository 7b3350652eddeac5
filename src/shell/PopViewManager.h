// The registry of the mask-layer pop-ups on screen, so that all of them can be closed at once.
// Main thread only (the instance is made safely from any thread).
#pragma once

#include <memory>
#include <vector>

namespace platform::ui {
class ViewController;
}

class PopViewManager {
public:
    static PopViewManager& instance();

    // A mask layer came on screen or left it; held weakly, listed once.
    void onPopMaskLayer(const std::shared_ptr<platform::ui::ViewController>& maskLayer);
    void onDismissMaskLayer(const std::shared_ptr<platform::ui::ViewController>& maskLayer);
    // Takes every listed mask layer that still exists off the screen at once, then empties the list.
    void clearAllMaskLayer();

    PopViewManager(const PopViewManager&) = delete;
    PopViewManager& operator=(const PopViewManager&) = delete;

private:
    PopViewManager() = default;
    std::vector<std::weak_ptr<platform::ui::ViewController>> popMaskLayerArray_;
};
