// The viewers as drawn: the phone viewer with its operation bar, the tablet viewer with its tool
// bar and counter, and the simple viewer over a window.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/kits/photo_browser.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/toolbar.h"
#include "viewer_support.h"
#include "viewers/CloudPhotoBrowser.h"
#include "viewers/SimplePhotoBrowser.h"

namespace viewertest {
namespace {

// The colour drawn at a point of the screen (in points).
platform::Color renderColorAt(const platform::Image& shot, platform::Point point) {
    const double scale = shot.scale();
    return shot.pixelColor(static_cast<int>(point.x * scale), static_cast<int>(point.y * scale));
}

bool renderNear(platform::Color a, platform::Color b, double tolerance = 0.08) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

const platform::Color kPictureColour{0.2, 0.4, 0.8, 1};   // the emulator's small.jpg

class PhotoViewerRenderTest : public ViewerWindowFixture {
protected:
    std::shared_ptr<CloudPhotoBrowser> pushLoaded(std::size_t count) {
        std::vector<std::shared_ptr<BrowserPhoto>> list;
        const auto remote = remoteFile("small.jpg");
        for (std::size_t i = 0; i < count; ++i) {
            auto file = std::make_shared<CARespFile>(*remote);
            list.push_back(BrowserPhoto::photoWithFile(file));
        }
        auto viewer = std::make_shared<CloudPhotoBrowser>(list);
        navigation->pushViewController(viewer, false);
        ui.advance(0);
        EXPECT_TRUE(waitFor([&] {
            const auto page = viewer->pageDisplayingPhoto(viewer->myPhoto());
            return page && page->photoImageView()->image();
        }));
        ui.advance(0.5);
        return viewer;
    }
    // The middle of a view, in window points.
    static platform::Point renderMiddle(platform::ui::View& view) {
        const auto b = view.bounds();
        return view.convertPointToView({b.size.width / 2, b.size.height / 2}, nullptr);
    }
};

TEST_F(PhotoViewerRenderTest, PhoneViewerDrawsThePhotoAndTheOperationBar) {
    useDevice(false);
    const auto viewer = pushLoaded(2);
    const auto shot = ui.screenshot();
    const auto page = viewer->pageDisplayingPhoto(viewer->myPhoto());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(renderNear(renderColorAt(shot, renderMiddle(*page->photoImageView())), kPictureColour));
    ASSERT_NE(viewer->opToolView, nullptr);
    // The bar is opaque and light at the bottom of the screen, with its four entries.
    const double height = window->bounds().size.height;
    EXPECT_TRUE(renderNear(renderColorAt(shot, {5, height - 5}), platform::Color::white(), 0.15));
    for (const char* text : {"分享", "存本地", "删除", "更多"}) EXPECT_NE(pictureButton(ui, text), nullptr) << text;
}

TEST_F(PhotoViewerRenderTest, TabletViewerDrawsTheToolBarAndTheCounter) {
    useDevice(true);
    const auto viewer = pushLoaded(2);
    const auto shot = ui.screenshot();
    const auto page = viewer->pageDisplayingPhoto(viewer->myPhoto());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(renderNear(renderColorAt(shot, renderMiddle(*page->photoImageView())), kPictureColour));
    ASSERT_NE(viewer->toolbar, nullptr);
    ASSERT_EQ(viewer->toolbar->superview(), viewer->view());
    const auto bar = viewer->toolbar->convertRectToView(viewer->toolbar->bounds(), nullptr);
    EXPECT_EQ(bar.origin.y + bar.size.height, window->bounds().size.height);
    EXPECT_TRUE(renderNear(renderColorAt(shot, {bar.origin.x + 2, bar.origin.y + bar.size.height / 2}),
                           platform::Color::white(), 0.15));
    // The counter replaces the placeholder at the first reload.
    EXPECT_EQ(ui.findByText("1/2"), nullptr);
    viewer->reloadData();
    ui.advance(0.5);
    EXPECT_NE(ui.findByText("1/2"), nullptr);
    // The page stays clear of the navigation bar and the tool bar.
    const auto paging = viewer->pagingScrollView()->convertRectToView(viewer->pagingScrollView()->bounds(), nullptr);
    EXPECT_LE(paging.origin.y + paging.size.height, bar.origin.y);
}

// A tablet viewer in a column narrower than the window (the detail column) draws nothing beside
// its column, and when the column's width changes on another page (full screen and back) the
// pages follow the new width on that same page.
TEST_F(PhotoViewerRenderTest, TabletViewerStaysInItsColumnAndFollowsItsWidth) {
    useDevice(true);
    window->setBackgroundColor(platform::Color::white());
    const double height = window->bounds().size.height;
    const platform::Rect column{{320, 0}, {448, height}};
    navigation->view()->setFrame(column);
    const auto viewer = pushLoaded(3);
    viewer->view()->setFrame(navigation->view()->bounds());
    ui.advance(0.5);
    // Nothing black left of the column: the paging area's gap is not drawn over the list beside it.
    EXPECT_TRUE(renderNear(renderColorAt(ui.screenshot(), {column.origin.x - 4, height / 2}), platform::Color::white(), 0.15));

    const auto pageWidthAt = [&](std::uint64_t index) {
        const auto page = viewer->pageDisplayedAtIndex(index);
        return page ? page->frame().size.width : -1.0;
    };
    const auto widen = [&](double width) {
        viewer->view()->setFrame({{0, 0}, {width, height}});
        viewer->view()->layoutIfNeeded();
        ui.advance(0.5);
    };
    widen(768);
    viewer->setCurrentPhotoIndex(2);   // a swipe to the last photo while wide
    ui.advance(0.5);
    EXPECT_EQ(pageWidthAt(2), 768);
    widen(448);
    EXPECT_EQ(viewer->currentIndex(), 2u);
    ASSERT_EQ(pageWidthAt(2), 448);
    const auto page = viewer->pageDisplayedAtIndex(2);
    EXPECT_EQ(page->frame().origin.x, 2 * (448 + 2 * platform::kits::PhotoBrowser::kPadding) + platform::kits::PhotoBrowser::kPadding);
    EXPECT_EQ(viewer->pagingScrollView()->contentOffset().x, page->frame().origin.x - platform::kits::PhotoBrowser::kPadding);
    EXPECT_LE(page->photoImageView()->frame().size.width, 448);
}

TEST_F(PhotoViewerRenderTest, SimpleViewerDimsTheWindowAndShowsItsCloseButton) {
    useDevice(false);
    window->setBackgroundColor(platform::Color::white());
    const auto source = std::make_shared<ListPhotoSource>();
    source->photos.push_back(
        std::make_shared<platform::kits::PhotoBrowserPhoto>(platform::Image::fromColor({0.9, 0.1, 0.1, 1}, {100, 80})));
    const auto simple = std::make_shared<SimplePhotoBrowser>(std::static_pointer_cast<platform::kits::PhotoBrowserDataSource>(source));
    simple->view()->setFrame(window->bounds());
    window->addSubview(simple->view());
    simple->reloadData();
    ui.advance(0.5);
    const auto shot = ui.screenshot();
    const auto middle = renderMiddle(*window);
    // The small photo is centred on the dark page; no tool bar at the bottom.
    EXPECT_TRUE(renderNear(renderColorAt(shot, middle), {0.9, 0.1, 0.1, 1}));
    EXPECT_TRUE(renderNear(renderColorAt(shot, {middle.x, 100}), platform::Color::black()));
    EXPECT_TRUE(renderNear(renderColorAt(shot, {middle.x, window->bounds().size.height - 5}), platform::Color::black()));
    const auto close = std::dynamic_pointer_cast<platform::ui::Button>(ui.findByLabel("关闭"));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(static_cast<bool>(close->image()));
    EXPECT_EQ(close->frame(), (platform::Rect{{14, 30}, close->image().size()}));
    simple->view()->removeFromSuperview();
}

}  // namespace
}  // namespace viewertest
