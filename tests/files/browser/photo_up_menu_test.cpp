// The photo upload menu over the file browser: its three rows (two when only photos are wanted),
// the choices it reports, and its toggling from the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "files/browser/RightPhotoUpMaskViewController.h"
#include "files/browser/browser_test_support.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace browsertest {
namespace {

class PhotoUpRecorder : public RightPhotoUpMaskViewDelegate {
public:
    void PhotoUpType(std::int32_t type) override { choices.push_back(type); }
    std::vector<std::int32_t> choices;
};

TEST_F(BrowserTest, ThePhotoUpMenuOffersPhotoAndVideoUploadsAndReportsTheChoice) {
    const auto screen = show(folderId("Paged"));
    screen->showRightPhotoUpMaskView();
    ui.advance(1);
    const auto menu = screen->rightPhotoUpMaskView;
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->view()->window());
    for (const char* text : {"拍照上传", "照片上传", "视频上传"}) EXPECT_NE(ui.findByText(text), nullptr) << text;
    EXPECT_TRUE(menu->sortView->isHidden());
    EXPECT_EQ(menu->selectTooleView->frame(), menu->sortView->frame());   // three consecutive rows
    for (const auto& button : {menu->upBtn, menu->createFolderBtn, menu->selectBtn}) {   // the rows' artwork
        EXPECT_FALSE(button->image().isNull());
        EXPECT_FALSE(button->image(platform::ui::ControlState::Highlighted).isNull());
    }
    // Rendered: the panel stands at the right edge over the window.
    const auto picture = ui.screenshot();
    const double scale = static_cast<double>(picture.pixelWidth()) / window->bounds().width();
    const auto panel = picture.pixelColor(static_cast<int>((window->bounds().width() - 5) * scale),
                                          static_cast<int>(window->bounds().height() / 2 * scale));
    EXPECT_LT(panel.red, 0.3);
    if (const char* dir = std::getenv("CV_SCREENSHOT_DIR")) ui.saveScreenshot(std::string(dir) + "/photo-up-menu.png");

    // The choices by row: 1 take a photo, 2 photos, 3 videos; the hidden sort row sends 0.
    const auto recorder = std::make_shared<PhotoUpRecorder>();
    menu->setPhotoUpDelegate(recorder);
    ui.tap("拍照上传");
    ui.tap("照片上传");
    ui.tap("视频上传");
    menu->buttonClick(*menu->sortBtn);
    EXPECT_EQ(recorder->choices, (std::vector<std::int32_t>{1, 2, 3, 0}));
    EXPECT_TRUE(menu->view()->window());   // the delegate hides it, not the menu

    // The screen's second call hides it.
    screen->showRightPhotoUpMaskView();
    ui.advance(1);
    EXPECT_FALSE(menu->view()->window());
}

TEST_F(BrowserTest, APhotoOnlyMenuLeavesItsThirdRowEmpty) {
    auto menu = RightPhotoUpMaskViewController::initRightMaskView();
    menu->setUploadPhotoOnly(true);
    menu->loadViewIfNeeded();
    EXPECT_TRUE(menu->selectBtn->isHidden());
    EXPECT_EQ(menu->selectLable->text(), "");
    EXPECT_EQ(menu->upLable->text(), "拍照上传");
    EXPECT_EQ(menu->createFolderLable->text(), "照片上传");
}

}  // namespace
}  // namespace browsertest
