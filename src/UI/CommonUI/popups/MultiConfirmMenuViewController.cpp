/*
 * Builds a menu from a list of choices and slides it in over a host view. initMultiConfirm loads
 * the view, and the registered nib hands mask, panel and table to the controller; addConfirm and
 * setCancel then fill confirmList. pushFillInView sizes the panel from that list and the measured
 * title before starting the transition. The table callbacks read the same list, with row 0 as the
 * title and row n showing entry n - 1. Panel and title row take their height from the same
 * calculation, so they stay in step.
 */
#include "UI/CommonUI/popups/MultiConfirmMenuViewController.h"

#include <algorithm>

#include "CmnLib/UIUtil.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"

CV_REGISTER_CLASS(MultiConfirmMenuViewController, "MultiConfirmMenuViewController", "MaskLayerInfoViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::Label;
using platform::ui::View;

namespace {

constexpr double kMultiConfirmMenuWidth = 320;

CV_REGISTER_NIB("MultiConfirmMenuViewController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    auto mask = std::make_shared<View>(root->bounds());
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    mask->setBackgroundColor(Color::black());
    mask->setAlpha(0.4);
    auto panel = std::make_shared<View>(Rect(0, 0, kMultiConfirmMenuWidth, 200));
    panel->setBackgroundColor(Color::white());
    // Leaves 5 points above and 9 below in the 200-point panel. The flexible height keeps these
    // margins when the panel is resized, and currentInfoFrame adds the same 5 and 9.
    auto table = std::make_shared<platform::ui::TableView>(Rect(0, 5, kMultiConfirmMenuWidth, 186));
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // No scrolling is needed, as currentInfoFrame makes the panel tall enough for all rows.
    table->setScrollEnabled(false);
    table->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
    panel->addSubview(table);
    root->addSubview(mask);
    root->addSubview(panel);
    // The views reach the controller only here; with another kind of owner they are just built and
    // returned.
    if (const auto menu = std::dynamic_pointer_cast<MultiConfirmMenuViewController>(owner)) {
        menu->setMaskView(mask);
        menu->setInfoView(panel);
        menu->menuTableView = table;
    }
    return platform::ui::Nib::Objects{root};
});

CV_REGISTER_NIB("MenuConfirmTitleCell", [](const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<MenuConfirmTitleCell>();
    return platform::ui::Nib::Objects{cell};
});

CV_REGISTER_NIB("ConfirmCell", [](const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<ConfirmCell>();
    return platform::ui::Nib::Objects{cell};
});

}  // namespace

// --- Cells ---

MenuConfirmTitleCell::MenuConfirmTitleCell() : TableViewCell(Style::Default, "MenuConfirmTitleCell") {
    // The height equals kTitleRowBase. The label takes 27 of the 41 points and stretches with the
    // row, so a row made 10 points taller gives the label 10 more.
    setFrame({0, 0, kMultiConfirmMenuWidth, 41});
    setSelectionStyle(SelectionStyle::None);
    auto label = std::make_shared<Label>(Rect(15, 7, kMultiConfirmMenuWidth - 30, 27));
    label->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    label->setFont(platform::Font::system(15));
    label->setTextColor(Color::rgb(153, 153, 153));
    label->setTextAlignment(platform::TextAlignment::Center);
    // The same limit of three lines is used in initMenuTitleLabelOrignalData to cap the measured
    // height.
    label->setNumberOfLines(3);
    contentView()->addSubview(label);
    titleLabel = label;
}

ConfirmCell::ConfirmCell() : TableViewCell(Style::Default, "ConfirmCell") {
    setFrame({0, 0, kMultiConfirmMenuWidth, 64});
    setSelectionStyle(SelectionStyle::None);
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(15, 10, kMultiConfirmMenuWidth - 30, 44));
    button->setAutoresizingMask(View::FlexibleWidth);
    button->setTitleColor(Color::black());
    button->setBackgroundColor(Color::white(0.96));
    contentView()->addSubview(button);
    // The member is weak; the content view is what keeps the button alive.
    confirmButton = button;
    button->addAction("clickConfirm:", ControlEvents::TouchUpInside,
                      [this](platform::ui::Control&, const platform::ui::Event*) { clickConfirm(); });
}

// Binds the cell to a choice. Null data leaves the look as it was but makes clicks do nothing. An
// absent image or colour is not reset, so a reused cell would keep the previous row's; addConfirm
// and setCancel fill in both.
void ConfirmCell::updateConfrimData(const std::shared_ptr<ConfirmData>& data) {
    curConfirmData = data;
    const auto button = confirmButton.lock();
    if (!button || !data) return;
    button->setTitle(data->confirmTitle);
    if (!data->buttonImage.empty()) button->setBackgroundImage(platform::Image::named(data->buttonImage));
    if (data->norTitleColor) button->setTitleColor(*data->norTitleColor);
}

void ConfirmCell::clickConfirm() {
    // The local copy keeps the choice and its running block alive even if the block empties the
    // menu or the cell is bound to other data.
    const auto data = curConfirmData;
    if (data && data->confirmBlock) data->confirmBlock();
}

// --- The menu ---

MultiConfirmMenuViewController::MultiConfirmMenuViewController()
    : MaskLayerInfoViewController("MultiConfirmMenuViewController") {}

std::shared_ptr<MultiConfirmMenuViewController> MultiConfirmMenuViewController::initMultiConfirm() {
    auto menu = std::make_shared<MultiConfirmMenuViewController>();
    // Must come before the table is used, because loading the nib is what sets menuTableView.
    menu->loadViewIfNeeded();
    menu->confirmList.clear();
    menu->menuTitleSize = {0, 0};
    if (menu->menuTableView) {
        menu->menuTableView->setDataSource(menu);
        menu->menuTableView->setDelegate(menu);
    }
    return menu;
}

void MultiConfirmMenuViewController::addConfirm(std::string title, std::function<void()> block) {
    auto data = std::make_shared<ConfirmData>(
        ConfirmData{std::move(title), std::move(block), "sizeButtonOK", Color::rgb(59, 143, 229)});
    // Keeps the cancel entry last: adding B to [A, Cancel] gives [A, B, Cancel]. This relies on
    // cancelData being set only while its entry closes the list.
    if (cancelData)
        confirmList.insert(confirmList.end() - 1, std::move(data));
    else
        confirmList.push_back(std::move(data));
}

void MultiConfirmMenuViewController::setCancel(std::string title, std::function<void()> block) {
    // The entry is created once; later calls change the same object in place, so its row is not
    // duplicated. A row already on screen shows the new title after the next reload.
    if (!cancelData) {
        cancelData = std::make_shared<ConfirmData>();
        confirmList.push_back(cancelData);
    }
    cancelData->confirmTitle = std::move(title);
    cancelData->confirmBlock = std::move(block);
    cancelData->norTitleColor = Color::rgb(153, 153, 153);
    cancelData->buttonImage = "sizeButtonNO";
}

void MultiConfirmMenuViewController::removeAllConfirms() {
    confirmList.clear();
    // Has to be reset together with the list. Otherwise addConfirm would step back from the end of
    // an empty vector, and setCancel would not add its row again.
    cancelData.reset();
}

// Takes font, width and base height from a throwaway title cell laid out at screen width. A font
// already set marks the work as done; if the cell or label is unavailable it stays unset and the
// next call tries again.
void MultiConfirmMenuViewController::initMenuTitleLabelOrignalData() {
    if (menuTitleFont) return;
    const auto cell = platform::ui::Nib::instantiate<MenuConfirmTitleCell>(menuTitleCellId());
    if (!cell) return;
    const Rect f = cell->frame();
    cell->setFrame({f.x(), f.y(), platform::ui::Screen::main().bounds().width(), f.height()});
    cell->layoutIfNeeded();
    const auto label = cell->titleLabel.lock();
    if (!label) return;
    menuTitleFont = label->font();
    // The box for measuring is the label's width by three lines: a line height of 18 allows 54
    // points.
    menuTitleSize = {label->frame().width(), 3 * label->font().lineHeight()};
    oriTitleHeight = label->frame().height();
}

// Never less than the label's base height. With a base of 27, a text measured at 18 gives 27 and
// one measured at 36 gives 37, which makes the title row 41 + 10 = 51 points.
double MultiConfirmMenuViewController::getMenuTitleHeight() {
    initMenuTitleLabelOrignalData();
    const double measured = sizeForIOS7WithFont(menuTitle, menuTitleFont, menuTitleSize).height;
    return measured > oriTitleHeight ? measured + 1 : oriTitleHeight;
}

double MultiConfirmMenuViewController::getMenuTitleChangeHeight() { return getMenuTitleHeight() - oriTitleHeight; }

double MultiConfirmMenuViewController::menuCellHeight() { return getMenuTitleChangeHeight() + kTitleRowBase; }

// Computes where the panel rests for the given edge. A one-line title with three choices needs 41
// + 5 + 3 * 64 + 9 = 247 points. Width and centre come from the controller's own view, whose frame
// must therefore be set first; the right and bottom positions use the passed frame.
Rect MultiConfirmMenuViewController::currentInfoFrame(int transition, const Rect& frame) {
    const double H = menuCellHeight() + 5 + kConfirmRowHeight * static_cast<double>(confirmList.size()) + 9;
    const Rect v = view()->frame();
    const double W = v.width();
    const double cx = v.midX(), cy = v.midY();
    switch (transition) {
        case EdgeLeft: return {0, cy - H / 2, W, H};
        case EdgeTop: return {cx - W / 2, 0, W, H};
        case EdgeRight: return {frame.width() - W, cy - H / 2, W, H};
        case EdgeBottom: return {cx - W / 2, frame.height() - H, W, H};
        // Any other transition value places the panel at the bottom of the controller's own view.
        default: return {view()->bounds().x(), view()->bounds().height() - H, W, H};
    }
}

void MultiConfirmMenuViewController::pushFillInView(const std::shared_ptr<View>& host, int transition) {
    if (!host) return;
    initMenuTitleLabelOrignalData();
    // Done before currentInfoFrame, which reads this frame.
    view()->setFrame(host->bounds());
    host->addSubview(view());
    const Rect info = currentInfoFrame(transition, host->bounds());
    // Rows and panel height must reflect the same list when the slide starts.
    if (menuTableView) menuTableView->reloadData();
    pushInViewTransition(host, host->bounds(), info, transition);
}

// Reuse works because the cell's constructor registers the same identifier that names the nib;
// with nothing to reuse, a new cell is built.
std::shared_ptr<MenuConfirmTitleCell> MultiConfirmMenuViewController::createTitleCell() {
    if (const auto cell = std::dynamic_pointer_cast<MenuConfirmTitleCell>(menuTableView->dequeueReusableCell(menuTitleCellId())))
        return cell;
    return platform::ui::Nib::instantiate<MenuConfirmTitleCell>(menuTitleCellId(), selfPtr());
}

std::shared_ptr<ConfirmCell> MultiConfirmMenuViewController::createConfirmCell() {
    if (const auto cell = std::dynamic_pointer_cast<ConfirmCell>(menuTableView->dequeueReusableCell(confrimCellId())))
        return cell;
    return platform::ui::Nib::instantiate<ConfirmCell>(confrimCellId(), selfPtr());
}

std::int64_t MultiConfirmMenuViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    // The title row is counted even when the title is empty.
    return static_cast<std::int64_t>(confirmList.size()) + 1;
}

std::shared_ptr<platform::ui::TableViewCell> MultiConfirmMenuViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& indexPath) {
    if (indexPath.row == 0) {
        auto cell = createTitleCell();
        if (const auto label = cell->titleLabel.lock()) label->setText(menuTitle);
        return cell;
    }
    auto cell = createConfirmCell();
    const auto at = static_cast<std::size_t>(indexPath.row - 1);
    // The list can shrink without a reload; a row past its end is then left unbound rather than
    // read out of range.
    if (at < confirmList.size()) cell->updateConfrimData(confirmList[at]);
    return cell;
}

std::optional<double> MultiConfirmMenuViewController::tableViewHeightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& indexPath) {
    // These are the heights currentInfoFrame adds up, so the rows exactly fill the table: 247 - 14
    // = 233 = 41 + 3 * 64.
    return indexPath.row == 0 ? menuCellHeight() : kConfirmRowHeight;
}

void MultiConfirmMenuViewController::viewWillAppear(bool animated) {
    callSuper(typeid(MaskLayerInfoViewController), "viewWillAppear", [&](bool a) { MaskLayerInfoViewController::viewWillAppear(a); }, animated);
    // Picks up choices or a title changed since the last reload.
    if (menuTableView) menuTableView->reloadData();
}
