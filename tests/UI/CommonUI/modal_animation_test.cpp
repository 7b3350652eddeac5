/*
 * Checks commits that keep the caller waiting until their animations are over. As nothing after
 * such a commit runs in the meantime, each test posts its steps to the main run loop beforehand,
 * and those steps move the clock while the commit waits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/popups/ModalAnimationHelper.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/layer.h"
#include "platform/ui/ui_fixture.h"
#include "window_test_support.h"

using platform::ui::Layer;
using platform::ui::View;

namespace {

using ModalAnimationTest = commonuitest::WindowTest;

}  // namespace

TEST_F(ModalAnimationTest, TransactionCommitReturnsAfterItsAnimationsEnd) {
    auto layer = std::make_shared<Layer>();
    window->layer()->addSublayer(layer);
    std::vector<std::string> log;
    // At 0.3 the 0.5 second animation is still running, so the commit must go on waiting. The
    // nested step brings the clock to 0.8, and only then may it return.
    platform::RunLoop::main().post([&] {
        ui.advance(0.3);
        log.push_back("mid");
        platform::RunLoop::main().post([&] {
            ui.advance(0.5);
            log.push_back("end");
        });
    });
    ModalAnimationHelper::beginModalAnimations(0.5);
    layer->setOpacity(0.2);
    ModalAnimationHelper::commitModalAnimations();
    EXPECT_EQ(log, (std::vector<std::string>{"mid", "end"}));
    EXPECT_FLOAT_EQ(layer->opacity(), 0.2f);
    layer->removeFromSuperlayer();
}

TEST_F(ModalAnimationTest, ViewCommitReturnsAlsoWhenTheAnimationEndsEarly) {
    auto view = std::make_shared<View>(platform::Rect(0, 0, 50, 50));
    window->addSubview(view);
    std::vector<std::string> log;
    platform::RunLoop::main().post([&] {
        ui.advance(0.1);
        log.push_back("removed");
        // Ends the ten-second animation after 0.1 seconds. No other step moves the clock, so the
        // commit can return only because removal counts as an end.
        view->layer()->removeAllAnimations();
    });
    View::beginAnimations("move");
    View::setAnimationDuration(10);
    view->setFrame({100, 100, 50, 50});
    ModalAnimationHelper::commitModalViewAnimations();
    EXPECT_EQ(log, (std::vector<std::string>{"removed"}));

    // Zero duration: back right after the stop event.
    View::beginAnimations("none");
    // No step is posted this time, so a commit that waited for the clock would hang here.
    View::setAnimationDuration(0);
    view->setAlpha(0.5);
    ModalAnimationHelper::commitModalViewAnimations();
    EXPECT_DOUBLE_EQ(view->alpha(), 0.5);
}
