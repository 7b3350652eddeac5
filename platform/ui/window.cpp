/*
 * Ties the root of a view tree to the application object. Visibility, key status and level changes
 * go to Application::instance(), while the window itself keeps its level and its root controller.
 * makeKeyAndVisible shows the window before it asks for the key status. On destruction the
 * subtree's first responder is ended before the application is told.
 */
#include "window.h"

#include <utility>

#include "platform/ui/application.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

CV_REGISTER_CLASS(Window, "UIWindow", "UIView");

Window::Window() : Window(Rect{}) {}

Window::Window(const Rect& frame) : View(frame) {
    isWindow_ = true;
    View::setHidden(true);   // windows start hidden (and out of the application's list)
}

Window::~Window() {
    endFirstResponderInSubtree(true);
    Application::instance().windowDestroyed(*this);
}

void Window::setWindowLevel(double level) {
    CV_ASSERT_MAIN_THREAD();
    if (level == level_) return;
    level_ = level;
    Application::instance().windowLevelChanged(*this);
}

void Window::makeKeyAndVisible() {
    setHidden(false);
    makeKeyWindow();
}

void Window::makeKeyWindow() {
    CV_ASSERT_MAIN_THREAD();
    Application::instance().makeKey(*this);
}

bool Window::isKeyWindow() const { return Application::instance().isKey(*this); }

std::shared_ptr<Window> Window::keyWindow() { return Application::instance().keyWindow(); }

void Window::setHidden(bool hidden) {
    View::setHidden(hidden);
    if (hidden)
        Application::instance().windowHidden(*this);
    else
        Application::instance().windowShown(*this);
}

void Window::setRootViewController(std::shared_ptr<Responder> controller) {
    CV_ASSERT_MAIN_THREAD();
    if (controller == rootViewController_) return;
    // The new controller is stored before either callback runs, so both see it through
    // rootViewController(). The local reference keeps the old one alive until it has been told.
    const auto old = std::exchange(rootViewController_, std::move(controller));
    if (auto* root = dynamic_cast<RootController*>(old.get())) root->didResignRootOfWindow(*this);
    if (auto* root = dynamic_cast<RootController*>(rootViewController_.get())) root->didBecomeRootOfWindow(*this);
}

std::shared_ptr<Responder> Window::nextResponder() const { return Application::instance().shared_from_this(); }

}  // namespace platform::ui
