/*
 * Checks how windows stack, pass on touches, hand over the key status and follow the screen. The
 * tests share the application's window list and the main screen, both process-wide objects, so a
 * window affects hit testing as soon as it is shown. Changes start at a window or at the screen,
 * and their effects are read back from the list, from logs or from posted notifications. Several
 * checks depend on the exact order of those records.
 */
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "ui_fixture.h"

using platform::Notification;
using platform::NotificationCenter;
using platform::Rect;
using platform::ui::Application;
using platform::ui::InterfaceOrientation;
using platform::ui::Responder;
using platform::ui::Screen;
using platform::ui::View;
using platform::ui::Window;

namespace {

class WindowTest : public uitest::UiTest {};

// Logs when it gains and loses the key status.
class KeyLogger : public Window {
public:
    // Starts with the full screen bounds. The log is held by reference and must outlive the
    // window, which one test destroys halfway through.
    KeyLogger(std::string name, std::vector<std::string>& log)
        : Window(Screen::main().bounds()), name_(std::move(name)), log_(log) {}
    void becomeKeyWindow() override { log_.push_back(name_ + "+"); }
    void resignKeyWindow() override { log_.push_back(name_ + "-"); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

}  // namespace

TEST_F(WindowTest, ShownWindowsStackByLevelAndTakeTouchesFromTheTop) {
    auto normal = showWindow();
    auto alert = showWindow(Window::kLevelAlert);
    auto overlay = showWindow(Window::kLevelStatusBar + 1);
    auto hidden = std::make_shared<Window>(Screen::main().bounds());
    auto& app = Application::instance();
    // The list runs from bottom to top. The overlay was shown after the alert but stays below it,
    // because the level outranks the order of showing. The window that was never shown is missing.
    EXPECT_EQ(app.windows(), (std::vector<std::shared_ptr<Window>>{normal, overlay, alert}));
    EXPECT_TRUE(hidden->isHidden());

    EXPECT_EQ(app.hitTest({10, 10}), alert);
    alert->setUserInteractionEnabled(false);   // an overlay that passes touches on
    EXPECT_EQ(app.hitTest({10, 10}), overlay);
    // Hiding takes the window out of the list as well as out of hit testing.
    overlay->setHidden(true);
    EXPECT_EQ(app.hitTest({10, 10}), normal);
    EXPECT_EQ(app.windows(), (std::vector<std::shared_ptr<Window>>{normal, alert}));

    // A later window of the same level goes on top; a level change moves a window.
    auto second = showWindow();
    EXPECT_EQ(app.windows(), (std::vector<std::shared_ptr<Window>>{normal, second, alert}));
    // Raising the level of a visible window reorders the list at once, without hiding and showing
    // it again.
    normal->setWindowLevel(Window::kLevelAlert + 1);
    EXPECT_EQ(app.windows(), (std::vector<std::shared_ptr<Window>>{second, alert, normal}));

    // Kept only to compare addresses and not dereferenced, since the window is gone after the
    // reset. If the application's list owned its windows, the loop would still find this one.
    const Window* gone = second.get();
    second.reset();
    for (const auto& w : app.windows()) EXPECT_NE(w.get(), gone);
}

TEST_F(WindowTest, KeyWindowReturnsToTheEarlierOne) {
    std::vector<std::string> log;
    auto main = std::make_shared<KeyLogger>("main", log);
    auto alert = std::make_shared<KeyLogger>("alert", log);
    alert->setWindowLevel(Window::kLevelAlert);
    main->makeKeyAndVisible();
    EXPECT_TRUE(main->isKeyWindow());
    alert->makeKeyAndVisible();
    EXPECT_EQ(Window::keyWindow(), alert);
    EXPECT_FALSE(main->isKeyWindow());
    alert->setHidden(true);
    EXPECT_EQ(Window::keyWindow(), main);
    // The old key window resigns before the new one is told, and hiding the alert gives the same
    // order in reverse.
    EXPECT_EQ(log, (std::vector<std::string>{"main+", "main-", "alert+", "alert-", "main+"}));

    alert->makeKeyAndVisible();
    alert.reset();   // a key window that goes away also hands the key back
    EXPECT_EQ(Window::keyWindow(), main);
    // With no earlier window left to take over, there is no key window at all.
    main.reset();
    EXPECT_EQ(Window::keyWindow(), nullptr);
}

TEST_F(WindowTest, RootControllerIsToldWhenItJoinsAndLeaves) {
    class Root : public Responder, public Window::RootController {
    public:
        // The controller keeps its own pointer, so its view survives removal from the window and
        // can still be inspected.
        std::shared_ptr<View> view = std::make_shared<View>();
        void didBecomeRootOfWindow(Window& window) override {
            view->setFrame(window.bounds());
            window.addSubview(view);
        }
        void didResignRootOfWindow(Window&) override { view->removeFromSuperview(); }
    };
    auto window = showWindow();
    auto first = std::make_shared<Root>();
    auto second = std::make_shared<Root>();
    window->setRootViewController(first);
    EXPECT_EQ(window->rootViewController(), first);
    EXPECT_EQ(first->view->superview(), window);
    EXPECT_EQ(first->view->frame(), window->bounds());
    // The outgoing controller is told as well, so its view leaves; otherwise both views would be
    // in the window.
    window->setRootViewController(second);
    EXPECT_EQ(first->view->superview(), nullptr);
    EXPECT_EQ(window->subviews(), std::vector<std::shared_ptr<View>>{second->view});
    // Any responder may be the root; only a RootController is told.
    window->setRootViewController(std::make_shared<Responder>());
    EXPECT_TRUE(window->subviews().empty());
}

TEST_F(WindowTest, DeviceClassesGiveScreenSizeScaleAndIdiom) {
    struct Case {
        const char* name;
        Rect bounds;
        double scale;
        bool tablet;
        InterfaceOrientation held;
    };
    // A phone is held upright, the tablet in landscape.
    const Case cases[] = {
        {"phone", {0, 0, 320, 568}, 2, false, InterfaceOrientation::Portrait},
        {"phone-4.7", {0, 0, 375, 667}, 2, false, InterfaceOrientation::Portrait},
        {"phone-5.5", {0, 0, 414, 736}, 3, false, InterfaceOrientation::Portrait},
        {"tablet", {0, 0, 1024, 768}, 2, true, InterfaceOrientation::LandscapeRight},
    };
    auto& screen = Screen::main();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the test if the device cannot be selected, because the later checks would read the
        // previous device.
        ASSERT_TRUE(screen.selectDevice(c.name));
        EXPECT_EQ(screen.deviceClass(), c.name);
        EXPECT_EQ(screen.bounds(), c.bounds);
        EXPECT_EQ(screen.orientation(), c.held);
        EXPECT_EQ(screen.scale(), c.scale);
        EXPECT_EQ(platform::Device::isTablet(), c.tablet);
        EXPECT_EQ(platform::Device::profile().model, c.tablet ? "iPad" : "iPhone");
        // The status bar takes 20 points off the top: the 568-point phone keeps 548, and the
        // 768-point tablet keeps 748.
        EXPECT_EQ(screen.applicationFrame(), Rect(0, 20, c.bounds.width(), c.bounds.height() - 20));
    }
    // An unknown name is refused and leaves the last device selected, which is the tablet from the
    // final case.
    EXPECT_FALSE(screen.selectDevice("phone-6.1"));
    EXPECT_EQ(screen.deviceClass(), "tablet");
}

TEST_F(WindowTest, RotationResizesFullScreenWindowsAndPostsNotifications) {
    std::vector<std::string> posted;
    std::vector<std::shared_ptr<NotificationCenter::Token>> tokens;
    for (const char* name : {platform::ui::kStatusBarWillChangeOrientationNotification,
                             platform::ui::kStatusBarWillChangeFrameNotification,
                             platform::ui::kStatusBarDidChangeOrientationNotification,
                             platform::ui::kStatusBarDidChangeFrameNotification,
                             platform::ui::kDeviceOrientationDidChangeNotification}) {
        // The callback writes to posted by reference. The tokens are declared after it and so are
        // destroyed first.
        tokens.push_back(NotificationCenter::defaultCenter().observe(name, nullptr, [&posted](const Notification& n) {
            std::string entry = n.name;
            // Only the values are appended, not their keys, so an entry without user info is just
            // the notification's name.
            for (const auto& [key, value] : n.userInfo) entry += " " + value.toText();
            posted.push_back(entry);
        }));
    }
    auto full = showWindow();
    auto content = std::make_shared<View>(full->bounds());
    content->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    full->addSubview(content);
    // Smaller than the screen, so unlike the full-screen window it must keep its frame when the
    // screen turns.
    auto banner = std::make_shared<Window>(Rect(0, 0, 320, 20));
    banner->setHidden(false);

    auto& screen = Screen::main();
    screen.setOrientation(InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(screen.orientation(), InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(screen.bounds(), Rect(0, 0, 568, 320));
    EXPECT_EQ(screen.statusBarFrame(), Rect(0, 0, 568, 20));
    EXPECT_EQ(full->frame(), Rect(0, 0, 568, 320));
    // The rotation reaches the content through its autoresizing mask: the window's new size
    // stretches it from 320 × 568 to 568 × 320.
    EXPECT_EQ(content->frame(), Rect(0, 0, 568, 320));
    EXPECT_EQ(banner->frame(), Rect(0, 0, 320, 20));
    // The "will" entries carry the value to come and the "did" entries the one just left: first
    // the new 568-point status bar, then the old 320-point one.
    EXPECT_EQ(posted, (std::vector<std::string>{
                          "UIApplicationWillChangeStatusBarOrientationNotification 4",
                          "UIApplicationWillChangeStatusBarFrameNotification {{0, 0}, {568, 20}}",
                          "UIApplicationDidChangeStatusBarOrientationNotification 1",
                          "UIApplicationDidChangeStatusBarFrameNotification {{0, 0}, {320, 20}}",
                          "UIDeviceOrientationDidChangeNotification",
                      }));

    posted.clear();
    // Neither call changes anything: Unknown is ignored, and the second asks for the orientation
    // already in force. So nothing may be posted.
    screen.setOrientation(InterfaceOrientation::Unknown);
    screen.setOrientation(InterfaceOrientation::LandscapeLeft);
    EXPECT_TRUE(posted.empty());

    // Hiding the bar gives its 20 points back to the application frame and posts only the two
    // frame notifications, since the orientation stays the same.
    screen.setStatusBarHidden(true);
    EXPECT_EQ(screen.statusBarFrame(), Rect());
    EXPECT_EQ(screen.applicationFrame(), Rect(0, 0, 568, 320));
    EXPECT_EQ(posted, (std::vector<std::string>{"UIApplicationWillChangeStatusBarFrameNotification {{0, 0}, {0, 0}}",
                                                "UIApplicationDidChangeStatusBarFrameNotification {{0, 0}, {568, 20}}"}));
}
