/*
 * Shows the files shared with the user and the files the user has shared as two tables, in phone
 * and tablet forms, with their rows and option bars. Row layouts registered here borrow the parts
 * of the file list's row and add a sender label or a cancel button; updateCell fills them in and
 * layoutSubviewsFrame fits them to the width. When a list appears it puts the switcher's title
 * strip over its table. Bar buttons are tied together by tags: setBarItemEnable picks the ones to
 * offer and toolbarItemClicked acts on them. The outcome of a save arrives as a notification,
 * while the end of a cancelled share arrives in a callback that removes the rows. Folders opened
 * from either list use the received list's folder screens.
 */
#include "share/screens/ShareListTables.h"

#include <algorithm>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/alerts/BlockingAlert.h"
#include "discovery/MsgManagerCenter.h"
#include "files/FileSystemManager.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toolbar.h"
#include "share/screens/ShareScreensCommon.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperNotifications.h"

// The third argument names the parent class, so the chain of strings has to follow the parents
// that the callSuper calls below use. The tablet switcher passes two of these names to makeScreen
// as plain strings; renaming a class means changing both places.
CV_REGISTER_CLASS(ReceiveShareListController, "ReceiveShareListController", "FileBrowserController");
CV_REGISTER_CLASS(ReceiveShareListController_iPad, "ReceiveShareListController_iPad", "ReceiveShareListController");
CV_REGISTER_CLASS(ReceiveShareListController_Folder, "ReceiveShareListController_Folder", "ReceiveShareListController");
CV_REGISTER_CLASS(ReceiveShareListController_Folder_iPad, "ReceiveShareListController_Folder_iPad",
                  "ReceiveShareListController_Folder");
CV_REGISTER_CLASS(SendShareListController, "SendShareListController", "FileBrowserController");
CV_REGISTER_CLASS(SendShareListController_iPad, "SendShareListController_iPad", "SendShareListController");

using platform::Color;
using platform::Rect;

namespace {

// Tags tie a bar button to its action: optionToolbarItems creates the buttons with them,
// setBarItemEnable passes on the ones to offer, and toolbarItemClicked compares them. Save and
// cancel share are handled in this code, the other three go on to FileBrowserController.
constexpr std::int64_t kTagSave = 1;
constexpr std::int64_t kTagSelectAll = 8;
constexpr std::int64_t kTagCancelSelect = 9;
constexpr std::int64_t kTagDownload = 15;
constexpr std::int64_t kTagCancelShare = 22;

// Takes over the parts of a file row built by the file list's layout.
void adoptFileRowParts(ShareFileCell& cell) {
    // If the layout can't be built the cell stays without these parts, which is why code that uses
    // the labels and buttons checks many of them for null first.
    const auto base = platform::ui::Nib::instantiate<ShareFileCell>("FileListCell");
    if (!base) return;
    // Walks a copy of the subview list, because adding a view to another parent takes it out of
    // the list being walked.
    for (const auto& part : std::vector(base->contentView()->subviews())) cell.contentView()->addSubview(part);
    cell.iconView = base->iconView;
    cell.nameLabel = base->nameLabel;
    cell.prepTimeLabel = base->prepTimeLabel;
    cell.fileSizeLabel = base->fileSizeLabel;
    cell.progressView = base->progressView;
    cell.shareLabel = base->shareLabel;
    cell.startFavorite = base->startFavorite;
    cell.dlProgressView = base->dlProgressView;
    cell.playingImgView = base->playingImgView;
    cell.lineImgView = base->lineImgView;
    cell.downButton = base->downButton;
    cell.selectButton = base->selectButton;
    cell.customBackground = base->customBackground;
    cell.heartedIconButton = base->heartedIconButton;
    cell.shareType = base->shareType;
    cell.shareStatus = base->shareStatus;
    cell.bottomLine = base->bottomLine;
    cell.oriNameLabelTop = base->oriNameLabelTop;
    cell.oriNameLabelHigh = base->oriNameLabelHigh;
    cell.oriTimeLabelWidth = base->oriTimeLabelWidth;
    // The single-select button is hidden rather than handed over: the new cell gets the view among
    // its subviews, but no pointer to it is set here.
    if (const auto single = base->singleSelBtn.lock()) single->setHidden(true);
    if (cell.shareType) cell.shareType->setHidden(true);
    if (cell.shareStatus) cell.shareStatus->setHidden(true);
    // The cell was made in code and not loaded from a layout, so this hook has to be called by
    // hand, and last, once the parts it may touch are in place.
    cell.awakeFromNib();
}

template <class Cell>
platform::ui::Nib::Objects buildShareRow(const std::string& identifier) {
    // The result holds exactly one object, a Cell. buildReceivedRow and buildSentRow rely on this
    // when they take the front element and cast it without a check.
    auto cell = std::make_shared<Cell>(identifier);
    adoptFileRowParts(*cell);
    return {cell};
}

platform::ui::Nib::Objects buildReceivedRow(const std::string& identifier) {
    auto objects = buildShareRow<ReceiveShareListCell>(identifier);
    const auto cell = std::static_pointer_cast<ReceiveShareListCell>(objects.front());
    // The position and width are just a start: ReceiveShareListCell::layoutSubviewsFrame moves the
    // label behind the time and size texts once these are known.
    cell->userLabel = std::make_shared<platform::ui::Label>(Rect(76, ShareFileCell::kDetailTop, 200, 18));
    cell->userLabel->setFont(platform::Font::system(11));
    cell->userLabel->setTextColor(Color::rgb(153, 153, 153));
    cell->contentView()->addSubview(cell->userLabel);
    return objects;
}

platform::ui::Nib::Objects buildSentRow(const std::string& identifier) {
    auto objects = buildShareRow<MyShareListCell>(identifier);
    const auto cell = std::static_pointer_cast<MyShareListCell>(objects.front());
    cell->cancelShareBtn = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(228, 15, 50, 30));
    // The flexible left margin keeps the button at the right edge when the row grows;
    // layoutSubviewsFrame then sets the exact place from the row's width.
    cell->cancelShareBtn->setAutoresizingMask(platform::ui::View::FlexibleLeftMargin);
    cell->cancelShareBtn->setTitle("取消分享");
    cell->cancelShareBtn->titleLabel()->setFont(platform::Font::system(11));
    cell->cancelShareBtn->setTitleColor(Color::rgb(59, 143, 229));
    cell->contentView()->addSubview(cell->cancelShareBtn);
    return objects;
}

// Phone and tablet rows are built alike and differ here in their reuse identifier. Their different
// widths come from prepareForReuse, which asks the device.
CV_REGISTER_NIB("ReceiveShareListCell", [](const auto&) { return buildReceivedRow("ReceiveShareListCell"); });
CV_REGISTER_NIB("ReceiveShareListCell_iPad", [](const auto&) { return buildReceivedRow("ReceiveShareListCell_iPad"); });
CV_REGISTER_NIB("MyShareListCell", [](const auto&) { return buildSentRow("MyShareListCell"); });
CV_REGISTER_NIB("MyShareListCell_iPad", [](const auto&) { return buildSentRow("MyShareListCell_iPad"); });

// The option tags a selection of `selected` of `rows` rows shows after the leading ones.
std::vector<std::int64_t> selectionTags(std::vector<std::int64_t> tags, std::size_t selected, std::size_t rows) {
    // With 2 of 5 rows selected the list ends in "select all" (8), with 5 of 5 in "cancel
    // selection" (9). An empty table counts as fully selected, since 0 equals 0, and gets 9 too.
    if (selected == rows)
        tags.push_back(kTagCancelSelect);
    else
        tags.push_back(kTagSelectAll);
    return tags;
}

std::shared_ptr<platform::ui::View> emptyTitleView() {
    return std::make_shared<platform::ui::View>(Rect(0, 0, 320, 44));
}

// Adds the strip (at its own frame) to the screen's view and puts the table under it; the table's
// height is returned.
double placeStripAndTable(platform::ui::View& view, platform::ui::TableView& table,
                          const std::shared_ptr<platform::ui::View>& strip, double firstRowHeight) {
    // Without a strip the table keeps its top edge and just reaches down to the bottom of the
    // view.
    Rect frame = table.frame();
    frame.size.height = view.bounds().height() - frame.y();
    if (strip) {
        // The table lies under the bar and the strip as the browser's tables do: its first row is
        // the blank spacer that the bar covers, so the first file row starts right under the strip.
        frame.origin.y = std::max(0.0, strip->frame().maxY() - firstRowHeight);
        // The height has to be worked out again because the top has moved. For a strip ending at
        // 104, a first row of 64 and a view 568 high, the table starts at 40 and is 528 high, so
        // the first file row begins at 40 + 64 = 104.
        frame.size.height = view.bounds().height() - frame.y();
        view.addSubview(strip);
    }
    table.setFrame(frame);
    return frame.height();
}

}  // namespace

// --- Switchers

ShareControl& ShareControl::instance() {
    // Created on first use and not deleted, so the switcher outlives any screen that still refers
    // to it while the program shuts down. The tablet switcher below is a separate object with its
    // own state.
    static auto* control = new ShareControl();
    return *control;
}

ShareControl_iPad& ShareControl_iPad::instance() {
    static auto* control = new ShareControl_iPad();
    return *control;
}

// The name must be one registered at the top of this code. The received list's id is given for
// both id arguments, which makes the screen show the list itself rather than a folder in it.
ShareBaseControl::ControllerPtr ShareControl_iPad::getReceiveShareListController() {
    return makeScreen("ReceiveShareListController_iPad", kReceivedListId, kReceivedListId);
}

ShareBaseControl::ControllerPtr ShareControl_iPad::getSendShareListController() {
    return makeScreen("SendShareListController_iPad", kSentListId, kSentListId);
}

void ShareControl_iPad::drawWithOriginX(double x) {
    if (!shareTitleView || !shareScrollView) return;
    const auto count = getTitleCount();
    // The marker is as wide as one title: 320 points with 2 titles give 160. With no titles the
    // width is 0, which avoids a division by zero.
    const double width = count == 0 ? 0 : shareTitleView->bounds().width() / static_cast<double>(count);
    shareScrollView->setFrame({x, shareTitleView->bounds().height() - 4, width, 3});
}

void ShareControl_iPad::drawLineWithOriginX(double x) {
    if (!shareTitleView) return;
    auto line = std::make_shared<platform::ui::View>(
        Rect(x, shareTitleView->bounds().height() - 1, shareTitleView->bounds().width(), 1));
    line->setBackgroundColor(Color::rgb(195, 195, 195));
    shareTitleView->addSubview(line);
    shareTitleView->bringSubviewToFront(line.get());
}

// --- Cells

ReceiveShareListCell::ReceiveShareListCell(std::string reuseIdentifier) : ShareFileCell(std::move(reuseIdentifier)) {}

// Puts back the row and name label frames for the device, as a reused row still has the frames of
// its last use. The name label's left edge is also where layoutSubviewsFrame starts to place the
// sender.
void ReceiveShareListCell::prepareForReuse() {
    ShareFileCell::prepareForReuse();
    const bool tablet = platform::Device::isTablet();
    setFrame({0, 0, tablet ? 257.0 : 320.0, 60});
    if (nameLabel) nameLabel->setFrame(tablet ? Rect(65, 10, 140, 20) : Rect(76, 10, 206, 21));
}

void ReceiveShareListCell::layoutSubviewsFrame() {
    if (!userLabel) return;
    // On the time and size line, after whichever of them is shown.
    double left = nameLabel ? nameLabel->frame().x() : 76;
    // Used when neither the time nor the size is shown; otherwise the sender takes the top of the
    // last visible one.
    double top = kDetailTop;
    for (const auto& label : {prepTimeLabel, fileSizeLabel})
        if (label && !label->isHidden() && !label->text().empty()) {
            // Taking the maximum puts the sender behind whichever text ends further right. If the
            // time ends at 150 and the size at 200, it starts at 200 plus kSizeGap.
            left = std::max(left, label->frame().maxX() + kSizeGap);
            top = label->frame().y();
        }
    const double right = contentView()->bounds().width() - 8;
    userLabel->setNumberOfLines(1);
    // On a narrow row with long texts the space left may be negative, so the width stops at 0 and
    // the sender vanishes instead of getting an invalid frame.
    userLabel->setFrame({left, top, std::max(0.0, right - left), 18});
}

MyShareListCell::MyShareListCell(std::string reuseIdentifier) : ShareFileCell(std::move(reuseIdentifier)) {}

// Giving the name label its width back matters here: layoutSubviewsFrame can make it narrower but
// not wider, so without this a reused row would keep a shortened name.
void MyShareListCell::prepareForReuse() {
    ShareFileCell::prepareForReuse();
    const bool tablet = platform::Device::isTablet();
    setFrame({0, 0, tablet ? 257.0 : 320.0, 60});
    if (nameLabel) nameLabel->setFrame(tablet ? Rect(65, 10, 140, 20) : Rect(81, 12, 188, 21));
}

void MyShareListCell::layoutSubviewsFrame() {
    if (!cancelShareBtn) return;
    const double width = contentView()->bounds().width();
    cancelShareBtn->setFrame({width - 58, 15, 50, 30});
    // A visible button starts at width - 58, so the texts end 4 points before it; a hidden one
    // leaves them room up to 8 points from the edge. In a row 320 wide the limit is 258, and a
    // name label from 81 to 269 is cut from 188 to 177. With the button hidden the limit is 312
    // and the label stays as it is.
    const double limit = cancelShareBtn->isHidden() ? width - 8 : width - 62;
    for (const auto& label : {nameLabel, prepTimeLabel, fileSizeLabel}) {
        if (!label || label->frame().maxX() <= limit) continue;
        Rect frame = label->frame();
        frame.size.width = std::max(0.0, limit - frame.x());
        label->setFrame(frame);
    }
}

// Hides the button while the row is being edited. layoutSubviewsFrame reads that hidden state, so
// the next layout uses the wider limit for the texts.
void MyShareListCell::setEditing(bool editing, bool animated) {
    ShareFileCell::setEditing(editing, animated);
    if (cancelShareBtn) cancelShareBtn->setHidden(editing);
}

// --- Received

class ReceiveShareListController::Sorter : public SortFileListDelegate {
public:
    // The screen owns this object through sorter_, so a strong pointer back would keep both alive
    // for good. With the weak one, a sort that ends after the screen is gone is simply dropped.
    explicit Sorter(std::weak_ptr<ReceiveShareListController> screen) : screen_(std::move(screen)) {}
    void sortFileListResult(const CAFileList& list) override {
        if (const auto screen = screen_.lock()) screen->sortFileListResult(list);
    }

private:
    std::weak_ptr<ReceiveShareListController> screen_;
};

// Ends the observation even if the screen goes away without viewDidDisappear having run.
ReceiveShareListController::~ReceiveShareListController() { removeShareNotify(); }

// The system folder also becomes the parent folder. Set these ids before the screen loads or
// appears, as the footer and the option bar compare currentFolderId with the list's id.
void ReceiveShareListController::initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId) {
    currentFolderId = folderId;
    currentSFolderId = systemFolderId;
    parentFolderId = systemFolderId;
}

void ReceiveShareListController::viewDidLoad() {
    callSuper(typeid(FileBrowserController), "viewDidLoad", [&] { FileBrowserController::viewDidLoad(); });
    isDeleteItem = false;
    // Done after the base class has loaded, so that a button it has put there is removed and not
    // added again afterwards.
    navigationItem()->setRightBarButtonItem(nullptr);
    if (myToolbar) myToolbar->setHidden(true);
}

void ReceiveShareListController::placeTitleStrip() {
    // Both the view and the table are used without a null check, so call this once the view has
    // loaded. The table's new height is kept in tableHeight.
    tableHeight = placeStripAndTable(*view(), *myTableView, getChangeView(), getFirstCellHeight());
}

void ReceiveShareListController::viewWillAppear(bool animated) {
    callSuper(typeid(FileBrowserController), "viewWillAppear", [&](bool a) { FileBrowserController::viewWillAppear(a); }, animated);
    // Observing starts here and stops in viewDidDisappear, so a hidden list doesn't show toasts
    // for saves. The base class runs first, and the strip comes last so that the table's final
    // frame is the one set here.
    addShareNotify();
    if (!platform::Device::isTablet()) setTitle("我的分享");
    placeTitleStrip();
}

void ReceiveShareListController::viewDidDisappear(bool animated) {
    callSuper(typeid(FileBrowserController), "viewDidDisappear", [&](bool a) { FileBrowserController::viewDidDisappear(a); }, animated);
    removeShareNotify();
}

std::shared_ptr<platform::ui::View> ReceiveShareListController::getChangeView() {
    return ShareControl::instance().getTitleViewWithController(self());
}

// placeStripAndTable takes this height off the strip's bottom edge to find the table's top, so it
// must match the blank first row of the table.
double ReceiveShareListController::getFirstCellHeight() {
    return platform::Device::systemVersionAtLeast("7.0") ? 64 : 44;
}

void ReceiveShareListController::setFooterControlView() {
    // The top list gets no footer from the base class. A folder opened from it has an id of its
    // own and does.
    if (currentFolderId != sharescreens::kReceivedListId) FileBrowserController::setFooterControlView();
}

std::string ReceiveShareListController::shortDateFormType(const std::optional<platform::Date>& date) {
    // A missing date gives an empty text, which layoutSubviewsFrame then skips when it places the
    // sender.
    return APIUtil::stringFromDate(date).value_or("");
}

void ReceiveShareListController::updateCell(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file) {
    FileBrowserController::updateCell(cell, file);
    // The base class has already filled the row. A cell of another type keeps that content, and
    // only received rows get the changes below.
    const auto row = std::dynamic_pointer_cast<ReceiveShareListCell>(cell);
    if (!row || !file) return;
    if (const auto received = std::dynamic_pointer_cast<CARespBeSharedFile>(file)) {
        // Without a share date the time text set by the base class stays.
        if (received->shareDate) row->prepTimeLabel->setText(shortDateFormType(received->shareDate));
        // A file of another user: no star of the user's own.
        if (row->startFavorite) row->startFavorite->setHidden(true);
        if (row->userLabel) row->userLabel->setText("来自" + received->ownerAccount);
    } else {
        // Files inside a shared folder may come as plain files with no sender. The label is
        // cleared on purpose, since a reused row could still show the sender of another file.
        row->prepTimeLabel->setText(shortDateFormType(file->createDate));
        if (row->userLabel) row->userLabel->setText("");
    }
}

BaseFileController::BarItems ReceiveShareListController::toolbarNormalItems() {
    return toolbarItemsWithLeftImgNameCenterTitles(std::nullopt, {"所有者", "大小", "日期"}, std::nullopt);
}

void ReceiveShareListController::segmentItemSelected(std::int64_t index) {
    // Indexed by the position of the title in toolbarNormalItems: owner (0) sorts by 8, size (1)
    // by 3 and date (2) by 1. Change the titles and this table together.
    static const std::int64_t kSorts[] = {8, 3, 1};
    if (fileLists.empty() || index < 0 || index > 2) return;
    // Made on the first sort and used again for later ones; the result comes back through it to
    // sortFileListResult.
    if (!sorter_) sorter_ = std::make_shared<Sorter>(std::static_pointer_cast<ReceiveShareListController>(self()));
    FileSystemManager::instance().sortFileListWithFolder(fileLists, currentFolderId, currentSFolderId, kSorts[index], 0,
                                                         sorter_);
}

BaseFileController::BarItems ReceiveShareListController::optionToolbarItems() {
    return {optionItemWithImageName("transfer.png", std::nullopt, kTagSave),
            optionItemWithImageName("toolbar_download.png", std::nullopt, kTagDownload),
            optionItemWithImageName("toolbar_selectall.png", std::nullopt, kTagSelectAll),
            optionItemWithImageName("toolbar_cancel.png", std::nullopt, kTagCancelSelect)};
}

void ReceiveShareListController::setBarItemEnable() {
    const auto files = getSelectFiles();
    std::vector<std::int64_t> tags;
    // Saving is offered in the top list but not inside a shared folder. With 2 of 5 downloadable
    // files selected, the top list offers 1, 15 and 8, a folder 15 and 8.
    if (currentFolderId == sharescreens::kReceivedListId) tags.push_back(kTagSave);
    if (!files.empty() && FileSystemManager::canDownload(&files)) tags.push_back(kTagDownload);
    addOptionItems(selectionTags(tags, files.size(), getDataArrayCount()));
}

void ReceiveShareListController::toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) {
    if (tag == kTagSave) {
        saveSelected();
        return;
    }
    FileBrowserController::toolbarItemClicked(tag, event);
}

void ReceiveShareListController::saveSelected() {
    const auto files = getSelectFiles();
    // This check has to come before the progress is shown: with no file there is no request, so no
    // result would arrive to hide it.
    if (files.empty()) return;
    showWaitProgressWithTip("转存中...");
    // Sends one request per file without waiting. The outcome comes later as
    // FSMBEShareFileTransferNotification and is handled by transfBeSharedFileResult.
    for (const auto& file : files) FileSystemManager::instance().transferBeShareFiles(file->fileId, -11);
}

void ReceiveShareListController::transfBeSharedFileResult(const Note& note) {
    const auto error = note.userInfo.at(FSMErrorKey).asObject<FSMErrorObject>();
    // A notification without an error object is treated as error code 0. The wording of the toast
    // and whether it reports success both come from saveOutcome.
    const auto outcome = sharescreens::saveOutcome(error ? error->error.code : 0, true);
    if (waitProgHub) waitProgHub->hide(false);
    if (outcome.ok)
        showOKToast(outcome.text);
    else
        showFailToast(outcome.text);
    setFbState(0);
}

void ReceiveShareListController::addShareNotify() {
    // A set token means the screen is observing already. Without this check a second
    // viewWillAppear would register again and show each outcome twice.
    if (saveToken_) return;
    const std::weak_ptr<ReceiveShareListController> weak = std::static_pointer_cast<ReceiveShareListController>(self());
    saveToken_ = platform::NotificationCenter::defaultCenter().observe(
        FSMBEShareFileTransferNotification, nullptr, [weak](const platform::Notification& note) {
            // The handler touches views, so the work is moved to the main loop whatever thread
            // posted the notification. The note is copied because the reference may not last until
            // then, and the weak pointer is checked late since the screen may close in between.
            platform::RunLoop::main().post([weak, note] {
                if (const auto screen = weak.lock()) screen->transfBeSharedFileResult(note);
            });
        });
}

// Clearing the token also lets addShareNotify register again at the next appearance.
void ReceiveShareListController::removeShareNotify() { saveToken_.reset(); }

std::shared_ptr<FileBrowserController> ReceiveShareListController::getFileBrowserController(const CARespFile& folder) {
    // The screen is built for the folder's own id, which is what turns off the save button and
    // turns on the base footer there.
    auto screen = std::make_shared<ReceiveShareListController_Folder>(folder.fileId, sharescreens::kSentListId);
    screen->folderTitle = folder.fileName;
    return screen;
}

void ReceiveShareListController::folderDidChangeNotification(const Note& note) {
    FileBrowserController::folderDidChangeNotification(note);
    const auto error = note.userInfo.at(FSMErrorKey).asObject<FSMErrorObject>();
    // As with saves, a missing error object counts as success. After a failed change the message
    // stays.
    if (!error || error->error.code == 0) MsgManagerCenter::instance().deleteMessageWithMsg(5);
}

void ReceiveShareListController_iPad::viewDidLoad() {
    callSuper(typeid(ReceiveShareListController), "viewDidLoad", [&] { ReceiveShareListController::viewDidLoad(); });
    // 60 is also the row height that the cells set in prepareForReuse; keep the two equal.
    if (myTableView) myTableView->setRowHeight(60);
    view()->setBackgroundColor(Color::clear());
    setTitle("");
}

void ReceiveShareListController_iPad::viewWillAppear(bool animated) {
    callSuper(typeid(ReceiveShareListController), "viewWillAppear", [&](bool a) { ReceiveShareListController::viewWillAppear(a); }, animated);
    // The phone version skips the title on a tablet, so it is set here, replacing the empty one
    // from viewDidLoad.
    setTitle("我的分享");
}

std::shared_ptr<platform::ui::View> ReceiveShareListController_iPad::getTitleView() { return emptyTitleView(); }

std::shared_ptr<platform::ui::View> ReceiveShareListController_iPad::getChangeView() {
    return ShareControl_iPad::instance().getTitleViewWithController(self());
}

std::string ReceiveShareListController_iPad::shortDateFormType(const std::optional<platform::Date>& date) {
    // updateCell takes both the share date and the creation date through this method, so
    // overriding it is enough to shorten both on the tablet.
    return APIUtil::stringFromDateShort(date).value_or("");
}

BaseFileController::BarItems ReceiveShareListController_iPad::optionToolbarItems() {
    // Other images but the same four tags as on the phone, so setBarItemEnable and
    // toolbarItemClicked work here without changes.
    return {barButtonItemWithImgNameWithHighImg("ipad_shareTranfer.png", "ipad_shareTranfer_h.png", kTagSave),
            barButtonItemWithImgNameWithHighImg("ipad_shareDownload.png", "ipad_shareDownload_h.png", kTagDownload),
            barButtonItemWithImgNameWithHighImg("ipad_selectall.png", "ipad_selectall_h.png", kTagSelectAll),
            barButtonItemWithImgNameWithHighImg("ipad_cancel.png", "ipad_cancel_h.png", kTagCancelSelect)};
}

std::shared_ptr<FileBrowserController> ReceiveShareListController_iPad::getFileBrowserController(const CARespFile& folder) {
    auto screen = std::make_shared<ReceiveShareListController_Folder_iPad>(folder.fileId, sharescreens::kSentListId);
    screen->folderTitle = folder.fileName;
    return screen;
}

void ReceiveShareListController_Folder::viewWillAppear(bool animated) {
    callSuper(typeid(ReceiveShareListController), "viewWillAppear", [&](bool a) { ReceiveShareListController::viewWillAppear(a); }, animated);
    _noHasMore = false;
    // Must follow the call to the parent, which on a phone sets the title of the list and would
    // overwrite the folder's name.
    setTitle(folderTitle);
}

// The parent is the phone's folder screen and not the tablet list, so the row height, background,
// short dates and bar images of the tablet have to be given again in this class.
void ReceiveShareListController_Folder_iPad::viewDidLoad() {
    callSuper(typeid(ReceiveShareListController_Folder), "viewDidLoad", [&] { ReceiveShareListController_Folder::viewDidLoad(); });
    if (myTableView) myTableView->setRowHeight(60);
    view()->setBackgroundColor(Color::clear());
}

std::shared_ptr<platform::ui::View> ReceiveShareListController_Folder_iPad::getTitleView() { return emptyTitleView(); }

std::string ReceiveShareListController_Folder_iPad::shortDateFormType(const std::optional<platform::Date>& date) {
    return APIUtil::stringFromDateShort(date).value_or("");
}

BaseFileController::BarItems ReceiveShareListController_Folder_iPad::optionToolbarItems() {
    return {barButtonItemWithImgNameWithHighImg("ipad_shareTranfer.png", "ipad_shareTranfer_h.png", kTagSave),
            barButtonItemWithImgNameWithHighImg("ipad_shareDownload.png", "ipad_shareDownload_h.png", kTagDownload),
            barButtonItemWithImgNameWithHighImg("ipad_selectall.png", "ipad_selectall_h.png", kTagSelectAll),
            barButtonItemWithImgNameWithHighImg("ipad_cancel.png", "ipad_cancel_h.png", kTagCancelSelect)};
}

std::shared_ptr<FileBrowserController> ReceiveShareListController_Folder_iPad::getFileBrowserController(
    const CARespFile& folder) {
    // A folder in a folder opens in this same class, so the tablet look is kept at any depth.
    auto screen = std::make_shared<ReceiveShareListController_Folder_iPad>(folder.fileId, sharescreens::kSentListId);
    screen->folderTitle = folder.fileName;
    return screen;
}

// --- Sent

SendShareListController::~SendShareListController() = default;

void SendShareListController::initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId) {
    currentFolderId = folderId;
    currentSFolderId = systemFolderId;
    parentFolderId = systemFolderId;
}

void SendShareListController::viewDidLoad() {
    callSuper(typeid(FileBrowserController), "viewDidLoad", [&] { FileBrowserController::viewDidLoad(); });
    navigationItem()->setRightBarButtonItem(nullptr);
    if (myToolbar) myToolbar->setHidden(true);
}

void SendShareListController::viewWillAppear(bool animated) {
    callSuper(typeid(FileBrowserController), "viewWillAppear", [&](bool a) { FileBrowserController::viewWillAppear(a); }, animated);
    if (!platform::Device::isTablet()) setTitle("我的分享");
    // Placed on each appearance, after the base class, as in the received list. No observer is
    // needed here because cancelling a share reports through a callback.
    tableHeight = placeStripAndTable(*view(), *myTableView, getChangeView(), getFirstCellHeight());
    myTableView->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
}

void SendShareListController::setFooterControlView() {
    // As in the received list, the top list goes without the base footer and folders keep it.
    if (currentFolderId != sharescreens::kSentListId) FileBrowserController::setFooterControlView();
}

std::shared_ptr<platform::ui::View> SendShareListController::getChangeView() {
    return ShareControl::instance().getTitleViewWithController(self());
}

double SendShareListController::getFirstCellHeight() { return platform::Device::systemVersionAtLeast("7.0") ? 64 : 44; }

void SendShareListController::updateCell(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file) {
    FileBrowserController::updateCell(cell, file);
    const auto row = std::dynamic_pointer_cast<MyShareListCell>(cell);
    if (!row || !row->cancelShareBtn) return;
    // The star's place holds the cancel-share button.
    if (row->startFavorite) row->startFavorite->setHidden(true);
    const auto owner = self();
    // updateCell runs again whenever a row is reused, while its button stays the same. Adding the
    // target just once keeps one tap from calling clickCancelShare several times. The weak pointer
    // keeps the button from holding the screen alive.
    if (row->cancelShareBtn->actionsForTarget(owner.get(), platform::ui::ControlEvents::TouchUpInside).empty())
        row->cancelShareBtn->addTarget(owner, "clickCancelShare:", platform::ui::ControlEvents::TouchUpInside,
                                       [weak = std::weak_ptr<FileBrowserController>(owner)](auto&, auto*) {
                                           if (const auto screen = std::dynamic_pointer_cast<SendShareListController>(weak.lock()))
                                               screen->clickCancelShare();
                                       });
}

BaseFileController::BarItems SendShareListController::toolbarNormalItems() {
    return toolbarItemsWithLeftImgNameCenterTitles(std::nullopt, {"名称", "大小", "日期"}, std::nullopt);
}

BaseFileController::BarItems SendShareListController::toolbarEditingItems() {
    return toolbarItemsWithLeftImgNameCenterTitles(std::nullopt, {}, std::string("toolbar_cancelshare.png"));
}

BaseFileController::BarItems SendShareListController::optionToolbarItems() {
    return {optionItemWithImageName("toolbar_cancelshare.png", std::nullopt, kTagCancelShare),
            optionItemWithImageName("toolbar_selectall.png", std::nullopt, kTagSelectAll),
            optionItemWithImageName("toolbar_cancel.png", std::nullopt, kTagCancelSelect)};
}

void SendShareListController::setBarItemEnable() {
    const auto selected = getSelectFiles().size();
    std::vector<std::int64_t> tags{kTagCancelShare};
    const auto rows = getDataArrayCount();
    // Unlike selectionTags, this offers no "select all" while nothing is selected. With 5 rows, 0
    // selected gives 22 alone, 2 give 22 and 8, and 5 give 22 and 9. An empty table gives 22 and
    // 9, since 0 equals 0.
    if (selected == rows)
        tags.push_back(kTagCancelSelect);
    else if (selected > 0)
        tags.push_back(kTagSelectAll);
    addOptionItems(tags);
}

void SendShareListController::toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) {
    if (tag == kTagCancelShare) {
        cancelShare();
        return;
    }
    FileBrowserController::toolbarItemClicked(tag, event);
}

void SendShareListController::cancelShare() {
    if (BlockingAlert::ask("是否需要取消分享该文件")) {
        setFbState(0);
        return;
    }
    showWaitProgressWithTip("正在取消文件分享");
    const std::weak_ptr<SendShareListController> weak = std::static_pointer_cast<SendShareListController>(self());
    // The callback gets the files whose share has ended and the number that failed. It holds the
    // screen weakly, so closing the list in the meantime just drops the result.
    sharescreens::ShareCanceller::cancel(getSelectFiles(), [weak](const auto& cancelled, std::size_t failed) {
        if (const auto screen = weak.lock()) screen->cancelShareFinished(cancelled, failed);
    });
}

void SendShareListController::cancelShareFinished(const std::vector<std::shared_ptr<CARespFile>>& cancelled,
                                                  std::size_t failed) {
    // One failure is enough for the failure text, even if other files went through: with 3
    // selected and 1 failed it reports failure, yet the 2 cancelled rows are still removed below.
    hideWaitProgressWithTip(failed == 0 ? "取消分享成功" : "取消分享失败");
    // If nothing was cancelled, the rows and the state of the list stay as they were.
    if (cancelled.empty()) return;
    std::erase_if(fileLists, [&](const FilePtr& file) {
        // Compares pointers and not file ids, so the cancelled files must be the very objects held
        // in fileLists, as those from the selection are expected to be.
        return std::find(cancelled.begin(), cancelled.end(), file) != cancelled.end();
    });
    // Both lists must lose the files together, or a later use of the full list would bring the
    // cancelled rows back.
    allFileList = fileLists;
    setFbState(0);
    upDateCells(fileLists);
}

std::shared_ptr<FileBrowserController> SendShareListController::getFileBrowserController(const CARespFile& folder) {
    // A folder the user has shared opens in the received list's folder screen, so inside it there
    // is download and selection but no button to cancel a share.
    auto screen = std::make_shared<ReceiveShareListController_Folder>(folder.fileId, sharescreens::kReceivedListId);
    screen->folderTitle = folder.fileName;
    return screen;
}

void SendShareListController_iPad::viewDidLoad() {
    callSuper(typeid(SendShareListController), "viewDidLoad", [&] { SendShareListController::viewDidLoad(); });
    // Matches the height of 60 that MyShareListCell sets for its frame.
    if (myTableView) myTableView->setRowHeight(60);
    view()->setBackgroundColor(Color::clear());
}

void SendShareListController_iPad::viewWillAppear(bool animated) {
    callSuper(typeid(SendShareListController), "viewWillAppear", [&](bool a) { SendShareListController::viewWillAppear(a); }, animated);
    // Needed because the parent sets the title on phones alone.
    setTitle("我的分享");
}

std::shared_ptr<platform::ui::View> SendShareListController_iPad::getChangeView() {
    // The tablet has its own switcher object, so the strip must come from it and not from the
    // phone's ShareControl.
    return ShareControl_iPad::instance().getTitleViewWithController(self());
}

BaseFileController::BarItems SendShareListController_iPad::optionToolbarItems() {
    // The tags match the phone's set, so the choice of buttons and the handling of taps are
    // inherited unchanged.
    return {barButtonItemWithImgNameWithHighImg("ipad_cancelShare", "ipad_cancelShare_h", kTagCancelShare),
            barButtonItemWithImgNameWithHighImg("ipad_selectall", "ipad_selectall_h", kTagSelectAll),
            barButtonItemWithImgNameWithHighImg("ipad_cancel", "ipad_cancel_h", kTagCancelSelect)};
}

std::shared_ptr<FileBrowserController> SendShareListController_iPad::getFileBrowserController(const CARespFile& folder) {
    auto screen = std::make_shared<ReceiveShareListController_Folder_iPad>(folder.fileId, sharescreens::kSentListId);
    screen->folderTitle = folder.fileName;
    return screen;
}
