/*
 * Runs a screen around a CoverCalendarView and feeds it in two stages: first the months that have
 * photos, then the covers of the months on screen. Each appearance starts queryMonthDatas; its
 * answer fills monthsDataSource, reloads the calendar and goes on to
 * loadCoverListAfterMonthDataReload, which waits until the grid has visible sections. Covers land
 * in tempMonthCoverDict, and the calendar reads them back through calendarImagesForMonth when
 * their month is reloaded. Later cover queries start when a scroll comes to rest. Query answers
 * change this state on the main run loop and hold the controller weakly.
 */
#include "photos/calendar/AlbumSortMonthListViewController.h"

#include <utility>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "photos/calendar/CalendarExtension.h"
#include "photos/calendar/CoverListBarItems.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/service/CloudPhotosManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "platform/foundation/date.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"

CV_REGISTER_CLASS(AlbumSortMonthListViewController, "AlbumSortMonthListViewController", "CloudListWorkerViewController");

namespace {

// Month keys of the covers received: the stamp's own month.
std::string monthListKey(platform::Date stamp) { return platform::DateFormatter("yyyy-MM", "en_US", "UTC").string(stamp); }

}  // namespace

AlbumSortMonthListViewController::AlbumSortMonthListViewController() = default;

AlbumSortMonthListViewController::~AlbumSortMonthListViewController() {
    if (retry_) retry_->invalidate();
}

void AlbumSortMonthListViewController::viewDidLoad() {
    callSuper(typeid(CloudListWorkerViewController), "viewDidLoad", [&] { CloudListWorkerViewController::viewDidLoad(); });
    calendarView = CoverCalendarView::create(view()->bounds());
    // The calendar keeps both roles as weak pointers, so owning the calendar makes no ownership
    // cycle. The cast needs the controller to be held by a shared_ptr already.
    const auto self = std::static_pointer_cast<AlbumSortMonthListViewController>(shared_from_this());
    calendarView->dataSource = std::static_pointer_cast<CoverCalendarDataSource>(self);
    calendarView->delegate = std::static_pointer_cast<CoverCalendarDelegate>(self);
    calendarView->setBackgroundColor(view()->backgroundColor());
    view()->addSubview(calendarView);
}

void AlbumSortMonthListViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewWillAppear", [&](bool a) { CloudListWorkerViewController::viewWillAppear(a); }, animated);
    visible_ = true;
    hideWaitProgress();
    navigationItem()->setLeftBarButtonItems(createLeftItems());
    // Over a tab root that draws its own top area, the bar shows for the back and close items.
    if (const auto navigation = navigationController(); navigation && navigation->visibleViewController().get() == this)
        navigation->setNavigationBarHidden(false);
    queryMonthDatas();
}

void AlbumSortMonthListViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewWillDisappear", [&](bool a) { CloudListWorkerViewController::viewWillDisappear(a); }, animated);
    // With this cleared, a month answer that arrives after the screen has left still updates the
    // data but can't start a new retry.
    visible_ = false;
    // The one-second retry stops with the screen.
    if (retry_) retry_->invalidate();
    retry_.reset();
}

std::vector<platform::Date> AlbumSortMonthListViewController::monthDatasForCalendar(CoverCalendarView&) {
    return monthsDataSource;
}

// Turns the stored covers of one month into day records. A month with no entry and one with an
// empty list both give none. A shoot time of 07:00 on 1 March 2015 in UTC+8 is 23:00 on 28
// February in UTC, yet its record is stamped 1 March.
std::optional<CoverCalendarImages> AlbumSortMonthListViewController::calendarImagesForMonth(CoverCalendarView&,
                                                                                          platform::Date month) {
    const auto found = tempMonthCoverDict.find(monthListKey(month));
    if (found == tempMonthCoverDict.end() || found->second.empty()) return std::nullopt;
    CoverCalendarImages images;
    for (const auto& cover : found->second) {
        // A cover without a shoot time can't be put on a day, so it is left out.
        if (!cover || !cover->shootTime) continue;
        // The calendar names days by stamps; a shoot time belongs to its local day.
        images.push_back(CoverCalendarCellImage::imageWithFile(cover, cal_dayStampForLocalDate(*cover->shootTime)));
    }
    return images;
}

void AlbumSortMonthListViewController::calendarDidSelectDate(CoverCalendarView&, platform::Date date) {
    if (const auto container = personPhotoDelegate()) container->toAlbumSortDayListCtrlWith(date);
}

void AlbumSortMonthListViewController::calendarDidSelectYear(CoverCalendarView&, platform::Date month) {
    if (const auto container = personPhotoDelegate()) container->toAlbumSortYearListCtrlWith(cal_localDateForDayStamp(month));
}

void AlbumSortMonthListViewController::calendarDidEndScrollWithCurrentDisplaySections(CoverCalendarView&,
                                                                                      const std::set<std::int64_t>& sections) {
    queryMonthCoverForSections(sections, false);
}

// Asks for the month list, builds day stamps from the answer and moves them to the main run loop.
// The error is not looked at: an answer without months, for whatever reason, ends in the empty
// tip.
void AlbumSortMonthListViewController::queryMonthDatas() {
    showWaitProgress("");
    const std::weak_ptr<AlbumSortMonthListViewController> weak =
        std::static_pointer_cast<AlbumSortMonthListViewController>(shared_from_this());
    PhotoServiceCenter::instance().cloudPhotosManager()->queryTimeStrutureListType(
        1, [weak](CloudPhotosManager::TimeStructureLists lists, std::optional<CloudAPIError>) {
            std::vector<platform::Date> months;
            // An answer holding another kind of list gives a null pointer here and so no months.
            // Each month becomes the stamp of its first day, as 2015 and 3 become 00:00 UTC on 1
            // March 2015.
            if (const auto* list = std::get_if<CloudPhotoMonthList>(&lists))
                for (const auto& month : *list)
                    if (month) months.push_back(cal_dateWithYearMonthDay(month->year, month->month, 1));
            platform::RunLoop::main().post([weak, months = std::move(months)] {
                const auto self = weak.lock();
                if (!self) return;
                self->hideWaitProgress();
                self->monthsDataSource = months;
                self->reloadData();
                // With no months the grid never has visible sections, so going on would start the
                // retry again every second.
                if (self->monthsDataSource.empty()) return;
                if (self->curDate_) self->calendarView->scrollToDate(self->curDate_, true);
                self->loadCoverListAfterMonthDataReload();
            });
        });
}

// The calendar pulls its months from monthsDataSource during reloadMonthDatas, so that vector has
// to be set before this call.
void AlbumSortMonthListViewController::reloadData() {
    emptyTipView()->setHidden(!monthsDataSource.empty());
    if (!monthsDataSource.empty()) view()->bringSubviewToFront(calendarView.get());
    calendarView->reloadMonthDatas();
}

// Repeats itself after kRetryDelay until the grid reports visible sections, then asks for their
// covers. A pending timer is dropped first, so two calls can't leave two retries running.
void AlbumSortMonthListViewController::loadCoverListAfterMonthDataReload() {
    if (retry_) retry_->invalidate();
    retry_.reset();
    // The grid reports visible items only once it is laid out, and the reload before this call
    // leaves that layout pending.
    calendarView->layoutIfNeeded();
    const auto sections = calendarView->currentDisplaySections();
    if (!sections.empty()) {
        queryMonthCoverForSections(sections, false);
        return;
    }
    if (!visible_) return;
    const std::weak_ptr<AlbumSortMonthListViewController> weak =
        std::static_pointer_cast<AlbumSortMonthListViewController>(shared_from_this());
    retry_ = platform::RunLoop::main().postDelayed(kRetryDelay, [weak] {
        if (const auto self = weak.lock()) self->loadCoverListAfterMonthDataReload();
    });
}

// Sends one query per section. Sections index the calendar's sorted list, not monthsDataSource: if
// the time structure gave January and then March 2015, section 0 is March. Only the first section
// in range carries the refresh flag, so {2, 3} with refresh set sends true, then false.
void AlbumSortMonthListViewController::queryMonthCoverForSections(const std::set<std::int64_t>& sections, bool refresh) {
    if (monthsDataSource.empty()) return;
    // A section shows the calendar's own month, whatever order the time structure gave.
    const auto months = calendarView->monthDatas;
    const std::weak_ptr<AlbumSortMonthListViewController> weak =
        std::static_pointer_cast<AlbumSortMonthListViewController>(shared_from_this());
    bool first = true;
    for (const auto section : sections) {
        if (section < 0 || section >= static_cast<std::int64_t>(months.size())) continue;
        const auto month = months[static_cast<std::size_t>(section)];
        PhotoServiceCenter::instance().cloudPhotosManager()->queryCoverListForMonth(
            cal_localDateForDayStamp(month), refresh && first,
            [weak, month](std::optional<CloudCoverList> covers, std::optional<CloudAPIError> error) {
                // Code 0 stands for success. With another code the covers already stored for the
                // month stay as they are.
                const std::int64_t code = error ? error->code : 0;
                platform::RunLoop::main().post([weak, month, covers = covers.value_or(CloudCoverList{}), code] {
                    const auto self = weak.lock();
                    if (!self || code != 0) return;
                    // The covers must be stored before the reload, which calls
                    // calendarImagesForMonth at once to fetch them. Answers can come in any order,
                    // as each carries its own month.
                    self->tempMonthCoverDict[monthListKey(month)] = covers;
                    self->calendarView->reloadDataForMonth(month);
                });
            });
        first = false;
    }
}

void AlbumSortMonthListViewController::close() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

void AlbumSortMonthListViewController::back() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

// The button's closure holds the controller weakly because the controller's navigation item keeps
// the button. The negative fixed space pulls the button toward the edge of the bar.
std::vector<std::shared_ptr<platform::ui::BarButtonItem>> AlbumSortMonthListViewController::createLeftItems() {
    const std::weak_ptr<AlbumSortMonthListViewController> weak =
        std::static_pointer_cast<AlbumSortMonthListViewController>(shared_from_this());
    return {platform::ui::BarButtonItem::fixedSpace(-16), coverListBarItem(coverListTopToolButton("coverListBack", "coverListBack", [weak] {
                if (const auto self = weak.lock()) self->back();
            }))};
}

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> AlbumSortMonthListViewController::createRightItems() {
    const std::weak_ptr<AlbumSortMonthListViewController> weak =
        std::static_pointer_cast<AlbumSortMonthListViewController>(shared_from_this());
    return {platform::ui::BarButtonItem::fixedSpace(-10), coverListBarItem(coverListTopToolButton("coverListClose", "coverListClose", [weak] {
                if (const auto self = weak.lock()) self->close();
            }))};
}
