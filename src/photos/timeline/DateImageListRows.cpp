/*
 * Builds and fills the rows of a photo list grouped by day: headers with a day title, strips of
 * four thumbnails and rows with a single picture, and decides which pictures can be selected. The
 * item workers load a view through the builders registered here, then hand it the model's records
 * and callbacks. A strip looks for a local thumbnail before asking the preload manager, while a
 * single picture asks the manager directly. Answers are moved to the main thread and shown only
 * while the view still holds the record they belong to. A strip must have adopted its image views
 * before it is given records.
 */
#include "photos/timeline/DateImageListRows.h"

#include <algorithm>
#include <span>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "photos/service/ImageUrlPreLoadManager.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "storage/GroupSpaceDate.h"
#include "storage/LocalThumbnailManager.h"

CV_REGISTER_CLASS(DateImageListMultiImageCell, "DateImageListMultiImageCell", "UITableViewCell");
CV_REGISTER_CLASS(DateImageListSingleImgaeCell, "DateImageListSingleImgaeCell", "UITableViewCell");
CV_REGISTER_CLASS(DateImageListHeaderView, "DateImageListHeaderView", "UIView");
CV_REGISTER_CLASS(DateImageListHeaderItemData, "DateImageListHeaderItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(DateImageListItemData, "DateImageListItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(DateImageListSingleImageItemData, "DateImageListSingleImageItemData", "BaseAutoTypeItemData");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

constexpr const char* kDateRowsImagePlaceholder = "icon_image_default_new.png";
constexpr const char* kDateRowsFolderPlaceholder = "icon_folder_default.png";

platform::Image dateRowsPlaceholderFor(const CARespFile& record) {
    return UIUtil::imageWithName(record.isFile() ? kDateRowsImagePlaceholder : kDateRowsFolderPlaceholder);
}

// Gives an empty image for missing or empty data, which the callers test for so that the
// placeholder stays in place.
platform::Image dateRowsImageFromData(const std::optional<platform::Data>& data) {
    if (!data || data->empty()) return {};
    return platform::Image::decode(std::span<const std::uint8_t>(data->data(), data->size()));
}

// Runs `work` on the main thread: at once there, else posted.
void dateRowsOnMain(std::function<void()> work) {
    // Because the work may run at once, an answer can arrive before the requesting call has
    // returned. The cells therefore record what they show before they ask for it.
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// The first top-level object of a row's interface description, as a cell.
CellPtr dateRowsFirstCell(const std::string& nibName) {
    // Gives null when nothing was loaded or the first object isn't a cell, so newItemView can
    // return null.
    const auto objects = platform::ui::Nib::load(nibName);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<platform::ui::TableViewCell>(objects.front());
}

// The recognizer keeps the action and the view keeps the recognizer, so an action should capture
// the cell or header that owns the view only weakly.
std::shared_ptr<platform::ui::TapGestureRecognizer> dateRowsTap(std::function<void()> action) {
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addAction([action = std::move(action)](platform::ui::GestureRecognizer&) { action(); });
    return tap;
}

// A strip of four thumbnails side by side, 320 × 75.
platform::ui::Nib::Objects buildDateImageStrip(const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<DateImageListMultiImageCell>(platform::ui::TableViewCell::Style::Default,
                                                              "DateImageListMultiImageCell");
    cell->setFrame(Rect(0, 0, 320, DateImageListMultiImageCell::kBaseHeight));
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    std::vector<std::shared_ptr<IndicatorImageView>> views;
    for (int i = 0; i < 4; ++i) {
        // The thumbnails start at x = 4, 83, 162 and 241, each 75 wide, so there are gaps of 4
        // between them and at both edges.
        auto view = std::make_shared<IndicatorImageView>(Rect(4 + 79 * i, 2, 75, 71));
        view->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
        cell->contentView()->addSubview(view);
        views.push_back(std::move(view));
    }
    // Comes after the frames are set, because the strip takes them over as the design frames that
    // every later layout scales.
    cell->setUpImageViews(std::move(views));
    return {cell};
}

platform::ui::Nib::Objects buildDateImageSingle(const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<DateImageListSingleImgaeCell>(platform::ui::TableViewCell::Style::Default,
                                                               "DateImageListSingleImgaeCell");
    cell->setFrame(Rect(0, 0, 320, DateImageListSingleImgaeCell::kHeight));
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    auto view = std::make_shared<IndicatorImageView>(Rect(10, 5, 124, 124));
    view->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    view->layer()->setCornerRadius(5);
    view->setClipsToBounds(true);
    // The tap recognizer below works only with touches enabled on the view.
    view->setUserInteractionEnabled(true);
    std::weak_ptr<DateImageListSingleImgaeCell> weak = cell;
    view->addGestureRecognizer(dateRowsTap([weak] {
        if (const auto self = weak.lock()) self->tapOnImageView();
    }));
    cell->contentView()->addSubview(view);
    cell->asynImageView = view;
    return {cell};
}

// The day title at the left, a label and an arrow at the right edge.
platform::ui::Nib::Objects buildDateImageHeader(const std::shared_ptr<platform::Object>&) {
    auto header = std::make_shared<DateImageListHeaderView>(Rect(0, 0, 320, DateImageListHeaderView::kHeight));
    header->setAutoresizingMask(View::FlexibleWidth);
    header->setBackgroundColor(Color::rgb(244, 245, 247));
    auto title = std::make_shared<platform::ui::Label>(Rect(DateImageListHeaderView::kTitleX, 0, 200, 25));
    title->setFont(platform::Font::system(13));
    title->setTextColor(Color::rgb(51, 51, 51));
    title->setUserInteractionEnabled(true);
    // The header owns the title and, through it, the tap action, hence the weak pointer.
    std::weak_ptr<DateImageListHeaderView> weak = header;
    title->addGestureRecognizer(dateRowsTap([weak] {
        if (const auto self = weak.lock()) self->date_Click();
    }));
    auto right = std::make_shared<platform::ui::Label>(Rect(200, 0, 96, 25));
    // The flexible left margin keeps the label, and the arrow below it, at a fixed distance from
    // the right edge when the header is wider than 320.
    right->setAutoresizingMask(View::FlexibleLeftMargin);
    right->setFont(platform::Font::system(12));
    right->setTextAlignment(platform::TextAlignment::Right);
    right->setTextColor(Color::rgb(153, 153, 153));
    auto arrow = std::make_shared<platform::ui::ImageView>(Rect(302, 7, 7, 11));
    arrow->setAutoresizingMask(View::FlexibleLeftMargin);
    // The arrow starts hidden, and updateHeaderItem changes neither it nor the right label.
    arrow->setHidden(true);
    header->addSubview(title);
    header->addSubview(right);
    header->addSubview(arrow);
    header->firstDateLabel = title;
    header->rightLabel = right;
    header->rightArrow = arrow;
    return {header};
}

// The item workers load their views by these names, so they must match what cellNibName and
// headerViewNibName return.
CV_REGISTER_NIB("DateImageListMultiImageCell", buildDateImageStrip);
CV_REGISTER_NIB("DateImageListSingleImgaeCell", buildDateImageSingle);
CV_REGISTER_NIB("DateImageListHeaderView", buildDateImageHeader);

}  // namespace

// --- Worker data

std::string DateImageListHeaderItemWorkerData::timeDescribe() const {
    if (!date) return {};
    if (date->dateDescribe && !date->dateDescribe->empty()) return *date->dateDescribe;
    // Missing parts become empty while the dashes stay: year 2015 and day 07 without a month give
    // "2015--07". The parts are joined as they are, with no padding.
    return date->year.value_or("") + "-" + date->month.value_or("") + "-" + date->day.value_or("");
}

// --- DateImageListMultiImageCell

double DateImageListMultiImageCell::cellHeight() {
    if (platform::Device::isTablet()) return kBaseHeight;
    const Rect bounds = platform::ui::Screen::main().bounds();
    const double longer = std::max(bounds.width(), bounds.height());
    const double shorter = std::min(bounds.width(), bounds.height());
    if (longer == 667 || longer == 736) return kBaseHeight * shorter / 320;
    return kBaseHeight;
}

void DateImageListMultiImageCell::setUpImageViews(std::vector<std::shared_ptr<IndicatorImageView>> views) {
    imageViewArray = std::move(views);
    // Pads a short list with null and cuts a long one, so the four reads below are in range. The
    // members may then be null.
    imageViewArray.resize(4);
    firstImageView = imageViewArray[0];
    secondImageView = imageViewArray[1];
    thirdImageView = imageViewArray[2];
    fourthImageView = imageViewArray[3];
    // Must run while the views still have their design frames. It also needs a cell already owned
    // by a shared_ptr, so this can't be called from a constructor.
    adoptStripViews({imageViewArray.begin(), imageViewArray.end()});
    for (const auto& view : imageViewArray) {
        if (!view) continue;
        // A view 75 wide gets a radius of 3.75. It is set once and doesn't grow with the view in
        // later layouts.
        view->layer()->setCornerRadius(0.05 * view->frame().width());
        view->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleWidth | View::FlexibleRightMargin |
                                  View::FlexibleHeight);
    }
}

void DateImageListMultiImageCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    // Scaling to an empty content view would collapse the thumbnails to nothing, so they keep
    // their frames until there is a real size.
    if (bounds.width() <= 0 || bounds.height() <= 0) return;
    const double sx = bounds.width() / 320;
    const double sy = bounds.height() / kBaseHeight;
    for (std::size_t i = 0; i < imageViewArray.size() && i < designFrames_.size(); ++i) {
        // Scales from the stored design frame and not from the current one, so repeated layouts
        // don't add up. At a width of 375 the factor is 1.171875, which moves the second thumbnail
        // from x = 83 to about 97.3 and widens it from 75 to about 87.9.
        const Rect& d = designFrames_[i];
        if (imageViewArray[i]) imageViewArray[i]->setFrame(Rect(d.x() * sx, d.y() * sy, d.width() * sx, d.height() * sy));
    }
}

void DateImageListMultiImageCell::showWithoutLocal(platform::ui::ImageView& view, const CARespFile& file) {
    view.setImage(dateRowsPlaceholderFor(file));
}

void DateImageListMultiImageCell::showCloudData(const std::optional<platform::Data>& data, platform::ui::ImageView& view) {
    // Data that can't be decoded leaves the placeholder from showWithoutLocal in the view.
    if (auto image = dateRowsImageFromData(data)) view.setImage(std::move(image));
}

// --- PhotoStripCell

void PhotoStripCell::adoptStripViews(std::vector<std::shared_ptr<platform::ui::ImageView>> views) {
    stripViews_ = std::move(views);
    shownRecords_.assign(stripViews_.size(), nullptr);
    designFrames_.clear();
    const std::weak_ptr<PhotoStripCell> weak = std::static_pointer_cast<PhotoStripCell>(shared_from_this());
    for (std::size_t i = 0; i < stripViews_.size(); ++i) {
        const auto& view = stripViews_[i];
        // A null view still gets an entry, so that views, shown records and design frames share
        // the same index.
        designFrames_.push_back(view ? view->frame() : Rect());
        if (!view) continue;
        view->setBackgroundColor(Color::white(0.9));
        view->setHidden(true);
        // setImageData finds the slot of a view by this tag, so it must not be changed elsewhere.
        view->setTag(static_cast<std::int64_t>(i));
        view->setClipsToBounds(true);
        view->setUserInteractionEnabled(true);
        view->addGestureRecognizer(dateRowsTap([weak, tag = static_cast<std::int64_t>(i)] {
            if (const auto self = weak.lock()) self->tapOnImageView(tag);
        }));
    }
}

const std::shared_ptr<LocalThumbnailManager>& PhotoStripCell::locThumbManager() {
    if (!locThumbManager_) locThumbManager_ = std::make_shared<LocalThumbnailManager>();
    return locThumbManager_;
}

void PhotoStripCell::setImages(std::vector<ObjectPtr> records) {
    images = std::move(records);
    refreshWithImages();
}

// Fills the views in order. With three records and four views, the fourth is hidden; records
// beyond the last view aren't shown, though they remain in images.
void PhotoStripCell::refreshWithImages() {
    const std::weak_ptr<PhotoStripCell> weak = std::static_pointer_cast<PhotoStripCell>(shared_from_this());
    for (std::size_t tag = 0; tag < stripViews_.size(); ++tag) {
        const auto& view = stripViews_[tag];
        if (!view) continue;
        view->setImage(platform::Image{});
        if (tag >= images.size()) {
            shownRecords_[tag] = nullptr;
            view->setHidden(true);
            continue;
        }
        view->setHidden(false);
        const ObjectPtr record = images[tag];
        // Set before the request, since the answer may come at once and would be dropped if the
        // slot still held the old record.
        shownRecords_[tag] = record;
        const auto file = std::dynamic_pointer_cast<CARespFile>(record);
        // A record that isn't a CARespFile leaves its view visible but empty, with only the grey
        // background.
        if (!file) continue;
        requestStripThumbnail(
            *locThumbManager(), file,
            [weak, tag, file] {
                // Compares the objects and not their contents: the same photo in a newly loaded
                // record counts as another one, and the old answer is dropped. A cell that no
                // longer exists counts as not showing the file.
                const auto self = weak.lock();
                return self && self->shownRecords_[tag] == file;
            },
            [view](platform::Image image) { view->setImage(std::move(image)); },
            [weak, view, file] {
                if (const auto self = weak.lock()) self->showWithoutLocal(*view, *file);
            },
            [weak, view, file](std::optional<platform::Data> data) {
                if (const auto self = weak.lock()) self->setImageData(data, view, file);
            });
    }
    // Runs after every refresh, also an empty one, but thumbnails may still be loading at that
    // point.
    didRefreshStrip();
}

void PhotoStripCell::setImageData(const std::optional<platform::Data>& data,
                                  const std::shared_ptr<platform::ui::ImageView>& view, const ObjectPtr& record) {
    if (!view) return;
    // A negative tag turns into a very large number here and fails the range check below. That
    // check also turns away a view that isn't part of this strip.
    const auto tag = static_cast<std::size_t>(view->tag());
    // A late answer for a record the view no longer shows is dropped.
    if (tag >= shownRecords_.size() || stripViews_[tag] != view || shownRecords_[tag] != record) return;
    showCloudData(data, *view);
}

std::shared_ptr<platform::ui::ImageView> PhotoStripCell::getImageViewAtPositon(std::int64_t position) const {
    if (position < 0 || position >= static_cast<std::int64_t>(stripViews_.size())) return nullptr;
    return stripViews_[static_cast<std::size_t>(position)];
}

void PhotoStripCell::tapOnImageView(std::int64_t tag) {
    // Checked against the records, not the views, as there may be fewer records than views.
    if (tag < 0 || tag >= static_cast<std::int64_t>(images.size()) || !selectActionBlock) return;
    // The block receives null for a record that isn't a CARespFile, so it has to be ready for
    // that.
    selectActionBlock(std::dynamic_pointer_cast<CARespFile>(images[static_cast<std::size_t>(tag)]));
}

// Empties the strip and cancels its cloud requests. The records in images are left alone, because
// they are needed to name the requests; the next setImages replaces them.
void PhotoStripCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    const auto loader = ImageUrlPreLoadCenter::instance().currentActiveManager();
    for (std::size_t tag = 0; tag < stripViews_.size(); ++tag) {
        if (!stripViews_[tag]) continue;
        stripViews_[tag]->setImage(platform::Image{});
        // Cancelling covers only the preload manager; an answer from the local lookup can still
        // come, and this makes it miss.
        shownRecords_[tag] = nullptr;
        if (tag >= images.size()) continue;
        if (const auto file = std::dynamic_pointer_cast<CARespFile>(images[tag]); file && loader)
            loader->cancelGetImageData(file);
    }
}

// Looks up the thumbnail in two stages, with the cell's behaviour passed in as functions. Exactly
// one of showLocal and noLocal runs if the view still shows the file at the first answer;
// showCloud can follow only after noLocal. All of them run on the main thread.
void requestStripThumbnail(LocalThumbnailManager& local, const std::shared_ptr<CARespFile>& file,
                           std::function<bool()> shows, std::function<void(platform::Image)> showLocal,
                           std::function<void()> noLocal, std::function<void(std::optional<platform::Data>)> showCloud) {
    local.getLocalImage(file, [file, shows = std::move(shows), showLocal = std::move(showLocal),
                               noLocal = std::move(noLocal), showCloud = std::move(showCloud)](platform::Image image) {
        dateRowsOnMain([file, shows, showLocal, noLocal, showCloud, image = std::move(image)] {
            // An answer for a record the view no longer shows is dropped.
            if (!shows()) return;
            if (image) {
                showLocal(image);
                return;
            }
            // Runs before the manager is looked up, so the placeholder appears even when no
            // manager is active or its answer never comes.
            noLocal();
            const auto loader = ImageUrlPreLoadCenter::instance().currentActiveManager();
            if (!loader) return;
            loader->getImageData(file, [shows, showCloud](std::optional<platform::Data> data) {
                dateRowsOnMain([shows, showCloud, data = std::move(data)] {
                    // Asked a second time because the view may have been given another record
                    // while the cloud data was loading.
                    if (shows()) showCloud(data);
                });
            });
        });
    });
}

// --- DateImageListSingleImgaeCell

void DateImageListSingleImgaeCell::setImageFile(std::shared_ptr<CARespFile> file) {
    imageFile = std::move(file);
    if (!asynImageView) return;
    if (!imageFile) {
        asynImageView->setImage(platform::Image{});
        return;
    }
    asynImageView->setImage(dateRowsPlaceholderFor(*imageFile));
    const auto loader = ImageUrlPreLoadCenter::instance().currentActiveManager();
    if (!loader) return;
    const std::weak_ptr<DateImageListSingleImgaeCell> weak =
        std::static_pointer_cast<DateImageListSingleImgaeCell>(shared_from_this());
    // The request carries its own copy of the record, as imageFile may have changed by the time
    // the answer comes.
    loader->getImageData(imageFile, [weak, record = imageFile](std::optional<platform::Data> data) {
        dateRowsOnMain([weak, record, data = std::move(data)] {
            if (const auto cell = weak.lock()) cell->setImageData(data, record);
        });
    });
}

void DateImageListSingleImgaeCell::setImageData(const std::optional<platform::Data>& data,
                                                const std::shared_ptr<CARespFile>& record) {
    // Drops answers for an earlier picture. After prepareForReuse imageFile is null, so a pending
    // answer can't match either.
    if (!asynImageView || record != imageFile) return;
    if (auto image = dateRowsImageFromData(data)) asynImageView->setImage(std::move(image));
}

void DateImageListSingleImgaeCell::tapOnImageView() {
    if (selectActionBlock) selectActionBlock(imageFile);
}

void DateImageListSingleImgaeCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    if (asynImageView) asynImageView->setImage(platform::Image{});
    if (!imageFile) return;
    // The cancel needs the record, so it comes before the reset.
    if (const auto loader = ImageUrlPreLoadCenter::instance().currentActiveManager()) loader->cancelGetImageData(imageFile);
    imageFile.reset();
}

// --- DateImageListHeaderView

void DateImageListHeaderView::date_Click() {
    // The block is given the title as displayed, not the date, so whoever receives it must work
    // with the text from timeDescribe. An empty title does nothing.
    if (!selectDateBlock || !firstDateLabel || firstDateLabel->text().empty()) return;
    selectDateBlock(firstDateLabel->text());
}

void DateImageListHeaderView::processEnableMutilSelect(bool enabled) {
    // Blocks all touches on the header during multiple selection, including the tap on the title.
    // This happens even when there is no title to move.
    setUserInteractionEnabled(!enabled);
    if (!firstDateLabel) return;
    auto frame = firstDateLabel->frame();
    frame.origin.x = enabled ? kTitleXInMultiSelect : kTitleX;
    firstDateLabel->setFrame(frame);
}

// --- Item workers

ViewPtr DateImageListHeaderItemWorker::newHeaderItemView(std::int64_t) {
    const auto objects = platform::ui::Nib::load(headerViewNibName());
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<View>(objects.back());
}

void DateImageListHeaderItemWorker::updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto header = std::dynamic_pointer_cast<DateImageListHeaderView>(view);
    const auto model = std::dynamic_pointer_cast<DateImageListHeaderItemWorkerData>(data);
    if (!header || !model) return;
    if (header->firstDateLabel) header->firstDateLabel->setText(model->timeDescribe());
    // Also assigned when empty, so a header used again doesn't call the block of its former day.
    header->selectDateBlock = model->selectDateBlock;
}

// Loads by the name that cellNibName returns, so a derived worker gets its own kind of cell by
// overriding just that name.
CellPtr DateImageListMultiImageItemWorker::newItemView(const IndexPath&) { return dateRowsFirstCell(cellNibName()); }

void DateImageListMultiImageItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<DateImageListMultiImageCell>(view);
    const auto model = std::dynamic_pointer_cast<DateImageListItemWorkerData>(data);
    if (!cell || !model) return;
    // The records bring the strip up to date and start the loading; the tap block is then
    // replaced, even by an empty one.
    cell->setImages(model->images);
    cell->selectActionBlock = model->selectActionBlock;
}

CellPtr DateImageListSingleImageItemWorker::newItemView(const IndexPath&) { return dateRowsFirstCell(cellNibName()); }

void DateImageListSingleImageItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<DateImageListSingleImgaeCell>(view);
    const auto model = std::dynamic_pointer_cast<DateImageListSingleImageItemWorkerData>(data);
    if (!cell || !model) return;
    cell->setImageFile(model->imageFile);
    cell->selectActionBlock = model->selectActionBlock;
}

// --- Selectables

std::int64_t DateImageListSelectabel::iconCountForItemData(const ItemBaseData& itemData) {
    if (dynamic_cast<const DateImageListSingleImageItemData*>(&itemData)) return 1;
    if (const auto* strip = dynamic_cast<const DateImageListItemData*>(&itemData))
        return strip->multiImageitemWorkerData ? static_cast<std::int64_t>(strip->multiImageitemWorkerData->images.size()) : 0;
    return 0;
}

// Tells whether one icon can be selected, which needs the selection state to be on. A strip with
// three records accepts positions 0 to 2, a single picture only 0, and a header none.
bool DateImageListSelectabel::isSelectableForItemDataIconPos(const ItemBaseData& itemData, std::int64_t iconPos) {
    if (!isSelectedState() || iconPos < 0) return false;
    if (dynamic_cast<const DateImageListSingleImageItemData*>(&itemData)) return iconPos == 0;
    if (const auto* strip = dynamic_cast<const DateImageListItemData*>(&itemData))
        return strip->multiImageitemWorkerData &&
               iconPos < static_cast<std::int64_t>(strip->multiImageitemWorkerData->images.size());
    return false;
}

// Works on whole items: headers are accepted here although they have no icons of their own.
bool DateImageListSelectabel::isSelectableForItemData(const ItemBaseData& itemData) {
    if (!isSelectedState()) return false;
    return dynamic_cast<const DateImageListItemData*>(&itemData) ||
           dynamic_cast<const DateImageListSingleImageItemData*>(&itemData) ||
           dynamic_cast<const DateImageListHeaderItemData*>(&itemData);
}

// Narrows the inherited rule to positions that really hold a CARespFile, so empty entries and
// other kinds of record can't be selected.
bool DatePhotosListSelectabel::isSelectableForItemDataIconPos(const ItemBaseData& itemData, std::int64_t iconPos) {
    // This has to come first: it makes sure that a strip has its model and that the position is in
    // range, and the strip branch below relies on both without checking again.
    if (!DateImageListSelectabel::isSelectableForItemDataIconPos(itemData, iconPos)) return false;
    if (const auto* single = dynamic_cast<const DateImageListSingleImageItemData*>(&itemData))
        return single->singleImageItemWorkerData && single->singleImageItemWorkerData->imageFile;
    if (const auto* strip = dynamic_cast<const DateImageListItemData*>(&itemData))
        return std::dynamic_pointer_cast<CARespFile>(
                   strip->multiImageitemWorkerData->images[static_cast<std::size_t>(iconPos)]) != nullptr;
    return false;
}
