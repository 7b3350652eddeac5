/*
 * Builds and draws a year-by-year overview of month covers. constructItemDataList groups the
 * covers in the source list under the years of timeStructureList, then makes a section per year
 * that has covers, with a header and three rows of four months. The item workers load a cell or
 * header through the builders registered here and fill it from the row data. A cell looks for a
 * local thumbnail first and asks the preload manager if there is none, showing an answer only
 * while the slot still holds that cover. A tap goes from the slot's button through the row's block
 * to the worker's delegate. The year list and the covers must both run newest first, and
 * sectionForYear is meaningful only after the sections have been built.
 */
#include "photos/timeline/AlbumYearListWorker.h"

#include <span>
#include <string>
#include <utility>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/service/ImageUrlPreLoadManager.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "storage/LocalThumbnailManager.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(AlbumYearListWorker, "AlbumYearListWorker", "DateImageListWorker");
CV_REGISTER_CLASS(YearImageListCell, "YearImageListCell", "UITableViewCell");
CV_REGISTER_CLASS(YearImageListHeaderView, "YearImageListHeaderView", "UIView");
CV_REGISTER_CLASS(YearImageListItemData, "YearImageListItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(YearImageListHeaderItemData, "YearImageListHeaderItemData", "BaseAutoTypeItemData");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

// Design size of a row. The width is replaced by the screen's when the row is measured, and the
// height also serves as the fallback when measuring fails.
constexpr double kYearRowWidth = 320;
constexpr double kYearRowHeight = 82;

// On the main thread the work runs before this call returns, so a thumbnail answer can arrive
// while the request is still being made. State that the answer checks must therefore be set before
// the request.
void yearListOnMain(std::function<void()> work) {
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// Both the grouping by year and the matching by month read shoot times through this function, so a
// cover near midnight on New Year's Eve can't be put in one year by one step and in another by the
// next.
platform::DateComponents yearListComponents(platform::Date date) { return platform::Calendar().components(date); }

// A row of four month slots: slot view, cover, month label and a transparent tap area each.
platform::ui::Nib::Objects buildYearImageListCell(const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<YearImageListCell>(platform::ui::TableViewCell::Style::Default, "YearImageListCell");
    cell->setFrame(Rect(0, 0, kYearRowWidth, kYearRowHeight));
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    // These arrays hold the addresses of the cell's members, so the loop can store what it builds
    // for slot i in the matching member. All three must keep the order from left to right.
    std::shared_ptr<View>* slots[] = {&cell->container1st, &cell->container2nd, &cell->container3rd, &cell->container4th};
    std::shared_ptr<IndicatorImageView>* images[] = {&cell->firstImg, &cell->secondImg, &cell->thirdImg, &cell->fouthImg};
    std::shared_ptr<platform::ui::Label>* labels[] = {&cell->firstLabel, &cell->secondLabel, &cell->ThirdLabel,
                                                      &cell->fouthLabel};
    // The cell owns the buttons and the buttons own their actions, so a strong pointer in the
    // action would keep the cell alive for good.
    const std::weak_ptr<YearImageListCell> weak = cell;
    for (int i = 0; i < 4; ++i) {
        auto slot = std::make_shared<View>();
        slot->setClipsToBounds(true);
        auto image = std::make_shared<IndicatorImageView>();
        image->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        image->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        auto label = std::make_shared<platform::ui::Label>();
        label->setFont(platform::Font::system(13));
        label->setTextColor(Color::rgb(136, 136, 136));
        label->setTextAlignment(platform::TextAlignment::Center);
        auto tap = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom);
        tap->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        tap->addAction("btnClick", platform::ui::ControlEvents::TouchUpInside,
                       [weak, i](platform::ui::Control& sender, const platform::ui::Event*) {
                           if (const auto self = weak.lock()) self->btnClick(&sender, i);
                       });
        // The button is added last so that it lies above the cover and the label and receives the
        // touches.
        slot->addSubview(image);
        slot->addSubview(label);
        slot->addSubview(tap);
        cell->contentView()->addSubview(slot);
        *slots[i] = std::move(slot);
        *images[i] = std::move(image);
        *labels[i] = std::move(label);
    }
    // The slots, covers and labels were made without frames; this gives them their first ones.
    cell->layoutSubviews();
    return {cell};
}

// The year at the left.
platform::ui::Nib::Objects buildYearImageListHeader(const std::shared_ptr<platform::Object>&) {
    auto header = std::make_shared<YearImageListHeaderView>(Rect(0, 0, kYearRowWidth, YearAlbumListHeaderItemWorker::kHeight));
    header->setAutoresizingMask(View::FlexibleWidth);
    header->setBackgroundColor(Color::white());
    auto label = std::make_shared<platform::ui::Label>(Rect(13, 5, 200, 25));
    label->setFont(platform::Font::system(15));
    label->setTextColor(Color::rgb(51, 51, 51));
    header->addSubview(label);
    header->firstDateLabel = label;
    return {header};
}

// The names must equal what cellNibName and headerViewNibName return, since the item workers load
// the views by them.
CV_REGISTER_NIB("YearImageListCell", buildYearImageListCell);
CV_REGISTER_NIB("YearImageListHeaderView", buildYearImageListHeader);

}  // namespace

// --- Rows

YearImageListItemWorkerData::YearImageListItemWorkerData()
    : firstMonthCover(std::make_shared<MonthCoverData>()),
      secondMonthCover(std::make_shared<MonthCoverData>()),
      thirdMonthCover(std::make_shared<MonthCoverData>()),
      fourthMonthCover(std::make_shared<MonthCoverData>()) {}

std::shared_ptr<MonthCoverData> YearImageListItemWorkerData::coverDataAtIndex(std::int64_t index) const {
    switch (index) {
    case 0: return firstMonthCover;
    case 1: return secondMonthCover;
    case 2: return thirdMonthCover;
    case 3: return fourthMonthCover;
    default: return nullptr;
    }
}

// Needs the four view members to have been set by the builder; updateImageView skips a slot that
// lacks one of them.
void YearImageListCell::dataToCell(const std::shared_ptr<YearImageListItemWorkerData>& data) {
    if (!data) return;
    updateImageView(firstImg, firstLabel, container1st, data->coverDataAtIndex(0));
    updateImageView(secondImg, secondLabel, container2nd, data->coverDataAtIndex(1));
    updateImageView(thirdImg, ThirdLabel, container3rd, data->coverDataAtIndex(2));
    updateImageView(fouthImg, fouthLabel, container4th, data->coverDataAtIndex(3));
}

// Resets the slot, then fills it in up to two stages: the local thumbnail, and failing that the
// data from the active preload manager. A month without a cover ends with its number on the plain
// colour.
void YearImageListCell::updateImageView(const std::shared_ptr<IndicatorImageView>& imageView,
                                        const std::shared_ptr<platform::ui::Label>& mothLabel,
                                        const std::shared_ptr<View>& container,
                                        const std::shared_ptr<MonthCoverData>& coverData) {
    if (!imageView || !mothLabel || !container || !coverData) return;
    mothLabel->setText(std::to_string(coverData->month) + "月");
    container->setBackgroundColor(coverData->bgColor);
    // Clears the picture left from the row shown before, which would otherwise stay visible until
    // an answer came, or for good in a month without a cover.
    imageView->setImage(platform::Image{});
    const auto cover = coverData->cover;
    // Recorded before the request because the answer may come at once, and recorded even when null
    // so that late answers for the slot's former cover no longer match.
    shown_[imageView.get()] = cover;
    if (!cover) return;
    // The answers hold the cell only weakly, so a pending request doesn't keep a discarded cell
    // alive. shared_from_this needs a cell owned by a shared_ptr, as the builder makes it.
    const std::weak_ptr<YearImageListCell> weak = std::static_pointer_cast<YearImageListCell>(shared_from_this());
    locThumbManager()->getLocalImage(cover, [weak, imageView, cover](platform::Image image) {
        yearListOnMain([weak, imageView, cover, image] {
            const auto self = weak.lock();
            if (!self) return;
            if (image) {
                // A late answer for a cover the slot no longer shows is dropped.
                if (self->shown_[imageView.get()] == cover) imageView->setImage(image);
                // A local picture ends the search even when it was dropped; the preload manager is
                // asked only when there is no local one.
                return;
            }
            const auto loader = ImageUrlPreLoadCenter::instance().currentActiveManager();
            if (!loader) return;
            loader->getImageData(cover, [weak, imageView, cover](std::optional<platform::Data> data) {
                yearListOnMain([weak, imageView, cover, data = std::move(data)] {
                    if (const auto cell = weak.lock()) cell->setImageData(data, imageView, cover);
                });
            });
        });
    });
}

// Last step of the preload path. Missing, empty or undecodable data leaves the slot on its
// background colour.
void YearImageListCell::setImageData(const std::optional<platform::Data>& data,
                                     const std::shared_ptr<IndicatorImageView>& imageView,
                                     const std::shared_ptr<CARespPhotoCoverFile>& cover) {
    if (!imageView || !data || data->empty() || shown_[imageView.get()] != cover) return;
    if (auto image = platform::Image::decode(std::span<const std::uint8_t>(data->data(), data->size())))
        imageView->setImage(std::move(image));
}

void YearImageListCell::btnClick(platform::ui::Control* sender, std::int64_t index) {
    if (clickBlock) clickBlock(sender, index);
}

// Sets every frame from the current bounds. A content view of 320 × 82 gives slots of (320 - 10) /
// 4 = 77.5 by 82 - 4 = 78, starting at x = 2, 81.5, 161 and 240.5.
void YearImageListCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // Four equal slots with a gap around each, filling the row.
    const Rect bounds = contentView()->bounds();
    const double width = (bounds.width() - kGap * 5) / 4;
    const double height = bounds.height() - kGap * 2;
    const std::shared_ptr<View> slots[] = {container1st, container2nd, container3rd, container4th};
    for (int i = 0; i < 4; ++i) {
        const auto& slot = slots[i];
        if (!slot) continue;
        slot->setFrame(Rect(kGap + (width + kGap) * i, kGap, width, height));
        for (const auto& sub : slot->subviews()) {
            // The label is told apart by its type and sits along the bottom edge; the cover and
            // the tap area fill the slot. A further label added to a slot would land on top of the
            // month.
            if (std::dynamic_pointer_cast<platform::ui::Label>(sub))
                sub->setFrame(Rect(0, height - 22, width - 6, 20));
            else
                sub->setFrame(Rect(0, 0, width, height));
        }
    }
}

void YearImageListCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    // With no cover recorded, answers still on their way for the old row match nothing and are
    // dropped.
    shown_.clear();
}

// Made at the first cover request and kept when the cell is reused, so a cell that has shown no
// covers has no manager.
const std::shared_ptr<LocalThumbnailManager>& YearImageListCell::locThumbManager() {
    if (!locThumbManager_) locThumbManager_ = std::make_shared<LocalThumbnailManager>();
    return locThumbManager_;
}

void YearImageListItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<YearImageListCell>(view);
    const auto model = std::dynamic_pointer_cast<YearImageListItemWorkerData>(data);
    if (!cell || !model) return;
    cell->dataToCell(model);
    // Replaced on each update, even by an empty block, so a reused cell doesn't report taps to the
    // row it showed before.
    cell->clickBlock = model->cellClickBlock;
}

// Lays out a prototype cell at the screen's width with the design height, then changes the height
// by the difference between slot width and slot height. If the content view fills the cell, a
// width of 375 gives slots of 91.25 by 78, so the row becomes 82 + 13.25 = 95.25 high and its
// slots 95.25 - 4 = 91.25, which is square.
void YearImageListItemWorker::adjustCellLayout() {
    // A non-zero height marks the measuring as done. When no cell could be loaded it stays 0, and
    // the next call tries again.
    if (defaultCellHeight != 0) return;
    const auto cell = std::dynamic_pointer_cast<YearImageListCell>(newItemView({0, 0}));
    if (!cell) return;
    defaultCellHeight = cell->frame().height();
    const Rect frame = cell->frame();
    cell->setFrame(Rect(frame.x(), frame.y(), platform::ui::Screen::main().bounds().width(), frame.height()));
    cell->layoutIfNeeded();
    cell->layoutSubviews();
    if (cell->container1st) coverImageSize = cell->container1st->frame().size;
    modifyCellHeight = defaultCellHeight + (coverImageSize.width - coverImageSize.height);
}

// The data is ignored, as all rows share one height.
double YearImageListItemWorker::heightForItemData(const ObjectPtr&) {
    adjustCellLayout();
    return modifyCellHeight > 0 ? modifyCellHeight : kYearRowHeight;
}

void YearAlbumListHeaderItemWorker::updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto header = std::dynamic_pointer_cast<YearImageListHeaderView>(view);
    const auto model = std::dynamic_pointer_cast<YearImageListHeaderItemWorkerData>(data);
    if (!header || !model || !header->firstDateLabel) return;
    // A header without a year gets an empty text, so it can't keep the year of an earlier use.
    header->firstDateLabel->setText(model->yearDate ? std::to_string(model->yearDate->year) + "年" : std::string());
}

// --- Worker

AlbumYearListWorker::AlbumYearListWorker() {
    // getCoverBgColor picks from these by position, with indexes 0 to 3, so their order decides
    // which month gets which colour.
    for (const char* hex : {"faf8f5", "f7f3eb", "fdfaf3", "fcf4ee"}) bgColorAry.push_back(Util::colorFromHexRGB(hex));
}

// Ties each item type that constructItemDataList creates to the worker that draws it; a new kind
// of row needs an entry here too.
ItemWorkerMap AlbumYearListWorker::constructItemWorkerMap() {
    return {
        {BaseAutoTypeItemData::getDataType<YearImageListItemData>(), std::make_shared<YearImageListItemWorker>()},
        {BaseAutoTypeItemData::getDataType<YearImageListHeaderItemData>(), std::make_shared<YearAlbumListHeaderItemWorker>()},
    };
}

std::optional<Color> AlbumYearListWorker::getCoverBgColor(std::int64_t month) const {
    // No two slots next to each other, across or down, share a colour.
    static constexpr std::size_t kIndex[12] = {2, 1, 0, 3, 1, 2, 3, 0, 0, 3, 2, 1};
    // Checked before the table is read. January, for example, reads entry 0, which is 2, and so
    // gets the third colour.
    if (month < 1 || month > 12) return std::nullopt;
    const std::size_t index = kIndex[month - 1];
    if (index >= bgColorAry.size()) return std::nullopt;
    return bgColorAry[index];
}

std::shared_ptr<YearImageListItemWorkerData> AlbumYearListWorker::createYearItemWorkerData() {
    auto data = std::make_shared<YearImageListItemWorkerData>();
    // The row data owns this block and the worker keeps the row data in its list, so strong
    // pointers to either would form a cycle and neither would be freed.
    const std::weak_ptr<AlbumYearListWorker> weakWorker = std::static_pointer_cast<AlbumYearListWorker>(shared_from_this());
    const std::weak_ptr<YearImageListItemWorkerData> weakData = data;
    data->cellClickBlock = [weakWorker, weakData](platform::ui::Control*, std::int64_t index) {
        const auto worker = weakWorker.lock();
        const auto row = weakData.lock();
        if (!worker || !row) return;
        // Months without a cover are reported as well, so the delegate has to look at the cover
        // itself.
        if (const auto delegate = worker->albumYearLWDelegate.lock()) delegate->didSelectedMonthCover(row->coverDataAtIndex(index));
    };
    return data;
}

// Runs in two passes: the first fills allyearCover, the second turns it into sections. Entries of
// the source list that aren't covers are ignored.
std::shared_ptr<ListWorkerData> AlbumYearListWorker::constructItemDataList() {
    // The covers, newest first, under the listed years: a cover of a year the list lacks is dropped.
    allyearCover.clear();
    std::vector<std::shared_ptr<CARespPhotoCoverFile>> pending;
    for (const auto& entry : sourceList())
        if (auto cover = std::dynamic_pointer_cast<CARespPhotoCoverFile>(entry)) pending.push_back(std::move(cover));
    // One position moves through the covers for all years together, which works only because both
    // lists run newest first. With years 2016 and 2014 and covers from 2016, 2015 and 2014, the
    // 2015 cover stops the loop for 2016, is passed over as too new for 2014, and the 2014 cover
    // is then taken.
    std::size_t next = 0;
    for (const auto& year : timeStructureList) {
        if (!year) continue;
        std::vector<std::shared_ptr<CARespPhotoCoverFile>> covers;
        while (next < pending.size()) {
            const auto& cover = pending[next];
            // A cover without a shoot time belongs to no year. Leaving it out here is what lets
            // the month matching below read the time without a check.
            if (!cover->shootTime) {
                ++next;
                continue;
            }
            const std::int64_t coverYear = yearListComponents(*cover->shootTime).year;
            if (coverYear < year->year) break;   // kept for a later year
            if (coverYear == year->year) covers.push_back(cover);
            ++next;
        }
        if (!covers.empty()) allyearCover[year->year] = std::move(covers);
    }

    auto data = std::make_shared<ListWorkerData>();
    curListData = data;
    for (const auto& year : timeStructureList) {
        if (!year) continue;
        const auto found = allyearCover.find(year->year);
        // sectionForYear repeats this condition; the two must stay the same or it returns the
        // wrong section number.
        if (found == allyearCover.end() || found->second.empty()) continue;
        auto section = std::make_shared<SectionWorkerData>();
        auto header = std::make_shared<YearImageListHeaderItemWorkerData>();
        header->yearDate = year;
        section->headerData = std::make_shared<YearImageListHeaderItemData>(std::move(header));
        const std::shared_ptr<YearImageListItemWorkerData> rows[] = {createYearItemWorkerData(), createYearItemWorkerData(),
                                                                    createYearItemWorkerData()};
        // Oldest last: months are matched in ascending order against the last pending cover.
        auto covers = found->second;
        // The copy in covers is used up here, so that allyearCover stays whole for sectionForYear.
        // The matching expects at most one cover a month, because only the last cover is compared.
        // With covers for September and March, March is last and taken at month 3, then September
        // at month 9.
        for (std::int64_t month = 1; month <= 12; ++month) {
            // June is month 6, so it goes to the second row and to slot (6 - 1) % 4 = 1, the
            // second from the left.
            const auto& row = rows[month < 5 ? 0 : month < 9 ? 1 : 2];
            const auto slot = row->coverDataAtIndex((month - 1) % 4);
            slot->month = month;
            slot->bgColor = getCoverBgColor(month).value_or(Color::clear());
            if (!covers.empty() && yearListComponents(*covers.back()->shootTime).month == month) {
                slot->cover = covers.back();
                covers.pop_back();
            }
        }
        for (const auto& row : rows) section->itemDataList.push_back(std::make_shared<YearImageListItemData>(row));
        data->sectionDataList.push_back(std::move(section));
    }
    return data;
}

// Counts only the years that got a section. With 2016, 2015 and 2014 listed and no covers in 2015,
// the year 2014 is section 1. The result 0 can mean the first section or a year not found.
std::int64_t AlbumYearListWorker::sectionForYear(std::int64_t year) const {
    std::int64_t section = 0;
    for (const auto& entry : timeStructureList) {
        if (!entry) continue;
        const auto found = allyearCover.find(entry->year);
        if (found == allyearCover.end() || found->second.empty()) continue;
        if (entry->year == year) return section;
        ++section;
    }
    return 0;
}
