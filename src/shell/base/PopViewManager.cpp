/*
 * Tracks the mask layers on show and the one current toast and confirm panel, holding them weakly
 * so that it does not keep them alive. Wrappers installed during static initialisation surround
 * the show and dismiss operations of MaskLayerInfoViewController and call onPopMaskLayer or
 * onDismissMaskLayer before passing control on through next. Layers therefore enter and leave the
 * list without calling the manager themselves, while toasts and confirm panels are announced by
 * explicit calls that close the previous one.
 */
#include "shell/base/PopViewManager.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/foundation/interceptors.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/view.h"
#include "shell/base/MaskLayerInfoViewController.h"
#include "storage/WeakReferenceObj.h"

namespace {

using Layer = MaskLayerInfoViewController;
using ViewPtr = std::shared_ptr<platform::ui::View>;
using platform::Interceptors;
using platform::Rect;

std::shared_ptr<Layer> layerOf(Layer& layer) {
    return std::static_pointer_cast<Layer>(layer.shared_from_this());
}

// The operation name and Signature have to match those given to Interceptors::run in the layer
// class. The scope takes in subclasses, so panels such as IconTitleTipViewController are covered
// without hooks of their own.
template <class Signature, class Wrapper>
void hook(const char* operation, Wrapper wrapper) {
    Interceptors::install<Signature>("MaskLayerInfoViewController", operation,
                                     Interceptors::Scope::ClassAndSubclasses, std::move(wrapper));
}

// MaskLayerInfoViewController(PopViewMgr): every show registers the layer before it runs, every
// hide unregisters it before it runs.
bool installPopViewMgr() {
    using Next5 = Interceptors::Next<void(Layer&, const ViewPtr&, const Rect&, const Rect&, bool)>;
    hook<void(Layer&, const ViewPtr&, const Rect&, const Rect&, bool)>(
        "MaskLayerInfoViewController::popInView",
        [](Layer& self, const ViewPtr& target, const Rect& frame, const Rect& info, bool fade, const Next5& next) {
            PopViewManager::instance().onPopMaskLayer(layerOf(self));
            next(self, target, frame, info, fade);
        });
    using Next4 = Interceptors::Next<void(Layer&, const ViewPtr&, const Rect&, bool)>;
    hook<void(Layer&, const ViewPtr&, const Rect&, bool)>(
        "MaskLayerInfoViewController::popInCenterView",
        [](Layer& self, const ViewPtr& target, const Rect& frame, bool fade, const Next4& next) {
            PopViewManager::instance().onPopMaskLayer(layerOf(self));
            next(self, target, frame, fade);
        });
    using NextPush = Interceptors::Next<void(Layer&, const ViewPtr&, const Rect&, const Rect&, const Rect&)>;
    hook<void(Layer&, const ViewPtr&, const Rect&, const Rect&, const Rect&)>(
        "MaskLayerInfoViewController::pushInViewOriInfoFrame",
        [](Layer& self, const ViewPtr& target, const Rect& frame, const Rect& info, const Rect& ori,
           const NextPush& next) {
            PopViewManager::instance().onPopMaskLayer(layerOf(self));
            next(self, target, frame, info, ori);
        });
    using NextDismiss = Interceptors::Next<void(Layer&, bool)>;
    hook<void(Layer&, bool)>("MaskLayerInfoViewController::dismissWithAnimate",
                             [](Layer& self, bool animate, const NextDismiss& next) {
                                 PopViewManager::instance().onDismissMaskLayer(layerOf(self));
                                 next(self, animate);
                             });
    using NextDismissBlock = Interceptors::Next<void(Layer&, bool, Layer::Block)>;
    hook<void(Layer&, bool, Layer::Block)>(
        "MaskLayerInfoViewController::dismissWithAnimateCompletion",
        [](Layer& self, bool animate, Layer::Block completion, const NextDismissBlock& next) {
            PopViewManager::instance().onDismissMaskLayer(layerOf(self));
            next(self, animate, std::move(completion));
        });
    return true;
}

// Exists for its initialiser, which installs the wrappers once as the program's static objects are
// set up.
[[maybe_unused]] const bool popViewMgrInstalled = installPopViewMgr();

bool refersTo(const std::shared_ptr<WeakReferenceObj>& entry, const WeakReferenceObj& wrapper) {
    return entry->isEqual(wrapper);
}

}  // namespace

PopViewManager& PopViewManager::instance() {
    // Allocated on first use and never deleted, so the reference stays valid even while other
    // static objects are being destroyed.
    static auto* manager = new PopViewManager();
    return *manager;
}

void PopViewManager::onPopMaskLayer(const std::shared_ptr<MaskLayerInfoViewController>& maskLayer) {
    if (!maskLayer) return;
    auto wrapper = WeakReferenceObj::weakReferenceWithObject(maskLayer);
    // A layer shown again while still listed keeps its single entry and its place in the list.
    // Entries are compared through their wrappers, as each call creates a new one.
    if (std::any_of(popMaskLayerArray_.begin(), popMaskLayerArray_.end(),
                    [&](const auto& entry) { return refersTo(entry, *wrapper); }))
        return;
    popMaskLayerArray_.push_back(std::move(wrapper));
}

void PopViewManager::onDismissMaskLayer(const std::shared_ptr<MaskLayerInfoViewController>& maskLayer) {
    if (!maskLayer) return;
    const auto wrapper = WeakReferenceObj::weakReferenceWithObject(maskLayer);
    std::erase_if(popMaskLayerArray_, [&](const auto& entry) { return refersTo(entry, *wrapper); });
}

void PopViewManager::clearAllMaskLayer() {
    // Iterates over a copy because dismissWithAnimate runs the dismiss wrapper, which erases the
    // layer's entry from popMaskLayerArray_ and would invalidate the iterators of a loop over it.
    // Entries whose layer is gone are skipped, and the final clear() drops them.
    const auto entries = popMaskLayerArray_;
    for (const auto& entry : entries)
        if (const auto layer = std::dynamic_pointer_cast<MaskLayerInfoViewController>(entry->weakRef()))
            layer->dismissWithAnimate(false);
    popMaskLayerArray_.clear();
}

// The previous toast is removed even if it is the same view, so call this before adding the toast
// to its parent. Null removes the current one and leaves none.
void PopViewManager::setCurrentPopToast(const std::shared_ptr<platform::ui::View>& toast) {
    if (const auto previous = curPopToast_.lock()) previous->removeFromSuperview();
    curPopToast_ = toast;
}

// The previous panel closes without animation, so it is off the screen before the new one is
// recorded. Null closes the current panel and leaves none; a panel already destroyed needs no
// closing, as the weak pointer yields null.
void PopViewManager::setCurrentPopConfirm(const std::shared_ptr<MaskLayerInfoViewController>& confirm) {
    // A panel shown again is not closed by its own showing.
    if (const auto previous = curPopConfirm_.lock(); previous && previous != confirm) previous->dismissWithAnimate(false);
    curPopConfirm_ = confirm;
}
