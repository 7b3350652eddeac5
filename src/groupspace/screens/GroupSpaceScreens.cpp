// The group engines' screen hooks: tips, toasts and the screens they push under an animated
// navigation controller.
#include <mutex>

#include "groupspace/GroupSpaceUIHooks.h"
#include "groupspace/screens/GroupSpaceUtil.h"
#include "groupspace/screens/activity/SpaceFooterViewController.h"
#include "groupspace/screens/files/GroupSpaceFileManageController.h"
#include "groupspace/screens/files/GroupSpacePhotoBrowsers.h"
#include "groupspace/screens/files/ShareToGroupSpaceViewController.h"
#include "groupspace/screens/info/CreateGroupSpaceViewController.h"
#include "groupspace/screens/info/NewCreateGroupViewController.h"
#include "groupspace/screens/list/GroupSpaceSearchInfoController.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "share/screens/QrCodeScanManager.h"
#include "shell/base/AnimatedNavigationController.h"
#include "shell/base/CloudBaseController.h"
#include "shell/base/IconTitleTipViewController.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

namespace {

// Allocated once and never deleted, so a hook that runs during exit still finds a live mutex. The
// list and the tip below are kept the same way.
std::mutex& pushedMutex() {
    static auto* const mutex = new std::mutex();
    return *mutex;
}

// Gains one name for each push and is not shortened when a screen is popped. Use it only with
// pushedMutex() held.
std::vector<std::string>& pushedList() {
    static auto* const list = new std::vector<std::string>();
    return *list;
}

std::shared_ptr<IconTitleTipViewController>& sensitiveWordTip() {
    static auto* const tip = new std::shared_ptr<IconTitleTipViewController>();
    return *tip;
}

}  // namespace

// Collects the hooks in one object and hands it over in a single call, then installs the photo
// browsers, the file screens and the two makers through which the share screen and the code
// scanner get group screens without building them themselves.
void GroupSpaceScreens::install() {
    GroupSpaceUIHooks hooks;
    hooks.showSensitiveWordTip = [] {
        // Taken by reference, so the tip made on the first call is stored and shown again by later
        // ones.
        auto& tip = sensitiveWordTip();
        if (!tip) {
            tip = IconTitleTipViewController::initWithIconName("icon_warning", "输入敏感词啦，请更换");
            tip->setSureBtnTitle("知道了");
        }
        const auto window = Util::mainWindow();
        if (!window) return;
        // isViewLoaded() is asked first, so view() is read only from a tip that has one. A tip
        // whose view has left its superview passes this test and is shown again.
        if (tip->isViewLoaded() && tip->view()->superview()) return;   // shown already
        tip->popFillInView(window);
    };
    hooks.makeOKToast = [](const std::string& text) {
        // Without a main window the text is dropped, not queued.
        if (const auto window = Util::mainWindow()) CloudToast::makeOKToast(window, text);
    };
    hooks.makeFailToast = [](const std::string& text) {
        if (const auto window = Util::mainWindow()) CloudToast::makeFailToast(window, text);
    };
    hooks.pushNewCreateGroup = [](const std::shared_ptr<platform::ui::ViewController>& presenter) {
        if (!presenter) return;
        // Null when the presenter is in no navigation stack or in one of another class. The hook
        // then returns before recording, so pushed() lists only screens that go on to be pushed.
        auto navigation = std::dynamic_pointer_cast<AnimatedNavigationController>(presenter->navigationController());
        if (!navigation) return;
        {
            // The inner scope frees the mutex before the push. It is not recursive, so a screen
            // that called pushed() or another push hook while being pushed would otherwise
            // deadlock.
            std::lock_guard lock(pushedMutex());
            pushedList().push_back("NewCreateGroupViewController");
        }
        navigation->pushViewControllerAnimatedWithTransition(std::make_shared<NewCreateGroupViewController>(), 3);
    };
    hooks.pushCreateGroupSpace = [](const std::shared_ptr<platform::ui::ViewController>& presenter) {
        if (!presenter) return;
        auto navigation = std::dynamic_pointer_cast<AnimatedNavigationController>(presenter->navigationController());
        if (!navigation) return;
        {
            std::lock_guard lock(pushedMutex());
            pushedList().push_back("CreateGroupSpaceViewController");
        }
        navigation->pushViewControllerAnimatedWithTransition(std::make_shared<CreateGroupSpaceViewController>(), 3);
    };
    hooks.pushSpaceFooter = [](const std::shared_ptr<platform::ui::ViewController>& presenter) {
        if (!presenter) return;
        auto navigation = std::dynamic_pointer_cast<AnimatedNavigationController>(presenter->navigationController());
        if (!navigation) return;
        {
            // The recorded name is a plain string, so it must be changed by hand together with the
            // class pushed below.
            std::lock_guard lock(pushedMutex());
            pushedList().push_back("SpaceFooterViewController");
        }
        navigation->pushViewControllerAnimatedWithTransition(std::make_shared<SpaceFooterViewController>(), 3);
    };
    // The object is moved from here, so a new hook has to be set above this line.
    setGroupSpaceUIHooks(std::move(hooks));
    GroupSpacePhotoBrowsers::install();
    GroupSpaceFileScreens::install();
    // The share screen's group picker.
    ShareMainViewController::setGroupPickerMaker([](std::shared_ptr<ShareToGroupSpaceViewDelegate> delegate) {
        // Each call makes a new picker, with its delegate set before the share screen receives it.
        auto picker = std::make_shared<ShareToGroupSpaceViewController>();
        picker->delegate = delegate;
        return std::static_pointer_cast<platform::ui::ViewController>(picker);
    });
    // A scanned group code opens the found-group page for its number.
    QrCodeScanManager::setGroupPageMaker([](const std::string& groupNumber) {
        return std::static_pointer_cast<platform::ui::ViewController>(
            GroupSpaceSearchInfoController::initWithGroupNumber(groupNumber));
    });
}

// Returns a copy made under the lock, so the caller can go through it while hooks add further
// names.
std::vector<std::string> GroupSpaceScreens::pushed() {
    std::lock_guard lock(pushedMutex());
    return pushedList();
}
