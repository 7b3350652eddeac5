// A UI test with a shown white window and a UI driver.
#pragma once

#include <memory>

#include "platform/ui/driver.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/window.h"

namespace commonuitest {

class WindowTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        window->setBackgroundColor(platform::Color::white());
    }
    void TearDown() override {
        window.reset();
        UiTest::TearDown();
    }

    std::shared_ptr<platform::ui::Window> window;
    platform::ui::UIDriver ui;
};

}  // namespace commonuitest
