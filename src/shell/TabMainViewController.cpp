/*
 * Switches the content area between the tab roots and keeps the tab bar in step with selection
 * mode. Tab clicks go through onTab to showTabController, which swaps the child controller and its
 * view, moves the disabled state to the new button and then lets the root load. Two notifications,
 * handled on the main thread, show or hide the bar through setTabBarHidden. viewDidLoad installs
 * the first tab and the observers, so the outlets must be filled before the view loads.
 */
#include "shell/TabMainViewController.h"

#include "groupspace/GroupSpaceTips.h"
#include "platform/foundation/dispatch.h"
#include "platform/graphics/color.h"
#include "platform/ui/button.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/layer.h"
#include "platform/ui/view.h"

CV_REGISTER_CLASS(TabMainViewController, "TabMainViewController", "UIViewController");

using platform::ui::Button;
using platform::ui::View;

TabMainViewController::TabMainViewController() : ViewController("TabMainViewController") {}

TabMainViewController::~TabMainViewController() { removeNty(); }

void TabMainViewController::loadView() {
    ViewController::loadView();
    const auto& root = view();
    root->setBackgroundColor(platform::Color::white());
    if (contentView) root->addSubview(contentView);
    // Added after the content view, so the bar lies above it.
    if (auto bar = tabBarView.lock()) root->addSubview(bar);
}

void TabMainViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    GroupSpaceTips::instance().checkHaveTips();
    // Weak, so that the callback does not keep this controller alive; a call that comes after it
    // is gone does nothing.
    std::weak_ptr<TabMainViewController> weakSelf =
        std::static_pointer_cast<TabMainViewController>(shared_from_this());
    groupSpaceTips = GroupSpaceTips::instance().getGroupSpaceTips([weakSelf](bool news) {
        auto self = weakSelf.lock();
        if (!self || !self->groupSpacesTab) return;
        // The dot is made once, at the first callback, even when there is no news; later callbacks
        // only hide or show it.
        if (!self->tipsMark_) {
            const auto frame = self->groupSpacesTab->bounds();
            // On a tab 80 wide the dot spans 66 to 74, which leaves 6 at the right edge. Half of
            // its size 8 is the corner radius 4, hence a circle.
            self->tipsMark_ = std::make_shared<View>(platform::Rect(frame.width() - 14, 4, 8, 8));
            self->tipsMark_->setBackgroundColor(platform::Color{1, 0, 0, 1});
            self->tipsMark_->layer()->setCornerRadius(4);   // a red dot
            self->tipsMark_->setAccessibilityLabel("tips");
            self->groupSpacesTab->addSubview(self->tipsMark_);
        }
        self->tipsMark_->setHidden(!news);
    });
    // The first tab is put in place directly, not through showTabController, so loadCurrentView is
    // not called for it here.
    if (diskTab && tabAppleCtrl && contentView) {
        addChildViewController(tabAppleCtrl);
        tabAppleCtrl->view()->setFrame(contentView->bounds());
        contentView->addSubview(tabAppleCtrl->view());
        curCtrl = tabAppleCtrl;
        curTab = diskTab;
        // The current tab's button stays disabled, so it cannot be tapped again; showTabController
        // enables it when another takes over.
        diskTab->setEnabled(false);
    }
    addNty();
}

bool TabMainViewController::groupSpacesTabShowsTips() const { return tipsMark_ && !tipsMark_->isHidden(); }

void TabMainViewController::onTab(const Button* sender, const std::shared_ptr<platform::ui::ViewController>& root,
                                  const std::shared_ptr<Button>& button) {
    const auto bar = tabBarView.lock();
    // A null sender means the call comes from code and not from a tap. The bar may then be hidden,
    // and it is brought back even if the root turns out to be null and the tab does not change.
    if (!sender && bar && bar->isHidden()) setTabBarHidden(false);
    showTabController(root, button);
}

void TabMainViewController::clickDisk(const Button* sender) { onTab(sender, tabAppleCtrl, diskTab); }

void TabMainViewController::clickBck(const Button* sender) {
    // The album root is built on first use and kept. Without a maker it stays null, and
    // showTabController leaves the current tab as it was.
    if (!albumContainerCtrl && makeAlbumContainer) albumContainerCtrl = makeAlbumContainer();
    onTab(sender, albumContainerCtrl, bckTab);
}

void TabMainViewController::clickDiscover(const Button* sender) { onTab(sender, exploreCtrl, discoverTab); }

void TabMainViewController::clickGroupSpacesTab(const Button* sender) {
    onTab(sender, groupSpacesCtrl, groupSpacesTab);
}

void TabMainViewController::showTabController(const std::shared_ptr<platform::ui::ViewController>& root,
                                              const std::shared_ptr<Button>& button) {
    if (!root || !button) return;
    auto current = curCtrl.lock();
    // Detached even when the same root is shown again; the else branch below adds it back as a
    // child.
    if (current) current->removeFromParentViewController();
    if (button != curTab) {
        if (curTab) curTab->setEnabled(true);
        curTab = button;
        button->setEnabled(false);
    }
    if (root != current) {
        // On screen, the leaving and the arriving roots are told of their appearance.
        const bool shown = isShown();
        // Holds the old root until its closing appearance call, because current is pointed at the
        // new root before that.
        std::shared_ptr<platform::ui::ViewController> leaving;
        // A root whose view was not loaded has nothing to take off, and asking for its view here
        // would load it for no use.
        if (current && current->isViewLoaded()) {
            leaving = current;
            if (shown) leaving->beginAppearanceTransition(false, false);
            current->view()->removeFromSuperview();
            current->view()->setHidden(true);
        }
        curCtrl = root;
        current = root;
        addChildViewController(root);
        if (shown) root->beginAppearanceTransition(true, false);
        if (contentView) {
            root->view()->setFrame(contentView->bounds());
            contentView->addSubview(root->view());
        }
        root->view()->setHidden(false);
        if (shown) {
            if (leaving) leaving->endAppearanceTransition();
            root->endAppearanceTransition();
        }
    } else {
        addChildViewController(current);
    }
    // current is the requested root in both branches, so showing the same root again from code
    // also reloads it. This comes last, when the root's view is already in place.
    if (const auto tab = std::dynamic_pointer_cast<TabBaseController>(current)) tab->loadCurrentView();
}

void TabMainViewController::setTabBarHidden(bool hidden) {
    const auto bar = tabBarView.lock();
    if (!bar || !contentView) return;
    platform::Rect frame = contentView->frame();
    // The content takes over the bar's height: with a bar of 49, a height of 500 becomes 549 on
    // hiding and 500 again on showing. The change is relative, so callers first compare with
    // isHidden(); the same value twice would add or subtract the height twice.
    frame.size.height += hidden ? bar->frame().height() : -bar->frame().height();
    contentView->setFrame(frame);
    bar->setHidden(hidden);
}

void TabMainViewController::selectCountChange(const platform::Notification& notification) {
    const auto bar = tabBarView.lock();
    if (!bar) return;
    const auto* count = notification.userInfo.find("count");
    // A notification without a count is taken as 0, which brings the bar back.
    const auto n = count ? count->toInt() : 0;
    if (n >= 1 && !bar->isHidden())
        setTabBarHidden(true);
    else if (n < 1 && bar->isHidden())
        setTabBarHidden(false);
}

void TabMainViewController::setTabbarHiddenNotify(const platform::Notification& notification) {
    const auto* value = notification.userInfo.find("TabbarHiddenKey");
    const auto bar = tabBarView.lock();
    if (!value || !bar) return;
    const bool hidden = value->toBool();
    if (bar->isHidden() != hidden) setTabBarHidden(hidden);
}

void TabMainViewController::addNty() {
    if (bAddNty) return;
    bAddNty = true;
    auto& center = platform::NotificationCenter::defaultCenter();
    // shared_from_this needs a shared_ptr owner, so this cannot run from the constructor.
    std::weak_ptr<TabMainViewController> weakSelf =
        std::static_pointer_cast<TabMainViewController>(shared_from_this());
    // Handled on the main thread; a post from elsewhere is handed over without waiting.
    auto onMain = [weakSelf](void (TabMainViewController::*handler)(const platform::Notification&)) {
        return [weakSelf, handler](const platform::Notification& notification) {
            // Captures a copy of the notification, since the post may return before the handler
            // runs. The controller is locked only at that moment, so one destroyed in between is
            // skipped.
            auto run = [weakSelf, handler, notification] {
                if (auto self = weakSelf.lock()) ((*self).*handler)(notification);
            };
            if (platform::RunLoop::isMainThread())
                run();
            else
                platform::DispatchQueue::main()->async(run);
        };
    };
    observers_.push_back(center.observe(SELECTCOUNTNOTIFICATION, nullptr,
                                        onMain(&TabMainViewController::selectCountChange)));
    observers_.push_back(center.observe(SETTABBARHIDDENNOTIFICATION, nullptr,
                                        onMain(&TabMainViewController::setTabbarHiddenNotify)));
}

void TabMainViewController::removeNty() {
    observers_.clear();
    // Cleared together with the tokens, so that a later addNty() can register again.
    bAddNty = false;
}
