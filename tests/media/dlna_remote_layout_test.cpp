// The remote controls' layouts, as a person sees them: the transport buttons spaced evenly.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/nib.h"
#include "platform/ui/view.h"

namespace {

using platform::ui::View;

// The frame, in the root's coordinates, of the view with that accessibility label.
std::optional<platform::Rect> frameOf(const std::shared_ptr<View>& root, const std::string& label) {
    std::vector<std::shared_ptr<View>> pending{root};
    while (!pending.empty()) {
        const auto view = pending.back();
        pending.pop_back();
        if (view->accessibilityLabel() == label)
            return view->superview() ? view->superview()->convertRectToView(view->frame(), root.get()) : view->frame();
        for (const auto& sub : view->subviews()) pending.push_back(sub);
    }
    return std::nullopt;
}

TEST(DlnaRemoteLayoutTest, TheTransportButtonsAreSpacedEvenlyOnEveryRemote) {
    for (const char* nib : {"DlnaCtrViewController", "DlnaCtrViewController_iPad", "MediaDlnaCtrViewController",
                            "PhotoDlnaCtrViewController"}) {
        SCOPED_TRACE(nib);
        const auto objects = platform::ui::Nib::load(nib);
        ASSERT_FALSE(objects.empty());
        const auto root = std::dynamic_pointer_cast<View>(objects.front());
        ASSERT_TRUE(root);
        std::vector<platform::Rect> frames;
        for (const char* label : {"上一个", "播放", "停止", "下一个"}) {
            const auto frame = frameOf(root, label);
            ASSERT_TRUE(frame) << label;
            frames.push_back(*frame);
        }
        const double gap = frames[1].minX() - frames[0].maxX();
        EXPECT_GT(gap, 8);
        for (std::size_t i = 1; i + 1 < frames.size(); ++i)
            EXPECT_NEAR(frames[i + 1].minX() - frames[i].maxX(), gap, 0.5) << "after button " << i;
        // One line: their middles at one height.
        for (const auto& frame : frames) EXPECT_NEAR(frame.midY(), frames[1].midY(), 0.5);
        // Centred on the screen.
        EXPECT_NEAR((frames.front().minX() + frames.back().maxX()) / 2, root->bounds().midX(), 0.5);
    }
}

}  // namespace
