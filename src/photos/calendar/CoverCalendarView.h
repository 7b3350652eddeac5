// The month calendar of day covers: a vertically scrolling list of months, each a header and a
// grid of seven columns of square day cells; a day with a known cover shows its photo. A data
// source gives the months and, month by month, the covers; a delegate hears about taps on days and
// on a header's year, the month at the top and the sections on screen when scrolling rests. Every
// date it holds or hands out is a day stamp (CalendarExtension.h). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/collection_view.h"

class CARespPhotoCoverFile;
class LocalThumbnailManager;
class CoverCalendarView;

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

// The cover of one day.
class CoverCalendarCellImage : public platform::Object {
public:
    CoverCalendarCellImage(const std::string& imageName, const std::string& imageUrl);
    static std::shared_ptr<CoverCalendarCellImage> imageWithFile(std::shared_ptr<CARespPhotoCoverFile> file, platform::Date date);
    static std::shared_ptr<CoverCalendarCellImage> imageWithURL(const std::string& url, platform::Date date);
    static std::shared_ptr<CoverCalendarCellImage> imageWithName(const std::string& name, platform::Date date);

    platform::Date date;
    platform::Image image;
    std::string imageUrl;
    std::shared_ptr<CARespPhotoCoverFile> coverFile;
};
using CoverCalendarImages = std::vector<std::shared_ptr<CoverCalendarCellImage>>;

class CoverCalendarDataSource {
public:
    virtual ~CoverCalendarDataSource() = default;
    virtual std::vector<platform::Date> monthDatasForCalendar(CoverCalendarView& calendar) = 0;
    // Optional: whether calendarImagesForMonth is implemented.
    virtual bool implementsImagesForMonth() const { return false; }
    virtual std::optional<CoverCalendarImages> calendarImagesForMonth(CoverCalendarView&, platform::Date) { return {}; }
};

class CoverCalendarDelegate {
public:
    virtual ~CoverCalendarDelegate() = default;
    // Optional; nullopt: not implemented.
    virtual std::optional<bool> calendarShouldSelectDate(CoverCalendarView&, platform::Date) { return {}; }
    virtual void calendarDidSelectDate(CoverCalendarView&, platform::Date) {}
    virtual void calendarDidSelectYear(CoverCalendarView&, platform::Date) {}
    // Optional: whether calendarCurrentMonthDidChangedToMonth is implemented.
    virtual bool implementsCurrentMonthDidChanged() const { return false; }
    virtual void calendarCurrentMonthDidChangedToMonth(CoverCalendarView&, std::optional<platform::Date>) {}
    virtual void calendarDidEndScrollWithCurrentDisplaySections(CoverCalendarView&, const std::set<std::int64_t>&) {}
};

// A month header: month title left, year and arrow right (tapping either tells the calendar), and
// the weekday names.
class CoverCalendarHeaderView : public platform::ui::CollectionReusableView {
public:
    explicit CoverCalendarHeaderView(const platform::Rect& frame = {});

    void setMonthDate(platform::Date date);
    void titleTouchAction();
    void layoutSubviews() override;
    void layoutWeekLabel();
    double cal_width() const { return bounds().width(); }
    double cal_height() const { return bounds().height(); }

    std::function<void()> yearTitleTouchActionBlock;
    platform::Date monthDate;
    std::vector<std::shared_ptr<platform::ui::Label>> weekdayTitleLabels;
    std::uint64_t firstWeekday = 1;
    std::shared_ptr<platform::ui::Button> yearTitleTouchBtn;
    std::shared_ptr<platform::ui::Label> monthTitleLabel;
    std::shared_ptr<platform::ui::Label> yearTitleLabel;
    std::shared_ptr<platform::ui::Button> rightArrowBtn;
};

// One day: a tinted square, the day number at the lower right and the cover photo when known.
class CoverCalendarCell : public platform::ui::CollectionViewCell {
public:
    CoverCalendarCell();

    void setDate(std::optional<platform::Date> date);
    void setCalendarImage(std::shared_ptr<CoverCalendarCellImage> image);
    void clearDisplay();
    // Applied to the content view.
    void setBackgroundColor(platform::Color color) override;
    void prepareForReuse() override;
    void layoutSubviews() override;
    // Shows the picture of the data when the cell still shows `record`.
    void setImageData(const std::optional<platform::Data>& data, const std::shared_ptr<CoverCalendarCellImage>& record);
    const std::shared_ptr<LocalThumbnailManager>& locThumbManager();

    std::weak_ptr<platform::ui::ImageView> imageView;
    std::weak_ptr<platform::ui::Label> titleLabel;
    std::optional<platform::Date> date;
    std::shared_ptr<CoverCalendarCellImage> calendarImage;

private:
    std::shared_ptr<LocalThumbnailManager> locThumbManager_;
};

class CoverCalendarView : public platform::ui::View {
public:
    static constexpr double kHeaderHeight = 50;

    static std::shared_ptr<CoverCalendarView> create(const platform::Rect& frame);
    explicit CoverCalendarView(const platform::Rect& frame);
    ~CoverCalendarView() override;

    void reloadMonthDatas();
    void reloadDataForMonth(std::optional<platform::Date> date);
    void reloadSections(const std::set<std::int64_t>& sections);
    bool scrollToDate(std::optional<platform::Date> date, bool animate);
    void scrollToDate(std::optional<platform::Date> date) { scrollToDate(date, false); }
    std::optional<platform::ui::IndexPath> indexPathForDate(platform::Date date) const;
    void reloadData(const platform::ui::IndexPath& indexPath);
    void setFirstWeekday(std::uint64_t weekday);
    void setMonthSortType(std::int64_t type);
    std::set<std::int64_t> currentDisplaySections() const;
    void layoutSubviews() override;

    // Sections and days.
    std::int64_t numberOfItemsInSection(std::int64_t section) const;
    std::optional<platform::Date> getDateForIndexPath(const platform::ui::IndexPath& indexPath) const;
    std::optional<platform::Date> getMonthDateForIndexPath(const platform::ui::IndexPath& indexPath) const;
    std::shared_ptr<CoverCalendarCellImage> getImageForDate(platform::Date date) const;
    static std::optional<platform::Color> itemCellBgColor(std::int64_t item);

    std::weak_ptr<CoverCalendarDelegate> delegate;
    std::weak_ptr<CoverCalendarDataSource> dataSource;
    std::int64_t monthSortType = 0;
    std::weak_ptr<platform::ui::CollectionView> collectionView;
    std::weak_ptr<platform::ui::CollectionViewFlowLayout> collectionViewFlowLayout;
    std::function<void(const std::string&)> setNavTitleBlock;
    std::uint64_t firstWeekday = 2;
    std::optional<platform::Date> curMonth;
    std::vector<platform::Date> monthDatas;
    std::map<std::string, std::map<std::string, std::shared_ptr<CoverCalendarCellImage>>> monthCoversDict;

private:
    class Bridge;
    friend class Bridge;
    void initialize();
    void monthDidChanged();
    void didScroll();
    // Lead days before the first of the section's month and the section's first grid day.
    std::int64_t leadDays(platform::Date monthFirst) const;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& grid,
                                                                 const platform::ui::IndexPath& indexPath);
    std::shared_ptr<platform::ui::CollectionReusableView> headerForSection(platform::ui::CollectionView& grid,
                                                                          const platform::ui::IndexPath& indexPath);
    bool shouldSelect(platform::ui::CollectionView& grid, const platform::ui::IndexPath& indexPath);
    void didSelect(platform::ui::CollectionView& grid, const platform::ui::IndexPath& indexPath);
    void scrollRested();

    std::shared_ptr<Bridge> bridge_;
    std::vector<platform::Color> itemCellBgColorAry_;
};
