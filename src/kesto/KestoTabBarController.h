// The kit's tab bar controller: one child's view in a content area above the kit's tab bar, items
// kept in step with the children, a delegate that may refuse a tab, a second tap on the current tab
// returning its navigation stack to the first screen, and the bar hidden or shown with an
// animation. Interface thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "kesto/KestoTabBar.h"
#include "platform/ui/view_controller.h"

class KestoTabBarController;

// Operations a delegate leaves out allow the selection and do nothing.
class KestoTabBarControllerDelegate {
public:
    virtual ~KestoTabBarControllerDelegate() = default;
    virtual std::optional<bool> tabBarControllerShouldSelectViewController(KestoTabBarController& controller,
                                                                           platform::ui::ViewController& child) {
        return std::nullopt;
    }
    virtual void tabBarControllerDidSelectViewController(KestoTabBarController& controller,
                                                         platform::ui::ViewController& child) {}
};

class KestoTabBarController : public platform::ui::ViewController, public KestoTabBarDelegate {
public:
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
    static constexpr double kTabBarHeight = 49;
    static constexpr double kHideDuration = 0.24;

    KestoTabBarController();
    ~KestoTabBarController() override;

    // Held weakly.
    std::shared_ptr<KestoTabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<KestoTabBarControllerDelegate>& delegate) { delegate_ = delegate; }

    const std::vector<std::shared_ptr<platform::ui::ViewController>>& viewControllers() const { return controllers_; }
    // Replaces the children and gives the bar a fresh default item for each. nullopt (no list)
    // clears every earlier child's link to this controller.
    void setViewControllers(std::optional<std::vector<std::shared_ptr<platform::ui::ViewController>>> controllers);

    std::size_t selectedIndex() const { return selectedIndex_; }
    // Shows the child at `index` in the content view; an index outside the children is ignored.
    void setSelectedIndex(std::size_t index);
    std::shared_ptr<platform::ui::ViewController> selectedViewController() const;
    // The index of the child, or of the navigation controller holding it; kNotFound when none.
    std::size_t indexForViewController(const platform::ui::ViewController& controller) const;

    // Made on first use.
    const std::shared_ptr<KestoTabBar>& tabBar();
    void setTabBar(std::shared_ptr<KestoTabBar> tabBar);
    const std::shared_ptr<platform::ui::View>& contentView();

    bool isTabBarHidden() const { return tabBarHidden_; }
    void setTabBarHidden(bool hidden) { setTabBarHidden(hidden, false); }
    void setTabBarHidden(bool hidden, bool animated);

    // The smallest of the children's masks.
    unsigned supportedInterfaceOrientations() const override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::optional<bool> tabBarShouldSelectItemAtIndex(KestoTabBar& bar, std::int64_t index) override;
    void tabBarDidSelectItemAtIndex(KestoTabBar& bar, std::int64_t index) override;

private:
    void removeChild(platform::ui::ViewController& child);

    std::weak_ptr<KestoTabBarControllerDelegate> delegate_;
    std::vector<std::shared_ptr<platform::ui::ViewController>> controllers_;
    std::shared_ptr<KestoTabBar> tabBar_;
    std::shared_ptr<platform::ui::View> contentView_;
    std::size_t selectedIndex_ = 0;
    bool tabBarHidden_ = false;
};

// The tab bar controller of any screen.
class KestoViewControllerTabBar {
public:
    KestoViewControllerTabBar() = delete;

    // The associated controller, else the parent's, up the chain; null at the top.
    static std::shared_ptr<KestoTabBarController> Kesto_tabBarController(const platform::ui::ViewController& controller);
    // The bar's item for this screen; null when it is no child of a tab bar controller.
    static std::shared_ptr<KestoTabBarItem> Kesto_tabBarItem(const platform::ui::ViewController& controller);
    // Replaces the bar's item for this screen; nothing when it is no child.
    static void Kesto_setTabBarItem(const platform::ui::ViewController& controller,
                                    std::shared_ptr<KestoTabBarItem> item);
    // The link, held without owning; null clears it.
    static void Kesto_setTabBarController(const platform::ui::ViewController& controller,
                                          const std::shared_ptr<KestoTabBarController>& tabBarController);
};
