/*
 * Builds and fills the single-picture and document rows of the feed. The registered nib blocks
 * create the cells in code, and an item worker's updateItem then casts the view and its data and
 * writes the file into the cell. A picture row picks the largest cloud address it has, looks in
 * the local URL cache and goes to the network on a miss. Cells can be filled again with another
 * file, so placeholder, mask and tap state are set anew on each fill. Deleted files stay in the
 * list under a pale mask.
 */
#include "groupspace/screens/activity/PersonSpaceRows.h"

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CmnLib/LocalURLCache.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/date.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(PersonSpaceListItemData, "PersonSpaceListItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(PersonSpaceListHeaderItemData, "PersonSpaceListHeaderItemData", "PersonSpaceListItemData");
CV_REGISTER_CLASS(PersonSpaceListFooterItemData, "PersonSpaceListFooterItemData", "PersonSpaceListItemData");
CV_REGISTER_CLASS(PersonSpaceListMultiImageItemData, "PersonSpaceListMultiImageItemData", "PersonSpaceListItemData");
CV_REGISTER_CLASS(PersonSpaceListSingleImageItemData, "PersonSpaceListSingleImageItemData", "PersonSpaceListItemData");
CV_REGISTER_CLASS(PersonSpaceListDocumentItemData, "PersonSpaceListDocumentItemData", "PersonSpaceListItemData");
CV_REGISTER_CLASS(PersonSpaceListSingleImageItemWorkerData, "PersonSpaceListSingleImageItemWorkerData", "NSObject");
CV_REGISTER_CLASS(PersonSpaceListDocumentItemWorkerData, "PersonSpaceListDocumentItemWorkerData", "NSObject");
CV_REGISTER_CLASS(PersonSpaceListDocumentCell, "PersonSpaceListDocumentCell", "GroupSpaceDynamicDocumentCell");
CV_REGISTER_CLASS(PersonSpaceListSingleImageCell, "PersonSpaceListSingleImageCell", "UITableViewCell");

using platform::Color;
using platform::Rect;
using platform::ui::Nib;
using platform::ui::View;

namespace {

// The single-picture cell's source and address: largest first.
struct CloudThumbnail {
    // The record whose fileId goes into the cache key; for a folder this is its first child, not
    // the folder.
    std::shared_ptr<CARespFile> source;
    std::string address;
    // Names the size that was picked and goes into the cache key with the file id.
    std::string suffix;
};

// Takes the first address that is not empty. With icon600maxUrl empty and iconLargeUrl set, the
// result is that address with suffix "iconLargeUrl", and the two smaller ones are not looked at. A
// null source gives an empty result, so callers may pass a missing child.
CloudThumbnail largestThumbnail(const std::shared_ptr<CARespFile>& source) {
    if (!source) return {};
    const std::pair<const std::string*, const char*> order[] = {{&source->icon600maxUrl, "max600"},
                                                                {&source->iconLargeUrl, "iconLargeUrl"},
                                                                {&source->iconMediumUrl, "iconMediumUrl"},
                                                                {&source->iconSmallUrl, "smallUrl"}};
    for (const auto& [address, suffix] : order)
        if (!address->empty()) return {source, *address, suffix};
    // No address at all: the empty address makes setFile stop at the placeholder.
    return {source, {}, {}};
}

}  // namespace

std::shared_ptr<View> createDeletedMaskView(const Rect& frame) {
    auto mask = std::make_shared<platform::ui::ImageView>(frame);
    mask->setBackgroundColor(Color::white());
    mask->setTag(PersonSpaceListSingleImageCell::kDeletedMaskTag);
    mask->setAlpha(0.5);
    // The frame is the parent's bounds at creation, so the mask has to stretch with the parent to
    // keep covering it.
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    return mask;
}

// Finds the mask by its tag, so repeated calls on one view do not stack masks. A mask that is no
// longer needed is hidden, not removed, and serves again for the next deleted file.
void showDeletedMask(View& view, bool deleted) {
    auto mask = view.viewWithTag(PersonSpaceListSingleImageCell::kDeletedMaskTag);
    if (deleted) {
        if (!mask) {
            mask = createDeletedMaskView(view.bounds());
            view.addSubview(mask);
        }
        mask->setHidden(false);
    } else if (mask) {
        mask->setHidden(true);
    }
}

// --- Worker data

void PersonSpaceListDocumentItemWorkerData::setFile(GroupSpaceFilePtr value) {
    file_ = std::move(value);
    // Reads file_, since value has been moved from. A null file or one without a time clears the
    // text, so the time of an earlier file cannot linger.
    const auto when = file_ ? file_->lastOpTime() : std::nullopt;
    lastOpTime_ = when ? platform::DateFormatter("HH:mm").string(*when) : std::string();
}

// Uses the footer's own conversion so both show a path alike; filePath() then returns display
// text, not the value passed in.
void PersonSpaceListDocumentItemWorkerData::setFilePath(const std::string& value) {
    filePath_ = PersonSpaceListFooterView::displayPath(value);
}

// --- Cells

CV_REGISTER_NIB("PersonSpaceListDocumentCell", [](const auto&) {
    auto cell = std::make_shared<PersonSpaceListDocumentCell>();
    // 41 is also the row height the item worker reports; the icon fits it as 5 + 31 + 5. Change
    // them together.
    cell->setFrame({0, 0, 320, 41});
    cell->contentView()->setFrame(cell->bounds());
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    cell->iconView = std::make_shared<platform::ui::ImageView>(Rect(10, 5, 31, 31));
    cell->fileNameLabel = activityRowLabel({50, 0, 260, 41}, 14, Color::rgb(51, 51, 51));
    auto mask = std::make_shared<View>(Rect(0, 0, 320, 41));
    mask->setBackgroundColor(Color::white());
    mask->setAlpha(0.6);
    auto deleted = activityRowLabel({250, 10, 60, 20}, 11, Color::rgb(153, 153, 153));
    deleted->setText("已删除");
    // Only the left margin gives way, so the label keeps its 10 points from the right edge if the
    // mask widens.
    deleted->setAutoresizingMask(View::FlexibleLeftMargin);
    mask->addSubview(deleted);
    cell->deletedFlagMaskView = mask;
    // Starts under the name at x = 50 and ends at the row's bottom edge: 40.5 + 0.5 = 41.
    cell->divilineView = std::make_shared<View>(Rect(50, 40.5, 270, 0.5));
    cell->divilineView->setBackgroundColor(Color::rgb(226, 226, 226));
    // The mask is added last so that it lies over the icon, name and divider and fades them.
    for (const auto& view : std::vector<std::shared_ptr<View>>{cell->iconView, cell->fileNameLabel, cell->divilineView, mask})
        cell->contentView()->addSubview(view);
    // Called by hand because the cell is built in code, and after the views are assigned and
    // added.
    cell->awakeFromNib();
    return Nib::Objects{cell};
});

CV_REGISTER_NIB("PersonSpaceListSingleImageCell", [](const auto&) {
    auto cell = std::make_shared<PersonSpaceListSingleImageCell>();
    // 134 is the picture's 124 plus 5 above and below, and equals the height the item worker
    // reports.
    cell->setFrame({0, 0, 320, 134});
    cell->contentView()->setFrame(cell->bounds());
    cell->thumbnailView = std::make_shared<RemoteImageView>(Rect(10, 5, 124, 124));
    cell->thumbnailView->layer()->setCornerRadius(5);
    cell->thumbnailView->setClipsToBounds(true);
    cell->thumbnailView->setUserInteractionEnabled(true);
    // The cell owns the picture view, which holds the recognizer and its action; a strong capture
    // would close that ring and keep the cell alive.
    const std::weak_ptr<PersonSpaceListSingleImageCell> weak = cell;
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addAction([weak](platform::ui::GestureRecognizer&) {
        if (const auto self = weak.lock()) self->tapOnImageView();
    });
    cell->thumbnailView->addGestureRecognizer(tap);
    cell->contentView()->addSubview(cell->thumbnailView);
    return Nib::Objects{cell};
});

// Sets the placeholder before any loading, so a refilled cell does not show the previous picture
// while the new one loads or when there is none. A null file gets the folder placeholder and no
// mask.
void PersonSpaceListSingleImageCell::setFile(const GroupSpaceFilePtr& value) {
    file = value;
    if (!thumbnailView) return;
    std::shared_ptr<CARespFile> source;
    if (value && value->isFile()) {
        thumbnailView->setImage(platform::Image::named("icon_image_default_new.png"));
        source = value;
    } else {
        thumbnailView->setImage(platform::Image::named("icon_folder_default.png"));
        if (value && !value->fileList.empty()) source = value->fileList.front();
    }
    const bool deleted = value && value->isDelete != 0;
    // A deleted file takes no taps; the flag is set both ways so the next file in this cell can be
    // tapped again.
    thumbnailView->setUserInteractionEnabled(!deleted);
    showDeletedMask(*thumbnailView, deleted);
    const CloudThumbnail thumbnail = largestThumbnail(source);
    if (!thumbnail.source || thumbnail.address.empty()) return;
    const std::string key = Util::iconCacheURLWithFileId(thumbnail.source->fileId, thumbnail.suffix);
    if (const auto data = LocalURLCache::sharedLocalURLCache().cachedDataWithURL(key))
        thumbnailView->loadImageFromData(*data);
    else
        thumbnailView->loadImageFromURLWithCacheURL(thumbnail.address, key);
}

void PersonSpaceListSingleImageCell::tapOnImageView() {
    // Hands over the file itself, even when the picture shown came from a folder's first child.
    if (actionBlock) actionBlock(file);
}

// --- Item workers

void PersonSpaceSingleImageItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<PersonSpaceListSingleImageCell>(view);
    const auto model = std::dynamic_pointer_cast<PersonSpaceListSingleImageItemWorkerData>(data);
    if (!cell) return;
    // Missing data empties the cell and drops the old action, so a tap cannot act on the earlier
    // row's file.
    cell->setFile(model ? model->file : nullptr);
    cell->actionBlock = model ? model->actionBlock : nullptr;
}

void PersonSpaceDocumentItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<PersonSpaceListDocumentCell>(view);
    const auto model = std::dynamic_pointer_cast<PersonSpaceListDocumentItemWorkerData>(data);
    // Unlike the picture row, missing data leaves the cell as it was.
    if (!cell || !model || !model->file()) return;
    const auto& file = *model->file();
    if (cell->fileNameLabel) cell->fileNameLabel->setText(file.fileName);
    if (cell->iconView) cell->iconView->setImage(platform::Image::named(FileSystemManager::instance().getIconWithFile(file, -11)));
    if (cell->deletedFlagMaskView) cell->deletedFlagMaskView->setHidden(file.isDelete == 0);
}
