// The fly-to-transfers animation after a confirmed download: the visible chosen rows' icons go to
// the transfer entry on phones, one view for one icon and another for several; rows out of view,
// a missing entry and tablets show nothing. The animation views take themselves away once the icons
// have arrived.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CmnLib/AnimationBlocks.h"
#include "files/browser/DownloadAnimationLayerViews.h"
#include "transfer/screens/TransferControl.h"
#include "files/browser/browser_test_support.h"
#include "platform/ui/alert_view.h"

namespace browsertest {
namespace {

CAFileList animationFiles(int count) {
    CAFileList list;
    for (int i = 0; i < count; ++i) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = 950000 + i;
        file->fileName = "d" + std::to_string(i) + ".txt";
        file->md5 = "0123456789abcdef0123456789abcdef";
        list.push_back(std::move(file));
    }
    return list;
}

// The download prompt's answer for the rows (1-based).
void confirmDownloadOf(FileBrowserController& screen, std::initializer_list<std::int64_t> rows) {
    screen.setFbState(1);
    for (const auto row : rows) screen.selectedIndexPaths.push_back(FileBrowserController::getIndexPathWithIndex(row));
    platform::ui::AlertView prompt("", "是否下载?", "取消");
    prompt.setTag(0);
    screen.alertViewClickedButtonAtIndex(prompt, 1);
}

class DownloadAnimationTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        CAAnimationBlocks::initBlocks();
    }

    void TearDown() override {
        TransferControl_iphone::instance().resetEntrance();
        BrowserTest::TearDown();
    }

    std::shared_ptr<FileBrowserController> showFiles(int count) {
        const std::int64_t folder = folderId("Paged");
        auto screen = show(folder);
        postList(folder, 0, animationFiles(count));
        settle();
        return screen;
    }

    bool animationViewLeft() {
        return ui.findByClass("SingleDownloadAnimationLayerView") || ui.findByClass("MutilDownloadAnimationLayerView");
    }

    // An entry button on screen, as a navigation bar holds it.
    std::shared_ptr<TransferEntranceView> placeEntry() {
        auto entry = TransferControl_iphone::instance().createTransferEntranceView();
        entry->setFrame({270, 24, 40, 40});
        window->addSubview(entry);
        return entry;
    }
};

TEST_F(DownloadAnimationTest, VisibleRowsFlyToTheEntryOnePictureOrSeveral) {
    const auto screen = showFiles(40);
    TransferControl_iphone::instance().resetEntrance();   // the navigation bar's own entry forgotten

    confirmDownloadOf(*screen, {1, 2});   // no entry on screen: nothing flies
    EXPECT_FALSE(animationViewLeft());
    EXPECT_EQ(screen->fbState(), 0);
    EXPECT_TRUE(screen->downloadSelects.empty());

    const auto entry = placeEntry();
    confirmDownloadOf(*screen, {1, 2});
    EXPECT_TRUE(ui.findByClass("MutilDownloadAnimationLayerView"));
    ui.advance(1);
    EXPECT_FALSE(animationViewLeft());
    confirmDownloadOf(*screen, {3});
    EXPECT_TRUE(ui.findByClass("SingleDownloadAnimationLayerView"));
    ui.advance(1);
    EXPECT_FALSE(animationViewLeft());
    confirmDownloadOf(*screen, {40});   // out of view
    EXPECT_FALSE(animationViewLeft());
    EXPECT_EQ(screen->fbState(), 0);
    entry->removeFromSuperview();
}

class TabletDownloadAnimationTest : public DownloadAnimationTest {
protected:
    const char* device() const override { return "tablet"; }
};

TEST_F(TabletDownloadAnimationTest, ATabletShowsNoAnimation) {
    const auto entry = placeEntry();
    const auto screen = showFiles(3);
    confirmDownloadOf(*screen, {1, 2});
    EXPECT_FALSE(animationViewLeft());
    EXPECT_TRUE(screen->downloadSelects.empty());
    EXPECT_EQ(screen->fbState(), 0);
}

}  // namespace
}  // namespace browsertest
