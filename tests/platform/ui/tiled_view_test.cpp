/*
 * Draws a tiled view twice and checks that its tiles are drawn off the main thread, once each. The
 * first draw starts the tiles, the main loop then runs until all are done, and the second draw
 * must show them without asking again. The drawing threads and the test share the list of
 * requested rects, so both sides lock it. A separate test sets and clears the network activity
 * flag.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/context.h"
#include "platform/ui/network_activity.h"
#include "platform/ui/tiled_view.h"
#include "support/clock_fixture.h"

namespace {

class RecordingTiledView : public platform::ui::TiledView {
public:
    using TiledView::TiledView;
    std::mutex mutex;
    std::vector<platform::Rect> asked;
    // Starts true and can only be cleared, so a single call on the main thread is enough to fail
    // the check.
    std::atomic<bool> offMain{true};
    void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override {
        if (platform::RunLoop::isMainThread()) offMain = false;
        {
            std::lock_guard lock(mutex);
            asked.push_back(rect);
        }
        context.setFillColor({0, 1, 0, 1});
        context.fillRect(rect);
    }
};

TEST(TiledViewTest, TilesAreDrawnOnDrawingThreadsAndShownOnceReady) {
    auto view = std::make_shared<RecordingTiledView>(platform::Rect(0, 0, 600, 300));
    platform::GraphicsContext first(platform::Size{600, 300}, 1);
    view->draw(first, platform::Rect(0, 0, 600, 300));
    // 600 points need three columns (256 + 256 + 88) and 300 need two rows (256 + 44). The sum is
    // checked because tiles may finish before this line runs.
    EXPECT_EQ(view->pendingTileCount() + view->drawnTileCount(), 3 * 2);   // 256-pixel tiles
    ASSERT_TRUE(testsupport::runMainUntil([&] { return view->drawnTileCount() == 6; }));
    EXPECT_TRUE(view->offMain);
    {
        std::lock_guard lock(view->mutex);
        EXPECT_EQ(view->asked.size(), 6u);
    }
    platform::GraphicsContext second(platform::Size{600, 300}, 1);
    view->draw(second, platform::Rect(0, 0, 600, 300));
    // The context is new, so green at (590, 290), inside the last tile of the last row, can only
    // come from a tile drawn earlier.
    EXPECT_GT(second.makeImage().pixelColor(590, 290).green, 0.9);
    {
        std::lock_guard lock(view->mutex);
        EXPECT_EQ(view->asked.size(), 6u);   // drawn tiles are kept
    }
}

TEST(TiledViewTest, NetworkActivityFlag) {
    platform::ui::NetworkActivityIndicator::setVisible(true);
    EXPECT_TRUE(platform::ui::NetworkActivityIndicator::isVisible());
    platform::ui::NetworkActivityIndicator::setVisible(false);
    EXPECT_FALSE(platform::ui::NetworkActivityIndicator::isVisible());
}

}  // namespace
