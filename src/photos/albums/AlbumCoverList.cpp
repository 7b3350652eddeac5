/*
 * Shows albums as a list of rows with two covers each. The list worker puts the albums into one
 * dated group, cuts them into pairs and makes a row record with albums, counts, names, colours and
 * a tap block; the item worker copies such a record into a cell. The cell then loads each cover,
 * first from the local thumbnail manager and then through the active preload manager, and checks
 * on arrival that the slot still shows that album. A tap travels back through the row's block to
 * the list worker and on to its delegate. The selectable class answers how many covers a row has
 * and which can be picked.
 */
#include "photos/albums/AlbumCoverList.h"

#include <algorithm>
#include <span>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/service/ImageUrlPreLoadManager.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "storage/GroupSpaceDate.h"
#include "storage/LocalThumbnailManager.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(AlbumCoverListWorker, "AlbumCoverListWorker", "DateImageListWorker");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

// Already on the main thread, the work runs inside this call. A cover can therefore arrive while
// refreshWithImages is still in its loop.
void albumCoverOnMain(std::function<void()> work) {
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// A row of two album slots; each slot a cover with, over it, a frame, a name and a count: a touch on
// the name or the count is a touch on the cover.
platform::ui::Nib::Objects buildAlbumCoverRow(const std::shared_ptr<platform::Object>&) {
    const double height = AlbumCoverListImageCell::cellHeight();
    // One point of the height is the gap below the covers, and the same point separates the two
    // slots. On a 320-point screen the height is 160.5 and a slot 159.5, so the second slot starts
    // at 160.5 and ends at 320.
    const double slot = height - 1;
    auto cell = std::make_shared<AlbumCoverListImageCell>(platform::ui::TableViewCell::Style::Default,
                                                          "AlbumCoverListImageCell");
    cell->setFrame(Rect(0, 0, 320, height));
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    const auto content = cell->contentView();
    for (int i = 0; i < 2; ++i) {
        const double x = i == 0 ? 0 : slot + 1;
        auto image = std::make_shared<platform::ui::ImageView>(Rect(x, 0, slot, slot));
        auto frame = std::make_shared<View>(Rect(0, 0, slot, slot));
        // The frame covers the whole image, so it must let touches through or the tap on the cover
        // would not fire.
        frame->setUserInteractionEnabled(false);
        frame->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        auto title = std::make_shared<platform::ui::Label>(Rect(8, slot - 46, slot - 16, 20));
        title->setFont(platform::Font::system(15));
        title->setTextColor(Color::white());
        title->setTextAlignment(platform::TextAlignment::Center);
        auto tip = std::make_shared<platform::ui::Label>(Rect(8, slot - 24, slot - 16, 16));
        tip->setFont(platform::Font::system(12));
        tip->setTextColor(Color::white());
        tip->setTextAlignment(platform::TextAlignment::Center);
        for (const auto& text : {title, tip}) text->setAutoresizingMask(View::FlexibleWidth);
        content->addSubview(image);
        image->addSubview(frame);
        image->addSubview(title);
        image->addSubview(tip);
        // The cell refers to the frame and the labels weakly; being subviews of the image is what
        // keeps them alive after this loop.
        if (i == 0) {
            cell->firstImageView = image;
            cell->firstCoverView = frame;
            cell->firstTitleView = title;
            cell->firstCoverTipView = tip;
        } else {
            cell->secondImageView = image;
            cell->secondCoverView = frame;
            cell->secondTitleView = title;
            cell->secondCoverTipView = tip;
        }
    }
    // Has to come after the slot fields are assigned, because it copies them into the arrays that
    // the rest of the cell works with.
    cell->awakeFromNib();
    return {cell};
}

CV_REGISTER_NIB("AlbumCoverListImageCell", buildAlbumCoverRow);

// Cuts the list into rows of two and keeps its order; the last row is short when the number is
// odd. Five albums give rows of 2, 2 and 1, and an empty list gives no rows.
template <class T, class Make>
std::vector<std::vector<T>> albumCoverPairs(const std::vector<ObjectPtr>& albums, Make make) {
    std::vector<std::vector<T>> rows;
    for (std::size_t i = 0; i < albums.size(); i += 2) {
        std::vector<T> row;
        for (std::size_t j = i; j < std::min(i + 2, albums.size()); ++j) row.push_back(make(albums[j]));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

// --- Cell

double AlbumCoverListImageCell::cellHeight() {
    // Worked out on the first call and kept for the life of the process, so a later change of
    // screen width has no effect. A width of 375 gives (375 - 1) * 0.5 + 1 = 188.
    static const double height = [] {
        const double value = (platform::ui::Screen::main().bounds().width() - 1) * 0.5 + 1;
        return value == 0 ? 160.0 : value;
    }();
    return height;
}

// Gathers the separate slot fields into arrays indexed by slot, hides everything until albums
// arrive, and adds the taps. It needs the cell to be owned by a shared_ptr, as it takes a weak
// pointer to itself.
void AlbumCoverListImageCell::awakeFromNib() {
    imageViewArray = {firstImageView, secondImageView};
    coverViewArray = {firstCoverView.lock(), secondCoverView.lock()};
    titleViewArray = {firstTitleView.lock(), secondTitleView.lock()};
    tipViewArray = {firstCoverTipView.lock(), secondCoverTipView.lock()};
    const std::weak_ptr<AlbumCoverListImageCell> weak =
        std::static_pointer_cast<AlbumCoverListImageCell>(shared_from_this());
    for (std::size_t i = 0; i < 2; ++i) {
        for (const auto& view : {std::shared_ptr<View>(coverViewArray[i]), std::shared_ptr<View>(titleViewArray[i]),
                                 std::shared_ptr<View>(tipViewArray[i])})
            if (view) view->setHidden(true);
        const auto& image = imageViewArray[i];
        if (!image) continue;
        image->setBackgroundColor(Color::white(0.85));
        image->setHidden(true);
        // The tag is the slot number; setImageData reads it back to find which album the view is
        // showing.
        image->setTag(static_cast<std::int64_t>(i));
        // Aspect fill lets a picture that is not square reach past the slot, where it would cover
        // the neighbour without clipping.
        image->setClipsToBounds(true);
        image->setUserInteractionEnabled(true);
        image->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
        // The slots share the row's width; the row's height is fixed.
        image->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleWidth | View::FlexibleRightMargin);
        auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
        // The cell owns the image and the image owns the recognizer, so the tap holds the cell
        // weakly to avoid a cycle.
        tap->addAction([weak, i](platform::ui::GestureRecognizer&) {
            if (const auto self = weak.lock()) self->tapOnImageView(static_cast<std::int64_t>(i));
        });
        image->addGestureRecognizer(tap);
    }
    // Position and width stay as they are; just the height is forced to the shared row height.
    auto frame = this->frame();
    setFrame(Rect(frame.x(), frame.y(), frame.width(), cellHeight()));
}

// Created on first use, one for each cell, and reused for all later covers of that cell.
const std::shared_ptr<LocalThumbnailManager>& AlbumCoverListImageCell::locThumbManager() {
    if (!locThumbManager_) locThumbManager_ = std::make_shared<LocalThumbnailManager>();
    return locThumbManager_;
}

void AlbumCoverListImageCell::setImages(std::vector<ObjectPtr> albums) {
    images = std::move(albums);
    refreshWithImages();
}

// Fills both slots from the stored albums: a row with one album hides every part of the second
// slot. For each album the local thumbnail is tried first, and the preload manager is asked only
// when there is none.
void AlbumCoverListImageCell::refreshWithImages() {
    const std::weak_ptr<AlbumCoverListImageCell> weak =
        std::static_pointer_cast<AlbumCoverListImageCell>(shared_from_this());
    for (std::size_t i = 0; i < imageViewArray.size(); ++i) {
        const auto& view = imageViewArray[i];
        if (!view) continue;
        // Clears the old cover at once, so a reused cell does not show the previous album's
        // picture while the new one loads.
        view->setImage(platform::Image{});
        const bool shown = i < images.size();
        for (const auto& part : {std::shared_ptr<View>(view), std::shared_ptr<View>(coverViewArray[i]),
                                 std::shared_ptr<View>(titleViewArray[i]), std::shared_ptr<View>(tipViewArray[i])})
            if (part) part->setHidden(!shown);
        const auto album = shown ? std::dynamic_pointer_cast<CARespAlbumInfo>(images[i]) : nullptr;
        // Must be set before the load starts: the answer may come back within the call, and
        // setImageData would drop it if the slot still named the old album.
        shownAlbums_[i] = album;
        if (!album) continue;
        // The album is captured strongly, which keeps its address from being reused by another
        // album while the load runs; the check in setImageData compares pointers.
        locThumbManager()->getLocalAlbumInfoImage(album, [weak, view, album](platform::Image image, bool) {
            albumCoverOnMain([weak, view, album, image] {
                const auto self = weak.lock();
                if (!self) return;
                if (image) {
                    self->setImageData(image, view, album);
                    return;
                }
                const auto loader = ImageUrlPreLoadCenter::instance().currentActiveManager();
                // With no active preload manager the slot keeps its plain background colour.
                if (!loader) return;
                loader->getAlbumInfoImageData(album, [weak, view, album](std::optional<platform::Data> data) {
                    albumCoverOnMain([weak, view, album, data = std::move(data)] {
                        const auto cell = weak.lock();
                        if (!cell || !data || data->empty()) return;
                        // Data that cannot be decoded gives an empty image, which setImageData
                        // ignores.
                        cell->setImageData(platform::Image::decode(std::span<const std::uint8_t>(data->data(), data->size())),
                                           view, album);
                    });
                });
            });
        });
    }
}

// The last gate for both the local and the downloaded cover. Albums are compared by pointer, so a
// reloaded list with new objects for the same albums rejects covers requested for the old objects.
void AlbumCoverListImageCell::setImageData(platform::Image image, const std::shared_ptr<platform::ui::ImageView>& view,
                                           const std::shared_ptr<CARespAlbumInfo>& album) {
    if (!view || !image) return;
    const auto slot = static_cast<std::size_t>(view->tag());
    // A cover that arrives after the cell moved on to another album is dropped.
    if (slot >= shownAlbums_.size() || shownAlbums_[slot] != album) return;
    view->setImage(std::move(image));
}

// Lists of none or more than two leave the labels as they were, since there are two slots. A
// single count of 12 sets the first label to "- 12 -" and does not touch the second.
void AlbumCoverListImageCell::setPhotoCounts(const std::vector<std::int64_t>& counts) {
    photoCounts = counts;
    if (counts.empty() || counts.size() > 2) return;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (tipViewArray[i]) tipViewArray[i]->setText("- " + std::to_string(counts[i]) + " -");
}

void AlbumCoverListImageCell::setTitles(const std::vector<std::string>& names) {
    titles = names;
    if (names.empty() || names.size() > 2) return;
    // A cover is named by the album's name under it.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (titleViewArray[i]) titleViewArray[i]->setText(names[i]);
        if (imageViewArray[i]) imageViewArray[i]->setAccessibilityLabel(names[i]);
    }
}

// Replaces the grey set in awakeFromNib. The colour shows until a cover arrives, and stays when
// none does.
void AlbumCoverListImageCell::setColors(const std::vector<Color>& pair) {
    colors = pair;
    if (pair.empty() || pair.size() > 2) return;
    for (std::size_t i = 0; i < pair.size(); ++i)
        if (imageViewArray[i]) imageViewArray[i]->setBackgroundColor(pair[i]);
}

// The check is against the albums in the row, so tag 1 in a row with one album is ignored. An
// entry that is not an album reaches the block as null.
void AlbumCoverListImageCell::tapOnImageView(std::int64_t tag) {
    if (tag < 0 || tag >= static_cast<std::int64_t>(images.size()) || !selectActionBlock) return;
    selectActionBlock(std::dynamic_pointer_cast<CARespAlbumInfo>(images[static_cast<std::size_t>(tag)]));
}

void AlbumCoverListImageCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    // Album cover loads are not cancelled; setImageData drops a cover for another album.
    for (const auto& view : imageViewArray)
        if (view) view->setImage(platform::Image{});
    // With the slots emptied, a cover still on its way no longer matches and is dropped, even
    // before the cell gets its next albums.
    shownAlbums_ = {nullptr, nullptr};
}

// --- Item worker

void AlbumCoverListMultiImageItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<AlbumCoverListImageCell>(view);
    const auto row = std::dynamic_pointer_cast<AlbumCoverListItemWorkerData>(data);
    // A cell or record of another type leaves the view untouched.
    if (!cell || !row) return;
    cell->setImages(row->images);
    cell->setPhotoCounts(row->photoCounts);
    cell->setTitles(row->titles);
    cell->setColors(row->colors);
    // Replaced on every update, so a reused cell reports through the row it shows now and not
    // through its former one.
    cell->selectActionBlock = row->albumCoverActionBlock;
}

// --- List worker

ItemWorkerMap AlbumCoverListWorker::constructItemWorkerMap() {
    // Maps each row type to the worker that fills its cell: two-cover rows use the worker above,
    // single-image rows the one shared with the dated photo list.
    return {
        {BaseAutoTypeItemData::getDataType<AlbumCoverListItemData>(), std::make_shared<AlbumCoverListMultiImageItemWorker>()},
        {BaseAutoTypeItemData::getDataType<DateImageListSingleImageItemData>(),
         std::make_shared<DateImageListSingleImageItemWorker>()},
    };
}

// Does no sorting: all albums go into one group, dated now, in the order of the source list. An
// empty source still gives one group, and so one section with a header and no rows.
void AlbumCoverListWorker::rankAlbums(const SourceList& list) {
    dateImagesList.clear();
    auto group = std::make_shared<DateImages>(std::make_shared<GroupSpaceDate>(platform::currentDate()));
    for (const auto& album : list) group->addImageFile(platform::Value(album));
    dateImagesList.push_back(std::move(group));
}

// Rebuilds the list from the current source on each call. Five albums give one section with a
// header and three rows, the last holding a single album.
std::shared_ptr<ListWorkerData> AlbumCoverListWorker::constructItemDataList() {
    rankAlbums(sourceList());
    auto data = std::make_shared<ListWorkerData>();
    curListData = data;   // the album list has no search row
    // The row blocks hold the worker weakly, so a row that outlives it does not keep it alive and
    // its taps do nothing.
    const std::weak_ptr<AlbumCoverListWorker> weak = std::static_pointer_cast<AlbumCoverListWorker>(shared_from_this());
    for (const auto& group : dateImagesList) {
        auto section = std::make_shared<SectionWorkerData>();
        auto header = std::make_shared<DateImageListHeaderItemWorkerData>();
        header->date = group->date;
        section->headerData = std::make_shared<DateImageListHeaderItemData>(std::move(header));
        std::vector<ObjectPtr> albums;
        if (group->imageFiles)
            for (const auto& entry : *group->imageFiles) albums.push_back(entry.object());
        // The three lists are cut from the same albums by the same pairing, so index i means the
        // same row in each. Filtering albums out of one of them would put names and counts under
        // the wrong covers.
        auto pairs = constructAlbumCellData(albums);
        auto counts = constructCellPhotoCountData(albums);
        auto names = constructCellPhotoTitleData(albums);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            auto row = std::make_shared<AlbumCoverListItemWorkerData>();
            row->albumCoverActionBlock = [weak](const std::shared_ptr<CARespAlbumInfo>& album) {
                if (const auto self = weak.lock()) self->didSelectedAlbum(album);
            };
            row->images = pairs[i];
            row->photoCounts = counts[i];
            row->titles = names[i];
            row->colors = getColorsWithIndex(i);
            section->itemDataList.push_back(std::make_shared<AlbumCoverListItemData>(std::move(row)));
        }
        data->sectionDataList.push_back(std::move(section));
    }
    return data;
}

std::vector<std::vector<ObjectPtr>> AlbumCoverListWorker::constructAlbumCellData(const std::vector<ObjectPtr>& albums) {
    return albumCoverPairs<ObjectPtr>(albums, [](const ObjectPtr& album) { return album; });
}

std::vector<std::vector<std::int64_t>> AlbumCoverListWorker::constructCellPhotoCountData(
    const std::vector<ObjectPtr>& albums) {
    // An entry that is not an album counts as 0 instead of being skipped, which keeps the counts
    // in step with the covers.
    return albumCoverPairs<std::int64_t>(albums, [](const ObjectPtr& entry) {
        const auto album = std::dynamic_pointer_cast<CARespAlbumInfo>(entry);
        return album ? album->count : 0;
    });
}

std::vector<std::vector<std::string>> AlbumCoverListWorker::constructCellPhotoTitleData(
    const std::vector<ObjectPtr>& albums) {
    // For the same reason such an entry gets an empty name and still takes up its place.
    return albumCoverPairs<std::string>(albums, [](const ObjectPtr& entry) {
        const auto album = std::dynamic_pointer_cast<CARespAlbumInfo>(entry);
        return album ? album->name : std::string();
    });
}

std::vector<std::vector<Color>> AlbumCoverListWorker::defColorsArray() {
    return {
        {Util::colorFromHexRGB("a2a9bc"), Util::colorFromHexRGB("c2c2cc")},
        {Util::colorFromHexRGB("c2c2cc"), Util::colorFromHexRGB("b3aaa3")},
        {Util::colorFromHexRGB("757a90"), Util::colorFromHexRGB("c2c2cc")},
    };
}

// The colours follow the row's position, not the album, and repeat after the table's end: rows 0,
// 1, 2 take their own pairs, row 3 takes the first again and row 4 the second. The table must not
// be empty, or the remainder would divide by zero.
std::vector<Color> AlbumCoverListWorker::getColorsWithIndex(std::size_t index) {
    const auto table = defColorsArray();
    return table[index % table.size()];
}

// Passes the album on as it came, so a delegate can receive null. If the delegate is gone, the tap
// ends here.
void AlbumCoverListWorker::didSelectedAlbum(const std::shared_ptr<CARespAlbumInfo>& album) {
    if (const auto delegate = albumCoverDelegate.lock()) delegate->didSelectedAlbum(album);
}

// --- Selectable

std::int64_t AlbumCoverListSelectabel::iconCountForItemData(const ItemBaseData& itemData) {
    // A pair row has as many icons as albums, so the last row of an odd list answers 1, and a row
    // without data answers 0. Other row types are left to the base class.
    if (const auto* row = dynamic_cast<const AlbumCoverListItemData*>(&itemData))
        return row->multiImageitemWorkerData ? static_cast<std::int64_t>(row->multiImageitemWorkerData->images.size()) : 0;
    return DateImageListSelectabel::iconCountForItemData(itemData);
}

// A position counts only in the selecting state and within the row's albums: in a row with one
// album, position 0 can be picked, while 1 and -1 cannot.
bool AlbumCoverListSelectabel::isSelectableForItemDataIconPos(const ItemBaseData& itemData, std::int64_t iconPos) {
    if (const auto* row = dynamic_cast<const AlbumCoverListItemData*>(&itemData))
        return isSelectedState() && iconPos >= 0 && row->multiImageitemWorkerData &&
               iconPos < static_cast<std::int64_t>(row->multiImageitemWorkerData->images.size());
    return DateImageListSelectabel::isSelectableForItemDataIconPos(itemData, iconPos);
}

// For a pair row as a whole the selecting state alone decides; whether a given cover exists is
// left to the position check.
bool AlbumCoverListSelectabel::isSelectableForItemData(const ItemBaseData& itemData) {
    if (dynamic_cast<const AlbumCoverListItemData*>(&itemData)) return isSelectedState();
    return DateImageListSelectabel::isSelectableForItemData(itemData);
}
