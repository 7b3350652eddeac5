/*
 * Fills a reusable file cell from one cloud record and tells the list how high that row is.
 * heightForItemData and updateItem both take the extra height from getChangeHeighForData, so the
 * space reserved for a row and the label drawn in it agree. Images come later: loadIconImg asks
 * the local thumbnails first and falls back to a remote one, finishing on the main thread. A tick
 * of the select button is written to the row model and then passed to the weakly held delegate.
 */
#include "files/browser/CloudFileItem.h"

#include <algorithm>
#include <optional>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/FileSystemManager.h"
#include "files/browser/FileRowIcons.h"
#include "files/browser/ShareFileCell.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "storage/LocalThumbnailManager.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(CloudFileItemWorkerData, "CloudFileItemWorkerData", "NSObject");
CV_REGISTER_CLASS(CloudFileItemData, "CloudFileItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(CloudFileItemWorker, "CloudFileItemWorker", "NSObject");

using platform::Color;

namespace {

// The bottom of the row's layout: its separator and download bar end there.
constexpr double kCloudRowLayoutBottom = 60;

const char* cloudRowShareTypeText(std::int64_t type) {
    switch (type) {
    case 1: return "链接分享";
    case 2: return "公开分享";
    case 3: return "社交分享";
    default: return "";
    }
}

// Runs on the main thread now, or later when called elsewhere.
void cloudRowOnMain(std::function<void()> work) {
    // On the main thread the work has finished when this returns; from another thread it is only
    // queued, so callers must not count on its effect yet.
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

}  // namespace

CloudFileItemWorker::CloudFileItemWorker() : locThumbManager(std::make_shared<LocalThumbnailManager>()) {}

CloudFileItemWorker::CloudFileItemWorker(const std::shared_ptr<CloudFileItemWorkerDelegate>& delegate)
    : CloudFileItemWorker() {
    iwDelegate = delegate;
}

CloudFileItemWorker::~CloudFileItemWorker() = default;

CellPtr CloudFileItemWorker::newItemView(const IndexPath&) {
    // itemIdentify returns the same name, so a subclass that overrides cellNibName changes the nib
    // and the reuse identifier together and cells of two layouts are not mixed.
    return platform::ui::Nib::instantiate<ShareFileCell>(cellNibName(), shared_from_this());
}

void CloudFileItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<ShareFileCell>(view);
    const auto model = std::dynamic_pointer_cast<CloudFileItemWorkerData>(data);
    if (!cell || !model || !model->fileInf) return;
    const auto& file = *model->fileInf;

    // 1. The single-select button.
    if (model->disableSingleSelect || file.fileId <= 0) {
        cell->setSingleSelectEnable(false);
    } else {
        cell->setSingleSelectEnable(true);
        cell->setSingleSelect(model->isSingleSelect);
        // The cell keeps this callback, so it holds the worker weakly and does not prolong its
        // life. The model is held strongly: the choice is stored there first, so a cell refilled
        // from it shows the right state even when no delegate is left to hear of it.
        const std::weak_ptr<CloudFileItemWorker> weak = shared_from_this();
        cell->onSingelSelect = [weak, model](bool selected) {
            model->isSingleSelect = selected;
            const auto self = weak.lock();
            const auto delegate = self ? self->iwDelegate.lock() : nullptr;
            if (!delegate) return;
            if (selected)
                delegate->onSingleSelectData(model);
            else
                delegate->onCancelSingleSelect();
        };
    }
    // 2-4. Icon, name, time.
    loadIconImg(cell, model);
    cell->nameLabel->setText(file.fileName);
    // A long name wraps into the height its row grows by (up to three lines, the last cut with
    // "…"); a name of one line keeps the layout's label. A reused row gets the layout back.
    const double extra = getChangeHeighForData(*model);
    if (cell->oriNameLabelHigh > 0) {
        const double line = cell->nameLabel->font().lineHeight();
        const double grownHeight = cell->oriNameLabelHigh + (extra > 1 ? extra : 0);
        // Counts the whole lines that fit. The added 1 absorbs small rounding: with a line of 18
        // and a height of 35.5, 36.5 / 18 gives 2 lines where 35.5 / 18 would give 1.
        const int lines = line > 0 ? std::clamp(static_cast<int>((grownHeight + 1) / line), 1, 3) : 1;
        const double grown = lines > 1 ? extra : 0;
        platform::Rect name = cell->nameLabel->frame();
        name.origin.y = cell->oriNameLabelTop;
        name.size.height = cell->oriNameLabelHigh + grown;
        cell->nameLabel->setFrame(name);
        cell->nameLabel->setNumberOfLines(lines);
        // The separators and the download bar stay at the bottom of the grown row.
        for (const auto& bottom : {std::static_pointer_cast<platform::ui::View>(cell->lineImgView),
                                   std::static_pointer_cast<platform::ui::View>(cell->dlProgressView),
                                   cell->bottomLine.lock()}) {
            if (!bottom) continue;
            platform::Rect frame = bottom->frame();
            frame.origin.y = kCloudRowLayoutBottom - frame.size.height + grown;
            bottom->setFrame(frame);
        }
    }
    // Must come before the system folder branch below, which shows the label again for the ids 0
    // and -10.
    cell->prepTimeLabel->setHidden(file.fileId <= 0);
    cell->isFile = file.isFile();
    cell->fileId = file.fileId;
    cell->prepTimeLabel->setText(Util::textForDate(file.lastOpTime()).value_or(""));
    // 5-6. Size, or what a folder shows.
    if (cell->isFile) {
        cell->fileSizeLabel->setText(Util::textForSize(file.fileSize));
        cell->fileSizeLabel->setHidden(false);
        cell->setAccessoryType(platform::ui::TableViewCell::AccessoryType::None);
    } else {
        cell->fileSizeLabel->setHidden(true);
        if (ShareFileCell::isSystemFile(file.fileId)) {
            if (file.fileId == 0 || file.fileId == -10) {
                cell->prepTimeLabel->setText(file.fileId == 0 ? "随时访问电脑与云端同步的文件" : "动态密码验证，文件更安全");
                platform::Rect frame = cell->prepTimeLabel->frame();
                frame.size.width = cell->frame().size.width;
                cell->prepTimeLabel->setFrame(frame);
                cell->prepTimeLabel->setHidden(false);
            } else {
                cell->fileSizeLabel->setText("");
            }
            cell->downButton->setHidden(true);
        } else {
            cell->setAccessoryType(platform::ui::TableViewCell::AccessoryType::None);
            if (file.groupSpaceId > 0) cell->iconView->setImage(platform::Image::named("icon_folder_group.png"));
        }
    }
    // 7-8. The heart mark and the time label's indent.
    cell->heartedIconButton->setHidden(!(file.fileId > 0 && file.starLabel == 1));
    adjustTimeLabelFrameFor(*cell);
    // 9. Sent shares.
    if (const auto* sent = dynamic_cast<const CAResSendedFile*>(&file)) {
        cell->shareType->setText(cloudRowShareTypeText(sent->shareType));
        const Color orange = Color::rgb(255, 128, 0);
        switch (sent->reviewStatus) {
        case 0: cell->shareStatus->setText("审核中"); cell->shareStatus->setTextColor(orange); break;
        case 1:
            cell->shareStatus->setText("审核通过");
            cell->shareStatus->setTextColor(Color::rgb(111, 113, 121));
            break;
        case 2: cell->shareStatus->setText("审核不通过"); cell->shareStatus->setTextColor(orange); break;
        default: break;
        }
    }
}

void CloudFileItemWorker::loadIconImg(const std::shared_ptr<ShareFileCell>& cell,
                                      const std::shared_ptr<CloudFileItemWorkerData>& data) {
    const auto& file = data->fileInf;
    const std::int64_t mediaType = FileSystemManager::instance().getFileMediaType(*file);
    if (mediaType != 1 && mediaType != 3) {
        // A cell reused from an image row still clips to rounded corners, so this has to be
        // undone.
        cell->iconView->layer()->setMasksToBounds(false);
        FileRowIcons::showFacadeIcon(*cell->iconView, *file, 0);
        return;
    }
    cell->iconView->layer()->setMasksToBounds(true);
    cell->iconView->layer()->setCornerRadius(3);
    // Set before the request: if the answer came at once, a later placeholder would cover the
    // image.
    FileRowIcons::showLoading(*cell->iconView);
    const std::weak_ptr<CloudFileItemWorker> weak = shared_from_this();
    // The cell is held until the answer arrives; the worker is held weakly because only the remote
    // fallback needs it. A local image is therefore shown even after the worker is gone.
    locThumbManager->getLocalImage(file, [weak, cell, file](platform::Image image) {
        cloudRowOnMain([weak, cell, file, image] {
            if (image) {
                cell->iconView->setImage(image);
            } else if (const auto self = weak.lock()) {
                self->loadImageFile(file, cell);
            }
        });
    });
}

void CloudFileItemWorker::loadImageFile(const std::shared_ptr<CARespFile>& file,
                                        const std::shared_ptr<ShareFileCell>& cell) {
    FileRowIcons::loadThumbnail(*cell->iconView, FileRowIcons::thumbnailOf(*file), file->mediaAttr);
}

void CloudFileItemWorker::adjustTimeLabelFrameFor(ShareFileCell& cell) {
    cell.constraintsForTimeLeftEdge = cell.heartedIconButton->isHidden() ? 20 : 32;
    cell.setNeedsLayout();
}

double CloudFileItemWorker::getChangeHeighForData(const CloudFileItemWorkerData& data) {
    // A zero box means not measured yet. A throwaway cell is set to the screen width and laid out
    // to learn how wide its name label becomes; without the layout pass the label could still have
    // the nib's width. 63 is the height of the box names are measured in.
    if (fileNameSize.width == 0 && fileNameSize.height == 0) {
        const auto cell = std::static_pointer_cast<ShareFileCell>(newItemView(IndexPath::forRow(0, 0)));
        platform::Rect frame = cell->frame();
        frame.size.width = platform::ui::Screen::main().bounds().size.width;
        cell->setFrame(frame);
        cell->layoutIfNeeded();
        fileNameSize = {cell->nameLabel->bounds().size.width, 63};
    }
    static const auto font = platform::Font::named("Helvetica", 15);
    // Heights up to 21 count as one line and add 1; above that, the first 20 are taken as already
    // in the row. A name 54 high adds 34.
    const auto extra = [](double height) { return height > 21 ? height - 20 : 1; };
    static const std::string kNoName;
    if (!data.fileInf) return extra(nameHeights_.height(kNoName, font, fileNameSize));
    // The table asks every row's height at each reload, and a screen opened again asks them all of
    // records the screen before it measured: the reading kept with the record answers both.
    auto& reading = data.fileInf->rowNameHeight;
    const std::string& name = data.fileInf->fileName;
    if (reading.width == fileNameSize.width && reading.height == fileNameSize.height && reading.name == name)
        return reading.extraHeight;
    reading.extraHeight = extra(nameHeights_.height(name, font, fileNameSize));
    reading.name = name;
    reading.width = fileNameSize.width;
    reading.height = fileNameSize.height;
    return reading.extraHeight;
}

std::optional<double> CloudFileItemWorker::oneLineNameHeight(std::string_view name, double width) {
    // Must stay the same font as in getChangeHeighForData, or the two heights could disagree for
    // the same name.
    static const auto font = platform::Font::named("Helvetica", 15);
    return NameHeights::oneLineHeight(name, font, width);
}

double CloudFileItemWorker::heightForItemData(const ObjectPtr& data) {
    const auto* model = dynamic_cast<const CloudFileItemWorkerData*>(data.get());
    // A one-line name gives 65 + 1 = 66 and one measured at 54 gives 65 + 34 = 99. Data of another
    // type gets 66 as well.
    return oriCellHieght() + (model ? getChangeHeighForData(*model) : 1);
}

bool CloudFileListSelectable::isSelectableForItemData(const ItemBaseData& itemData) {
    if (itemData.getDataType() != BaseAutoTypeItemData::getDataType<CloudFileItemData>()) return false;
    const auto model = std::dynamic_pointer_cast<CloudFileItemWorkerData>(itemData.getItemData());
    return model && model->fileInf && model->fileInf->fileId > 0;
}
