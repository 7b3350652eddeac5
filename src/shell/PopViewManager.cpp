/*
 * Keeps weak references to the reported pop-ups and compares them by object address, so a listed
 * pop-up may be destroyed without notice and its entry simply expires.
 */
#include "shell/PopViewManager.h"

#include <algorithm>
#include <utility>

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace {

bool refersTo(const std::weak_ptr<platform::ui::ViewController>& entry, const platform::ui::ViewController* layer) {
    // An expired entry locks to null and so matches no live layer, but it does match a null
    // argument.
    return entry.lock().get() == layer;
}

}  // namespace

PopViewManager& PopViewManager::instance() {
    static auto* manager = new PopViewManager();
    return *manager;
}

void PopViewManager::onPopMaskLayer(const std::shared_ptr<platform::ui::ViewController>& maskLayer) {
    if (!maskLayer || std::any_of(popMaskLayerArray_.begin(), popMaskLayerArray_.end(),
                                  [&](const auto& entry) { return refersTo(entry, maskLayer.get()); }))
        return;
    popMaskLayerArray_.push_back(maskLayer);
}

void PopViewManager::onDismissMaskLayer(const std::shared_ptr<platform::ui::ViewController>& maskLayer) {
    std::erase_if(popMaskLayerArray_, [&](const auto& entry) { return refersTo(entry, maskLayer.get()); });
}

void PopViewManager::clearAllMaskLayer() {
    // The list is emptied before any view is removed, so a layer that reports its dismissal
    // meanwhile cannot disturb this loop.
    const auto layers = std::exchange(popMaskLayerArray_, {});
    for (const auto& entry : layers)
        if (const auto layer = entry.lock(); layer && layer->viewIfLoaded()) layer->viewIfLoaded()->removeFromSuperview();
}
