/*
 * Runs a navigation bar over a stack of items, the last of which is on show. Changes to the items
 * or the stack only mark the bar through itemsChanged; layoutSubviews then rebuilds the back
 * button, the button rows and the title from the top item and the one below it. Items point back
 * to their bar with a plain pointer, which the bar sets when it takes an item and clears when it
 * lets go. Push, pop and delegate calls go through Interceptors::run under a class and method
 * name. The delegate is told of a change after the stack has been updated.
 */
#include "platform/ui/navigation_bar.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>

#include "platform/foundation/interceptors.h"
#include "platform/graphics/context.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/bar_item_row.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

CV_REGISTER_CLASS(NavigationItem, "UINavigationItem", "NSObject");
CV_REGISTER_CLASS(NavigationBar, "UINavigationBar", "UIView");

namespace {

constexpr double kMargin = 8;

// The back chevron in a colour: a 12 × 21 point stroke, at the screen scale.
Image chevron(Color color) {
    GraphicsContext context({12, 21}, 2);
    context.setStrokeColor(color);
    context.setLineWidth(3);
    context.setLineCap(LineCap::Round);
    context.setLineJoin(LineJoin::Round);
    context.beginPath();
    context.moveTo({10, 2});
    context.lineTo({2, 10.5});
    context.lineTo({10, 19});
    context.strokePath();
    return context.makeImage();
}

// The colour a bar shows behind its buttons: its background picture's average (sampled on a grid),
// else its fill, laid over white where it lets the content through.
Color shownBarColor(const Image& background, std::optional<Color> barTint, BarStyle style, bool translucent) {
    if (background && background.pixelWidth() > 0 && background.pixelHeight() > 0) {
        const int w = background.pixelWidth(), h = background.pixelHeight();
        // Samples about 16 points each way, starting half a step in: a 320 by 88 picture has steps
        // of 20 and 5. Below 16 pixels the step is 1, so at least one pixel is read and n is not
        // zero.
        const int stepX = std::max(1, w / 16), stepY = std::max(1, h / 16);
        double r = 0, g = 0, bl = 0;
        int n = 0;
        for (int y = stepY / 2; y < h; y += stepY)
            for (int x = stepX / 2; x < w; x += stepX) {
                const Color c = background.pixelColor(x, y).over(Color::white());
                r += c.red, g += c.green, bl += c.blue, ++n;
            }
        return {r / n, g / n, bl / n, 1};
    }
    Color fill = barTint.value_or(style == BarStyle::Black ? Color::white(0.1) : Color::white(0.97));
    if (translucent) fill = fill.withAlpha(fill.alpha * 0.92);
    return fill.over(Color::white());
}

// The tint itself where it stands out from the bar; else the platform's blue or, on a dark bar,
// white: a back button in a colour close to the bar's is all but invisible.
Color readableTint(Color tint, Color bar) {
    constexpr double kLeastContrast = 3;
    // A translucent tint is judged as it looks laid over the bar, but returned unchanged.
    if (Color::contrast(tint.over(bar), bar) >= kLeastContrast) return tint;
    const Color blue = Color::rgb(0, 122, 255);
    if (Color::contrast(blue, bar) >= kLeastContrast) return blue;
    // Neither the tint nor the blue stands out, so the better of white and black is taken, with
    // white winning a tie.
    return Color::contrast(Color::white(), bar) >= Color::contrast(Color::black(), bar) ? Color::white() : Color::black();
}

}   // namespace

// --- Items ---

NavigationItem::NavigationItem(std::string title) : title_(std::move(title)) {}

NavigationItem::~NavigationItem() = default;

// An item outside a bar just keeps its values; the bar reads them when it next lays out.
void NavigationItem::changed() {
    if (bar_) bar_->itemsChanged();
}

void NavigationItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
    // Comes last, so whoever observes the title finds it stored and the bar already marked.
    titleObservable_.set(title_);
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    // The old view is removed only if this bar still hosts it; a view that has since moved
    // elsewhere stays there. The new one is added by layoutSubviews.
    if (titleView_ && bar_ && titleView_->superview().get() == bar_) titleView_->removeFromSuperview();
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    backBarButtonItem_ = std::move(item);
    changed();
}

// The second argument is ignored, as in the list setters below: the change appears at the next
// layout.
void NavigationItem::setHidesBackButton(bool hides, bool) {
    hidesBackButton_.set(hides);
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplements) {
    leftItemsSupplementBackButton_ = supplements;
    changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    // Nulls are dropped on the way in, so the lists hold only real items and front() is null only
    // for an empty list.
    std::erase(items, nullptr);
    leftItems_ = std::move(items);
    changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const {
    return leftItems_.empty() ? nullptr : leftItems_.front();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    // A null item empties the list instead of storing a null entry.
    setLeftBarButtonItems(item ? std::vector{std::move(item)} : std::vector<std::shared_ptr<BarButtonItem>>{},
                          animated);
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    std::erase(items, nullptr);
    rightItems_ = std::move(items);
    changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const {
    return rightItems_.empty() ? nullptr : rightItems_.front();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    setRightBarButtonItems(item ? std::vector{std::move(item)} : std::vector<std::shared_ptr<BarButtonItem>>{},
                           animated);
}

// --- Bar ---

struct NavigationBar::ItemViews {
    explicit ItemViews(View& bar) : left(bar), right(bar) {}
    detail::BarItemRow left, right;
    std::shared_ptr<Button> back;
    std::shared_ptr<View> titleView;   // the title view shown
};

NavigationBar::NavigationBar() : NavigationBar(Rect{}) {}

NavigationBar::NavigationBar(const Rect& frame)
    : View(frame),
      tintColor_(Color::rgb(0, 122, 255)),
      titleLabel_(std::make_shared<Label>()),
      views_(std::make_unique<ItemViews>(*this)) {
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateTail);
    addSubview(titleLabel_);
    auto back = std::make_shared<Button>(ButtonType::System);
    // The 6 points on the left keep the title off the chevron; layoutSubviews adds the same 6 to
    // the measured width.
    back->setTitleEdgeInsets({0, 6, 0, 0});
    back->addAction("backTapped", ControlEvents::TouchUpInside, [this](Control&, const Event*) { backTapped(); });
    // Stays hidden until layoutSubviews finds an item to go back to.
    back->setHidden(true);
    addSubview(back);
    views_->back = std::move(back);
}

// Items are shared and may outlive the bar, so their pointers to it must be cleared first.
NavigationBar::~NavigationBar() { releaseItems(); }

void NavigationBar::releaseItems() {
    for (const auto& item : items_)
        if (item->bar_ == this) item->bar_ = nullptr;
}

void NavigationBar::itemsChanged() {
    setNeedsLayout();
    setNeedsDisplay();
}

// Gives the name under which the delegate's interceptors are looked up: the registered class name
// if the delegate is an Object, else the C++ type name of its actual class.
std::string NavigationBar::delegateClassName(const NavigationBarDelegate& delegate) {
    if (const auto* object = dynamic_cast<const Object*>(&delegate)) return std::string(object->className());
    return typeid(delegate).name();
}

bool NavigationBar::delegateShould(bool push, NavigationItem& item) {
    // The lock keeps the delegate alive during the call. With no delegate the change is allowed.
    const auto delegate = delegate_.lock();
    if (!delegate) return true;
    using Signature = bool(NavigationBarDelegate&, NavigationBar&, NavigationItem&);
    if (push)
        return Interceptors::run<Signature>(
            delegateClassName(*delegate), "UINavigationBarDelegate::navigationBarShouldPushItem",
            [](NavigationBarDelegate& d, NavigationBar& b, NavigationItem& i) { return d.navigationBarShouldPushItem(b, i); },
            *delegate, *this, item);
    return Interceptors::run<Signature>(
        delegateClassName(*delegate), "UINavigationBarDelegate::navigationBarShouldPopItem",
        [](NavigationBarDelegate& d, NavigationBar& b, NavigationItem& i) { return d.navigationBarShouldPopItem(b, i); },
        *delegate, *this, item);
}

// Called after items_ has changed, so a delegate that reads the bar sees the new stack.
void NavigationBar::delegateDid(bool push, NavigationItem& item) {
    const auto delegate = delegate_.lock();
    if (!delegate) return;
    using Signature = void(NavigationBarDelegate&, NavigationBar&, NavigationItem&);
    if (push)
        Interceptors::run<Signature>(
            delegateClassName(*delegate), "UINavigationBarDelegate::navigationBarDidPushItem",
            [](NavigationBarDelegate& d, NavigationBar& b, NavigationItem& i) { d.navigationBarDidPushItem(b, i); },
            *delegate, *this, item);
    else
        Interceptors::run<Signature>(
            delegateClassName(*delegate), "UINavigationBarDelegate::navigationBarDidPopItem",
            [](NavigationBarDelegate& d, NavigationBar& b, NavigationItem& i) { d.navigationBarDidPopItem(b, i); },
            *delegate, *this, item);
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
    CV_ASSERT_MAIN_THREAD();
    std::erase(items, nullptr);
    // True when one list is the other plus one item at the end. Going from [A, B] to [A, B, C] is
    // a push of C, and the reverse is a pop of C; [A] to [A, B, C] is neither, and the delegate
    // hears nothing.
    const auto samePrefix = [](const auto& longer, const auto& shorter) {
        return longer.size() == shorter.size() + 1 && std::equal(shorter.begin(), shorter.end(), longer.begin());
    };
    std::shared_ptr<NavigationItem> pushed, popped;
    // Both are found before items_ is replaced, since the comparison needs the old and the new
    // list.
    if (samePrefix(items, items_)) pushed = items.back();
    else if (samePrefix(items_, items)) popped = items_.back();
    // Asked while items_ is still the old stack. The answer does not hold back the change here, as
    // it does in pushItem.
    if (pushed) delegateShould(true, *pushed);
    if (popped) delegateShould(false, *popped);
    // All old items are let go first and the new ones taken after, so an item in both lists ends
    // up pointing to this bar.
    releaseItems();
    items_ = std::move(items);
    for (const auto& item : items_) item->bar_ = this;
    if (popped) {
        if (const auto& view = popped->titleView(); view && view->superview().get() == this) view->removeFromSuperview();
    }
    itemsChanged();
    if (pushed) delegateDid(true, *pushed);
    if (popped) delegateDid(false, *popped);
}

// The work is in pushItem, wrapped so that interceptors registered for this method can take part.
void NavigationBar::pushNavigationItem(const std::shared_ptr<NavigationItem>& item, bool animated) {
    CV_ASSERT_MAIN_THREAD();
    Interceptors::run<void(NavigationBar&, const std::shared_ptr<NavigationItem>&, bool)>(
        className(), "UINavigationBar::pushNavigationItem",
        [](NavigationBar& self, const std::shared_ptr<NavigationItem>& pushed, bool) { self.pushItem(pushed); }, *this,
        item, animated);
}

void NavigationBar::pushItem(const std::shared_ptr<NavigationItem>& item) {
    // A null item, or one already in the stack, is ignored without asking the delegate.
    if (!item || std::find(items_.begin(), items_.end(), item) != items_.end()) return;
    if (!delegateShould(true, *item)) return;
    items_.push_back(item);
    item->bar_ = this;
    itemsChanged();
    delegateDid(true, *item);
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItem(bool animated) {
    CV_ASSERT_MAIN_THREAD();
    // Read before the call, because afterwards the top is a different item.
    auto popped = topItem();
    Interceptors::run<void(NavigationBar&, bool)>(
        className(), "UINavigationBar::popNavigationItem", [](NavigationBar& self, bool) { self.popItem(); }, *this,
        animated);
    // The stack decides the result: the old top is returned only if it is really gone, and an
    // empty bar or a pop that did not happen gives null.
    return popped && std::find(items_.begin(), items_.end(), popped) == items_.end() ? popped : nullptr;
}

// Does not ask the delegate for permission; backTapped does that before it pops. The last item can
// be popped too, which leaves the bar empty.
void NavigationBar::popItem() {
    if (items_.empty()) return;
    // A copy of the pointer, not a reference: it keeps the item alive for the title view and
    // delegate steps after pop_back.
    const auto popped = items_.back();
    items_.pop_back();
    if (popped->bar_ == this) popped->bar_ = nullptr;
    if (const auto& view = popped->titleView(); view && view->superview().get() == this) view->removeFromSuperview();
    itemsChanged();
    delegateDid(false, *popped);
}

void NavigationBar::backTapped() {
    const auto top = topItem();
    if (!top) return;
    // A refusal leaves the stack and the button as they are.
    if (!delegateShould(false, *top)) return;
    popNavigationItem(true);
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const { return items_.empty() ? nullptr : items_.back(); }

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

// --- Appearance ---

void NavigationBar::setTintColor(Color color) {
    tintColor_ = color;
    itemsChanged();
}

void NavigationBar::setBarTintColor(std::optional<Color> color) {
    barTintColor_ = color;
    setNeedsDisplay();
    setNeedsLayout();   // the back button's colour follows the bar's
}

void NavigationBar::setBarStyle(BarStyle style) {
    barStyle_ = style;
    itemsChanged();
}

void NavigationBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    setNeedsDisplay();
    setNeedsLayout();
}

void NavigationBar::setTitleTextAttributes(TitleTextAttributes attributes) {
    titleTextAttributes_ = std::move(attributes);
    itemsChanged();
}

Image NavigationBar::backgroundImage(BarPosition position, BarMetrics metrics) const {
    const auto it = backgroundImages_.find({position, metrics});
    return it == backgroundImages_.end() ? Image() : it->second;
}

void NavigationBar::setBackgroundImage(Image image, BarPosition position, BarMetrics metrics) {
    // An empty image removes the entry, so a lookup finds either a real picture or nothing.
    if (image)
        backgroundImages_[{position, metrics}] = std::move(image);
    else
        backgroundImages_.erase({position, metrics});
    setNeedsDisplay();
    setNeedsLayout();
}

void NavigationBar::setShadowImage(Image image) {
    shadowImage_ = std::move(image);
    setNeedsDisplay();
}

bool NavigationBar::showsBackButton() const {
    const auto top = topItem();
    // A back item means at least two items, so top is not null when it is read here.
    if (!backItem() || top->hidesBackButton()) return false;
    // Left items take the place of the back button unless the item asks for both.
    return top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton();
}

std::shared_ptr<Button> NavigationBar::backButton() const { return showsBackButton() ? views_->back : nullptr; }

std::shared_ptr<View> NavigationBar::viewForItem(const BarButtonItem& item) const {
    if (auto view = views_->left.viewFor(item)) return view;
    return views_->right.viewFor(item);
}

// --- Layout and drawing ---

std::optional<Rect> NavigationBar::frameCenteredOnBar(const Rect& frame, const View& superview,
                                                      const NavigationBar* bar) {
    if (!bar) return std::nullopt;
    const double c = bar == &superview ? bar->center().x : bar->convertPointToView(bar->center(), &superview).x;
    // A centre outside the superview gives no frame. Written as a negation so that NaN is refused
    // too.
    if (!(c > 0 && c < superview.frame().width())) return std::nullopt;
    const double x = c - frame.width() / 2;
    // With the centre at 160 and a width of 100, x becomes 110. A zero width would give x equal to
    // the centre, and then the frame keeps its own x.
    return Rect(x < c ? x : frame.x(), frame.y(), frame.width(), frame.height());
}

// Finds how far bars reach down over the top of the view, in window coordinates, by walking the
// window's visible views. A view outside a window gives 0, and with several bars the deepest reach
// counts.
double NavigationBar::heightCoveringTop(const View& view) {
    const auto window = view.window();
    if (!window) return 0;
    const Rect area = view.convertRectToView(view.bounds(), window.get());
    double covered = 0;
    const std::function<void(const View&)> walk = [&](const View& at) {
        // Hidden and almost transparent branches are skipped, and so is the view's own subtree:
        // bars inside it do not cover it.
        if (at.isHidden() || at.alpha() < 0.01 || &at == &view) return;
        // A bar that contains the view does not count as covering it; the walk goes on into its
        // subviews.
        if (const auto* bar = dynamic_cast<const NavigationBar*>(&at); bar && !view.isDescendantOfView(bar)) {
            const Rect shown = bar->convertRectToView(bar->bounds(), window.get());
            const bool across = std::min(shown.maxX(), area.maxX()) - std::max(shown.minX(), area.minX()) > 0;
            // Over the top edge, or standing just below it (under a status bar's strip).
            if (across && shown.minY() < area.minY() + shown.height() && shown.maxY() > area.minY())
                covered = std::max(covered, std::min(shown.maxY(), area.maxY()) - area.minY());
            return;
        }
        for (const auto& subview : at.subviews()) walk(*subview);
    };
    walk(*window);
    return covered;
}

// The proposed height is ignored; a width of zero or less means the current width.
Size NavigationBar::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : bounds().width(), kHeight}; }

// Works from the outside in: the back button, then the left and right rows, and the title last,
// because it gets only the room the others leave. leftEnd moves right as things are placed, and
// titleEnd is where the right row begins.
void NavigationBar::layoutSubviews() {
    const Rect b = bounds();
    const double height = b.height();
    const auto top = topItem();
    const auto back = backItem();
    const bool showBack = showsBackButton();

    // The back button.
    Button& backButton = *views_->back;
    backButton.setHidden(!showBack);
    double leftEnd = kMargin;
    if (showBack) {
        std::string title = back->title().empty() ? kDefaultBackTitle : back->title();
        // A back item without a title would leave a bare chevron.
        const auto& item = back->backBarButtonItem();
        if (item && !item->title().empty()) title = item->title();
        // A title too long for a third of the bar gives way to the default.
        backButton.titleLabel()->setFont(Font::system(17));
        // Only a title taken from the previous item is replaced when too long. One given by a back
        // button item is kept, and the width cap below limits it.
        if (!item || item->title().empty()) {
            backButton.setTitle(title);
            if (backButton.sizeThatFits({}).width + 6 > b.width() / 3) title = kDefaultBackTitle;
        }
        const Color tint = readableTint(tintColor_, shownBarColor(barBackgroundImage(), barTintColor_, barStyle_, translucent_));
        backButton.setTitle(title);
        backButton.setTitleColor(tint);
        backButton.setImage(chevron(tint));
        backButton.titleLabel()->setFont(Font::system(17));
        // At most a third of the bar: in a bar 300 points wide the button stops at 100.
        const double width = std::min(backButton.sizeThatFits({}).width + 6, b.width() / 3);
        backButton.setFrame({kMargin, (height - 30) / 2, width, 30});
        leftEnd = kMargin + width + detail::BarItemRow::kGap;
    }

    // The items.
    const std::vector<std::shared_ptr<BarButtonItem>> none;
    // Without a top item both rows get an empty list, which clears the buttons of the previous
    // one.
    views_->left.update(top ? top->leftBarButtonItems() : none, tintColor_);
    views_->right.update(top ? top->rightBarButtonItems() : none, tintColor_);
    const double leftWidth = views_->left.width();
    views_->left.place(leftEnd, leftWidth, height);
    // An empty row adds no gap, so the title may start where the row would have been.
    if (leftWidth > 0) leftEnd += leftWidth + detail::BarItemRow::kGap;
    const double rightWidth = views_->right.width();
    const double rightStart = b.width() - kMargin - rightWidth;
    views_->right.place(rightStart, rightWidth, height);
    const double titleEnd = rightWidth > 0 ? rightStart - detail::BarItemRow::kGap : b.width() - kMargin;

    // The title view or the title, centred in the bar as far as the items leave room.
    const auto center = [&](double width) {
        const double available = std::max(0.0, titleEnd - leftEnd);
        width = std::min(width, available);
        // In a 320 point bar with leftEnd 100 and titleEnd 312, a title 200 wide would start at 60
        // when centred, so it is pushed to 100. The inner max keeps the upper limit from falling
        // below the lower one, which std::clamp requires, when no room is left.
        const double x = std::clamp(b.midX() - width / 2, leftEnd, std::max(leftEnd, titleEnd - width));
        return std::pair{x, width};
    };
    const auto titleView = top ? top->titleView() : nullptr;
    // Takes out the view of an earlier top item, unless it has already moved to another parent.
    if (views_->titleView && views_->titleView != titleView && views_->titleView->superview().get() == this)
        views_->titleView->removeFromSuperview();
    views_->titleView = titleView;
    if (titleView) {
        if (titleView->superview().get() != this) addSubview(titleView);
        Size size = titleView->frame().size;
        // A text title is laid out at least as large as its text.
        if (const auto label = std::dynamic_pointer_cast<Label>(titleView); label && !label->text().empty()) {
            const Size text = label->sizeThatFits({});
            // Rounded up so that a fraction of a point does not cut the text short.
            size = {std::ceil(text.width), std::max(size.height, std::ceil(text.height))};
        }
        const auto [x, width] = center(size.width);
        titleView->setFrame({x, (height - size.height) / 2, width, size.height});
    }
    // The label is hidden behind a title view but still laid out, so it is ready when the title
    // view goes.
    titleLabel_->setHidden(!top || titleView);
    titleLabel_->setText(top ? top->title() : std::string());
    titleLabel_->setFont(titleTextAttributes_.font.value_or(defaultTitleFont()));
    titleLabel_->setTextColor(
        titleTextAttributes_.color.value_or(barStyle_ == BarStyle::Black ? Color::white() : Color::black()));
    const Size measured = titleLabel_->sizeThatFits({});
    const auto [x, width] = center(measured.width);
    titleLabel_->setFrame({x, (height - measured.height) / 2, width, measured.height});
}

// Tries the positions in the order Any, TopAttached, Top and takes the first picture set. draw and
// the back button's tint both use it, so the tint is judged against the picture that is drawn.
Image NavigationBar::barBackgroundImage() const {
    Image background = backgroundImage(BarPosition::Any, BarMetrics::Default);
    if (!background) background = backgroundImage(BarPosition::TopAttached, BarMetrics::Default);
    if (!background) background = backgroundImage(BarPosition::Top, BarMetrics::Default);
    return background;
}

void NavigationBar::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    const Image background = barBackgroundImage();
    // The strip at the bottom edge is as tall as the shadow picture, or half a point without one:
    // in a bar 44 points tall it runs from 43.5 to 44.
    const double edge = shadowImage_ ? shadowImage_.size().height : 0.5;
    detail::drawBarBackground(context, b, background, barTintColor_, barStyle_, translucent_, shadowImage_,
                              {b.x(), b.maxY() - edge, b.width(), edge});
}

}   // namespace platform::ui
