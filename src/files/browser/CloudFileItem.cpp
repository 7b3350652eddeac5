#include "files/browser/CloudFileItem.h"

#include <mutex>
#include <optional>
#include <unordered_map>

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
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// One-line widths of the name font's characters, each measured once: a name whose characters add
// up to well inside the label fits on one line and needs no layout of its own. Only characters drawn
// in the font's own line height count; any other sends the name to a full layout.
class NameCharWidths {
public:
    std::optional<double> oneLineHeight(std::string_view name, double width) {
        if (name.empty()) return std::nullopt;
        std::lock_guard lock(mutex_);
        if (lineHeight_ == 0) lineHeight_ = measure("A").height;
        double total = 0;
        for (std::size_t i = 0; i < name.size();) {
            const auto point = nextCodePoint(name, i);
            if (!point || !eligible(*point)) return std::nullopt;
            auto [slot, added] = widths_.try_emplace(*point, -1.0);
            if (added) {
                const platform::Size size = measure(name.substr(i - codePointLength(*point), codePointLength(*point)));
                slot->second = size.height == lineHeight_ ? size.width : -1.0;
            }
            if (slot->second < 0) return std::nullopt;
            total += slot->second;
            if (total + kKerningRoom > width) return std::nullopt;
        }
        return lineHeight_;
    }

private:
    // Room left for kerning and rounding, which shaping may add to the sum of single widths.
    static constexpr double kKerningRoom = 4;

    static platform::Size measure(std::string_view text) {
        return sizeForIOS7WithFont(text, platform::Font::named("Helvetica", 15), {0, 0});
    }
    // Printable ASCII and the common CJK ideographs: no joining, marks or direction changes.
    static bool eligible(char32_t point) {
        return (point >= 0x20 && point < 0x7F) || (point >= 0x4E00 && point <= 0x9FFF);
    }
    static std::size_t codePointLength(char32_t point) { return point < 0x80 ? 1 : point < 0x800 ? 2 : point < 0x10000 ? 3 : 4; }
    // Decodes the code point at `i` and moves past it; nothing for a malformed sequence.
    static std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return std::nullopt;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        if (codePointLength(point) != length) return std::nullopt;   // overlong
        i += length;
        return point;
    }

    std::mutex mutex_;
    double lineHeight_ = 0;
    std::unordered_map<char32_t, double> widths_;   // negative: not measured in the line height
};

}  // namespace

CloudFileItemWorker::CloudFileItemWorker() : locThumbManager(std::make_shared<LocalThumbnailManager>()) {}

CloudFileItemWorker::CloudFileItemWorker(const std::shared_ptr<CloudFileItemWorkerDelegate>& delegate)
    : CloudFileItemWorker() {
    iwDelegate = delegate;
}

CloudFileItemWorker::~CloudFileItemWorker() = default;

CellPtr CloudFileItemWorker::newItemView(const IndexPath&) {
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
        cell->iconView->layer()->setMasksToBounds(false);
        FileRowIcons::showFacadeIcon(*cell->iconView, *file, 0);
        return;
    }
    cell->iconView->layer()->setMasksToBounds(true);
    cell->iconView->layer()->setCornerRadius(3);
    FileRowIcons::showLoading(*cell->iconView);
    const std::weak_ptr<CloudFileItemWorker> weak = shared_from_this();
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
    if (fileNameSize.width == 0 && fileNameSize.height == 0) {
        const auto cell = std::static_pointer_cast<ShareFileCell>(newItemView(IndexPath::forRow(0, 0)));
        platform::Rect frame = cell->frame();
        frame.size.width = platform::ui::Screen::main().bounds().size.width;
        cell->setFrame(frame);
        cell->layoutIfNeeded();
        fileNameSize = {cell->nameLabel->bounds().size.width, 63};
    }
    if (measuredAt_.width != fileNameSize.width || measuredAt_.height != fileNameSize.height) {
        nameHeights_.clear();
        measuredAt_ = fileNameSize;
    }
    static const std::string kNoName;
    const std::string& name = data.fileInf ? data.fileInf->fileName : kNoName;
    if (data.nameWidthMeasured == fileNameSize.width && data.nameMeasured == name) return data.nameExtraHeight;
    const auto [slot, added] = nameHeights_.try_emplace(name, 0.0);
    if (added) {
        ++measuredNameCount_;
        const auto oneLine = oneLineNameHeight(name, fileNameSize.width);
        const double height =
            oneLine ? *oneLine : sizeForIOS7WithFont(name, platform::Font::named("Helvetica", 15), fileNameSize).height;
        slot->second = height > 21 ? height - 20 : 1;
    }
    data.nameExtraHeight = slot->second;
    data.nameMeasured = name;
    data.nameWidthMeasured = fileNameSize.width;
    return slot->second;
}

std::optional<double> CloudFileItemWorker::oneLineNameHeight(std::string_view name, double width) {
    static auto* widths = new NameCharWidths;
    return widths->oneLineHeight(name, width);
}

double CloudFileItemWorker::heightForItemData(const ObjectPtr& data) {
    const auto* model = dynamic_cast<const CloudFileItemWorkerData*>(data.get());
    return oriCellHieght() + (model ? getChangeHeighForData(*model) : 1);
}

bool CloudFileListSelectable::isSelectableForItemData(const ItemBaseData& itemData) {
    if (itemData.getDataType() != BaseAutoTypeItemData::getDataType<CloudFileItemData>()) return false;
    const auto model = std::dynamic_pointer_cast<CloudFileItemWorkerData>(itemData.getItemData());
    return model && model->fileInf && model->fileInf->fileId > 0;
}
