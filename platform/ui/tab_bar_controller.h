// Tab bar controllers: one of several child controllers shows above a bar with an item per child;
// a tap on an item selects its child (the delegate may refuse), a tap on the selected item of a
// navigation stack returns that stack to its root. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {

class TabBar;
class TabBarController;

// What a child shows on the bar.
class TabBarItem {
public:
    TabBarItem() = default;
    TabBarItem(std::string title, Image image, std::int64_t tag = 0)
        : title(std::move(title)), image(std::move(image)), tag(tag) {}

    std::string title;
    Image image;
    Image selectedImage;
    std::int64_t tag = 0;
    std::string badgeValue;   // empty: no badge
};

// Operations a delegate leaves out answer yes and do nothing.
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    // Asked before a tap on the bar selects `controller`.
    virtual bool tabBarControllerShouldSelectViewController(TabBarController& tabBarController,
                                                            ViewController& controller) {
        return true;
    }
    // After a tap on the bar selected `controller` (also when it was selected already).
    virtual void tabBarControllerDidSelectViewController(TabBarController& tabBarController,
                                                         ViewController& controller) {}
};

class TabBarController : public ViewController {
public:
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
    static constexpr double kTabBarHeight = 49;

    TabBarController();

    // The children in tab order. Null entries and repeats are left out; children that are not in
    // the new list leave. The selected child stays selected when it is still there, else the
    // first one is.
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);

    // kNotFound when there are no children. Selecting in code does not ask the delegate; an index
    // out of range, or a controller that is not a child, changes nothing.
    std::size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(std::size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    // Held weakly.
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TabBarControllerDelegate>& delegate) { delegate_ = delegate; }

    // The bar along the bottom of the view; hiding it gives the child the whole view.
    const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }

    // An orientation is supported when every child supports it.
    unsigned supportedInterfaceOrientations() const override;

    void loadView() override;

protected:
    void layoutContent() override;
    // Only the selected child.
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;

private:
    friend class TabBar;
    // A tap on the item at `index`.
    void itemTapped(std::size_t index);
    // Shows the selected child's view in place of `old`'s, with the appearance transition.
    void showSelected(const std::shared_ptr<ViewController>& old);

    std::vector<std::shared_ptr<ViewController>> tabs_;
    std::size_t selected_ = kNotFound;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
    std::shared_ptr<TabBar> tabBar_;
};

// The bar: an item view per child, reading the children's tab bar items.
class TabBar : public View {
public:
    using View::View;
    // Makes one item view per child of the controller.
    void reloadItems();
    void layoutSubviews() override;

private:
    friend class TabBarController;
    std::weak_ptr<TabBarController> controller_;   // the owner, once its view is loaded
};

}  // namespace platform::ui
