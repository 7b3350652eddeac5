// Shell tests on the manual clock: a phone screen (or a tablet), the application delegate's main
// window and its overlay window at the alert level (touches off until a pop-up is pushed), the
// animation blocks switched on as the launch does, and a plain mask layer to show. The frames are
// shown without a signed-in session: the not-signed-in answers of their requests ask for a
// sign-in, and its login screens, which would cover the frame, are not made.
#pragma once

#include <cmath>
#include <memory>

#include "CmnLib/AnimationBlocks.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "shell/CloudVeltoAppDelegate.h"
#include "shell/base/MaskLayerInfoViewController.h"
#include "shell/base/PopViewManager.h"
#include "storage/UtilUI.h"
#include "support/clock_fixture.h"

namespace shelltest {

// Whether some pixel of the area (in points) of a screen image is near the colour.
inline bool showsColor(const platform::Image& image, const platform::Rect& area, platform::Color color) {
    const double scale = image.scale();
    for (int y = static_cast<int>(area.minY() * scale); y < area.maxY() * scale; ++y)
        for (int x = static_cast<int>(area.minX() * scale); x < area.maxX() * scale; ++x) {
            const auto pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red - color.red) < 0.04 && std::abs(pixel.green - color.green) < 0.04 &&
                std::abs(pixel.blue - color.blue) < 0.04)
                return true;
        }
    return false;
}

// A mask layer (registered, so that the registry's hooks see it) of the "ShellTestLayer" description: a mask of alpha 0.5 over the root, a 200×100 panel.
class TestLayer : public MaskLayerInfoViewController {
public:
    TestLayer() : MaskLayerInfoViewController("ShellTestLayer") {}
};

// Ends an application launched through the application loop with `delegate`: terminates it, takes
// its pop-ups, touches and windows away, lets the splash worker finish and uninstalls the delegate.
void endApplication(const CloudVeltoAppDelegate& delegate);

// The login screens a sign-in decision of the test made go with the test's windows (the session
// manager keeps them for the process); last in a tear-down, after the loop has run.
void forgetLoginScreens();
// No login screen is made until restoreLoginScreens() installs their makers again.
void withoutLoginScreens();
void restoreLoginScreens();

class ShellTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        CAAnimationBlocks::initBlocks();
        withoutLoginScreens();
        platform::ui::Screen::main().selectDevice(device());
        delegate = std::make_shared<CloudVeltoAppDelegate>();
        const auto bounds = platform::ui::Screen::main().bounds();
        delegate->setWindow(std::make_shared<platform::ui::Window>(bounds));
        delegate->window()->setBackgroundColor(platform::Color::white());
        delegate->window()->makeKeyAndVisible();
        auto mask = std::make_shared<platform::ui::Window>(bounds);
        mask->setWindowLevel(platform::ui::Window::kLevelAlert);
        mask->setBackgroundColor(platform::Color::clear());
        mask->setUserInteractionEnabled(false);
        mask->makeKeyAndVisible();
        delegate->setMaskWindow(mask);
        CloudVeltoAppDelegate::install(delegate);
    }

    void TearDown() override {
        PopViewManager::instance().clearAllMaskLayer();
        platform::ui::Application::instance().cancelAllTouches();
        delegate->maskWindow()->setHidden(true);
        delegate->window()->setHidden(true);
        CloudVeltoAppDelegate::install(nullptr);
        Util::setUIHooks({});
        advanceAndRun(30);
        forgetLoginScreens();
        restoreLoginScreens();
        platform::ui::Screen::main().selectDevice("phone");
        ClockFixture::TearDown();
    }

    virtual const char* device() const { return "phone"; }

    const std::shared_ptr<platform::ui::Window>& mainWindow() const { return delegate->window(); }
    const std::shared_ptr<platform::ui::Window>& maskWindow() const { return delegate->maskWindow(); }

    std::shared_ptr<CloudVeltoAppDelegate> delegate;
    platform::ui::UIDriver ui;
};

class TabletShellTest : public ShellTest {
protected:
    const char* device() const override { return "tablet"; }
};

}  // namespace shelltest
