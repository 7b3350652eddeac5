// The file list screen's navigation-bar tools: the transfer entry and the tool button, the tool
// menu (upload, new folder, sort, select), the upload panel and the sort switch.
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BackgroundScaleButton.h"
#include "UI/CommonUI/widgets/Buttons.h"
#include "files/FileSystemManager.h"
#include "files/browser/BrowserTransferHooks.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/browser/HandOffScreens.h"
#include "platform/device/device.h"
#include "platform/graphics/image.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"

using platform::Rect;

namespace {

// Side of the square containers that hold the transfer entry and the tool button; the entry is
// centred at half of it, 20 by 20.
constexpr double kFileListToolSize = 40;

// isViewLoaded comes first, so that asking whether a menu is up does not itself load its view. A
// loaded view outside any superview counts as not shown.
bool fileListToolShown(platform::ui::ViewController& menu) { return menu.isViewLoaded() && menu.view()->superview(); }

// The tool menu's delegate: hands the choice to the screen (subclasses may be menu delegates of
// their own).
class FileListToolMenuForwarder : public RightMaskViewDelegate {
public:
    // The reference back is weak because the screen owns this forwarder; a strong one would form a
    // cycle that keeps both alive.
    explicit FileListToolMenuForwarder(std::weak_ptr<FileListWorkerViewController> screen) : screen_(std::move(screen)) {}
    void rightMaskSelectType(std::int64_t type) override {
        // A choice that arrives after the screen is gone is dropped.
        if (const auto screen = screen_.lock()) screen->rightMaskSelectType(type);
    }

private:
    std::weak_ptr<FileListWorkerViewController> screen_;
};

}  // namespace

// Gives no items once getRightTopView has built its toolbar. The transfer entry and the tool
// button are single views, so a second toolbar would pull them out of the first.
std::vector<std::shared_ptr<platform::ui::BarButtonItem>> FileListWorkerViewController::createRightItems() {
    if (topRightTools) return {};
    return createTopRightItems();
}

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> FileListWorkerViewController::createTopRightItems() {
    // A negative spacer shifts the toolbar outwards, towards the screen's edge.
    const double space = platform::Device::systemVersionAtLeast("7.0") ? -16 : -4;
    return {platform::ui::BarButtonItem::fixedSpace(space),
            std::make_shared<platform::ui::BarButtonItem>(createTopRightTools())};
}

double FileListWorkerViewController::transferSpaceWidth() { return isRunningOniPhone6Plus() ? 18 : 15; }

std::shared_ptr<platform::ui::View> FileListWorkerViewController::createTopRightTools() {
    const double w = transferSpaceWidth();
    const bool spaced = needSpaceBetweenTitleAndRightItem();
    // Two tools of 40 and one gap, plus two more gaps when the title needs room. With a gap of 15
    // that is 95 or 125, with 18 it is 98 or 134.
    auto toolbar = std::make_shared<TransparentToolbar>(Rect(0, 0, 80 + w + (spaced ? 2 * w : 0), 40));
    toolbar->setTintColor(Util::defaultNavigationBarColor());
    using Item = platform::ui::BarButtonItem;
    std::vector<std::shared_ptr<Item>> items{Item::flexibleSpace()};
    // The room kept clear of the title gives way where the bar is narrow: fixed, it pushed the
    // tool button past the screen's edge (the toolbar keeps margins of its own).
    if (spaced) {
        items.push_back(Item::flexibleSpace());
        items.push_back(Item::flexibleSpace());
    }
    if (const auto entry = createTransferEntranceItem())
        items.push_back(entry);
    else
        items.push_back(Item::fixedSpace(40));
    // The gap between the two tools is the fixed width, with flexible space on both sides to take
    // up what is left over.
    items.push_back(Item::flexibleSpace());
    items.push_back(Item::fixedSpace(w));
    items.push_back(Item::flexibleSpace());
    if (const auto tool = createTopToolButtonItem())
        items.push_back(tool);
    else
        items.insert(items.begin(), Item::fixedSpace(30));
    items.push_back(Item::flexibleSpace());
    toolbar->setItems(items);
    return toolbar;
}

std::shared_ptr<platform::ui::BarButtonItem> FileListWorkerViewController::createTransferEntranceItem() {
    auto container = std::make_shared<platform::ui::View>(Rect(0, 0, kFileListToolSize, kFileListToolSize));
    container->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    // There is one entry view per screen. It is made on the first call and afterwards moved from
    // its old container to the new one. If the hooks supply none, the container stays blank and
    // the next call asks again.
    if (transEntranceView)
        transEntranceView->removeFromSuperview();
    else
        transEntranceView = BrowserTransferHooks::newTransferEntrance();
    if (transEntranceView) {
        transEntranceView->setHidden(false);
        transEntranceView->setCenter({kFileListToolSize / 2, kFileListToolSize / 2});
        container->addSubview(transEntranceView);
    }
    // The counts are refreshed on each build, after the entry has its place.
    BrowserTransferHooks::refreshTransferCounts();
    return std::make_shared<platform::ui::BarButtonItem>(container);
}

std::shared_ptr<platform::ui::BarButtonItem> FileListWorkerViewController::createTopToolButtonItem() {
    auto container = std::make_shared<platform::ui::View>(Rect(0, 0, kFileListToolSize, kFileListToolSize));
    // The button is also made once and reused, so its target is added a single time and one tap
    // gives one action.
    if (!topToolBtn) {
        auto button = BackgroundScaleButton::make(container->bounds());
        button->setImage(platform::Image::named("disk_switchover.png"));
        button->setImage(platform::Image::named("disk_switchover_click.png"), platform::ui::ControlState::Highlighted);
        button->setAdjustsImageWhenHighlighted(false);
        button->setAdjustsImageWhenDisabled(false);
        // toolItemsAction passes this tag to toolbarItemClicked, where case 31 opens the tool
        // menu; the two numbers must change together.
        button->setTag(31);
        button->setAccessibilityLabel("工具");
        button->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
        // The screen holds the button and the button holds this handler, so the handler keeps only
        // a weak reference. shared_from_this needs a screen already owned by a shared_ptr, so this
        // cannot run from its constructor.
        const std::weak_ptr<FileListWorkerViewController> weak =
            std::static_pointer_cast<FileListWorkerViewController>(shared_from_this());
        button->addTarget(nullptr, "toolItemsAction:withEvent:", platform::ui::ControlEvents::TouchUpInside,
                          [weak](platform::ui::Control& sender, auto*) {
                              if (const auto self = weak.lock())
                                  self->toolItemsAction(static_cast<platform::ui::Button&>(sender));
                          });
        topToolBtn = button;
    }
    // The size follows the container through the autoresizing mask, so a reused button is set back
    // to the new container's bounds before it is added.
    topToolBtn->setFrame(container->bounds());
    container->addSubview(topToolBtn);
    return std::make_shared<platform::ui::BarButtonItem>(container);
}

std::shared_ptr<platform::ui::View> FileListWorkerViewController::getRightTopView() {
    if (!topRightTools) topRightTools = createTopRightTools();
    return topRightTools;
}

void FileListWorkerViewController::toolItemsAction(platform::ui::Button& button) { toolbarItemClicked(button.tag()); }

// Tags choose the action, and an unknown tag does nothing. Rename and lock first close the
// popover; the other actions leave it alone.
void FileListWorkerViewController::toolbarItemClicked(std::int64_t tag) {
    switch (tag) {
    case 3:
        dismissPopoverWithAnimate(true);
        renameFile();
        break;
    case 4:
        dismissPopoverWithAnimate(true);
        processFileLock();
        break;
    case 13: shareFile(); break;
    case 19: createFolder(); break;
    case 26:
    case 27: processGroupSpaceAction(); break;
    case 30: moveFiles(); break;
    case 31: showRightMaskView(); break;
    default: break;
    }
}

// --- The tool menu

std::shared_ptr<RightMaskViewController> FileListWorkerViewController::rightMaskView() {
    // The menu and its forwarder are made together on first use. The screen keeps its own
    // reference to the forwarder, so it lives on however the menu holds its delegate.
    if (!rightMaskView_) {
        rightMaskView_ = RightMaskViewController::initRightMaskView();
        rightMaskForwarder_ = std::make_shared<FileListToolMenuForwarder>(
            std::static_pointer_cast<FileListWorkerViewController>(shared_from_this()));
        rightMaskView_->setDelegate(rightMaskForwarder_);
    }
    return rightMaskView_;
}

// Works as a toggle: a second tap while the menu is up closes it.
void FileListWorkerViewController::showRightMaskView() {
    const auto menu = rightMaskView();
    if (fileListToolShown(*menu)) {
        menu->dismissWithAnimate(true);
        return;
    }
    // Called for its effect of loading the view, so that the parts touched below have been built.
    menu->view();
    // The menu is reused, so these parts are set both ways: hidden for an empty list and shown
    // again once it has rows.
    const bool rows = !dataListSource.empty();
    for (const auto& part : {menu->selectTooleView, menu->sortView, menu->lineCreateFolderToole})
        if (part) part->setHidden(!rows);
    if (rows && menu->sortLable && menu->sortBtn) {
        // The row shows the sort in force, not the one a tap would choose: 1 and 4 read as by
        // name, 2 and 5 as by time. Other values clear the text and both images, which would
        // otherwise remain from an earlier opening.
        const auto sort = FileSystemManager::instance().getFolderGlobalSortType();
        if (sort == 1 || sort == 4) {
            menu->sortLable->setText("按名称排序");
            menu->sortBtn->setImage(platform::Image::named("right_name"));
            menu->sortBtn->setImage(platform::Image::named("right_name_sel"), platform::ui::ControlState::Highlighted);
        } else if (sort == 2 || sort == 5) {
            menu->sortLable->setText("按时间排序");
            menu->sortBtn->setImage(platform::Image::named("right_time"));
            menu->sortBtn->setImage(platform::Image::named("right_time_sel"), platform::ui::ControlState::Highlighted);
        } else {
            menu->sortLable->setText("");
            menu->sortBtn->setImage({});
            menu->sortBtn->setImage({}, platform::ui::ControlState::Highlighted);
        }
    }
    menu->pushMaskWindowWithTransition(3);
}

void FileListWorkerViewController::rightMaskSelectType(std::int64_t type) {
    const auto menu = rightMaskView();
    switch (type) {
    case 1:
        showRightPhotoUpMaskView();
        menu->dismissWithAnimate(false);
        break;
    case 2:
        menu->dismissWithAnimate(false);
        createFolder();
        cancelMutilSelect();
        break;
    case 3: {
        menu->dismissWithAnimate(false);
        // Flips between name and time: 1 or 4 becomes 2, and 2 or 5 becomes 1. A stored 4
        // therefore goes to 2 and then to 1, never back to 4. With other values the menu closes
        // and the sort stays.
        const auto sort = FileSystemManager::instance().getFolderGlobalSortType();
        if (sort == 1 || sort == 4)
            sortActionDelegate(2);
        else if (sort == 2 || sort == 5)
            sortActionDelegate(1);
        break;
    }
    case 4:
        // With nothing to select, the menu stays up and selection does not start.
        if (dataListSource.empty()) break;
        menu->dismissWithAnimate(false);
        startMutilSelect();
        break;
    default: break;
    }
}

// --- The upload panel

void FileListWorkerViewController::showRightPhotoUpMaskView(bool uploadPhotoOnly) {
    if (!rightPhotoUpMaskView) {
        rightPhotoUpMaskView = RightPhotoUpMaskViewController::initRightMaskView();
        rightPhotoUpMaskView->setUploadPhotoOnly(uploadPhotoOnly);
        // The cast is checked at run time; a screen that is not a RightPhotoUpMaskViewDelegate
        // gives a null delegate.
        rightPhotoUpMaskView->setPhotoUpDelegate(std::dynamic_pointer_cast<RightPhotoUpMaskViewDelegate>(shared_from_this()));
    }
    // A toggle like the tool menu: asking for a panel already on screen closes it.
    if (fileListToolShown(*rightPhotoUpMaskView)) {
        rightPhotoUpMaskView->dismissWithAnimate(true);
        return;
    }
    const auto window = Util::mainWindow();
    if (!window) return;
    Rect frame = window->bounds();
    frame.origin.y = 0;
    rightPhotoUpMaskView->view()->setFrame(frame);
    const platform::Size info = rightPhotoUpMaskView->getInfoViewOriSize();
    // The info part is a strip against the right edge: in a window 320 wide, an info width of 120
    // puts it at x 200.
    rightPhotoUpMaskView->pushInViewTransition(window, frame, {frame.width() - info.width, 0, info.width, info.height}, 3);
}

// The panel's answer: 1 camera, 2 image, 3 video. The upload starts first and the panel then
// closes without animation; another value only closes it.
void FileListWorkerViewController::PhotoUpType(std::int32_t type) {
    if (type == 1)
        cameraUploadAction();
    else if (type == 2)
        imageUploadAction();
    else if (type == 3)
        videoUploadAction();
    if (rightPhotoUpMaskView) rightPhotoUpMaskView->dismissWithAnimate(false);
}

void FileListWorkerViewController::cameraUploadAction() {
    // The alert covers both a missing picker and a camera that cannot be used.
    if (auto* picker = UploadStarter::installed(); picker && picker->canTakeMediaFromCamera()) {
        // takeMediaFromCamera is given no folder, so the target has to be set before it.
        picker->setParentFolderId(currentFolderId);
        picker->takeMediaFromCamera(0);
        return;
    }
    auto alert = std::make_shared<platform::ui::AlertView>("", "照相机不可用", "确定");
    alert->show();
}

void FileListWorkerViewController::imageUploadAction() {
    // The last argument tells the two pickers apart: 0 here for images, 1 for videos. Without an
    // installed picker nothing happens.
    if (auto* picker = UploadStarter::installed()) picker->pickImage(currentFolderId, title(), navigationController(), 0);
}

void FileListWorkerViewController::videoUploadAction() {
    if (auto* picker = UploadStarter::installed()) picker->pickImage(currentFolderId, title(), navigationController(), 1);
}

// --- Sorting

void FileListWorkerViewController::sortActionDelegate(std::int64_t sortType) {
    // The request below asks for page 1 in the new order, so the page counter has to start over
    // with it.
    currentPageNum = 1;
    showWaitProgress("");
    auto& facade = FileSystemManager::instance();
    // The choice is saved twice: globally, where the tool menu reads it back for its label and
    // next switch, and for this folder. The progress display is still up when the method returns.
    facade.saveGlobalSortType(sortType);
    facade.saveSortType(sortType, currentFolderId, currentSFolderId);
    facade.sortFileListInSystemFolder(currentFolderId, currentSFolderId, pageSize(), 1, loadListRecursive(), sortType);
}
