// The navigation bar and its items. A bar shows a stack of navigation items: the top item's title
// (or title view) in the middle, its left items (or a back button titled by the item below: its
// back item's title, else its title when it fits a third of the bar,
// else "返回") and its right items. A tap on the back button
// asks the delegate whether to pop; a yes pops the top item. Pushes and pops run through the hooks
// "UINavigationBar::pushNavigationItem" (void(NavigationBar&, const std::shared_ptr<NavigationItem>&,
// bool animated)) and "UINavigationBar::popNavigationItem" (void(NavigationBar&, bool animated)).
// The four delegate operations run through the hooks "UINavigationBarDelegate::<operation>"
// (bool or void (NavigationBarDelegate&, NavigationBar&, NavigationItem&)) installed for the
// delegate's class name (delegateClassName()). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/object.h"
#include "platform/foundation/observable.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/view.h"

namespace platform::ui {

class Button;
class Label;
class NavigationBar;

// The font and colour of bar titles; what is left out keeps the bar's own.
struct TitleTextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
};

class NavigationItem : public Object, public std::enable_shared_from_this<NavigationItem> {
public:
    explicit NavigationItem(std::string title = {});
    ~NavigationItem() override;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    // Observed by the app (every set).
    Observable<std::string>& titleProperty() { return titleObservable_; }
    // Shown in place of the title.
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    // The back button that the item above this one shows.
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return backBarButtonItem_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);

    // Observed by the app (every set).
    bool hidesBackButton() const { return hidesBackButton_.value(); }
    void setHidesBackButton(bool hides, bool animated = false);
    Observable<bool>& hidesBackButtonProperty() { return hidesBackButton_; }
    // Left items show beside the back button instead of replacing it.
    bool leftItemsSupplementBackButton() const { return leftItemsSupplementBackButton_; }
    void setLeftItemsSupplementBackButton(bool supplements);

    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return leftItems_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    // The first left item, or null; setting null clears them.
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return rightItems_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);

private:
    friend class NavigationBar;
    void changed();

    std::string title_;
    Observable<std::string> titleObservable_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<BarButtonItem> backBarButtonItem_;
    Observable<bool> hidesBackButton_{false};
    bool leftItemsSupplementBackButton_ = false;
    std::vector<std::shared_ptr<BarButtonItem>> leftItems_, rightItems_;
    NavigationBar* bar_ = nullptr;   // the bar that showed it last, cleared when it leaves that bar
};

// Operations a delegate leaves out allow the change.
class NavigationBarDelegate {
public:
    virtual ~NavigationBarDelegate() = default;
    virtual bool navigationBarShouldPushItem(NavigationBar& bar, NavigationItem& item) { return true; }
    virtual void navigationBarDidPushItem(NavigationBar& bar, NavigationItem& item) {}
    // Asked when the back button is tapped.
    virtual bool navigationBarShouldPopItem(NavigationBar& bar, NavigationItem& item) { return true; }
    virtual void navigationBarDidPopItem(NavigationBar& bar, NavigationItem& item) {}
};

class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;
    // The back button's title when the item below has none (or one too long to fit).
    static constexpr const char* kDefaultBackTitle = "返回";
    // The title's font when no attributes give one.
    static Font defaultTitleFont() { return Font::boldSystem(17); }

    NavigationBar();
    explicit NavigationBar(const Rect& frame);
    ~NavigationBar() override;

    // Held weakly.
    virtual void setDelegate(const std::shared_ptr<NavigationBarDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<NavigationBarDelegate> delegate() const { return delegate_.lock(); }
    // The name under which the hooks of a delegate's operations are installed: its class name when
    // it is an Object, else its C++ type's name.
    static std::string delegateClassName(const NavigationBarDelegate& delegate);

    // The stack of items, bottom first. Pushing an item already in the stack does nothing.
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    // New items that are the old ones with one more on top (or one fewer) are a push (a pop): the
    // delegate is asked and told as for pushNavigationItem (popNavigationItem), and the items are
    // set whatever it answers, as the owner of the stack decided them (a navigation controller).
    virtual void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    void pushNavigationItem(const std::shared_ptr<NavigationItem>& item, bool animated = false);
    // The item popped, or null for an empty stack.
    std::shared_ptr<NavigationItem> popNavigationItem(bool animated = false);
    std::shared_ptr<NavigationItem> topItem() const;
    // The item below the top one, or null.
    std::shared_ptr<NavigationItem> backItem() const;

    // Appearance: the colour of the buttons (the platform's blue at first), of the bar (none: a
    // white bar, slightly see-through while translucent), the title's attributes, images.
    Color tintColor() const { return tintColor_; }
    void setTintColor(Color color);
    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color);
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    // Whether the content shows through (and reaches under) the bar; true at first.
    bool isTranslucent() const { return translucent_; }
    virtual void setTranslucent(bool translucent);
    const TitleTextAttributes& titleTextAttributes() const { return titleTextAttributes_; }
    void setTitleTextAttributes(TitleTextAttributes attributes);
    // The background image for a position and metrics; a null image when none was set. One for
    // the default metrics of any position is drawn over the bar.
    Image backgroundImage(BarPosition position, BarMetrics metrics) const;
    void setBackgroundImage(Image image, BarPosition position, BarMetrics metrics);
    // Drawn along the bottom edge; none: a thin grey line (left out when a background image is set).
    const Image& shadowImage() const { return shadowImage_; }
    void setShadowImage(Image image);

    // The views shown, for tests and the app's hooks: the title label, the back button (null while
    // the items show none).
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    std::shared_ptr<Button> backButton() const;
    // The view showing an item of the top item's, or null.
    std::shared_ptr<View> viewForItem(const BarButtonItem& item) const;

    // How far down from its top a view lies under a shown navigation bar of its window: a bar
    // outside the view, across it, over its top edge or standing less than its own height below it
    // (under a status bar's strip), as a translucent bar over a screen's content. 0 when no bar
    // covers it or the view is in no window.
    static double heightCoveringTop(const View& view);

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;

    // For title views that keep themselves centred on a bar: `frame` moved so that its middle is
    // at the bar's centre, in the coordinates of `superview` (the bar itself or a view in it);
    // nullopt (the change is to be dropped) when that centre lies outside the superview's width or
    // there is no bar.
    static std::optional<Rect> frameCenteredOnBar(const Rect& frame, const View& superview, const NavigationBar* bar);

private:
    friend class NavigationItem;
    struct ItemViews;
    void itemsChanged();
    // Lets go of the items that point to this bar.
    void releaseItems();
    bool showsBackButton() const;
    // The background picture drawn over the bar (the first set of Any, TopAttached, Top).
    Image barBackgroundImage() const;
    void backTapped();
    void pushItem(const std::shared_ptr<NavigationItem>& item);
    void popItem();
    // The delegate's operations through their hooks; yes without a delegate.
    bool delegateShould(bool push, NavigationItem& item);
    void delegateDid(bool push, NavigationItem& item);

    std::weak_ptr<NavigationBarDelegate> delegate_;
    std::vector<std::shared_ptr<NavigationItem>> items_;
    Color tintColor_;
    std::optional<Color> barTintColor_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    TitleTextAttributes titleTextAttributes_;
    std::map<std::pair<BarPosition, BarMetrics>, Image> backgroundImages_;
    Image shadowImage_;
    std::shared_ptr<Label> titleLabel_;
    std::unique_ptr<ItemViews> views_;
};

}   // namespace platform::ui
