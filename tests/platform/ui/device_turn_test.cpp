// The device turning: the root controller of the lowest window with one is asked first, and the
// interface turns only when it agrees (or when no window has a root).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/autorotation.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "ui_fixture.h"

using platform::ui::InterfaceOrientation;
using platform::ui::Screen;

namespace {

// Answers by a fixed mask.
class TurnQuestionRoot : public platform::ui::ViewController {
public:
    unsigned mask = platform::ui::InterfaceOrientationMaskPortrait;
    bool turns = true;
    unsigned supportedInterfaceOrientations() const override { return mask; }
    bool shouldAutorotate() const override { return turns; }
};

// Answers the question itself and keeps what it heard.
class TurnQuestionOwnRoot : public platform::ui::ViewController, public platform::ui::AutorotationQuestion {
public:
    bool answer = false;
    std::vector<InterfaceOrientation> asked;
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) override {
        asked.push_back(orientation);
        return answer;
    }
};

class DeviceTurnTest : public uitest::UiTest {};

TEST_F(DeviceTurnTest, TheRootOfTheLowestWindowDecides) {
    auto& screen = Screen::main();
    EXPECT_TRUE(platform::ui::deviceDidTurn(InterfaceOrientation::LandscapeLeft));   // no root anywhere: it turns
    EXPECT_EQ(screen.orientation(), InterfaceOrientation::LandscapeLeft);
    screen.setOrientation(InterfaceOrientation::Portrait);

    const auto window = showWindow();
    const auto over = showWindow(platform::ui::Window::kLevelAlert);   // no root: not asked
    auto root = std::make_shared<TurnQuestionRoot>();
    window->setRootViewController(root);

    EXPECT_FALSE(platform::ui::deviceDidTurn(InterfaceOrientation::LandscapeLeft));
    EXPECT_EQ(screen.orientation(), InterfaceOrientation::Portrait);
    root->mask = platform::ui::InterfaceOrientationMaskLandscape;
    EXPECT_TRUE(platform::ui::deviceDidTurn(InterfaceOrientation::LandscapeRight));
    EXPECT_EQ(screen.orientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_DOUBLE_EQ(window->frame().width(), screen.bounds().width());   // the window turned with it
    root->turns = false;   // a root that does not turn refuses every orientation
    EXPECT_FALSE(platform::ui::deviceDidTurn(InterfaceOrientation::LandscapeLeft));
    EXPECT_EQ(screen.orientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_FALSE(platform::ui::deviceDidTurn(InterfaceOrientation::Unknown));

    auto own = std::make_shared<TurnQuestionOwnRoot>();   // its own answer wins over its mask
    window->setRootViewController(own);
    EXPECT_FALSE(platform::ui::deviceDidTurn(InterfaceOrientation::LandscapeLeft));
    own->answer = true;
    EXPECT_TRUE(platform::ui::deviceDidTurn(InterfaceOrientation::PortraitUpsideDown));
    EXPECT_EQ(screen.orientation(), InterfaceOrientation::PortraitUpsideDown);
    EXPECT_EQ(own->asked, (std::vector<InterfaceOrientation>{InterfaceOrientation::LandscapeLeft,
                                                              InterfaceOrientation::PortraitUpsideDown}));
    window->setRootViewController(nullptr);
    window->setHidden(true);
    over->setHidden(true);
}

}  // namespace
