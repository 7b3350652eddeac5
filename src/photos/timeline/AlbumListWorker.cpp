/*
 * Builds and updates the sections of a day-by-day photo table and fills its thumbnail cells. The
 * day list passes through sourceListOf and rankImageFiles into dateGroupList, from which
 * constructItemDataList makes one section per group; updateImageFiles later puts a day's received
 * entries into those same sections. Group g and section g stand for the same day, so both lists
 * have to change together. The item workers copy a row's data into a cell, whose thumbnails come
 * from the local store first and from the preload manager next. Taps go back through a numbered
 * registry to the live worker and on to its assetDelegate.
 */
#include "photos/timeline/AlbumListWorker.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <span>
#include <utility>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/service/ImageUrlPreLoadManager.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "storage/GroupSpaceDate.h"
#include "storage/LocalThumbnailManager.h"
#include "storage/NetWorkManager.h"
#include "CmnLib/UIUtil.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(AlbumListWorker, "AlbumListWorker", "DateImageListWorker");
CV_REGISTER_CLASS(AlbumImageListMultiImageCell, "AlbumImageListMultiImageCell", "DateImageListMultiImageCell");
CV_REGISTER_CLASS(DateAlbumListItemData, "DateAlbumListItemData", "BaseAutoTypeItemData");

using platform::Color;
using platform::Rect;

namespace {

constexpr const char* kAlbumListCrackImage = "crackImage";

// "yyyy-MM-dd" in "en_US" and the device zone: the text by which days are compared.
std::string albumListDayText(platform::Date date) {
    return platform::DateFormatter("yyyy-MM-dd", "en_US").string(date);
}

// Workers by the number their rows' callbacks carry: a callback holding a plain number is copied
// without allocating, and finds nothing once its worker is gone.
struct AlbumListWorkerRegistry {
    // Guards both last and workers, which all workers of the process share.
    std::mutex mutex;
    std::uint64_t last = 0;
    // Weak entries, so being registered does not keep a worker alive.
    std::unordered_map<std::uint64_t, std::weak_ptr<AlbumListWorker>> workers;
};

AlbumListWorkerRegistry& albumListWorkerRegistry() {
    // Allocated on first use and not deleted, so a worker destroyed during process exit can still
    // lock the mutex in its destructor.
    static auto* registry = new AlbumListWorkerRegistry;
    return *registry;
}

// The strong pointer is taken under the lock, but the caller drops it after the lock is released.
// That order matters: if it is the last reference, ~AlbumListWorker runs and locks the same mutex,
// which would deadlock if it were still held.
std::shared_ptr<AlbumListWorker> albumListWorkerNumbered(std::uint64_t number) {
    auto& registry = albumListWorkerRegistry();
    const std::lock_guard lock(registry.mutex);
    const auto found = registry.workers.find(number);
    return found == registry.workers.end() ? nullptr : found->second.lock();
}

// On the main thread the work runs before this returns; from other threads it is queued. Callers
// must therefore have their state ready before they start a request, since the answer may be
// handled at once.
void albumListOnMain(std::function<void()> work) {
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// The strip of the day timeline: four thumbnails as in the grid, without rounded corners.
platform::ui::Nib::Objects buildAlbumImageStrip(const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<AlbumImageListMultiImageCell>(platform::ui::TableViewCell::Style::Default,
                                                               "AlbumImageListMultiImageCell");
    cell->setFrame(Rect(0, 0, 320, DateImageListMultiImageCell::kBaseHeight));
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    std::vector<std::shared_ptr<IndicatorImageView>> views;
    for (int i = 0; i < 4; ++i) {
        // Views start 79.5 apart and are 77.5 wide, which leaves gaps of 2: x is 2, 81.5, 161 and
        // 240.5, and the last view ends at 318 of the 320 wide cell.
        auto view = std::make_shared<IndicatorImageView>(Rect(2 + 79.5 * i, 2, 77.5, 71));
        view->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
        cell->contentView()->addSubview(view);
        views.push_back(std::move(view));
    }
    cell->setUpImageViews(std::move(views));
    for (const auto& view : cell->imageViewArray) {
        view->layer()->setCornerRadius(0);
        view->setBackgroundColor(Color::rgb(230, 230, 230));
    }
    return {cell};
}

// This name must stay equal to the text that AlbumImageListMultiImageItemWorker::cellNibName
// returns.
CV_REGISTER_NIB("AlbumImageListMultiImageCell", buildAlbumImageStrip);

}  // namespace

// --- Rows

void DateAlbumListHeaderItemWorker::updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto header = std::dynamic_pointer_cast<DateImageListHeaderView>(view);
    const auto model = std::dynamic_pointer_cast<DateAlbumListHeaderItemWorkerData>(data);
    if (!header || !model) return;
    header->setBackgroundColor(Color::white());
    if (model->date) {
        if (header->firstDateLabel) {
            header->firstDateLabel->setText(Util::stringFromDate(model->date->date, "yyyy-MM-dd"));
            header->firstDateLabel->setAccessibilityLabel("dayHeaderTitle");
        }
        // The month stands without a leading zero, so July gives "7月".
        if (header->rightLabel) header->rightLabel->setText(std::to_string(model->date->month()) + "月");
    }
    if (header->rightArrow) header->rightArrow->setHidden(false);
    if (header->rightLabel) header->rightLabel->setHidden(false);
    // Replaced on each update, so a header view used again for another day reports taps through
    // that day's callback.
    header->selectDateBlock = model->selectDateBlock;
}

// The odd table is the even one with its first and second, and its third and fourth, colours
// swapped. Thumbnails one above the other in neighbouring strips thus differ: for tag 0, strip 4
// takes (253, 250, 243) and strip 5 takes (247, 243, 235).
std::optional<Color> AlbumImageListMultiImageCell::placeholderColor(std::int64_t curIndex, std::int64_t tag) {
    static const Color even[4] = {Color::rgb(253, 250, 243), Color::rgb(247, 243, 235), Color::rgb(250, 248, 245),
                                  Color::rgb(252, 244, 238)};
    static const Color odd[4] = {Color::rgb(247, 243, 235), Color::rgb(253, 250, 243), Color::rgb(252, 244, 238),
                                 Color::rgb(250, 248, 245)};
    if (tag < 0 || tag > 3) return std::nullopt;
    if (curIndex % 2 == 0) return even[tag];
    // The remainder keeps the sign of curIndex in C++: -3 % 2 is -1 and matches neither case,
    // while -2 % 2 is 0 and takes the even colours.
    if (curIndex % 2 == 1) return odd[tag];
    return std::nullopt;   // a negative odd strip
}

void AlbumImageListMultiImageCell::showPreloadImage(const std::shared_ptr<IndicatorImageView>& view) {
    if (const auto colour = placeholderColor(curIndex, view->tag())) view->setBackgroundColor(*colour);
}

// Resets the thumbnails from images and starts their loading. curIndex and images must be set
// beforehand, because the placeholder colours and the records are read from them here. Views past
// the end of images are hidden, as in a day's short last strip.
void AlbumImageListMultiImageCell::refreshWithImages() {
    // Forgets the records of the previous filling first, so that answers still under way for them
    // no longer match.
    albumShown_.assign(imageViewArray.size(), nullptr);
    const std::weak_ptr<AlbumImageListMultiImageCell> weak =
        std::static_pointer_cast<AlbumImageListMultiImageCell>(shared_from_this());
    const bool online = NetWorkManager::instance().networkStatus() != 0;
    for (const auto& view : imageViewArray) {
        if (!view) continue;
        const auto tag = static_cast<std::size_t>(view->tag());
        view->setImage(platform::Image{});
        // A negative tag turns into a huge unsigned number here, so such a view is hidden too
        // instead of indexing out of range.
        if (tag >= images.size()) {
            view->setHidden(true);
            continue;
        }
        view->setHidden(false);
        showPreloadImage(view);
        const auto photo = std::dynamic_pointer_cast<CARespPhotoFile>(images[tag]);
        if (!photo) continue;   // a placeholder keeps its colour
        // Noted before the request starts, because an answer on the main thread is handled
        // immediately and is compared with this entry.
        albumShown_[tag] = photo;
        // Network status 0 counts as offline: the substitute picture is shown, and neither the
        // local store nor the loader is asked.
        if (!online) {
            view->setImage(UIUtil::imageWithName(kAlbumListCrackImage));
            continue;
        }
        // A record without either icon address keeps its placeholder colour and causes no request.
        if (photo->iconSmallUrl.empty() && photo->iconLargeUrl.empty()) continue;
        // The callbacks hold the cell weakly, so a pending load does not prolong its life, but
        // they hold the view and the record themselves. The record is needed to tell on arrival
        // whether the view still stands for it.
        locThumbManager()->getLocalImage(photo, [weak, view, photo](platform::Image image) {
            albumListOnMain([weak, view, photo, image] {
                const auto self = weak.lock();
                if (!self) return;
                if (image) {
                    const auto tag = static_cast<std::size_t>(view->tag());
                    // Compares object identity, not content: a new record object for the same
                    // photo counts as a different one, and the old answer is dropped.
                    if (tag < self->albumShown_.size() && self->albumShown_[tag] == photo) view->setImage(image);
                    return;
                }
                // Reached when the local store has no image. Without an active manager the
                // placeholder colour simply stays.
                const auto loader = ImageUrlPreLoadCenter::instance().currentActiveManager();
                if (!loader) return;
                loader->getImageData(photo, [weak, view, photo](std::optional<platform::Data> data) {
                    albumListOnMain([weak, view, photo, data = std::move(data)] {
                        if (const auto cell = weak.lock()) cell->showAlbumImage(view, photo, data);
                    });
                });
            });
        });
    }
}

void AlbumImageListMultiImageCell::showAlbumImage(const std::shared_ptr<IndicatorImageView>& view,
                                                  const ObjectPtr& record, const std::optional<platform::Data>& data) {
    const auto tag = static_cast<std::size_t>(view->tag());
    // A late answer for a record the view no longer shows is dropped.
    if (tag >= albumShown_.size() || albumShown_[tag] != record || !data || data->empty()) return;
    // Bytes that do not decode leave the view as it is, with its placeholder colour. Decoding
    // happens on the main thread, as the caller comes through albumListOnMain.
    if (auto image = platform::Image::decode(std::span<const std::uint8_t>(data->data(), data->size())))
        view->setImage(std::move(image));
}

void AlbumImageListMultiImageCell::prepareForReuse() {
    DateImageListMultiImageCell::prepareForReuse();
    // With the records cleared, an answer arriving between reuse and the next refreshWithImages
    // matches nothing and cannot put an old picture into the waiting cell.
    albumShown_.assign(imageViewArray.size(), nullptr);
}

void AlbumImageListMultiImageItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<AlbumImageListMultiImageCell>(view);
    const auto model = std::dynamic_pointer_cast<DateAlbumListItemWorkerData>(data);
    if (!cell || !model) return;
    // The index and the images go in before refreshWithImages, which reads both; curDate and
    // selectActionBlock are not read there and may follow.
    cell->curIndex = model->curIndex;
    cell->curDateIndex = model->curDateIndex;
    cell->images = model->images;
    cell->refreshWithImages();
    cell->curDate = model->curDate;
    cell->selectActionBlock = model->selectActionBlock;
}

double AlbumImageListMultiImageItemWorker::heightForItemData(const ObjectPtr&) {
    // Zero means not measured yet. The result is kept in this object, so the screen width at the
    // first successful call decides the height.
    if (defaultCellHeight == 0) {
        const auto cell = std::dynamic_pointer_cast<DateImageListMultiImageCell>(newItemView({0, 0}));
        // Nothing is stored on this path, so the next call tries to measure again.
        if (!cell) return DateImageListMultiImageCell::cellHeight();
        defaultCellHeight = cell->frame().height();
        const Rect frame = cell->frame();
        // The cell is laid out at the screen's width first, since the thumbnail size read below
        // depends on that layout.
        cell->setFrame(Rect(frame.x(), frame.y(), platform::ui::Screen::main().bounds().width(), frame.height()));
        cell->layoutIfNeeded();
        cell->layoutSubviews();
        if (cell->firstImageView) coverImageSize = cell->firstImageView->frame().size;
        // Adding width minus height makes the thumbnail square if it grows with the row: one laid
        // out at 77.5 by 71 adds 6.5 to the row. Without a first image view the size stays zero
        // and the row keeps its default height.
        modifyCellHeight = defaultCellHeight + (coverImageSize.width - coverImageSize.height);
    }
    return modifyCellHeight;
}

// --- Worker

std::shared_ptr<AlbumListWorker> AlbumListWorker::initAlbumListWorker(
    const std::vector<std::shared_ptr<CloudPhotoDate>>& days) {
    // Only the source list is set here. Groups and sections come into being when
    // constructItemDataList runs.
    auto worker = std::make_shared<AlbumListWorker>();
    worker->mutableSourceList() = sourceListOf(days);
    return worker;
}

// Null days are left out, so a position in the result can differ from the position in days.
BaseListWorker::SourceList AlbumListWorker::sourceListOf(const std::vector<std::shared_ptr<CloudPhotoDate>>& days) {
    SourceList list;
    list.reserve(days.size());
    for (const auto& day : days)
        if (day) list.push_back(std::make_shared<CloudPhotoDateItem>(day));
    return list;
}

ItemWorkerMap AlbumListWorker::constructItemWorkerMap() {
    return {
        {BaseAutoTypeItemData::getDataType<DateAlbumListItemData>(), std::make_shared<DateAlbumListHeaderItemWorker>()},
        {BaseAutoTypeItemData::getDataType<DateImageListItemData>(), std::make_shared<AlbumImageListMultiImageItemWorker>()},
        {BaseAutoTypeItemData::getDataType<DateImageListSingleImageItemData>(),
         std::make_shared<DateImageListSingleImageItemWorker>()},
    };
}

// Keeps the order of the list; nothing is sorted here. Days without photos are skipped, so a
// section number is an index into dateGroupList and not into the source list. The groups are new
// objects, so entries held by the previous groups are not carried over.
void AlbumListWorker::rankImageFiles(const SourceList& list) {
    // An empty day list empties the timeline too, so that deleted days do not stay on screen.
    dateGroupList.clear();
    for (const auto& entry : list) {
        const auto item = std::dynamic_pointer_cast<CloudPhotoDateItem>(entry);
        if (!item || !item->date || item->date->count <= 0) continue;
        auto group = std::make_shared<AlbumListDateGroup>();
        group->photoDate = item->date;
        dateGroupList.push_back(std::move(group));
    }
}

// Makes the record of one day: its received entries if there are some, otherwise as many null
// values as the day's count, so a count of 7 gives 7 placeholders. The group's photoDate must be
// set, which rankImageFiles ensures.
std::shared_ptr<DateImages> AlbumListWorker::structureShwoEmptyImage(const AlbumListDateGroup& group) {
    // The list is emptied on each call, so it holds just the record made last, and
    // FindDateImagesByRankDate can find no other day.
    daysImagesList.clear();
    const auto& day = *group.photoDate;
    // The day's "yyyy-MM-dd" parts, as a GroupSpaceDate of that text holds them.
    const auto two = [](std::int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    auto date = std::make_shared<GroupSpaceDate>(std::nullopt, std::nullopt);
    date->year = std::to_string(day.year());
    date->month = two(day.month());
    date->day = two(day.day());
    date->time.reset();
    auto images = std::make_shared<DateImages>(std::move(date));
    // Makes the optional hold a list even when the count is zero, because constructItemDataList
    // reads its size without a check.
    images->imageFiles.emplace();
    if (!group.photoArray.empty())
        images->imageFiles = group.photoArray;
    else if (day.count > 0)
        images->imageFiles->resize(static_cast<std::size_t>(day.count));
    daysImagesList.push_back(images);
    return images;
}

std::shared_ptr<DateImages> AlbumListWorker::FindDateImagesByRankDate(const GroupSpaceDate& date) const {
    for (const auto& images : daysImagesList)
        if (images && images->isSameDate(date)) return images;
    return nullptr;
}

AlbumListWorker::~AlbumListWorker() {
    // Zero means that no number was asked for, so there is no registry entry to remove.
    if (callbackId_ == 0) return;
    auto& registry = albumListWorkerRegistry();
    const std::lock_guard lock(registry.mutex);
    registry.workers.erase(callbackId_);
}

// Gives the number on first use rather than in a constructor, because shared_from_this needs the
// worker to be owned by a shared pointer already. Counting starts at 1, which leaves 0 free to
// mean none.
std::uint64_t AlbumListWorker::callbackId() {
    if (callbackId_ != 0) return callbackId_;
    auto& registry = albumListWorkerRegistry();
    const std::lock_guard lock(registry.mutex);
    callbackId_ = ++registry.last;
    registry.workers.emplace(callbackId_, std::static_pointer_cast<AlbumListWorker>(shared_from_this()));
    return callbackId_;
}

// Makes a strip without images; the callers fill those in.
std::shared_ptr<DateAlbumListItemWorkerData> AlbumListWorker::makeStrip(std::uint64_t worker, std::int64_t curIndex,
                                                                        std::int64_t curDateIndex, platform::Date day) {
    auto strip = std::make_shared<DateAlbumListItemWorkerData>();
    strip->selectActionBlock = [worker](const std::shared_ptr<CARespFile>& file) {
        const auto self = albumListWorkerNumbered(worker);
        if (!self) return;
        if (const auto delegate = self->assetDelegate.lock())
            delegate->didSelectedPhotoFile(file, self->getCurrentLoadedPhotoList());
    };
    strip->curIndex = curIndex;
    strip->curDateIndex = curDateIndex;
    strip->curDate = day;
    return strip;
}

// Rebuilds groups and sections from the source list. With a row width of 4, days of 7 and 3 photos
// give 2 strips and 1 strip: curIndex runs 0, 1, 2 across the days, while curDateIndex runs 0, 1
// and starts again at 0.
std::shared_ptr<ListWorkerData> AlbumListWorker::constructItemDataList() {
    rankImageFiles(sourceList());
    auto data = std::make_shared<ListWorkerData>();
    // Held weakly: updateImageFiles can edit this same object in place for as long as the receiver
    // of the list keeps it.
    curListData = data;
    const std::uint64_t worker = callbackId();
    std::int64_t counter = 0;
    data->sectionDataList.reserve(dateGroupList.size());
    for (const auto& group : dateGroupList) {
        auto section = std::make_shared<SectionWorkerData>();
        auto header = std::make_shared<DateAlbumListHeaderItemWorkerData>();
        header->date = group->photoDate;
        header->selectDateBlock = [worker](const std::string& title) {
            const auto self = albumListWorkerNumbered(worker);
            if (!self) return;
            if (const auto delegate = self->assetDelegate.lock()) delegate->didSelectedDateHead(title);
        };
        section->headerData = std::make_shared<DateAlbumListItemData>(std::move(header));
        // The scratch list keeps only the last day's record, so a day of placeholders before it needs
        // no record of its own: its strips come from its count.
        const bool placeholders = group->photoArray.empty();
        std::shared_ptr<DateImages> images;
        if (!placeholders || group == dateGroupList.back()) images = structureShwoEmptyImage(*group);
        const std::size_t entryCount = images ? images->imageFiles->size()
                                              : static_cast<std::size_t>(std::max<std::int64_t>(group->photoDate->count, 0));
        // Rounds up, so a remainder gets a strip of its own: with a row width of 4, 9 entries need
        // (9 + 3) / 4 = 3 strips.
        const std::size_t strips = (entryCount + kRowWidth - 1) / kRowWidth;
        section->itemDataList.reserve(strips);
        for (std::size_t k = 0; k < strips; ++k) {
            auto strip = makeStrip(worker, counter + static_cast<std::int64_t>(k), static_cast<std::int64_t>(k),
                                   group->photoDate->date);
            const std::size_t end = std::min(entryCount, (k + 1) * kRowWidth);
            if (placeholders) {
                // Null images still count towards the size, so refreshWithImages shows that many
                // coloured views and hides the rest.
                strip->images.resize(end - k * kRowWidth);   // a day not loaded yet: placeholders only
            } else {
                const auto& entries = *images->imageFiles;
                strip->images.reserve(end - k * kRowWidth);
                for (std::size_t i = k * kRowWidth; i < end; ++i)
                    strip->images.push_back(entries[i].isNull() ? nullptr : entries[i].object());
            }
            section->itemDataList.push_back(std::make_shared<DateImageListItemData>(std::move(strip)));
        }
        // Carries the strip number over to the next day, so the alternation of the placeholder
        // colours does not restart with each section.
        counter += static_cast<std::int64_t>(strips);
        data->sectionDataList.push_back(std::move(section));
    }
    return data;
}

// Stores a day's received entries and rewrites the affected sections in place. It changes data
// only and does not ask a view to redraw. Without a date it does nothing.
void AlbumListWorker::updateImageFiles(const std::vector<ObjectPtr>& list, std::optional<platform::Date> date) {
    if (!date) return;
    std::vector<std::shared_ptr<CARespFile>> loaded;
    for (const auto& entry : list)
        if (auto file = std::dynamic_pointer_cast<CARespFile>(entry)) loaded.push_back(std::move(file));
    // Done before the groups are looked at, so the viewer's list gains photos even if no section
    // exists for them yet. An empty list is stored too and replaces the day's earlier photos.
    datePhotoListDict[*date] = std::move(loaded);
    if (dateGroupList.empty()) return;
    const auto data = curListData.lock();
    if (list.empty()) {
        const auto index = getIndexByDate(date);
        // This check has to come before the index is used, since kNotFound is the largest 64-bit
        // number and not a usable offset.
        if (index == kNotFound) return;
        dateGroupList.erase(dateGroupList.begin() + index);
        // Removes the section at the same index as the group; otherwise later updates would write
        // into the neighbouring day's section.
        if (data && index < static_cast<std::int64_t>(data->sectionDataList.size()))
            data->sectionDataList.erase(data->sectionDataList.begin() + index);
        return;
    }
    // One formatter for the call, and each day's text kept: a page compares against every day.
    const platform::DateFormatter dayFormatter("yyyy-MM-dd", "en_US");
    // The same instant can fall on another day in another time zone, so the kept texts are valid
    // for one zone and are dropped when it changes.
    if (const auto zone = platform::defaultTimeZone(); zone != dayTextZone_) {
        dayTextCache_.clear();
        dayTextZone_ = zone;
    }
    // Returns a reference into the cache without copying. References to elements of an
    // unordered_map survive later insertions, even when the table is rehashed.
    const auto dayText = [&](platform::Date day) -> const std::string& {
        auto found = dayTextCache_.find(day.secondsSince1970);
        if (found == dayTextCache_.end()) found = dayTextCache_.emplace(day.secondsSince1970, dayFormatter.string(day)).first;
        return found->second;
    };
    const std::string wanted = dayFormatter.string(*date);
    const std::uint64_t worker = callbackId();
    std::vector<platform::Value> entries;
    entries.reserve(list.size());
    // Null entries become empty values, which mark the places whose photo is still to come.
    for (const auto& entry : list) entries.emplace_back(entry ? platform::Value(entry) : platform::Value());
    for (std::size_t g = 0; g < dateGroupList.size(); ++g) {
        const auto& group = dateGroupList[g];
        // Days are compared by text, so a date at any time of the same day matches. The loop goes
        // on after a hit and updates further groups of that day as well.
        if (dayText(group->photoDate->date) != wanted) continue;
        group->photoArray = entries;
        if (!data || g >= data->sectionDataList.size()) continue;
        auto& rows = data->sectionDataList[g]->itemDataList;
        const std::size_t needed = (list.size() + kRowWidth - 1) / kRowWidth;
        // Adds strips when more entries arrive than the day's count promised. With a row width of
        // 4, a count of 5 made 2 strips; 9 entries need 3, so one is added, numbered after the
        // last one to continue the colour alternation.
        while (rows.size() < needed) {
            std::int64_t next = 0;
            if (!rows.empty())
                if (const auto last = std::dynamic_pointer_cast<DateImageListItemData>(rows.back()))
                    if (const auto strip = std::dynamic_pointer_cast<DateAlbumListItemWorkerData>(last->multiImageitemWorkerData))
                        next = strip->curIndex + 1;
            rows.push_back(std::make_shared<DateImageListItemData>(makeStrip(worker, next, 0, group->photoDate->date)));
        }
        std::size_t at = 0;
        std::vector<ItemDataPtr> kept;
        kept.reserve(needed);
        for (const auto& row : rows) {
            const auto strip = std::dynamic_pointer_cast<DateImageListItemData>(row);
            // Once the entries are used up, the remaining rows are not kept, so a day that turns
            // out smaller loses its surplus strips.
            if (!strip || at >= list.size()) continue;
            const std::size_t end = std::min(list.size(), at + kRowWidth);
            // The existing strip object gets new images and keeps its curIndex, so its placeholder
            // colours do not change when photos arrive. For 9 entries and a row width of 4 the
            // slices are 0 to 3, 4 to 7, and 8.
            strip->multiImageitemWorkerData->images.assign(list.begin() + static_cast<std::ptrdiff_t>(at),
                                                           list.begin() + static_cast<std::ptrdiff_t>(end));
            at = end;
            kept.push_back(row);
        }
        rows = std::move(kept);
    }
}

std::vector<std::shared_ptr<CARespFile>> AlbumListWorker::getCurrentLoadedPhotoList() const {
    std::vector<std::shared_ptr<CARespFile>> all;
    // The map is sorted by date, so walking it backwards puts the latest day first; within a day
    // the received order stays.
    for (auto it = datePhotoListDict.rbegin(); it != datePhotoListDict.rend(); ++it)
        all.insert(all.end(), it->second.begin(), it->second.end());
    return all;
}

std::int64_t AlbumListWorker::getIndexByDate(std::optional<platform::Date> date) const {
    if (!date) return kNotFound;
    const std::string wanted = albumListDayText(*date);
    for (std::size_t i = 0; i < dateGroupList.size(); ++i) {
        const auto& day = dateGroupList[i]->photoDate->date;
        // Equal instants match without formatting a text; otherwise the day texts decide. The
        // first matching group wins.
        if (day == *date || albumListDayText(day) == wanted) return static_cast<std::int64_t>(i);
    }
    return kNotFound;
}

std::shared_ptr<AlbumListDateGroup> AlbumListWorker::getCurSectionData(std::int64_t section) const {
    // Sections outside the list give null, and this includes kNotFound, so a result of
    // getIndexByDate can be passed in directly.
    if (section < 0 || section >= static_cast<std::int64_t>(dateGroupList.size())) return nullptr;
    return dateGroupList[static_cast<std::size_t>(section)];
}
