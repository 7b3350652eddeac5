/*
 * Shows the user's albums as a paged grid and opens the one that is tapped. Loads go through the
 * manager from currentPhotoAlbumManager; each answer is posted to the main run loop and, for page
 * loads, ends in processLoadAlbumCoverResponse, which replaces the list with the manager's full
 * list instead of appending a page. currentAlbumPage and currentPageNum move together, and the
 * next-page request checks them against the list size. Callbacks hold the controller weakly, so an
 * answer for a closed screen is dropped. The detail screen comes from a factory that must be
 * installed before a tap opens anything.
 */
#include "photos/albums/AlbumListViewController.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/UIUtil.h"
#include "photos/albums/AlbumCoverMultiSelect.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/BaseListController/MultiSelectListWorkers.h"
#include "files/oper/CloudFileOperControl.h"
#include "photos/albums/NewAlbumViewController.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/timeline/AlbumContainerViewController.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "CmnLib/Swizzle.h"

// didSelectedAlbum passes this same string to the interceptors, so rename both together.
CV_DECLARE_METHODS("AlbumListViewController::didSelectedAlbum");

CV_REGISTER_CLASS(AlbumListViewController, "AlbumListViewController", "AlbumStateViewController");

namespace {

// A function-local static exists from its first use, whichever file installs the factory first.
// Until then it is empty, which openAlbum tests for.
AlbumListViewController::AlbumDetailFactory& albumListDetailFactory() {
    static AlbumListViewController::AlbumDetailFactory factory;
    return factory;
}

}  // namespace

void AlbumListViewController::setAlbumDetailFactory(AlbumDetailFactory factory) {
    albumListDetailFactory() = std::move(factory);
}

// The album list is no folder: the folder ids only satisfy the grid base.
AlbumListViewController::AlbumListViewController() : AlbumStateViewController(0, 0) {}

void AlbumListViewController::viewDidLoad() {
    callSuper(typeid(AlbumStateViewController), "viewDidLoad", [&] { AlbumStateViewController::viewDidLoad(); });
    view()->setAccessibilityLabel("AlbumListViewController");
    // The two counters are kept equal: they start here, go back to 1 in reloadFolder and advance
    // together in moreloadTableViewDataSource.
    currentAlbumPage = 1;
    currentPageNum = 1;
}

// Forwards to a virtual, so a subclass such as the album chooser extends albumListWillAppear
// instead. The base class's viewWillAppear is called from there.
void AlbumListViewController::viewWillAppear(bool animated) {
    albumListWillAppear(animated);
}

void AlbumListViewController::albumListWillAppear(bool animated) {
    if (isDataLoaded) {
        // Albums other screens created, changed or deleted show at once, without a request.
        const std::weak_ptr<AlbumListViewController> weak =
            std::static_pointer_cast<AlbumListViewController>(shared_from_this());
        currentPhotoAlbumManager()->getCurrentPhotoAlbumList(
            [weak](std::optional<AlbumList> all, std::optional<AlbumList>, std::optional<CloudAPIError>) {
                // The weak pointer is locked only inside the posted block, so the strong reference
                // is taken and released on the main thread.
                platform::RunLoop::main().post([weak, all] {
                    const auto self = weak.lock();
                    if (!self) return;
                    // A missing list counts as empty and clears the grid. The new size may no
                    // longer fit currentAlbumPage; moreloadTableViewDataSource allows for that.
                    const AlbumList albums = all.value_or(AlbumList{});
                    self->dataListSource.assign(albums.begin(), albums.end());
                    self->reloadData();
                });
            });
    }
    callSuper(typeid(AlbumStateViewController), "viewWillAppear", [&](bool a) { AlbumStateViewController::viewWillAppear(a); }, animated);
    if (const auto root = navigationRightTopDelegate.lock()) root->updateComponetViews();
    view()->setBackgroundColor(platform::Color::white());
}

// The loads in this class fetch their manager through this virtual, so a subclass that returns
// another manager redirects them all.
std::shared_ptr<PhotoAlbumManager> AlbumListViewController::currentPhotoAlbumManager() {
    return PhotoServiceCenter::instance().photoAlbumManager();
}

std::shared_ptr<DateImageListWorker> AlbumListViewController::createDateImageListWorker() {
    auto worker = std::make_shared<AlbumCoverListWorker>();
    worker->albumCoverDelegate = std::dynamic_pointer_cast<AlbumCoverListWorkerProtocol>(shared_from_this());
    return worker;
}

// The plain worker and the selectable are kept as members and also handed to the wrapper, so both
// sides act on the same objects. The delegates are taken from shared_from_this, so the controller
// must already be owned by a shared_ptr when this runs.
std::shared_ptr<ListWorker> AlbumListViewController::CreateListWorker() {
    dateImageListWorker = createDateImageListWorker();
    imageListSelectabel = std::make_shared<AlbumCoverListSelectabel>();
    imageListSelectabel->setSelectUi(currentSelectUIController());
    auto wrapper = std::make_shared<AlbumCoverMultiSelectBaseIconListWorker>(dateImageListWorker, imageListSelectabel);
    wrapper->setIconSelectDelegate(std::dynamic_pointer_cast<MultiSelectIconListWorkerDelegate>(shared_from_this()));
    currentOperController()->setOperDelegate(std::dynamic_pointer_cast<OperDelegate>(shared_from_this()));
    return wrapper;
}

// Builds the view once and returns the same one afterwards. A topToolBtn that was set beforehand
// is kept and only fitted into the 40 by 40 view.
std::shared_ptr<platform::ui::View> AlbumListViewController::getRightTopView() {
    if (!rightTopView_) {
        rightTopView_ = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 40, 40));
        if (!topToolBtn) {
            topToolBtn = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect(0, 0, 40, 40));
            topToolBtn->setImage(UIUtil::imageWithName("nav_add.png"), platform::ui::ControlState::Normal);
            topToolBtn->setImage(UIUtil::imageWithName("nav_add_click.png"), platform::ui::ControlState::Highlighted);
            topToolBtn->setTag(kNewAlbumTag);
            topToolBtn->setAccessibilityLabel("新建相册");
            topToolBtn->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
            // The controller owns the button and the button owns its action, so a strong capture
            // here would keep the controller alive for good.
            const std::weak_ptr<AlbumListViewController> weak =
                std::static_pointer_cast<AlbumListViewController>(shared_from_this());
            topToolBtn->addAction("toolItemsAction:withEvent:", platform::ui::ControlEvents::TouchUpInside,
                                  [weak](auto& control, const auto*) {
                                      const auto self = weak.lock();
                                      if (self && control.tag() == kNewAlbumTag) self->createFolder();
                                  });
        }
        topToolBtn->setFrame(rightTopView_->bounds());
        rightTopView_->addSubview(topToolBtn);
    }
    return rightTopView_;
}

// --- Loading

void AlbumListViewController::reloadFolder(bool refresh) {
    reloading = true;
    currentAlbumPage = 1;
    currentPageNum = 1;
    const std::weak_ptr<AlbumListViewController> weak =
        std::static_pointer_cast<AlbumListViewController>(shared_from_this());
    // The refresh flag is passed on to the manager unchanged; the page counters are reset whether
    // or not it is set.
    currentPhotoAlbumManager()->queryPhotoAlbumList(
        pageSize(), refresh,
        [weak](std::optional<AlbumList> all, std::optional<AlbumList> page, std::optional<CloudAPIError> error) {
            platform::RunLoop::main().post([weak, all, page, error] {
                if (const auto self = weak.lock()) self->handleAlbumPage(page, all, error, true);
            });
        });
}

void AlbumListViewController::refreshTableViewDataSource() {
    if (emptyStateView) emptyStateView->setHidden(true);
    reloadFolder(true);
}

void AlbumListViewController::moreloadTableViewDataSource() {
    reloading = true;
    // The counter moves before the answer is known. If page 3 fails with 60 albums loaded and a
    // page size of 30, the next call asks for page 4, finds 60 instead of 90, and requests page 1
    // with size 120, so the gap is filled.
    const std::int64_t page = ++currentAlbumPage;
    currentPageNum = currentAlbumPage;
    const std::int64_t size = pageSize();
    // Albums were added or removed since: everything up to the new page in one request.
    const bool whole = !hasNoMore && static_cast<std::int64_t>(dataListSource.size()) != (page - 1) * size;
    const std::weak_ptr<AlbumListViewController> weak =
        std::static_pointer_cast<AlbumListViewController>(shared_from_this());
    // With a page size of 30 and two pages loaded, 60 albums equal (3 - 1) * 30 and page 3 is
    // requested alone. If one album has gone, 59 differs from 60 and page 1 is requested with size
    // 90, so no album is skipped at the page border.
    currentPhotoAlbumManager()->queryMorePhotoAlbumList(
        whole ? 1 : page, whole ? page * size : size,
        [weak](std::optional<AlbumList> all, std::optional<AlbumList> received, std::optional<CloudAPIError> error) {
            platform::RunLoop::main().post([weak, all, received, error] {
                if (const auto self = weak.lock()) self->handleAlbumPage(received, all, error, false);
            });
        });
}

void AlbumListViewController::handleAlbumPage(const std::optional<AlbumList>& page, const std::optional<AlbumList>& all,
                                              const std::optional<CloudAPIError>& error, bool fullLoad) {
    // Only a full load touches the wait indicator and the failure state. loadFailure is also
    // called on success, with false; an error whose code is 0 counts as success.
    if (fullLoad) {
        hideWaitProgress();
        loadFailure(error && error->code != 0);
    }
    processLoadAlbumCoverResponse(page, all, error, false);
}

void AlbumListViewController::processLoadAlbumCoverResponse(const std::optional<AlbumList>&,
                                                            const std::optional<AlbumList>& all,
                                                            const std::optional<CloudAPIError>& error, bool loadMore) {
    const std::int64_t code = error ? error->code : 0;
    const AlbumList albums = all.value_or(AlbumList{});
    // On failure the albums already shown stay in place. doneLoadingFileList is called on both
    // paths, here after the toast and below after the redraw.
    if (code != 0) {
        showListLoadFailToast(code);
        doneLoadingFileList(static_cast<std::int64_t>(albums.size()));
        return;
    }
    lastLoadMore = loadMore;
    dataListSource.assign(albums.begin(), albums.end());
    reloadData();
    doneLoadingFileList(static_cast<std::int64_t>(albums.size()));
}

// --- Albums

void AlbumListViewController::createFolder() {
    // The new album is not inserted here, as the callback ignores it. Once data is loaded, the
    // next appearance redraws from the manager's list.
    NewAlbum::newFolder({.viewController = navigationController(), .parentFolderObject = nullptr},
                        [](std::shared_ptr<CARespAlbumInfo>) {});
}

// The actual work is openAlbum, passed as the body to run under the interceptors. A subclass that
// overrides this method without calling it bypasses both.
void AlbumListViewController::didSelectedAlbum(const std::shared_ptr<CARespAlbumInfo>& album) {
    platform::Interceptors::run<void(AlbumListViewController&, const std::shared_ptr<CARespAlbumInfo>&)>(
        className(), "AlbumListViewController::didSelectedAlbum",
        [](AlbumListViewController& self, const std::shared_ptr<CARespAlbumInfo>& a) { self.openAlbum(a); }, *this,
        album);
}

void AlbumListViewController::openAlbum(const std::shared_ptr<CARespAlbumInfo>& album) {
    // The album and the factory are checked before the call, since calling an empty std::function
    // throws. A factory may also return null, in which case nothing is pushed.
    if (!album || !albumListDetailFactory()) return;
    const auto detail = albumListDetailFactory()(album);
    const auto navigation = navigationController();
    if (detail && navigation) navigation->pushViewController(detail, true);
}
