/*
 * Loads the user's cloud photos page by page and sends the ticked ones to an album. A reload
 * queries undated photos first and starts the dated query from that reply; results end up in the
 * inherited handleHaveTimePhotoList. The picker reports its count and its close event through a
 * weak selectionDelegate, which the frame implements, and the frame reads the ticked files back
 * when its button is tapped. Replies are brought to the main thread and hold their screen weakly,
 * so one that arrives after the screen is gone does nothing.
 */
#include "photos/albums/AddToAlbumFromCloudViewController.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/service/SelectCloudPhotosManager.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/toast_overlay.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(AddToAlbumFromCloudViewController, "AddToAlbumFromCloudViewController", "CloudBaseController");
CV_REGISTER_CLASS(AddtoAlbumFromCloudSelectionViewController, "AddtoAlbumFromCloudSelectionViewController",
                  "AlbumDetailViewController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

using CloudPickPhotos = std::vector<std::shared_ptr<CARespPhotoFile>>;
// Page size of the undated queries. The first load and the later pages must use the same value,
// since a page number only makes sense for one size, and isShowMore is worked out from it too.
constexpr std::int64_t kCloudPickNoTimePage = 8;

// On the main thread the work runs at once, inside the caller, so a query that answers
// synchronously finishes before the method that sent it returns. State such as noTimePhotoLoading
// therefore has to be set before the query is sent.
void cloudPickOnMain(std::function<void()> work) {
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// Builds the frame's views in code for a 320 by 568 screen: the list area ends at 468, the tip
// line runs from 476 to 500 and the button from 508 to 552. On a taller screen the list area takes
// the extra height, while the flexible top margins keep tip and button at the bottom. An owner of
// another type gets the views without any wiring.
platform::ui::Nib::Objects buildAddToAlbumFromCloud(const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setBackgroundColor(Color::white());
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto content = std::make_shared<View>(Rect(0, 0, 320, 468));
    content->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto tip = std::make_shared<platform::ui::Label>(Rect(15, 476, 290, 24));
    tip->setFont(platform::Font::system(13));
    tip->setTextColor(Color::rgb(102, 102, 102));
    tip->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(15, 508, 290, 44));
    button->setTitle("添加(0)");
    button->setTitleColor(Color::white());
    button->setBackgroundColor(Color::rgb(59, 143, 229));
    button->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    root->addSubview(content);
    root->addSubview(tip);
    root->addSubview(button);
    if (const auto screen = std::dynamic_pointer_cast<AddToAlbumFromCloudViewController>(owner)) {
        screen->contentListView = content;
        screen->tipLabel = tip;
        screen->actionBtn = button;
        // The screen owns the button and the button keeps this action, so a strong capture would
        // form a cycle and the screen would never be freed.
        const std::weak_ptr<AddToAlbumFromCloudViewController> weak = screen;
        button->addAction("actionBtnOnClick:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->actionBtnOnClick();
        });
    }
    return {root};
}

// The frame's constructor passes this same string to CloudBaseController, so a rename has to touch
// both.
CV_REGISTER_NIB("AddToAlbumFromCloudViewController", buildAddToAlbumFromCloud);

}  // namespace

// --- The picker of all cloud photos

void AddtoAlbumFromCloudSelectionViewController::viewDidLoad() {
    callSuper(typeid(AlbumDetailViewController), "viewDidLoad", [&] { AlbumDetailViewController::viewDidLoad(); });
    view()->setAccessibilityLabel("AddtoAlbumFromCloudSelectionViewController");
    // Until this is set, the four load methods return without sending a query.
    selectCloudPhotosManager = SelectCloudPhotosManager::create();
    if (imageListSelectabel) imageListSelectabel->setSelectedState(true);
    if (const auto parent = getSelectViewParent()) parent->addSubview(currentSelectUIController()->getSelectView());
}

void AddtoAlbumFromCloudSelectionViewController::viewWillAppear(bool animated) {
    // Not the album screen's re-read of an album's lists: this list has no album.
    callSuper(typeid(AlbumStateViewController), "viewWillAppear", [&](bool a) { AlbumStateViewController::viewWillAppear(a); }, animated);
    view()->setBackgroundColor(Color::white());
}

void AddtoAlbumFromCloudSelectionViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(AlbumDetailViewController), "viewWillDisappear", [&](bool a) { AlbumDetailViewController::viewWillDisappear(a); }, animated);
    // Leaving the screen ends multi-select. After a close event this can be the second call in a
    // row, as onSelectUIEvent has already made one.
    cancelMutilSelect();
}

// Event 0 is the close event: it ends multi-select and dismisses the whole frame instead of
// reaching the album screen's handling. Other events go to the base class unchanged.
void AddtoAlbumFromCloudSelectionViewController::onSelectUIEvent(std::int64_t event) {
    if (event != 0) {
        AlbumDetailViewController::onSelectUIEvent(event);
        return;
    }
    cancelMutilSelect();
    if (const auto delegate = selectionDelegate.lock()) delegate->closeView();
}

void AddtoAlbumFromCloudSelectionViewController::onSelectCallback(std::int64_t count) {
    if (const auto delegate = selectionDelegate.lock()) delegate->setSelectCount(count);
}

void AddtoAlbumFromCloudSelectionViewController::reloadData() {
    AlbumDetailViewController::reloadData();
    // Runs after the base reload so that the empty view ends up hidden whatever that reload did,
    // even when the list has no photos.
    if (emptyStateView) emptyStateView->setHidden(true);
}

void AddtoAlbumFromCloudSelectionViewController::reloadFolder(bool force) {
    const std::weak_ptr<AddtoAlbumFromCloudSelectionViewController> weak =
        std::static_pointer_cast<AddtoAlbumFromCloudSelectionViewController>(shared_from_this());
    // The dated query is started from the undated reply, not next to it, so the two never race
    // within one reload.
    getUnknownTimeAlbumPhotoList(force, [weak, force] {
        if (const auto self = weak.lock()) self->getAlbumPhotoList(force);
    });
}

// Loads the first undated page. The callback runs only after a reply without an error; a call
// turned away because a load is already running drops its callback.
void AddtoAlbumFromCloudSelectionViewController::getUnknownTimeAlbumPhotoList(bool, std::function<void()> callback) {
    if (noTimePhotoLoading || !selectCloudPhotosManager) return;
    noTimePhotoLoading = true;
    // Back to the first page, so the next press of the more button asks for page 2.
    noTimePhotoPageNum = 1;
    const std::weak_ptr<AddtoAlbumFromCloudSelectionViewController> weak =
        std::static_pointer_cast<AddtoAlbumFromCloudSelectionViewController>(shared_from_this());
    selectCloudPhotosManager->queryCloudPhotosWithPageSize(
        kCloudPickNoTimePage, 1,
        [weak, callback = std::move(callback)](auto haveTime, auto noTime, auto received, const CloudAPIError& error) {
            cloudPickOnMain([weak, callback, haveTime, noTime, received, error] {
                const auto self = weak.lock();
                if (!self) return;
                // A full page means there may be more: 8 received photos turn the button on, 7
                // turn it off, and so does a missing list. With exactly 8 undated photos the
                // button still shows, and the next query finds the end.
                self->albumDetailListWorker->isShowMore = received && received->size() > kCloudPickNoTimePage - 1;
                self->noTimePhotoLoading = false;
                // An error stops the chain, so the dated query that would normally hide the
                // progress view never runs and it must be hidden here. Missing lists are passed on
                // as empty ones, together with the error.
                if (error.code != 0) {
                    self->hideWaitProgress();
                    self->handleHaveTimePhotoList(haveTime.value_or(CloudPickPhotos{}), noTime.value_or(CloudPickPhotos{}),
                                                  error, false);
                    return;
                }
                // On success nothing is handed to the list yet; the dated reply passes both lists
                // on in one go, which avoids a half-filled grid.
                if (callback) callback();
            });
        });
}

void AddtoAlbumFromCloudSelectionViewController::getAlbumPhotoList(bool) {
    if (!selectCloudPhotosManager) return;
    reloading = true;
    // Paging restarts with each reload; getMoreAlbumPhotoList counts up from here.
    currentAlbumPage = 1;
    const std::weak_ptr<AddtoAlbumFromCloudSelectionViewController> weak =
        std::static_pointer_cast<AddtoAlbumFromCloudSelectionViewController>(shared_from_this());
    selectCloudPhotosManager->queryCloudPhotosWithPageSize(
        pageSize(), 0, [weak](auto haveTime, auto noTime, auto, const CloudAPIError& error) {
            cloudPickOnMain([weak, haveTime, noTime, error] {
                const auto self = weak.lock();
                if (!self) return;
                self->hideWaitProgress();
                self->handleHaveTimePhotoList(haveTime.value_or(CloudPickPhotos{}), noTime.value_or(CloudPickPhotos{}),
                                              error, false);
            });
        });
}

void AddtoAlbumFromCloudSelectionViewController::getMoreAlbumPhotoList() {
    if (!selectCloudPhotosManager) return;
    reloading = true;
    // Counted up before the query is sent: after a reload the first call asks for page 2, the next
    // for page 3.
    const std::int64_t page = ++currentAlbumPage;
    const std::weak_ptr<AddtoAlbumFromCloudSelectionViewController> weak =
        std::static_pointer_cast<AddtoAlbumFromCloudSelectionViewController>(shared_from_this());
    selectCloudPhotosManager->queryMoreCloudPhotosWithPageNum(
        page, pageSize(), 0, [weak](auto haveTime, auto noTime, auto, const CloudAPIError& error) {
            cloudPickOnMain([weak, haveTime, noTime, error] {
                if (const auto self = weak.lock())
                    self->handleHaveTimePhotoList(haveTime.value_or(CloudPickPhotos{}), noTime.value_or(CloudPickPhotos{}),
                                                  error, false);
            });
        });
}

void AddtoAlbumFromCloudSelectionViewController::getMoreUnknownTimeAlbumPhotoList() {
    // Shares its flag with the first undated load, so a quick second tap or a tap during a reload
    // sends no extra query.
    if (noTimePhotoLoading || !selectCloudPhotosManager) return;
    noTimePhotoLoading = true;
    const std::int64_t page = ++noTimePhotoPageNum;
    // Shown only after the guard; a refused tap would otherwise leave a progress view that no
    // reply hides.
    showWaitProgress("");
    const std::weak_ptr<AddtoAlbumFromCloudSelectionViewController> weak =
        std::static_pointer_cast<AddtoAlbumFromCloudSelectionViewController>(shared_from_this());
    selectCloudPhotosManager->queryMoreCloudPhotosWithPageNum(
        page, kCloudPickNoTimePage, 1, [weak](auto haveTime, auto noTime, auto received, const CloudAPIError& error) {
            cloudPickOnMain([weak, haveTime, noTime, received, error] {
                const auto self = weak.lock();
                if (!self) return;
                self->hideWaitProgress();
                // Set before the lists are handed over, so a redraw done there already sees the
                // new value.
                self->albumDetailListWorker->isShowMore = received && received->size() > kCloudPickNoTimePage - 1;
                self->noTimePhotoLoading = false;
                self->handleHaveTimePhotoList(haveTime.value_or(CloudPickPhotos{}), noTime.value_or(CloudPickPhotos{}),
                                              error, false);
            });
        });
}

// --- The frame

AddToAlbumFromCloudViewController::AddToAlbumFromCloudViewController()
    : CloudBaseController("AddToAlbumFromCloudViewController") {}

AddToAlbumFromCloudViewController::~AddToAlbumFromCloudViewController() = default;

std::shared_ptr<AddToAlbumFromCloudViewController> AddToAlbumFromCloudViewController::initWithAlbumInfo(
    std::shared_ptr<CARespAlbumInfo> album) {
    auto screen = std::make_shared<AddToAlbumFromCloudViewController>();
    screen->albumInfo = std::move(album);
    return screen;
}

void AddToAlbumFromCloudViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    view()->setAccessibilityLabel("AddToAlbumFromCloudViewController");
    if (actionBtn) actionBtn->layer()->setCornerRadius(5);
    // Without an album the text simply ends after the last slash.
    if (tipLabel) tipLabel->setText("添加到：云相册/相册/" + (albumInfo ? albumInfo->name : std::string()));
    // Comes last because it places the list inside contentListView, which exists only once the
    // view has been built.
    initContentList();
}

void AddToAlbumFromCloudViewController::initContentList() {
    selectController = std::make_shared<AddtoAlbumFromCloudSelectionViewController>();
    // Set before the picker's view is put on screen, so no early count is lost. The frame owns the
    // picker and the picker points back weakly, which avoids a cycle.
    selectController->selectionDelegate =
        std::static_pointer_cast<AddToAlbumFromCloudViewController>(shared_from_this());
    listNavigationController = std::make_shared<platform::ui::NavigationController>(selectController);
    // Uses bounds, not frame, because the list's view is placed in contentListView's own
    // coordinates.
    if (contentListView) listNavigationController->view()->setFrame(contentListView->bounds());
    addChildViewController(listNavigationController);
    if (contentListView) contentListView->addSubview(listNavigationController->view());
    // Ends the containment sequence: the child controller is added first, then its view, and only
    // then is it told that the move is done.
    listNavigationController->didMoveToParentViewController(this);
}

void AddToAlbumFromCloudViewController::setSelectCount(std::int64_t count) {
    if (actionBtn) actionBtn->setTitle("添加(" + std::to_string(count) + ")");
}

// Reached both from the picker's close event and after a successful add.
void AddToAlbumFromCloudViewController::closeView() { dismissViewController(true); }

// Reads the selection at the moment of the tap instead of keeping a copy. Files that are not
// CARespPhotoFile are skipped, so the checks below count the photos that would really be sent,
// which can be fewer than the number on the button.
void AddToAlbumFromCloudViewController::actionBtnOnClick() {
    std::vector<std::int64_t> ids;
    if (selectController)
        for (const auto& file : selectController->currentSelectFiles())
            if (const auto photo = std::dynamic_pointer_cast<CARespPhotoFile>(file)) ids.push_back(photo->fileId);
    // Between 1 and 200 photos pass; 0 and 201 each get their own message. The return comes before
    // any progress view or request, so the frame stays open and the user can change the selection.
    if (ids.empty() || ids.size() > kBatchLimit) {
        platform::ui::ToastOverlay::makeToast(Util::mainWindow(), ids.empty() ? "请选择图片" : "单次最多只能添加200张照片哦~",
                                              1.5, "bottom");
        return;
    }
    showWaitProgress("");
    CAAddFileToAlbumRequest request;
    request.albumId = albumInfo ? albumInfo->albumId : 0;
    request.phFileIdList = std::move(ids);
    const std::weak_ptr<AddToAlbumFromCloudViewController> weak =
        std::static_pointer_cast<AddToAlbumFromCloudViewController>(shared_from_this());
    PhotoServiceCenter::instance().photoAlbumManager()->addPhotoFileListToAlbum(
        request, [weak](std::optional<CloudAPIError> error) {
            cloudPickOnMain([weak, error] {
                const auto self = weak.lock();
                if (!self) return;
                self->hideWaitProgress();
                // Success is either no error at all or an error object with code 0. On a real
                // failure the frame stays open for another try and moveToAlbumCallback is not
                // called.
                if (error && error->code != 0) {
                    self->showFailToast("添加到相册失败");
                    return;
                }
                self->showOKToast("添加到相册成功");
                // Runs before the frame is dismissed, and gets the value as it came: empty or with
                // code 0.
                if (self->moveToAlbumCallback) self->moveToAlbumCallback(error);
                self->closeView();
            });
        });
}
