/*
 * Builds a plain coloured banner with a fixed label and lets other code decide what becomes of it.
 * initWithSize records a weak reference to each view it makes in one mutex-guarded list, which
 * bannerViews reads and resetBannerViews empties. loadAd only sets a flag; the delegate hears of
 * an outcome when loaded, failed, clicked or closed is called with the view.
 */
#include "discovery/screens/ADPlatformBannerViewStandIn.h"

#include <mutex>

#include "discovery/screens/ADPlatformBannerViewStandInControls.h"
#include "platform/graphics/color.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/label.h"

namespace {

// The references are weak, so the list never keeps a banner alive; entries of destroyed banners
// stay until resetBannerViews.
struct StandInBanners {
    std::mutex lock;
    std::vector<std::weak_ptr<adstandin::ADPlatformBannerView>> views;
};

// Allocated once and never deleted, so the list stays usable even while other static objects are
// destroyed at exit.
StandInBanners& standInBanners() {
    static auto* banners = new StandInBanners;
    return *banners;
}

}  // namespace

namespace adstandin {

// The way to get a banner that bannerViews can find; calling the constructor directly leaves the
// view out of the list.
std::shared_ptr<ADPlatformBannerView> ADPlatformBannerView::initWithSize(platform::Size size, const std::string& appId,
                                                                         const std::string& appSecret,
                                                                         const std::string& posId) {
    auto view = std::make_shared<ADPlatformBannerView>(size, appId, appSecret, posId);
    auto& banners = standInBanners();
    std::lock_guard guard(banners.lock);
    banners.views.push_back(view);
    return view;
}

ADPlatformBannerView::ADPlatformBannerView(platform::Size size, std::string appId, std::string appSecret, std::string posId)
    : platform::ui::View(platform::Rect(0, 0, size.width, size.height)),
      appId_(std::move(appId)),
      appSecret_(std::move(appSecret)),
      posId_(std::move(posId)) {
    setBackgroundColor(platform::Color::rgb(255, 236, 200));
    // Inset by 12 on both sides: a banner 320 wide gets a label of 320 - 24 = 296.
    auto label = std::make_shared<platform::ui::Label>(platform::Rect(12, 0, size.width - 24, size.height));
    label->setText("Aurin云 · 邀请好友得空间");
    label->setFont(platform::Font::system(15));
    label->setTextColor(platform::Color::rgb(200, 90, 20));
    label->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    addSubview(label);
}

void ADPlatformBannerView::setOriginPoint(platform::Point origin) {
    const auto size = frame().size;
    setFrame(platform::Rect(origin.x, origin.y, size.width, size.height));
}

void ADPlatformBannerView::loadAd() { loadRequested_ = true; }

// shared_from_this requires the banner to be owned by a shared_ptr already, as it is after
// initWithSize. A null container is ignored.
void ADPlatformBannerView::showAdView(const std::shared_ptr<platform::ui::View>& container) {
    if (container) container->addSubview(std::static_pointer_cast<platform::ui::View>(shared_from_this()));
}

std::vector<std::shared_ptr<ADPlatformBannerView>> bannerViews() {
    auto& banners = standInBanners();
    std::lock_guard guard(banners.lock);
    std::vector<std::shared_ptr<ADPlatformBannerView>> alive;
    // lock() tests and takes ownership in one step, so a view cannot die between the check and its
    // use.
    for (const auto& weak : banners.views)
        if (auto view = weak.lock()) alive.push_back(std::move(view));
    return alive;
}

void resetBannerViews() {
    auto& banners = standInBanners();
    std::lock_guard guard(banners.lock);
    banners.views.clear();
}

// The view holds its delegate weakly; delegate() gives a strong pointer that lasts for the call.
// Like the three functions below, this does nothing for a null view or a delegate that is gone.
void loaded(const std::shared_ptr<ADPlatformBannerView>& view) {
    if (const auto delegate = view ? view->delegate() : nullptr) delegate->didReceiveAd(view);
}

void failed(const std::shared_ptr<ADPlatformBannerView>& view) {
    if (const auto delegate = view ? view->delegate() : nullptr)
        delegate->didFailToReceiveAd(view, platform::Error{"ADPlatformErrorDomain", -1, {}});
}

// The dictionary is passed on unchanged, so the caller supplies both "event" and "value" to have a
// page opened.
void clicked(const std::shared_ptr<ADPlatformBannerView>& view, const platform::Dictionary& eventInfos) {
    if (const auto delegate = view ? view->delegate() : nullptr) delegate->didClickAd(view, eventInfos);
}

void closed(const std::shared_ptr<ADPlatformBannerView>& view) {
    if (const auto delegate = view ? view->delegate() : nullptr) delegate->didCloseBannerView(view);
}

}  // namespace adstandin
