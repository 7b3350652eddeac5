#include "shell_fixture.h"

#include "account/UserManager.h"
#include "account/screens/LoginViewController.h"
#include "account/screens/QuickLoginViewController.h"
#include "platform/ui/application_delegate.h"
#include "shell/SplashImageManager.h"

CV_REGISTER_CLASS(shelltest::TestLayer, "ShellTestLayer", "MaskLayerInfoViewController");

namespace {

using platform::Color;
using platform::Rect;
using platform::ui::View;

CV_REGISTER_NIB("ShellTestLayer", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    auto mask = std::make_shared<View>(root->bounds());
    mask->setBackgroundColor(Color::black());
    mask->setAlpha(0.5);
    auto panel = std::make_shared<View>(Rect(0, 0, 200, 100));
    panel->setBackgroundColor(Color::rgb(255, 0, 0));
    root->addSubview(mask);
    root->addSubview(panel);
    if (const auto layer = std::dynamic_pointer_cast<MaskLayerInfoViewController>(owner)) {
        layer->setMaskView(mask);
        layer->setInfoView(panel);
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

void shelltest::endApplication(const CloudVeltoAppDelegate& delegate) {
    auto& loop = platform::ui::ApplicationLoop::instance();
    loop.terminate();
    PopViewManager::instance().clearAllMaskLayer();
    platform::ui::Application::instance().cancelAllTouches();
    if (delegate.maskWindow()) delegate.maskWindow()->setHidden(true);
    if (delegate.window()) delegate.window()->setHidden(true);
    SplashImageManager::instance().performOnWorker([] {}, true);
    CloudVeltoAppDelegate::install(nullptr);
    Util::setUIHooks({});
    loop.reset();
}

void shelltest::forgetLoginScreens() { UserManager::instance().resetLoginScreens(); }

void shelltest::withoutLoginScreens() {
    UserManager::setLoginScreenMaker(nullptr);
    UserManager::setQuickLoginScreenFactory(nullptr);
}

void shelltest::restoreLoginScreens() {
    LoginViewController::install();
    QuickLoginViewController::install();
}
