/*
 * Builds the views of the activity feed in code and runs the two levels of table that show it. The
 * screen hands each record cell its delegate and row, then lets the subclass fill it; filling
 * copies the record's files, lays out the card from top to bottom and reloads the nested table,
 * for which the cell is both data source and delegate. Nested rows and taps go back to the screen
 * through a weakly held delegate, so a cell never keeps the screen alive. Layout sizes, row
 * heights and identifiers are repeated between builders and cells and must change together.
 */
#include "groupspace/screens/activity/SpaceBaseViewController.h"

#include <algorithm>

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/FileSystemManager.h"
#include "files/browser/FileTitleCell.h"
#include "groupspace/screens/GroupSpaceUtil.h"
#include "platform/device/device.h"
#include "platform/foundation/date.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/toast_overlay.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(SpaceBaseViewController, "SpaceBaseViewController", "KvoBaseController");
CV_REGISTER_CLASS(GroupSpaceBaseCell, "GroupSpaceBaseCell", "UITableViewCell");
CV_REGISTER_CLASS(GroupSpaceCell, "GroupSpaceCell", "GroupSpaceBaseCell");
CV_REGISTER_CLASS(GroupSpaceFilesCell, "GroupSpaceFilesCell", "GroupSpaceCell");
CV_REGISTER_CLASS(GroupSpaceImageCell, "GroupSpaceImageCell", "GroupSpaceCell");
CV_REGISTER_CLASS(FileButton, "FileButton", "UIButton");
CV_REGISTER_CLASS(FileParams, "FileParams", "NSObject");
CV_REGISTER_CLASS(FourImgCell, "FourImgCell", "UITableViewCell");
CV_REGISTER_CLASS(SingleImgTableViewCell, "SingleImgTableViewCell", "UITableViewCell");

using platform::Color;
using platform::Rect;
using platform::ui::Label;
using platform::ui::Nib;
using platform::ui::View;

namespace {

// Shared by the page, the record cells and the nested rows, so that of these surfaces only the
// white card stands out.
const Color kFeedPage = Color::rgb(244, 245, 247);

std::shared_ptr<Label> feedLabel(const Rect& frame, double size, Color color) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::named("Helvetica", size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

// A record cell: the header (date, member, action, folder button, line) above the frame of the
// nested list.
template <class Cell>
Nib::Objects buildRecordCell(const char* identifier) {
    // The frames here are only starting values for a card 300 wide. Filling the cell sets the
    // vertical positions and heights, and layoutSubviews later fits the divider, button and side
    // line to the real card width.
    auto cell = std::make_shared<Cell>();
    cell->setFrame({0, 0, 320, 120});
    cell->contentView()->setFrame(cell->bounds());
    const auto& content = cell->contentView();
    cell->tableExternView = std::make_shared<View>(Rect(10, 5, 300, 110));
    cell->tableExternView->setBackgroundColor(Color::white());
    cell->tableExternView->setAutoresizingMask(View::FlexibleWidth);
    content->addSubview(cell->tableExternView);
    cell->firstDateLabel = feedLabel({10, 2, 60, 16}, 12, Color::rgb(59, 143, 229));
    cell->ownLabel = feedLabel({80, 2, 150, 16}, 12, Color::rgb(102, 102, 102));
    cell->fileNumLabel = feedLabel({10, 25, 160, 16}, 13, Color::rgb(51, 51, 51));
    cell->titleBtn = std::make_shared<FileButton>();
    cell->titleBtn->setFrame({170, 23, 120, 20});
    cell->titleBtn->setTitleColor(Color::rgb(59, 143, 229));
    cell->titleBtn->titleLabel()->setFont(platform::Font::named("Helvetica", 13));
    cell->titleBtn->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Left);
    cell->lineView = std::make_shared<View>(Rect(10, 46, 280, 0.5));
    cell->lineView->setBackgroundColor(Color::rgb(226, 226, 226));
    cell->sideLine = std::make_shared<View>(Rect(0, 0, 2, 120));
    cell->sideLine->setBackgroundColor(Color::rgb(59, 143, 229));
    for (const auto& view : std::vector<std::shared_ptr<View>>{cell->firstDateLabel, cell->ownLabel, cell->fileNumLabel,
                                                                cell->titleBtn, cell->lineView, cell->sideLine})
        cell->tableExternView->addSubview(view);
    cell->dataTabelView = std::make_shared<platform::ui::TableView>(Rect(10, 54, 280, 50));
    cell->dataTabelView->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
    // The nested list does not scroll by itself, so its frame has to hold every row;
    // initWithRecord therefore sizes it to row count times row height.
    cell->dataTabelView->setScrollEnabled(false);
    cell->dataTabelView->setAutoresizingMask(View::FlexibleWidth);
    cell->tableExternView->addSubview(cell->dataTabelView);
    // The cell holds the button and the button holds this handler. A strong pointer here would
    // close a ring and the cell would never be freed.
    const std::weak_ptr<GroupSpaceCell> weak = cell;
    cell->titleBtn->addTarget(cell, "folderMethod:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->folderMethod();
    });
    (void)identifier;
    return {cell};
}

Nib::Objects buildFourImgCell(double rowHeight, const char* identifier) {
    auto cell = std::make_shared<FourImgCell>(identifier);
    cell->setFrame({0, 0, 280, rowHeight});
    cell->contentView()->setFrame(cell->bounds());
    // The 8 is the margin of 4 above and below. A row of 76 gives squares of 68 at x 4, 78, 152
    // and 226, the last ending at 294, beyond the row's 280; layoutSubviews brings them back
    // within the width.
    const double side = rowHeight - 8;
    for (int i = 0; i < 4; ++i) {
        const Rect frame(4 + i * (side + 6), 4, side, side);
        auto image = std::make_shared<RemoteImageView>(frame);
        image->setContentMode(platform::ui::ContentMode::ScaleAspectFill);   // a square in the picture's shape
        image->setClipsToBounds(true);
        // Each picture starts hidden, so a place without a file stays blank until the feed fills
        // and shows it.
        image->setHidden(true);
        auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, frame);
        button->setAccessibilityLabel("图片" + std::to_string(i + 1));
        // Weak for the same reason as the folder button: the cell owns the button that owns the
        // handler. The place number is captured by value, so each button reports its own place.
        const std::weak_ptr<FourImgCell> weak = cell;
        button->addTarget(cell, "click:", platform::ui::ControlEvents::TouchUpInside, [weak, i](auto&, auto*) {
            if (const auto self = weak.lock()) self->clickAt(i);
        });
        cell->contentView()->addSubview(image);
        // The button is added after the picture and has the same frame, so it lies on top and
        // receives the tap.
        cell->contentView()->addSubview(button);
        // Pictures and buttons are appended in step: entry i of both lists is place i, which
        // layoutSubviews and the tap handler rely on.
        cell->images.push_back(image);
        cell->buttons.push_back(button);
    }
    return {cell};
}

}  // namespace

CV_REGISTER_NIB("SpaceBaseViewController", [](const std::shared_ptr<platform::Object>& owner) {
    // With an owner of another kind the cast gives null: the view tree is still built and
    // returned, but no screen is connected to it.
    const auto screen = std::dynamic_pointer_cast<SpaceBaseViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto background = std::make_shared<platform::ui::ImageView>(root->bounds());
    background->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->addSubview(background);
    auto table = std::make_shared<platform::ui::TableView>(root->bounds());
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // The table covers the background picture completely and must be clear for that picture to
    // show through.
    table->setBackgroundColor(Color::clear());
    root->addSubview(table);
    if (screen) {
        screen->setView(root);
        screen->dataTableView = table;
        screen->backGroundImgView = background;
    }
    return Nib::Objects{root};
});
CV_REGISTER_NIB("GroupSpaceFilesCell", [](const auto&) { return buildRecordCell<GroupSpaceFilesCell>("GroupSpaceFilesCell"); });
CV_REGISTER_NIB("GroupSpaceImageCell", [](const auto&) { return buildRecordCell<GroupSpaceImageCell>("GroupSpaceImageCell"); });
// The tablet one-group feed's cells share the phone layouts; a single picture is an image cell.
CV_REGISTER_NIB("GroupSpaceFilesCell_iPad",
                [](const auto&) { return buildRecordCell<GroupSpaceFilesCell>("GroupSpaceFilesCell_iPad"); });
CV_REGISTER_NIB("GroupSpaceImageCell_iPad",
                [](const auto&) { return buildRecordCell<GroupSpaceImageCell>("GroupSpaceImageCell_iPad"); });
CV_REGISTER_NIB("SingleImageGroupSpaceCell_iPad",
                [](const auto&) { return buildRecordCell<GroupSpaceImageCell>("SingleImageGroupSpaceCell_iPad"); });
// 76 is also the row height GroupSpaceImageCell reports for phones, and 57 below the one for
// tablets. Changing only one side would leave the squares cut off or surrounded by extra space.
CV_REGISTER_NIB("FourImgCell", [](const auto&) { return buildFourImgCell(76, "FourImgCell"); });
// The tablet's one-picture record: one large picture.
CV_REGISTER_NIB("SingleImgTableViewCell", [](const auto&) {
    auto cell = std::make_shared<SingleImgTableViewCell>();
    // A picture of 240 with 4 above and below makes 248, the height GroupSpaceImageCell gives a
    // single-picture record.
    cell->setFrame({0, 0, 280, 248});
    cell->contentView()->setFrame(cell->bounds());
    const Rect frame(4, 4, 240, 240);
    cell->firstImgView = std::make_shared<RemoteImageView>(frame);
    cell->firstImgView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    cell->firstImgView->setClipsToBounds(true);
    cell->fileBtn = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, frame);
    cell->fileBtn->setAccessibilityLabel("图片1");
    const std::weak_ptr<SingleImgTableViewCell> weak = cell;
    cell->fileBtn->addTarget(cell, "clickFile:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->clickFile();
    });
    cell->contentView()->addSubview(cell->firstImgView);
    cell->contentView()->addSubview(cell->fileBtn);
    return Nib::Objects{cell};
});
CV_REGISTER_NIB("FourImgCell_iPad", [](const auto&) { return buildFourImgCell(57, "FourImgCell_iPad"); });
CV_REGISTER_NIB("FileTitleCell", [](const auto&) {
    auto cell = std::make_shared<FileTitleCell>();
    // 50 matches GroupSpaceFilesCell's row height. The icon is centred in it: 9 above, 32 for the
    // icon, 9 below.
    cell->setFrame({0, 0, 280, 50});
    cell->contentView()->setFrame(cell->bounds());
    cell->fileImageView = std::make_shared<RemoteImageView>(Rect(8, 9, 32, 32));
    cell->fileName = feedLabel({50, 0, 222, 50}, 14, Color::rgb(51, 51, 51));
    cell->fileName->setAutoresizingMask(View::FlexibleWidth);
    cell->contentView()->addSubview(cell->fileImageView);
    cell->contentView()->addSubview(cell->fileName);
    return Nib::Objects{cell};
});

// --- FileButton, FourImgCell

FileButton::FileButton() : Button(platform::ui::ButtonType::Custom) {}

FourImgCell::FourImgCell(std::string reuseIdentifier) : TableViewCell(Style::Default, std::move(reuseIdentifier)) {
    // Both lists have four slots from the start, whether or not the pictures exist yet, so setFile
    // and clickAt need only check for 0 to 3.
    params_.resize(4);
    blocks_.resize(4);
}

// The check uses the real number of pictures, so a cell whose layout has not been built returns
// null instead of reading past the list.
std::shared_ptr<RemoteImageView> FourImgCell::getImageWithIndex(std::int64_t index) const {
    return index >= 0 && index < static_cast<std::int64_t>(images.size()) ? images[static_cast<std::size_t>(index)] : nullptr;
}

// A second call for the same place replaces both its parameters and its block.
void FourImgCell::setFile(const std::shared_ptr<FileParams>& params, ClickBlock block, std::int64_t index) {
    if (index < 0 || index >= 4) return;
    const auto at = static_cast<std::size_t>(index);
    params_[at] = params;
    blocks_[at] = std::move(block);
}

void FourImgCell::clickAt(std::int64_t index) {
    if (index < 0 || index >= 4) return;
    const auto at = static_cast<std::size_t>(index);
    if (blocks_[at]) blocks_[at](params_[at]);
}

void FourImgCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // Four square places side by side, as large as the row's height allows but never wider than
    // the row: a narrow column (the tablet's) makes them smaller.
    constexpr double kInset = 4, kGap = 6;
    const Rect bounds = contentView()->bounds();
    // A row 280 wide and 76 high allows 68 by height but (280 - 8 - 18) / 4 = 63.5 by width, so
    // the side is 63.5 and the last square ends at 276, keeping the right margin of 4. At height
    // 57 the height decides: 49.
    const double side = std::min(bounds.height() - 2 * kInset, (bounds.width() - 2 * kInset - 3 * kGap) / 4);
    // A row not yet given a size yields zero or less; the earlier frames are kept rather than made
    // negative.
    if (side <= 0) return;
    for (std::size_t i = 0; i < images.size() && i < buttons.size(); ++i) {
        const Rect frame(kInset + static_cast<double>(i) * (side + kGap), kInset, side, side);
        images[i]->setFrame(frame);
        buttons[i]->setFrame(frame);
    }
}

// Dropping the blocks keeps a tap on a reused row from opening the previous record's file, and
// releases whatever the blocks captured. Frames and hidden flags are not reset, so the code that
// fills the row decides which places are visible.
void FourImgCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    for (auto& param : params_) param.reset();
    for (auto& block : blocks_) block = nullptr;
    for (const auto& image : images) image->setImage(platform::Image());
}

// --- GroupSpaceBaseCell

GroupSpaceBaseCell::GroupSpaceBaseCell(std::string reuseIdentifier) : TableViewCell(Style::Default, std::move(reuseIdentifier)) {}

// The nested table may still be held elsewhere when the cell goes, so its links back to the cell
// are cut first.
GroupSpaceBaseCell::~GroupSpaceBaseCell() {
    if (dataTabelView) {
        dataTabelView->setDataSource(nullptr);
        dataTabelView->setDelegate(nullptr);
    }
}

std::vector<GroupSpaceFilePtr> GroupSpaceBaseCell::files() const { return dataSourceArr; }

// Divides by three and rounds up: 0 files give 0 rows, 3 give 1 and 4 give 2.
std::int64_t GroupSpaceBaseCell::getRowsCount() const { return (static_cast<std::int64_t>(dataSourceArr.size()) + 2) / 3; }

// The flag for showing the member has no use here, since this class has no member label. A null
// record is accepted: it leaves no files, folder 0 and canOper false.
void GroupSpaceBaseCell::initWithRecord(const GroupSpaceRecodePtr& record, bool) {
    curRecord = record;
    // Type 7 is the deletion record: its files can no longer be opened, and GroupSpaceFilesCell
    // answers a tap on them with a message.
    canOper = record && record->dynamicType != 7;
    folderId = record ? record->folderId : 0;
    // Copies the list but shares the file objects. Files later added to or removed from the record
    // appear only after the next initWithRecord.
    dataSourceArr = record && record->files ? *record->files : std::vector<GroupSpaceFilePtr>{};
    if (dataTabelView) {
        const auto self = std::dynamic_pointer_cast<GroupSpaceBaseCell>(shared_from_this());
        dataTabelView->setDataSource(self);
        dataTabelView->setDelegate(self);
    }
    const double nested = static_cast<double>(getRowsCount()) * getCellHeight();
    if (dataTabelView) {
        Rect frame = dataTabelView->frame();
        frame.size.height = nested;
        dataTabelView->setFrame(frame);
    }
    if (tableExternView) {
        Rect frame = tableExternView->frame();
        frame.origin.y = 5;
        frame.size.height = nested + getCellTitleHeight();
        tableExternView->setFrame(frame);
    }
    // The 10 is the space around the card, whose top is at 5, so 5 remains below it. With 4 files,
    // rows of 76 and no title height this gives 2 * 76 + 0 + 10 = 162.
    cellHeight = nested + getCellTitleHeight() + 10;
    // Reloading comes last because the rows are built from curRecord, dataSourceArr and the data
    // source set above.
    if (dataTabelView) dataTabelView->reloadData();
}

std::int64_t GroupSpaceBaseCell::tableViewNumberOfRowsInSection(TableView&, std::int64_t) {
    // The base lists one row per file; the kinds of cell give their own count.
    if (typeid(*this) == typeid(GroupSpaceBaseCell)) return static_cast<std::int64_t>(dataSourceArr.size());
    return getRowsCount();
}

std::shared_ptr<platform::ui::TableViewCell> GroupSpaceBaseCell::tableViewCellForIdentifier(TableView& table,
                                                                                          const std::string& identifier) {
    if (auto cell = table.dequeueReusableCell(identifier)) return cell;
    return Nib::instantiate<platform::ui::TableViewCell>(identifier, shared_from_this());
}

std::shared_ptr<platform::ui::TableViewCell> GroupSpaceBaseCell::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                                              const IndexPath& path) {
    auto cell = tableViewCellForIdentifier(tableView, getIndentifier());
    cell->contentView()->setBackgroundColor(kFeedPage);
    cell->setBackgroundColor(kFeedPage);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    updateCell(cell, curRecord, path);
    return cell;
}

// Not virtual: a kind of cell changes how its rows are filled by overriding updateCellContent,
// which this calls.
void GroupSpaceBaseCell::updateCell(const std::shared_ptr<platform::ui::TableViewCell>& cell,
                                    const GroupSpaceRecodePtr& item, const IndexPath& path) {
    updateCellContent(cell, item, path);
}

void GroupSpaceBaseCell::updateCellContent(const std::shared_ptr<platform::ui::TableViewCell>& cell,
                                           const GroupSpaceRecodePtr& item, const IndexPath& path) {
    // Only thumbnail rows are passed on. The feed gets the record and the nested row number, and
    // chooses the files for that row itself.
    if (!std::dynamic_pointer_cast<FourImgCell>(cell)) return;
    const auto delegate = cellSelectedDelegate.lock();
    if (delegate && delegate->implementsUpdateSubCellContent()) delegate->updateSubCellContent(cell, item, path.row);
}

// --- GroupSpaceCell

GroupSpaceCell::GroupSpaceCell(std::string reuseIdentifier) : GroupSpaceBaseCell(std::move(reuseIdentifier)) {}

// At least one row, even for a record without files, and at most two.
std::int64_t GroupSpaceCell::getRowsCount() const { return dataSourceArr.size() <= 3 ? 1 : 2; }

// Replaces the base version without calling it, so the shared fields are set again here. The
// height comes from the header as laid out, not from getCellTitleHeight.
void GroupSpaceCell::initWithRecord(const GroupSpaceRecodePtr& record, bool needShowOwn) {
    curRecord = record;
    canOper = record && record->dynamicType != 7;
    folderId = record ? record->folderId : 0;
    dataSourceArr = record && record->files ? *record->files : std::vector<GroupSpaceFilePtr>{};
    if (record) {
        // Date, action and folder title are written only into empty labels, so a text set
        // beforehand wins. Whoever fills a reused cell has to set or clear these three texts
        // before this call.
        if (firstDateLabel && firstDateLabel->text().empty()) {
            // Month 03 and day 05 become "3月5日", without leading zeros. A time that does not parse
            // is shown as it came.
            const auto when = platform::DateFormatter("yyyy-MM-dd HH:mm:ss").date(record->lastOpTime);
            firstDateLabel->setText(when ? platform::DateFormatter("M月d日").string(*when) : record->lastOpTime);
        }
        // The member is written on every call, unlike the other texts: the nickname, else the
        // account, else nothing. A nickname that is present but empty counts as present.
        if (ownLabel && record->user)
            ownLabel->setText(record->user->nickname.value_or(record->user->account.value_or("")));
        // The sentence runs into the folder button beside it, so it ends with "到" except for a
        // deletion, which has no target folder. The number is the record's own amount, not the
        // length of the file list, and the two may differ.
        if (fileNumLabel && fileNumLabel->text().empty())
            fileNumLabel->setText(GroupSpaceUtil::getOpationTypes(static_cast<std::int32_t>(record->dynamicType)) + "了" +
                                  std::to_string(record->amount) + "个" + GroupSpaceUtil::getFileTypes(record->mediaType) +
                                  (record->dynamicType == 7 ? "" : "到"));
        if (titleBtn && titleBtn->title().empty())
            titleBtn->setTitle(GroupSpaceUtil::getBtnTitleWithItem(record->folderName, record->folderPath));
        // The ids are set even when the title was kept, so the button carries this record's folder
        // and group.
        if (titleBtn) {
            titleBtn->folerId = record->folderId;
            titleBtn->spaceId = record->spaceId;
        }
    }
    if (dataTabelView) {
        const auto self = std::dynamic_pointer_cast<GroupSpaceBaseCell>(shared_from_this());
        dataTabelView->setDataSource(self);
        dataTabelView->setDelegate(self);
    }
    // Header layout: date, member beside it, action below, folder button beside the action, line,
    // then the nested list.
    // A label sizes to its text within its current width: a reused cell's labels first get the
    // card's width back, so that a longer text than the last one is not cut.
    const double textWidth = tableExternView ? tableExternView->frame().width() : bounds().width();
    for (const auto& label : {firstDateLabel, ownLabel, fileNumLabel}) {
        if (!label) continue;
        Rect frame = label->frame();
        frame.size.width = std::max(frame.width(), textWidth);
        label->setFrame(frame);
    }
    // The whole header hangs on the date label: without it nothing below is moved. For a date 14
    // high, placed at 2, the middle is 9 and the bottom 16; a member label 12 high then goes to 3
    // and the action line to 23.
    if (firstDateLabel) {
        firstDateLabel->sizeToFit();
        Rect date = firstDateLabel->frame();
        date.origin.y = 2;
        firstDateLabel->setFrame(date);
        if (ownLabel) {
            ownLabel->setHidden(!needShowOwn);
            ownLabel->sizeToFit();
            Rect own = ownLabel->frame();
            own.origin.x = date.maxX() + 10;
            own.origin.y = date.midY() - own.height() / 2;
            ownLabel->setFrame(own);
        }
        if (fileNumLabel) {
            fileNumLabel->sizeToFit();
            Rect action = fileNumLabel->frame();
            action.origin.y = date.maxY() + 7;
            fileNumLabel->setFrame(action);
            if (titleBtn) {
                Rect button = titleBtn->frame();
                // Uses the action label after sizeToFit, so the button follows directly on the
                // text however long it is. Its width is corrected in layoutSubviews.
                button.origin.x = action.maxX() + 5;
                button.origin.y = action.midY() - button.height() / 2;
                titleBtn->setFrame(button);
            }
            if (lineView) Util::LocCurView(*lineView, *fileNumLabel, true, 10);
        }
    }
    const double nested = static_cast<double>(getRowsCount()) * getCellHeight();
    if (dataTabelView) {
        Rect frame = dataTabelView->frame();
        // Reads the divider's frame, so it must come after the header layout. A divider ending at
        // 46.5 puts the list at 53.5; two rows of 76 then end it at 205.5.
        frame.origin.y = (lineView ? lineView->frame().maxY() : 0) + 7;
        frame.size.height = nested;
        dataTabelView->setFrame(frame);
    }
    if (tableExternView && dataTabelView) {
        Rect frame = tableExternView->frame();
        frame.origin.y = 5;
        // The list's frame is measured inside the card, so its lower edge is exactly the height
        // the card needs.
        frame.size.height = dataTabelView->frame().maxY();
        tableExternView->setFrame(frame);
    }
    // The card's height plus 5 above and 5 below: a list ending at 205.5 gives a cell of 215.5.
    cellHeight = (dataTabelView ? dataTabelView->frame().maxY() : nested) + 10;
    if (dataTabelView) dataTabelView->reloadData();
}

void GroupSpaceCell::layoutSubviews() {
    GroupSpaceBaseCell::layoutSubviews();
    if (!tableExternView) return;
    // The card has its final width only now: the divider, the folder button and the side line
    // stay inside it.
    const Rect card = tableExternView->frame();
    if (lineView) {
        Rect frame = lineView->frame();
        // Keeps the right margin equal to the left one: a card of 300 with the line at 10 gives
        // 280. The lower bound of 0 guards against a card narrower than its margins.
        frame.size.width = std::max(0.0, card.width() - 2 * frame.x());
        lineView->setFrame(frame);
    }
    if (titleBtn) {
        Rect frame = titleBtn->frame();
        // Leaves 10 free at the right: in a card of 300 a button at 170 gets 120. If a long action
        // text pushes the button past the edge, its width becomes 0 instead of negative.
        frame.size.width = std::max(0.0, card.width() - frame.x() - 10);
        titleBtn->setFrame(frame);
    }
    if (sideLine) {
        Rect frame = sideLine->frame();
        frame.size.height = card.height();
        sideLine->setFrame(frame);
    }
}

// Passes on the row the screen stored in indexPath when it supplied the cell, not the button's own
// ids. Nothing happens if the screen is gone or does not take selections.
void GroupSpaceCell::folderMethod() {
    const auto delegate = cellSelectedDelegate.lock();
    if (delegate && delegate->implementsDidSelectCell()) delegate->didSelectCell(indexPath);
}

// --- GroupSpaceFilesCell

GroupSpaceFilesCell::GroupSpaceFilesCell() : GroupSpaceCell("GroupSpaceFilesCell") {}

// One row per file without a limit, so a long record makes a tall cell, and an empty one shows
// only its header.
std::int64_t GroupSpaceFilesCell::getRowsCount() const { return static_cast<std::int64_t>(dataSourceArr.size()); }

void GroupSpaceFilesCell::updateCellContent(const std::shared_ptr<platform::ui::TableViewCell>& cell,
                                            const GroupSpaceRecodePtr& item, const IndexPath& path) {
    const auto row = std::dynamic_pointer_cast<FileTitleCell>(cell);
    if (!row) return;
    if (titleBtn && path.row < static_cast<std::int64_t>(dataSourceArr.size()) && dataSourceArr[path.row]) {
        // Replaces the record's folder with the parent folder of the file being drawn. Each row
        // does this, so the row filled last decides.
        titleBtn->folerId = dataSourceArr[path.row]->parentFolderId;
        if (item) titleBtn->spaceId = item->spaceId;
    }
    if (path.row < static_cast<std::int64_t>(dataSourceArr.size()) && dataSourceArr[path.row]) {
        const auto& file = dataSourceArr[path.row];
        if (row->fileName) row->fileName->setText(file->fileName);
        if (row->fileImageView)
            row->fileImageView->setImage(platform::Image::named(FileSystemManager::instance().getIconWithFile(*file, 0)));
    }
    // Called after the name and standard icon are in place, so the feed can put its own picture
    // over them.
    const auto delegate = cellSelectedDelegate.lock();
    if (delegate && delegate->implementsUpdateSubCellContent()) delegate->updateSubCellContent(cell, item, path.row);
}

// Passes the complete file list with the tapped row, so the receiver can also reach the
// neighbouring files; the final false marks them as not pictures.
void GroupSpaceFilesCell::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& path) {
    if (!canOper) {
        platform::ui::ToastOverlay::makeToast(Util::mainWindow(), "该文件已删除", 2, "bottom");
        return;
    }
    const auto delegate = cellSelectedDelegate.lock();
    if (delegate && delegate->implementsTableCellSelectedFiles())
        delegate->tableCellSelectedFiles(dataSourceArr, folderId, path.row, false);
}

// --- GroupSpaceImageCell

GroupSpaceImageCell::GroupSpaceImageCell() : GroupSpaceCell("GroupSpaceImageCell") {}

// Rows of four, at most two: files 0 to 3, then 4 to 7. Ten files still give two rows, and a
// record without files keeps one.
std::int64_t GroupSpaceImageCell::getRowsCount() const { return dataSourceArr.size() <= 4 ? 1 : 2; }

namespace {
// The same class serves several layouts, so the single-picture form is recognised by its reuse
// identifier and not by its type.
bool isSinglePictureRecord(const GroupSpaceImageCell& cell) { return cell.reuseIdentifier() == "SingleImageGroupSpaceCell_iPad"; }
}  // namespace

// These heights must equal those of the nested layouts named by getIndentifier, because the nested
// list's frame is computed from them before any row exists.
double GroupSpaceImageCell::getCellHeight() const {
    if (isSinglePictureRecord(*this)) return 248;
    return platform::Device::isTablet() ? 57 : 76;
}

std::string GroupSpaceImageCell::getIndentifier() const {
    if (isSinglePictureRecord(*this)) return "SingleImgTableViewCell";
    return platform::Device::isTablet() ? "FourImgCell_iPad" : "FourImgCell";
}

void GroupSpaceImageCell::updateCellContent(const std::shared_ptr<platform::ui::TableViewCell>& cell,
                                            const GroupSpaceRecodePtr& item, const IndexPath& path) {
    if (!std::dynamic_pointer_cast<FourImgCell>(cell) && !std::dynamic_pointer_cast<SingleImgTableViewCell>(cell)) return;
    // The first file of the row: row 0 starts at file 0 and row 1 at file 4. Its parent folder
    // becomes the button's folder; if the row has no such file, the ids stay as they were.
    const std::size_t at = static_cast<std::size_t>(path.row) * 4;
    if (titleBtn && at < dataSourceArr.size() && dataSourceArr[at]) {
        titleBtn->folerId = dataSourceArr[at]->parentFolderId;
        if (item) titleBtn->spaceId = item->spaceId;
    }
    const auto delegate = cellSelectedDelegate.lock();
    if (delegate && delegate->implementsUpdateSubCellContent()) delegate->updateSubCellContent(cell, item, path.row);
}

// --- SingleImgTableViewCell

SingleImgTableViewCell::SingleImgTableViewCell() : TableViewCell(Style::Default, "SingleImgTableViewCell") {}

// As with the thumbnail rows, the old block must go, or a tap before refilling would open the
// previous record's picture.
void SingleImgTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    onClickFile = nullptr;
    fileParam.reset();
    if (firstImgView) firstImgView->setImage(platform::Image());
}

void SingleImgTableViewCell::setFile(const std::shared_ptr<FileParams>& params, ClickBlock block) {
    fileParam = params;
    onClickFile = std::move(block);
}

void SingleImgTableViewCell::clickFile() {
    if (onClickFile) onClickFile(fileParam);
}

// --- SpaceBaseViewController

SpaceBaseViewController::SpaceBaseViewController(std::string nibName) : KvoBaseController(std::move(nibName)) {}

SpaceBaseViewController::~SpaceBaseViewController() {
    if (dataTableView) {
        dataTableView->setDelegate(nullptr);
        dataTableView->setDataSource(nullptr);
    }
    dataSorce.clear();
}

void SpaceBaseViewController::viewDidLoad() {
    callSuper(typeid(KvoBaseController), "viewDidLoad", [&] { KvoBaseController::viewDidLoad(); });
    view()->setBackgroundColor(kFeedPage);
    // A screen whose layout did not supply a table stops here, with only the background colour
    // set.
    if (!dataTableView) return;
    const auto self = std::static_pointer_cast<SpaceBaseViewController>(shared_from_this());
    dataTableView->setDataSource(self);
    dataTableView->setDelegate(self);
    dataTableView->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
}

void SpaceBaseViewController::viewWillAppear(bool animated) {
    callSuper(typeid(KvoBaseController), "viewWillAppear", [&](bool a) { KvoBaseController::viewWillAppear(a); }, animated);
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(
        std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), false, platform::Image(),
        Util::defaultNavigationBarImage());
}

GroupSpaceRecodePtr SpaceBaseViewController::itemAtIndexPath(const IndexPath& path) const {
    // With 3 records rows 1 to 3 are valid; row 0 and row 4 give null, which callers treat as a
    // blank row.
    if (path.row < 1 || path.row > static_cast<std::int64_t>(dataSorce.size())) return nullptr;
    return dataSorce[static_cast<std::size_t>(path.row - 1)];
}

std::int64_t SpaceBaseViewController::tableViewNumberOfRowsInSection(TableView&, std::int64_t) {
    // One more than the records for the empty first row, so a feed without records still has one
    // row.
    return static_cast<std::int64_t>(dataSorce.size()) + 1;
}

std::shared_ptr<platform::ui::TableViewCell> SpaceBaseViewController::tableViewCellForIdentifier(
    TableView& table, const std::string& identifier) {
    auto cell = table.dequeueReusableCell(identifier);
    if (!cell) cell = Nib::instantiate<platform::ui::TableViewCell>(identifier, shared_from_this());
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    return cell;
}

std::shared_ptr<platform::ui::TableViewCell> SpaceBaseViewController::tableViewCellForRowAtIndexPath(
    TableView& tableView, const IndexPath& path) {
    const auto item = itemAtIndexPath(path);
    const auto identifier = item ? getCellIdentifierByItem(item) : std::nullopt;
    // Blank cells serve row 0 and also records for which the subclass names no identifier, as the
    // base does for all. Their own reuse identifier keeps them apart from the record cells.
    if (!item || !identifier) {
        auto cell = tableView.dequeueReusableCell("cellForRow");
        if (!cell) cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCell::Style::Default, "cellForRow");
        cell->setBackgroundColor(Color::clear());
        cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
        return cell;
    }
    auto cell = tableViewCellForIdentifier(tableView, *identifier);
    // Delegate and row must be set before updateCell: filling a record cell reloads its nested
    // list, whose rows ask the delegate for their content. The cast gives null for a screen that
    // does not implement CADataTableViewDelegate, and the cell then works without one.
    if (const auto record = std::dynamic_pointer_cast<GroupSpaceBaseCell>(cell)) {
        record->cellSelectedDelegate = std::dynamic_pointer_cast<CADataTableViewDelegate>(shared_from_this());
        record->indexPath = path;
    }
    updateCell(cell, item);
    // Set after updateCell, so the page colour wins over any background chosen while filling.
    cell->contentView()->setBackgroundColor(kFeedPage);
    cell->setBackgroundColor(kFeedPage);
    // The cell layouts are shared with the phone, so the tablet's colours are applied here over
    // those the builder set.
    if (platform::Device::isTablet())
        if (const auto group = std::dynamic_pointer_cast<GroupSpaceCell>(cell)) {
            if (group->firstDateLabel) group->firstDateLabel->setTextColor(Color::rgb(90, 183, 227));
            if (group->titleBtn) {
                group->titleBtn->setTitleColor(Color::rgb(112, 112, 112));
                group->titleBtn->setTitleColor(Color::rgb(112, 112, 112), platform::ui::ControlState::Selected);
            }
        }
    return cell;
}

std::optional<double> SpaceBaseViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& path) {
    const auto item = itemAtIndexPath(path);
    // The blank row takes the fixed 64. For records the height comes from the record alone, so
    // heightForItem has to arrive at the same height the filled cell will have.
    if (!item) return gettitleArrayHeight();
    return heightForItem(item);
}

void SpaceBaseViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& path) {
    if (path.row < 1) return;
    const auto item = itemAtIndexPath(path);
    const auto cell = tableView.cellForRowAtIndexPath(path);
    // The table may have no cell for the row, for instance when it is not on screen, so both the
    // cell and the record are checked before the subclass is told.
    if (item && cell) didSelectCell(cell, item);
}
