// UI tests on the manual clock: a phone screen in portrait, and nothing left behind (touches,
// first responder, keyboard, rotation, pending timers) for the next test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "support/clock_fixture.h"

namespace uitest {

class UiTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        platform::ui::Screen::main().selectDevice("phone");
    }

    void TearDown() override {
        using namespace platform::ui;
        Application::instance().cancelAllTouches();
        if (const auto first = Responder::firstResponder()) first->resignFirstResponder();
        platform::ui::Screen::main().setOrientation(InterfaceOrientation::Portrait);
        platform::ui::Screen::main().setStatusBarHidden(false);
        View::setAnimationsEnabled(true);
        advanceAndRun(5);
        ClockFixture::TearDown();
    }

    // A shown window filling the screen.
    static std::shared_ptr<platform::ui::Window> showWindow(double level = platform::ui::Window::kLevelNormal) {
        auto window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        window->setWindowLevel(level);
        window->setHidden(false);
        return window;
    }

    // A touch down and up at a screen point.
    static void tap(platform::Point at) {
        auto& app = platform::ui::Application::instance();
        app.endTouch(app.beginTouch(at));
    }
};

// A view that logs the touches it receives ("began", "moved", "ended", "cancelled").
class TouchRecorder : public platform::ui::View {
public:
    using View::View;
    std::vector<std::string> log;

    void touchesBegan(const platform::ui::Touches&, const platform::ui::Event&) override { log.push_back("began"); }
    void touchesMoved(const platform::ui::Touches&, const platform::ui::Event&) override { log.push_back("moved"); }
    void touchesEnded(const platform::ui::Touches&, const platform::ui::Event&) override { log.push_back("ended"); }
    void touchesCancelled(const platform::ui::Touches&, const platform::ui::Event&) override {
        log.push_back("cancelled");
    }
};

}  // namespace uitest
