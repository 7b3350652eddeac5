/*
 * Moves a single search bar between a list row and an overlay laid over the covered view. The
 * factory loads the view at once, and the nib wires the bar, mask and result area to the
 * controller through weak outlets. Editing the bar leads to open(), which measures the bar, takes
 * it into the overlay's container and slides it up; resetState() slides it back and ends by
 * dropping the overlay. isActive_ spans the whole time from the start of opening to the end of the
 * closing slide, and getSearchBar() and the border width depend on it. The row classes at the end
 * place the bar in a list cell.
 */
#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"

#include <algorithm>

#include "CmnLib/UIUtil.h"
#include "platform/foundation/interceptors.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(CustomSearchBarController, "CustomSearchBarController", "UIViewController");
CV_REGISTER_CLASS(SearchControllerItemWorkerData, "SearchControllerItemWorkerData", "NSObject");
CV_REGISTER_CLASS(SearchControllerItemData, "SearchControllerItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(SearchControllerItemWorker, "SearchControllerItemWorker", "NSObject");

using platform::Color;
using platform::Rect;
using platform::ui::SearchBar;
using platform::ui::View;

namespace {

const Color kDefaultBarBackground = Color::rgb(245, 245, 245);
const Color kDefaultTextColor = Color::rgb(51, 51, 51);

// A dimmed mask over the covered view, the bar's container with its background, and the result
// area; the bar waits in its container until a list row takes it.
CV_REGISTER_NIB("CustomSearchBarController", [](const std::shared_ptr<platform::Object>& owner) {
    // The 320 by 568 sizes are only a template: the masks let the views follow when open() gives
    // the root the covered view's bounds. The controller's outlets are weak, so each view here
    // lives on through its superview once this function returns.
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setBackgroundColor(Color::clear());
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto maskView = std::make_shared<View>(root->bounds());
    maskView->setBackgroundColor(Color::black());
    maskView->setAlpha(0.4);
    maskView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto container = std::make_shared<View>(Rect(0, 0, 320, SearchBar::kHeight));
    container->setAutoresizingMask(View::FlexibleWidth);
    auto background = std::make_shared<View>(container->bounds());
    background->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto bar = std::make_shared<SearchBar>(Rect(0, 0, 320, SearchBar::kHeight));
    bar->setPlaceholder("搜索");
    auto result = std::make_shared<View>(Rect(0, SearchBar::kHeight, 320, 568 - SearchBar::kHeight));
    result->setBackgroundColor(Color::white());
    result->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    container->addSubview(background);
    container->addSubview(bar);
    root->addSubview(maskView);
    root->addSubview(container);
    root->addSubview(result);
    // With an owner of another class the views are still built, but no outlet is set and the bar
    // gets no delegate.
    if (const auto controller = std::dynamic_pointer_cast<CustomSearchBarController>(owner)) {
        controller->mask = maskView;
        controller->barContainer = container;
        controller->barBackground = background;
        controller->searchBar = bar;
        controller->resultContainer = result;
        bar->setDelegate(controller);
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

// The result controller must be stored before the view loads, because viewDidLoad() embeds its
// view. The object is made shared first since addMaskTapPress(), run during loading, calls
// shared_from_this(); the same calls could not work from the constructor.
std::shared_ptr<CustomSearchBarController> CustomSearchBarController::initWithParentViewResultController(
    const std::shared_ptr<View>& parentView, const std::shared_ptr<platform::ui::ViewController>& resultController) {
    auto controller = std::make_shared<CustomSearchBarController>();
    controller->parentView_ = parentView;
    controller->resultViewController_ = resultController;
    controller->loadViewIfNeeded();
    return controller;
}

CustomSearchBarController::CustomSearchBarController() : ViewController("CustomSearchBarController") {}

// The bar may be sitting in a list row rather than in this controller's view, so it is taken out
// of whatever holds it; otherwise the row would go on showing a bar whose controller is gone.
CustomSearchBarController::~CustomSearchBarController() {
    if (const auto bar = searchBar.lock()) bar->removeFromSuperview();
    removeMakTapPress();
}

// The text field is fetched first because the border takes its frame, colour and place in the bar
// from searchField_. The result view fills its container, which then stays hidden until a search
// or, if enabled, typed text shows it.
void CustomSearchBarController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    searchField_ = getSearchTextFiled();
    updateSerchBorder();
    addMaskTapPress();
    const auto result = resultContainer.lock();
    if (result && resultViewController_) {
        const auto& shown = resultViewController_->view();
        shown->setFrame(result->bounds());
        shown->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        result->addSubview(shown);
    }
    if (result) result->setHidden(true);
    initSearchBar();
}

// Withholding the bar while active keeps a list that refreshes its row from pulling the bar out of
// the open overlay. It is available again by the time didBecomeInActive is reported.
std::shared_ptr<SearchBar> CustomSearchBarController::getSearchBar() { return isActive_ ? nullptr : searchBar.lock(); }

// The colour is kept as well as applied, so a later initSearchBar() uses it again instead of the
// default.
void CustomSearchBarController::setSearchBarBackgroundColor(Color color) {
    searchBarBackgroundColor_ = color;
    updateSearchBackGroundColor(color);
}

void CustomSearchBarController::setSearchTextColor(Color color) {
    searchTextColor_ = color;
    if (const auto field = searchField_.lock()) field->setTextColor(color);
}

void CustomSearchBarController::setSearchBorderInsets(platform::EdgeInsets insets) {
    searchBorderInsets_ = insets;
    if (searchBorder_) searchBorder_->setFrame(getBorderFrame());
}

void CustomSearchBarController::initSearchBar() {
    const auto bar = searchBar.lock();
    if (!bar) return;
    bar->setSearchTextPositionAdjustment({5, 0});
    if (const auto field = searchField_.lock()) field->setTextColor(getsearchTextColor());
    bar->setSearchIconImage(platform::Image::named("searchGroup"));
    updateSearchBackGroundColor(getSearchBarBackgroundColor());
}

// The colour goes on two layers. On opening, the container grows taller than the bar by the status
// bar's height, and the view behind the bar stretches with it to colour that extra strip.
void CustomSearchBarController::updateSearchBackGroundColor(Color color) {
    if (const auto bar = searchBar.lock()) bar->setBackgroundImage(UIUtil::imageWithColor(color, bar->frame().size));
    if (const auto background = barBackground.lock()) background->setBackgroundColor(color);
}

// Used while the text field is missing or has no frame yet: 8 points in from each side, so a bar
// of 320 by 44 gives a border at (8, 8) of 304 by 28.
Rect CustomSearchBarController::defaultBorderFrame() {
    const auto bar = searchBar.lock();
    const Rect b = bar ? bar->bounds() : Rect();
    return {b.x() + 8, b.y() + 8, b.width() - 16, b.height() - 16};
}

// Starts from the text field's frame, or the default when that is empty, then applies the insets.
// Negative insets count as 0, so they can shrink the border but never enlarge it past the starting
// frame.
Rect CustomSearchBarController::getBorderFrame() {
    const auto field = searchField_.lock();
    Rect frame = field ? field->frame() : Rect();
    if (frame == Rect()) {
        frame = defaultBorderFrame();
    } else if (isActive_) {
        const auto bar = searchBar.lock();
        const auto cancel = searchCancelButton_.lock();
        // While active the border must leave room for the cancel button. With a bar 320 wide and a
        // button 50 wide the limit is 320 - 50 - 16 = 254, so a field still 304 wide gets a border
        // of 254, while one of 240 keeps its width.
        const double limit = (bar ? bar->frame().width() : 0) - (cancel ? cancel->frame().width() : 0) - 16;
        frame = {frame.x(), frame.y(), std::min(frame.width(), limit), frame.height()};
    }
    const auto& i = searchBorderInsets_;
    const double top = std::max(0.0, i.top), left = std::max(0.0, i.left);
    const double bottom = std::max(0.0, i.bottom), right = std::max(0.0, i.right);
    return {frame.x() + left, frame.y() + top, frame.width() - (left + right), frame.height() - (top + bottom)};
}

// Creates the border view once and on later calls only fits it again. It is called after loading,
// within the opening slide and after closing, since the field's width and isActive_ differ between
// them.
void CustomSearchBarController::updateSerchBorder() {
    const auto bar = searchBar.lock();
    if (!bar) return;
    const auto field = searchField_.lock();
    if (searchBorder_) {
        searchBorder_->setFrame(getBorderFrame());
    } else {
        searchBorder_ = std::make_shared<View>(getBorderFrame());
        // The border has to lie behind the text, so it goes directly below the field when the
        // field is a direct child of the bar, and otherwise to the very back of the bar.
        if (field && field->superview().get() == bar.get())
            bar->insertSubviewBelowSubview(searchBorder_, field.get());
        else
            bar->insertSubviewAtIndex(searchBorder_, 0);
        searchBorder_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    }
    // The field's own background moves to the border, and the field turns clear so that the border
    // shows through. On the next call the field is already clear and the border keeps its colour;
    // white is used only if neither had one.
    if (field && !field->backgroundColor().isClear()) {
        searchBorder_->setBackgroundColor(field->backgroundColor());
        field->setBackgroundColor(Color::clear());
    }
    if (searchBorder_->backgroundColor().isClear()) searchBorder_->setBackgroundColor(Color::white());
    searchBorder_->setClipsToBounds(true);
    // The radius follows the width: a border 304 wide gets about 6 points, and a narrower one in
    // the open state gets less.
    searchBorder_->layer()->setCornerRadius(0.02 * searchBorder_->frame().width());
}

std::shared_ptr<platform::ui::TextField> CustomSearchBarController::getSearchTextFiled() {
    const auto bar = searchBar.lock();
    return bar ? bar->textField() : nullptr;
}

std::shared_ptr<platform::ui::Button> CustomSearchBarController::getSearchCancelButton() {
    const auto bar = searchBar.lock();
    const auto button = bar ? bar->cancelButton() : nullptr;
    if (button) button->setTitleColor(kDefaultTextColor);
    return button;
}

Color CustomSearchBarController::getsearchTextColor() const { return searchTextColor_.value_or(kDefaultTextColor); }

Color CustomSearchBarController::getSearchBarBackgroundColor() const {
    return searchBarBackgroundColor_.value_or(kDefaultBarBackground);
}

// The parent is held weakly, so the root base controller's view serves both when no parent was
// given and when the given one no longer exists.
std::shared_ptr<View> CustomSearchBarController::getCurrentParentView() {
    if (const auto parent = parentView_.lock()) return parent;
    const auto base = getBaseCtrl();
    return base ? base->view() : nullptr;
}

// The root controller is remembered weakly and looked up again only when the remembered one is
// gone, so this class never keeps it alive.
std::shared_ptr<platform::ui::ViewController> CustomSearchBarController::getBaseCtrl() {
    auto base = baseCtrl_.lock();
    if (!base) {
        base = Util::rootViewBaseController();
        baseCtrl_ = base;
    }
    return base;
}

// Does nothing when a recognizer is already attached, so repeated calls don't make one tap close
// the overlay twice.
void CustomSearchBarController::addMaskTapPress() {
    const auto maskView = mask.lock();
    if (maskTapGesture_ || !maskView) return;
    maskTapGesture_ = std::make_shared<platform::ui::TapGestureRecognizer>();
    // The controller owns the recognizer and the recognizer owns this action; a strong reference
    // here would form a cycle and the controller would never be destroyed.
    const std::weak_ptr<CustomSearchBarController> weak =
        std::static_pointer_cast<CustomSearchBarController>(shared_from_this());
    maskTapGesture_->addAction([weak](platform::ui::GestureRecognizer& gesture) {
        const auto self = weak.lock();
        if (self && gesture.state() == platform::ui::GestureState::Recognized) self->clickMask();
    });
    maskView->addGestureRecognizer(maskTapGesture_);
}

// Resetting the pointer matters as much as detaching: addMaskTapPress() adds a new recognizer only
// when it is null.
void CustomSearchBarController::removeMakTapPress() {
    if (!maskTapGesture_) return;
    if (const auto maskView = mask.lock()) maskView->removeGestureRecognizer(maskTapGesture_.get());
    maskTapGesture_.reset();
}

// Takes the event as a member pointer, so all events that carry only the controller share one
// check for a delegate that is gone.
void CustomSearchBarController::report(void (CustomSearchBarControllerDelegate::*event)(CustomSearchBarController&)) {
    if (const auto delegate = searchDelegate()) (delegate.get()->*event)(*this);
}

// A controller class left unregistered is still seen as one.
std::string_view CustomSearchBarController::interceptedClass() const {
    return isKindOf("CustomSearchBarController") ? className() : "CustomSearchBarController";
}

void CustomSearchBarController::activeSearchBar() {
    platform::Interceptors::run<void(CustomSearchBarController&)>(
        interceptedClass(), kActiveOperation, [](CustomSearchBarController& self) { self.open(); }, *this);
}

void CustomSearchBarController::inActiveSearchBar() {
    platform::Interceptors::run<void(CustomSearchBarController&)>(
        interceptedClass(), kInActiveOperation, [](CustomSearchBarController& self) { self.resetState(); }, *this);
}

// Calls while the overlay is open or still sliding shut return at once, so lastBarRect_ keeps the
// place the bar came from.
void CustomSearchBarController::open() {
    if (isActive_) return;
    isActive_ = true;
    const auto covered = getCurrentParentView();
    const auto bar = searchBar.lock();
    const auto container = barContainer.lock();
    if (!covered || !bar || !container) return;   // nothing to cover
    view()->setFrame(covered->bounds());
    covered->addSubview(view());
    // The bar's place must be measured before it is moved to the container, as its frame is
    // relative to the row that holds it now. The result is in the covered view's coordinates,
    // which the overlay shares, and is also where the closing slide returns to.
    lastBarRect_ = bar->superview() ? bar->superview()->convertRectToView(bar->frame(), covered.get()) : bar->frame();
    report(&CustomSearchBarControllerDelegate::willBecomeActive);

    // The container takes over the bar's exact place, so the bar does not jump when it changes
    // superview.
    container->setFrame(lastBarRect_);
    bar->setFrame({0, 0, lastBarRect_.width(), lastBarRect_.height()});
    container->addSubview(bar);
    // With a flexible top margin the bar keeps its height and stays at the container's bottom edge
    // while the container grows upwards over the status bar.
    bar->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    const auto& screen = platform::ui::Screen::main();
    // The open height is the bar plus a visible status bar. For a bar of 44 and a status bar of 20
    // this is 64: in a view 568 high the results start at 64 and are 504 high, and the bar itself
    // ends at y = 20.
    const double h = lastBarRect_.height() + (screen.isStatusBarHidden() ? 0 : screen.statusBarFrame().height());
    const Rect b = view()->bounds();
    if (const auto result = resultContainer.lock()) result->setFrame({b.x(), h, b.width(), b.height() - h});
    bar->setShowsCancelButton(true, true);
    if (!searchCancelButton_.lock()) searchCancelButton_ = getSearchCancelButton();
    if (const auto base = getBaseCtrl(); base && base->navigationController()) {
        // The state is saved before hiding, so that closing leaves the navigation bar hidden if it
        // was hidden to begin with.
        oriNavbarHidden_ = base->navigationController()->isNavigationBarHidden();
        base->navigationController()->setNavigationBarHidden(true, true);
    }
    const std::weak_ptr<CustomSearchBarController> weak =
        std::static_pointer_cast<CustomSearchBarController>(shared_from_this());
    const Rect target{lastBarRect_.x(), 0, lastBarRect_.width(), h};
    View::animate(
        kSlideDuration,
        [weak, target] {
            const auto self = weak.lock();
            if (!self) return;
            if (const auto box = self->barContainer.lock()) box->setFrame(target);
            // Run within the animation so that the border narrows for the cancel button along with
            // the slide.
            self->updateSerchBorder();
        },
        [weak](bool) {
            if (const auto self = weak.lock()) self->report(&CustomSearchBarControllerDelegate::didBecomeActive);
        });
}

// Starts the closing; the overlay counts as active until the completion below has run. Until then
// getSearchBar() returns null and open() does nothing.
void CustomSearchBarController::resetState() {
    report(&CustomSearchBarControllerDelegate::willBecomeInActive);
    if (const auto result = resultContainer.lock()) result->setHidden(true);
    if (const auto base = getBaseCtrl(); base && base->navigationController())
        base->navigationController()->setNavigationBarHidden(oriNavbarHidden_, true);
    if (const auto bar = searchBar.lock()) bar->setShowsCancelButton(false, true);
    const std::weak_ptr<CustomSearchBarController> weak =
        std::static_pointer_cast<CustomSearchBarController>(shared_from_this());
    const Rect back = lastBarRect_;
    View::animate(
        kSlideDuration,
        [weak, back] {
            const auto self = weak.lock();
            const auto box = self ? self->barContainer.lock() : nullptr;
            if (box) box->setFrame(back);
        },
        [weak](bool) {
            const auto self = weak.lock();
            if (!self) return;
            // The flag is cleared before the border is fitted, so the border drops the limit for
            // the cancel button. The delegate is told last, when the overlay is out of the view
            // and the bar may be taken back into the row.
            self->isActive_ = false;
            if (const auto bar = self->searchBar.lock()) bar->setText("");
            self->updateSerchBorder();
            self->view()->removeFromSuperview();
            self->report(&CustomSearchBarControllerDelegate::didBecomeInActive);
        });
}

// Runs each time editing is about to begin; if the overlay is already open, open() returns early
// and editing just goes on.
bool CustomSearchBarController::searchBarShouldBeginEditing(SearchBar&) {
    activeSearchBar();
    return true;
}

// The result area follows the text only when showResultWhileEditing_ is set: typing "a" shows it
// and deleting back to nothing hides it. The delegate gets each change either way.
void CustomSearchBarController::searchBarTextDidChange(SearchBar&, const std::string& text) {
    if (showResultWhileEditing_)
        if (const auto result = resultContainer.lock()) result->setHidden(text.empty());
    if (const auto delegate = searchDelegate()) delegate->didChangeText(text, *this);
}

void CustomSearchBarController::searchBarSearchButtonClicked(SearchBar& bar) {
    bar.resignFirstResponder();
    // Done after the bar has given up focus, so the cancel button ends up enabled whatever that
    // did to it, and the user can still leave the results.
    if (const auto cancel = searchCancelButton_.lock()) cancel->setEnabled(true);
    if (const auto result = resultContainer.lock()) result->setHidden(false);
    if (const auto delegate = searchDelegate()) delegate->didClickSearch(bar.text(), *this);
}

// didClickCancel follows the start of closing, so it is not the signal that the bar is free again.
// A tap on the mask closes too, but does not report it.
void CustomSearchBarController::searchBarCancelButtonClicked(SearchBar&) {
    inActiveSearchBar();
    report(&CustomSearchBarControllerDelegate::didClickCancel);
}

// --- The search row ---

SearchControllerCell::SearchControllerCell(Style style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

// A bar that has meanwhile moved to the overlay or another cell has a different superview and is
// left there. Frame and mask are set anew because opening changed both. Passing null just empties
// the cell.
void SearchControllerCell::setSearchBar(const std::shared_ptr<SearchBar>& bar) {
    const auto shown = curSearchBar_.lock();
    if (shown && shown != bar && shown->superview().get() == this) shown->removeFromSuperview();
    if (bar) {
        bar->setFrame({0, 0, bounds().width(), SearchBar::kHeight});
        bar->setAutoresizingMask(View::FlexibleWidth);
        addSubview(bar);
    }
    curSearchBar_ = bar;
}

CellPtr SearchControllerItemWorker::newItemView(const IndexPath&) {
    return std::make_shared<SearchControllerCell>(platform::ui::TableViewCell::Style::Default, kIdentifier);
}

// The cell comes without a bar and gets it here on each update. A view or data object of another
// type is ignored.
void SearchControllerItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<SearchControllerCell>(view);
    const auto row = std::dynamic_pointer_cast<SearchControllerItemWorkerData>(data);
    if (cell && row) cell->setSearchBar(row->searchBar());
}
