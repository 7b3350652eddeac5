/*
 * Loads the year view with two requests in a row, first the year structure and then the cover
 * photos, and changes the list only when both have succeeded. Each appearance of the screen starts
 * this chain through requestData. The last step gives the years to albumYearListWorker and the
 * covers to dataListSource, reloads the table and, after a short delay, scrolls to the year of
 * curDate_. isFirstLoaded decides whether the covers are asked for with the refresh flag, and a
 * tap on a month cover goes to the container's month list.
 */
#include "photos/timeline/AlbumSortYearListViewController.h"

#include <utility>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "photos/calendar/CoverListBarItems.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/service/CloudPhotosManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/timeline/AlbumContainerViewController.h"
#include "platform/foundation/date.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(AlbumSortYearListViewController, "AlbumSortYearListViewController", "CloudListWorkerViewController");

using platform::Rect;

namespace {

constexpr const char* kYearListFailure = "年照片列表加载失败";
// Either request may end with this code; the load then stops without a message.
constexpr std::int64_t kYearListCancelled = 4000;

// Runs the work at once when already on the main thread, so it may be finished before this call
// returns; from other threads it is queued.
void yearScreenOnMain(std::function<void()> work) {
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// A plain white page; the list fills it.
platform::ui::Nib::Objects buildAlbumSortYearList(const std::shared_ptr<platform::Object>&) {
    // The size is just a starting value, as the mask below lets the view follow its parent's width
    // and height.
    auto root = std::make_shared<platform::ui::View>(Rect(0, 0, 320, 504));
    root->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    root->setBackgroundColor(platform::Color::white());
    root->setAccessibilityLabel("AlbumSortYearListViewController");
    return {root};
}

// The name must equal the one the constructor passes to the base class.
CV_REGISTER_NIB("AlbumSortYearListViewController", buildAlbumSortYearList);

}  // namespace

AlbumSortYearListViewController::AlbumSortYearListViewController()
    : CloudListWorkerViewController("AlbumSortYearListViewController") {}

void AlbumSortYearListViewController::viewWillAppear(bool animated) {
    // Usage reporting records the switch to the year view.
    callSuper(typeid(CloudListWorkerViewController), "viewWillAppear", [&](bool a) { CloudListWorkerViewController::viewWillAppear(a); }, animated);
    if (const auto root = navigationRightTopDelegate.lock()) root->updateComponetViews();
    navigationItem()->setLeftBarButtonItems(createLeftItems());
    // Clears progress left over from an earlier appearance before requestData shows its own.
    hideWaitProgress();
    if (const auto navigation = navigationController(); navigation && navigation->visibleViewController().get() == this)
        navigation->setNavigationBarHidden(false);
    // Runs on every appearance, so coming back to this screen loads the list again.
    requestData();
}

void AlbumSortYearListViewController::requestData() {
    // Stays set: the screen has neither pull-down refresh nor paging.
    reloading = true;
    updateViewData();
}

void AlbumSortYearListViewController::updateViewData() { queryYearStrucAndCoverList(); }

void AlbumSortYearListViewController::queryYearStrucAndCoverList() {
    // True until a load with refresh has succeeded. A failed first load leaves isFirstLoaded
    // unset, so the next one refreshes again. The value is fixed here and travels through both
    // requests.
    const bool refresh = !isFirstLoaded;
    // Stays up across both requests; the step that fails, or the last one, hides it.
    showWaitProgress("");
    // The pending load holds the screen, so that a load started before a pop still completes.
    const auto self = std::static_pointer_cast<AlbumSortYearListViewController>(shared_from_this());
    PhotoServiceCenter::instance().cloudPhotosManager()->queryTimeStrutureListType(
        2, [self, refresh](CloudPhotosManager::TimeStructureLists lists, std::optional<CloudAPIError> error) {
            CloudPhotoYearList years;
            // An answer holding another kind of list leaves the years empty.
            if (const auto* list = std::get_if<CloudPhotoYearList>(&lists)) years = *list;
            const std::int64_t code = error ? error->code : 0;
            yearScreenOnMain([self, years = std::move(years), code, refresh] {
                self->processTimeStrutureResponse(years, code, refresh);
            });
        });
}

// Second link of the chain: on success it asks for the covers and passes the years along, so that
// both reach the list together.
void AlbumSortYearListViewController::processTimeStrutureResponse(const std::vector<std::shared_ptr<CloudPhotoYearDate>>& years,
                                                                  std::int64_t errorCode, bool refresh) {
    if (errorCode != 0) {
        // Hidden only on failure here, because on success the cover request is still to come.
        hideWaitProgress();
        if (errorCode != kYearListCancelled) showFailToast(kYearListFailure);
        return;
    }
    const auto self = std::static_pointer_cast<AlbumSortYearListViewController>(shared_from_this());
    PhotoServiceCenter::instance().cloudPhotosManager()->queryAllYearCoverList(
        [self, years, refresh](std::optional<CloudCoverList> covers, std::optional<CloudAPIError> error) {
            const std::int64_t code = error ? error->code : 0;
            // Covers missing without an error are treated as an empty list.
            yearScreenOnMain([self, years, refresh, code, covers = covers.value_or(CloudCoverList{})] {
                self->processAllYearCoverListResponse(covers, years, code, refresh);
            });
        },
        refresh);
}

void AlbumSortYearListViewController::processAllYearCoverListResponse(
    const std::vector<std::shared_ptr<CARespPhotoCoverFile>>& covers,
    const std::vector<std::shared_ptr<CloudPhotoYearDate>>& years, std::int64_t errorCode, bool refresh) {
    hideWaitProgress();
    if (errorCode != 0) {
        if (errorCode != kYearListCancelled) showFailToast(kYearListFailure);
        return;
    }
    // Set before reloadData, so the worker has the years and covers of the same load when the rows
    // are built.
    if (albumYearListWorker) albumYearListWorker->timeStructureList = years;
    // Only a load that refreshed sets this; later loads then go without the flag.
    if (refresh) isFirstLoaded = true;
    dataListSource.assign(covers.begin(), covers.end());
    reloadData();
    const std::weak_ptr<AlbumSortYearListViewController> weak =
        std::static_pointer_cast<AlbumSortYearListViewController>(shared_from_this());
    // The scroll comes kScrollDelay after the reload. The weak pointer lets the screen go away in
    // the meantime.
    platform::RunLoop::main().postDelayed(kScrollDelay, [weak] {
        if (const auto self = weak.lock()) self->scrollToCurrentYear();
    });
}

// albumYearListWorker is null until this has run, which is why the other methods test it. Taps on
// month covers come back through the delegate set here.
std::shared_ptr<ListWorker> AlbumSortYearListViewController::CreateListWorker() {
    albumYearListWorker = std::make_shared<AlbumYearListWorker>();
    albumYearListWorker->albumYearLWDelegate =
        std::dynamic_pointer_cast<AlbumYearListWorkerDelegate>(shared_from_this());
    return albumYearListWorker;
}

std::shared_ptr<BaseListWorkerAdapter> AlbumSortYearListViewController::createListWorkerAdapter() {
    return std::make_shared<AUListWorkerAdapter>();
}

void AlbumSortYearListViewController::reloadData() {
    // The worker must get the new covers before the base class redraws, or the rows would be drawn
    // from the earlier ones.
    if (albumYearListWorker) albumYearListWorker->updateSourceList(dataListSource);
    CloudListWorkerViewController::reloadData();
}

void AlbumSortYearListViewController::scrollToCurrentYear() {
    // Without a worker curDate_ is kept, so a later load can still use it.
    if (!curDate_ || !albumYearListWorker) return;
    const std::int64_t year = platform::Calendar().components(*curDate_).year;
    // Cleared after use, so a later reload does not move the list again. For a date in August 2021
    // the year is 2021, and row 0 of the section the worker names for it goes to the top.
    curDate_.reset();
    scrollToRowAtIndexPath(IndexPath::forRow(0, albumYearListWorker->sectionForYear(year)),
                           platform::ui::TableView::ScrollPosition::Top, true);
}

void AlbumSortYearListViewController::didSelectedMonthCover(const std::shared_ptr<MonthCoverData>& cover) {
    // A month without a cover record or shooting time has no date to open, so the tap does
    // nothing.
    if (!cover || !cover->cover || !cover->cover->shootTime) return;
    if (const auto container = personPhotoDelegate()) container->toAlbumSortMonthListCtrlWith(*cover->cover->shootTime);
}

// The action is a member function called through a weak pointer. The buttons end up in this
// screen's own navigation item, and a strong pointer would keep the screen alive in a cycle.
std::shared_ptr<platform::ui::Button> AlbumSortYearListViewController::createTopToolButtonWithImageName(
    const std::string& imageName, const std::string& clickBgImageName, void (AlbumSortYearListViewController::*action)()) {
    const std::weak_ptr<AlbumSortYearListViewController> weak =
        std::static_pointer_cast<AlbumSortYearListViewController>(shared_from_this());
    return coverListTopToolButton(imageName, clickBgImageName, [weak, action] {
        if (const auto self = weak.lock()) ((*self).*action)();
    });
}

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> AlbumSortYearListViewController::createLeftItems() {
    // The negative space pulls the button towards the edge of the bar.
    return {platform::ui::BarButtonItem::fixedSpace(-16),
            coverListBarItem(createTopToolButtonWithImageName("coverListBack", "coverListBack",
                                                              &AlbumSortYearListViewController::back))};
}

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> AlbumSortYearListViewController::createRightItems() {
    return {platform::ui::BarButtonItem::fixedSpace(-10),
            coverListBarItem(createTopToolButtonWithImageName("coverListClose", "coverListClose",
                                                              &AlbumSortYearListViewController::close))};
}

void AlbumSortYearListViewController::back() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

// Goes down to the root of the navigation stack, while back takes off one screen.
void AlbumSortYearListViewController::close() {
    if (const auto navigation = navigationController()) navigation->popToRootViewController(true);
}
