// The root view of a panel that is shown by putting its view into a window (the operation pop
// list, the title type menu): entering a window is when the panel appears, so it tells its
// controller then.
#pragma once

#include <memory>

#include "platform/graphics/color.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

class AppearingRootView : public platform::ui::View {
public:
    using View::View;
    void willMoveToWindow(platform::ui::Window* newWindow) override {
        if (const auto controller = owner.lock(); controller && newWindow) controller->viewWillAppear(false);
    }
    std::weak_ptr<platform::ui::ViewController> owner;
};

// A panel layer's root of the phone's full screen, appearing for `owner`, holding a dimmed mask
// of the same size; both follow the root's size.
struct DimmedLayerRoot {
    std::shared_ptr<AppearingRootView> root;
    std::shared_ptr<platform::ui::View> mask;

    static DimmedLayerRoot make(const std::shared_ptr<platform::ui::ViewController>& owner) {
        constexpr unsigned kFlexibleSize = platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight;
        const platform::Rect whole(0, 0, 320, 568);
        DimmedLayerRoot layer{std::make_shared<AppearingRootView>(whole), std::make_shared<platform::ui::View>(whole)};
        layer.root->setAutoresizingMask(kFlexibleSize);
        layer.root->owner = owner;
        layer.mask->setBackgroundColor(platform::Color::black());
        layer.mask->setAlpha(0.4);
        layer.mask->setAutoresizingMask(kFlexibleSize);
        layer.root->addSubview(layer.mask);
        return layer;
    }
};
