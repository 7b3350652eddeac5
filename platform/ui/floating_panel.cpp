/*
 * Puts a content controller's view in a centred box over a host view, with a dimming backdrop
 * beneath the box, and takes both away again. box_ doubles as the shown flag: showInView() refuses
 * while it is set, and dismissAnimated() empties it before the fade starts. Each showing opens an
 * appearance transition on the content and closes it later, from a posted block on the way in and
 * from the finish block on the way out. The panel must be owned by a shared_ptr, since dismissal
 * calls shared_from_this().
 */
#include "floating_panel.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/foundation/run_loop.h"
#include "platform/ui/gesture.h"
#include "platform/ui/layer.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {

namespace {

// Adds nothing to View but a type of its own, so that the registration below can give it a class
// name.
class FloatingPanelBackdropView final : public View {
public:
    using View::View;
};

class FloatingPanelBoxView final : public View {
public:
    using View::View;
};

constexpr double kFloatingPanelCornerRadius = 8;

}  // namespace

CV_REGISTER_CLASS(FloatingPanelController, "FloatingPanelController", "NSObject");
CV_REGISTER_CLASS(FloatingPanelBackdropView, "FloatingPanelBackdropView", "UIView");
CV_REGISTER_CLASS(FloatingPanelBoxView, "FloatingPanelBoxView", "UIView");

// After a dismissal both pointers are already null, so views still fading out are left to the
// finish block, which holds them itself.
FloatingPanelController::~FloatingPanelController() {
    if (backdrop_) backdrop_->removeFromSuperview();
    if (box_) box_->removeFromSuperview();
}

void FloatingPanelController::showInView(const std::shared_ptr<View>& view, std::shared_ptr<ViewController> content,
                                         bool animated) {
    CV_ASSERT_MAIN_THREAD();
    // A panel that is fading out no longer counts as shown, so a new one may be put up before the
    // old box is gone.
    if (!view || !content || box_) {
        std::fprintf(stderr, "FloatingPanelController: a presentation is ignored: no view, no content or shown already\n");
        return;
    }
    content_ = std::move(content);
    const Rect bounds = view->bounds();
    backdrop_ = std::make_shared<FloatingPanelBackdropView>(bounds);
    backdrop_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    backdrop_->setBackgroundColor(Color::black().withAlpha(kBackdropAlpha));
    auto tap = std::make_shared<TapGestureRecognizer>();
    // The weak pointer avoids a ring of ownership from the panel through its backdrop, recognizer
    // and action back to the panel.
    tap->addAction([weak = weak_from_this()](GestureRecognizer&) {
        if (const auto panel = weak.lock()) panel->dismissAnimated(true);
    });
    backdrop_->addGestureRecognizer(tap);

    // Each axis falls back on its own before the cut. In a 320 by 480 view, a preferred 200 by 0
    // becomes 200 by 250 with its origin at (60, 115), and 0 by 600 becomes 320 by 480.
    Size size = content_->preferredContentSize();
    if (size.width <= 0) size.width = bounds.width();
    if (size.height <= 0) size.height = kDefaultHeight;
    size = {std::min(size.width, bounds.width()), std::min(size.height, bounds.height())};
    box_ = std::make_shared<FloatingPanelBoxView>(
        Rect{bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height});
    // Four flexible margins and a fixed size keep the box centred when the host view resizes,
    // while the backdrop stretches with it.
    box_->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                              View::FlexibleBottomMargin);
    box_->setBackgroundColor(Color::white());
    box_->layer()->setCornerRadius(kFloatingPanelCornerRadius);
    box_->setClipsToBounds(true);
    const auto& contentView = content_->view();
    contentView->setFrame(box_->bounds());
    contentView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    box_->addSubview(contentView);
    // The box goes in second to lie above the backdrop. As its sibling, not its subview, it keeps
    // touches on the content away from the backdrop's tap recognizer.
    view->addSubview(backdrop_);
    view->addSubview(box_);
    content_->beginAppearanceTransition(true, animated);
    if (animated) {
        backdrop_->setAlpha(0);
        box_->setAlpha(0);
        View::animate(kAnimationDuration, [backdrop = backdrop_, box = box_] {
            backdrop->setAlpha(1);
            box->setAlpha(1);
        });
    }
    // Even without animation the transition ends from the run loop, not inside this call. If the
    // panel was dismissed or shown anew in the meantime, box_ no longer matches and the block does
    // nothing; the raw pointer is only compared, not followed.
    RunLoop::main().postDelayed(animated ? kAnimationDuration : 0,
                                [weak = weak_from_this(), box = box_.get(), content = content_] {
                                    const auto panel = weak.lock();
                                    if (panel && panel->box_.get() == box) content->endAppearanceTransition();
                                });
}

void FloatingPanelController::dismissAnimated(bool animated) {
    CV_ASSERT_MAIN_THREAD();
    if (!box_) return;
    // Appearance calls and animation blocks may run code that lets go of the panel, so it holds
    // itself until this method returns.
    const auto keep = shared_from_this();
    // Emptying the members first makes a second call, such as another tap during the fade, return
    // at once. content_ stays set after the panel closes.
    const auto box = std::exchange(box_, nullptr);
    const auto backdrop = std::exchange(backdrop_, nullptr);
    const auto content = content_;
    content->beginAppearanceTransition(false, animated);
    const auto finish = [box, backdrop, content](bool) {
        backdrop->removeFromSuperview();
        box->removeFromSuperview();
        // The content may have been put in another box during the fade; its view is then left
        // where it is.
        if (content->isViewLoaded() && content->view()->superview() == box) content->view()->removeFromSuperview();
        content->endAppearanceTransition();
    };
    if (animated)
        View::animate(kAnimationDuration,
                      [box, backdrop] {
                          box->setAlpha(0);
                          backdrop->setAlpha(0);
                      },
                      finish);
    else
        finish(true);
}

}  // namespace platform::ui
