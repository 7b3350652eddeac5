/*
 * Builds the group space list: its cells, the workers that fill them, the title-bar tools and the
 * right-hand menu panel. View trees are made in code and registered under nib names, and the item
 * workers instantiate the cells by those names and fill them from each row's model. The list
 * worker turns the source list into up to three sections, in the order network row, hot groups
 * entrance, groups, and passes taps to its delegate. Whether the network row shows is recorded
 * only by its section being in the current list data, so a rebuild has to read the old data before
 * replacing it. The menu panel reports a numeric key to its delegate and then dismisses itself.
 */
#include "groupspace/screens/list/GroupSpaceListRows.h"

#include <algorithm>

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CmnLib/CmnFunc.h"
#include "UI/CommonUI/widgets/Buttons.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "groupspace/screens/GroupMenuPanel.h"
#include "platform/device/device.h"
#include "platform/foundation/text.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "transfer/screens/TransferControl.h"
#include "transfer/screens/TransferEntranceView.h"

CV_REGISTER_CLASS(GroupSpaceMainViewSubCell, "GroupSpaceMainViewSubCell", "UITableViewCell");
CV_REGISTER_CLASS(HotGroupSpaceEntranceCell, "HotGroupSpaceEntranceCell", "UITableViewCell");
CV_REGISTER_CLASS(GroupSpaceMainViewHeadCell, "GroupSpaceMainViewHeadCell", "UITableViewCell");
CV_REGISTER_CLASS(GroupSpaceListItemWorkerData, "GroupSpaceListItemWorkerData", "NSObject");
CV_REGISTER_CLASS(GroupSpaceListHotGroupsEntranceItemWorkerData, "GroupSpaceListHotGroupsEntranceItemWorkerData",
                  "NSObject");
CV_REGISTER_CLASS(GroupSpaceListItemData, "GroupSpaceListItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(GroupSpaceListHotGroupsEntranceItemData, "GroupSpaceListHotGroupsEntranceItemData",
                  "BaseAutoTypeItemData");
CV_REGISTER_CLASS(GroupSpaceListItemWorker, "GroupSpaceListItemWorker", "BaseListWorker");
CV_REGISTER_CLASS(GroupSpaceListHotGroupsEntranceItemWorker, "GroupSpaceListHotGroupsEntranceItemWorker",
                  "BaseListWorker");
CV_REGISTER_CLASS(GroupSpaceListWorker, "GroupSpaceListWorker", "BaseListWorker");
CV_REGISTER_CLASS(GroupSpaceListRightMaskView, "GroupSpaceListRightMaskView", "RightMaskBaseViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Nib;
using platform::ui::View;

namespace {

// Among the rows built here only the tablet group row is painted with this grey; the phone row
// keeps its default background.
const Color kGroupListPage = Color::rgb(244, 245, 247);

// The frame is in the coordinates of the view the label is added to. The clear background lets the
// grey tablet row and the dark frozen cover show through behind the text.
std::shared_ptr<Label> groupListLabel(const Rect& frame, double size, Color color) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::named("Helvetica", size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

// A missing text and one made only of spaces or newlines both count as blank. A false result
// therefore also proves that the optional holds a value, which fillGroup relies on when it
// dereferences.
bool groupListBlank(const std::optional<std::string>& text) {
    return !text || platform::text::trimWhitespaceAndNewlines(*text).empty();
}

// Icon at the left, name and creator beside it, time at the right, red dot at the icon's corner.
Nib::Objects buildGroupSubCell(double width, double height, double icon, bool tablet) {
    auto cell = std::make_shared<GroupSpaceMainViewSubCell>();
    cell->setFrame({0, 0, width, height});
    cell->contentView()->setFrame(cell->bounds());
    const auto& content = cell->contentView();
    // Centres the icon vertically: the phone row gives (65 - 40) / 2 = 12.5, the tablet row (60 -
    // 50) / 2 = 5. Cover, name and red dot are placed from the same value, so they move with the
    // icon.
    const double top = (height - icon) / 2;
    cell->spaceImg = std::make_shared<RemoteImageView>(Rect(12, top, icon, icon));
    content->addSubview(cell->spaceImg);
    // The cover has the icon's exact frame and is added after it, so it dims the picture when
    // shown. It starts hidden, and groupSpaceShowStatus decides about it on each fill.
    auto cover = std::make_shared<View>(Rect(12, top, icon, icon));
    cover->setBackgroundColor(Color::rgb(0, 0, 0, 0.45));
    auto coverText = groupListLabel(cover->bounds(), 11, Color::white());
    coverText->setText("已冻结");
    coverText->setTextAlignment(platform::TextAlignment::Center);
    cover->addSubview(coverText);
    cover->setHidden(true);
    content->addSubview(cover);
    // The cell reaches the cover through a weak pointer; the content view, as its superview, is
    // what keeps it alive. Users must lock the pointer and check the result.
    cell->spaceImgMaskView = cover;
    // Text starts 12 points after the icon: 12 + 40 + 12 = 64 on the phone, 12 + 50 + 12 = 74 on
    // the tablet. The separator line starts at the same x.
    const double textX = 12 + icon + 12;
    cell->spaceName = groupListLabel({textX, top, width - textX - 90, icon / 2}, 16, Color::rgb(51, 51, 51));
    cell->spaceCreator = groupListLabel({textX, top + icon / 2, width - textX - 90, icon / 2}, 13, Color::rgb(153, 153, 153));
    cell->suffix = groupListLabel({width - 110, top, 80, icon / 2}, 12, Color::rgb(153, 153, 153));
    cell->suffix->setTextAlignment(platform::TextAlignment::Right);
    cell->suffix->setAutoresizingMask(View::FlexibleLeftMargin);
    for (const auto& label : {cell->spaceName, cell->spaceCreator, cell->suffix}) content->addSubview(label);
    cell->hasNewImgView = std::make_shared<ImageView>(platform::Image::named("redTip.png"));
    // The dot straddles the icon's top right corner: with a 40 point icon it spans x 46 to 56
    // while the icon ends at 52. It is added after the cover, so it lies above both.
    cell->hasNewImgView->setFrame({12 + icon - 6, top - 2, 10, 10});
    cell->hasNewImgView->setHidden(true);
    content->addSubview(cell->hasNewImgView);
    cell->arrowBtn = std::make_shared<ImageView>(platform::Image::named("setting_leftArrows.png"));
    cell->arrowBtn->setFrame({width - 24, (height - 14) / 2, 8, 14});
    cell->arrowBtn->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    cell->arrowBtn->setAutoresizingMask(View::FlexibleLeftMargin);
    content->addSubview(cell->arrowBtn);
    auto line = std::make_shared<View>(Rect(textX, height - 0.5, width - textX, 0.5));
    line->setBackgroundColor(Color::rgb(226, 226, 226));
    // Flexible width and top margin keep the hairline at the bottom edge and running to the right
    // edge when the table resizes the cell from its built size.
    line->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    content->addSubview(line);
    // Must come after the icon and the cover are set, since both get the radius here. The phone
    // icon gets 40 / 2 - 2 = 18, a little short of a full circle; the tablet passes 0 and keeps
    // square corners.
    cell->awakeFromNib(tablet ? 0 : icon / 2 - 2);
    if (tablet) {
        // Cell and content view are both painted, because either one left in another colour could
        // show against the grey.
        cell->setBackgroundColor(kGroupListPage);
        content->setBackgroundColor(kGroupListPage);
    }
    return {cell};
}

}  // namespace

// The arguments are width, height, icon size and the tablet flag. Both variants create the same
// cell class, so the code that fills a row needs no case for the device.
CV_REGISTER_NIB("GroupSpaceMainViewSubCell",
                [](const auto&) { return buildGroupSubCell(320, 65, 40, false); });
CV_REGISTER_NIB("GroupSpaceMainViewSubCell_iPad",
                [](const auto&) { return buildGroupSubCell(400, 60, 50, true); });

// The texts and pictures of this row are fixed here, so the cell keeps no pointers to its
// subviews. The two labels are 22 and 18 high, together the 40 points of the icon beside them.
CV_REGISTER_NIB("HotGroupSpaceEntranceCell", [](const auto&) {
    auto cell = std::make_shared<HotGroupSpaceEntranceCell>();
    cell->setFrame({0, 0, 320, 65});
    cell->contentView()->setFrame(cell->bounds());
    const auto& content = cell->contentView();
    auto icon = std::make_shared<ImageView>(platform::Image::named("hotGroupEntrance.png"));
    icon->setFrame({12, 12.5, 40, 40});
    content->addSubview(icon);
    auto title = groupListLabel({64, 12.5, 200, 22}, 16, Color::rgb(51, 51, 51));
    title->setText("热门群空间");
    content->addSubview(title);
    auto detail = groupListLabel({64, 34.5, 220, 18}, 12, Color::rgb(153, 153, 153));
    detail->setText("发现更多有趣的群");
    content->addSubview(detail);
    auto arrow = std::make_shared<ImageView>(platform::Image::named("setting_leftArrows.png"));
    arrow->setFrame({296, 25.5, 8, 14});
    arrow->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    arrow->setAutoresizingMask(View::FlexibleLeftMargin);
    content->addSubview(arrow);
    auto line = std::make_shared<View>(Rect(0, 64.5, 320, 0.5));
    line->setBackgroundColor(Color::rgb(226, 226, 226));
    line->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    content->addSubview(line);
    return Nib::Objects{cell};
});

// Of the 400 points, the title takes x 64 to 334 and the time 336 to 388, leaving a margin of 12.
// On a wider cell the title grows while the time keeps its width and stays at the right.
CV_REGISTER_NIB("GroupSpaceMainViewHeadCell", [](const auto&) {
    auto cell = std::make_shared<GroupSpaceMainViewHeadCell>();
    cell->setFrame({0, 0, 400, 60});
    cell->contentView()->setFrame(cell->bounds());
    const auto& content = cell->contentView();
    auto icon = std::make_shared<ImageView>(platform::Image::named("gSetting_groupSpace.png"));
    icon->setFrame({12, 10, 40, 40});
    content->addSubview(icon);
    cell->titleLabel = groupListLabel({64, 10, 270, 40}, 13, Color::rgb(51, 51, 51));
    cell->titleLabel->setNumberOfLines(2);
    cell->titleLabel->setLineBreakMode(platform::LineBreakMode::CharWrap);
    cell->titleLabel->setAutoresizingMask(View::FlexibleWidth);
    cell->timeLabel = groupListLabel({336, 10, 52, 20}, 12, Color::rgb(90, 183, 227));
    cell->timeLabel->setTextAlignment(platform::TextAlignment::Right);
    cell->timeLabel->setAutoresizingMask(View::FlexibleLeftMargin);
    content->addSubview(cell->titleLabel);
    content->addSubview(cell->timeLabel);
    return Nib::Objects{cell};
});

// A dark panel at the right with the two entries and a way out.
CV_REGISTER_NIB("GroupSpaceListRightMaskView", [](const std::shared_ptr<platform::Object>& owner) {
    // The owner is the panel controller that is loading its view. With another owner or none the
    // cast gives null: the views are still built and returned, but nothing is wired and the
    // entries do nothing when tapped.
    const auto menu = std::dynamic_pointer_cast<GroupSpaceListRightMaskView>(owner);
    const GroupMenuPanel made = GroupMenuPanel::make();
    const auto& root = made.root;
    const auto& mask = made.mask;
    const auto& panel = made.panel;
    // The buttons end up in the view tree the controller owns, so a strong pointer in their
    // actions would form a cycle and keep the controller alive.
    const std::weak_ptr<GroupSpaceListRightMaskView> weak = menu;
    // The outer lambda may capture by reference because it runs only during this build. The inner
    // one outlives the build, so it copies the weak pointer and the member function pointer.
    const auto entry = [&](double y, const char* title, const char* image, void (GroupSpaceListRightMaskView::*action)()) {
        auto button = GroupMenuPanel::entry(y, title, image, menu, [weak, action] {
            if (const auto self = weak.lock()) ((*self).*action)();
        });
        panel->addSubview(button);
        return button;
    };
    const auto search = entry(64, "搜索群", "groupMenu_search.png", &GroupSpaceListRightMaskView::click_search);
    const auto create = entry(114, "创建群", "nav_add.png", &GroupSpaceListRightMaskView::click_create);
    entry(164, "取消", nullptr, &GroupSpaceListRightMaskView::click_cancel);
    root->addSubview(mask);
    root->addSubview(panel);
    if (menu) {
        menu->setMaskView(mask);
        menu->setInfoView(panel);
        menu->searchBtn = search;
        menu->createBtn = create;
    }
    return Nib::Objects{root};
});

// --- Cells

GroupSpaceMainViewSubCell::GroupSpaceMainViewSubCell() : TableViewCell(Style::Default, "GroupSpaceMainViewSubCell") {}

// Takes the radius from the builder, which calls it directly. Zero or less means square corners,
// and nothing is touched.
void GroupSpaceMainViewSubCell::awakeFromNib(double iconRadius) {
    if (iconRadius <= 0) return;
    // The cast gives both entries one type so that they fit in a single list. The cover needs the
    // same rounding as the icon, or its dark corners would stick out when a group is frozen.
    for (const auto& view : {std::static_pointer_cast<View>(spaceImg), spaceImgMaskView.lock()}) {
        if (!view) continue;
        view->layer()->setCornerRadius(iconRadius);
        // The corner radius alone does not cut the picture or the cover's label; clipping to the
        // bounds does.
        view->setClipsToBounds(true);
    }
}

// Clears what the previous group left, so that no old name, picture or dot appears in a recycled
// row. The frozen cover is not reset here; groupSpaceShowStatus sets it either way on each update.
void GroupSpaceMainViewSubCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    if (hasNewImgView) hasNewImgView->setHidden(true);
    if (arrowBtn) arrowBtn->setHidden(true);
    if (spaceImg) spaceImg->setImage(platform::Image());
    for (const auto& label : {spaceName, spaceCreator, suffix})
        if (label) label->setText("");
}

// Fills picture and texts only; the cover and the dot belong to groupSpaceShowStatus, so an update
// needs both calls.
void GroupSpaceMainViewSubCell::fillGroup(const CARespGetNewGroupSpaceInfo& group) {
    if (spaceImg) {
        // The default picture stays until a group's own one has loaded.
        spaceImg->setImage(platform::Image::named("setting_user_icon.png"));
        if (!groupListBlank(group.groupIconUrl)) spaceImg->loadImageFromURL(*group.groupIconUrl);
    }
    // The folder name wins over the group name unless it is blank: a folder name of two spaces
    // with the group name "Team" shows "Team". If neither has a value the label becomes empty.
    if (spaceName) spaceName->setText(groupListBlank(group.folderName) ? group.groupName.value_or("") : *group.folderName);
    if (spaceCreator)
        spaceCreator->setText(groupListBlank(group.nickname) ? group.userAccount.value_or("") : *group.nickname);
    if (suffix) suffix->setText(Util::textForDate(group.lastOpTime).value_or(""));
}

HotGroupSpaceEntranceCell::HotGroupSpaceEntranceCell() : TableViewCell(Style::Default, "HotGroupSpaceEntranceCell") {}

GroupSpaceMainViewHeadCell::GroupSpaceMainViewHeadCell()
    : TableViewCell(Style::Default, "GroupSpaceMainViewHeadCell") {}

// Sets both views explicitly for either outcome, which recycled cells need. Frozen beats new:
// status 3 with hasNew 1 shows the cover and hides the dot, while another status with hasNew 1
// shows only the dot.
void groupSpaceShowStatus(GroupSpaceMainViewSubCell& cell, const CARespGetNewGroupSpaceInfo& group) {
    const bool frozen = group.groupStatus == 3;
    if (const auto cover = cell.spaceImgMaskView.lock()) cover->setHidden(!frozen);
    if (cell.hasNewImgView) cell.hasNewImgView->setHidden(!(group.hasNew == 1 && !frozen));
}

// --- Item workers

CellPtr GroupSpaceListItemWorker::newItemView(const IndexPath&) {
    return Nib::instantiate<GroupSpaceMainViewSubCell>(cellNibName());
}

void GroupSpaceListItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<GroupSpaceMainViewSubCell>(view);
    const auto model = std::dynamic_pointer_cast<GroupSpaceListItemWorkerData>(data);
    // A cell or model of another type, or a model without a group, leaves the row as it was.
    if (!cell || !model || !model->groupSpace) return;
    cell->fillGroup(*model->groupSpace);
    groupSpaceShowStatus(*cell, *model->groupSpace);
}

CellPtr GroupSpaceListHotGroupsEntranceItemWorker::newItemView(const IndexPath&) {
    return Nib::instantiate<HotGroupSpaceEntranceCell>(cellNibName());
}

// --- The list worker

ItemWorkerMap GroupSpaceListWorker::constructItemWorkerMap() {
    ItemWorkerMap map;
    // Rows find their worker by the type of their item data. A new kind of row needs an entry here
    // as well as a section in constructItemDataList.
    map[BaseAutoTypeItemData::getDataType<GroupSpaceListItemData>()] = std::make_shared<GroupSpaceListItemWorker>();
    map[BaseAutoTypeItemData::getDataType<GroupSpaceListHotGroupsEntranceItemData>()] =
        std::make_shared<GroupSpaceListHotGroupsEntranceItemWorker>();
    map[BaseAutoTypeItemData::getDataType<NetWorkControllerItemData>()] = std::make_shared<NetWorkControllerItemWorker>();
    return map;
}

std::shared_ptr<ListWorkerData> GroupSpaceListWorker::constructItemDataList() {
    auto data = std::make_shared<ListWorkerData>();
    // Carries the network row over from the old data if it was showing. Network status is not
    // asked here; only processNetworkDisableTipsCompletion adds the row anew or removes it.
    if (lwData && networkDisableTipsSec &&
        std::find(lwData->sectionDataList.begin(), lwData->sectionDataList.end(), networkDisableTipsSec) !=
            lwData->sectionDataList.end())
        data->sectionDataList.push_back(networkDisableTipsSec);
    const auto delegate = workerDelegate.lock();
    if (delegate && delegate->shouldShowHotGroupsEntrance()) {
        // The entrance section is made once and reused by later rebuilds. Its row carries an empty
        // model, since it has nothing to fill in.
        if (!hotGroupsSec) {
            hotGroupsSec = std::make_shared<SectionWorkerData>();
            hotGroupsSec->itemDataList.push_back(std::make_shared<GroupSpaceListHotGroupsEntranceItemData>(
                std::make_shared<GroupSpaceListHotGroupsEntranceItemWorkerData>()));
        }
        data->sectionDataList.push_back(hotGroupsSec);
    }
    // With no groups the section is left out altogether, so the result may hold only the network
    // row and the entrance, or no section at all.
    if (!sourceList().empty()) {
        const bool hideTips = delegate && delegate->shouldHideGroupNewTips().value_or(false);
        auto groups = std::make_shared<SectionWorkerData>();
        for (const auto& entry : sourceList()) {
            const auto group = std::dynamic_pointer_cast<CARespGetNewGroupSpaceInfo>(entry);
            if (!group) continue;
            // This writes to the group record itself, not to a copy for the row. The mark stays
            // cleared for other holders of the record, and also for later rebuilds in which the
            // delegate no longer asks to hide it.
            if (hideTips) group->hasNew = 0;
            auto model = std::make_shared<GroupSpaceListItemWorkerData>();
            model->groupSpace = group;
            groups->itemDataList.push_back(std::make_shared<GroupSpaceListItemData>(std::move(model)));
        }
        data->sectionDataList.push_back(std::move(groups));
    }
    // Replaced last, because the check at the top still needs the previous data.
    lwData = data;
    return data;
}

// The section is found by pointer identity, so it has to stay the same object for as long as it
// may be in the list. False as well before any data or network section exists.
bool GroupSpaceListWorker::showsNetworkRow() const {
    return lwData && networkDisableTipsSec &&
           std::find(lwData->sectionDataList.begin(), lwData->sectionDataList.end(), networkDisableTipsSec) !=
               lwData->sectionDataList.end();
}

// Brings the network row in line with the current network status by editing the present sections,
// without rebuilding the groups. The block is told whether a row was added or removed.
void GroupSpaceListWorker::processNetworkDisableTipsCompletion(const std::function<void(bool)>& completion,
                                                               const std::shared_ptr<NetWorkCellDeleagate>& cellDelegate) {
    // Made on the first call and kept, so the cell delegate given then is the one that stays in
    // the row's model.
    if (!networkDisableTipsSec) {
        auto model = std::make_shared<NetWorkControllerItemWorkerData>();
        model->cellDelegate = cellDelegate;
        networkDisableTipsSec = std::make_shared<SectionWorkerData>();
        networkDisableTipsSec->itemDataList.push_back(std::make_shared<NetWorkControllerItemData>(std::move(model)));
    }
    // The status can be processed before any list was built; an empty list then lets the row show
    // without groups.
    if (!lwData) lwData = std::make_shared<ListWorkerData>();
    setListWorkerData(lwData);
    // A reference into the list data, so the insert or erase below changes lwData directly.
    auto& sections = lwData->sectionDataList;
    const bool present = showsNetworkRow();
    bool changed = false;
    // Status 0 is the case that shows the row. If the row already matches the status nothing is
    // edited: a second call in a row with status 0 reports false.
    if (NetWorkManager::instance().networkStatus() != 0) {
        if (present) {
            std::erase(sections, networkDisableTipsSec);
            changed = true;
        }
    } else if (!present) {
        // Goes to the front, the same place constructItemDataList gives it, so a later rebuild
        // does not move the row.
        sections.insert(sections.begin(), networkDisableTipsSec);
        changed = true;
    }
    if (completion) completion(changed);
}

void GroupSpaceListWorker::didSelectItem(const CellPtr& cell, const IndexPath& indexPath) {
    BaseListWorker::didSelectItem(cell, indexPath);
    const auto delegate = workerDelegate.lock();
    const auto item = itemDataForIndex(indexPath);
    // Taps on the network row stop here. Group rows and the hot groups entrance both go to the
    // delegate, which has to tell them apart by the item data it gets.
    if (!delegate || !item || std::dynamic_pointer_cast<NetWorkControllerItemData>(item)) return;
    delegate->didSelectGroupSpaceListItemData(item->getItemData(), indexPath);
}

// --- The right panel

GroupSpaceListRightMaskView::GroupSpaceListRightMaskView() : RightMaskBaseViewController("GroupSpaceListRightMaskView") {}

// The delegate hears key 1 for search, or 2 for create, before the panel is dismissed. An expired
// delegate is skipped and the panel still closes.
void GroupSpaceListRightMaskView::click_search() {
    if (const auto delegate = menuDelegate.lock()) delegate->groupSpaceMenuKey(1);
    dismissWithAnimate(false);
}

void GroupSpaceListRightMaskView::click_create() {
    if (const auto delegate = menuDelegate.lock()) delegate->groupSpaceMenuKey(2);
    dismissWithAnimate(false);
}

void GroupSpaceListRightMaskView::click_cancel() { dismissWithAnimate(false); }

// --- Title-bar tools

GroupSpaceTopTools groupSpaceMakeTopTools(std::shared_ptr<TransferEntranceView>& entrance, std::function<void()> showMenu) {
    using Item = platform::ui::BarButtonItem;
    const double s = isRunningOniPhone6Plus() ? 18 : 15;
    GroupSpaceTopTools tools;
    // The width is two 40 point holders plus three spaces: 80 + 3 * 15 = 125, or 134 where s is
    // 18.
    tools.toolbar = std::make_shared<TransparentToolbar>(Rect(0, 0, 80 + 3 * s, 40));
    tools.toolbar->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    tools.toolbar->setTintColor(Util::defaultNavigationBarColor());
    // The spaces kept clear of the title stretch on a narrow bar (as the file lists' tools do).
    std::vector<std::shared_ptr<Item>> items{Item::flexibleSpace(), Item::flexibleSpace(), Item::flexibleSpace(),
                                             Item::flexibleSpace()};
    auto holder = std::make_shared<View>(Rect(0, 0, 40, 40));
    // The entrance is passed by reference and created only when the caller has none. An existing
    // one is detached first, as it moves from the holder of an earlier toolbar into the new one.
    if (entrance)
        entrance->removeFromSuperview();
    else
        entrance = TransferControl_iphone::instance().createTransferEntranceView();
    if (entrance) {
        entrance->setHidden(false);
        entrance->setCenter({20, 20});
        holder->addSubview(entrance);
        items.push_back(std::make_shared<Item>(holder));
    } else {
        // Without an entrance an empty space of the same 40 points takes its place, so the menu
        // button keeps its position.
        items.push_back(Item::fixedSpace(40));
    }
    TransferControl_iphone::instance().refreshTransCount();
    items.push_back(Item::flexibleSpace());
    items.push_back(Item::fixedSpace(s));
    items.push_back(Item::flexibleSpace());
    auto menuHolder = std::make_shared<View>(Rect(0, 0, 40, 40));
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, menuHolder->bounds());
    button->setImage(platform::Image::named("disk_switchover.png"));
    button->setImage(platform::Image::named("disk_switchover_click.png"), platform::ui::ControlState::Highlighted);
    // The button has its own highlighted picture, so the automatic dimming is switched off.
    button->setAdjustsImageWhenHighlighted(false);
    button->setAdjustsImageWhenDisabled(false);
    button->setAccessibilityLabel("群菜单");
    // The block is moved into the handler, so showMenu is empty after this statement and must not
    // be used further down.
    button->addTarget(nullptr, "showRightMaskView", platform::ui::ControlEvents::TouchUpInside,
                      [showMenu = std::move(showMenu)](auto&, auto*) {
                          if (showMenu) showMenu();
                      });
    menuHolder->addSubview(button);
    items.push_back(std::make_shared<Item>(menuHolder));
    items.push_back(Item::flexibleSpace());
    tools.toolbar->setItems(items);
    tools.menuButton = button;
    return tools;
}

// Opens the panel, or closes it if it is showing. The caller keeps the pointer, so one panel
// serves repeated openings.
void groupSpaceToggleRightPanel(std::shared_ptr<GroupSpaceListRightMaskView>& panel,
                                const std::shared_ptr<GroupSpaceMaskLayerInfoDelegate>& delegate) {
    if (!panel) {
        panel = std::make_shared<GroupSpaceListRightMaskView>();
        // Set only when the panel is created; a different delegate passed on a later call has no
        // effect.
        panel->menuDelegate = delegate;
    }
    // Asking whether the view is loaded comes first, because view() would otherwise load it just
    // for this test. A loaded view without a superview is off screen, so the panel is shown again.
    if (panel->isViewLoaded() && panel->view()->superview()) {
        panel->dismissWithAnimate(true);
        return;
    }
    panel->pushMaskWindowWithTransition(3);
}
