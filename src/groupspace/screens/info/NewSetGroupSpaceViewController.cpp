/*
 * Shows a group's members in a grid with option rows below, adds and removes members, changes the
 * capacity, and offers a button to dissolve or leave the group. On appearing it returns to normal
 * mode, looks up the folder id in the cached list and asks SetGroupSpaceManager for the group's
 * information; the answer labels the button and reloads the table from the manager's data. Cells
 * pass taps to the panel through the closures selAction and panAction, and the panel checks mode
 * and entry before it removes a member. Dissolving and leaving are answered by notifications, the
 * other requests by callbacks, and both are posted to the main run loop. The tablet form runs the
 * same logic in modal dialogs.
 */
#include "groupspace/screens/info/NewSetGroupSpaceViewController.h"

#include <algorithm>

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CAGroupSpaceTasks.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpaceModels.h"
#include "groupspace/GroupSpaceNotifications.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/SetGroupSpaceManager.h"
#include "groupspace/screens/info/GroupSpaceMemberPickers.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "shell/base/CustomBarNavationController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(NewSetGroupSpaceViewController, "NewSetGroupSpaceViewController", "UIViewController");
CV_REGISTER_CLASS(NewSetGroupSpaceViewController_iPad, "NewSetGroupSpaceViewController_iPad",
                  "NewSetGroupSpaceViewController");
CV_REGISTER_CLASS(NewSetGroupSpaceCell, "NewSetGroupSpaceCell", "UITableViewCell");
CV_REGISTER_CLASS(setGroupSpaceCustomCell, "setGroupSpaceCustomCell", "UITableViewCell");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Nib;
using platform::ui::View;

namespace {

constexpr double kGridRowHeight = 90;
constexpr double kOptionRowHeight = 44;
// Fixed, not a share of the cell's width: a 320 wide cell has room for 320 / 80 = 4 columns.
constexpr double kColumnWidth = 80;
constexpr double kPictureSize = 44;
// The operator's mail domain, left out of account names.
constexpr const char* kMailDomainSuffix = "@cloudvelto.cn";

// Centres the picture in its column: for column 1 the x is 80 + (80 - 44) / 2 = 98, so it spans 98
// to 142 within 80 to 160.
Rect pictureFrame(std::int64_t column) { return {column * kColumnWidth + (kColumnWidth - kPictureSize) / 2, 12, kPictureSize, kPictureSize}; }
// The picture ends at 12 + 44 = 56, so the name starts 6 points below it and ends at 80, inside
// the 90 point row.
Rect nameFrame(std::int64_t column) { return {column * kColumnWidth + 2, 62, kColumnWidth - 4, 18}; }

// Where the navigation bar ends in the panel's view (0 without a shown bar).
double settingsBarBottom(platform::ui::ViewController& screen) {
    const auto navigation = screen.navigationController();
    if (!navigation || navigation->isNavigationBarHidden() || !screen.isViewLoaded()) return 0;
    const auto& bar = navigation->navigationBar();
    const auto& view = screen.view();
    // Outside a window the two views share no coordinates to compare, so the bar's own frame is
    // the best answer until the panel is shown.
    if (!view->window() || !bar->window()) return bar->frame().maxY();
    const double barBottom = bar->convertRectToView(bar->bounds(), nullptr).maxY();
    // Both edges are in the same coordinates here. With the bar ending at 64, a view that starts
    // at 0 gives 64, and one that starts at 64 gives 0; a view starting lower still is held at 0.
    return std::max(0.0, barBottom - view->convertRectToView(view->bounds(), nullptr).y());
}

void settingsToast(const std::string& text) {
    // Placed on the main window and not on the panel, so the message stays readable when the panel
    // is closed right after. Without a window it is dropped.
    if (const auto window = Util::mainWindow()) platform::ui::ToastOverlay::makeToast(window, text, 1, "bottom");
}

std::shared_ptr<View> settingsLine(const Rect& frame, unsigned mask) {
    auto line = std::make_shared<View>(frame);
    line->setBackgroundColor(Color::rgb(226, 226, 226));
    line->setAutoresizingMask(mask);
    // Lines start hidden; tableViewWillDisplayCell decides by row which upper and lower ones show.
    line->setHidden(true);
    return line;
}

Nib::Objects buildGridCell() {
    auto cell = std::make_shared<NewSetGroupSpaceCell>();
    cell->setFrame({0, 0, 320, kGridRowHeight});
    cell->contentView()->setFrame(cell->bounds());
    const auto& content = cell->contentView();
    content->setBackgroundColor(Color::white());
    // A slot's views are later found by tag: picture from 100, badge from 110, name from 120,
    // delete button from 130, so column 2 has 102, 112, 122 and 132. The step of ten keeps the
    // ranges apart for up to ten columns.
    for (std::int64_t column = 0; column < NewSetGroupSpaceCell::kColumns; ++column) {
        auto picture = std::make_shared<RemoteImageView>(pictureFrame(column));
        picture->setTag(100 + column);
        // Overlaps the picture's upper right corner: in column 0 the picture ends at 62 and the
        // badge spans 50 to 64. It is added after the picture, so it is drawn over it.
        auto badge = std::make_shared<ImageView>(Rect(pictureFrame(column).maxX() - 12, 8, 14, 14));
        badge->setTag(110 + column);
        auto name = std::make_shared<Label>(nameFrame(column));
        name->setTag(120 + column);
        name->setFont(platform::Font::system(12));
        name->setTextColor(Color::rgb(51, 51, 51));
        name->setTextAlignment(platform::TextAlignment::Center);
        // Sits over the picture's upper left corner, 8 points further out, and is added last so
        // that it lies on top and gets the touch.
        auto remove = std::make_shared<Button>(platform::ui::ButtonType::Custom,
                                               Rect(pictureFrame(column).x() - 8, 4, 20, 20));
        remove->setTag(130 + column);
        remove->setAccessibilityLabel("删除成员");
        // A slot stays hidden until setMember fills it, so a row with fewer entries than columns
        // leaves the rest blank.
        for (const auto& view : std::vector<std::shared_ptr<View>>{picture, badge, name, remove}) {
            view->setHidden(true);
            content->addSubview(view);
        }
    }
    cell->lineUp = settingsLine({0, 0, 320, 0.5}, View::FlexibleWidth);
    // The flexible top margin keeps this line at the lower edge when the cell's height changes.
    cell->lineDown = settingsLine({0, kGridRowHeight - 0.5, 320, 0.5}, View::FlexibleWidth | View::FlexibleTopMargin);
    cell->lineLeft = settingsLine({0, 0, 0.5, kGridRowHeight}, View::FlexibleHeight);
    cell->lineRight = settingsLine({319.5, 0, 0.5, kGridRowHeight}, View::FlexibleHeight | View::FlexibleLeftMargin);
    for (const auto& line : {cell->lineUp, cell->lineDown, cell->lineLeft, cell->lineRight}) content->addSubview(line);
    return {cell};
}

Nib::Objects buildOptionCell() {
    auto cell = std::make_shared<setGroupSpaceCustomCell>();
    cell->setFrame({0, 0, 320, kOptionRowHeight});
    cell->contentView()->setFrame(cell->bounds());
    const auto& content = cell->contentView();
    content->setBackgroundColor(Color::white());
    cell->headerImg = std::make_shared<ImageView>(Rect(12, 10, 24, 24));
    cell->name = std::make_shared<Label>(Rect(46, 0, 150, kOptionRowHeight));
    cell->name->setFont(platform::Font::system(15));
    // Ends at 290, 8 points before the arrow at 298. Both have a flexible left margin, so they
    // stay together at the right side of a wider cell.
    cell->detailInfo = std::make_shared<Label>(Rect(200, 0, 90, kOptionRowHeight));
    cell->detailInfo->setFont(platform::Font::system(13));
    cell->detailInfo->setTextColor(Color::rgb(153, 153, 153));
    cell->detailInfo->setTextAlignment(platform::TextAlignment::Right);
    cell->detailInfo->setAutoresizingMask(View::FlexibleLeftMargin);
    cell->arrorwImg = std::make_shared<ImageView>(platform::Image::named("setting_leftArrows.png"));
    cell->arrorwImg->setFrame({298, 15, 8, 14});
    cell->arrorwImg->setAutoresizingMask(View::FlexibleLeftMargin);
    for (const auto& view : std::vector<std::shared_ptr<View>>{cell->headerImg, cell->name, cell->detailInfo, cell->arrorwImg})
        content->addSubview(view);
    cell->lineUp = settingsLine({0, 0, 320, 0.5}, View::FlexibleWidth);
    cell->lineDown = settingsLine({0, kOptionRowHeight - 0.5, 320, 0.5}, View::FlexibleWidth | View::FlexibleTopMargin);
    cell->lineLeft = settingsLine({0, 0, 0.5, kOptionRowHeight}, View::FlexibleHeight);
    cell->lineRight = settingsLine({319.5, 0, 0.5, kOptionRowHeight}, View::FlexibleHeight | View::FlexibleLeftMargin);
    for (const auto& line : {cell->lineUp, cell->lineDown, cell->lineLeft, cell->lineRight}) content->addSubview(line);
    return {cell};
}

// The table over the bottom button.
Nib::Objects buildPanel(const std::shared_ptr<platform::Object>& owner) {
    // Null for an owner of another kind; the tree is then returned without being wired to a
    // screen.
    const auto screen = std::dynamic_pointer_cast<NewSetGroupSpaceViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(244, 245, 247));
    auto table = std::make_shared<platform::ui::TableView>(Rect(0, 0, 320, 400));
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    table->setBackgroundColor(Color::clear());
    root->addSubview(table);
    // This frame and the table's are starting values; viewWillLayoutSubviews sets both from the
    // real bounds.
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(15, 416, 290, 44));
    button->setBackgroundColor(Color::rgb(235, 77, 66));
    button->layer()->setCornerRadius(4);
    button->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    // Hidden until the group's information has arrived, because before that it is not known
    // whether the button should dissolve or leave.
    button->setHidden(true);
    root->addSubview(button);
    if (screen) {
        screen->setView(root);
        screen->setGSTableView = table;
        screen->logoutBtn = button;
    }
    return Nib::Objects{root};
}

}  // namespace

// The cell builders ignore the owner: a cell's parts are reached through its own fields and tags.
CV_REGISTER_NIB("NewSetGroupSpaceCell", [](const auto&) { return buildGridCell(); });
CV_REGISTER_NIB("setGroupSpaceCustomCell", [](const auto&) { return buildOptionCell(); });
CV_REGISTER_NIB(NewSetGroupSpaceViewController::kNibName, buildPanel);

// --- NewSetGroupSpaceCell

NewSetGroupSpaceCell::NewSetGroupSpaceCell() : TableViewCell(Style::Default, "NewSetGroupSpaceCell") {}

// Null when no view has the tag, as for an operation button that this cell has not needed yet; the
// callers test for it. The typed lookups below also give null for a view of another type.
std::shared_ptr<View> NewSetGroupSpaceCell::slotView(std::int64_t tag) const { return contentView()->viewWithTag(tag); }

std::shared_ptr<RemoteImageView> NewSetGroupSpaceCell::imageAtIndex(std::int64_t column) const {
    return std::dynamic_pointer_cast<RemoteImageView>(slotView(100 + column));
}
std::shared_ptr<ImageView> NewSetGroupSpaceCell::rightsAtIndex(std::int64_t column) const {
    return std::dynamic_pointer_cast<ImageView>(slotView(110 + column));
}
std::shared_ptr<Label> NewSetGroupSpaceCell::nameAtIndex(std::int64_t column) const {
    return std::dynamic_pointer_cast<Label>(slotView(120 + column));
}
std::shared_ptr<Button> NewSetGroupSpaceCell::buttonAtIndex(std::int64_t column) const {
    return std::dynamic_pointer_cast<Button>(slotView(130 + column));
}

void NewSetGroupSpaceCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    // A recycled cell may have shown a fuller row, so all slots are hidden before the next row is
    // filled in. wiredColumns_ is left alone, because the gestures stay attached to the pictures.
    for (std::int64_t column = 0; column < kColumns; ++column)
        for (std::int64_t base : {100, 110, 120, 130})
            if (const auto view = slotView(base + column)) view->setHidden(true);
    OperButtonHidden(true);
}

void NewSetGroupSpaceCell::OperButtonHidden(bool hidden) {
    // 1000 and 1001 are the tags operBtnAction answers to. The views are created on demand by
    // createOper, so a cell that never showed one has nothing to hide.
    for (std::int64_t tag : {1000, 1001, 2000, 2001})
        if (const auto view = slotView(tag)) view->setHidden(hidden);
}

void NewSetGroupSpaceCell::setData(const GroupSpaceGridRow& row) {
    // Stops at the shorter of the row and the column count: surplus entries are not drawn, and
    // columns without an entry stay as they were, hidden after a reuse.
    for (std::size_t column = 0; column < row.size() && column < kColumns; ++column)
        setMember(row[column], static_cast<std::int64_t>(column));
}

void NewSetGroupSpaceCell::createOper(std::int64_t column, const std::string& image, std::int64_t tag,
                                      const std::string& name, std::int64_t labelTag) {
    // Found again by its tag, so a cell creates the button once and afterwards moves and shows it.
    // A second one under the same tag could not be told from the first.
    auto button = std::dynamic_pointer_cast<Button>(slotView(tag));
    if (!button) {
        button = std::make_shared<Button>(platform::ui::ButtonType::Custom, pictureFrame(column));
        button->setImage(platform::Image::named(image));
        button->setTag(tag);
        button->setAccessibilityLabel(name);
        // The cell holds the button and the button its action, so the action must not hold the
        // cell.
        const std::weak_ptr<NewSetGroupSpaceCell> weak = std::static_pointer_cast<NewSetGroupSpaceCell>(shared_from_this());
        // Captures the tag and not the column, so the action stays right when the button later
        // moves to another column. selAction is read at the tap, so a closure set since then is
        // the one that runs.
        button->addAction("selAction", platform::ui::ControlEvents::TouchUpInside, [weak, tag](auto&, const auto*) {
            const auto self = weak.lock();
            if (self && self->selAction) self->selAction(tag);
        });
        contentView()->addSubview(button);
    }
    // Set again on each call, since the column depends on how many members come before the
    // operation in the row.
    button->setFrame(pictureFrame(column));
    button->setHidden(false);
    auto label = std::dynamic_pointer_cast<Label>(slotView(labelTag));
    if (!label) {
        label = std::make_shared<Label>(nameFrame(column));
        label->setTag(labelTag);
        label->setFont(platform::Font::system(12));
        label->setTextColor(Color::black());
        label->setBackgroundColor(Color::clear());
        label->setTextAlignment(platform::TextAlignment::Center);
        // The caption answers like its button.
        label->setUserInteractionEnabled(true);
        const std::weak_ptr<NewSetGroupSpaceCell> weak = std::static_pointer_cast<NewSetGroupSpaceCell>(shared_from_this());
        auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
        tap->addAction([weak, tag](platform::ui::GestureRecognizer& recognizer) {
            const auto self = weak.lock();
            // Reacts to the ended state alone, so that one tap gives one call.
            if (self && recognizer.state() == platform::ui::GestureState::Ended && self->selAction) self->selAction(tag);
        });
        label->addGestureRecognizer(tap);
        contentView()->addSubview(label);
    }
    label->setText(name);
    label->setFrame(nameFrame(column));
    label->setHidden(false);
}

void NewSetGroupSpaceCell::setMember(const std::shared_ptr<CARespGroupSpaceMember>& entry, std::int64_t column) {
    // An empty entry leaves the slot as it is, which is hidden in a fresh or recycled cell.
    if (!entry) return;
    // Must be tested first: an operation entry is also a CARespGroupSpaceMember and would
    // otherwise be drawn as a person. Its type becomes the button's tag and its lbltype the
    // caption's.
    if (const auto oper = std::dynamic_pointer_cast<GroupSpaceMemModel>(entry)) {
        createOper(column, oper->reced_icon.value_or(""), oper->type, oper->reced_nickname.value_or(""), oper->lbltype);
        return;
    }
    const auto picture = imageAtIndex(column);
    const auto badge = rightsAtIndex(column);
    const auto name = nameAtIndex(column);
    const auto remove = buttonAtIndex(column);
    if (!picture || !badge || !name || !remove) return;
    // Half of the 44 point picture, which with the clipping below makes it a circle.
    picture->layer()->setCornerRadius(22);
    picture->setClipsToBounds(true);
    const std::string icon = entry->reced_icon.value_or("");
    // The default goes in first, so a recycled cell does not show the previous member's picture
    // while the new one loads or when there is none.
    picture->setImage(platform::Image::named(defaultMemberHeaderImg()));
    if (!Util::isEmptyStr(icon)) picture->loadImageFromURL(icon);
    const std::string quota = getMemberQutoe(*entry);
    // A role without a badge gets an empty image, which clears what a recycled slot showed before.
    badge->setImage(quota.empty() ? platform::Image() : platform::Image::named(quota));
    name->setText(getUsefulName(*entry));
    picture->setHidden(false);
    badge->setHidden(false);
    name->setHidden(false);
    // Normal mode shows no delete button. switchCellModel reveals it afterwards, so it has to run
    // after setData, not before.
    remove->setHidden(true);
    // The name comes from the panel, which has to set buttonImg before it calls setData.
    remove->setImage(platform::Image::named(buttonImg));
    // The main entry gets no action of its own. A slot that was wired earlier for another member
    // keeps its gesture, and then deleteMemberaction turns the tap away.
    if (isMainGroup(*entry)) return;
    // The picture and the delete button answer with their column; the panel checks the entry.
    const std::weak_ptr<NewSetGroupSpaceCell> weak = std::static_pointer_cast<NewSetGroupSpaceCell>(shared_from_this());
    picture->setUserInteractionEnabled(true);
    // One bit per column marks the slots that have their actions. With columns 0 and 1 wired the
    // mask is 3; column 2 tests 4, finds it clear, and the mask becomes 7. Without this, reuse
    // would add a second gesture to a picture and one tap would send two removals.
    if (wiredColumns_ & (1u << column)) return;
    wiredColumns_ |= 1u << column;
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // Captures the column, not the member, because the slot will show other members later; the
    // panel finds the entry at the time of the tap.
    tap->addAction([weak, column](platform::ui::GestureRecognizer& recognizer) {
        const auto self = weak.lock();
        if (self && recognizer.state() == platform::ui::GestureState::Ended && self->panAction) self->panAction(*self, column);
    });
    picture->addGestureRecognizer(tap);
    remove->addAction("panAction", platform::ui::ControlEvents::TouchUpInside, [weak, column](auto&, const auto*) {
        const auto self = weak.lock();
        if (self && self->panAction) self->panAction(*self, column);
    });
}

// Turns a row that setData has filled into its delete form. There is no way back in here: the
// panel reloads the table, and setMember and createOper then restore the normal look.
void NewSetGroupSpaceCell::switchCellModel(const GroupSpaceGridRow& row) {
    for (std::size_t i = 0; i < row.size() && i < static_cast<std::size_t>(kColumns); ++i) {
        const auto column = static_cast<std::int64_t>(i);
        const auto& entry = row[i];
        // Empty slots stay blank, and the operations are hidden together at the end.
        if (!entry || std::dynamic_pointer_cast<GroupSpaceMemModel>(entry)) continue;
        const bool creator = isMainGroup(*entry);
        if (const auto picture = imageAtIndex(column)) picture->setHidden(false);
        if (const auto name = nameAtIndex(column)) name->setHidden(false);
        // While deleting, just the main entry keeps its badge; the others show the delete button
        // instead, so a slot carries one or the other.
        if (const auto badge = rightsAtIndex(column)) badge->setHidden(!creator);
        if (const auto remove = buttonAtIndex(column)) remove->setHidden(creator);
    }
    OperButtonHidden(true);
}

// An empty result means the role has no badge; setMember turns it into an empty image.
std::string NewSetGroupSpaceCell::getMemberQutoe(const CARespGroupSpaceMember& member) {
    if (member.role == 0 || member.role == 1) return "gSetting_main_Small.png";
    if (member.role == 2) return "gSetting_Administrator_Small.png";
    return {};
}

std::string NewSetGroupSpaceCell::getUsefulName(const CARespGroupSpaceMember& member) {
    // The nickname wins. Without one the account is shown with the mail suffix taken out, so
    // digits followed by the suffix leave just the digits.
    if (!Util::isEmptyStr(member.reced_nickname)) return *member.reced_nickname;
    std::string account = member.reced_userAccount.value_or("");
    const std::string suffix = kMailDomainSuffix;
    // Searches from the start again after each removal. The text gets shorter every time, so the
    // loop ends, and an account without the suffix comes back unchanged.
    for (std::size_t at = account.find(suffix); at != std::string::npos; at = account.find(suffix))
        account.erase(at, suffix.size());
    return account;
}

// Goes by the rights text and not by the role that picks the badge; an entry without rights is not
// the main one.
bool NewSetGroupSpaceCell::isMainGroup(const CARespGroupSpaceMember& entry) { return entry.rights.value_or("") == "main"; }

setGroupSpaceCustomCell::setGroupSpaceCustomCell() : TableViewCell(Style::Default, "setGroupSpaceCustomCell") {}

// --- The panel

NewSetGroupSpaceViewController::NewSetGroupSpaceViewController(std::string nibName) : CloudBaseController(std::move(nibName)) {}

NewSetGroupSpaceViewController::~NewSetGroupSpaceViewController() {
    removeNotification();
    // The progress view lies in the main window and not in the panel's view, so it would stay on
    // screen after the panel if it were not taken out here.
    if (progressHud) progressHud->removeFromSuperview();
}

void NewSetGroupSpaceViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    // The tablet form puts a title view of its own into the bar.
    if (!isTabletForm()) setTitle("群空间设置");
    // Indexed by table section: grid rows are 90 high and option rows 44, with headers of 1 and 10
    // points above them. Sections past the end get the defaults in the height methods.
    heightArr = {kGridRowHeight, kOptionRowHeight, kOptionRowHeight};
    sectionSpaceArr = {1, 10, 10};
    if (logoutBtn) {
        logoutBtn->setTitleColor(Color::white());
        const std::weak_ptr<NewSetGroupSpaceViewController> weak =
            std::static_pointer_cast<NewSetGroupSpaceViewController>(shared_from_this());
        logoutBtn->addAction("logoutBtnClick:", platform::ui::ControlEvents::TouchUpInside, [weak](auto& sender, const auto*) {
            // The tag is read at the tap; updateGroupSpaceFileListRecode sets it to 1 for the
            // creator and 0 for others.
            if (const auto self = weak.lock()) self->logoutBtnClick(sender.tag());
        });
    }
    if (setGSTableView) {
        setGSTableView->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
        const auto self = std::dynamic_pointer_cast<NewSetGroupSpaceViewController>(shared_from_this());
        setGSTableView->setDataSource(self);
        setGSTableView->setDelegate(self);
    }
    addNotification();
}

void NewSetGroupSpaceViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    // Called by hand so the frames match the bar before the panel shows. The view may not be in a
    // window yet, in which case the bar's position is an estimate; viewDidAppear therefore lays
    // out once more.
    viewWillLayoutSubviews();
    initForAppear();
}

void NewSetGroupSpaceViewController::viewDidAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidAppear", [&](bool a) { CloudBaseController::viewDidAppear(a); }, animated);
    viewWillLayoutSubviews();
}

void NewSetGroupSpaceViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillDisappear", [&](bool a) { CloudBaseController::viewWillDisappear(a); }, animated);
    // The progress view is in the window, so it would otherwise cover the screen that comes next.
    hudWasHidden();
}

void NewSetGroupSpaceViewController::viewWillLayoutSubviews() {
    // The table fills what lies between the navigation bar and the bottom button.
    if (!setGSTableView || !logoutBtn) return;
    const double top = settingsBarBottom(*this);
    const auto bounds = view()->bounds();
    // In a 320 by 480 view with the bar ending at 64, the button goes to y 416 with width 290, and
    // the table gets 480 - 80 - 64 = 336 points, from 64 to 400, which leaves 16 points above the
    // button. A view too low for both gives the table height 0.
    logoutBtn->setFrame({15, bounds.height() - 64, bounds.width() - 30, 44});
    setGSTableView->setFrame({0, top, bounds.width(), std::max(0.0, bounds.height() - 80 - top)});
}

void NewSetGroupSpaceViewController::initForAppear() {
    // Delete mode does not outlast leaving the panel, for example for the picker.
    current_mode = kNormalMode;
    // Created at the first appearance and then kept. It has to exist before getGroupSpaceProperty,
    // which uses it without a test.
    if (!setGSManager) setGSManager = SetGroupSpaceManager::create();
    // This lookup and the request below do not wait for each other: one supplies the folder id for
    // dissolving, the other the content of the table.
    getCacheGroupSpaceList();
    getGroupSpaceProperty();
}

void NewSetGroupSpaceViewController::getCacheGroupSpaceList() {
    const std::weak_ptr<NewSetGroupSpaceViewController> weak =
        std::static_pointer_cast<NewSetGroupSpaceViewController>(shared_from_this());
    // Copied out, so the callback can compare ids without reaching for a panel that may be gone.
    const std::int64_t id = groupSpaceId;
    GroupSpaceListManager::instance().getGroupSpaceList([weak, id](platform::Value list) {
        // The cache holds the list's records (older entries, or the newer group records).
        std::shared_ptr<CARespListGroupSpace_GroupSpace> found;
        std::int64_t folderId = 0;
        // A value that is not an array is treated like a list without this group: the record stays
        // null and the folder id 0.
        if (const auto* array = list.asArray())
            for (const auto& entry : *array) {
                if (auto group = entry.asObject<CARespListGroupSpace_GroupSpace>(); group && group->groupSpaceId == id) {
                    // Has to be read before the move on the next line, which leaves group empty.
                    folderId = group->folderId;
                    found = std::move(group);
                } else if (const auto record = entry.asObject<CARespGetNewGroupSpaceInfo>(); record && record->groupSpaceId == id) {
                    // A newer record supplies just the folder id, so respFile stays null if no
                    // older entry matches.
                    folderId = record->folderId;
                }
            }
        // The search works on local variables, and the panel's members are written on the main run
        // loop. Both are set even when nothing matched, which clears values from an earlier
        // lookup.
        platform::RunLoop::main().post([weak, found, folderId] {
            if (const auto self = weak.lock()) {
                self->respFile = found;
                self->respFolderId = folderId;
            }
        });
    });
}

void NewSetGroupSpaceViewController::getGroupSpaceProperty() {
    CAReqgetGroupSpaceInfo request;
    request.groupSpaceId = groupSpaceId;
    // updateGroupSpaceFileListRecode takes this down again, and so does viewWillDisappear if the
    // panel goes first.
    addHudWithStr("获取数据中...");
    const std::weak_ptr<NewSetGroupSpaceViewController> weak =
        std::static_pointer_cast<NewSetGroupSpaceViewController>(shared_from_this());
    setGSManager->getGroupSpaceInfo_Manager(request, [weak](const CloudAPIError& error) {
        platform::RunLoop::main().post([weak, error] {
            if (const auto self = weak.lock()) self->updateGroupSpaceFileListRecode(error);
        });
    });
}

bool NewSetGroupSpaceViewController::userHasRight() const {
    const auto info = setGSManager ? setGSManager->gSpaceInfo() : nullptr;
    // Without information the answer is no, so rights are not assumed before the service has
    // answered.
    return info && SetGroupSpaceManager::isSpaceCreater(info->cret_userAccount);
}

void NewSetGroupSpaceViewController::updateGroupSpaceFileListRecode(const CloudAPIError& error) {
    hudWasHidden();
    if (error.code != 0) {
        // The button and the table keep their last state, so after a failed first load the button
        // is still hidden.
        settingsToast("获取群空间信息失败");
        return;
    }
    if (logoutBtn) {
        const bool creator = userHasRight();
        // Caption and tag must change together: the caption tells the user what will happen, the
        // tag tells logoutBtnClick which request to send.
        logoutBtn->setTitle(creator ? "取消群空间" : "退出群空间");
        logoutBtn->setTag(creator ? 1 : 0);
        logoutBtn->setHidden(false);
    }
    if (setGSTableView) setGSTableView->reloadData();
}

void NewSetGroupSpaceViewController::addNotification() {
    // A second registration would handle one answer twice, with two toasts and two pops.
    if (bAddNty) return;
    bAddNty = true;
    const std::weak_ptr<NewSetGroupSpaceViewController> weak =
        std::static_pointer_cast<NewSetGroupSpaceViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(CANCELGROUPSPACENOTIFICATION, nullptr, [weak](const platform::Notification& note) {
        platform::RunLoop::main().post([weak, note] {
            if (const auto self = weak.lock()) self->cancelGroupSpaceRecode(note);
        });
    }));
    observers_.push_back(center.observe(EXITGROUPSPACENOTIFICATION, nullptr, [weak](const platform::Notification& note) {
        platform::RunLoop::main().post([weak, note] {
            if (const auto self = weak.lock()) self->exitGroupSpaceRecode(note);
        });
    }));
}

void NewSetGroupSpaceViewController::removeNotification() {
    observers_.clear();
    // Cleared with the tokens, so that addNotification can register again.
    bAddNty = false;
}

// --- Table

std::vector<GroupSpaceGridRow> NewSetGroupSpaceViewController::gridRows() const {
    if (!setGSManager) return {};
    const auto sections = setGSManager->fileList();
    // The grid is the first section of the manager's list; an empty list must not reach front().
    return sections.empty() ? std::vector<GroupSpaceGridRow>{} : sections.front();
}

std::int64_t NewSetGroupSpaceViewController::numberOfSectionsInTableView(platform::ui::TableView&) {
    // Nothing is shown, not even the option rows, until the manager has a list.
    if (!setGSManager || setGSManager->fileList().empty()) return 0;
    return optionRows.empty() ? 1 : 2;
}

std::int64_t NewSetGroupSpaceViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t section) {
    if (section == 0) return static_cast<std::int64_t>(gridRows().size());
    return section == 1 ? static_cast<std::int64_t>(optionRows.size()) : 0;
}

std::optional<double> NewSetGroupSpaceViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                       const platform::ui::IndexPath& indexPath) {
    // As an unsigned number a negative section becomes very large, so it falls to the default
    // height instead of reading outside the array.
    const auto section = static_cast<std::size_t>(indexPath.section);
    return section < heightArr.size() ? heightArr[section] : 80.0;
}

std::optional<double> NewSetGroupSpaceViewController::tableViewHeightForHeaderInSection(platform::ui::TableView&,
                                                                                        std::int64_t section) {
    const auto index = static_cast<std::size_t>(section);
    return index < sectionSpaceArr.size() ? sectionSpaceArr[index] : 10.0;
}

std::shared_ptr<platform::ui::TableViewCell> NewSetGroupSpaceViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
    if (indexPath.section == 0) {
        auto cell = std::dynamic_pointer_cast<NewSetGroupSpaceCell>(tableView.dequeueReusableCell("NewSetGroupSpaceCell"));
        if (!cell) cell = Nib::instantiate<NewSetGroupSpaceCell>("NewSetGroupSpaceCell");
        cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
        const auto rows = gridRows();
        const auto row = static_cast<std::size_t>(indexPath.row);
        // The rows are fetched afresh, so they may be fewer than when the table counted them; a
        // row past the end stays a blank cell.
        if (row < rows.size()) createMemberListCell(rows[row], *cell);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<setGroupSpaceCustomCell>(tableView.dequeueReusableCell("setGroupSpaceCustomCell"));
    if (!cell) cell = Nib::instantiate<setGroupSpaceCustomCell>("setGroupSpaceCustomCell");
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < optionRows.size()) {
        const auto& option = optionRows[row];
        cell->name->setText(option.name.value_or(""));
        cell->headerImg->setImage(platform::Image::named(option.img.value_or("")));
        const auto info = setGSManager ? setGSManager->gSpaceInfo() : nullptr;
        // The quota is held as a double and converted for getCapacity's switch. Without
        // information 0 is used; the text is visible just for options that ask for a detail.
        cell->detailInfo->setText(getCapacity(info ? static_cast<std::int64_t>(info->quota) : 0));
        cell->detailInfo->setHidden(!option.isDisplayDetail);
        cell->arrorwImg->setHidden(!option.isDisplayArrow);
    }
    return cell;
}

void NewSetGroupSpaceViewController::tableViewWillDisplayCell(platform::ui::TableView&, platform::ui::TableViewCell& cell,
                                                              const platform::ui::IndexPath& indexPath) {
    if (auto* grid = dynamic_cast<NewSetGroupSpaceCell*>(&cell)) {
        const auto rows = static_cast<std::int64_t>(gridRows().size());
        // Frames the grid as one block: of three rows, row 0 has the upper line, row 2 the lower
        // one and row 1 neither, while a single row has both. Hidden is set both ways because
        // cells are reused.
        grid->lineUp->setHidden(rows > 1 && indexPath.row != 0);
        grid->lineDown->setHidden(rows > 1 && indexPath.row != rows - 1);
    } else if (auto* option = dynamic_cast<setGroupSpaceCustomCell*>(&cell)) {
        option->lineDown->setHidden(indexPath.row != 0);
    }
}

void NewSetGroupSpaceViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                      const platform::ui::IndexPath& indexPath) {
    if (indexPath.section == 0) {
        // A tap in the grid outside the entries ends the delete mode.
        handlePan();
        return;
    }
    // The tip also takes the selection off the row.
    if (indexPath.section == 1 && !userHasRight()) groupspaceHasNoRightsTip();
}

void NewSetGroupSpaceViewController::createMemberListCell(const GroupSpaceGridRow& row, NewSetGroupSpaceCell& cell) {
    // The image name must be there before setData, because setMember loads it into the delete
    // buttons.
    cell.buttonImg = "gSetting_delete.png";
    const std::weak_ptr<NewSetGroupSpaceViewController> weak =
        std::static_pointer_cast<NewSetGroupSpaceViewController>(shared_from_this());
    // Weak, as the panel holds the table and the table its cells. Both closures are set again for
    // a reused cell.
    cell.selAction = [weak](std::int64_t tag) {
        if (const auto self = weak.lock()) self->operBtnAction(tag);
    };
    cell.panAction = [weak](NewSetGroupSpaceCell& tapped, std::int64_t column) {
        if (const auto self = weak.lock()) self->deleteMemberaction(tapped, column);
    };
    cell.setData(row);
    // Comes after setData, which puts the slots into their normal look with hidden delete buttons.
    if (current_mode == kDeleteMode) cell.switchCellModel(row);
}

void NewSetGroupSpaceViewController::operBtnAction(std::int64_t tag) {
    if (tag == 1000) {
        addContactMember();
    } else if (tag == 1001) {
        const auto info = setGSManager ? setGSManager->gSpaceInfo() : nullptr;
        // Delete mode is entered if the information lists at least one member; otherwise a tip is
        // shown and the mode stays. The reload redraws the visible rows through
        // createMemberListCell.
        if (info && info->receivers && !info->receivers->empty()) {
            current_mode = kDeleteMode;
            if (setGSTableView) setGSTableView->reloadData();
        } else {
            groupspaceHasNoMemberTip();
        }
    }
}

void NewSetGroupSpaceViewController::addContactMember() {
    auto picker = SpaceSelectTelViewController::initWithParamSpaceIdViewType(groupSpaceId, 0);
    const auto info = setGSManager ? setGSManager->gSpaceInfo() : nullptr;
    // The picker gets a list of its own with the same member objects, so adding to or removing
    // from that list leaves the manager's alone.
    if (info && info->receivers) picker->listArr.assign(info->receivers->begin(), info->receivers->end());
    if (const auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

void NewSetGroupSpaceViewController::deleteMemberaction(NewSetGroupSpaceCell& cell, std::int64_t column) {
    // The pictures keep their tap gesture in normal mode too, so this is where such taps end
    // without effect.
    if (current_mode != kDeleteMode || !setGSTableView) return;
    // The row is asked from the table at the tap, since a reused cell may have moved to another
    // row.
    const auto path = setGSTableView->indexPathForCell(cell);
    if (!path || path->section != 0) return;
    const auto rows = gridRows();
    const auto row = static_cast<std::size_t>(path->row);
    // The data may have changed since the cell was drawn, so the position is checked against the
    // current rows. The column is tested for a negative value before its conversion to unsigned.
    if (row >= rows.size() || column < 0 || static_cast<std::size_t>(column) >= rows[row].size()) return;
    const auto& member = rows[row][static_cast<std::size_t>(column)];
    // Operations are not members, and the main entry must not be removed from its own group.
    if (!member || std::dynamic_pointer_cast<GroupSpaceMemModel>(member) || NewSetGroupSpaceCell::isMainGroup(*member)) return;
    modifyMemberList(*member);
}

void NewSetGroupSpaceViewController::handlePan() {
    // Outside delete mode there is nothing to undo, so taps in the grid cause no reload.
    if (current_mode != kDeleteMode) return;
    current_mode = kNormalMode;
    if (setGSTableView) setGSTableView->reloadData();
}

void NewSetGroupSpaceViewController::modifyMemberList(const CARespGroupSpaceMember& member) {
    CARequpdateGroupSpaceInfo request;
    request.groupSpaceId = groupSpaceId;
    // One account per request, in its full form, not the shortened name that the grid shows.
    request.memberDelList = member.reced_userAccount.value_or("");
    request.reminder = "更新群空间";
    request.quote = -1;   // the quota stays as it is
    const std::weak_ptr<NewSetGroupSpaceViewController> weak =
        std::static_pointer_cast<NewSetGroupSpaceViewController>(shared_from_this());
    // A manager of its own, as the removal is answered apart from the panel's information.
    const auto manager = SetGroupSpaceManager::create();
    // The closure holds the manager, because the local pointer ends with this method while the
    // answer is still to come.
    manager->updateGroupSpaceInfo_Manager(request, [weak, manager](const CloudAPIError& error) {
        platform::RunLoop::main().post([weak, error] {
            if (const auto self = weak.lock()) self->modifyMemberGroupSpaceResp(error);
        });
    });
}

void NewSetGroupSpaceViewController::modifyMemberGroupSpaceResp(const CloudAPIError& error) {
    // After a failure the panel stays in delete mode, so the user can try again at once.
    if (error.code != 0) {
        settingsToast("更新失败");
        return;
    }
    current_mode = kNormalMode;
    getCacheGroupSpaceList();
    // The grid is filled from a new answer instead of being edited in place; until it comes, the
    // old rows stay up under the progress view.
    getGroupSpaceProperty();
}

void NewSetGroupSpaceViewController::capacityViewReturn(std::int64_t quota) {
    if (setGSTableView)
        if (const auto selected = setGSTableView->indexPathForSelectedRow()) setGSTableView->deselectRowAtIndexPath(*selected, true);
    if (quota == -1 || !setGSManager) return;
    current_type = quota;
    CARequpdateGroupSpaceInfo request;
    request.groupSpaceId = groupSpaceId;
    request.reminder = "更新群空间";
    // The three fixed sizes go out as they are, another value as 0, which getCapacity words as
    // unlimited.
    request.quote = (quota == 1024 || quota == 5120 || quota == 10240) ? quota : 0;
    const std::weak_ptr<NewSetGroupSpaceViewController> weak =
        std::static_pointer_cast<NewSetGroupSpaceViewController>(shared_from_this());
    setGSManager->updateGroupSpaceInfo_Manager(request, [weak](const CloudAPIError& error) {
        platform::RunLoop::main().post([weak, error] {
            const auto self = weak.lock();
            if (!self) return;
            if (error.code != 0) {
                settingsToast("更新失败");
                return;
            }
            // Unlike a removal, this does not ask the service again: the new value is put into the
            // information held, and the reload shows it through getCapacity.
            if (const auto info = self->setGSManager->gSpaceInfo()) info->quota = static_cast<double>(self->current_type);
            if (self->setGSTableView) self->setGSTableView->reloadData();
        });
    });
}

// Counts in steps of 1024 to a G, so 5120 gives "5G"; a size that is not listed gives an empty
// text.
std::string NewSetGroupSpaceViewController::getCapacity(std::int64_t quota) {
    switch (quota) {
    case 0: return "无限制";
    case 1024: return "1G";
    case 5120: return "5G";
    case 10240: return "10G";
    default: return {};
    }
}

// --- Dissolve or leave

void NewSetGroupSpaceViewController::logoutBtnClick(std::int64_t tag) {
    // Kept because the alert is answered later, when the button's tag is no longer at hand;
    // operBtnClick reads it then.
    currentlogout_type = tag;
    confirm_ = std::make_shared<platform::ui::AlertView>(
        "提示", tag == 1 ? "确定取消群吗?" : "确定退出群吗?",
        std::dynamic_pointer_cast<platform::ui::AlertViewDelegate>(shared_from_this()), "取消",
        std::vector<std::string>{"确定"});
    confirm_->show();
}

void NewSetGroupSpaceViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView&, std::int64_t buttonIndex) {
    // Index 1 is the confirming button, the first after the cancel button; cancelling sends
    // nothing.
    if (buttonIndex == 1) operBtnClick();
}

void NewSetGroupSpaceViewController::operBtnClick() {
    // The panel may close before the answer (the tablet's does at once): it stays until it has told it.
    awaitingAnswer_ = std::static_pointer_cast<NewSetGroupSpaceViewController>(shared_from_this());
    if (currentlogout_type == 1) {
        CAReqCancelGroupSpace request;
        request.groupSpaceId = groupSpaceId;
        // The folder id comes from the cache lookup and is 0 if that found no record for this
        // group.
        GroupSpaceListManager::instance().cancelGroupSpace_Manager(request, respFolderId);
    } else if (currentlogout_type == 0) {
        CAReqExitGroupSpace request;
        request.groupSpaceId = groupSpaceId;
        GroupSpaceListManager::instance().exitGroupSpace_Manager(request);
    } else {
        // No request goes out here, so no answer would come to release the hold.
        awaitingAnswer_.reset();
    }
}

void NewSetGroupSpaceViewController::cancelGroupSpaceRecode(const platform::Notification& note) {
    awaitingAnswer_.reset();   // the observer's hold keeps this panel to the end of the call
    const auto error = groupspace::errorOf(note.userInfo);
    // A note without an error object counts as success, as does one with code 0.
    if (error && error->code != 0) {
        settingsToast("取消群空间失败");
        return;
    }
    settingsToast("取消群空间成功");
    // Goes to the root, as the screens in between may belong to the group that is gone. A panel
    // without a navigation controller just shows the toast.
    if (const auto navigation = navigationController()) navigation->popToRootViewController(true);
}

void NewSetGroupSpaceViewController::exitGroupSpaceRecode(const platform::Notification& note) {
    awaitingAnswer_.reset();
    const auto error = groupspace::errorOf(note.userInfo);
    if (error && error->code != 0) {
        settingsToast("退出群空间失败");
        // The panel stays open, so leaving can be tried again.
        return;
    }
    settingsToast("退出群空间成功");
    if (const auto navigation = navigationController()) navigation->popToRootViewController(true);
}

// --- Tips and progress

void NewSetGroupSpaceViewController::addHudWithStr(const std::string& text) {
    const auto window = Util::mainWindow();
    if (!window) return;
    // The frame is worked out once, when the view is created; later calls change the text and show
    // it again.
    if (!progressHud) {
        Rect frame = window->bounds();
        if (isTabletForm()) {
            // Centred in the window: at 1024 by 768 it starts at (1024 - 450) / 2 = 287 and (768 -
            // 450) / 2 = 159.
            frame = {(frame.width() - 450) / 2, (frame.height() - 450) / 2, 450, 450};
        } else {
            const double top = getTitleHeight();
            // Starts below the title bar, so the bar stays usable while waiting; in a 568 high
            // window with a 64 point top, 504 remain.
            frame = {0, top, frame.width(), frame.height() - top};
        }
        progressHud = std::make_shared<platform::ui::ProgressHUD>(frame);
    }
    progressHud->setLabelText(text);
    if (!progressHud->superview()) window->addSubview(progressHud);
    progressHud->show(true);
}

void NewSetGroupSpaceViewController::hudWasHidden() {
    // May be called when nothing is shown, as viewWillDisappear does. The view is taken out of the
    // window but kept for the next wait.
    if (!progressHud) return;
    progressHud->hide(false);
    progressHud->removeFromSuperview();
}

void NewSetGroupSpaceViewController::groupspaceHasNoMemberTip() { settingsToast("没有群成员，请先添加群成员"); }

void NewSetGroupSpaceViewController::groupspaceHasNoRightsTip() {
    settingsToast("抱歉，你没有设置权限");
    if (setGSTableView)
        if (const auto selected = setGSTableView->indexPathForSelectedRow()) setGSTableView->deselectRowAtIndexPath(*selected, true);
}

double NewSetGroupSpaceViewController::getTitleHeight() { return platform::Device::systemVersionNumber() >= 7 ? 64 : 44; }

// --- The tablet form

void NewSetGroupSpaceViewController_iPad::viewDidLoad() {
    // Goes first: it connects button, table and observers and leaves the title to the lines below.
    callSuper(typeid(NewSetGroupSpaceViewController), "viewDidLoad", [&] { NewSetGroupSpaceViewController::viewDidLoad(); });
    setPreferredContentSize({450, 400});
    auto title = std::make_shared<Label>(Rect(0, 0, 200, 44));
    title->setText("群空间设置");
    title->setTextAlignment(platform::TextAlignment::Center);
    navigationItem()->setTitleView(title);
    auto back = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 50, 44));
    back->setTitle("返回");
    back->setTitleColor(Color::black());
    // The back button ends up in the panel's own navigation item, so its action holds the panel
    // weakly.
    const std::weak_ptr<NewSetGroupSpaceViewController_iPad> weak =
        std::static_pointer_cast<NewSetGroupSpaceViewController_iPad>(shared_from_this());
    back->addAction("navBackPoppverViewController", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
        if (const auto self = weak.lock()) self->navBackPoppverViewController();
    });
    navigationItem()->setLeftBarButtonItems({std::make_shared<platform::ui::BarButtonItem>(back)});
    if (const auto navigation = navigationController()) navigation->navigationBar()->setBarTintColor(Color::white());
}

void NewSetGroupSpaceViewController_iPad::navBackPoppverViewController() { CustomModal::dismissCustomModal(); }

void NewSetGroupSpaceViewController_iPad::operBtnClick() {
    // The dialog closes before the request goes out. The base version then keeps the panel alive
    // until the answer, which is told by a toast in the main window.
    CustomModal::dismissCustomModal();
    NewSetGroupSpaceViewController::operBtnClick();
}

void NewSetGroupSpaceViewController_iPad::addContactMember() {
    auto picker = SpaceSelectTelViewController::initWithParamSpaceIdViewType(groupSpaceId, 0);
    const auto info = setGSManager ? setGSManager->gSpaceInfo() : nullptr;
    // The list is filled before the picker is shown, just as in the phone form.
    if (info && info->receivers) picker->listArr.assign(info->receivers->begin(), info->receivers->end());
    // The panel pushes nothing here: the picker becomes the root of a navigation controller of its
    // own, shown as a modal dialog.
    const auto navigation = CustomBarNavationController::load(shared_from_this());
    navigation->setViewControllers({picker}, false);
    CustomModal::showCustomModal(navigation, true, false);
}
