// Navigation controllers: a stack of controllers whose top one shows under a navigation bar. The
// stack changes at once; the views swap and the appearance callbacks follow as the controller
// transitions do (view_controller.h), and only while the navigation controller itself is shown.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {

// Where a bar stands and the metrics of its images, in the platform's numbering.
enum class BarPosition { Any = 0, Bottom = 1, Top = 2, TopAttached = 3 };
enum class BarMetrics { Default = 0, Compact = 1, DefaultPrompt = 101, CompactPrompt = 102 };

// The bar across the top of a navigation controller's view.
class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;

    using View::View;

    // Whether the content shows through (and reaches under) the bar; true at first.
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    // The background image for a position and metrics; a null image when none was set.
    Image backgroundImage(BarPosition position, BarMetrics metrics) const;
    void setBackgroundImage(Image image, BarPosition position, BarMetrics metrics);

private:
    bool translucent_ = true;
    std::map<std::pair<BarPosition, BarMetrics>, Image> backgroundImages_;
};

class NavigationController : public ViewController {
public:
    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> rootViewController);

    // The stack, root first.
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;

    // Pushing a controller that is in the stack already is ignored.
    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // The popped controller; null (and nothing changes) with one controller or none.
    std::shared_ptr<ViewController> popViewController(bool animated);
    // The popped controllers, bottom first.
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    // Null entries and repeats are left out; controllers leaving the stack leave as children too.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);

    const std::shared_ptr<NavigationBar>& navigationBar() const { return navigationBar_; }
    bool isNavigationBarHidden() const { return navigationBar_->isHidden(); }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // The bar along the top (below the status bar) and the top controller's view below it, or
    // under it when that controller extends its layout under the top edge and the bar is
    // translucent (or it includes opaque bars).
    void loadView() override;

protected:
    // Only the top controller.
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;

private:
    void adopt(const std::shared_ptr<ViewController>& controller);
    void release(const std::shared_ptr<ViewController>& controller);
    // Puts the new top's view in place of the old top's and runs the appearance transition.
    void showTop(const std::shared_ptr<ViewController>& oldTop, bool animated);
    void layoutContent();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> navigationBar_;
};

}  // namespace platform::ui
