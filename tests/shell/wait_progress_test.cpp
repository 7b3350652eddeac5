// The wait pop-up: the mask and parts it shows with and without a message, taps that do nothing,
// the two ways of closing it, showing it again, and a view that went away first.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <variant>

#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "shell/base/CloudWaitProgressViewController.h"
#include "shell_fixture.h"

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

using Wait = CloudWaitProgressViewController;

// Puts a host view into the main window and obtains the pop-up for it. Obtaining it shows nothing
// yet: its view joins the host on the first showMessage.
class WaitProgressTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        host = std::make_shared<View>(mainWindow()->bounds());
        // This red has no green in it, so green found in a screenshot must come from the mask
        // above it.
        host->setBackgroundColor(Color::rgb(200, 0, 0));
        mainWindow()->addSubview(host);
        wait = std::dynamic_pointer_cast<Wait>(getWaitProgress(host));
    }

    // Reads the opacity as it stands on screen in the middle of an animation, not the final value
    // the layer was given. std::get throws if the value is not a double.
    static double waitOpacity(const View& view) { return std::get<double>(view.layer()->presentationValue("opacity")); }

    std::shared_ptr<View> host;
    std::shared_ptr<Wait> wait;
};

TEST_F(WaitProgressTest, AnEmptyMessageShowsAWhiteMaskAndOnlyTheIconAndTapsDoNothing) {
    ASSERT_TRUE(wait);
    EXPECT_FALSE(wait->view()->superview());   // nothing shown yet
    wait->showMessage("", true);
    EXPECT_EQ(wait->view()->superview(), host);
    EXPECT_EQ(wait->maskView()->backgroundColor(), Color::white());
    EXPECT_TRUE(wait->message->isHidden());
    EXPECT_TRUE(wait->infoBgView()->isHidden());
    const auto icon = wait->loadingIcon->image();
    ASSERT_FALSE(icon.isNull());
    EXPECT_GT(icon.frameCount(), 1u);   // the animated loading picture

    // Drawn: the red host shows only lightened through the white mask, the icon in blue.
    advanceAndRun(0.25);
    const auto shot = ui.screenshot();
    // The point (10, 10) is multiplied by the scale because the screenshot is addressed in pixels.
    const auto corner = shot.pixelColor(static_cast<int>(10 * shot.scale()), static_cast<int>(10 * shot.scale()));
    // The bare host would give red 0.78 and green 0. White at opacity a lifts green to a and red
    // to 0.78 + 0.22a, so green above 0.2 means the mask is drawn, and red above green means it is
    // not fully opaque.
    EXPECT_GT(corner.green, 0.2);
    EXPECT_GT(corner.red, corner.green);
    EXPECT_EQ(wait->loadingIcon->superview(), wait->infoView());

    // Neither a tap on the mask nor one on the icon's area may close the pop-up, since the user
    // must wait for the work to end.
    ui.tapAt(*wait->maskView(), {10, 500});
    ui.tap(*wait->infoView());
    EXPECT_EQ(wait->view()->superview(), host);
}

TEST_F(WaitProgressTest, AMessageTurnsTheMaskBlackWithoutASecondFadeIn) {
    wait->showMessage("正在加载", true);
    advanceAndRun(0.25);
    EXPECT_EQ(wait->maskView()->backgroundColor(), Color::black());
    EXPECT_EQ(wait->message->textColor(), Color::rgb(59, 143, 229));
    EXPECT_FALSE(wait->infoBgView()->isHidden());

    wait->showMessage("正在删除", true);
    // The clock has not moved since the second call, so a fade that started over would show an
    // opacity below 1 here.
    EXPECT_DOUBLE_EQ(waitOpacity(*wait->view()), 1);
    EXPECT_TRUE(ui.findByText("正在删除"));
    EXPECT_FALSE(ui.findByText("正在加载"));
    // Going back to an empty message undoes the message look on a pop-up that is already showing:
    // the mask turns white again and the old text disappears.
    wait->showMessage("", false);
    EXPECT_EQ(wait->maskView()->backgroundColor(), Color::white());
    EXPECT_FALSE(ui.findByText("正在删除"));
}

TEST_F(WaitProgressTest, ClosingAtOnceOrFadingRunsTheBlockAfterAndItCanShowAgain) {
    int closed = 0;
    wait->showMessage("正在加载", false);
    // Without animation the block runs inside the call, after the view has left the host. The
    // count is therefore 1 without any step of the clock.
    wait->dismiss(false, [&] {
        EXPECT_FALSE(wait->view()->superview());
        ++closed;
    });
    EXPECT_EQ(closed, 1);

    wait->showMessage("", false);
    EXPECT_EQ(wait->view()->superview(), host);
    wait->dismiss(true, [&] { ++closed; });
    // The fade is still running after 0.2 seconds and is over by 0.3. Until then the view stays in
    // the host and the block has not run.
    advanceAndRun(0.2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(wait->view()->superview(), host);
    advanceAndRun(0.1);
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(wait->view()->superview());

    // A reset of all pop-ups takes it away too.
    wait->showMessage("正在加载", false);
    // This works because showing the pop-up also lists it with the manager as a mask layer.
    PopViewManager::instance().clearAllMaskLayer();
    EXPECT_FALSE(wait->view()->superview());
}

TEST_F(WaitProgressTest, AViewGoneBeforeTheFirstShowingShowsNothing) {
    // The lambda holds the test's only reference to the host, which ends when it returns. The
    // pop-up must not keep the host alive, and showMessage must cope with its absence.
    const auto gone = [] {
        auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
        return std::dynamic_pointer_cast<Wait>(getWaitProgress(view));
    }();
    gone->showMessage("正在加载", true);
    EXPECT_FALSE(gone->view()->superview());
    EXPECT_FALSE(ui.findByText("正在加载"));
}

}  // namespace
