/*
 * Hosts one child screen at a time under a top bar and swaps it when another type is picked. The
 * title view and the sort menu report back here as their delegate; a pick reaches sortSelType,
 * which drops the old child, makes and adds the new one, then takes the right-hand tools from it.
 * curController_ is the state these steps share, so it has to be set before the tools are
 * refreshed. Two notifications, handled on the main thread, hide or move the top bar.
 */
#include "files/screens/CloudRootViewController.h"

#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/ComponentViewCreater.h"
#include "files/screens/DocumentListViewController.h"
#include "files/screens/StarFileListWorkerViewController.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/value.h"
#include "platform/ui/button.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(CloudRootViewController, "CloudRootViewController", "TabBaseController");

using platform::Rect;

namespace {

constexpr double kCloudRootToolsWidth = 110;
constexpr double kCloudRootTitleCenterY = 40;

// Makes a fresh record on each call, so makeChild can rename its own without changing the one
// another child was given.
std::shared_ptr<CARespFile> cloudRootRecord() {
    auto root = std::make_shared<CARespFile>();
    root->fileId = -11;
    root->fileName = "云盘";
    return root;
}

// A child of a library not linked here, until its maker is installed: a titled screen.
std::shared_ptr<platform::ui::ViewController> cloudRootTitledScreen(const std::string& title) {
    auto screen = std::make_shared<platform::ui::ViewController>();
    screen->setTitle(title);
    return screen;
}

}  // namespace

// The map is built on first call, so a maker can be installed before any controller exists. All
// controllers share it.
std::map<std::int64_t, CloudRootViewController::ChildMaker>& CloudRootViewController::childMakers() {
    static std::map<std::int64_t, ChildMaker> makers;
    return makers;
}

// A later maker for the same type replaces the earlier one and affects only children made
// afterwards. Types 0, 4 and 8 are built in makeChild before this map is looked at.
void CloudRootViewController::installChildMaker(std::int64_t type, ChildMaker maker) {
    childMakers()[type] = std::move(maker);
}

// An empty result marks an unknown type, and sortSelType relies on that: type 5 gives "" and the
// current child stays.
std::string CloudRootViewController::titleForType(std::int64_t type) {
    switch (type) {
    case 0: return "云盘";
    case 1: return "图片";
    case 2: return "音乐";
    case 3: return "视频";
    case 4: return "文档";
    case 8: return "心标";
    case 9: return "最近上传";
    default: return "";
    }
}

CloudRootViewController::CloudRootViewController() { setTitle("云盘"); }

// Someone else may still hold the title view, so its delegate is cleared before this controller
// goes.
CloudRootViewController::~CloudRootViewController() {
    removeNotification();
    removeNotify();
    topViewObserver_.reset();
    if (titleView) titleView->setViewDelegate(nullptr);
}

void CloudRootViewController::viewDidLoad() {
    TabBaseController::viewDidLoad();
    observeTopView();
    const auto& root = view();
    root->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    const auto top = topInfoView.lock();
    // Without a top bar the content starts at 0 and takes the full height.
    const double barBottom = top ? top->frame().maxY() : 0;
    if (!contentView) {
        contentView = std::make_shared<platform::ui::View>(
            Rect(0, barBottom, root->bounds().width(), root->bounds().height() - barBottom));
        contentView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
        // Index 0 puts the content behind the other subviews, which matters because the next step
        // stretches it up beneath the top bar.
        root->insertSubviewAtIndex(contentView, 0);
    }
    // Moves the top edge up and adds the same amount to the height, so the bottom edge stays put.
    // With the bar ending at 64, a top bar height of 64 and a 600-point view, y goes from 64 to 0
    // and the height from 536 to 600.
    Rect frame = contentView->frame();
    frame.origin.y -= getTopBarHeight();
    frame.size.height += getTopBarHeight();
    contentView->setFrame(frame);
    if (top && !rightTopViewContainer) {
        // Sits in the bar's lower right corner: in a bar 320 by 64 it starts at x 210, y 20. The
        // flexible left margin keeps it at the right edge when the width changes.
        rightTopViewContainer = std::make_shared<platform::ui::View>(
            Rect(top->bounds().width() - kCloudRootToolsWidth, top->bounds().height() - 44, kCloudRootToolsWidth, 44));
        rightTopViewContainer->setAutoresizingMask(platform::ui::View::FlexibleLeftMargin);
        top->addSubview(rightTopViewContainer);
    }
    // The content view must exist by now, since adding the child reads its bounds.
    curController_ = MainFileListWorkerViewController::initLoadFolder(cloudRootRecord(), 0);
    addSegmentChildController(curController_);
    updateComponetViews();
    if (top) {
        const auto title = getTitleView();
        top->addSubview(title);
        title->setCenter({top->center().x, kCloudRootTitleCenterY});
    }
    addNotification();
}

// Built on the first call and kept, so later calls return the same view with its current title.
std::shared_ptr<platform::ui::View> CloudRootViewController::getTitleView() {
    if (!titleView) {
        titleView = TitleView::fromNib();
        titleView->setViewDelegate(std::dynamic_pointer_cast<TitleViewDelegate>(shared_from_this()));
        titleView->setTitle("云盘");
        // Reached by this label from the host (the tab bar has a "云盘" of its own).
        if (titleView->titleBtn) titleView->titleBtn->setAccessibilityLabel("切换类型");
    }
    return titleView;
}

// A child whose view is already in a superview is only shown again; any other gets sized to the
// content view and added. A null child is ignored.
void CloudRootViewController::addSegmentChildController(const std::shared_ptr<platform::ui::ViewController>& child) {
    if (!child) return;
    addChildViewController(child);
    if (child->isViewLoaded() && child->view()->superview()) {
        child->view()->setHidden(false);
        child->viewWillAppear(false);
        return;
    }
    child->view()->setFrame(contentView->bounds());
    child->view()->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    contentView->addSubview(child->view());
    // A type chosen while the tab is on screen appears now (it loads its first page then).
    if (isViewLoaded() && view()->window()) child->viewWillAppear(false);
}

// The view is detached only if it was loaded, and then the base class finishes the removal.
void CloudRootViewController::removeSegmentChildController(const std::shared_ptr<platform::ui::ViewController>& child) {
    if (!child) return;
    if (child->isViewLoaded()) child->view()->removeFromSuperview();
    TabBaseController::removeSegmentChildController(child);
}

// The old tools go first, so a child that offers none leaves the corner empty. A child that is
// both a ComponentViewCreater and a list is asked through the former.
void CloudRootViewController::updateComponetViews() {
    if (curRightTop) curRightTop->removeFromSuperview();
    curRightTop.reset();
    if (!rightTopViewContainer) return;
    if (const auto creator = std::dynamic_pointer_cast<ComponentViewCreater>(curController_))
        curRightTop = creator->getRightTopView();
    else if (const auto list = std::dynamic_pointer_cast<FileListWorkerViewController>(curController_))
        curRightTop = list->getRightTopView();
    if (!curRightTop) return;
    curRightTop->setFrame(rightTopViewContainer->bounds());
    rightTopViewContainer->addSubview(curRightTop);
}

// The counter rises on every call, even when nothing is reloaded. A list that has not yet loaded
// its data is left alone.
void CloudRootViewController::loadCurrentView() {
    ++loadCount;
    if (const auto list = std::dynamic_pointer_cast<FileListWorkerViewController>(curController_);
        list && list->isDataLoaded)
        list->reloadTableViewDataSource(true);
}

// Works as a toggle: true means the menu was put up, false that it was dismissed or that there is
// no main window to show it in.
bool CloudRootViewController::titleClickMenu() {
    if (!sortMenuCtrl) {
        sortMenuCtrl = std::make_shared<SortMenuViewController>();
        sortMenuCtrl->delegate = std::dynamic_pointer_cast<SortMenuViewControllerDelegate>(shared_from_this());
        sortMenuCtrl->view()->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    }
    if (sortMenuCtrl->isViewLoaded() && sortMenuCtrl->view()->superview()) {
        sortMenuCtrl->dismissWithAnimate(true);
        return false;
    }
    const auto window = Util::mainWindow();
    if (!window) return false;
    // The menu is kept between uses, so its frame is taken from the window anew each time it
    // opens.
    sortMenuCtrl->view()->setFrame(window->bounds());
    const platform::Size info = sortMenuCtrl->getInfoViewOriSize();
    sortMenuCtrl->pushInViewTransition(window, window->bounds(), {0, 0, info.width, info.height}, 2);
    return true;
}

// Tries the built-in types, then an installed maker, then falls back to a plain titled screen, so
// the result is never null. For type 9 the record keeps the name "云盘", while the fallback screen
// is titled "最近上传".
std::shared_ptr<platform::ui::ViewController> CloudRootViewController::makeChild(std::int64_t type) {
    auto root = cloudRootRecord();
    if (type != 9) root->fileName = titleForType(type);
    switch (type) {
    case 0: return MainFileListWorkerViewController::initLoadFolder(root, 0);
    case 4: return DocumentListViewController::initLoadFolder(root, DocumentListViewController::kDocumentSystemFolderId);
    case 8: return StarFileListWorkerViewController::initLoadFolder(root, 0);
    default: break;
    }
    // An empty maker, or one that returns null, also ends in the titled screen.
    if (const auto found = childMakers().find(type); found != childMakers().end() && found->second)
        if (auto made = found->second(root)) return made;
    return cloudRootTitledScreen(titleForType(type));
}

// Picking the type already shown still replaces its child with a new one. An unknown type changes
// neither child nor title, but the title's selected state is reset and the menu closed in either
// case.
void CloudRootViewController::sortSelType(std::int64_t type) {
    const std::string title = titleForType(type);
    if (!title.empty()) {
        // Must come before the assignment below, which overwrites the pointer to the old child.
        removeSegmentChildController(curController_);
        curController_ = makeChild(type);
        if (titleView) titleView->setTitle(title);
        addSegmentChildController(curController_);
        updateComponetViews();
    }
    sortselCancel();
    if (sortMenuCtrl) sortMenuCtrl->dismissWithAnimate(true);
}

void CloudRootViewController::sortselCancel() {
    if (titleView) titleView->setSelectState(false, true);
}

// --- Notifications

void CloudRootViewController::addNotification() {
    // The observer is stored in this object, so capturing it strongly could keep it alive and the
    // destructor that drops the observer would never run.
    const std::weak_ptr<CloudRootViewController> weak =
        std::static_pointer_cast<CloudRootViewController>(shared_from_this());
    selectObserver_ = platform::NotificationCenter::defaultCenter().observe(
        SELECTCOUNTNOTIFICATION, nullptr, [weak](const platform::Notification& note) {
            if (platform::RunLoop::isMainThread()) {
                if (const auto self = weak.lock()) self->selectCountChange(note);
                return;
            }
            // The handler touches views, so a note from another thread is copied and posted to the
            // main loop. The weak pointer is locked only when the block runs, and a controller
            // gone by then is skipped.
            platform::RunLoop::main().post([weak, note] {
                if (const auto self = weak.lock()) self->selectCountChange(note);
            });
        });
}

void CloudRootViewController::removeNotification() { selectObserver_.reset(); }

void CloudRootViewController::observeTopView() {
    // A repeated call keeps the observer already in place.
    if (topViewObserver_) return;
    const std::weak_ptr<CloudRootViewController> weak =
        std::static_pointer_cast<CloudRootViewController>(shared_from_this());
    topViewObserver_ = platform::NotificationCenter::defaultCenter().observe(
        "SETTOPVIEWHIDDENNOTIFICATION", nullptr, [weak](const platform::Notification& note) {
            if (platform::RunLoop::isMainThread()) {
                if (const auto self = weak.lock()) self->setTopviewHiddenNotify(note);
                return;
            }
            platform::RunLoop::main().post([weak, note] {
                if (const auto self = weak.lock()) self->setTopviewHiddenNotify(note);
            });
        });
}

// A count of 0 shows the top bar; 1 or more hides it.
void CloudRootViewController::selectCountChange(const platform::Notification& note) {
    if (const auto top = topInfoView.lock()) top->setHidden(note.userInfo.at("count").toInt() > 0);
}

void CloudRootViewController::setTopviewHiddenNotify(const platform::Notification& note) {
    const auto top = topInfoView.lock();
    if (!top || !note.userInfo.contains("TopviewHiddenkey")) return;
    const bool hidden = note.userInfo.at("TopviewHiddenkey").toBool();
    const auto move = note.userInfo.at("TopviewAnimatekey").toInt();
    Rect frame = top->frame();
    // Moves 2 and 3 put the bar just above the top edge, a 64-point bar at y -64; other values
    // bring it back to 0.
    frame.origin.y = move == 2 || move == 3 ? -frame.height() : 0;
    top->setFrame(frame);
    // Moves 1 and 2 change the position only. For example, 3 shifts the bar out and also applies
    // the hidden flag.
    if (move != 1 && move != 2) top->setHidden(hidden);
}
