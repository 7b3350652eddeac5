/*
 * Shows photos one per page in a sideways paging scroll view and fits, centres and zooms each one.
 * tilePages decides which pages exist for the current offset, and configurePage gives each its
 * frame, index and photo. The page then asks the browser for the image; when there is none yet a
 * load starts, and the notification at its end leads back to the same page. The current index, the
 * paging view's offset and the list of visible pages must agree, so layout code sets
 * performingLayout while it moves them to keep the scroll callback out.
 */
#include "platform/kits/photo_browser.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/kits/photo_browser_photo.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/toolbar.h"

namespace platform::kits {

CV_REGISTER_CLASS(PhotoZoomingView, PhotoZoomingView::kClassName, "UIScrollView");
CV_REGISTER_CLASS(PhotoBrowser, PhotoBrowser::kClassName, "UIViewController");

// --- Page view

PhotoZoomingView::PhotoZoomingView(const std::shared_ptr<PhotoBrowser>& browser)
    : photoBrowser_(browser), photoImageView_(std::make_shared<ui::ImageView>()) {
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setBackgroundColor(Color{0, 0, 0, 0});
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    photoImageView_->setContentMode(ui::ContentMode::Center);
    addSubview(photoImageView_);
}

PhotoZoomingView::~PhotoZoomingView() = default;

// The scroll view scales the image view alone, so captions and buttons laid over the page are not
// zoomed with it.
std::shared_ptr<ui::View> PhotoZoomingView::viewForZoomingInScrollView(ui::ScrollView&) { return photoImageView_; }

// The delegate is set here and not in the constructor, because shared_from_this needs a shared_ptr
// that already owns the page.
void PhotoZoomingView::setPhoto(std::shared_ptr<PhotoBrowserPhoto> photo) {
    // The page zooms its own image view.
    if (!delegate()) setDelegate(std::dynamic_pointer_cast<PhotoZoomingView>(shared_from_this()));
    // The old image must go first: displayImage returns early while an image is present, so a
    // reused page would go on showing the previous photo.
    photoImageView_->setImage({});
    photo_ = std::move(photo);
    if (photo_) displayImage();
}

// Drops all that ties the page to its photo, so pageDisplayingPhoto no longer matches it. The
// caller takes the caption and buttons out of their superviews beforehand, since the page's
// pointers to them are lost here.
void PhotoZoomingView::prepareForReuse() {
    photo_.reset();
    captionView.reset();
    playButton.reset();
    selectedButton.reset();
    showsFailure_ = false;
    photoImageView_->setImage({});
}

// May be called repeatedly: it does nothing once an image is shown, or when the photo or the
// browser is gone. With no image yet it leaves an empty page at scale 1, and
// handlePhotoLoadingDidEnd calls it again after the load.
void PhotoZoomingView::displayImage() {
    const auto browser = photoBrowser();
    if (!photo_ || !browser || photoImageView_->image()) return;
    setMaximumZoomScale(1);
    setMinimumZoomScale(1);
    setZoomScale(1);
    setContentSize({0, 0});
    const Image image = browser->imageForPhoto(photo_);
    if (!image) return;   // still loading
    showsFailure_ = false;
    photoImageView_->setImage(image);
    photoImageView_->setHidden(false);
    photoImageView_->setFrame(Rect{{0, 0}, image.size()});
    setContentSize(image.size());
    // Runs after the image view has its natural size, because the limits are worked out from that
    // frame.
    setMaxMinZoomScalesForCurrentBounds();
    setNeedsLayout();
}

void PhotoZoomingView::layoutSubviews() {
    ScrollView::layoutSubviews();
    const Size size = bounds().size;
    Rect frame = photoImageView_->frame();
    // Centres on each axis by itself, rounded down to whole points. A 320x160 image in a 320x480
    // page gets the origin (0, 160); an axis that fills or exceeds the page starts at 0 so that it
    // can scroll.
    frame.origin.x = frame.size.width < size.width ? std::floor((size.width - frame.size.width) / 2) : 0;
    frame.origin.y = frame.size.height < size.height ? std::floor((size.height - frame.size.height) / 2) : 0;
    if (frame != photoImageView_->frame()) photoImageView_->setFrame(frame);
}

// The image is cleared as well as the flag set, so a later successful load can still pass the
// check in displayImage.
void PhotoZoomingView::displayImageFailure() {
    showsFailure_ = true;
    photoImageView_->setImage({});
}

// Opens at the minimum scale unless the proportions differ by less than 0.17. For a 320x480 page
// and a 600x800 image the ratios are 0.667 and 0.75, so the scale is max(0.533, 0.6) = 0.6: the
// height is filled and 40 points of width lie outside. The result is kept within the zoom limits,
// which must therefore be set before this runs.
double PhotoZoomingView::fittedInitialZoomScale() {
    double zoom = minimumZoomScale();
    const Image image = photoImageView_->image();
    if (!image) return zoom;
    // Fill the screen when the photo's shape is close to it.
    const Size size = bounds().size;
    const Size imageSize = image.size();
    if (imageSize.width <= 0 || imageSize.height <= 0) return zoom;
    const double boundsAR = size.width / size.height;
    const double imageAR = imageSize.width / imageSize.height;
    if (std::abs(boundsAR - imageAR) < 0.17) {
        zoom = std::max(size.width / imageSize.width, size.height / imageSize.height);
        zoom = std::min(std::max(minimumZoomScale(), zoom), maximumZoomScale());
    }
    return zoom;
}

void PhotoZoomingView::zoomScalesForCurrentBounds() {
    // Back to scale 1 first: the image view's frame includes the zoom, and only at 1 does it give
    // the natural size the ratios below need.
    setMaximumZoomScale(1);
    setMinimumZoomScale(1);
    setZoomScale(1);
    const Image image = photoImageView_->image();
    if (!image) return;
    photoImageView_->setFrame(Rect{{0, 0}, photoImageView_->frame().size});
    const Size size = bounds().size;
    const Size imageSize = photoImageView_->frame().size;
    if (imageSize.width <= 0 || imageSize.height <= 0) return;
    // The smaller ratio shows the whole photo: 1000x500 in 320x480 gives min(0.32, 0.96) = 0.32. A
    // photo that fits on both axes, such as 100x100, is held at 1 and not enlarged. The minimum is
    // thus at most 1 and the maximum comes out at 3.
    double minScale = std::min(size.width / imageSize.width, size.height / imageSize.height);
    if (size.width / imageSize.width >= 1 && size.height / imageSize.height >= 1) minScale = 1;
    const double maxScale = std::max(3.0, minScale);
    setMaximumZoomScale(maxScale);
    setMinimumZoomScale(minScale);
    // The limits have to be in place by now, as the initial scale is read from and clamped to
    // them.
    setZoomScale(initialZoomScaleWithMinScale());
    setNeedsLayout();
}

void PhotoZoomingView::handleSingleTap(Point) {
    if (const auto browser = photoBrowser()) browser->scheduleToggleControls();
}

void PhotoZoomingView::zoomOnDoubleTap(Point touch) {
    // The first tap of the pair may already have scheduled the bars' toggle; cancelling it keeps a
    // double tap from hiding them too.
    if (const auto browser = photoBrowser()) browser->cancelToggleControls();
    // Any scale other than the minimum or the opening one counts as zoomed in, so the tap goes
    // back to the minimum.
    if (zoomScale() != minimumZoomScale() && zoomScale() != initialZoomScaleWithMinScale()) {
        setZoomScale(minimumZoomScale(), true);
        return;
    }
    // Zooms to halfway between the limits around the touch. With limits 0.32 and 3 the scale is
    // 1.66, so a page 320 wide shows about 193 points of the photo's width.
    const double scale = (maximumZoomScale() + minimumZoomScale()) / 2;
    const Size size = bounds().size;
    const double width = size.width / scale, height = size.height / scale;
    zoomToRect(Rect{{touch.x - width / 2, touch.y - height / 2}, {width, height}}, true);
}

// The lambda calls the virtual step, so a subclass's override still runs behind the hook. The next
// two methods work in the same way.
void PhotoZoomingView::setMaxMinZoomScalesForCurrentBounds() {
    Interceptors::run<void(PhotoZoomingView&)>(
        className(), kZoomScalesHook, [](PhotoZoomingView& self) { self.zoomScalesForCurrentBounds(); }, *this);
}

double PhotoZoomingView::initialZoomScaleWithMinScale() {
    return Interceptors::run<double(PhotoZoomingView&)>(
        className(), kInitialZoomHook, [](PhotoZoomingView& self) { return self.fittedInitialZoomScale(); }, *this);
}

void PhotoZoomingView::handleDoubleTap(Point touch) {
    Interceptors::run<void(PhotoZoomingView&, Point)>(
        className(), kDoubleTapHook, [](PhotoZoomingView& self, Point at) { self.zoomOnDoubleTap(at); }, *this, touch);
}

// --- Browser

PhotoBrowser::PhotoBrowser(std::vector<std::shared_ptr<PhotoBrowserPhoto>> photos) : photos_(std::move(photos)) {}

// The source is held weakly, so its owner must keep it alive. The separate flag tells a source
// that has gone from a browser built on a plain list.
PhotoBrowser::PhotoBrowser(const std::shared_ptr<PhotoBrowserDataSource>& dataSource)
    : dataSource_(dataSource), usesDataSource_(true) {}

PhotoBrowser::~PhotoBrowser() {
    if (toggleTimer_) toggleTimer_->invalidate();
}

// Counts 0 once the data source is gone, which makes tilePages remove its pages.
std::uint64_t PhotoBrowser::numberOfPhotos() {
    if (!usesDataSource_) return photos_.size();
    const auto source = dataSource();
    return source ? source->numberOfPhotosInPhotoBrowser(*this) : 0;
}

// Gives null for an index past the end in both modes, so callers need not check the range first.
std::shared_ptr<PhotoBrowserPhoto> PhotoBrowser::photoAtIndex(std::uint64_t index) {
    if (!usesDataSource_) return index < photos_.size() ? photos_[index] : nullptr;
    const auto source = dataSource();
    return source && index < numberOfPhotos() ? source->photoBrowserPhotoAtIndex(*this, index) : nullptr;
}

void PhotoBrowser::viewDidLoad() {
    view()->setBackgroundColor(Color{0, 0, 0, 1});
    // The paging area reaches past the view's sides by the page gap: it is not drawn over the
    // screens beside the browser (the tablet's list column).
    view()->setClipsToBounds(true);
    pagingScrollView_ = std::make_shared<ui::ScrollView>(frameForPagingScrollView());
    pagingScrollView_->setAutoresizingMask(ui::View::FlexibleWidth | ui::View::FlexibleHeight);
    pagingScrollView_->setPagingEnabled(true);
    pagingScrollView_->setShowsHorizontalScrollIndicator(false);
    pagingScrollView_->setShowsVerticalScrollIndicator(false);
    pagingScrollView_->setBackgroundColor(Color{0, 0, 0, 1});
    pagingScrollView_->setContentSize(contentSizeForPagingScrollView());
    pagingScrollView_->setDelegate(std::dynamic_pointer_cast<PhotoBrowser>(shared_from_this()));
    view()->addSubview(pagingScrollView_);
    toolbar = std::make_shared<ui::Toolbar>(frameForToolbarAtOrientation(false));
    std::weak_ptr<PhotoBrowser> weak = std::dynamic_pointer_cast<PhotoBrowser>(shared_from_this());
    // Listens for any photo and picks out those on a visible page by address. The capture is weak
    // because the browser owns the token; a strong one would let the observer keep the browser
    // alive. Returning right after the handler also means the loop does not go on if the handler
    // changes the visible pages.
    loadingToken_ = NotificationCenter::defaultCenter().observe(
        kPhotoLoadingDidEndNotification, nullptr, [weak](const Notification& note) {
            const auto self = weak.lock();
            if (!self || !note.object) return;
            for (const auto& page : self->visiblePages_)
                if (page->photo().get() == note.object) {
                    self->handlePhotoLoadingDidEnd(page->photo());
                    return;
                }
        });
    reloadData();
}

void PhotoBrowser::viewWillAppear(bool) {
    viewIsActive = true;
    // The navigation bar follows the bars' state, whatever the screen before left it at.
    if (const auto nav = navigationController()) nav->setNavigationBarHidden(controlsHidden_, false);
}

void PhotoBrowser::viewWillDisappear(bool) {
    viewIsActive = false;
    // A toggle still pending would otherwise change the navigation bar after the browser has left
    // the screen.
    cancelToggleControls();
}

// Skips the work when neither the frame nor the content size has changed, and when a layout is
// already under way.
void PhotoBrowser::viewWillLayoutSubviews() {
    if (!pagingScrollView_ || performingLayout) return;
    const Rect frame = frameForPagingScrollView();
    const Size content = contentSizeForPagingScrollView();
    if (frame == pagingScrollView_->frame() && content == pagingScrollView_->contentSize()) return;
    // Moving the frame and the offset can report a scroll; while this is set, scrollViewDidScroll
    // ignores it and cannot derive a wrong current page from half-updated sizes.
    performingLayout = true;
    pagingScrollView_->setFrame(frame);
    // Worked out again because it depends on the paging view's bounds, which the line above has
    // just changed.
    pagingScrollView_->setContentSize(contentSizeForPagingScrollView());
    // Page positions depend on the width: when the view goes from 320 to 480 wide, page 2 moves
    // from offset 680 to 1000.
    pagingScrollView_->setContentOffset({frameForPageAtIndex(currentPageIndex_).origin.x - kPadding, 0});
    for (const auto& page : visiblePages_) {
        page->setFrame(frameForPageAtIndex(page->index()));
        if (page->photoImageView()->image()) page->setMaxMinZoomScalesForCurrentBounds();
    }
    tilePages();
    performingLayout = false;
}

// Clamps to the last photo, or to 0 for an empty list. Before the view is loaded only the index is
// stored, and the first layout uses it.
void PhotoBrowser::setCurrentPhotoIndex(std::uint64_t index) {
    const std::uint64_t count = numberOfPhotos();
    if (count == 0) index = 0;
    else if (index >= count) index = count - 1;
    currentPageIndex_ = index;
    if (isViewLoaded() && pagingScrollView_) {
        const Rect frame = frameForPageAtIndex(index);
        pagingScrollView_->setContentOffset({frame.origin.x - kPadding, 0});
        // Called directly, since the scroll callback does nothing while the view is not active.
        tilePages();
        updateNavigation();
    }
}

void PhotoBrowser::reloadData() {
    const std::uint64_t count = numberOfPhotos();
    if (count > 0) currentPageIndex_ = std::min<std::uint64_t>(currentPageIndex_, count - 1);
    else currentPageIndex_ = 0;
    if (!isViewLoaded()) return;
    // Pages are thrown away and not reused: tilePages keeps any page whose index is still in
    // range, so it would go on showing the old list's photo.
    for (const auto& page : visiblePages_) page->removeFromSuperview();
    visiblePages_.clear();
    recycledPages_.clear();
    performLayout();
}

// The scroll callback is shut out while the offset is set, so the start of viewing is reported by
// hand at the end. The frame comes before the content size and offset, as both are computed from
// it.
void PhotoBrowser::performLayout() {
    performingLayout = true;
    // An empty tool bar is not shown.
    if (toolbar && displayActionButton && !toolbar->items().empty() && !toolbar->superview()) view()->addSubview(toolbar);
    pagingScrollView_->setFrame(frameForPagingScrollView());
    pagingScrollView_->setContentSize(contentSizeForPagingScrollView());
    pagingScrollView_->setContentOffset({frameForPageAtIndex(currentPageIndex_).origin.x - kPadding, 0});
    tilePages();
    performingLayout = false;
    updateNavigation();
    didStartViewingPageAtIndex(currentPageIndex_);
}

void PhotoBrowser::updateNavigation() {
    const std::uint64_t count = numberOfPhotos();
    setTitle(count > 1 ? std::to_string(currentPageIndex_ + 1) + " of " + std::to_string(count) : std::string());
}

// Wider than the view by kPadding on each side, so paging steps include the gap: a 320 wide view
// gets x = -10 and width 340, leaving 20 points between neighbouring photos.
Rect PhotoBrowser::frameForPagingScrollView() {
    Rect frame = view()->bounds();
    frame.origin.x -= kPadding;
    frame.size.width += 2 * kPadding;
    return frame;
}

// With a paging width of 340, page 2 starts at 2 * 340 + 10 = 690 and is 320 wide. Taking kPadding
// off that x gives the page's scroll offset, 680.
Rect PhotoBrowser::frameForPageAtIndex(std::uint64_t index) {
    const Rect bounds = pagingScrollView_ ? pagingScrollView_->bounds() : frameForPagingScrollView();
    Rect frame = bounds;
    frame.size.width -= 2 * kPadding;
    frame.origin.x = bounds.size.width * double(index) + kPadding;
    frame.origin.y = 0;
    return frame;
}

Size PhotoBrowser::contentSizeForPagingScrollView() {
    const Rect bounds = pagingScrollView_ ? pagingScrollView_->bounds() : frameForPagingScrollView();
    return {bounds.size.width * double(numberOfPhotos()), bounds.size.height};
}

Rect PhotoBrowser::frameForToolbarAtOrientation(bool landscape) {
    const double height = landscape ? 32 : ui::Toolbar::kHeight;
    const Rect bounds = view()->bounds();
    return Rect{{0, bounds.size.height - height}, {bounds.size.width, height}};
}

std::shared_ptr<PhotoZoomingView> PhotoBrowser::makePage() {
    return std::make_shared<PhotoZoomingView>(std::dynamic_pointer_cast<PhotoBrowser>(shared_from_this()));
}

std::shared_ptr<PhotoZoomingView> PhotoBrowser::dequeueRecycledPage() {
    if (recycledPages_.empty()) return nullptr;
    auto page = recycledPages_.back();
    recycledPages_.pop_back();
    return page;
}

// Keeps one page for each index in view, recycles those that have left and fills the gaps. With no
// photos, or before the view has a width, it removes the pages, which also avoids dividing by zero
// below.
void PhotoBrowser::tilePages() {
    const Rect bounds = pagingScrollView_->bounds();
    const std::uint64_t count = numberOfPhotos();
    if (count == 0 || bounds.size.width <= 0) {
        for (const auto& page : visiblePages_) page->removeFromSuperview();
        visiblePages_.clear();
        return;
    }
    const auto clampIndex = [count](double value) {
        // Rounding to float first absorbs tiny errors of the division, so 2.9999999999 counts as
        // 3. The clamp covers bouncing past either end.
        const double floored = std::floor(static_cast<float>(value));
        return static_cast<std::uint64_t>(std::clamp(floored, 0.0, double(count - 1)));
    };
    // The gaps are left out at both edges, so a page at rest stands alone. With width 340, offset
    // 340 gives 360/340 and 659/340, both index 1; halfway through a swipe, offset 400 gives
    // 420/340 and 719/340, so pages 1 and 2.
    const std::uint64_t first = clampIndex((bounds.origin.x + 2 * kPadding) / bounds.size.width);
    const std::uint64_t last = clampIndex((bounds.origin.x + bounds.size.width - 2 * kPadding - 1) / bounds.size.width);
    std::vector<std::shared_ptr<PhotoZoomingView>> kept;
    for (const auto& page : visiblePages_) {
        if (page->index() >= first && page->index() <= last) {
            kept.push_back(page);
            continue;
        }
        // Must come before prepareForReuse, which resets these pointers.
        for (const auto& extra : {page->captionView, page->playButton, page->selectedButton})
            if (extra) extra->removeFromSuperview();
        page->prepareForReuse();
        page->removeFromSuperview();
        recycledPages_.push_back(page);
    }
    visiblePages_ = std::move(kept);
    while (recycledPages_.size() > 2) recycledPages_.pop_back();
    for (std::uint64_t index = first; index <= last; ++index) {
        if (isDisplayingPageForIndex(index)) continue;
        auto page = dequeueRecycledPage();
        if (!page) page = makePage();
        // Listed before it is configured, so a lookup by index or photo made during configurePage
        // can already find it.
        visiblePages_.push_back(page);
        configurePage(page, index);
        pagingScrollView_->addSubview(page);
    }
}

void PhotoBrowser::configurePage(const std::shared_ptr<PhotoZoomingView>& page, std::uint64_t index) {
    // The frame comes first, because setPhoto may show the image at once and fit it to the page's
    // bounds.
    page->setFrame(frameForPageAtIndex(index));
    page->setIndex(index);
    page->setPhoto(photoAtIndex(index));
}

std::shared_ptr<PhotoZoomingView> PhotoBrowser::pageDisplayedAtIndex(std::uint64_t index) const {
    for (const auto& page : visiblePages_)
        if (page->index() == index) return page;
    return nullptr;
}

std::shared_ptr<PhotoZoomingView> PhotoBrowser::pageDisplayingPhoto(const std::shared_ptr<PhotoBrowserPhoto>& photo) const {
    // Without this check a null photo would match a page that has none.
    if (!photo) return nullptr;
    for (const auto& page : visiblePages_)
        if (page->photo() == photo) return page;
    return nullptr;
}

// Returns an empty image after starting a load; displayImage asks again once the load has
// succeeded. A failed load goes to displayImageFailure, so it is not requested over and over.
Image PhotoBrowser::imageForPhoto(const std::shared_ptr<PhotoBrowserPhoto>& photo) {
    if (!photo) return {};
    if (const Image image = photo->underlyingImage()) return image;
    photo->loadUnderlyingImageAndNotify();
    return {};
}

// A preloaded photo that is on no page stops here, so preloading does not run on through the whole
// list; its image waits in the photo until a page is configured with it.
void PhotoBrowser::handlePhotoLoadingDidEnd(const std::shared_ptr<PhotoBrowserPhoto>& photo) {
    const auto page = pageDisplayingPhoto(photo);
    if (!page) return;
    if (photo->underlyingImage()) {
        page->displayImage();
        loadAdjacentPhotosIfNecessary(photo);
    } else {
        page->displayImageFailure();
    }
}

void PhotoBrowser::loadAdjacentPhotosIfNecessary(const std::shared_ptr<PhotoBrowserPhoto>& photo) {
    const auto page = pageDisplayingPhoto(photo);
    if (!page) return;
    const std::uint64_t index = page->index();
    const std::uint64_t count = numberOfPhotos();
    for (const std::uint64_t neighbour : {index - 1, index + 1}) {
        if (neighbour >= count) continue;   // also the wrapped index before the first
        if (const auto other = photoAtIndex(neighbour); other && !other->underlyingImage())
            other->loadUnderlyingImageAndNotify();
    }
}

void PhotoBrowser::didStartViewingPageAtIndex(std::uint64_t index) {
    // If the photo is still loading, its neighbours wait until handlePhotoLoadingDidEnd, so the
    // viewed photo is requested first.
    if (const auto photo = photoAtIndex(index); photo && photo->underlyingImage()) loadAdjacentPhotosIfNecessary(photo);
    previousPageIndex_ = index;
}

void PhotoBrowser::scrollViewDidScroll(ui::ScrollView&) {
    if (!viewIsActive || performingLayout || rotating) return;
    tilePages();
    const Rect bounds = pagingScrollView_->bounds();
    const std::uint64_t count = numberOfPhotos();
    if (count == 0 || bounds.size.width <= 0) return;
    // The page under the middle of the paging area is current: with width 340, offset 500 gives
    // 670/340, page 1, and offset 520 gives 690/340, page 2. The comparison with the previous
    // index below limits the follow-up to real page changes.
    const double index = std::floor((bounds.origin.x + bounds.size.width / 2) / bounds.size.width);
    currentPageIndex_ = static_cast<std::uint64_t>(std::clamp(index, 0.0, double(count - 1)));
    if (currentPageIndex_ != previousPageIndex_) didStartViewingPageAtIndex(currentPageIndex_);
}

void PhotoBrowser::scheduleToggleControls() {
    // At most one toggle is pending, so repeated taps restart the delay.
    cancelToggleControls();
    std::weak_ptr<PhotoBrowser> weak = std::dynamic_pointer_cast<PhotoBrowser>(shared_from_this());
    toggleTimer_ = RunLoop::main().postDelayed(kToggleDelay, [weak] {
        if (const auto self = weak.lock()) {
            // Cleared before toggling, so toggleScheduled is already false while the bars change.
            self->toggleTimer_.reset();
            self->toggleControls();
        }
    });
}

void PhotoBrowser::cancelToggleControls() {
    if (toggleTimer_) toggleTimer_->invalidate();
    toggleTimer_.reset();
}

void PhotoBrowser::toggleControls() { setControlsHidden(!controlsHidden_, true, false); }

void PhotoBrowser::setControlsHidden(bool hidden, bool, bool) {
    if (alwaysShowControls) hidden = false;
    // Kept so that viewWillAppear can apply the same state to the navigation bar again.
    controlsHidden_ = hidden;
    if (toolbar) toolbar->setAlpha(hidden ? 0 : 1);
    if (const auto nav = navigationController()) nav->setNavigationBarHidden(hidden, false);
}

}  // namespace platform::kits
