// Windows: the roots of view trees on the screen, stacked by level. A window is hidden until shown;
// shown windows take touches from the highest level down (a window with interaction off passes
// them on). One window is the key window. Main thread only.
#pragma once

#include <memory>

#include "platform/ui/view.h"

namespace platform::ui {

class Window : public View {
public:
    static constexpr double kLevelNormal = 0;
    static constexpr double kLevelStatusBar = 1000;
    static constexpr double kLevelAlert = 2000;

    // What a root view controller does for its window; the controller classes implement it.
    class RootController {
    public:
        virtual ~RootController() = default;
        // The controller became the window's root: it puts its view in the window.
        virtual void didBecomeRootOfWindow(Window& window) = 0;
        // It stopped being the root: it takes its view out.
        virtual void didResignRootOfWindow(Window& window) = 0;
    };

    // The frame is in screen coordinates.
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    double windowLevel() const { return level_; }
    void setWindowLevel(double level);

    // Shows the window and makes it key.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    // Told when the window gains or loses the key status.
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}
    // The key window; when it hides or goes away the visible window that was key before it
    // becomes key again.
    static std::shared_ptr<Window> keyWindow();

    // Showing adds the window to the application's windows; hiding takes it out.
    void setHidden(bool hidden) override;

    // Any responder; one that implements RootController is told when it becomes or stops being
    // the root.
    const std::shared_ptr<Responder>& rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<Responder> controller);

    Point convertPointToScreen(Point point) const { return layer()->convertToSuperlayer(point); }
    Point convertPointFromScreen(Point point) const { return layer()->convertFromSuperlayer(point); }

    // The application.
    std::shared_ptr<Responder> nextResponder() const override;

private:
    double level_ = kLevelNormal;
    std::shared_ptr<Responder> rootViewController_;
};

}  // namespace platform::ui
