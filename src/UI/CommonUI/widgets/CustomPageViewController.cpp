/*
 * Lays child views out in a row inside a scroll view and keeps currentIndex_ in step with the
 * scroll offset. A finished swipe reaches setCurrentIndex() through
 * scrollViewDidEndDecelerating(), a programmed move through jumpToIndex(). The menu's observed
 * flags, or a pan past either end, set the two dragging flags; while one is set, scroll callbacks
 * push the view back to the current page, until clearDragging() restores the full width. The menu
 * has to be set before the view loads for viewDidLoad() to observe it.
 */
#include "UI/CommonUI/widgets/CustomPageViewController.h"

#include <algorithm>
#include <cctype>

#include "shell/base/SlidingMenuViewController.h"

using platform::Color;
using platform::Point;
using platform::Size;
using platform::ui::ScrollView;
using platform::ui::ViewController;

CustomPageViewController::CustomPageViewController() = default;

CustomPageViewController::~CustomPageViewController() { removeSlidingObservers(); }

void CustomPageViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    scrollView_ = std::make_shared<ScrollView>(view()->frame());
    scrollView_->setPagingEnabled(true);
    scrollView_->setBackgroundColor(getColor("#c21a0e"));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setBounces(false);
    // The delegate and the observers are made from shared_from_this(), so the controller must
    // already be owned by a shared_ptr when its view loads.
    scrollView_->setDelegate(std::dynamic_pointer_cast<CustomPageViewController>(shared_from_this()));
    view()->addSubview(scrollView_);
    addSlidingObservers();
    // Children added before loading were only recorded; they get their place here.
    for (const auto& child : childViewControllers()) scrollViewAddChildViewController(child);
}

void CustomPageViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    // The base must record the child first: the content width counts the children and the page's
    // place is looked up among them.
    ViewController::addChildViewController(child);
    if (isViewLoaded() && scrollView_) scrollViewAddChildViewController(child);
}

void CustomPageViewController::scrollViewAddChildViewController(const std::shared_ptr<ViewController>& child) {
    scrollView_->setContentSize(scrollViewContentSize());
    const auto& children = childViewControllers();
    auto position = std::find(children.begin(), children.end(), child);
    if (position == children.end()) return;
    auto page = child->view();
    // A page already in the scroll view keeps its frame, so a second call for the same child only
    // refreshes the content size.
    if (page->superview().get() == scrollView_.get()) return;
    const Size size = scrollView_->frame().size;
    // With a scroll view 320 wide, the third child starts at 2 * 320 = 640.
    page->setFrame({size.width * static_cast<double>(position - children.begin()), 0, size.width, size.height});
    scrollView_->addSubview(page);
}

Size CustomPageViewController::scrollViewContentSize() const {
    const Size size = scrollView_->frame().size;
    return {size.width * static_cast<double>(childViewControllers().size()), size.height};
}

// Needs a loaded view, as scrollView_ is made in viewDidLoad(). Jumping to the current index still
// resets the offset but sends no page callbacks.
void CustomPageViewController::jumpToIndex(std::uint64_t index, bool animated) {
    scrollView_->setContentOffset({static_cast<double>(index) * scrollView_->frame().width(), 0}, animated);
    setCurrentIndex(index);
}

void CustomPageViewController::setCurrentIndex(std::uint64_t index) {
    if (index == currentIndex_) return;
    const auto& children = childViewControllers();
    // The old index is checked too, since it is 0 even when there are no children.
    if (currentIndex_ < children.size()) children[currentIndex_]->viewWillDisappear(false);
    if (index < children.size()) children[index]->viewWillAppear(false);
    if (delegate_ && delegate_->implementsPageJumped()) delegate_->pageJumped(index);
    // Stored last, so currentIndex() still gives the old page during the callbacks above.
    currentIndex_ = index;
}

Color CustomPageViewController::getColor(std::string_view text) {
    std::string s(text);
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    // Upper case comes before the prefix test, so that "0x" matches as well as "0X".
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (s.size() > 5) {
        if (s.starts_with("0X")) s.erase(0, 2);
        if (s.starts_with("#")) s.erase(0, 1);
    }
    if (s.size() != 6 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return Color::black();
    // The hex check above means stoi cannot throw here. "#c21a0e" becomes "C21A0E", and its first
    // pair gives 194 / 255, about 0.76.
    auto component = [&s](std::size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0; };
    return Color{component(0), component(2), component(4), 1};
}

void CustomPageViewController::addSlidingObservers() {
    auto menu = slidingMenu();
    if (!menu) return;
    // The blocks hold the controller weakly, so observing the menu does not keep it alive. Each
    // call adds four more tokens to those already kept.
    std::weak_ptr<CustomPageViewController> weakSelf =
        std::dynamic_pointer_cast<CustomPageViewController>(shared_from_this());
    auto watch = [&](platform::Observable<bool>& flag, std::string keyPath) {
        slidingTokens_.push_back(flag.observe([weakSelf, keyPath](const bool&, const bool&) {
            if (auto self = weakSelf.lock()) self->observeValueForKeyPath(keyPath);
        }));
    };
    watch(menu->isLeftShow, "isLeftShow");
    watch(menu->isLeftDragging, "isLeftDragging");
    watch(menu->isRightShow, "isRightShow");
    watch(menu->isRightDragging, "isRightDragging");
}

void CustomPageViewController::removeSlidingObservers() { slidingTokens_.clear(); }

bool CustomPageViewController::containerDragging() const {
    auto menu = slidingMenu();
    return menu && (menu->isLeftDragging.value() || menu->isRightDragging.value());
}

// The new value is read from the menu, not passed in. A drag flag that is on freezes the pages;
// other changes unfreeze them only when neither menu is being dragged, so a left drag ending
// during a right one changes nothing.
void CustomPageViewController::observeValueForKeyPath(std::string_view keyPath) {
    auto menu = slidingMenu();
    if (keyPath == "isLeftDragging" && menu && menu->isLeftDragging.value()) {
        setLeftDragging();
    } else if (keyPath == "isRightDragging" && menu && menu->isRightDragging.value()) {
        setRightDragging();
    } else if (keyPath == "contentOffset") {
        return;
    } else if (!containerDragging()) {
        clearDragging();
    }
}

void CustomPageViewController::setLeftDragging() {
    isLeftDragging_ = true;
    disableScroll();
}

void CustomPageViewController::setRightDragging() {
    isRightDragging_ = true;
    disableScroll();
}

// Shrinks the content to one page and sets the current page's offset again. Content that already
// has that size, as with a single child, is left alone.
void CustomPageViewController::disableScroll() {
    if (!scrollView_ || scrollView_->contentSize() == scrollView_->frame().size) return;
    scrollView_->setContentSize(scrollView_->frame().size);
    jumpToIndex(currentIndex_, false);
}

void CustomPageViewController::clearDragging() {
    if (scrollView_) {
        scrollView_->setContentSize(scrollViewContentSize());
        jumpToIndex(currentIndex_, false);
    }
    isLeftDragging_ = isRightDragging_ = false;
}

void CustomPageViewController::scrollHandlePan(platform::ui::PanGestureRecognizer& recognizer) {
    auto menu = slidingMenu();
    if (!menu) return;
    const double tx = recognizer.translationInView(recognizer.view()).x;
    const auto pages = childViewControllers().size();
    // Only a pull to the right on the first page or to the left on the last starts a menu drag.
    // The pages > 0 test keeps pages - 1 from wrapping round.
    if (tx > 0 && currentIndex_ == 0)
        isLeftDragging_ = true;
    else if (tx < 0 && pages > 0 && currentIndex_ == pages - 1)
        isRightDragging_ = true;
    // Once a flag is set, later movement goes to the menu whatever its direction, until
    // clearDragging().
    if (isLeftDragging_ || isRightDragging_) menu->handlePan(recognizer);
}

// Rounds down, except that an offset between zero and one width counts as page 1. At width 320,
// offset 0 gives 0, 100 gives 1, 320 gives 1 and 700 gives 2.
std::uint64_t CustomPageViewController::pageFromOffset() const {
    const double x = scrollView_->contentOffset().x;
    const auto width = static_cast<float>(scrollView_->frame().width());
    if (width <= 0 || x <= 0) return 0;
    auto page = static_cast<std::uint64_t>(x / static_cast<double>(width));
    return page == 0 ? 1 : page;
}

void CustomPageViewController::scrollViewDidScroll(ScrollView&) {
    if (!isLeftDragging_ && !isRightDragging_) return;
    if (pageFromOffset() != currentIndex_) jumpToIndex(currentIndex_, false);
}

void CustomPageViewController::scrollViewDidEndDecelerating(ScrollView&) {
    if (!isLeftDragging_ && !isRightDragging_) {
        setCurrentIndex(pageFromOffset());
    } else if (pageFromOffset() != currentIndex_) {
        jumpToIndex(currentIndex_, false);
    }
}
