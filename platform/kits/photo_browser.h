// The full-screen photo browser base: a paging scroll view of zooming page views over a list of
// photo records (or a data source), with visible and recycled pages, neighbours preloaded, a tool
// bar at the bottom and bars toggled by a single tap. Subclasses replace the steps marked virtual.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Timer;
}  // namespace platform

namespace platform::ui {
class ImageView;
class Toolbar;
class ActivityIndicatorView;
}  // namespace platform::ui

namespace platform::kits {

class PhotoBrowserPhoto;
class PhotoBrowser;

class PhotoBrowserDataSource {
public:
    virtual ~PhotoBrowserDataSource() = default;
    virtual std::uint64_t numberOfPhotosInPhotoBrowser(PhotoBrowser& browser) = 0;
    virtual std::shared_ptr<PhotoBrowserPhoto> photoBrowserPhotoAtIndex(PhotoBrowser& browser, std::uint64_t index) = 0;
};

// One page: a zooming scroll view around the photo's image view.
class PhotoZoomingView : public ui::ScrollView, public ui::ScrollViewDelegate {
public:
    explicit PhotoZoomingView(const std::shared_ptr<PhotoBrowser>& browser);
    ~PhotoZoomingView() override;

    std::shared_ptr<PhotoBrowser> photoBrowser() const { return photoBrowser_.lock(); }
    const std::shared_ptr<ui::ImageView>& photoImageView() const { return photoImageView_; }
    std::uint64_t index() const { return index_; }
    void setIndex(std::uint64_t index) { index_ = index; }
    std::shared_ptr<PhotoBrowserPhoto> photo() const { return photo_; }
    void setPhoto(std::shared_ptr<PhotoBrowserPhoto> photo);

    // The image of the browser for the photo, shown fitted; none shows the loading state.
    void displayImage();
    void displayImageFailure();
    bool showsFailure() const { return showsFailure_; }
    virtual void prepareForReuse();
    virtual bool displayingVideo() const { return false; }

    static constexpr const char* kClassName = "PhotoZoomingView";
    static constexpr const char* kZoomScalesHook = "PhotoZoomingView::setMaxMinZoomScalesForCurrentBounds";
    static constexpr const char* kInitialZoomHook = "PhotoZoomingView::initialZoomScaleWithMinScale";
    static constexpr const char* kDoubleTapHook = "PhotoZoomingView::handleDoubleTap";
    std::string_view className() const override { return kClassName; }

    // Zoom limits for the current bounds and the scale a page opens at; both hookable.
    void setMaxMinZoomScalesForCurrentBounds();
    double initialZoomScaleWithMinScale();
    // Taps on the photo: the single tap asks the browser to toggle its bars after 0.2 s; the
    // double tap (hookable) zooms in or back.
    virtual void handleSingleTap(Point touch);
    void handleDoubleTap(Point touch);

protected:
    // The page view's own steps behind the hooks.
    virtual void zoomScalesForCurrentBounds();
    virtual double fittedInitialZoomScale();
    virtual void zoomOnDoubleTap(Point touch);

public:

    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
    // Keeps a photo smaller than the page centred in it.
    void layoutSubviews() override;

    std::shared_ptr<ui::View> captionView;
    std::shared_ptr<ui::View> playButton;
    std::shared_ptr<ui::View> selectedButton;

private:
    std::weak_ptr<PhotoBrowser> photoBrowser_;
    std::shared_ptr<ui::ImageView> photoImageView_;
    std::shared_ptr<PhotoBrowserPhoto> photo_;
    std::uint64_t index_ = 0;
    bool showsFailure_ = false;
};

class PhotoBrowser : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    static constexpr const char* kClassName = "PhotoBrowser";
    std::string_view className() const override { return kClassName; }
    static constexpr double kPadding = 10;
    static constexpr double kToggleDelay = 0.2;

    explicit PhotoBrowser(std::vector<std::shared_ptr<PhotoBrowserPhoto>> photos);
    explicit PhotoBrowser(const std::shared_ptr<PhotoBrowserDataSource>& dataSource);
    ~PhotoBrowser() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // A view whose width changed (a column given back after full screen, a rotation) lays its
    // pages out again for the new width, on the same photo.
    void viewWillLayoutSubviews() override;

    // The photo list given at creation; subclasses replace it then reload.
    const std::vector<std::shared_ptr<PhotoBrowserPhoto>>& photos() const { return photos_; }
    void setPhotos(std::vector<std::shared_ptr<PhotoBrowserPhoto>> photos) { photos_ = std::move(photos); }

    virtual std::uint64_t numberOfPhotos();
    virtual std::shared_ptr<PhotoBrowserPhoto> photoAtIndex(std::uint64_t index);
    std::uint64_t currentIndex() const { return currentPageIndex_; }
    void setCurrentPhotoIndex(std::uint64_t index);
    // Re-reads the list, keeps the current index within the last photo and lays out again.
    void reloadData();

    // Steps subclasses replace.
    virtual void performLayout();
    virtual void updateNavigation();
    virtual void tilePages();
    virtual void configurePage(const std::shared_ptr<PhotoZoomingView>& page, std::uint64_t index);
    virtual std::shared_ptr<PhotoZoomingView> makePage();
    virtual void setControlsHidden(bool hidden, bool animated, bool permanent);
    virtual void toggleControls();
    virtual Rect frameForPagingScrollView();
    virtual bool presentingViewControllerPrefersStatusBarHidden() const { return false; }
    virtual Image imageForPhoto(const std::shared_ptr<PhotoBrowserPhoto>& photo);
    virtual void handlePhotoLoadingDidEnd(const std::shared_ptr<PhotoBrowserPhoto>& photo);
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // The single tap's request, run after kToggleDelay unless cancelled (a double tap cancels it).
    void scheduleToggleControls();
    void cancelToggleControls();
    bool toggleScheduled() const { return toggleTimer_ != nullptr; }

    std::shared_ptr<PhotoZoomingView> pageDisplayedAtIndex(std::uint64_t index) const;
    std::shared_ptr<PhotoZoomingView> pageDisplayingPhoto(const std::shared_ptr<PhotoBrowserPhoto>& photo) const;
    bool isDisplayingPageForIndex(std::uint64_t index) const { return pageDisplayedAtIndex(index) != nullptr; }
    std::shared_ptr<PhotoZoomingView> dequeueRecycledPage();
    void loadAdjacentPhotosIfNecessary(const std::shared_ptr<PhotoBrowserPhoto>& photo);
    virtual void didStartViewingPageAtIndex(std::uint64_t index);
    Rect frameForPageAtIndex(std::uint64_t index);
    Size contentSizeForPagingScrollView();
    Rect frameForToolbarAtOrientation(bool landscape);
    bool areControlsHidden() const { return controlsHidden_; }

    bool displayActionButton = true;
    bool alwaysShowControls = false;

    // Internals the viewers reach.
    const std::shared_ptr<ui::ScrollView>& pagingScrollView() const { return pagingScrollView_; }
    std::vector<std::shared_ptr<PhotoZoomingView>>& visiblePages() { return visiblePages_; }
    std::vector<std::shared_ptr<PhotoZoomingView>>& recycledPages() { return recycledPages_; }
    std::shared_ptr<ui::Toolbar> toolbar;
    bool viewIsActive = false;
    bool performingLayout = false;
    bool rotating = false;
    bool leaveStatusBarAlone = false;
    bool didLeaveParent = false;
    std::uint64_t pageIndexBeforeRotation = 0;
    std::uint64_t currentPageIndex_ = 0;
    std::uint64_t previousPageIndex_ = UINT64_MAX;

protected:
    std::shared_ptr<PhotoBrowserDataSource> dataSource() const { return dataSource_.lock(); }

private:
    std::vector<std::shared_ptr<PhotoBrowserPhoto>> photos_;
    std::weak_ptr<PhotoBrowserDataSource> dataSource_;
    bool usesDataSource_ = false;
    std::shared_ptr<ui::ScrollView> pagingScrollView_;
    std::vector<std::shared_ptr<PhotoZoomingView>> visiblePages_;
    std::vector<std::shared_ptr<PhotoZoomingView>> recycledPages_;
    std::shared_ptr<NotificationCenter::Token> loadingToken_;
    std::shared_ptr<Timer> toggleTimer_;
    bool controlsHidden_ = false;
};

}  // namespace platform::kits
