// The month view of the personal photo timeline: a full-screen cover calendar of every month with
// photos, newest first, each day with photos showing its cover. Covers are asked for only for the
// months with day cells on screen. A tap on a covered day returns to the day timeline at that day,
// a tap on a header's year opens the year overview. Main thread only; answers are moved there.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "photos/calendar/CoverCalendarView.h"
#include "photos/calendar/PersonPhotoProtocol.h"

class CARespPhotoCoverFile;
namespace platform {
class Timer;
}

class AlbumSortMonthListViewController : public CloudListWorkerViewController,
                                         public CoverCalendarDataSource,
                                         public CoverCalendarDelegate,
                                         public SubPersonPhotoProtocol {
public:
    static constexpr double kRetryDelay = 1.0;

    AlbumSortMonthListViewController();
    ~AlbumSortMonthListViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string getEmptyTipStr() override { return "您的Aurin云中没有照片哦，快来备份吧！"; }
    bool canRefreshHeader() override { return false; }
    bool canLoadMore() override { return false; }

    // CoverCalendarDataSource.
    std::vector<platform::Date> monthDatasForCalendar(CoverCalendarView& calendar) override;
    bool implementsImagesForMonth() const override { return true; }
    std::optional<CoverCalendarImages> calendarImagesForMonth(CoverCalendarView& calendar, platform::Date month) override;
    // CoverCalendarDelegate.
    void calendarDidSelectDate(CoverCalendarView& calendar, platform::Date date) override;
    void calendarDidSelectYear(CoverCalendarView& calendar, platform::Date month) override;
    void calendarDidEndScrollWithCurrentDisplaySections(CoverCalendarView& calendar,
                                                        const std::set<std::int64_t>& sections) override;

    void queryMonthDatas();
    void reloadData() override;
    void loadCoverListAfterMonthDataReload();
    void queryMonthCoverForSections(const std::set<std::int64_t>& sections, bool refresh);
    void close();
    void back();
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createLeftItems();
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() override;

    std::shared_ptr<CoverCalendarView> calendarView;
    // Day stamps of the first day of each month of the time structure, in its order.
    std::vector<platform::Date> monthsDataSource;
    std::map<std::string, std::vector<std::shared_ptr<CARespPhotoCoverFile>>> tempMonthCoverDict;

private:
    std::shared_ptr<platform::Timer> retry_;
    bool visible_ = false;
};
