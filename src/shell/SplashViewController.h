// The full-screen launch splash: the launch image at once, the cached server image faded in over it
// in 3.0 s; on tablets it follows rotation with the image of the new orientation. Its dismissal
// keeps a snapshot for the guide pages, which start once it has disappeared. Main thread.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/view_controller.h"
#include "shell/SplashImageManager.h"

namespace platform::ui {
class ImageView;
}

class SplashViewController : public platform::ui::ViewController {
public:
    static constexpr double kFadeSeconds = 3.0;

    SplashViewController();

    std::shared_ptr<platform::ui::ImageView> imgView;    // the launch image
    std::shared_ptr<RemoteImageView> splashImgView;      // the server image
    std::shared_ptr<CachecdSplashImgInfo> imgInfo;
    SplashImgList splashImgArr;
    std::shared_ptr<platform::ui::View> snapShot;

    void viewDidLoad() override;
    void willRotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation, double duration) override;
    // Keeps the snapshot for the guide pages first.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    void viewDidDisappear(bool animated) override;
    // Deletes the splash cache file; the image on screen stays.
    void didReceiveMemoryWarning() override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }

private:
    void showImage();
};
