/*
 * Splits a list of file operations between a bar of equal-width buttons and a list shown at the
 * bottom of the main window, and brings taps on either back to one delegate. CloudFileOperControl
 * makes the split and is itself the delegate of both adapters, creating default ones when first
 * needed. Its didSelecteOper opens the list for the more operation and passes other operations on.
 * The views are built in code and registered as nibs for the controllers. Control and controllers
 * must be owned by a shared_ptr, since they hand out references to themselves.
 */
#include "files/oper/CloudFileOperControl.h"

#include <algorithm>

#include "CmnLib/UIUtil.h"
#include "files/FileOper.h"
#include "files/oper/AppearingRootView.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(CloudFileOperToolController, "CloudFileOperToolController", "UIViewController");
CV_REGISTER_CLASS(BottomCloudFileOperToolController, "BottomCloudFileOperToolController", "CloudFileOperToolController");
CV_REGISTER_CLASS(CloudFileOperPopController, "CloudFileOperPopController", "MaskLayerInfoViewController");

using platform::Color;
using platform::Image;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::ControlState;
using platform::ui::View;

namespace {

constexpr double kOperBarWidth = 320;
constexpr double kOperBarHeight = 60;
constexpr double kOperPopBottomHeight = 55;
const Color kOperLineColor = Color::rgb(221, 221, 221);
const Color kOperPressedGrey = Color::rgb(238, 238, 238);

std::shared_ptr<View> operSeparator(const Rect& frame, unsigned mask) {
    auto line = std::make_shared<View>(frame);
    line->setBackgroundColor(kOperLineColor);
    line->setAutoresizingMask(mask);
    return line;
}

// The bar: a white strip with a separator along each edge.
platform::ui::Nib::Objects buildOperToolBar(const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, kOperBarWidth, kOperBarHeight));
    root->setAutoresizingMask(View::FlexibleWidth);
    auto top = operSeparator(Rect(0, 0, kOperBarWidth, 0.5), View::FlexibleWidth | View::FlexibleBottomMargin);
    // Starts at 59.5 in the 60-point bar. The flexible top margin keeps it on the lower edge if
    // the bar's height changes, as the flexible bottom margin keeps the other line on the upper
    // edge.
    auto bottom = operSeparator(Rect(0, kOperBarHeight - 0.5, kOperBarWidth, 0.5),
                                View::FlexibleWidth | View::FlexibleTopMargin);
    root->addSubview(top);
    root->addSubview(bottom);
    // The cast also accepts BottomCloudFileOperToolController, which loads this same bar. Another
    // kind of owner gets the view without outlets.
    if (const auto controller = std::dynamic_pointer_cast<CloudFileOperToolController>(owner))
        controller->connectOutlets(top, bottom, root);
    return {root};
}

// The pop list: a full-size dimmed mask and, above it, the panel of rows over the bottom view
// holding the cancel button.
platform::ui::Nib::Objects buildOperPopList(const std::shared_ptr<platform::Object>& owner) {
    // The controller becomes the owner of the root, whose move into a window then calls the
    // controller's viewWillAppear.
    const auto [root, mask] = DimmedLayerRoot::make(std::dynamic_pointer_cast<platform::ui::ViewController>(owner));
    const Rect whole = root->bounds();
    // Three rows are just the starting size; popOperView computes the frame from the real number
    // of rows. The masks below are chosen for that change: the table takes up the difference in
    // height, while the strip with the cancel button keeps its 55 points at the panel's lower
    // edge.
    const double panelHeight = 3 * CloudFileOperPopController::kRowHeight + kOperPopBottomHeight;
    auto panel = std::make_shared<View>(Rect(0, whole.height() - panelHeight, whole.width(), panelHeight));
    panel->setAutoresizesSubviews(true);
    auto table = std::make_shared<platform::ui::TableView>(
        Rect(10, 0, whole.width() - 20, panelHeight - kOperPopBottomHeight));
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    table->setBackgroundColor(Color::white());
    auto bottomView = std::make_shared<View>(Rect(0, panelHeight - kOperPopBottomHeight, whole.width(), kOperPopBottomHeight));
    bottomView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    // In the 55-point strip this leaves 8 points above the button and 7 below, and lines its sides
    // up with the table's.
    auto cancel = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(10, 8, whole.width() - 20, 40));
    cancel->setAutoresizingMask(View::FlexibleWidth);
    cancel->setBackgroundColor(Color::white());
    cancel->setTitle("取消");
    cancel->setTitleColor(Color::rgb(51, 51, 51));
    bottomView->addSubview(cancel);
    panel->addSubview(table);
    panel->addSubview(bottomView);
    root->addSubview(panel);
    if (const auto controller = std::dynamic_pointer_cast<CloudFileOperPopController>(owner)) {
        controller->setMaskView(mask);
        controller->setInfoView(panel);
        controller->connectOutlets(table, cancel, bottomView);
        // The button belongs to the controller's own view, so a strong capture would keep the two
        // alive through each other.
        std::weak_ptr<CloudFileOperPopController> weak = controller;
        cancel->addAction("clickCancel:", ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->clickCancel();
        });
    }
    return {root};
}

// These names must equal the nib names that the constructors pass to their base classes; a changed
// name on one side alone would leave the controller without its view.
CV_REGISTER_NIB("CloudFileOperToolController", buildOperToolBar);
CV_REGISTER_NIB("CloudFileOperPopController", buildOperPopList);

// May return null for a type without a resource, so callers check before they read a name or
// picture.
std::shared_ptr<const CloudFileOperResource> operResource(std::uint64_t type) {
    return CloudFileOperResourceManager::instance().fileOperRersourceForType(type);
}

// An absent or empty name leaves the button's image for that state untouched.
void setOperImage(Button& button, const std::optional<std::string>& name, ControlState state) {
    if (!name || name->empty()) return;
    button.setImage(Image::named(*name), state);
}

}  // namespace

// --- CloudFileOperControl

CloudFileOperControl::CloudFileOperControl() = default;
CloudFileOperControl::~CloudFileOperControl() = default;

// Zero or a negative number counts as not set and gives the default, so a limit set by a caller is
// at least 1 when setOperList uses it.
std::int64_t CloudFileOperControl::maxToolButtonCount() const {
    return toolMaxCount_ > 0 ? toolMaxCount_ : kDefaultToolButtonCount;
}

// Uses shared_from_this, so it can't run from the constructor or on a control that no shared_ptr
// owns. Passing null drops the adapter, and the next use creates the default one again.
void CloudFileOperControl::setToolViewAdapter(const std::shared_ptr<FileOperUIInterface>& adapter) {
    toolOperCtrl_ = adapter;
    if (toolOperCtrl_) toolOperCtrl_->setOperDelegate(shared_from_this());
}

void CloudFileOperControl::setPopViewAdapter(const std::shared_ptr<FileOperUIInterface>& adapter) {
    popOperCtrl_ = adapter;
    if (popOperCtrl_) popOperCtrl_->setOperDelegate(shared_from_this());
}

// Created on demand because the default adapter needs shared_from_this, which isn't available
// during construction. An adapter set beforehand is kept.
std::shared_ptr<FileOperUIInterface> CloudFileOperControl::getCurrentToolOperCtrl() {
    if (!toolOperCtrl_) setToolViewAdapter(defaultToolOperCtrl());
    return toolOperCtrl_;
}

std::shared_ptr<FileOperUIInterface> CloudFileOperControl::getCurrentPopOperCtrl() {
    if (!popOperCtrl_) setPopViewAdapter(defaultPopOperCtrl());
    return popOperCtrl_;
}

std::shared_ptr<FileOperUIInterface> CloudFileOperControl::defaultToolOperCtrl() {
    return CloudFileOperToolController::initWithOperDelegate(shared_from_this());
}

std::shared_ptr<FileOperUIInterface> CloudFileOperControl::defaultPopOperCtrl() {
    return CloudFileOperPopController::initWithOperDelegate(shared_from_this());
}

std::shared_ptr<View> CloudFileOperControl::getToolView() { return getCurrentToolOperCtrl()->getToolView(); }

// Operations that fit within the limit all go on the bar. Otherwise the last place on the bar
// becomes the more button, and the operation it displaces leads the pop list. With a limit of 4
// and operations A to F, the bar shows A, B, C and more, and the pop list D, E, F. With exactly
// four operations the pop list is empty.
void CloudFileOperControl::setOperList(const FileOperList& operList) {
    const auto count = static_cast<std::size_t>(maxToolButtonCount());
    // The smaller of the two numbers keeps the end iterator inside a list shorter than the limit.
    toolOperList_.assign(operList.begin(), operList.begin() + static_cast<std::ptrdiff_t>(std::min(count, operList.size())));
    popOperList_.clear();
    if (operList.size() > count) {
        // Must come before the next line, which overwrites the last place: otherwise D in the
        // example would be on neither the bar nor the list.
        popOperList_.push_back(toolOperList_.back());
        toolOperList_.back() = FileOper::FileOperWithType(kMoreOperType);
        popOperList_.insert(popOperList_.end(), operList.begin() + static_cast<std::ptrdiff_t>(count), operList.end());
    }
    // Both adapters are told each time, even with an empty pop list, so that entries from an
    // earlier, longer list don't stay behind.
    getCurrentToolOperCtrl()->setOperList(toolOperList_);
    getCurrentPopOperCtrl()->setOperList(popOperList_);
}

void CloudFileOperControl::popOperView() { getCurrentPopOperCtrl()->popOperView(); }

// Receives taps from the bar and from the pop list alike. The more operation exists only inside
// this control and is handled here, so the outer delegate isn't told of it. The delegate is held
// weakly; once it is gone, the tap has no effect.
void CloudFileOperControl::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    if (!oper) return;
    if (oper->operType() == kMoreOperType) {
        popOperView();
        return;
    }
    if (const auto delegate = opDelegate_.lock()) delegate->didSelecteOper(oper);
}

// --- CloudFileOperToolController

CloudFileOperToolController::CloudFileOperToolController() : CloudFileOperToolController("CloudFileOperToolController") {}

CloudFileOperToolController::CloudFileOperToolController(std::string nibName) : ViewController(std::move(nibName)) {}

// Takes the buttons off the bar, so a bar view that someone else still holds doesn't go on showing
// buttons whose controller is gone.
CloudFileOperToolController::~CloudFileOperToolController() { clearCurrentButtonList(); }

std::shared_ptr<CloudFileOperToolController> CloudFileOperToolController::initWithOperDelegate(
    const std::shared_ptr<OperDelegate>& delegate) {
    auto controller = std::make_shared<CloudFileOperToolController>();
    controller->setOperDelegate(delegate);
    return controller;
}

std::shared_ptr<CloudFileOperToolController> CloudFileOperToolController::initDefalutOper() {
    return std::make_shared<CloudFileOperToolController>();
}

void CloudFileOperToolController::connectOutlets(const std::shared_ptr<View>& top, const std::shared_ptr<View>& bottom,
                                                 const std::shared_ptr<View>& toolView) {
    topLine_ = top;
    bottomLine_ = bottom;
    toolView_ = toolView;
}

void CloudFileOperToolController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    view()->setBackgroundColor(Color::white());
    // Takes up a list that setOperList received before the view existed. It is moved out and the
    // store emptied first, so the waiting list is used once.
    if (curOpList_) {
        const auto list = std::move(*curOpList_);
        curOpList_.reset();
        createOperList(list);
    }
}

std::shared_ptr<View> CloudFileOperToolController::getToolView() { return view(); }

// Asking for the view here would load it early, so before loading the list is only stored, a later
// one replacing an earlier one. viewDidLoad then builds the buttons.
void CloudFileOperToolController::setOperList(const FileOperList& operList) {
    if (isViewLoaded())
        createOperList(operList);
    else
        curOpList_ = operList;
}

void CloudFileOperToolController::clearCurrentButtonList() {
    for (const auto& button : curButtonList_) button->removeFromSuperview();
    curButtonList_.clear();
}

// Replaces all buttons. The bar's current width is divided evenly: four operations on 320 points
// get 80 each, at x 0, 80, 160 and 240. An empty list just clears the bar and returns before the
// division by its size.
void CloudFileOperToolController::createOperList(const FileOperList& operList) {
    clearCurrentButtonList();
    if (operList.empty()) return;
    const auto bar = view();
    const double width = bar->bounds().width() / static_cast<double>(operList.size());
    const double height = bar->bounds().height();
    double x = 0;
    for (std::size_t i = 0; i < operList.size(); ++i) {
        auto button = createBarButtonItemWithFileOper(*operList[i]);
        // Overrides the size that sizeToFit gave the button when it was made.
        button->setFrame(Rect(x, 0, width, height));
        // Without a flexible left margin the first button stays against the bar's left edge when
        // the width changes. The last one likewise has no flexible right margin. A single button
        // is both first and last and follows the rule for the first, which is why the second test
        // excludes index 0.
        if (i == 0)
            button->setAutoresizingMask(View::FlexibleWidth | View::FlexibleRightMargin | View::FlexibleHeight);
        if (i + 1 == operList.size() && i != 0)
            button->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleWidth | View::FlexibleHeight);
        curButtonList_.push_back(button);
        bar->addSubview(button);
        x += width;
    }
}

// Makes a button without a final frame; createOperList places it. An operation without a resource
// still gets a working button, but with neither picture nor title.
std::shared_ptr<Button> CloudFileOperToolController::createBarButtonItemWithFileOper(const FileOper& oper) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom);
    const auto resource = operResource(oper.operType());
    if (resource) {
        setOperImage(*button, resource->opToolNormalImage, ControlState::Normal);
        setOperImage(*button, resource->opToolDisableImage, ControlState::Disabled);
        setOperImage(*button, resource->opToolHighlightImage, ControlState::Highlighted);
        button->setAccessibilityLabel(resource->opName);
        // Without a bundle picture the name stands in for it.
        if (button->image(ControlState::Normal).isNull()) {
            button->setTitle(resource->opName);
            button->setTitleColor(Color::rgb(102, 102, 102));
            button->setTitleColor(Color::rgb(204, 204, 204), ControlState::Disabled);
            button->titleLabel()->setFont(platform::Font::system(14));
        }
    }
    button->setAdjustsImageWhenHighlighted(false);
    button->setShowsTouchWhenHighlighted(true);
    button->setAdjustsImageWhenDisabled(true);
    // The tag is the only thing toolItemsAction has to tell which operation was pressed, so it
    // must hold the operation type.
    button->setTag(static_cast<std::int64_t>(oper.operType()));
    button->sizeToFit();
    // The controller keeps its buttons in curButtonList_, so a strong capture in the action would
    // form a cycle and the destructor would never run.
    std::weak_ptr<CloudFileOperToolController> weak =
        std::static_pointer_cast<CloudFileOperToolController>(shared_from_this());
    button->addAction("toolItemsAction:withEvent:", ControlEvents::TouchUpInside, [weak](auto& sender, const auto*) {
        const auto self = weak.lock();
        if (auto* pressed = dynamic_cast<Button*>(&sender); self && pressed) self->toolItemsAction(*pressed);
    });
    // The default for buttons in the middle, which stretch and shift with the bar. createOperList
    // replaces it for the first and the last.
    button->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleWidth |
                                View::FlexibleHeight);
    button->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Center);
    button->setEnabled(oper.operState() != FileOper::kDisabled);
    return button;
}

// Builds a new operation from the type in the tag, so the delegate gets the right type but not the
// object that was passed to setOperList. Rows of the pop list, by contrast, hand over the original
// object.
void CloudFileOperToolController::toolItemsAction(Button& button) {
    if (const auto delegate = opDegelate_.lock())
        delegate->didSelecteOper(FileOper::FileOperWithType(static_cast<std::uint64_t>(button.tag())));
}

// --- BottomCloudFileOperToolController

BottomCloudFileOperToolController::BottomCloudFileOperToolController()
    : CloudFileOperToolController("CloudFileOperToolController") {}

// Repeats the base's factory because static functions aren't virtual: the inherited one would make
// a plain CloudFileOperToolController.
std::shared_ptr<BottomCloudFileOperToolController> BottomCloudFileOperToolController::initWithOperDelegate(
    const std::shared_ptr<OperDelegate>& delegate) {
    auto controller = std::make_shared<BottomCloudFileOperToolController>();
    controller->setOperDelegate(delegate);
    return controller;
}

std::shared_ptr<BottomCloudFileOperToolController> BottomCloudFileOperToolController::initDefalutOper() {
    return std::make_shared<BottomCloudFileOperToolController>();
}

// The separators can be changed only after the base call, when the view and its outlets exist.
// This variant keeps just the line along its upper edge.
void BottomCloudFileOperToolController::viewDidLoad() {
    callSuper(typeid(CloudFileOperToolController), "viewDidLoad", [&] { CloudFileOperToolController::viewDidLoad(); });
    if (const auto top = topLine()) top->setHidden(false);
    if (const auto bottom = bottomLine()) bottom->setHidden(true);
}

// --- CloudFileOperPopController

CloudFileOperPopController::CloudFileOperPopController() : MaskLayerInfoViewController("CloudFileOperPopController") {}
CloudFileOperPopController::~CloudFileOperPopController() = default;

std::shared_ptr<CloudFileOperPopController> CloudFileOperPopController::initWithOperDelegate(
    const std::shared_ptr<OperDelegate>& delegate) {
    auto controller = std::make_shared<CloudFileOperPopController>();
    controller->setOperDelegate(delegate);
    return controller;
}

void CloudFileOperPopController::connectOutlets(const std::shared_ptr<platform::ui::TableView>& table,
                                                const std::shared_ptr<Button>& cancel,
                                                const std::shared_ptr<View>& bottomView) {
    operTableView_ = table;
    cancelButton_ = cancel;
    bottomView_ = bottomView;
}

// Connects the table to this controller. Scrolling is off because popOperView works out a panel
// height with room for every row.
void CloudFileOperPopController::viewDidLoad() {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidLoad", [&] { MaskLayerInfoViewController::viewDidLoad(); });
    if (const auto table = operTableView()) {
        const auto self = std::static_pointer_cast<CloudFileOperPopController>(shared_from_this());
        table->setDataSource(self);
        table->setDelegate(self);
        table->setScrollEnabled(false);
    }
}

// Runs each time the root enters a window, not just once, so the reload picks up a list set since
// the last showing.
void CloudFileOperPopController::viewWillAppear(bool animated) {
    callSuper(typeid(MaskLayerInfoViewController), "viewWillAppear", [&](bool a) { MaskLayerInfoViewController::viewWillAppear(a); }, animated);
    const auto table = operTableView();
    const auto cancel = cancelButton();
    if (table) {
        table->reloadData();
        table->layer()->setCornerRadius(3);
        table->setClipsToBounds(true);
    }
    if (cancel) {
        cancel->layer()->setCornerRadius(3);
        cancel->setClipsToBounds(true);
        // The picture is made at the button's present size, so this has to wait until the button
        // has its bounds.
        cancel->setBackgroundImage(UIUtil::imageWithColor(kOperPressedGrey, cancel->bounds().size), ControlState::Highlighted);
    }
}

std::shared_ptr<View> CloudFileOperPopController::getToolView() { return view(); }

// Shows the list over everything in the main window; without a main window it does nothing. The
// operations must be set beforehand, since both the rows and the height come from opList_.
void CloudFileOperPopController::popOperView() {
    const auto window = Util::mainWindow();
    if (!window) return;
    const auto root = view();
    // The root takes the window's size before it is added, because the panel's frame below is
    // measured from the root's bounds.
    root->setFrame(window->bounds());
    // Entering the window makes the root call viewWillAppear, which reloads the table before the
    // transition starts.
    window->addSubview(root);
    const Rect bounds = root->bounds();
    const auto bottom = bottomView();
    // Three operations give three row heights plus the 55 points of the cancel strip. The frame's
    // top is the root's height less this sum, so the panel ends exactly at the lower edge.
    const double height = static_cast<double>(opList_.size()) * kRowHeight + (bottom ? bottom->bounds().height() : 0);
    popInfoFrame_ = Rect(bounds.x(), bounds.height() - height, bounds.width(), height);
    pushInViewTransition(window, window->bounds(), popInfoFrame_, EdgeBottom);
}

// Closes the list without telling the delegate, so cancelling picks no operation.
void CloudFileOperPopController::clickCancel() { dismissWithAnimate(false); }

std::int64_t CloudFileOperPopController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(opList_.size());
}

std::optional<double> CloudFileOperPopController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                   const platform::ui::IndexPath&) {
    return kRowHeight;
}

// Cells are reused, so whatever depends on the row is set on every call, while the pressed
// background is the same for all rows and is set once, when the cell is made.
std::shared_ptr<platform::ui::TableViewCell> CloudFileOperPopController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<FileOpCell>(tableView.dequeueReusableCell(FileOpCell::kIdentifier));
    if (!cell) {
        cell = FileOpCell::loadFromNib();
        if (const auto button = cell->opButton.lock())
            button->setBackgroundImage(UIUtil::imageWithColor(kOperPressedGrey, button->bounds().size),
                                       ControlState::Highlighted);
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Guards the index below in case the table asks for a row beyond the current list.
    if (row >= opList_.size()) return cell;
    const auto oper = opList_[row];
    // Set both ways, because a reused cell may have been the last row before. With three rows, row
    // 2 hides its line.
    if (const auto line = cell->bottomLine.lock()) line->setHidden(row + 1 == opList_.size());
    if (const auto button = cell->opButton.lock()) {
        const auto resource = operResource(oper->operType());
        // An empty title also removes the name a reused cell had from its former row.
        button->setTitle(resource ? resource->opName : std::string());
    }
    std::weak_ptr<CloudFileOperPopController> weak = std::static_pointer_cast<CloudFileOperPopController>(shared_from_this());
    // The block keeps the operation itself rather than the row number, so a tap reports what the
    // cell showed even if opList_ has changed since.
    cell->setOperBlock([weak, oper] {
        const auto self = weak.lock();
        if (!self) return;
        // The delegate hears of the choice before the list closes. The locked self keeps the
        // controller alive through both calls, even if the delegate lets go of it.
        if (const auto delegate = self->opDegelate_.lock()) delegate->didSelecteOper(oper);
        self->dismissWithAnimate(false);
    });
    return cell;
}
