/*
 * Puts the launch splash on screen and leads over to the guide pages. The nib block builds two
 * stacked image views and hands them to the controller; viewDidLoad fills the lower one, and
 * showImage loads the current record's image into the upper one and fades it in. imgInfo has to be
 * set before the view loads. The dismissal takes a snapshot, which viewDidDisappear passes on to
 * the guide pages.
 */
#include "shell/SplashViewController.h"

#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "platform/device/device.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"

using platform::ui::ImageView;
using platform::ui::View;

namespace {

// Both image views fill the screen; the server image starts transparent.
CV_REGISTER_NIB("SplashViewController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(platform::ui::Screen::main().bounds());
    auto background = std::make_shared<ImageView>(root->bounds());
    auto splash = std::make_shared<RemoteImageView>(root->bounds());
    // The order sets the stacking: the background is added first, so the server image lies above
    // it.
    for (const auto& view : {std::static_pointer_cast<View>(background), std::static_pointer_cast<View>(splash)}) {
        view->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        view->setAccessibilityLabel(view == background ? "LaunchImage" : "SplashImage");
        root->addSubview(view);
    }
    splash->setAlpha(0);
    if (const auto controller = std::dynamic_pointer_cast<SplashViewController>(owner)) {
        controller->imgView = background;
        controller->splashImgView = splash;
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

SplashViewController::SplashViewController() : ViewController("SplashViewController") {}

void SplashViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    imgView->setImage(platform::Image::named("LaunchImage"));
    // Without a record the launch image stays on screen alone, and the dismissal works as usual.
    if (!imgInfo) {
        std::fprintf(stderr, "Please set imgInfo for the object first!\n");
        return;
    }
    showImage();
}

void SplashViewController::showImage() {
    splashImgView->loadImageFromURLWithCacheURLShowLoading(imgInfo->imgUrl, imgInfo->imgCacheUrl, false);
    // The animation block holds the image view itself, not the controller, so the view outlives a
    // dismissal during the fade.
    const auto image = splashImgView;
    View::animate(kFadeSeconds, [image] { image->setAlpha(1.0); });
}

void SplashViewController::willRotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation,
                                                            double duration) {
    ViewController::willRotateToInterfaceOrientation(orientation, duration);
    if (!platform::Device::isTablet() || !imgInfo) return;
    const std::string key = platform::ui::isLandscape(orientation) ? "iPadLandscapeUrl" : "iPadPortraitUrl";
    imgView->setImage(platform::Image::named("LaunchImage"));
    if (!splashImgArr.empty()) {
        const auto index = SplashImageManager::hasTypeSplashImage(splashImgArr, key);
        // When no record for the new orientation is valid now, the index is -1 and imgInfo stays,
        // so the previous image is shown again.
        if (index >= 0 && static_cast<std::size_t>(index) < splashImgArr.size())
            imgInfo = splashImgArr[static_cast<std::size_t>(index)];
    }
    showImage();
}

void SplashViewController::dismissViewController(bool animated, std::function<void()> completion) {
    const auto& guidance = SplashImageManager::instance().guidance();
    // The snapshot has to be taken while the view is still up, hence before the base class
    // dismisses it. One that already exists is kept.
    if (!snapShot && guidance.addSnapshot) snapShot = guidance.addSnapshot(view());
    ViewController::dismissViewController(animated, std::move(completion));
}

void SplashViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(ViewController), "viewDidDisappear", [&](bool a) { ViewController::viewDidDisappear(a); }, animated);
    const auto& guidance = SplashImageManager::instance().guidance();
    // snapShot is null here if no addSnapshot callback was set.
    if (guidance.showHelpView) guidance.showHelpView(true, snapShot);
}

void SplashViewController::didReceiveMemoryWarning() {
    ViewController::didReceiveMemoryWarning();
    // The next readCacheFile gives an empty list, while splashImgArr keeps its records in memory,
    // so a rotation can still choose among them.
    platform::fs::removeItem(SplashImageManager::cacheFilePath());
}

unsigned SplashViewController::supportedInterfaceOrientations() const {
    return platform::Device::isTablet() ? platform::ui::InterfaceOrientationMaskLandscape
                                        : platform::ui::InterfaceOrientationMaskPortrait;
}
