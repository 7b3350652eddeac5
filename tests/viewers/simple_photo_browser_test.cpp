// The simple viewer over a window: its close button, the zoom of a small image, closing on a tap
// and the bound on reusable pages.
#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/kits/photo_browser_photo.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "support/clock_fixture.h"
#include "viewers/CloudPhotoBrowserExtensions.h"
#include "viewers/SimplePhotoBrowser.h"
#include "viewer_support.h"

namespace {

class SimplePhotoBrowserTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        platform::ui::Screen::main().selectDevice("phone");
        platform::Device::setProfile({});
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        window->makeKeyAndVisible();
        source = std::make_shared<viewertest::ListPhotoSource>();
    }
    void TearDown() override {
        viewer.reset();
        window->setHidden(true);
        CloudPhotoBrowserExtensions::uninstall();
        window.reset();
        ClockFixture::TearDown();
    }
    // `count` photos of 100 × 80 points, shown over the window like the backup screens do.
    void open(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            source->photos.push_back(std::make_shared<platform::kits::PhotoBrowserPhoto>(
                platform::Image::fromColor({0.1, 0.5, 0.2, 1}, {100, 80})));
        viewer = std::make_shared<SimplePhotoBrowser>(std::static_pointer_cast<platform::kits::PhotoBrowserDataSource>(source));
        viewer->view()->setFrame(window->bounds());
        window->addSubview(viewer->view());
        viewer->reloadData();
        ui.advance(0.05);
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<viewertest::ListPhotoSource> source;
    std::shared_ptr<SimplePhotoBrowser> viewer;
    platform::ui::UIDriver ui;
};

TEST_F(SimplePhotoBrowserTest, CloseButtonReadsCloseAtItsFrame) {
    open(1);
    const auto button = viewer->closeBtn();
    // The close picture, labelled for the driver and screen readers, at its drawn size.
    EXPECT_EQ(button->accessibilityLabel(), "关闭");
    const auto image = button->image();
    ASSERT_TRUE(static_cast<bool>(image));
    EXPECT_EQ(button->frame(), (platform::Rect{{14, 30}, image.size()}));
    EXPECT_EQ(ui.findByLabel("关闭"), button);
    EXPECT_EQ(button->superview(), viewer->view());
}

TEST_F(SimplePhotoBrowserTest, SmallImageOpensAtOneAndADoubleTapZoomsToOneAndAHalf) {
    open(1);
    const auto page = viewer->pageDisplayedAtIndex(0);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->photoImageView()->image());
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1);
    EXPECT_DOUBLE_EQ(page->maximumZoomScale(), 2);
    page->handleSingleTap({50, 40});
    page->handleDoubleTap({50, 40});   // cancels the pending close
    ui.advance(1);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1.5);
    EXPECT_EQ(viewer->view()->superview(), window);
}

TEST_F(SimplePhotoBrowserTest, OneTapClosesAfterTheDelayWithAFadeAndReportsTheIndex) {
    open(3);
    viewer->setCurrentPhotoIndex(2);
    std::optional<std::uint64_t> closedAt;
    viewer->setCloseCallback([&](std::uint64_t index) { closedAt = index; });
    viewer->pageDisplayedAtIndex(2)->handleSingleTap({50, 40});
    ui.advance(0.15);
    EXPECT_FALSE(closedAt);
    ui.advance(0.1);
    EXPECT_EQ(closedAt, 2u);
    EXPECT_EQ(viewer->view()->superview(), window);
    ui.advance(0.35);
    EXPECT_EQ(viewer->view()->superview(), nullptr);
}

TEST_F(SimplePhotoBrowserTest, AtMostTwoPagesAreKeptForReuse) {
    open(12);
    const auto scroll = viewer->pagingScrollView();
    const double width = scroll->bounds().size.width;
    std::size_t made = 0;
    for (int index = 0; index < 12; index += 3) {
        scroll->setContentOffset({width * index, 0});
        viewer->tilePages();
        EXPECT_LE(viewer->recycledPages().size(), 2u);
        made = std::max(made, viewer->visiblePages().size() + viewer->recycledPages().size());
    }
    EXPECT_LE(made, 3u);
}

}  // namespace
