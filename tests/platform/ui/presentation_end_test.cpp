// A presentation always ends: dismissed before its transition finished, its completion still runs,
// with the dismissal, and nothing waits on it for good.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "logging_controller.h"

using namespace platform;
using namespace platform::ui;

namespace {

using uitest::Log;

// The base fixture logs the controllers' appearance calls; take() returns what was logged so far
// and empties the log.
class PresentationEndTest : public uitest::ControllerTest {};

TEST_F(PresentationEndTest, DismissedInTheTurnOfItsPresentationBothCompletionsRun) {
    struct Case {
        bool presentAnimated;
        bool dismissAnimated;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        // A failure names its case by two digits: 01 is presented without animation and dismissed
        // with it.
        SCOPED_TRACE(std::to_string(c.presentAnimated) + std::to_string(c.dismissAnimated));
        auto root = make("root");
        auto window = showRoot(root);
        auto modal = make("modal");
        root->presentViewController(modal, c.presentAnimated, [&] { log.push_back("presented"); });
        // Nothing runs between the two calls, so the dismissal arrives before even an unanimated
        // presentation has completed.
        root->dismissViewController(c.dismissAnimated, [&] { log.push_back("dismissed"); });
        advanceAndRun(ViewController::kTransitionDuration + 0.01);
        advanceAndRun(ViewController::kTransitionDuration + 0.01);   // anything left over would come now

        // The log marks animated appearance calls with a plus, and each half of the sequence
        // follows the flag of its own call.
        const std::string plus = c.dismissAnimated ? "+" : "";
        const std::string presentPlus = c.presentAnimated ? "+" : "";
        // The modal never gets didAppear and the root never gets didDisappear, since the
        // presentation was cut short. Both completions come after the last appearance call, the
        // presentation's first.
        EXPECT_EQ(take(), (Log{"modal loadView", "modal didLoad", "root willDisappear" + presentPlus,
                               "modal willAppear" + presentPlus, "modal willDisappear" + plus,
                               "root willAppear" + plus, "modal didDisappear" + plus, "root didAppear" + plus,
                               "presented", "dismissed"}));
        EXPECT_FALSE(modal->isBeingPresented());
        EXPECT_FALSE(modal->isBeingDismissed());
        EXPECT_EQ(root->presentedViewController(), nullptr);
        // The root's view alone is left in the window, so the modal's view was taken out.
        EXPECT_EQ(window->subviews(), std::vector<std::shared_ptr<View>>{root->view()});

        // The presenter presents again as usual.
        int again = 0;
        root->presentViewController(modal, false, [&] { ++again; });
        advanceAndRun(0);
        EXPECT_EQ(again, 1);
        root->dismissViewController(false);
        advanceAndRun(0);
        // Empties the log, so the next case starts from nothing.
        take();
    }
}

TEST_F(PresentationEndTest, DismissedDuringItsAnimationItCompletesWithTheDismissal) {
    auto root = make("root");
    showRoot(root);
    auto modal = make("modal");
    int presented = 0;
    int dismissed = 0;
    root->presentViewController(modal, true, [&] { ++presented; });
    advanceAndRun(0.1);
    // The dismissal is asked of the modal itself here, not of its presenter, 0.1 s into a
    // presentation of 0.35 s.
    modal->dismissViewController(true, [&] {
        EXPECT_EQ(presented, 1);   // the presentation's completion came first
        ++dismissed;
    });
    // The presentation's own end passes without it.
    advanceAndRun(ViewController::kTransitionDuration - 0.05);
    // The clock is at 0.1 + 0.3 = 0.4 s: past 0.35 s, where the presentation would have ended, but
    // before 0.45 s, where the dismissal ends.
    EXPECT_EQ(presented, 0);
    advanceAndRun(0.1);
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(dismissed, 1);
    advanceAndRun(1);
    // After another second both counts are still 1, so neither completion runs twice.
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(PresentationEndTest, APresentationAnewIsNotEndedByTheOneDismissedBeforeIt) {
    auto root = make("root");
    showRoot(root);
    auto modal = make("modal");
    Log completions;
    root->presentViewController(modal, true, [&] { completions.push_back("first"); });
    advanceAndRun(0.1);
    root->dismissViewController(false, [&] { completions.push_back("dismissed"); });
    // An unanimated dismissal needs no time to pass, just a turn of the loop, and it brings the
    // first presentation's completion along.
    advanceAndRun(0);
    EXPECT_EQ(completions, (Log{"first", "dismissed"}));
    take();

    root->presentViewController(modal, true, [&] { completions.push_back("second"); });
    // The first presentation's end (0.35 s after it began) leaves the second one running.
    advanceAndRun(ViewController::kTransitionDuration - 0.1 + 0.01);
    // The clock is at 0.36 s from the first start, while the second presentation, begun at 0.1 s,
    // is 0.26 s in and ends at 0.45 s. An end tied to the modal instead of to one presentation
    // would have finished it here.
    EXPECT_EQ(completions, (Log{"first", "dismissed"}));
    EXPECT_TRUE(modal->isBeingPresented());
    EXPECT_EQ(take(), (Log{"root willDisappear+", "modal willAppear+"}));
    advanceAndRun(0.1);
    // Now at 0.46 s, the second presentation has run its full length and completes by itself.
    EXPECT_EQ(completions, (Log{"first", "dismissed", "second"}));
    EXPECT_FALSE(modal->isBeingPresented());
    EXPECT_EQ(take(), (Log{"modal didAppear+", "root didDisappear+"}));
    EXPECT_EQ(root->presentedViewController(), modal);
    root->dismissViewController(false);
    advanceAndRun(0);
}

}  // namespace
