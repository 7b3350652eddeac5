// Navigation bars of the app and a centred title view:
// - CustomNavigationBar: a background image applied with a short fade; alpha capped at 0.9 while
//   translucent.
// - TransparentNavigationBar: can make its background fully transparent.
// - UserCustomNavigationBar: its own back button and title label, kept in step with the stack. It
//   learns of every push and pop through the hooks of its delegate's class (installed once per
//   class), whose own answers still run. Its back button pops the navigation controller, or hands
//   the back action to a NavigationBarCustomeBackDelegate.
// - NavigationTitleView: a clear view for an item's title slot that keeps itself centred on the bar.
// Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/observable.h"
#include "platform/graphics/image.h"
#include "platform/ui/navigation_bar.h"

namespace platform::ui {
class Label;
class NavigationController;
}

class CustomNavigationBar : public platform::ui::NavigationBar {
public:
    static constexpr double kTranslucentAlpha = 0.9;
    static constexpr const char* kTransitionKey = "transition";

    using NavigationBar::NavigationBar;
    using NavigationBar::setBackgroundImage;

    // A null image changes nothing; otherwise it becomes the top-attached, default-metrics
    // background and a fade transition runs on the bar's layer.
    void setBackgroundImage(const platform::Image& image);
    const platform::Image& backgroundImage() const { return backgroundImage_; }

    void setAlpha(double alpha) override;
    void setTranslucent(bool translucent) override;

private:
    platform::Image backgroundImage_;
};

class TransparentNavigationBar : public CustomNavigationBar {
public:
    // Only clears the flag.
    TransparentNavigationBar() = default;
    // Made transparent.
    explicit TransparentNavigationBar(const platform::Rect& frame);

    void setTransparent();
    // Clears the flag only.
    void setUnTransparent() { bTransparent_ = false; }
    bool bTransparent() const { return bTransparent_; }
    void applyTranslucentBackground();

private:
    bool bTransparent_ = false;
};

class NavigationBarCustomeBackDelegate {
public:
    virtual ~NavigationBarCustomeBackDelegate() = default;
    // Replaces the pop of the back button.
    virtual void customeBackToTop(platform::ui::NavigationController& navigationController) = 0;
};

// The layout whose first object is a navigation controller with a UserCustomNavigationBar.
inline constexpr const char* kUserCustomBarNavationControllerNib = "UserCustomBarNavationController";

class UserCustomNavigationBar : public TransparentNavigationBar {
public:
    // Marks the container view of the bar's own back button.
    static constexpr std::int64_t kBackButtonTag = std::numeric_limits<std::int64_t>::max();

    UserCustomNavigationBar() = default;
    explicit UserCustomNavigationBar(const platform::Rect& frame) : TransparentNavigationBar(frame) {}
    ~UserCustomNavigationBar() override;

    // A bar as an interface description makes it: set up, then woken.
    static std::shared_ptr<UserCustomNavigationBar> initWithCoder();
    void awakeFromNib();

    std::optional<platform::Color> titleColor() const { return titleColor_; }
    void setTitleColor(platform::Color color);
    // For back buttons made afterwards.
    void setLeftItemImage(platform::Image image) { leftImg_ = std::move(image); }
    void setLeftItemClickImage(platform::Image image) { leftImgClick_ = std::move(image); }
    const platform::Image& leftImg() const { return leftImg_; }
    const platform::Image& leftImgClick() const { return leftImgClick_; }

    // Declared for callers; the bar does not use them.
    std::shared_ptr<platform::ui::Button> leftButton;
    std::weak_ptr<platform::ui::NavigationBarDelegate> outsideDelegate;

    const std::shared_ptr<platform::ui::Label>& leftTitle() const { return leftTitle_; }
    const std::shared_ptr<platform::ui::NavigationItem>& observItem() const { return observItem_; }
    std::shared_ptr<NavigationBarCustomeBackDelegate> backDelegate() const { return backDelegate_.lock(); }
    void setBackDelegate(const std::shared_ptr<NavigationBarCustomeBackDelegate>& delegate) { backDelegate_ = delegate; }

    void setDelegate(const std::shared_ptr<platform::ui::NavigationBarDelegate>& delegate) override;
    void setItems(std::vector<std::shared_ptr<platform::ui::NavigationItem>> items, bool animated = false) override;
    void layoutSubviews() override;

    std::shared_ptr<platform::ui::BarButtonItem> createLeftButtonItem();
    // [a fixed space of -16, the back button].
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createLeftItems();
    void toPopViewController();
    void clearObservItem(bool removeButton);
    void pushItem(const std::shared_ptr<platform::ui::NavigationItem>& item, platform::ui::NavigationBar& bar);
    void popItem(const std::shared_ptr<platform::ui::NavigationItem>& item, platform::ui::NavigationBar& bar);

    // The bar's answers to the four stack events of its delegate.
    bool myNavigationBarShouldPushItem(platform::ui::NavigationBar& bar, platform::ui::NavigationItem& item);
    bool myNavigationBarShouldPopItem(platform::ui::NavigationBar& bar, platform::ui::NavigationItem& item);
    void myNavigationBarDidPushItem(platform::ui::NavigationBar& bar, platform::ui::NavigationItem& item);
    void myNavigationBarDidPopItem(platform::ui::NavigationBar& bar, platform::ui::NavigationItem& item);

    // Hooks the delegate's class (once per class) and attaches this bar to the delegate.
    void swizzleNavigationBarDelegate(const std::shared_ptr<platform::ui::NavigationBarDelegate>& delegate);
    // The bar attached to a delegate, or null.
    static std::shared_ptr<UserCustomNavigationBar> attachedBar(const platform::ui::NavigationBarDelegate& delegate);

private:
    void observe(const std::shared_ptr<platform::ui::NavigationItem>& item);
    std::shared_ptr<platform::ui::NavigationItem> shared(platform::ui::NavigationItem& item) const;
    // The navigation controller whose bar this is, or null.
    std::shared_ptr<platform::ui::NavigationController> navigationController() const;

    platform::Image leftImg_, leftImgClick_;
    std::optional<platform::Color> titleColor_;
    std::shared_ptr<platform::ui::Label> leftTitle_;
    std::shared_ptr<platform::ui::NavigationItem> observItem_;
    std::shared_ptr<platform::Observable<std::string>::Token> titleToken_;
    std::shared_ptr<platform::Observable<bool>::Token> hidesToken_;
    std::weak_ptr<NavigationBarCustomeBackDelegate> backDelegate_;
};

class NavigationTitleView : public platform::ui::View {
public:
    NavigationTitleView() : NavigationTitleView(platform::Rect{}) {}
    explicit NavigationTitleView(const platform::Rect& frame);

    bool alignCenter = true;
    // The bar it was last placed in.
    std::shared_ptr<platform::ui::NavigationBar> navBar() const { return navBar_.lock(); }

    void setFrame(const platform::Rect& frame) override;

private:
    std::weak_ptr<platform::ui::NavigationBar> navBar_;
};
