/*
 * Turns the album list and the album detail screen into pickers. The album chooser and the
 * contents screen it pushes share a weakly held host, selectionDelegate: the chooser reports the
 * tapped album to it, both set its tip text, and their cancel buttons ask it to close. The
 * single-photo picker stands alone and answers through the selectResult callback given at
 * creation. Each screen creates its PhotoAlbumManager on first use and keeps it, instead of using
 * the photo service hub's. The two detail pickers load through albumPickerReload.
 */
#include "photos/albums/AlbumSelectionScreens.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "photos/albums/AlbumDetailMultiSelect.h"
#include "photos/service/PhotoAlbumManager.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "storage/Util.h"

// The third argument names the direct base class; keep it in line with the class that callSuper is
// given in the methods below.
CV_REGISTER_CLASS(AlbumCoverSelectionViewController, "AlbumCoverSelectionViewController", "AlbumListViewController");
CV_REGISTER_CLASS(AlbumDetailSelectionViewController, "AlbumDetailSelectionViewController", "AlbumDetailViewController");
CV_REGISTER_CLASS(AlbumDetailSingleSelectViewController, "AlbumDetailSingleSelectViewController",
                  "AlbumDetailViewController");

using platform::ui::BarButtonItem;
using platform::ui::BarButtonItemStyle;

namespace {

// The action is called without a test, so it must not be empty. It lives as long as the button,
// which is why callers capture only weak pointers.
std::shared_ptr<BarButtonItem> albumPickerBarButton(const std::string& title, std::function<void()> action) {
    return std::make_shared<BarButtonItem>(title, BarButtonItemStyle::Plain,
                                           [action = std::move(action)](BarButtonItem&) { action(); });
}

std::shared_ptr<platform::ui::Button> albumPickerNavButton(const std::string& title) {
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect(0, 0, 40, 40));
    button->titleLabel()->setFont(platform::Font::system(18));
    button->setTitle(title);
    button->setTitleColor(Util::defaultNavigationBtnColor());
    // Highlighted and disabled share one colour, so a disabled confirm button looks the same as a
    // pressed one.
    button->setTitleColor(platform::Color::white(0.6), platform::ui::ControlState::Highlighted);
    button->setTitleColor(platform::Color::white(0.6), platform::ui::ControlState::Disabled);
    return button;
}

}  // namespace

// Loads in two steps: the photos without a known time first, then, from that load's completion,
// the album's photo list with the same force flag. The second step is skipped if the screen has
// gone by then. The screen must be owned by a shared_ptr, as shared_from_this is used.
void albumPickerReload(AlbumDetailViewController& screen, bool force) {
    const std::weak_ptr<AlbumDetailViewController> weak =
        std::static_pointer_cast<AlbumDetailViewController>(screen.shared_from_this());
    screen.getUnknownTimeAlbumPhotoList(force, [weak, force] {
        if (const auto self = weak.lock()) self->getAlbumPhotoList(force);
    });
}

// --- The album chooser

void AlbumCoverSelectionViewController::viewDidLoad() {
    callSuper(typeid(AlbumListViewController), "viewDidLoad", [&] { AlbumListViewController::viewDidLoad(); });
    view()->setAccessibilityLabel("AlbumCoverSelectionViewController");
}

// Overrides the list's appearance body and not viewWillAppear, so the list's redraw and base
// handling run first and the chooser's bar items and title are set over them.
void AlbumCoverSelectionViewController::albumListWillAppear(bool animated) {
    AlbumListViewController::albumListWillAppear(animated);
    navigationItem()->setLeftBarButtonItems(createLeftItems());
    if (const auto host = selectionDelegate.lock()) host->updateActionViewWithTip("请选择相册或者新建相册", true, false);
    setTitle("相册");
    // Runs at each appearance, so after coming back from an opened album the host receives -1
    // following the id that didSelectedAlbum passed.
    if (const auto host = selectionDelegate.lock()) host->setupToAlbumId(-1);
}

std::vector<std::shared_ptr<BarButtonItem>> AlbumCoverSelectionViewController::createLeftItems() {
    // Copies the weak pointer to the host, so the button neither keeps the host alive nor needs
    // this controller when it is tapped.
    const auto host = selectionDelegate;
    return {BarButtonItem::fixedSpace(16), albumPickerBarButton("取消", [host] {
                if (const auto target = host.lock()) target->closeView();
            })};
}

std::shared_ptr<PhotoAlbumManager> AlbumCoverSelectionViewController::currentPhotoAlbumManager() {
    // Kept after the first call, so later page requests reach the same manager as the first load.
    if (!photoAlbumManager) photoAlbumManager = PhotoAlbumManager::create();
    return photoAlbumManager;
}

// Replaces the list's own handling, so the detail factory is not involved. The host receives the
// album id and can refuse it by returning false, in which case nothing is opened.
void AlbumCoverSelectionViewController::didSelectedAlbum(const std::shared_ptr<CARespAlbumInfo>& album) {
    const auto host = selectionDelegate.lock();
    if (!album || !host || !host->setupToAlbumId(album->albumId)) return;
    auto contents = std::make_shared<AlbumDetailSelectionViewController>();
    // The host and the album are set before the push, because the contents screen reads both when
    // it appears.
    contents->selectionDelegate = selectionDelegate;
    contents->albumInfo = album;
    if (const auto navigation = navigationController()) navigation->pushViewController(contents, true);
}

void AlbumCoverSelectionViewController::reloadData() {
    AlbumListViewController::reloadData();
    // Comes after the base reload, so the empty state with its create-album button stays hidden
    // here whatever the base decided.
    if (emptyStateView) emptyStateView->setHidden(true);
}

// --- The chosen album's photos

void AlbumDetailSelectionViewController::viewWillAppear(bool animated) {
    // The base appearance runs first, so the back button set below replaces the left items it may
    // have put there.
    callSuper(typeid(AlbumDetailViewController), "viewWillAppear", [&](bool a) { AlbumDetailViewController::viewWillAppear(a); }, animated);
    navigationItem()->setLeftBarButtonItems(createLeftItems());
    if (const auto host = selectionDelegate.lock())
        host->updateActionViewWithTip("添加到：云相册/相册/" + (albumInfo ? albumInfo->name : std::string()), false, true);
}

// The left button goes back one step to the chooser, while the right one asks the host to close
// the whole selection.
std::vector<std::shared_ptr<BarButtonItem>> AlbumDetailSelectionViewController::createLeftItems() {
    const std::weak_ptr<AlbumDetailSelectionViewController> weak =
        std::static_pointer_cast<AlbumDetailSelectionViewController>(shared_from_this());
    return {BarButtonItem::fixedSpace(16), albumPickerBarButton("返回", [weak] {
                if (const auto self = weak.lock()) self->goBack();
            })};
}

std::vector<std::shared_ptr<BarButtonItem>> AlbumDetailSelectionViewController::createRightItems() {
    const auto host = selectionDelegate;
    return {BarButtonItem::fixedSpace(16), albumPickerBarButton("取消", [host] {
                if (const auto target = host.lock()) target->closeView();
            })};
}

void AlbumDetailSelectionViewController::goBack() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

std::shared_ptr<PhotoAlbumManager> AlbumDetailSelectionViewController::currentPhotoAlbumManager() {
    if (!photoAlbumManager) photoAlbumManager = PhotoAlbumManager::create();
    return photoAlbumManager;
}

void AlbumDetailSelectionViewController::reloadFolder(bool force) { albumPickerReload(*this, force); }

void AlbumDetailSelectionViewController::reloadData() {
    AlbumDetailViewController::reloadData();
    // As in the chooser, the base reload runs first so that this line has the last word on the
    // empty state.
    if (emptyStateView) emptyStateView->setHidden(true);
}

// --- The single-photo picker

AlbumDetailSingleSelectViewController::AlbumDetailSingleSelectViewController(SelectResult result)
    : selectResult(std::move(result)) {}

std::shared_ptr<AlbumDetailSingleSelectViewController> AlbumDetailSingleSelectViewController::initSingelSelect(
    SelectResult result) {
    return std::make_shared<AlbumDetailSingleSelectViewController>(std::move(result));
}

// Presents the picker in a navigation controller of its own and returns the picker, not that
// controller. Album and texts are set before presenting, since viewDidLoad reads the texts.
// Without a root controller nothing is shown, but the picker is still returned.
std::shared_ptr<AlbumDetailSingleSelectViewController> AlbumDetailSingleSelectViewController::popAlbum(
    std::shared_ptr<CARespAlbumInfo> album, std::string title, std::string cancel, std::string confirm,
    SelectResult photoSelect) {
    auto picker = initSingelSelect(std::move(photoSelect));
    picker->albumInfo = std::move(album);
    picker->topTitle = std::move(title);
    picker->cancelText = std::move(cancel);
    picker->confirmText = std::move(confirm);
    auto navigation = std::make_shared<platform::ui::NavigationController>(picker);
    navigation->navigationBar()->setBarTintColor(Util::defaultNavigationBarColor());
    if (const auto root = Util::rootViewController()) Util::presentViewController(root, navigation, true);
    return picker;
}

// Closes the picker without calling selectResult, unlike the cancel button. A null picker is
// accepted.
void AlbumDetailSingleSelectViewController::disimss(const std::shared_ptr<AlbumDetailSingleSelectViewController>& picker) {
    if (picker) picker->dismissViewController(true);
}

void AlbumDetailSingleSelectViewController::viewDidLoad() {
    callSuper(typeid(AlbumDetailViewController), "viewDidLoad", [&] { AlbumDetailViewController::viewDidLoad(); });
    const std::weak_ptr<AlbumDetailSingleSelectViewController> weak =
        std::static_pointer_cast<AlbumDetailSingleSelectViewController>(shared_from_this());
    // An empty text falls back to the default label; the cancel button and the title follow the
    // same rule. Confirm starts disabled because no photo is chosen yet.
    confirmBtn = albumPickerNavButton(confirmText.empty() ? "确定" : confirmText);
    confirmBtn->setEnabled(false);
    confirmBtn->addAction("click_confirm:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
        if (const auto self = weak.lock()) self->click_confirm();
    });
    cancelBtn = albumPickerNavButton(cancelText.empty() ? "取消" : cancelText);
    cancelBtn->addAction("click_cancel:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
        if (const auto self = weak.lock()) self->click_cancel();
    });
    setTitle(topTitle.empty() ? "选择照片" : topTitle);
}

void AlbumDetailSingleSelectViewController::viewWillAppear(bool animated) {
    callSuper(typeid(AlbumDetailViewController), "viewWillAppear", [&](bool a) { AlbumDetailViewController::viewWillAppear(a); }, animated);
    // The title stays the picker's, not the album's.
    setTitle(topTitle.empty() ? "选择照片" : topTitle);
    navigationItem()->setLeftBarButtonItems(createLeftItems());
    // Selection mode is switched on at each appearance, so a tap marks a photo without an edit
    // button first.
    if (imageListSelectabel) imageListSelectabel->setSelectedState(true);
    // Taken from selectPhoto again, so a choice made before the picker was covered by another
    // screen still counts when it reappears.
    if (confirmBtn) confirmBtn->setEnabled(selectPhoto != nullptr);
}

std::vector<std::shared_ptr<BarButtonItem>> AlbumDetailSingleSelectViewController::createLeftItems() {
    // Needs the button that viewDidLoad makes, so it must not be called earlier; viewWillAppear
    // calls it after that.
    return {BarButtonItem::fixedSpace(0), std::make_shared<BarButtonItem>(cancelBtn)};
}

std::vector<std::shared_ptr<BarButtonItem>> AlbumDetailSingleSelectViewController::createRightItems() {
    // Returns no items until viewDidLoad has made the confirm button, so a call from the base
    // class before then is harmless.
    if (!confirmBtn) return {};
    return {BarButtonItem::fixedSpace(0), std::make_shared<BarButtonItem>(confirmBtn)};
}

std::shared_ptr<ListWorker> AlbumDetailSingleSelectViewController::CreateListWorker() {
    dateImageListWorker = createDateImageListWorker();
    // The single selectable keeps at most one photo marked. It is stored in the member that
    // viewWillAppear switches to selection mode and also given to the wrapper, so both work on the
    // same marks.
    auto selectable = std::make_shared<AlbumDetailListSingleSelectabel>();
    imageListSelectabel = selectable;
    auto wrapper = std::make_shared<AlbumDetailMultiSelectBaseIconListWorker>(dateImageListWorker, selectable);
    // This delegate link is what brings taps to onSelectIconItem.
    wrapper->setIconSelectDelegate(std::static_pointer_cast<MultiSelectIconListWorkerDelegate>(
        std::static_pointer_cast<AlbumDetailSingleSelectViewController>(shared_from_this())));
    return wrapper;
}

void AlbumDetailSingleSelectViewController::onSelectIconItem(const SelectIndex& icon, bool selected) {
    // Clearing a mark, having no list worker, or an item that is not a CARespPhotoFile all give
    // null, and null disables the confirm button. Choosing photo A and then B leaves B in
    // selectPhoto.
    selectPhoto = selected && albumDetailListWorker
                      ? std::dynamic_pointer_cast<CARespPhotoFile>(albumDetailListWorker->getPhotoFileForIndex3D(icon))
                      : nullptr;
    if (confirmBtn) confirmBtn->setEnabled(selectPhoto != nullptr);
    // The single selectable has already cleared the previous mark: redraw it.
    if (const auto table = dataTableView()) table->reloadData();
}

void AlbumDetailSingleSelectViewController::click_confirm() {
    // Reports the photo but does not close the picker; that is left to the receiver, for example
    // through disimss. The button is enabled only while a photo is chosen, so a tap on it passes a
    // non-null photo.
    if (selectResult) selectResult(selectPhoto, false);
}

void AlbumDetailSingleSelectViewController::click_cancel() {
    const std::weak_ptr<AlbumDetailSingleSelectViewController> weak =
        std::static_pointer_cast<AlbumDetailSingleSelectViewController>(shared_from_this());
    // The cancel result, a null photo with the flag true, is sent once the dismissal has finished,
    // so the receiver can open another screen without the picker in its way. It is sent only if
    // the picker still exists then.
    dismissViewController(true, [weak] {
        const auto self = weak.lock();
        if (self && self->selectResult) self->selectResult(nullptr, true);
    });
}

std::shared_ptr<PhotoAlbumManager> AlbumDetailSingleSelectViewController::currentPhotoAlbumManager() {
    if (!phaMan) phaMan = PhotoAlbumManager::create();
    return phaMan;
}

// Uses the same two-step load as the contents screen, here through the picker's own manager.
void AlbumDetailSingleSelectViewController::reloadFolder(bool force) { albumPickerReload(*this, force); }
