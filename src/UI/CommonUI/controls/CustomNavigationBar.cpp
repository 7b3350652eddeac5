/*
 * Provides navigation bars with a translucent or clear background, a custom title label and a
 * custom back button, and a title view that can centre itself on its bar. UserCustomNavigationBar
 * hooks the class of its delegate, so that pushes and pops reach the bar before the delegate's own
 * methods run. A table guarded by a mutex leads from the delegate to the bar. pushItem then
 * dresses the new item and follows its title, and popItem undoes this and returns to the item
 * below. observItem_ is the item being followed, and its two tokens are replaced whenever that
 * changes.
 */
#include "UI/CommonUI/controls/CustomNavigationBar.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/device/device.h"
#include "platform/foundation/interceptors.h"
#include "platform/ui/animation.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "storage/Util.h"

using platform::Color;
using platform::Image;
using platform::Interceptors;
using platform::Rect;
using namespace platform::ui;

// --- CustomNavigationBar ---

void CustomNavigationBar::setBackgroundImage(const Image& image) {
    // An empty image is ignored, so the previous background stays.
    if (!image) return;
    backgroundImage_ = image;
    NavigationBar::setBackgroundImage(image, BarPosition::TopAttached, BarMetrics::Default);
    auto fade = std::make_shared<Transition>();
    fade->type = Transition::Type::Fade;
    fade->subtype = Transition::Subtype::FromLeft;
    fade->timingFunction = TimingFunction::easeInEaseOut();
    layer()->addAnimation(fade, kTransitionKey);
}

// While the bar is translucent, kTranslucentAlpha is the ceiling: higher values are cut to it and
// lower ones pass unchanged.
void CustomNavigationBar::setAlpha(double alpha) {
    NavigationBar::setAlpha(isTranslucent() && alpha > kTranslucentAlpha ? kTranslucentAlpha : alpha);
}

void CustomNavigationBar::setTranslucent(bool translucent) {
    // The flag goes first because setAlpha reads it; in the other order, turning translucency off
    // would still cap the 1.0.
    NavigationBar::setTranslucent(translucent);
    setAlpha(translucent ? kTranslucentAlpha : 1.0);
}

// --- TransparentNavigationBar ---

TransparentNavigationBar::TransparentNavigationBar(const Rect& frame) : CustomNavigationBar(frame) {
    applyTranslucentBackground();
}

void TransparentNavigationBar::setTransparent() {
    bTransparent_ = true;
    applyTranslucentBackground();
}

// The qualified base call below goes past CustomNavigationBar::setBackgroundImage, so
// backgroundImage_ is left alone and no fade runs.
void TransparentNavigationBar::applyTranslucentBackground() {
    setBackgroundColor(Color::clear());
    // An empty image: nothing of the bar's own background shows.
    NavigationBar::setBackgroundImage(Image::fromColor(Color::clear(), {1, 1}), BarPosition::Any, BarMetrics::Default);
}

// --- UserCustomNavigationBar: the delegate's hooks ---

namespace {

// A navigation controller with the custom bar (the tablet's back image, black titles).
CV_REGISTER_NIB(kUserCustomBarNavationControllerNib, [](const std::shared_ptr<platform::Object>&) {
    auto bar = std::make_shared<UserCustomNavigationBar>();
    return platform::ui::Nib::Objects{std::make_shared<platform::ui::NavigationController>(bar, nullptr)};
});

// Weak on both sides: an entry keeps neither the delegate nor the bar alive.
struct BarAttachment {
    std::weak_ptr<NavigationBarDelegate> delegate;
    std::weak_ptr<UserCustomNavigationBar> bar;
};

// Allocated once and never freed, like the two tables below, so it can still be used while static
// objects are destroyed at exit.
std::mutex& attachmentMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Keyed by address, which a new delegate may reuse after an old one dies; the weak pointer in the
// entry tells whether the entry still counts.
std::map<const NavigationBarDelegate*, BarAttachment>& barAttachments() {
    static auto* table = new std::map<const NavigationBarDelegate*, BarAttachment>;
    return *table;
}

// Names of the classes that already have hooks. Names are only added, so a class is hooked once
// however many delegates it has.
std::set<std::string>& patchedClasses() {
    static auto* classes = new std::set<std::string>;
    return *classes;
}

using ShouldSignature = bool(NavigationBarDelegate&, NavigationBar&, NavigationItem&);
using DidSignature = void(NavigationBarDelegate&, NavigationBar&, NavigationItem&);

// Tells the bar attached to the delegate, then runs the delegate's own operation and answers with it.
void installShould(const std::string& className, const char* operation,
                   bool (UserCustomNavigationBar::*handler)(NavigationBar&, NavigationItem&)) {
    // The hook belongs to the class, so it looks up the bar for the delegate at hand on each call.
    // The handler's own bool is dropped; the answer comes from `next`.
    Interceptors::install<ShouldSignature>(
        className, operation, Interceptors::Scope::ExactClass,
        [handler](NavigationBarDelegate& delegate, NavigationBar& bar, NavigationItem& item,
                  const Interceptors::Next<ShouldSignature>& next) {
            if (const auto attached = UserCustomNavigationBar::attachedBar(delegate)) (attached.get()->*handler)(bar, item);
            return next(delegate, bar, item);
        });
}

void installDid(const std::string& className, const char* operation,
                void (UserCustomNavigationBar::*handler)(NavigationBar&, NavigationItem&)) {
    // Same path as installShould, without an answer: the bar's handler runs first, then the
    // delegate's own method.
    Interceptors::install<DidSignature>(
        className, operation, Interceptors::Scope::ExactClass,
        [handler](NavigationBarDelegate& delegate, NavigationBar& bar, NavigationItem& item,
                  const Interceptors::Next<DidSignature>& next) {
            if (const auto attached = UserCustomNavigationBar::attachedBar(delegate)) (attached.get()->*handler)(bar, item);
            next(delegate, bar, item);
        });
}

}  // namespace

// Ties this bar to the delegate and hooks the delegate's class on first sight. A second delegate
// of the same class adds a table entry but no hooks. The bar must already be owned by a
// shared_ptr.
void UserCustomNavigationBar::swizzleNavigationBarDelegate(const std::shared_ptr<NavigationBarDelegate>& delegate) {
    if (!delegate) return;
    const std::string className = delegateClassName(*delegate);
    bool install = false;
    {
        // Covers the table work only. The hooks are installed after the lock is released, and they
        // take this same non-recursive mutex through attachedBar.
        std::lock_guard lock(attachmentMutex());
        install = patchedClasses().insert(className).second;
        auto& table = barAttachments();
        // Each call also drops the entries of delegates that have died, which keeps the table from
        // growing without end.
        std::erase_if(table, [](const auto& entry) { return entry.second.delegate.expired(); });
        // Assignment replaces an earlier entry, so the last bar to take a delegate is the one that
        // hears from it.
        table[delegate.get()] =
            BarAttachment{delegate, std::static_pointer_cast<UserCustomNavigationBar>(shared_from_this())};
    }
    if (!install) return;
    installShould(className, "UINavigationBarDelegate::navigationBarShouldPushItem",
                  &UserCustomNavigationBar::myNavigationBarShouldPushItem);
    installShould(className, "UINavigationBarDelegate::navigationBarShouldPopItem",
                  &UserCustomNavigationBar::myNavigationBarShouldPopItem);
    installDid(className, "UINavigationBarDelegate::navigationBarDidPushItem",
               &UserCustomNavigationBar::myNavigationBarDidPushItem);
    installDid(className, "UINavigationBarDelegate::navigationBarDidPopItem",
               &UserCustomNavigationBar::myNavigationBarDidPopItem);
}

// Null when the delegate has no entry or either side is gone. The shared_ptr returned keeps the
// bar alive while a hook uses it.
std::shared_ptr<UserCustomNavigationBar> UserCustomNavigationBar::attachedBar(const NavigationBarDelegate& delegate) {
    std::lock_guard lock(attachmentMutex());
    const auto& table = barAttachments();
    const auto found = table.find(&delegate);
    if (found == table.end() || found->second.delegate.expired()) return nullptr;
    return found->second.bar.lock();
}

// --- UserCustomNavigationBar ---

std::shared_ptr<UserCustomNavigationBar> UserCustomNavigationBar::initWithCoder() {
    // A factory, since attaching to the delegate needs shared_from_this(). A null delegate is
    // passed over here and attached later by setDelegate.
    auto bar = std::make_shared<UserCustomNavigationBar>();
    bar->swizzleNavigationBarDelegate(bar->delegate());
    if (const auto back = bar->backItem()) back->setHidesBackButton(true);
    if (platform::Device::isTablet())
        bar->setTintColor(Color::white());
    else
        bar->titleColor_ = Util::defaultNavigationTitleColor();
    auto label = std::make_shared<Label>(Rect(0, 0, 130, 24));
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    if (bar->titleColor_) label->setTextColor(*bar->titleColor_);
    label->setFont(platform::Font::named("Helvetica", 20));
    bar->leftTitle_ = label;
    // On tablets the label sits on the bar itself; on phones pushItem makes it the title view of
    // an item.
    if (platform::Device::isTablet()) bar->addSubview(label);
    bar->setTransparent();
    bar->awakeFromNib();
    return bar;
}

// The item can outlive the bar, so the bar's button is taken off it. clearObservItem does without
// shared_from_this(), which would throw here.
UserCustomNavigationBar::~UserCustomNavigationBar() { clearObservItem(true); }

void UserCustomNavigationBar::awakeFromNib() { setShadowImage({}); }

void UserCustomNavigationBar::setTitleColor(Color color) {
    titleColor_ = color;
    if (leftTitle_) leftTitle_->setTextColor(color);
}

void UserCustomNavigationBar::setDelegate(const std::shared_ptr<NavigationBarDelegate>& delegate) {
    // Attached before the base class gets the delegate, so the hooks are in place for its first
    // call.
    swizzleNavigationBarDelegate(delegate);
    TransparentNavigationBar::setDelegate(delegate);
}

void UserCustomNavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated) {
    TransparentNavigationBar::setItems(std::move(items), animated);
    // Treats the new top item as pushed. An empty list leaves observItem_ as it was.
    if (!this->items().empty()) pushItem(this->items().back(), *this);
}

void UserCustomNavigationBar::layoutSubviews() {
    TransparentNavigationBar::layoutSubviews();
    if (!leftTitle_) return;
    const Rect b = bounds();
    // Leaves 88 points free at each side when the bounds start at 0: a bar 320 wide gives a label
    // from 88 to 232.
    const double x = b.x() + 88;
    leftTitle_->setFrame({x, b.y(), b.width() - 2 * x, b.height()});
}

std::shared_ptr<BarButtonItem> UserCustomNavigationBar::createLeftButtonItem() {
    auto container = std::make_shared<View>(Rect(0, 0, 50, 44));
    // The tag is how clearObservItem tells this button from a left item the page brought along.
    container->setTag(kBackButtonTag);
    auto button = std::make_shared<Button>(ButtonType::Custom);
    if (leftImg_) {
        button->setImage(leftImg_, ControlState::Normal);
        if (leftImgClick_) button->setImage(leftImgClick_, ControlState::Highlighted);
    } else {
        button->setImage(Image::named("clickd.png"), ControlState::Normal);
        button->setImage(Image::named("clickh.png"), ControlState::Highlighted);
    }
    auto insets = button->imageEdgeInsets();
    // The negative inset moves the image to the left without moving the button's frame.
    insets.left = -15;
    button->setImageEdgeInsets(insets);
    button->sizeToFit();
    if (platform::Device::isTablet()) {
        button->setFrame({-10, 0, 50, 44});
    } else {
        button->setContentMode(ContentMode::Center);
        button->setFrame({0, 0, 50, 44});
    }
    container->addSubview(button);
    // The bar holds the item, the item the button and the button this action, so a strong pointer
    // would close a cycle.
    const std::weak_ptr<UserCustomNavigationBar> weak = std::static_pointer_cast<UserCustomNavigationBar>(shared_from_this());
    button->addAction("toPopViewController", ControlEvents::TouchUpInside, [weak](Control&, const Event*) {
        if (const auto self = weak.lock()) self->toPopViewController();
    });
    return std::make_shared<BarButtonItem>(container);
}

std::vector<std::shared_ptr<BarButtonItem>> UserCustomNavigationBar::createLeftItems() {
    // The order counts: backButtonView expects the button at index 1, behind the spacer.
    return {BarButtonItem::fixedSpace(-16), createLeftButtonItem()};
}

std::shared_ptr<NavigationController> UserCustomNavigationBar::navigationController() const {
    // The bar stands in its navigation controller's view.
    const auto holder = superview();
    return holder ? std::dynamic_pointer_cast<NavigationController>(holder->viewController()) : nullptr;
}

// Does nothing outside a navigation controller or with an empty stack. A live backDelegate_ takes
// over completely; the pop happens only without one.
void UserCustomNavigationBar::toPopViewController() {
    const auto navigation = navigationController();
    if (!navigation || navigation->viewControllers().empty()) return;
    if (const auto back = backDelegate_.lock())
        back->customeBackToTop(*navigation);
    else
        navigation->popViewController(true);
}

namespace {

// The custom view of the bar's back button among an item's left items, or null.
std::shared_ptr<View> backButtonView(const NavigationItem& item) {
    // Covers both layouts made by pushItem: a single item on tablets, and a spacer followed by the
    // button on phones.
    const auto& left = item.leftBarButtonItems();
    const auto candidate = left.size() < 2 ? item.leftBarButtonItem() : left[1];
    return candidate ? candidate->customView() : nullptr;
}

}  // namespace

// Stops following the item but leaves observItem_ set; callers choose the next one. With
// removeButton, the bar's own button goes too.
void UserCustomNavigationBar::clearObservItem(bool removeButton) {
    if (!observItem_) return;
    titleToken_.reset();
    hidesToken_.reset();
    if (!removeButton) return;
    const auto view = backButtonView(*observItem_);
    if (!view || view->tag() != kBackButtonTag) return;
    if (observItem_->leftBarButtonItems().size() < 2)
        observItem_->setLeftBarButtonItem(nullptr);
    else
        observItem_->setLeftBarButtonItems({});
}

void UserCustomNavigationBar::observe(const std::shared_ptr<NavigationItem>& item) {
    const std::weak_ptr<NavigationItem> weakItem = item;
    const std::weak_ptr<UserCustomNavigationBar> weak = std::static_pointer_cast<UserCustomNavigationBar>(shared_from_this());
    // An empty new title is skipped, so the label keeps its last text.
    titleToken_ = item->titleProperty().observe([weak](const std::string& title, const std::string&) {
        const auto self = weak.lock();
        if (self && self->leftTitle_ && !title.empty()) self->leftTitle_->setText(title);
    });
    hidesToken_ = item->hidesBackButtonProperty().observe([weakItem](const bool& hides, const bool&) {
        const auto observed = weakItem.lock();
        if (!observed) return;
        if (const auto view = backButtonView(*observed)) view->setHidden(hides);
    });
    // Takes the present title at once, even an empty one; the observer above serves later changes.
    if (leftTitle_) leftTitle_->setText(item->title());
}

// Prepares an item that becomes the top one and starts following it. An item already followed is
// skipped, so setItems and the push hook may both report it.
void UserCustomNavigationBar::pushItem(const std::shared_ptr<NavigationItem>& item, NavigationBar& bar) {
    if (!item || item == observItem_) return;
    const bool tablet = platform::Device::isTablet();
    // An item's own title view is kept. Otherwise phones share the one label between items, while
    // tablets get an empty view because their label is on the bar.
    if (!item->titleView()) item->setTitleView(tablet ? std::make_shared<View>() : std::static_pointer_cast<View>(leftTitle_));
    const auto& barItems = bar.items();
    // The bottom item gets no back button, nor does one with a left item of its own. With {A} in
    // the bar, pushing B adds a button; pushing A into an empty bar does not.
    if (!barItems.empty() && barItems.front() != item && !item->leftBarButtonItem()) {
        if (tablet)
            item->setLeftBarButtonItem(createLeftButtonItem());
        else
            item->setLeftBarButtonItems(createLeftItems());
        // Halves a negative offset and keeps the rest of the frame: y = -20 becomes -10.
        if (const Rect f = bar.frame(); f.y() < 0) bar.setFrame({f.x(), f.y() / 2, f.width(), f.height()});
    }
    // The old item stays in the stack below, so it keeps its button.
    clearObservItem(false);
    observItem_ = item;
    observe(item);
}

void UserCustomNavigationBar::popItem(const std::shared_ptr<NavigationItem>& item, NavigationBar& bar) {
    if (!item) return;
    // Done while the observer is still attached, so a followed item's button view is hidden as
    // well.
    item->setHidesBackButton(true);
    clearObservItem(true);
    const auto& barItems = bar.items();
    const auto found = std::find(barItems.begin(), barItems.end(), item);
    // The item below becomes the followed one: popping C from {A, B, C} gives B. The test against
    // begin() keeps the step back inside the list.
    if (found != barItems.end() && found != barItems.begin()) observItem_ = *(found - 1);
    if (observItem_) observe(observItem_);
    // Takes the shared label off the popped item, so that it no longer holds the label used by the
    // others.
    item->setTitleView(std::make_shared<View>());
}

// Null when no shared_ptr owns the item; pushItem and popItem both ignore null.
std::shared_ptr<NavigationItem> UserCustomNavigationBar::shared(NavigationItem& item) const {
    return item.weak_from_this().lock();
}

bool UserCustomNavigationBar::myNavigationBarShouldPushItem(NavigationBar& bar, NavigationItem& item) {
    pushItem(shared(item), bar);
    return true;
}

bool UserCustomNavigationBar::myNavigationBarShouldPopItem(NavigationBar& bar, NavigationItem& item) {
    // Tablets handle the pop here and phones in myNavigationBarDidPopItem, so popItem runs from
    // only one of the two hooks.
    if (platform::Device::isTablet()) popItem(shared(item), bar);
    return true;
}

// Nothing is left to do: the work was done when the push was announced.
void UserCustomNavigationBar::myNavigationBarDidPushItem(NavigationBar&, NavigationItem&) {}

void UserCustomNavigationBar::myNavigationBarDidPopItem(NavigationBar& bar, NavigationItem& item) {
    if (!platform::Device::isTablet()) popItem(shared(item), bar);
}

// --- NavigationTitleView ---

NavigationTitleView::NavigationTitleView(const Rect& frame) : View(frame) { setBackgroundColor(Color::clear()); }

// Centres the view on its bar when alignCenter is set and it has a superview; otherwise the frame
// is used as given.
void NavigationTitleView::setFrame(const Rect& frame) {
    const auto holder = superview();
    // The bar is remembered weakly, so it is still known when the view later sits in some other
    // holder.
    if (const auto bar = std::dynamic_pointer_cast<NavigationBar>(holder)) navBar_ = bar;
    if (!alignCenter || !holder) {
        View::setFrame(frame);
        return;
    }
    const auto bar = navBar_.lock();
    // Without a result the old frame stays. The qualified call goes to the base class, since a
    // plain setFrame would call this method again.
    if (const auto centred = NavigationBar::frameCenteredOnBar(frame, *holder, bar.get())) View::setFrame(*centred);
}
