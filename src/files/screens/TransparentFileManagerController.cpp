/*
 * Adapts the file manager for life inside a parent screen and adds the advertisement row. The
 * advertisement is cached in curAdAction, which is fetched again before each data source reload or
 * refresh and when the advertisement list changes; the display check, the cell setup and the two
 * tap handlers work from that cached value. Taps travel from the cell's buttons through its weak
 * delegate to onLinkClick or onCloseClick, which tell FlowMarketingManager first and then remove
 * the row. The other overrides mostly let the base class act and then hide the navigation bar
 * again.
 */
#include "files/screens/TransparentFileManagerController.h"

#include <utility>

#include "CloudAPI/Classes/CAClientTasks.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "discovery/FlowMarketingManager.h"
#include "files/browser/RenameViewController.h"
#include "files/browser/RightPhotoUpMaskViewController.h"
#include "platform/device/device.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "shell/base/RightMaskViewController.h"

using platform::Rect;

CV_REGISTER_CLASS(TransparentFileManagerController, "TransparentFileManagerController", "FileManagerController");

// --- The banner row

AdvertisementCell::AdvertisementCell(std::string reuseIdentifier)
    : platform::ui::TableViewCell(platform::ui::TableViewCell::Style::Default, std::move(reuseIdentifier)) {
    // Taps are taken by the two buttons, so the row itself shows no selection.
    setSelectionStyle(SelectionStyle::None);
    const double height = FileBrowserController::kAdvertisementRowHeight;
    setFrame({0, 0, 320, height});
    auto& content = *contentView();
    adIconImgView = std::make_shared<RemoteImageView>(Rect(0, 0, 320, height));
    adIconImgView->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    adIconImgView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    // Aspect fill can scale the picture beyond its frame; clipping keeps it off the neighbouring
    // rows.
    adIconImgView->setClipsToBounds(true);
    content.addSubview(adIconImgView);
    // Added after the picture so that it lies on top and gets the taps. It ends at 280 and the
    // close button starts at 286, so they don't overlap. In a row widened from 320 to 400 the link
    // grows to 360 and the close button moves to 366, which keeps the gap of 6.
    linkButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 280, height));
    linkButton->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    linkButton->setAccessibilityLabel("查看活动");
    content.addSubview(linkButton);
    closeButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(286, 4, 30, 30));
    closeButton->setAutoresizingMask(platform::ui::View::FlexibleLeftMargin);
    closeButton->setImage(platform::Image::named("closeIcon.png"));
    closeButton->setAccessibilityLabel("关闭广告");
    content.addSubview(closeButton);
}

// Lets the cell be loaded by nib name although it is built in code. The owner argument is ignored,
// and the cell gets its default reuse identifier.
CV_REGISTER_NIB("AdvertisementCell", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<AdvertisementCell>()};
});

// --- The screen

TransparentFileManagerController::~TransparentFileManagerController() {
    // The token is null when viewDidLoad never ran.
    if (adObserver_) platform::NotificationCenter::defaultCenter().remove(adObserver_);
}

// The screen has to be created through a shared_ptr, because viewDidLoad, updateAdvertisementCell
// and onLinkClick call shared_from_this.
std::shared_ptr<TransparentFileManagerController> TransparentFileManagerController::initLoadFolderId(
    std::int64_t folderId, std::int64_t systemFolderId) {
    return std::make_shared<TransparentFileManagerController>(folderId, systemFolderId);
}

void TransparentFileManagerController::viewDidLoad() {
    callSuper(typeid(FileManagerController), "viewDidLoad", [&] { FileManagerController::viewDidLoad(); });
    // The notification center keeps the handler until the token is removed, and that happens in
    // the destructor. A strong pointer here would stop the destructor from ever running.
    const std::weak_ptr<TransparentFileManagerController> weak =
        std::static_pointer_cast<TransparentFileManagerController>(shared_from_this());
    adObserver_ = platform::NotificationCenter::defaultCenter().observe(
        ADVERTISEMENTLISTUPDATENOTIFICATION, nullptr, [weak](const platform::Notification&) {
            // The notice may be posted on another thread, while the update touches the table, so
            // the work moves to the main run loop. The pointer is locked only there, which skips a
            // screen that has gone in the meantime.
            platform::RunLoop::main().post([weak] {
                if (const auto self = weak.lock()) self->processAdvertisementListUpdate();
            });
        });
}

void TransparentFileManagerController::viewWillAppear(bool animated) {
    setFbState(0);
    callSuper(typeid(FileManagerController), "viewWillAppear", [&](bool a) { FileManagerController::viewWillAppear(a); }, animated);
    // Comes after the base's viewWillAppear, so the bar ends up hidden whatever the base did with
    // it.
    hideNavigationBar();
    if (renameviewCtrl) renameviewCtrl->dismissViewController();
}

// Sets the flag on the bar view itself. Without a navigation controller there is nothing to hide.
void TransparentFileManagerController::hideNavigationBar() {
    if (const auto navigation = navigationController()) navigation->navigationBar()->setHidden(true);
}

// The system folder id passed in is ignored; the new browser gets this screen's currentSFolderId.
std::shared_ptr<FileBrowserController> TransparentFileManagerController::makeFolderScreen(std::int64_t folderId,
                                                                                           std::int64_t) {
    return FileBrowserController::initLoadFolderId(folderId, currentSFolderId);
}

std::shared_ptr<platform::ui::View> TransparentFileManagerController::getTopPopMenuParentView() {
    return view()->superview();
}

std::shared_ptr<platform::ui::View> TransparentFileManagerController::getHeaderViewParent() {
    // A phone screen that has no parent falls through to the base's choice, as tablets do.
    if (!platform::Device::isTablet())
        if (const auto parent = parentViewController()) return parent->view();
    return FileManagerController::getHeaderViewParent();
}

std::shared_ptr<platform::ui::ScrollView> TransparentFileManagerController::getObserveScrollView() {
    return myTableView;
}

// --- The advertisement row

bool TransparentFileManagerController::shouldDisplayAdvertisement() const {
    // curAdAction is tested before it is handed to the manager. onLinkClick and onCloseClick don't
    // reset it, so after a tap it is the manager's answer here that decides whether the row still
    // counts.
    return currentFolderId == kRootFolderId && currentSFolderId == 0 && curAdAction &&
           !FlowMarketingManager::instance().shouldHideAdvertisement(curAdAction);
}

void TransparentFileManagerController::updateAdvertisementCell(const std::shared_ptr<platform::ui::TableViewCell>& row) {
    const auto cell = std::dynamic_pointer_cast<AdvertisementCell>(row);
    if (!cell || !curAdAction) return;
    // An action without parameters gives an empty address, and the picture already in the cell
    // then stays.
    const std::string icon = curAdAction->actionParam ? curAdAction->actionParam->at("iconUrl").toText() : std::string();
    // The second address carries the version: "a.png" with version "3" becomes "a.png?version=3".
    // A new version therefore gives a different address even when the icon's own address is
    // unchanged.
    if (!icon.empty())
        cell->adIconImgView->loadImageFromURLWithCacheURLShowLoading(icon, icon + "?version=" + curAdAction->version, true);
    const auto self = std::static_pointer_cast<TransparentFileManagerController>(shared_from_this());
    // A delegate that is still alive is kept; one is set only when the cell has none or its screen
    // has gone.
    if (!cell->cellDelegate.lock()) cell->cellDelegate = std::static_pointer_cast<AdvertisementCellDelegate>(self);
    // The buttons belong to the cell, so handlers holding the cell strongly would keep it alive
    // forever.
    const std::weak_ptr<AdvertisementCell> weakCell = cell;
    const auto delegateOf = [weakCell]() -> std::shared_ptr<TransparentFileManagerController> {
        const auto owner = weakCell.lock();
        // Looked up at the moment of the tap. A cell or screen that has gone, or a delegate of
        // another class, gives null and the tap does nothing.
        return owner ? std::dynamic_pointer_cast<TransparentFileManagerController>(owner->cellDelegate.lock()) : nullptr;
    };
    // A reused cell's handlers are replaced (same action names).
    cell->linkButton->addAction("onLinkClick:", platform::ui::ControlEvents::TouchUpInside,
                                    [delegateOf](platform::ui::Control&, const platform::ui::Event*) {
                                        if (const auto screen = delegateOf()) screen->onLinkClick();
                                    });
    cell->closeButton->addAction("onCloseClick:", platform::ui::ControlEvents::TouchUpInside,
                                     [delegateOf](platform::ui::Control&, const platform::ui::Event*) {
                                         if (const auto screen = delegateOf()) screen->onCloseClick();
                                     });
}

void TransparentFileManagerController::reloadTableViewDataSource(bool force) {
    // Fetched before the base runs, so that if the reload asks for the advertisement row, it is
    // answered from the current advertisement and not the previous one.
    curAdAction = FlowMarketingManager::instance().currentAdvertisementAction();
    FileManagerController::reloadTableViewDataSource(force);
}

void TransparentFileManagerController::refreshTableViewDataSource() {
    curAdAction = FlowMarketingManager::instance().currentAdvertisementAction();
    FileManagerController::refreshTableViewDataSource();
}

// Only the table is redrawn; the file list isn't loaded again. This must run on the main thread,
// which the observer in viewDidLoad sees to.
void TransparentFileManagerController::processAdvertisementListUpdate() {
    curAdAction = FlowMarketingManager::instance().currentAdvertisementAction();
    if (myTableView) myTableView->reloadData();
}

void TransparentFileManagerController::onLinkClick() {
    if (!curAdAction) return;
    // The manager is told before the row is deleted, because a table checks its new row count
    // against the deletion and shouldDisplayAdvertisement depends on the manager. onCloseClick
    // keeps the same order.
    FlowMarketingManager::instance().clickAdvertisement(
        curAdAction, std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()));
    if (myTableView) myTableView->deleteRows({getIndexPathWithIndex(1)}, platform::ui::TableView::RowAnimation::Fade);
}

void TransparentFileManagerController::onCloseClick() {
    if (!curAdAction) return;
    FlowMarketingManager::instance().closeAdvertisement(curAdAction);
    if (myTableView) myTableView->deleteRows({getIndexPathWithIndex(1)}, platform::ui::TableView::RowAnimation::Left);
}

// --- Operations and menus

void TransparentFileManagerController::toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) {
    FileManagerController::toolbarItemClicked(tag, event);
    // A move shows the bar on its way; this screen lives without it.
    if (tag == kOpMove) hideNavigationBar();
}

void TransparentFileManagerController::openPreviewWithIndexPath(const IndexPath& indexPath) {
    FileManagerController::openPreviewWithIndexPath(indexPath);
    // Done after the base has opened the preview, so the hidden state is the last one set.
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
}

void TransparentFileManagerController::rightMaskSelectType(std::int64_t type) {
    switch (type) {
    case 1: showRightPhotoUpMaskView(); break;
    case 2: createFolder(); break;
    // Menu types and sort codes are numbered separately: entry 3 of the menu asks for sort code 2.
    case 3: sortActionDelegate(2); break;
    default: break;
    }
    // Reached for unknown types too, so the menu closes whatever was chosen.
    if (rightMaskView) rightMaskView->dismissWithAnimate(false);
}

void TransparentFileManagerController::PhotoUpType(std::int32_t type) {
    if (type == 1) cameraUploadAction();
    else if (type == 2) imageUploadAction();
    // A type other than 1 or 2 starts no upload, but the menu still closes.
    if (rightPhotoUpMaskView) rightPhotoUpMaskView->dismissWithAnimate(false);
}
