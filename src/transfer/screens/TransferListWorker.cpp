/*
 * Turns the tasks from sourceList() into the sections and rows of the transfer list and draws the
 * transfer rows. constructItemDataList splits the tasks into a normal and a failed section and
 * keeps the photo-backup section in front if it was shown. A tap on a row's arrow goes from the
 * cell through TransferListItemWorker to TransferListWorker, which puts an operations row under
 * the task; the operation chosen there reaches the outer delegate as a number. lastSelIwData and
 * sigSelItemData describe the open row and must change together with the section contents. The
 * selection methods change the data first and call the delegate afterwards.
 */
#include "transfer/screens/TransferListWorker.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "UI/CommonUI/widgets/AsyncImageView.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/FileOper.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "storage/Util.h"
#include "transfer/engine/DownloadManager.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/TransferBaseTask.h"
#include "transfer/engine/TransferPhotoBackupInterface.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/screens/TransferListPhotoBackupRows.h"
#include "transfer/screens/UploadListCell.h"
#include "transfer/screens/UploadListController.h"

CV_REGISTER_CLASS(TransferListItemWorkerData, "TransferListItemWorkerData", "NSObject");
CV_REGISTER_CLASS(TransferListItemData, "TransferListItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(TransferListHeaderItemWorkerData, "TransferListHeaderItemWorkerData", "NSObject");
CV_REGISTER_CLASS(TransferListHeaderItemData, "TransferListHeaderItemData", "BaseAutoTypeItemData");

using platform::Color;
using platform::Rect;

namespace {

// These numbers travel through the operations row and come back in didSelecteOper, which hands
// them to the delegate unchanged, so the receiver depends on their values.
constexpr std::uint64_t kTransferOperRemove = 101;
constexpr std::uint64_t kTransferOperPause = 102;
constexpr std::uint64_t kTransferOperStart = 103;

// The data type is compared before the static cast, as sections mix transfer rows with operations
// and backup rows. Other rows and null give nullptr, which callers take as "not a transfer".
std::shared_ptr<TransferListItemWorkerData> transferRowModel(const ItemDataPtr& row) {
    if (!row || row->getDataType() != BaseAutoTypeItemData::getDataType<TransferListItemData>()) return nullptr;
    return std::static_pointer_cast<TransferListItemData>(row)->itemWorkerData;
}

}  // namespace

// Rows hold tasks as platform::Object while the transfer manager takes TransferBaseTask. The
// dynamic casts here and in transferTaskOf cross between the two and give null when the object
// does not have the other type.
ObjectPtr transferObjectOf(const std::shared_ptr<TransferBaseTask>& task) {
    return std::dynamic_pointer_cast<platform::Object>(task);
}

std::shared_ptr<TransferBaseTask> transferTaskOf(const ObjectPtr& object) {
    return std::dynamic_pointer_cast<TransferBaseTask>(object);
}

// --- TransferListItemWorker

TransferListItemWorker::TransferListItemWorker(const std::shared_ptr<TransferListItemWorkerDelegate>& delegate)
    : iwDelegate(delegate) {}

CellPtr TransferListItemWorker::newItemView(const IndexPath&) {
    return platform::ui::Nib::instantiate<UploadListCell>(cellNibName(), nullptr);
}

// Downloads and uploads share no name accessor here, so the concrete type is tried. Anything else
// gives nullopt, which the callers turn into an empty name.
std::optional<std::string> TransferListItemWorker::GetFileName(const ObjectPtr& task) {
    if (const auto download = std::dynamic_pointer_cast<DownloadObject>(task)) return download->fileName;
    if (const auto upload = std::dynamic_pointer_cast<UploadObject>(task)) return upload->fileName();
    return std::nullopt;
}

// As the tables show, 1 is finished, 3 waiting, and 6 and 7 are failures. State 7 is answered
// before the lookup because its text depends on the upload error, so its slot in the table stays
// empty.
std::optional<std::string> TransferListItemWorker::stateTextForUploadState(std::int64_t state, std::int64_t uploadError) {
    if (state == 7)
        return uploadError == UploadObject::ContentRefused ? "内容违规, 无法上传"
               : uploadError == UploadObject::NoSpace      ? "空间不足"
                                                           : "上传失败";
    static constexpr UploadListController::StateTable kTexts{"未知状态", "上传完成", nullptr, "等待上传...",
                                                             nullptr,    nullptr,    "找不到原文件", nullptr};
    return UploadListController::stateTableEntry(kTexts, static_cast<int>(state));
}

std::optional<std::string> TransferListItemWorker::stateTextForDownloadState(std::int64_t state,
                                                                             std::optional<std::int64_t> errorCode) {
    // Refused content wins over the state: a download in state 6 with such an error code reads
    // "内容违规，无法下载" instead of "下载失败".
    if (UploadListController::isRefusedContent(errorCode)) return "内容违规，无法下载";
    static constexpr UploadListController::StateTable kTexts{"未知状态", "下载完成", nullptr,    "等待下载...",
                                                             nullptr,    nullptr,    "下载失败", "空间不足"};
    return UploadListController::stateTableEntry(kTexts, static_cast<int>(state));
}

// Paused (4) and failed (6, 7) rows get two slightly different oranges; the rest are grey.
platform::Color TransferListItemWorker::textColorForUploadState(std::int64_t state) {
    if (state == 4) return Color::rgb(255, 115, 46);
    if (state == 6 || state == 7) return Color::rgb(255, 121, 66);
    return Color::rgb(136, 136, 136);
}

platform::Color TransferListItemWorker::textColorForDownloadState(std::int64_t state) {
    return textColorForUploadState(state);
}

// updateItem hides the ring in states 1, 3, 6 and 7, so of these colours the ones seen there are
// blue for 0 and 2, amber for 4 and grey for 5.
platform::Color TransferListItemWorker::progressColorForUploadState(std::int64_t state) {
    if (state >= 0 && state <= 3) return Color::rgb(59, 143, 239);
    if (state == 4) return Color::rgb(235, 178, 29);
    if (state == 6 || state == 7) return Color::rgb(254, 48, 46);
    return Color::rgb(136, 136, 136);
}

platform::Color TransferListItemWorker::progressColorForDownloadState(std::int64_t state) {
    return progressColorForUploadState(state);
}

std::optional<std::string> TransferListItemWorker::stateImageForDownloadState(std::int64_t state,
                                                                              std::optional<std::int64_t> errorCode) {
    // Tested first, as for the text, so that picture and wording agree on refused content.
    if (UploadListController::isRefusedContent(errorCode)) return "transport_error.png";
    static constexpr UploadListController::StateTable kImages{
        "transport_error.png", nullptr, "transport_downloading.png", "transport_wait.png", "transport_pause.png",
        "transport_error.png", "transport_error.png", "transport_error.png"};
    return UploadListController::stateTableEntry(kImages, static_cast<int>(state));
}

// State 1 has no picture, since a finished row shows its date instead.
std::optional<std::string> TransferListItemWorker::stateImageForUploadState(std::int64_t state) {
    static constexpr UploadListController::StateTable kImages{
        "transport_error.png", nullptr, "transport_uploading.png", "transport_wait.png", "transport_pause.png",
        nullptr, "transport_error.png", "transport_error.png"};
    return UploadListController::stateTableEntry(kImages, static_cast<int>(state));
}

// The cast cuts off the fraction, so 0.996 gives "99%" and "100%" appears only once the fraction
// reaches 1.
std::string TransferListItemWorker::percentText(double fraction) {
    return std::to_string(static_cast<int>(fraction * 100)) + "%";
}

std::string TransferListItemWorker::sizeText(std::int64_t current, std::int64_t size) {
    return Util::textForSize(current) + "/" + Util::textForSize(size);
}

// Shows a remote thumbnail for media types 1 and 3 and a bundled icon otherwise. The URLs are
// tried from small to large and the first that is not empty is used.
void TransferListItemWorker::setDownloadIconView(const std::shared_ptr<platform::ui::TableViewCell>& view,
                                                 const DownloadObject& task) {
    const auto cell = std::dynamic_pointer_cast<UploadListCell>(view);
    if (!cell || !cell->iconView) return;
    auto& files = FileSystemManager::instance();
    const auto type = files.getFileMediaType(task);
    if (type == 1 || type == 3) {
        const std::pair<const std::string*, const char*> sources[] = {
            {&task.iconSmallUrl, "smallUrl"}, {&task.icon600maxUrl, "max600"}, {&task.iconLargeUrl, "largeUrl"}};
        for (const auto& [url, suffix] : sources) {
            if (url->empty()) continue;
            // The cache URL is made from the file id and a size suffix, so the small, 600 and
            // large pictures of one file have separate entries.
            cell->iconView->loadImageFromURLWithCacheURLShowLoadingMediaDic(
                *url, Util::iconCacheURLWithFileId(task.fileId, suffix), true, task.mediaAttr);
            return;
        }
    }
    // Reached for other media types, and for types 1 and 3 when all three URLs are empty.
    cell->iconView->setImage(platform::Image::named(files.getIconWithFile(task, 0)));
}

namespace {

// One presenter is shared by all item workers. It is created empty on first use, and
// setUploadIconView tests it before calling.
TransferListItemWorker::LocalAssetPresenter& transferListLocalAssetPresenter() {
    static TransferListItemWorker::LocalAssetPresenter presenter;
    return presenter;
}

}  // namespace

void TransferListItemWorker::setLocalAssetPresenter(LocalAssetPresenter presenter) {
    transferListLocalAssetPresenter() = std::move(presenter);
}

// The task's own thumbnail is set at once, so the row has a picture straight away; a local library
// asset may then replace it through the presenter.
void TransferListItemWorker::setUploadIconView(const std::shared_ptr<platform::ui::TableViewCell>& view,
                                               const UploadObject& task) {
    const auto cell = std::dynamic_pointer_cast<UploadListCell>(view);
    if (!cell || !cell->iconView) return;
    const auto thumbnail = task.getThumbnail();
    cell->iconView->setImage(thumbnail);
    const auto url = task.fileURL();
    const auto& present = transferListLocalAssetPresenter();
    // Without a presenter, without a URL or with a URL of another scheme, the thumbnail stays.
    if (!present || !url || !url->starts_with(std::string(RemoteImageView::kAssetsLibraryScheme) + ":")) return;
    // getThumbnail falls back to the file-type icon when the task has no picture of its own.
    const auto typeIcon = platform::Image::named(FileSystemManager::instance().getIconByName(task.fileName()));
    // A thumbnail that differs from the type icon is a real picture and is kept. An empty one, or
    // the type icon itself, goes on to the presenter.
    if (thumbnail && !thumbnail.isSame(typeIcon)) return;
    if (const auto imageView = std::dynamic_pointer_cast<AsyncImageView>(cell->iconView))
        present(*url, imageView, true, platform::Image{}, true);
}

// Fills a cell from its task. Cells are reused, so values left from the previous row have to be
// overwritten or hidden here.
void TransferListItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<UploadListCell>(view);
    const auto model = std::dynamic_pointer_cast<TransferListItemWorkerData>(data);
    if (!cell || !model) return;
    // 1. The arrow of the operations row.
    cell->setSingleSelectEnable(true);
    cell->setSingleSelect(model->isSingleSelect);
    // The cell keeps the callback, so it refers to worker and row weakly; a tap after either has
    // gone is ignored.
    const std::weak_ptr<TransferListItemWorker> weak = shared_from_this();
    const std::weak_ptr<TransferListItemWorkerData> weakModel = model;
    cell->onSingelSelect = [weak, weakModel](bool selected) {
        const auto self = weak.lock();
        const auto row = weakModel.lock();
        if (!self || !row) return;
        // The flag is set before the delegate is called, because onSingleSelectData clears the
        // flag of the previous row but does not set that of the new one.
        row->isSingleSelect = selected;
        const auto delegate = self->iwDelegate.lock();
        if (!delegate) return;
        if (selected)
            delegate->onSingleSelectData(row);
        else
            delegate->onCancelSingleSelect();
    };
    // 2. The progress view.
    cell->transProgressView->lineWidth = 3;
    cell->transProgressView->setBackgroundColor(Color::rgb(209, 209, 209));

    std::int64_t state = -1;
    std::optional<std::string> text, image;
    Color textColor = Color::rgb(136, 136, 136);
    Color ringColor = Color::rgb(136, 136, 136);
    double progress = 0;
    std::int64_t current = 0, size = 0;
    std::optional<platform::Date> created;
    // Both branches fill the same set of locals, so the drawing below does not depend on the
    // direction of the transfer.
    if (const auto download = std::dynamic_pointer_cast<DownloadObject>(model->transferTask)) {
        setDownloadIconView(cell, *download);
        state = DownloadManager::getDownloadState(download);
        const auto code = UploadListController::downloadErrorCode(*download);
        text = stateTextForDownloadState(state, code);
        textColor = textColorForDownloadState(state);
        image = stateImageForDownloadState(state, code);
        ringColor = progressColorForDownloadState(state);
        progress = DownloadManager::getDownloadProgress(download);
        current = download->current();
        size = download->fileSize;
        created = download->createDownloadDate();
    } else if (const auto upload = std::dynamic_pointer_cast<UploadObject>(model->transferTask)) {
        cell->selectButton->setHidden(false);
        setUploadIconView(cell, *upload);
        state = upload->state();
        text = stateTextForUploadState(state, upload->uploadError());
        textColor = textColorForUploadState(state);
        image = stateImageForUploadState(state);
        ringColor = progressColorForUploadState(state);
        progress = upload->getUploadProgress();
        current = upload->current();
        size = upload->fileSize();
        created = upload->createUploadDate();
    } else {
        // A task that is neither download nor upload stops here, with the arrow and the ring's
        // base style set and the labels untouched.
        return;
    }
    cell->nameLabel->setText(GetFileName(model->transferTask).value_or(""));
    cell->stateLabel->setText(text.value_or(""));
    cell->stateLabel->setTextColor(textColor);
    cell->stateImg->setImage(image ? platform::Image::named(*image) : platform::Image{});
    cell->transProgressView->color = ringColor;
    // 6. The progress part by state.
    if (state == 1 || state == 3) {
        cell->transProgressView->setProgress(0);
        cell->percentLabel->setText("");
        cell->transProgressView->setHidden(true);
        // The creation date replaces the "finished" text set above; with no date the label is
        // empty.
        if (state == 1) cell->stateLabel->setText(Util::textForDate(created).value_or(""));
    } else if (state == 6 || state == 7) {
        cell->transProgressView->setHidden(true);
        cell->transProgressView->setProgress(0);
        cell->percentLabel->setText("");
    } else {
        // States 0, 2, 4 and 5 end up here, along with any value outside 0 to 7. A paused transfer
        // therefore keeps showing how far it got.
        cell->transProgressView->setHidden(false);
        cell->transProgressView->setProgress(static_cast<float>(progress));
        cell->percentLabel->setText(percentText(progress));
        cell->fileSizeLabel->setText(sizeText(current, size));
    }
}

// Returns how much taller than the standard cell a row must be for a long file name. One line is
// allowed 21 points: a name measured at 36 adds 36 - 21 = 15, and one at 18 adds nothing.
double TransferListItemWorker::getChangeHighForData(const TransferListItemWorkerData& data) {
    // A zero size means not measured yet. A throwaway cell is laid out at the screen's width to
    // find the name label's width, and the result is kept because building a cell for each height
    // query would be costly.
    if (fileNameSize.width == 0 && fileNameSize.height == 0) {
        const auto cell = std::static_pointer_cast<UploadListCell>(newItemView(IndexPath::forRow(0, 0)));
        Rect frame = cell->frame();
        frame.size.width = platform::ui::Screen::main().bounds().size.width;
        cell->setFrame(frame);
        cell->layoutIfNeeded();
        // The width must be read after layoutIfNeeded, or it would still be the one from the nib.
        // The height of 63 allows three lines of 21.
        fileNameSize = {cell->nameLabel->bounds().size.width, 63};
    }
    const auto name = GetFileName(data.transferTask).value_or("");
    const double height = sizeForIOS7WithFont(name, platform::Font::named("Helvetica", 15), fileNameSize).height;
    return height > 21 ? height - 21 : 0;
}

// Data of another type gets the base height without any addition.
double TransferListItemWorker::heightForItemData(const ObjectPtr& data) {
    const auto model = std::dynamic_pointer_cast<TransferListItemWorkerData>(data);
    return oriCellHieght + (model ? getChangeHighForData(*model) : 0);
}

// --- The header

namespace {

// Laid out for a width of 320; the flexible left margin keeps the button at the right edge of
// wider headers.
std::shared_ptr<TransferListHeaderView> buildTransferListHeaderView() {
    auto header = std::make_shared<TransferListHeaderView>();
    header->setFrame({0, 0, 320, 36});
    header->setBackgroundColor(Color::rgb(248, 248, 248));
    header->titleLabel = std::make_shared<platform::ui::Label>(Rect(15, 8, 200, 20));
    header->titleLabel->setFont(platform::Font::system(13));
    header->titleLabel->setTextColor(Color::rgb(136, 136, 136));
    header->addSubview(header->titleLabel);
    header->rightButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(230, 3, 80, 30));
    header->rightButton->setTitle("全部开始");
    header->rightButton->setTitleColor(Color::rgb(59, 143, 229));
    header->rightButton->setAutoresizingMask(platform::ui::View::FlexibleLeftMargin);
    // The header owns the button that keeps this handler, so a strong capture would keep the
    // header alive for good.
    const std::weak_ptr<TransferListHeaderView> weak = header;
    header->rightButton->addTarget(header, "rightBtnAction", platform::ui::ControlEvents::TouchUpInside,
                                   [weak](auto&, auto*) {
                                       if (const auto self = weak.lock()) self->rightBtnAction();
                                   });
    header->addSubview(header->rightButton);
    return header;
}

}  // namespace

CV_REGISTER_NIB("TransferListHeaderView", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{buildTransferListHeaderView()};
});

TransferListHeaderView::TransferListHeaderView() = default;

void TransferListHeaderView::rightBtnAction() {
    if (actionBlcok) {
        const auto block = actionBlcok;   // the block may replace itself
        block();
    }
}

// The last top-level object of the nib is taken as the header, and an empty nib gives nullptr. The
// section number plays no part.
ViewPtr TransferListHeaderItemWorker::newHeaderItemView(std::int64_t) {
    const auto objects = platform::ui::Nib::load(headerViewNibName(), nullptr);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<platform::ui::View>(objects.back());
}

void TransferListHeaderItemWorker::updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto header = std::dynamic_pointer_cast<TransferListHeaderView>(view);
    const auto model = std::dynamic_pointer_cast<TransferListHeaderItemWorkerData>(data);
    if (!header || !model) return;
    header->titleLabel->setText(model->title);
    header->rightButton->setHidden(!model->showRightBtn);
    // Assigned even when the model's block is empty, so a view used again does not keep the action
    // of its former section.
    header->actionBlcok = model->actionBlock;
}

// --- Selection

bool TransferListSelectable::isSelectableForItemData(const ItemBaseData& itemData) {
    // The two photo-backup rows are refused because they stand for a service and carry no transfer
    // task to act on.
    const auto type = itemData.getDataType();
    return type != BaseAutoTypeItemData::getDataType<TransferListPhotoBackupItemData>() &&
           type != BaseAutoTypeItemData::getDataType<TransferListPhotoAutoBackupItemData>();
}

// --- TransferListWorker

TransferListWorker::TransferListWorker(const std::shared_ptr<TransferListWorkerDelegate>& delegate,
                                       std::int64_t folderId, std::int64_t systemFolderId)
    : curFolderId(folderId), curSystemFolderId(systemFolderId), lwDelegate(delegate) {}

TransferListWorker::~TransferListWorker() = default;

// The keys must cover the data types placed in the sections, since a row finds its worker through
// its type. shared_from_this needs an owning shared_ptr, so this cannot run from the constructor.
ItemWorkerMap TransferListWorker::constructItemWorkerMap() {
    ItemWorkerMap map;
    const auto self = shared_from_this();
    map[BaseAutoTypeItemData::getDataType<TransferListItemData>()] =
        std::make_shared<TransferListItemWorker>(std::static_pointer_cast<TransferListItemWorkerDelegate>(self));
    map[BaseAutoTypeItemData::getDataType<TransferListHeaderItemData>()] =
        std::make_shared<TransferListHeaderItemWorker>(std::static_pointer_cast<TransferListHeaderItemWorkerDelegate>(self));
    map[BaseAutoTypeItemData::getDataType<SingleSelectItemData>()] = std::make_shared<SingleSelectItemWorker>();
    map[BaseAutoTypeItemData::getDataType<TransferListPhotoBackupItemData>()] =
        std::make_shared<TransferListPhotoBackupItemWorker>();
    map[BaseAutoTypeItemData::getDataType<TransferListPhotoAutoBackupItemData>()] =
        std::make_shared<TransferListPhotoAutoBackupItemWorker>();
    return map;
}

// Builds the row of buttons shown under an open task. The operations are chosen from the task's
// state at this moment, so a later change of state needs a new row.
std::shared_ptr<SingleSelectItemData> TransferListWorker::makeOperRow(const ObjectPtr& task) {
    auto model = std::make_shared<SingleSelectItemWorkerData>();
    model->opDelegate = std::static_pointer_cast<OperDelegate>(shared_from_this());
    addOperForData(*model, task);
    return std::make_shared<SingleSelectItemData>(std::move(model));
}

// Looks for the section object itself in the current list. The section can exist, rows included,
// without being shown, and once the list data has expired the answer is false.
bool TransferListWorker::isPhotoBackupSectionShown() const {
    const auto data = curListData.lock();
    if (!data || !photoBackupListSec_) return false;
    return std::find(data->sectionDataList.begin(), data->sectionDataList.end(), photoBackupListSec_) !=
           data->sectionDataList.end();
}

std::shared_ptr<ListWorkerData> TransferListWorker::constructItemDataList() {
    // Has to be asked before curListData is replaced below; the new, empty list would answer false
    // and the backup section would vanish on each rebuild.
    const bool hadBackup = isPhotoBackupSectionShown();
    auto data = std::make_shared<ListWorkerData>();
    curListData = data;
    if (hadBackup) data->sectionDataList.push_back(photoBackupListSec_);
    normalListSec = std::make_shared<SectionWorkerData>();
    failListSec = std::make_shared<SectionWorkerData>();
    sigSelItemData.reset();
    std::vector<ObjectPtr> failed;
    // Kept apart because lastSelIwData is replaced inside the loop. Row models are made anew on
    // each build, so the task is what identifies the open row.
    const auto openTask = lastSelIwData ? lastSelIwData->transferTask : nullptr;
    for (const auto& task : sourceList()) {
        auto model = std::make_shared<TransferListItemWorkerData>();
        model->transferTask = task;
        const bool isError = checkIsErrorTransferTask(task);
        auto& section = isError ? *failListSec : *normalListSec;
        if (isError) failed.push_back(task);
        section.itemDataList.push_back(TransferListItemData::initWithItemWorkerData(model));
        // Reopens the row that was open before the rebuild. The operations row goes directly
        // behind its task in the same section, even if the task has meanwhile moved to the failed
        // one.
        if (openTask && task == openTask) {
            model->isSingleSelect = true;
            lastSelIwData = model;
            sigSelItemData = makeOperRow(task);
            section.itemDataList.push_back(sigSelItemData);
        }
    }
    // The failed section gets a header only when it has tasks; three failures read "传输失败(3)".
    if (!failed.empty()) {
        auto header = std::make_shared<TransferListHeaderItemWorkerData>();
        header->title = "传输失败(" + std::to_string(failed.size()) + ")";
        header->showRightBtn = true;
        const std::weak_ptr<TransferListWorker> weak = shared_from_this();
        // The worker owns the failed section and through it this block, so it is captured weakly.
        // The list of tasks is copied: the button restarts those that had failed when the list was
        // built.
        header->actionBlock = [weak, failed] {
            if (const auto self = weak.lock()) self->restartAllFailTasks(failed);
        };
        failListSec->headerData = std::make_shared<TransferListHeaderItemData>(std::move(header));
    }
    // Both sections are added even when empty, so their order is fixed: indices 0 and 1, or 1 and
    // 2 behind the backup section.
    data->sectionDataList.push_back(normalListSec);
    data->sectionDataList.push_back(failListSec);
    setListWorkerData(data);
    return data;
}

void TransferListWorker::didSelectItem(const CellPtr& cell, const IndexPath& indexPath) {
    BaseListWorker::didSelectItem(cell, indexPath);
    // Operations and backup rows yield no model, so tapping them does not reach the delegate from
    // here.
    const auto model = transferRowModel(itemDataForIndex(indexPath));
    if (!model) return;
    if (const auto delegate = lwDelegate.lock()) delegate->didSelectTransferingData(model, indexPath);
}

// Decides which section a task belongs to, both when the list is built and when a row is looked up
// later, so the two must keep using the same test.
bool TransferListWorker::checkIsErrorTransferTask(const ObjectPtr& task) {
    if (const auto download = std::dynamic_pointer_cast<DownloadObject>(task)) {
        const auto state = download->state();
        return state == 6 || state == 7;
    }
    if (const auto upload = std::dynamic_pointer_cast<UploadObject>(task)) {
        const auto state = upload->state();
        return state == 6 || state == 7;
    }
    return false;
}

// Running or waiting tasks can be paused; paused ones can be started. Of the failures, a download
// can be started again from state 6 and an upload from state 7. An upload in state 6, whose source
// file was not found, and a download in state 7, out of space, offer removal alone.
std::vector<std::uint64_t> TransferListWorker::transferOperTypes(bool isDownload, std::int64_t state) {
    if (state == 2 || state == 3) return {kTransferOperPause, kTransferOperRemove};
    if (state == 4 || state == (isDownload ? 6 : 7)) return {kTransferOperStart, kTransferOperRemove};
    return {kTransferOperRemove};
}

void TransferListWorker::addOperForData(SingleSelectItemWorkerData& data, const ObjectPtr& task) {
    // The default for a task that is neither download nor upload: it can still be removed.
    std::vector<std::uint64_t> types{kTransferOperRemove};
    if (const auto download = std::dynamic_pointer_cast<DownloadObject>(task))
        types = transferOperTypes(true, download->state());
    else if (const auto upload = std::dynamic_pointer_cast<UploadObject>(task))
        types = transferOperTypes(false, upload->state());
    for (const auto type : types) {
        if (type == kTransferOperRemove)
            data.addOper(type);
        else
            data.addOperWithState(type, 0);
    }
}

void TransferListWorker::restartAllFailTasks(const std::vector<ObjectPtr>& tasks) {
    TransferTaskList list;
    // Objects that are not transfer tasks are left out, and the rest are resumed in one call, in
    // their order in the list.
    for (const auto& task : tasks)
        if (auto transfer = transferTaskOf(task)) list.push_back(std::move(transfer));
    TransferListManager::instance().resumeList(list);
}

// The delegate gets just the operation's number. The task it applies to is the one announced
// earlier through didSingleSelectFile.
void TransferListWorker::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    if (!oper) return;
    if (const auto delegate = lwDelegate.lock()) delegate->onClickOper(oper->operType());
}

// Compares section pointers, not contents. The index must be looked up afresh, as showing or
// hiding the backup section shifts those behind it.
std::optional<std::int64_t> TransferListWorker::sectionIndexOf(const std::shared_ptr<SectionWorkerData>& section) const {
    const auto data = curListData.lock();
    if (!data || !section) return std::nullopt;
    const auto at = std::find(data->sectionDataList.begin(), data->sectionDataList.end(), section);
    if (at == data->sectionDataList.end()) return std::nullopt;
    return static_cast<std::int64_t>(at - data->sectionDataList.begin());
}

// The index counts every row of the section, the operations row too, so a task below an open one
// is found one place further down.
std::optional<std::int64_t> TransferListWorker::rowOfTask(const SectionWorkerData& section, const ObjectPtr& task) {
    for (std::size_t i = 0; i < section.itemDataList.size(); ++i) {
        const auto model = transferRowModel(section.itemDataList[i]);
        if (model && model->transferTask == task) return static_cast<std::int64_t>(i);
    }
    return std::nullopt;
}

// Moves the operations row to a newly opened task. The old row has to go before the new position
// is computed: with rows A, operations, B, task B is at 2, but after the removal at 1, and its
// operations row goes in at 2.
void TransferListWorker::onSingleSelectData(const std::shared_ptr<TransferListItemWorkerData>& data) {
    if (lastSelIwData && lastSelIwData != data) lastSelIwData->isSingleSelect = false;
    if (sigSelItemData) {
        // Both sections are searched because the task may have failed or recovered since the row
        // was put in.
        for (const auto& section : {normalListSec, failListSec})
            if (section) std::erase(section->itemDataList, ItemDataPtr(sigSelItemData));
    }
    sigSelItemData.reset();
    lastSelIwData = data;
    const auto task = data ? data->transferTask : nullptr;
    const auto indexPath = indexPathForTaskID(task);
    // A task not found in the list gets no operations row, though the delegate is still told, with
    // an empty index path.
    if (indexPath) {
        const auto& section = checkIsErrorTransferTask(task) ? failListSec : normalListSec;
        sigSelItemData = makeOperRow(task);
        section->itemDataList.insert(section->itemDataList.begin() + indexPath->row + 1, sigSelItemData);
    }
    // The path names the task's row; the operations row is the one after it.
    if (const auto delegate = lwDelegate.lock()) delegate->didSingleSelectFile(task, indexPath);
}

void TransferListWorker::onCancelSingleSelect() {
    // The flag and the section are reached through lastSelIwData, so it may be reset only after
    // this block.
    if (lastSelIwData) {
        lastSelIwData->isSingleSelect = false;
        const auto& section = checkIsErrorTransferTask(lastSelIwData->transferTask) ? failListSec : normalListSec;
        if (section && sigSelItemData) std::erase(section->itemDataList, ItemDataPtr(sigSelItemData));
    }
    lastSelIwData.reset();
    sigSelItemData.reset();
    // Sent even when nothing was open.
    if (const auto delegate = lwDelegate.lock()) delegate->didCancelSingleSelect();
}

// The task's current state picks the one section that is searched. A task whose state has crossed
// between normal and failed since the list was built is therefore not found until the next
// rebuild.
std::optional<IndexPath> TransferListWorker::indexPathForTaskID(const ObjectPtr& task) const {
    const auto& section = checkIsErrorTransferTask(task) ? failListSec : normalListSec;
    const auto sectionIndex = sectionIndexOf(section);
    if (!sectionIndex) return std::nullopt;
    const auto row = rowOfTask(*section, task);
    if (!row) return std::nullopt;
    return IndexPath::forRow(*row, *sectionIndex);
}

std::optional<IndexPath> TransferListWorker::getIndexForTask(const ObjectPtr& task) const {
    // A null task would otherwise match a row whose transferTask is null.
    if (!task) return std::nullopt;
    return indexPathForTaskID(task);
}

ObjectPtr TransferListWorker::transTaskAtIndex(const std::optional<IndexPath>& indexPath) {
    if (!indexPath) return nullptr;
    // Paths to operations or backup rows give nullptr as well.
    const auto model = transferRowModel(itemDataForIndex(*indexPath));
    return model ? model->transferTask : nullptr;
}

// Paths without a task are skipped, so the result can be shorter than the input and must not be
// matched to it by position.
std::vector<ObjectPtr> TransferListWorker::getTasksFromIndexes(const std::vector<IndexPath>& indexes) {
    std::vector<ObjectPtr> tasks;
    for (const auto& indexPath : indexes)
        if (auto task = transTaskAtIndex(indexPath)) tasks.push_back(std::move(task));
    return tasks;
}

// --- The photo-backup section

const std::shared_ptr<SectionWorkerData>& TransferListWorker::photoBackupListSec() {
    // Built once, on first use, with no rows in it. The two row items are kept in members, and the
    // update methods below move them in and out of the section, so their models and blocks survive
    // while hidden.
    if (!photoBackupListSec_) {
        photoBackupListSec_ = std::make_shared<SectionWorkerData>();
        auto automatic = std::make_shared<TransferListPhotoAutoBackupItemWorkerData>();
        // The worker owns the item that holds this block, hence the weak reference.
        const std::weak_ptr<TransferListWorker> weak = shared_from_this();
        automatic->actionBlock = [weak](const std::shared_ptr<platform::ui::Button>& button) {
            const auto self = weak.lock();
            if (const auto delegate = self ? self->lwDelegate.lock() : nullptr) delegate->didClickAutoBackupIcon(button);
        };
        photoAutoBackupItemData = std::make_shared<TransferListPhotoAutoBackupItemData>(std::move(automatic));
        auto manual = std::make_shared<TransferListPhotoBackupItemWorkerData>();
        // The block is stored in the very model it writes to; a strong pointer would make the
        // model own itself.
        const std::weak_ptr<TransferListPhotoBackupItemWorkerData> weakManual = manual;
        manual->actionBlock = [weakManual](std::int64_t state) {
            // Stored on the main thread: the service answers on its own queue.
            platform::RunLoop::main().post([weakManual, state] {
                if (const auto model = weakManual.lock()) model->backupState = state;
            });
        };
        photoManualBackupItemData = std::make_shared<TransferListPhotoBackupItemData>(std::move(manual));
    }
    return photoBackupListSec_;
}

void TransferListWorker::updatePhotoManualBackupProgressTipDisplay(std::int64_t taskCount, std::int64_t state,
                                                                   const std::function<void(bool)>& finished) {
    const auto& section = photoBackupListSec();
    // Read before anything changes: it picks the branch below and is the value given to finished,
    // which thus tells whether the section was there before this call.
    const bool shown = isPhotoBackupSectionShown();
    const auto data = curListData.lock();
    const ItemDataPtr manual = photoManualBackupItemData;
    auto fill = [&] {
        // The manual row is the section's last one. Comparing with the back keeps repeated updates
        // from adding it again.
        if (section->itemDataList.empty() || section->itemDataList.back() != manual) section->itemDataList.push_back(manual);
        photoManualBackupItemData->itemWorkerData->backupCount = taskCount;
        photoManualBackupItemData->itemWorkerData->backupState = state;
    };
    if (shown && taskCount > 0) {
        fill();
    } else if (shown) {
        if (!section->itemDataList.empty() && section->itemDataList.back() == manual) section->itemDataList.pop_back();
        // The section leaves the list with its last row; if the automatic row is still there, it
        // stays.
        if (section->itemDataList.empty()) std::erase(data->sectionDataList, section);
    } else if (taskCount > 0 && data) {
        // Inserting at the front moves the normal and failed sections down by one. With no section
        // shown and a count of 0, none of the branches runs and the list stays as it is.
        data->sectionDataList.insert(data->sectionDataList.begin(), section);
        fill();
    }
    if (finished) finished(shown);
}

void TransferListWorker::updatePhotoAutoBackupProgress(std::int64_t count, std::int64_t autoBackupState,
                                                       std::int64_t userActionState) {
    const auto& section = photoBackupListSec();
    const bool shown = isPhotoBackupSectionShown();
    const auto data = curListData.lock();
    // A count of 0 hides the row unless the user paused the backup, so the button to resume stays
    // within reach. An autoBackupState of 0 hides it regardless: a count of 5 does not help.
    const bool hidden = (count < 1 && userActionState != 1) || autoBackupState == 0;
    const ItemDataPtr automatic = photoAutoBackupItemData;
    if (hidden) {
        if (!shown) return;
        // The automatic row, when present, is the first one; a manual row behind it is left alone.
        if (!section->itemDataList.empty() && section->itemDataList.front() == automatic)
            section->itemDataList.erase(section->itemDataList.begin());
        if (section->itemDataList.empty()) std::erase(data->sectionDataList, section);
        return;
    }
    if (!shown) {
        // Without list data there is nowhere to show the section, and the model is left unchanged.
        if (!data) return;
        data->sectionDataList.insert(data->sectionDataList.begin(), section);
    }
    auto& model = *photoAutoBackupItemData->itemWorkerData;
    model.backupCount = count;
    model.userActionState = userActionState;
    // Without a service the two conditions keep their previous values.
    if (const auto services = transfer_backup::photoBackup()) {
        model.shouldCharge = services->autoShouldCharge();
        model.canUseNetWork = services->autoCanUseNetWork();
    }
    // Goes in front of the manual row, and only if it is not there yet, since this method runs
    // again for each progress change.
    if (section->itemDataList.empty() || section->itemDataList.front() != automatic)
        section->itemDataList.insert(section->itemDataList.begin(), automatic);
}

std::optional<IndexPath> TransferListWorker::getIndexForPhotoManualBackUpTips() const {
    // Reads the member directly, so asking for the index does not create the section; a section
    // not built or not shown gives nullopt.
    const auto index = sectionIndexOf(photoBackupListSec_);
    if (!index) return std::nullopt;
    return IndexPath::forRow(0, *index);
}
