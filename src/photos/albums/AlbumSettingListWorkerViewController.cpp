/*
 * Shows the settings of one album as table rows and carries out what the user changes there:
 * cover, name, description or deletion. The screen asks the album service for the album's record
 * and hands it to the list worker, which turns it into row data in two sections. Row workers then
 * measure and fill cells built by the registered nib functions. Taps travel back the other way,
 * from the cell through the row's block or selection to the list worker, and on to the screen as
 * its delegate. Service answers are posted to the main run loop and hold the screen weakly, so one
 * that arrives after the screen is gone does nothing.
 */
#include "photos/albums/AlbumSettingListWorkerViewController.h"

#include <algorithm>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "photos/albums/AlbumEditViewControllers.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/toast_overlay.h"

CV_REGISTER_CLASS(AlbumSettingListWorkerViewController, "AlbumSettingListWorkerViewController",
                  "CloudListWorkerViewController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

// --- Cells

class AlbumSettingCell : public platform::ui::TableViewCell {
public:
    using TableViewCell::TableViewCell;
    // What the cell's button runs. The block belongs to the row shown, not to the cell, so the row
    // worker sets it again each time it fills the cell.
    std::function<void()> actBlock;
    void prepareForReuse() override {
        TableViewCell::prepareForReuse();
        // Drops the block of the former row, so a recycled cell can't run it and doesn't keep
        // alive what it captured.
        actBlock = nullptr;
    }
};

}  // namespace

// The two labels stand in for the picture: the cover row shows either coverImg or a text that
// tells why there is no picture.
class AlbumCoverTableViewCell : public AlbumSettingCell {
public:
    using AlbumSettingCell::AlbumSettingCell;
    std::shared_ptr<RemoteImageView> coverImg;
    std::shared_ptr<platform::ui::Label> bigLabel, smallLabel;
    std::shared_ptr<platform::ui::Button> edtCoverBtn;
};

class AlbumNameTableViewCell : public AlbumSettingCell {
public:
    using AlbumSettingCell::AlbumSettingCell;
    std::shared_ptr<platform::ui::Label> albumName;
};

class AlbumDescriptionTableViewCell : public AlbumSettingCell {
public:
    using AlbumSettingCell::AlbumSettingCell;
    std::shared_ptr<platform::ui::Label> albumDescription;
};

class AlbumSettingButtonCell : public AlbumSettingCell {
public:
    using AlbumSettingCell::AlbumSettingCell;
    std::shared_ptr<platform::ui::Button> actBtn;
};

namespace {

// The image takes the top 160 points and leaves a strip of 40, where the button sits at 166 to 194
// before the cover is stretched.
constexpr double kSettingCoverCellHeight = 200;
constexpr double kSettingCoverImageHeight = 160;
// A one-line row: 15 points above the label, 19.5 for the label and 15 below it.
constexpr double kSettingRowHeight = 49.5;
constexpr double kSettingLabelHeight = 19.5;

// Makes the bare cell the builders below fill. Each passes the same name its nib is registered
// under, so the two strings should be changed together.
template <class Cell>
std::shared_ptr<Cell> albumSettingCell(const char* name, double height) {
    auto cell = std::make_shared<Cell>(platform::ui::TableViewCell::Style::Default, name);
    // 320 is only the design width. Subviews with flexible masks follow when the cell gets its
    // real width, so frames read before that are not the final ones.
    cell->setFrame(Rect(0, 0, 320, height));
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    return cell;
}

// The action holds the cell weakly, because the cell owns the button and the button owns the
// action: a strong pointer would close a cycle and the cell would never be freed. actBlock is
// looked up at the tap, not when the action is added, so the button runs the block of the row
// shown at that moment.
void albumSettingTap(const std::shared_ptr<platform::ui::Button>& button, const std::weak_ptr<AlbumSettingCell>& weak,
                     const char* action) {
    button->addAction(action, platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
        const auto cell = weak.lock();
        if (cell && cell->actBlock) cell->actBlock();
    });
}

platform::ui::Nib::Objects buildAlbumCoverCell(const std::shared_ptr<platform::Object>&) {
    auto cell = albumSettingCell<AlbumCoverTableViewCell>("AlbumCoverTableViewCell", kSettingCoverCellHeight);
    cell->coverImg = std::make_shared<RemoteImageView>(Rect(0, 0, 320, kSettingCoverImageHeight));
    cell->coverImg->setAutoresizingMask(View::FlexibleWidth);
    cell->bigLabel = std::make_shared<platform::ui::Label>(Rect(10, 60, 300, 24));
    cell->bigLabel->setTextAlignment(platform::TextAlignment::Center);
    cell->bigLabel->setAutoresizingMask(View::FlexibleWidth);
    cell->smallLabel = std::make_shared<platform::ui::Label>(Rect(10, 88, 300, 18));
    cell->smallLabel->setFont(platform::Font::system(12));
    cell->smallLabel->setTextAlignment(platform::TextAlignment::Center);
    cell->smallLabel->setText("快去添加照片吧");
    cell->smallLabel->setAutoresizingMask(View::FlexibleWidth);
    cell->edtCoverBtn = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(110, 166, 100, 28));
    cell->edtCoverBtn->setTitle("修改封面");
    cell->edtCoverBtn->setTitleColor(Color::rgb(59, 143, 229));
    cell->edtCoverBtn->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    albumSettingTap(cell->edtCoverBtn, cell, "click_modify:");
    // The order is the drawing order. Once the cover is made square it reaches down over the
    // button's place (at width 320 it covers 0 to 320, the button 166 to 194), so the button has
    // to be added after the image to stay visible.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{cell->coverImg, cell->bigLabel, cell->smallLabel,
                                                                         cell->edtCoverBtn})
        cell->contentView()->addSubview(view);
    return {cell};
}

platform::ui::Nib::Objects buildAlbumNameCell(const std::shared_ptr<platform::Object>&) {
    auto cell = albumSettingCell<AlbumNameTableViewCell>("AlbumNameTableViewCell", kSettingRowHeight);
    auto caption = std::make_shared<platform::ui::Label>(Rect(15, 15, 80, kSettingLabelHeight));
    caption->setText("名称");
    cell->albumName = std::make_shared<platform::ui::Label>(Rect(95, 15, 200, kSettingLabelHeight));
    cell->albumName->setAutoresizingMask(View::FlexibleWidth);
    cell->contentView()->addSubview(caption);
    cell->contentView()->addSubview(cell->albumName);
    return {cell};
}

platform::ui::Nib::Objects buildAlbumDescriptionCell(const std::shared_ptr<platform::Object>&) {
    auto cell = albumSettingCell<AlbumDescriptionTableViewCell>("AlbumDescriptionTableViewCell", kSettingRowHeight);
    auto caption = std::make_shared<platform::ui::Label>(Rect(15, 15, 80, kSettingLabelHeight));
    caption->setText("描述");
    cell->albumDescription = std::make_shared<platform::ui::Label>(Rect(95, 15, 200, kSettingLabelHeight));
    cell->albumDescription->setFont(platform::Font::system(13));
    // Goes with the limit of three label heights in AlbumDescriptionItemWorker::heightForItemData;
    // change both together.
    cell->albumDescription->setNumberOfLines(3);
    // The flexible height lets the label take up whatever the row gains over its 49.5 points, with
    // the margins of 15 kept.
    cell->albumDescription->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    cell->contentView()->addSubview(caption);
    cell->contentView()->addSubview(cell->albumDescription);
    return {cell};
}

platform::ui::Nib::Objects buildAlbumSpacerCell(const std::shared_ptr<platform::Object>&) {
    // 18 is just the starting height. The row's height comes from itmHeight in its data, which is
    // 18 for one spacer and 15 for the other.
    auto cell = albumSettingCell<AlbumSettingCell>("AlbumSettingHeaderAndFooterCell", 18);
    cell->setBackgroundColor(Color::rgb(244, 245, 247));
    return {cell};
}

platform::ui::Nib::Objects buildAlbumButtonCell(const std::shared_ptr<platform::Object>&) {
    auto cell = albumSettingCell<AlbumSettingButtonCell>("AlbumSettingButtonCell", kSettingRowHeight);
    cell->actBtn = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 320, kSettingRowHeight));
    cell->actBtn->setAutoresizingMask(View::FlexibleWidth);
    albumSettingTap(cell->actBtn, cell, "ClickActionButton:");
    cell->contentView()->addSubview(cell->actBtn);
    return {cell};
}

// newItemView loads cells by these names, so a name that differs from the worker's nibName_ leaves
// that row without its cell.
CV_REGISTER_NIB("AlbumCoverTableViewCell", buildAlbumCoverCell);
CV_REGISTER_NIB("AlbumNameTableViewCell", buildAlbumNameCell);
CV_REGISTER_NIB("AlbumDescriptionTableViewCell", buildAlbumDescriptionCell);
CV_REGISTER_NIB("AlbumSettingHeaderAndFooterCell", buildAlbumSpacerCell);
CV_REGISTER_NIB("AlbumSettingButtonCell", buildAlbumButtonCell);

platform::ui::Nib::Objects buildAlbumSettingScreen(const std::shared_ptr<platform::Object>&) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 504));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(244, 245, 247));
    return {root};
}

CV_REGISTER_NIB("AlbumSettingListWorkerViewController", buildAlbumSettingScreen);

// One popper shared by all album setting screens. It is empty until setCoverPickerPopper is
// called, and as a function-local static it is built on first use, so it can be set from any
// start-up code without regard to initialization order.
AlbumSettingListWorkerViewController::CoverPickerPopper& albumSettingPickerPopper() {
    static AlbumSettingListWorkerViewController::CoverPickerPopper popper;
    return popper;
}

// Service completions pass through here before they touch the screen, so this code doesn't depend
// on the thread the service answers on.
void albumSettingOnMain(std::function<void()> work) { platform::RunLoop::main().post(std::move(work)); }

}  // namespace

// --- Row workers

CellPtr AlbumSettingRowWorker::newItemView(const IndexPath&) {
    // Builds a new cell on each call, or returns null when the nib yields nothing or its first
    // object is not a table cell. The height methods also call it to get a throwaway cell for
    // measuring.
    const auto objects = platform::ui::Nib::load(nibName_);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<platform::ui::TableViewCell>(objects.front());
}

// Gives the cover row room for a square picture, or more if the table has space left. On a screen
// 375 wide the image starts as 375 x 160 in a cell of 200, so the row needs 200 + (375 - 160) =
// 415.
double AlbumCoverItemWorker::heightForItemData(const ObjectPtr& data) {
    // Zero means not measured yet. The result is kept in the worker, so the screen width of the
    // first measurement holds for later calls too.
    if (defaultCellHeight == 0) {
        const auto cell = std::dynamic_pointer_cast<AlbumCoverTableViewCell>(newItemView({}));
        if (cell) {
            defaultCellHeight = cell->frame().height();
            // The cell must get the screen's width and be laid out before the image frame is read;
            // otherwise the size would still be that of the 320 design.
            cell->setFrame(Rect(0, 0, platform::ui::Screen::main().bounds().width(), defaultCellHeight));
            cell->layoutIfNeeded();
            coverImageSize = cell->coverImg->frame().size;
        }
        // The height that draws the cover as a square.
        modifyCellHeight = defaultCellHeight + (coverImageSize.width - coverImageSize.height);
    }
    const auto row = std::dynamic_pointer_cast<AlbumInfoItemWorkerData>(data);
    const double minHeight = row ? row->minHeight : 0;
    // minHeight is the table height left by the other rows and may be small or even negative, in
    // which case the square height wins. With 415 for the square, 467 left gives 467 and the table
    // is filled, while 300 left gives 415 and the content is taller than the table.
    return std::max(modifyCellHeight, minHeight);
}

void AlbumCoverItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<AlbumCoverTableViewCell>(view);
    const auto row = std::dynamic_pointer_cast<AlbumInfoItemWorkerData>(data);
    if (!cell || !row || !row->albumInfo) return;
    const auto& album = *row->albumInfo;
    // The cover address is tested before the photo count, so an album that has one shows its
    // picture whatever its count says.
    if (!album.largeUrl.empty()) {
        cell->contentView()->setBackgroundColor(Color::rgb(179, 182, 191));
        cell->bigLabel->setHidden(true);
        cell->smallLabel->setHidden(true);
        cell->coverImg->setHidden(false);
        cell->coverImg->loadImageFromURLShowLoading(album.largeUrl, true);
    } else if (album.count >= 1) {
        cell->coverImg->setHidden(true);
        // Releases the picture loaded for an earlier state, so it doesn't flash up when the image
        // view is shown again.
        cell->coverImg->setImage(platform::Image{});
        cell->contentView()->setBackgroundColor(Color::rgb(179, 182, 191));
        cell->bigLabel->setHidden(false);
        cell->bigLabel->setText("相册没有封面");
        cell->smallLabel->setHidden(true);
        cell->edtCoverBtn->setHidden(false);
    } else {
        // An empty album has no photo to pick a cover from, so the edit button is hidden and the
        // small label asks the user to add photos instead.
        cell->coverImg->setHidden(true);
        cell->contentView()->setBackgroundColor(Color::rgb(248, 248, 248));
        cell->bigLabel->setHidden(false);
        cell->bigLabel->setText("相册中没有照片");
        cell->smallLabel->setHidden(false);
        cell->edtCoverBtn->setHidden(true);
    }
    // prepareForReuse cleared the block, so the button would do nothing on a recycled cell without
    // this line.
    cell->actBlock = row->btnClickBlock;
    // The cover is drawn square.
    const auto frame = cell->coverImg->frame();
    // The height is set to the current width and the top edge stays, so the image grows downwards.
    // At width 375 it becomes 375 x 375 in a row of at least 415, which fits heightForItemData.
    cell->coverImg->setFrame(Rect(frame.x(), frame.y(), frame.width(), frame.width()));
}

void AlbumNameItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<AlbumNameTableViewCell>(view);
    const auto row = std::dynamic_pointer_cast<AlbumInfoItemWorkerData>(data);
    if (cell && row && row->albumInfo) cell->albumName->setText(row->albumInfo->name);
}

void AlbumDescriptionItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<AlbumDescriptionTableViewCell>(view);
    const auto row = std::dynamic_pointer_cast<AlbumInfoItemWorkerData>(data);
    if (cell && row && row->albumInfo) cell->albumDescription->setText(row->albumInfo->memo);
}

// The row grows with the text up to three label heights. From a cell of 49.5 with a label of 19.5,
// a text measured at 31 gives 31 + 49.5 - 19.5 + 1 = 62; a long one is cut at 58.5 and gives 89.5;
// an empty one gives 31.
double AlbumDescriptionItemWorker::heightForItemData(const ObjectPtr& data) {
    // A label size of zero by zero marks the first call. The sizes are measured once and then
    // reused for every text.
    if (albumDescripLabelSize.width == 0 && albumDescripLabelSize.height == 0) {
        if (const auto cell = std::dynamic_pointer_cast<AlbumDescriptionTableViewCell>(newItemView({}))) {
            defCellHeight = cell->frame().height();
            // The label's width decides where the text wraps. It is 200 in the design but 255 on a
            // screen 375 wide, so measuring without this step would count too many lines.
            cell->setFrame(Rect(0, 0, platform::ui::Screen::main().bounds().width(), defCellHeight));
            cell->layoutIfNeeded();
            descripLabeDefalutSize = cell->albumDescription->frame().size;
            albumDescripLabelSize = {descripLabeDefalutSize.width, 3 * descripLabeDefalutSize.height};
        }
    }
    const auto row = std::dynamic_pointer_cast<AlbumInfoItemWorkerData>(data);
    const std::string memo = row && row->albumInfo ? row->albumInfo->memo : std::string();
    platform::TextStyle style;
    // Has to be the font buildAlbumDescriptionCell gives the label, or the measured height won't
    // match the drawn text.
    style.font = platform::Font::system(13);
    const double needed = memo.empty() ? 0 : platform::measureText(memo, style, albumDescripLabelSize).height;
    return std::min(needed, albumDescripLabelSize.height) + defCellHeight - descripLabeDefalutSize.height + 1;
}

double AlbumSettingHeaderAndFooterItemWorker::heightForItemData(const ObjectPtr& data) {
    const auto row = std::dynamic_pointer_cast<AlbumSettingHeaderAndFooterItemWorkerData>(data);
    // Data of another type gives a row of no height.
    return row ? row->itmHeight : 0;
}

void AlbumButtonItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<AlbumSettingButtonCell>(view);
    const auto row = std::dynamic_pointer_cast<AlbumButtonItemWorkerData>(data);
    if (!cell || !row) return;
    cell->actBlock = row->btnClickBlock;
    cell->actBtn->setTitle(row->btnTitle);
    cell->actBtn->setTitleColor(row->titleColor);
}

// --- List worker

ItemWorkerMap AlbumSettingListWorker::constructItemWorkerMap() {
    // Row data finds its worker by its type key. An item type added to constructItemDataList needs
    // an entry here as well; without one, heightOf counts its height as 0 and the cover row claims
    // too much of the table.
    return {
        {BaseAutoTypeItemData::getDataType<AlbumCoverItemData>(), std::make_shared<AlbumCoverItemWorker>()},
        {BaseAutoTypeItemData::getDataType<AlbumNameItemData>(), std::make_shared<AlbumNameItemWorker>()},
        {BaseAutoTypeItemData::getDataType<AlbumDescriptionItemData>(), std::make_shared<AlbumDescriptionItemWorker>()},
        {BaseAutoTypeItemData::getDataType<AlbumSettingHeaderAndFooterItemData>(),
         std::make_shared<AlbumSettingHeaderAndFooterItemWorker>()},
        {BaseAutoTypeItemData::getDataType<AlbumSettingDelBtnItemData>(), std::make_shared<AlbumButtonItemWorker>()},
    };
}

// Builds the rows anew from the first source record: cover, name and description in the first
// section; spacer, delete button and spacer in the second.
std::shared_ptr<ListWorkerData> AlbumSettingListWorker::constructItemDataList() {
    auto data = std::make_shared<ListWorkerData>();
    // Stored before the early return, so curListData also changes to an empty list when there is
    // no source. The sections added below go into this same object.
    curListData = data;
    // The source stays empty until the first request has brought a record, so the screen shows no
    // rows until then.
    if (sourceList().empty()) return data;
    const auto album = std::dynamic_pointer_cast<CARespAlbumInfo>(sourceList().front());
    const auto owner = delegate.lock();
    const auto& map = itemWorkerMap();
    // Asks the same row workers that size the rows, so the space worked out for the cover agrees
    // with the heights of the others.
    const auto heightOf = [&map](const ItemDataPtr& item) {
        const auto found = map.find(item->getDataType());
        return found == map.end() ? 0.0 : found->second->heightForItemData(item->getItemData());
    };
    // The blocks below end up in row data that this worker keeps through curListData. A strong
    // pointer in them would make the worker own itself.
    const std::weak_ptr<AlbumSettingListWorker> weak =
        weak_from_this();

    auto cover = std::make_shared<AlbumInfoItemWorkerData>();
    cover->infoType = AlbumInfoItemWorkerData::kCover;
    cover->albumInfo = album;
    // Starts as the full table height; the heights of the other rows are taken off further down.
    // Without an owner it starts at 0, and the cover falls back to its square height.
    cover->minHeight = owner ? owner->getCurrentTableViewHeitht() : 0;
    cover->btnClickBlock = [weak] {
        const auto self = weak.lock();
        if (const auto target = self ? self->delegate.lock() : nullptr) target->didClickModifyAlbumCover();
    };
    const auto infoRow = [&album](std::uint64_t type) {
        auto row = std::make_shared<AlbumInfoItemWorkerData>();
        row->infoType = type;
        row->albumInfo = album;
        return row;
    };
    const auto spacer = [](double height) {
        auto row = std::make_shared<AlbumSettingHeaderAndFooterItemWorkerData>();
        row->itmHeight = height;
        return std::make_shared<AlbumSettingHeaderAndFooterItemData>(std::move(row));
    };
    auto button = std::make_shared<AlbumButtonItemWorkerData>();
    button->btnTitle = "删除相册";
    button->titleColor = Color::rgb(240, 22, 20);
    button->btnClickBlock = [weak] {
        const auto self = weak.lock();
        if (const auto target = self ? self->delegate.lock() : nullptr) target->didClickDeleteAlbum();
    };

    auto first = std::make_shared<SectionWorkerData>();
    auto second = std::make_shared<SectionWorkerData>();
    // These rows are made before the cover row because their heights must be known first. The
    // order matters: entries 0 and 1 join the cover in the first section, and those from index 2
    // on form the second.
    const std::vector<ItemDataPtr> rest{std::make_shared<AlbumNameItemData>(infoRow(AlbumInfoItemWorkerData::kName)),
                                        std::make_shared<AlbumDescriptionItemData>(infoRow(AlbumInfoItemWorkerData::kDescription)),
                                        spacer(18), std::make_shared<AlbumSettingDelBtnItemData>(button), spacer(15)};
    // The cover row takes whatever height the table has left.
    for (const auto& item : rest) cover->minHeight -= heightOf(item);
    first->itemDataList.push_back(std::make_shared<AlbumCoverItemData>(cover));
    first->itemDataList.push_back(rest[0]);
    first->itemDataList.push_back(rest[1]);
    for (std::size_t i = 2; i < rest.size(); ++i) second->itemDataList.push_back(rest[i]);
    data->sectionDataList.push_back(std::move(first));
    data->sectionDataList.push_back(std::move(second));
    return data;
}

void AlbumSettingListWorker::didSelectItem(const CellPtr& cell, const IndexPath& indexPath) {
    BaseListWorker::didSelectItem(cell, indexPath);
    const auto target = delegate.lock();
    // Rows with other data, such as the spacers and the delete button, fail this cast and are not
    // reported. The delete button acts through its own block instead.
    const auto row = std::dynamic_pointer_cast<AlbumInfoItemWorkerData>(getItem(indexPath));
    if (target && row) target->didSelectAlbumItemData(row, indexPath);
}

// --- Screen

void AlbumSettingListWorkerViewController::setCoverPickerPopper(CoverPickerPopper popper) {
    // Replaces the popper for all album setting screens, including those already open, since it is
    // read at each tap.
    albumSettingPickerPopper() = std::move(popper);
}

// A picker shown inside a presented navigation controller has to be closed through that
// controller; otherwise the picker itself is dismissed. A null picker, or one that is no longer
// presented, is left alone, so a repeated call does no harm.
void AlbumSettingListWorkerViewController::disimss(const std::shared_ptr<CloudBaseController>& picker) {
    if (!picker) return;
    if (const auto navigation = picker->navigationController(); navigation && navigation->presentingViewController())
        navigation->dismissViewController(true);
    else if (picker->presentingViewController())
        picker->dismissViewController(true);
}

AlbumSettingListWorkerViewController::AlbumSettingListWorkerViewController()
    : CloudListWorkerViewController("AlbumSettingListWorkerViewController") {}

std::shared_ptr<AlbumSettingListWorkerViewController> AlbumSettingListWorkerViewController::initAlbumSetting(
    std::shared_ptr<CARespAlbumInfo> album) {
    auto screen = std::make_shared<AlbumSettingListWorkerViewController>();
    // This record mainly supplies the album id for the first request. The rows are drawn from the
    // record the service returns, not from this one.
    screen->albumInfo = std::move(album);
    return screen;
}

std::shared_ptr<PhotoAlbumManager> AlbumSettingListWorkerViewController::albumManager() {
    // A manager set on the screen comes before the shared one of the service center, so calls that
    // go through here all reach the same service.
    return albums_ ? albums_ : PhotoServiceCenter::instance().photoAlbumManager();
}

void AlbumSettingListWorkerViewController::viewDidLoad() {
    callSuper(typeid(CloudListWorkerViewController), "viewDidLoad", [&] { CloudListWorkerViewController::viewDidLoad(); });
    setTitle("设置");
}

void AlbumSettingListWorkerViewController::viewWillAppear(bool animated) {
    // The screen loads by itself below, not through the list base's first load.
    isDataLoaded = true;
    callSuper(typeid(CloudListWorkerViewController), "viewWillAppear", [&](bool a) { CloudListWorkerViewController::viewWillAppear(a); }, animated);
    // Runs before the load below, because requestData puts up a wait indicator of its own.
    hideWaitProgress();
    // The bar is shown again only while this screen is on top of the stack, so it doesn't alter
    // the bar for another screen.
    if (const auto navigation = navigationController();
        navigation && navigation->topViewController().get() == this)
        navigation->setNavigationBarHidden(false);
    // Set by the first load that succeeds. Coming back from an editor thus only redraws the rows,
    // while after a failed first load the next appearance asks the service again.
    if (dataDidLoad)
        reloadData();   // from the shared record, no request
    else
        requestData();
}

std::shared_ptr<ListWorker> AlbumSettingListWorkerViewController::CreateListWorker() {
    albumListWorker = std::make_shared<AlbumSettingListWorker>();
    // shared_from_this needs the screen to be owned by a shared_ptr, as it is when made by
    // initAlbumSetting. The worker keeps the delegate weakly, since the screen already owns the
    // worker.
    albumListWorker->delegate = std::dynamic_pointer_cast<AlbumSettingListWorkerDelegate>(shared_from_this());
    return albumListWorker;
}

std::shared_ptr<BaseListWorkerAdapter> AlbumSettingListWorkerViewController::createListWorkerAdapter() {
    return std::make_shared<AUListWorkerAdapter>();
}

void AlbumSettingListWorkerViewController::reloadData() {
    // The worker must have the new source before the base reloads, because constructItemDataList
    // reads its rows from sourceList.
    if (albumListWorker) albumListWorker->updateSourceList(dataListSource);
    CloudListWorkerViewController::reloadData();
}

double AlbumSettingListWorkerViewController::getCurrentTableViewHeitht() {
    const auto table = dataTableView();
    // Before the table exists the height is 0, which leaves the cover row at its square size.
    return table ? table->frame().height() : 0;
}

void AlbumSettingListWorkerViewController::requestData() {
    reloading = true;
    showWaitProgress("");
    const std::weak_ptr<AlbumSettingListWorkerViewController> weak =
        std::static_pointer_cast<AlbumSettingListWorkerViewController>(shared_from_this());
    // Without an album the request goes out with id 0.
    albumManager()->queryAlbumInfo(albumInfo ? albumInfo->albumId : 0,
                                   [weak](std::shared_ptr<CARespAlbumInfo> album, std::optional<CloudAPIError> error) {
                                       // Only the number is carried to the main loop, and 0 stands
                                       // for success in the checks below.
                                       const std::int64_t code = error ? error->code : 0;
                                       albumSettingOnMain([weak, album, code] {
                                           const auto self = weak.lock();
                                           if (!self) return;
                                           if (code == CloudAPIError::kUserCancelled) return;
                                           self->reloading = false;
                                           self->hideWaitProgress();
                                           // A failed reload leaves dataDidLoad, the record and
                                           // the rows as they were, so content already on screen
                                           // stays there.
                                           if (code != 0) {
                                               self->showFailToast("加载失败,请重试");
                                               return;
                                           }
                                           self->dataDidLoad = true;
                                           // The service's own record when it has one.
                                           if (album) {
                                               // Both are set to the same object, so the rows and
                                               // the editors opened from them work on one record.
                                               // If the answer holds no record, the earlier ones
                                               // stay in use.
                                               self->albumInfo = album;
                                               self->dataListSource = {album};
                                           }
                                           self->reloadData();
                                       });
                                   });
}

// Opens the editor for a name or description row. Cover rows also arrive here but match neither
// case, as the cover is changed by its button. Without a navigation controller nothing can be
// pushed and the tap is ignored.
void AlbumSettingListWorkerViewController::didSelectAlbumItemData(const ObjectPtr& data, const IndexPath&) {
    const auto row = std::dynamic_pointer_cast<AlbumInfoItemWorkerData>(data);
    const auto navigation = navigationController();
    if (!row || !navigation) return;
    if (row->infoType == AlbumInfoItemWorkerData::kName) {
        auto editor = std::make_shared<AlbumEditNameViewController>();
        editor->setAlbumInfo(albumInfo);
        // Passes on albums_ itself, which is null if no manager was set on this screen, and not
        // the shared one albumManager would fall back to.
        editor->setPhotoAlbumManager(albums_);
        navigation->pushViewController(editor, true);
    } else if (row->infoType == AlbumInfoItemWorkerData::kDescription) {
        auto editor = std::make_shared<AlbumEditDescriptionViewController>();
        editor->setAlbumInfo(albumInfo);
        editor->setPhotoAlbumManager(albums_);
        navigation->pushViewController(editor, true);
    }
}

void AlbumSettingListWorkerViewController::didClickModifyAlbumCover() {
    const auto& popper = albumSettingPickerPopper();
    if (!popper) return;
    const std::weak_ptr<AlbumSettingListWorkerViewController> weak =
        std::static_pointer_cast<AlbumSettingListWorkerViewController>(shared_from_this());
    // The picker is kept in a member because the work goes on after the choice:
    // processModifyPhotoFile shows failures on it and closes it on success.
    albumPhotoSingleSelectCtrl = popper(albumInfo, [weak](ObjectPtr photo, bool cancelled) {
        const auto self = weak.lock();
        if (!self || cancelled) return;   // the picker closed itself
        // A missing photo fails this cast just like a record of the wrong type, so both end in the
        // toast and the closing of the picker below.
        if (std::dynamic_pointer_cast<CARespPhotoFile>(photo)) {
            self->processModifyPhotoFile(photo);
            return;
        }
        platform::ui::ToastOverlay::makeToast(self->view(), "照片数据异常", 2.0, "center");
        disimss(self->albumPhotoSingleSelectCtrl);
    });
}

// Expects a CARespPhotoFile, which the picker callback has checked. The picker stays open while
// the service works, so that a failure can be shown on it.
void AlbumSettingListWorkerViewController::processModifyPhotoFile(const std::shared_ptr<platform::Object>& photo) {
    showWaitProgress("正在修改封面");
    const std::weak_ptr<AlbumSettingListWorkerViewController> weak =
        std::static_pointer_cast<AlbumSettingListWorkerViewController>(shared_from_this());
    albumManager()->setAlbumCoverAlbumId(std::dynamic_pointer_cast<CARespPhotoFile>(photo),
                                         albumInfo ? albumInfo->albumId : 0, [weak](std::optional<CloudAPIError> error) {
                                             const std::int64_t code = error ? error->code : 0;
                                             albumSettingOnMain([weak, code] {
                                                 const auto self = weak.lock();
                                                 if (!self) return;
                                                 self->hideWaitProgress();
                                                 if (code != 0) {
                                                     // The picker stays for another choice.
                                                     if (self->albumPhotoSingleSelectCtrl)
                                                         self->albumPhotoSingleSelectCtrl->showFailToast("修改封面失败");
                                                     return;
                                                 }
                                                 self->showOKToast("修改封面成功");
                                                 disimss(self->albumPhotoSingleSelectCtrl);
                                                 // dataDidLoad is already true, so the next
                                                 // appearance would only redraw the record held here.
                                                 // A new request is needed to get the record with the
                                                 // changed cover.
                                                 self->requestData();
                                             });
                                         });
}

void AlbumSettingListWorkerViewController::didClickDeleteAlbum() {
    const std::weak_ptr<AlbumSettingListWorkerViewController> weak =
        std::static_pointer_cast<AlbumSettingListWorkerViewController>(shared_from_this());
    CloudActionSheet::showActionSheetWithNoteTitle(std::optional<std::string>("删除后相册内照片可在云相册中找到"), {},
                                                   "删除相册", [weak](std::int64_t index) {
                                                       const auto self = weak.lock();
                                                       // Only index 0 leads to the deletion; with any other
                                                       // index the sheet closes without effect.
                                                       if (self && index == 0) self->handleDelete();
                                                   });
}

void AlbumSettingListWorkerViewController::handleDelete() {
    showWaitProgress("正在删除相册");
    const std::weak_ptr<AlbumSettingListWorkerViewController> weak =
        std::static_pointer_cast<AlbumSettingListWorkerViewController>(shared_from_this());
    // The album list in the answer is not used; only the error decides what happens next.
    albumManager()->deleteAlbum(albumInfo ? albumInfo->albumId : 0, [weak](AlbumList, std::optional<CloudAPIError> error) {
        const std::int64_t code = error ? error->code : 0;
        albumSettingOnMain([weak, code] {
            const auto self = weak.lock();
            if (!self) return;
            self->hideWaitProgress();
            if (code != 0) {
                self->showFailToast("删除相册失败");
                return;
            }
            self->showOKToast("删除相册成功");
            // Goes back to the root and not just one screen, as the screens in between may belong
            // to the album that was just deleted. After a failure the user stays here and can try
            // again.
            if (const auto navigation = self->navigationController()) navigation->popToRootViewController(true);
        });
    });
}
