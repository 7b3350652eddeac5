// A floating panel: a content controller's view in a box over a view, above a dimmed backdrop that
// covers the view. The box takes the content's preferred size (else kDefaultHeight high and as wide
// as the view), cut to the view, and stands centred in it. A tap on the backdrop closes the panel
// (animated); the owner may close it in code. Main thread only.
#pragma once

#include <memory>

#include "platform/foundation/object.h"
#include "platform/graphics/geometry.h"

namespace platform::ui {

class View;
class ViewController;

class FloatingPanelController : public Object, public std::enable_shared_from_this<FloatingPanelController> {
public:
    static constexpr double kDefaultHeight = 250;
    static constexpr double kAnimationDuration = 0.25;
    static constexpr double kBackdropAlpha = 0.4;

    FloatingPanelController() = default;
    ~FloatingPanelController() override;

    // Shows `content` over `view`; nothing happens when a panel is shown already.
    void showInView(const std::shared_ptr<View>& view, std::shared_ptr<ViewController> content, bool animated);
    // Closes the panel; the content gets its disappearance calls. Nothing happens when none is shown.
    void dismissAnimated(bool animated);

    bool isShowing() const { return box_ != nullptr; }
    const std::shared_ptr<ViewController>& contentViewController() const { return content_; }
    // The box holding the content's view while shown; null otherwise.
    const std::shared_ptr<View>& panelView() const { return box_; }
    const std::shared_ptr<View>& backdropView() const { return backdrop_; }

private:
    std::shared_ptr<ViewController> content_;
    std::shared_ptr<View> backdrop_;
    std::shared_ptr<View> box_;
};

}  // namespace platform::ui
