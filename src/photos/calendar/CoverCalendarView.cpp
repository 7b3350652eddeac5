/*
 * Shows months as a vertical grid, one section per month and one cell per day, and loads each
 * day's cover picture into its cell. reloadMonthDatas pulls the months, drops duplicates and sorts
 * them; reloadSections pulls covers and files them by month and day, where cellForItem finds them.
 * Section numbers, item positions and dates are worked out from monthDatas on demand. Grid
 * queries, cell taps and scrolling arrive through Bridge, and the view passes selections, month
 * changes and the end of a scroll to its delegate. A view has its grid only once initialize has
 * run, which create takes care of.
 */
#include "photos/calendar/CoverCalendarView.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CmnLib/UIUtil.h"
#include "photos/calendar/CalendarExtension.h"
#include "photos/service/ImageUrlPreLoadManager.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "storage/LocalThumbnailManager.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"

CV_REGISTER_CLASS(CoverCalendarCell, "CoverCalendarCell", "UICollectionViewCell");
CV_REGISTER_CLASS(CoverCalendarHeaderView, "CoverCalendarHeaderView", "UICollectionReusableView");

using platform::Color;
using platform::ui::IndexPath;
using platform::Rect;

namespace {

// Registration and dequeuing share these identifiers, and the casts after dequeuing rely on the
// classes registered under them.
constexpr const char* kCoverCellId = "CoverCalendarCell";
constexpr const char* kCoverHeaderId = "CoverCalendarHeaderView";

// On the main thread the work runs before this call returns, so a picture that is ready at once
// appears without a wait for the next loop turn.
void coverCalendarOnMain(std::function<void()> work) {
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// Keys of the cover dictionaries: stamps are read in UTC, like the shared calendar.
const platform::DateFormatter& coverDayFormatter() {
    // Built once, because keys are made for each day cell shown. The fixed locale keeps keys the
    // same on every device, and storing and looking up must use the same formatter.
    static const platform::DateFormatter formatter("yyyy-MM-dd", "en_US", "UTC");
    return formatter;
}
const platform::DateFormatter& coverMonthFormatter() {
    static const platform::DateFormatter formatter("yyyy-MM", "en_US", "UTC");
    return formatter;
}

}  // namespace

// --- CoverCalendarCellImage

CoverCalendarCellImage::CoverCalendarCellImage(const std::string& imageName, const std::string& url) {
    // An empty name or URL leaves its field unset, which is how the factories below make records
    // with just one source.
    if (!imageName.empty()) image = UIUtil::imageWithName(imageName);
    if (!url.empty()) imageUrl = url;
}

// No picture is loaded here. The record only carries the file, and the cell that shows the day
// loads it in setCalendarImage.
std::shared_ptr<CoverCalendarCellImage> CoverCalendarCellImage::imageWithFile(std::shared_ptr<CARespPhotoCoverFile> file,
                                                                              platform::Date date) {
    auto record = std::make_shared<CoverCalendarCellImage>("", "");
    record->coverFile = std::move(file);
    record->date = date;
    return record;
}

std::shared_ptr<CoverCalendarCellImage> CoverCalendarCellImage::imageWithURL(const std::string& url, platform::Date date) {
    auto record = std::make_shared<CoverCalendarCellImage>("", url);
    record->date = date;
    return record;
}

std::shared_ptr<CoverCalendarCellImage> CoverCalendarCellImage::imageWithName(const std::string& name, platform::Date date) {
    auto record = std::make_shared<CoverCalendarCellImage>(name, "");
    record->date = date;
    return record;
}

// --- CoverCalendarHeaderView

CoverCalendarHeaderView::CoverCalendarHeaderView(const Rect& frame) {
    setFrame(frame);
    View::setBackgroundColor(Color::white());
    firstWeekday = static_cast<std::uint64_t>(cal_sharedCalendar().firstWeekday());
    // Short weekday names, Sunday first: 1 March 2015 was a Sunday.
    const platform::DateFormatter weekdayName("EEE", {}, "UTC");
    // i runs from 0 for Sunday, 1 March, to 6 for Saturday, 7 March. The labels stay in this order
    // whatever the first weekday is; layoutWeekLabel alone decides their columns.
    for (int i = 0; i < 7; ++i) {
        auto label = std::make_shared<platform::ui::Label>(Rect());
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setText(weekdayName.string(cal_dateWithYearMonthDay(2015, 3, 1 + i)));
        label->setFont(platform::Font::system(10));
        label->setTextColor(i == 0 || i == 6 ? Color::white(102 / 255.0) : Color::white(136 / 255.0));
        addSubview(label);
        weekdayTitleLabels.push_back(std::move(label));
    }
    yearTitleTouchBtn = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom);
    yearTitleLabel = std::make_shared<platform::ui::Label>(Rect());
    yearTitleLabel->setFont(platform::Font::system(13));
    yearTitleLabel->setTextColor(Color::white(136 / 255.0));
    yearTitleLabel->setTextAlignment(platform::TextAlignment::Right);
    monthTitleLabel = std::make_shared<platform::ui::Label>(Rect());
    monthTitleLabel->setFont(platform::Font::system(13));
    monthTitleLabel->setTextColor(Color::white(136 / 255.0));
    monthTitleLabel->setTextAlignment(platform::TextAlignment::Left);
    rightArrowBtn = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom);
    rightArrowBtn->setImage(UIUtil::imageWithName("setting_leftArrows"), platform::ui::ControlState::Normal);
    rightArrowBtn->setImage(UIUtil::imageWithName("setting_leftArrows"), platform::ui::ControlState::Highlighted);
    // The year area and the arrow do the same thing. The closures hold a plain this, which relies
    // on the buttons not outliving the header that owns them.
    for (const auto& button : {yearTitleTouchBtn, rightArrowBtn}) {
        button->setAccessibilityLabel("CoverCalendarYear");
        button->addAction("titleTouchAction", platform::ui::ControlEvents::TouchUpInside,
                          [this](platform::ui::Control&, const platform::ui::Event*) { titleTouchAction(); });
    }
    addSubview(yearTitleTouchBtn);
    addSubview(yearTitleLabel);
    addSubview(monthTitleLabel);
    addSubview(rightArrowBtn);
}

// The parts are read through the shared UTC calendar, so the date should be a stamp. 1 March 2015
// gives "2015年" on the right and "2015年3月" on the left.
void CoverCalendarHeaderView::setMonthDate(platform::Date date) {
    monthDate = date;
    const auto year = std::to_string(cal_year(date));
    yearTitleLabel->setText(year + "年");
    monthTitleLabel->setText(year + "年" + std::to_string(cal_month(date)) + "月");
}

void CoverCalendarHeaderView::titleTouchAction() {
    if (yearTitleTouchActionBlock) yearTitleTouchActionBlock();
}

// Places the year and its arrow from the right edge. At a width of 375 on a smaller phone the year
// label starts at 375 - 80 - 27 = 268 and ends at 348, where the arrow begins. The weekday row
// comes last because it reads the bottom of the year button's frame.
void CoverCalendarHeaderView::layoutSubviews() {
    CollectionReusableView::layoutSubviews();
    const double width = cal_width();
    const bool large = isRunningOniPhone6Plus();
    yearTitleLabel->setFrame(Rect(width - 80 - (large ? 30 : 27), 5, 80, 25));
    yearTitleTouchBtn->setFrame(yearTitleLabel->frame());
    monthTitleLabel->setFrame(Rect(large ? 16 : 13, 5, 75, 25));
    rightArrowBtn->setFrame(Rect(yearTitleLabel->frame().maxX(), 5, 15, 25));
    layoutWeekLabel();
}

void CoverCalendarHeaderView::layoutWeekLabel() {
    if (weekdayTitleLabels.empty()) return;
    const double w = cal_width() / static_cast<double>(weekdayTitleLabels.size());
    const double y = yearTitleTouchBtn->frame().maxY();
    for (std::size_t i = 0; i < weekdayTitleLabels.size(); ++i) {
        // Moves the Sunday-first index to its column. With firstWeekday 2, Sunday gives (0 + 8 -
        // 2) % 7 = 6, the last column, and Monday gives 0. Adding 8 keeps the unsigned sum from
        // going below zero for weekdays 1 to 7.
        const auto column = (i + 8 - firstWeekday) % 7;
        weekdayTitleLabels[i]->setFrame(Rect(w * static_cast<double>(column), y, w, 15));
    }
}

// --- CoverCalendarCell

CoverCalendarCell::CoverCalendarCell() {
    // The content view owns the picture and the label, and the cell keeps weak pointers to them.
    // The picture is added first so that the day number is drawn over it.
    auto image = std::make_shared<platform::ui::ImageView>(Rect());
    image->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    // Aspect fill lets a picture grow past its frame, so the part outside has to be cut off.
    image->setClipsToBounds(true);
    contentView()->addSubview(image);
    auto label = std::make_shared<platform::ui::Label>(Rect());
    label->setFont(platform::Font::system(13));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(Color::white());
    contentView()->addSubview(label);
    contentView()->setBackgroundColor(Color::white());
    imageView = image;
    titleLabel = label;
}

void CoverCalendarCell::setDate(std::optional<platform::Date> value) {
    date = value;
    if (const auto label = titleLabel.lock()) label->setText(value ? std::to_string(cal_day(*value)) : "");
}

// Shows a day's cover from the first source that has it: a picture already in the record, then a
// local thumbnail, then data from the active preload manager. The last two answer later, so the
// cell stays blank meanwhile. A null record just clears the picture.
void CoverCalendarCell::setCalendarImage(std::shared_ptr<CoverCalendarCellImage> record) {
    calendarImage = std::move(record);
    const auto view = imageView.lock();
    if (!view) return;
    // Undoes the hiding by clearDisplay, since the same cell may have served as a blank before.
    view->setHidden(false);
    view->setImage(platform::Image{});
    if (calendarImage && calendarImage->image) {
        view->setImage(calendarImage->image);
        return;
    }
    if (!calendarImage || !calendarImage->coverFile) return;
    const std::weak_ptr<CoverCalendarCell> weak = std::static_pointer_cast<CoverCalendarCell>(shared_from_this());
    // The record itself identifies the request. Reloading a month builds new records, so an answer
    // asked for with the old one is dropped even for the same day, and the reloaded cell asks
    // again.
    const auto asked = calendarImage;
    locThumbManager()->getLocalImage(asked->coverFile, [weak, asked](platform::Image image) {
        coverCalendarOnMain([weak, asked, image] {
            const auto self = weak.lock();
            // A late answer for a day the cell no longer shows is dropped.
            if (!self || self->calendarImage != asked) return;
            if (image) {
                if (const auto view = self->imageView.lock()) view->setImage(image);
                return;
            }
            // Reached only when there is no local thumbnail. Without an active manager the cell
            // stays blank until its record is set again.
            const auto loader = ImageUrlPreLoadCenter::instance().currentActiveManager();
            if (!loader) return;
            loader->getImageData(asked->coverFile, [weak, asked](std::optional<platform::Data> data) {
                coverCalendarOnMain([weak, asked, data = std::move(data)] {
                    // The record is checked once more in setImageData, because the cell may have
                    // moved to another day during this second wait.
                    if (const auto cell = weak.lock()) cell->setImageData(data, asked);
                });
            });
        });
    });
}

void CoverCalendarCell::setImageData(const std::optional<platform::Data>& data,
                                     const std::shared_ptr<CoverCalendarCellImage>& record) {
    // A changed record, missing data and empty data all leave the cell as it is, and so does data
    // that doesn't decode.
    if (calendarImage != record || !data || data->empty()) return;
    const auto view = imageView.lock();
    if (!view) return;
    if (auto image = platform::Image::decode(std::span<const std::uint8_t>(data->data(), data->size())))
        view->setImage(std::move(image));
}

// Empties the cell for a grid position outside the month. Only the date is kept; the null
// calendarImage is what makes shouldSelect refuse the cell.
void CoverCalendarCell::clearDisplay() {
    if (const auto view = imageView.lock()) {
        view->setHidden(true);
        view->setImage(platform::Image{});
    }
    if (const auto label = titleLabel.lock()) label->setText("");
    calendarImage = nullptr;
}

// Colours the content view behind the picture. The picture is inset by half a point, so a thin
// edge of this colour stays visible around it.
void CoverCalendarCell::setBackgroundColor(Color color) { contentView()->setBackgroundColor(color); }

void CoverCalendarCell::prepareForReuse() {
    CollectionViewCell::prepareForReuse();
    // Has to run while calendarImage still names the old file, that is, before cellForItem sets
    // the next record. A local lookup isn't cancelled here; its answer is dropped by the record
    // check.
    if (calendarImage && calendarImage->coverFile)
        if (const auto loader = ImageUrlPreLoadCenter::instance().currentActiveManager())
            loader->cancelGetImageData(calendarImage->coverFile);
    if (const auto view = imageView.lock()) view->setImage(platform::Image{});
}

void CoverCalendarCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    const Rect content = contentView()->bounds();
    // The day number gets the lower right quarter: a square cell 53 points wide puts a label of
    // 26.5 by 26.5 points at (26.5, 26.5).
    const double h = content.width() / 2;
    const Rect own = bounds();
    if (const auto label = titleLabel.lock()) label->setFrame(Rect(own.width() - h, own.height() - h, h, h));
    if (const auto view = imageView.lock()) view->setFrame(Rect(0.5, 0.5, content.width() - 1, content.height() - 1));
}

const std::shared_ptr<LocalThumbnailManager>& CoverCalendarCell::locThumbManager() {
    // Made at the first cover that needs a lookup and reused after that.
    if (!locThumbManager_) locThumbManager_ = std::make_shared<LocalThumbnailManager>();
    return locThumbManager_;
}

// --- CoverCalendarView

// The grid's data source and delegate, forwarding to the view.
class CoverCalendarView::Bridge : public platform::ui::CollectionViewDataSource, public platform::ui::CollectionViewDelegate {
public:
    // The owner is held by plain reference, since the view owns the bridge. The view's destructor
    // takes the bridge off the grid, so a grid that lives longer can't call into a dead view.
    explicit Bridge(CoverCalendarView& owner) : owner_(owner) {}
    std::int64_t numberOfSectionsInCollectionView(platform::ui::CollectionView&) override {
        return static_cast<std::int64_t>(owner_.monthDatas.size());
    }
    std::int64_t collectionViewNumberOfItemsInSection(platform::ui::CollectionView&, std::int64_t section) override {
        return owner_.numberOfItemsInSection(section);
    }
    std::shared_ptr<platform::ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(
        platform::ui::CollectionView& grid, const IndexPath& indexPath) override {
        return owner_.cellForItem(grid, indexPath);
    }
    std::shared_ptr<platform::ui::CollectionReusableView> collectionViewViewForSupplementaryElementOfKind(
        platform::ui::CollectionView& grid, const std::string& kind, const IndexPath& indexPath) override {
        // Headers are the only supplementary views, so other kinds get none.
        if (kind != platform::ui::kCollectionElementKindSectionHeader) return nullptr;
        return owner_.headerForSection(grid, indexPath);
    }
    bool collectionViewShouldSelectItemAtIndexPath(platform::ui::CollectionView& grid, const IndexPath& indexPath) override {
        return owner_.shouldSelect(grid, indexPath);
    }
    void collectionViewDidSelectItemAtIndexPath(platform::ui::CollectionView& grid, const IndexPath& indexPath) override {
        owner_.didSelect(grid, indexPath);
    }
    void scrollViewDidScroll(platform::ui::ScrollView&) override { owner_.didScroll(); }
    void scrollViewDidEndDragging(platform::ui::ScrollView&, bool willDecelerate) override {
        // A drag that goes on gliding is reported by the end of deceleration instead, so one
        // gesture leads to one scrollRested.
        if (!willDecelerate) owner_.scrollRested();
    }
    void scrollViewDidEndDecelerating(platform::ui::ScrollView&) override { owner_.scrollRested(); }

private:
    CoverCalendarView& owner_;
};

// initialize runs after make_shared rather than in the constructor, because shared_from_this works
// only once a shared_ptr owns the view.
std::shared_ptr<CoverCalendarView> CoverCalendarView::create(const Rect& frame) {
    auto view = std::make_shared<CoverCalendarView>(frame);
    view->initialize();
    return view;
}

CoverCalendarView::CoverCalendarView(const Rect& frame) : View(frame) {}

CoverCalendarView::~CoverCalendarView() {
    if (const auto grid = collectionView.lock()) {
        grid->setDataSource(nullptr);
        grid->setDelegate(nullptr);
    }
}

void CoverCalendarView::initialize() {
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    View::setBackgroundColor(Color::white());
    for (const char* hex : {"f6f6f7", "eceef0", "e3e4e9", "f0eeec"}) itemCellBgColorAry_.push_back(Util::colorFromHexRGB(hex));
    // Weekday 2 is Monday. The view's field and the shared calendar are set together and must
    // agree, because leadDays uses the field while week numbers and new headers use the calendar.
    firstWeekday = 2;
    cal_sharedCalendar().setFirstWeekday(2);
    auto layout = std::make_shared<platform::ui::CollectionViewFlowLayout>();
    layout->scrollDirection = platform::ui::CollectionViewFlowLayout::ScrollDirection::Vertical;
    // Both spacings are zero because layoutSubviews divides the full grid width among seven cells;
    // a gap would push the seventh to the next row.
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 0;
    layout->sectionInset = {};
    layout->headerReferenceSize = {0, kHeaderHeight};
    auto grid = std::make_shared<platform::ui::CollectionView>(Rect(), layout);
    bridge_ = std::make_shared<Bridge>(*this);
    grid->setDataSource(bridge_);
    grid->setDelegate(bridge_);
    grid->setBackgroundColor(Color::clear());
    grid->setBounces(true);
    grid->setShowsVerticalScrollIndicator(false);
    grid->setShowsHorizontalScrollIndicator(false);
    grid->registerCellClass(kCoverCellId, [] { return std::make_shared<CoverCalendarCell>(); });
    grid->registerSupplementaryViewClass(platform::ui::kCollectionElementKindSectionHeader, kCoverHeaderId,
                                         [] { return std::make_shared<CoverCalendarHeaderView>(); });
    grid->setAccessibilityLabel("CoverCalendar");
    addSubview(grid);
    // Weak pointers are enough here: the view hierarchy keeps the grid, and the grid keeps its
    // layout.
    collectionView = grid;
    collectionViewFlowLayout = layout;
}

// Sizes the cells from the view's width. At 375 the grid is 373 wide and a cell 373 / 7 = 53.2857,
// cut to 53.285, so seven take 372.995. Rounded up to 53.286 they would need 373.002 and only six
// would fit.
void CoverCalendarView::layoutSubviews() {
    View::layoutSubviews();
    const double width = bounds().width(), height = bounds().height();
    if (const auto grid = collectionView.lock()) {
        grid->setFrame(Rect(1, 0, width - 2, height));
        grid->setContentInset({});
        if (const auto layout = collectionViewFlowLayout.lock()) {
            // Cut to a thousandth of a point, so that seven cells fit a row despite rounding.
            const double side = std::floor((width - 2) / 7 * 1000) / 1000;
            // The grid is reloaded only when the cell size changes; otherwise each layout pass
            // would rebuild the cells.
            if (layout->itemSize.width != side) {
                layout->itemSize = {side, side};
                grid->reloadData();
            }
        }
    }
    // The first month becomes current when none is set yet. The title and the delegate are then
    // told on each layout pass, changed or not.
    if (!curMonth && !monthDatas.empty()) curMonth = monthDatas.front();
    monthDidChanged();
}

// Rebuilds the section list from the data source; without a source it becomes empty. Of several
// dates in one month the first is kept, so a month never gets two sections. Type 0 sorts newest
// first, other types oldest first. Covers in monthCoversDict stay, as they are keyed by month and
// not by section number.
void CoverCalendarView::reloadMonthDatas() {
    std::vector<platform::Date> months;
    if (const auto source = dataSource.lock()) {
        for (const auto& date : source->monthDatasForCalendar(*this)) {
            const bool known = std::any_of(months.begin(), months.end(),
                                           [&](platform::Date m) { return cal_isEqualToDateForMonth(m, date); });
            if (!known) months.push_back(date);
        }
    }
    if (monthSortType == 0)
        std::stable_sort(months.begin(), months.end(), [](platform::Date a, platform::Date b) { return a > b; });
    else
        std::stable_sort(months.begin(), months.end());
    monthDatas = std::move(months);
    if (const auto grid = collectionView.lock()) grid->reloadData();
}

// Finds the month's section and fetches its covers again. A month that isn't in the list is
// ignored.
void CoverCalendarView::reloadDataForMonth(std::optional<platform::Date> date) {
    if (!date || monthDatas.empty()) return;
    for (std::size_t i = 0; i < monthDatas.size(); ++i)
        if (cal_isEqualToDateForMonth(monthDatas[i], *date)) {
            reloadSections({static_cast<std::int64_t>(i)});
            return;
        }
}

// Asks the data source for the covers of the given months and files them under month and day keys.
// The whole grid is then reloaded, not just these sections, and that happens even when the source
// supplies no covers.
void CoverCalendarView::reloadSections(const std::set<std::int64_t>& sections) {
    if (monthDatas.empty()) return;
    const auto source = dataSource.lock();
    if (source && source->implementsImagesForMonth()) {
        // A copy, because the source is handed this view and could change monthDatas during the
        // call.
        const auto months = monthDatas;
        for (const auto section : sections) {
            if (section < 0 || section >= static_cast<std::int64_t>(months.size())) continue;
            const auto month = months[static_cast<std::size_t>(section)];
            std::map<std::string, std::shared_ptr<CoverCalendarCellImage>> days;
            // No answer leaves the map empty and so clears the month's earlier covers. When two
            // records fall on one day, the later one wins. A record dated in another month is
            // stored but not found, since getImageForDate looks under the day's own month.
            if (const auto records = source->calendarImagesForMonth(*this, month))
                for (const auto& record : *records)
                    if (record) days[coverDayFormatter().string(record->date)] = record;
            monthCoversDict[coverMonthFormatter().string(month)] = std::move(days);
        }
    }
    if (const auto grid = collectionView.lock()) grid->reloadData();
}

// Counts the blank cells before the first of the month. 1 March 2015 is a Sunday, weekday 1, so
// with Monday first it gives (1 + 7 - 2) % 7 = 6; a month that begins on a Monday gives 0.
std::int64_t CoverCalendarView::leadDays(platform::Date monthFirst) const {
    return (cal_weekday(monthFirst) + 7 - static_cast<std::int64_t>(firstWeekday)) % 7;
}

// Rounds the leading blanks and the days up to full weeks. March 2015 has 6 + 31 = 37 and gets 42
// cells; February 2015 has 6 + 28 = 34 and gets 35. 42 is also the largest result, since there are
// at most 6 blanks and 31 days.
std::int64_t CoverCalendarView::numberOfItemsInSection(std::int64_t section) const {
    if (section < 0 || section >= static_cast<std::int64_t>(monthDatas.size())) return 0;
    const auto month = monthDatas[static_cast<std::size_t>(section)];
    const auto first = cal_dateWithYearMonthDay(cal_year(month), cal_month(month), 1);
    const auto count = leadDays(first) + cal_numberOfDaysInMonth(first);
    return (count + 6) / 7 * 7;
}

// Counts on from the day in the section's first cell. For March 2015 that is 23 February, so item
// 6 is 1 March. Days of the months before and after are returned too, and cellForItem blanks them.
std::optional<platform::Date> CoverCalendarView::getDateForIndexPath(const IndexPath& indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= static_cast<std::int64_t>(monthDatas.size())) return std::nullopt;
    const auto month = monthDatas[static_cast<std::size_t>(indexPath.section)];
    const auto first = cal_dateWithYearMonthDay(cal_year(month), cal_month(month), 1);
    return cal_dateByAddingDays(cal_dateBySubtractingDays(first, leadDays(first)), indexPath.item());
}

std::optional<platform::Date> CoverCalendarView::getMonthDateForIndexPath(const IndexPath& indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= static_cast<std::int64_t>(monthDatas.size())) return std::nullopt;
    return monthDatas[static_cast<std::size_t>(indexPath.section)];
}

// The reverse of getDateForIndexPath: 7 March 2015 lies 12 days after 23 February and gives item
// 12. The position is in the date's own month, not in a neighbour's blank cells. A month that
// isn't listed gives none.
std::optional<IndexPath> CoverCalendarView::indexPathForDate(platform::Date date) const {
    for (std::size_t s = 0; s < monthDatas.size(); ++s) {
        if (!cal_isEqualToDateForMonth(monthDatas[s], date)) continue;
        const auto first = cal_dateWithYearMonthDay(cal_year(date), cal_month(date), 1);
        const auto gridStart = cal_dateBySubtractingDays(first, leadDays(first));
        return IndexPath::forItem(cal_daysFrom(date, gridStart), static_cast<std::int64_t>(s));
    }
    return std::nullopt;
}

// A null result covers both a month whose covers haven't arrived and a day without one; the cell
// then shows just its colour and number.
std::shared_ptr<CoverCalendarCellImage> CoverCalendarView::getImageForDate(platform::Date date) const {
    const auto month = monthCoversDict.find(coverMonthFormatter().string(date));
    if (month == monthCoversDict.end() || month->second.empty()) return nullptr;
    const auto day = month->second.find(coverDayFormatter().string(date));
    return day == month->second.end() ? nullptr : day->second;
}

std::optional<Color> CoverCalendarView::itemCellBgColor(std::int64_t item) {
    static constexpr int kTable[42] = {3, 1, 0, 1, 0, 2, 1, 0, 2, 3, 0, 1, 3, 0, 0, 1, 0, 2, 0, 1, 3,
                                       0, 3, 2, 0, 1, 0, 2, 3, 0, 1, 0, 2, 0, 1, 3, 1, 0, 1, 0, 2, 1};
    static const Color kColors[4] = {Util::colorFromHexRGB("f6f6f7"), Util::colorFromHexRGB("eceef0"),
                                     Util::colorFromHexRGB("e3e4e9"), Util::colorFromHexRGB("f0eeec")};
    // The colour depends only on the cell's position in the month, so it stays the same when cells
    // are reused. The table must keep one entry for each of the 42 possible positions, with values
    // from 0 to 3.
    if (item < 0 || item > 41) return std::nullopt;
    return kColors[kTable[item]];
}

std::shared_ptr<platform::ui::CollectionViewCell> CoverCalendarView::cellForItem(platform::ui::CollectionView& grid,
                                                                                const IndexPath& indexPath) {
    const auto cell = std::static_pointer_cast<CoverCalendarCell>(grid.dequeueReusableCell(kCoverCellId, indexPath));
    const auto day = getDateForIndexPath(indexPath);
    const auto month = getMonthDateForIndexPath(indexPath);
    if (day && month && cal_isEqualToDateForMonth(*day, *month)) {
        if (const auto colour = itemCellBgColor(indexPath.item())) cell->setBackgroundColor(*colour);
        cell->setDate(*day);
        // Called even when the day has no cover, because a reused cell must lose its earlier
        // picture and record.
        cell->setCalendarImage(getImageForDate(*day));
    } else {
        cell->clearDisplay();
        cell->setBackgroundColor(Color::white());
    }
    return cell;
}

std::shared_ptr<platform::ui::CollectionReusableView> CoverCalendarView::headerForSection(
    platform::ui::CollectionView& grid, const IndexPath& indexPath) {
    const auto header = std::static_pointer_cast<CoverCalendarHeaderView>(grid.dequeueReusableSupplementaryView(
        platform::ui::kCollectionElementKindSectionHeader, kCoverHeaderId, indexPath));
    const auto month = getMonthDateForIndexPath(indexPath);
    if (!month) return header;
    // Set again at each use, since a reused header may still hold an older first weekday.
    header->firstWeekday = firstWeekday;
    header->setMonthDate(*month);
    const std::weak_ptr<CoverCalendarView> weak = std::static_pointer_cast<CoverCalendarView>(shared_from_this());
    // The grid keeps the header, so a strong pointer back to the view would form a cycle. The
    // month is copied into the closure, and reuse replaces the closure, so a tap reports the month
    // now shown.
    header->yearTitleTouchActionBlock = [weak, date = *month] {
        const auto self = weak.lock();
        if (!self) return;
        if (const auto listener = self->delegate.lock()) listener->calendarDidSelectYear(*self, date);
    };
    // Changing firstWeekday doesn't move the weekday labels by itself; the layout does.
    header->setNeedsLayout();
    return header;
}

// Only days with a cover can be tapped. The delegate may still refuse one; a missing delegate or
// no answer from it counts as yes.
bool CoverCalendarView::shouldSelect(platform::ui::CollectionView& grid, const IndexPath& indexPath) {
    const auto cell = std::dynamic_pointer_cast<CoverCalendarCell>(grid.cellForItemAtIndexPath(indexPath));
    if (!cell || !cell->calendarImage || !cell->date) return false;
    const auto listener = delegate.lock();
    if (!listener) return true;
    return listener->calendarShouldSelectDate(*this, *cell->date).value_or(true);
}

void CoverCalendarView::didSelect(platform::ui::CollectionView& grid, const IndexPath& indexPath) {
    // The highlight is removed at once, so the same day can be tapped again.
    grid.deselectItemAtIndexPath(indexPath, false);
    const auto cell = std::dynamic_pointer_cast<CoverCalendarCell>(grid.cellForItemAtIndexPath(indexPath));
    if (!cell || !cell->date) return;
    const auto day = *cell->date;
    const auto listener = delegate.lock();
    if (!listener) return;
    listener->calendarDidSelectDate(*this, day);
    // The title follows only an explicit yes from the delegate, while shouldSelect also takes no
    // answer as a yes. It is set after calendarDidSelectDate has returned.
    if (listener->calendarShouldSelectDate(*this, day) == std::optional<bool>(true) && setNavTitleBlock)
        setNavTitleBlock(std::to_string(cal_month(day)) + "月" + std::to_string(cal_day(day)) + "日");
}

void CoverCalendarView::reloadData(const IndexPath& indexPath) {
    if (const auto grid = collectionView.lock()) {
        grid->reloadData();
        // Selecting comes after the reload because reloading a collection view drops its
        // selection.
        grid->selectItemAtIndexPath(indexPath, false, platform::ui::CollectionView::ScrollPositionNone);
    }
}

// Takes 1 for Sunday to 7 for Saturday. The shared calendar is changed for the whole process, and
// the reload makes the grid work out its leading blanks again.
void CoverCalendarView::setFirstWeekday(std::uint64_t weekday) {
    if (weekday == firstWeekday) return;
    firstWeekday = weekday;
    cal_sharedCalendar().setFirstWeekday(static_cast<int>(weekday));
    reloadMonthDatas();
}

void CoverCalendarView::setMonthSortType(std::int64_t type) {
    const bool changed = type != monthSortType;
    // Stored before the reload, which reads it to choose the sort order.
    monthSortType = type;
    if (changed) reloadMonthDatas();
}

// Counts months by their visible day cells, so a month with just its header on screen is left out.
// The result is empty before the grid's first layout.
std::set<std::int64_t> CoverCalendarView::currentDisplaySections() const {
    std::set<std::int64_t> sections;
    if (const auto grid = collectionView.lock())
        for (const auto& path : grid->indexPathsForVisibleItems()) sections.insert(path.section);
    return sections;
}

// Centres the middle cell of the month: with 42 cells that is item 21, with 35 it is item 17.
// Returns whether the month is in the list.
bool CoverCalendarView::scrollToDate(std::optional<platform::Date> date, bool animate) {
    if (!date) return false;
    for (std::size_t s = 0; s < monthDatas.size(); ++s) {
        if (!cal_isEqualToDateForMonth(monthDatas[s], *date)) continue;
        const auto section = static_cast<std::int64_t>(s);
        if (const auto grid = collectionView.lock())
            grid->scrollToItemAtIndexPath(IndexPath::forItem(numberOfItemsInSection(section) / 2, section),
                                          platform::ui::CollectionView::ScrollPositionCenteredVertically, animate);
        return true;
    }
    return false;
}

void CoverCalendarView::didScroll() {
    const auto grid = collectionView.lock();
    const auto layout = collectionViewFlowLayout.lock();
    if (!grid || !layout || monthDatas.empty()) return;
    const double r = grid->contentOffset().y / (layout->itemSize.height * 6 + kHeaderHeight);
    // Leaves the current month alone at the very top and while the grid bounces above it; the
    // written form also turns away a value that is not a number.
    if (!(r > 0)) return;
    // The estimate counts six rows a month, so near the end it can pass the list: clamp it.
    const auto index = std::min(static_cast<std::size_t>(std::floor(r + 0.5)), monthDatas.size() - 1);
    const auto candidate = monthDatas[index];
    if (curMonth && !cal_isEqualToDateForMonth(*curMonth, candidate)) {
        curMonth = candidate;
        monthDidChanged();
    }
}

// The title is set at once, but the delegate is told in a later loop turn, which keeps its work
// out of the layout or scroll call that led here. curMonth is read at that time, so two quick
// changes can both report the newer month.
void CoverCalendarView::monthDidChanged() {
    if (setNavTitleBlock && curMonth)
        setNavTitleBlock(std::to_string(cal_year(*curMonth)) + "年" + std::to_string(cal_month(*curMonth)) + "月");
    const auto listener = delegate.lock();
    if (!listener || !listener->implementsCurrentMonthDidChanged()) return;
    const std::weak_ptr<CoverCalendarView> weak = std::static_pointer_cast<CoverCalendarView>(shared_from_this());
    platform::RunLoop::main().post([weak] {
        const auto self = weak.lock();
        if (!self) return;
        if (const auto later = self->delegate.lock()) later->calendarCurrentMonthDidChangedToMonth(*self, self->curMonth);
    });
}

// Reports the sections visible at this moment, which lets the delegate load data only for months
// the user has stopped at.
void CoverCalendarView::scrollRested() {
    if (const auto listener = delegate.lock())
        listener->calendarDidEndScrollWithCurrentDisplaySections(*this, currentDisplaySections());
}
