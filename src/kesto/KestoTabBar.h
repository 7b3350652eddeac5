// The kit's tab bar: items laid out in equal slots, an optional special item that always takes the
// third slot and may be taller than the bar, and selection reported to a delegate. Each item draws
// its image, its title and a number badge or a small red point. Fixed colours and fonts; nothing
// from the kit configuration. Interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/control.h"

namespace platform::ui {
class Label;
class TabBarItem;
}  // namespace platform::ui

class KestoTabBar;

// An offset in points.
struct KestoOffset {
    double horizontal = 0, vertical = 0;
};

struct KestoTextAttributes {
    platform::Font font;
    platform::Color color;
};

class KestoTabBarItem : public platform::ui::Control {
public:
    // Background colour of the number badge, whatever badgeBackgroundColor says.
    static platform::Color badgeFillColor() { return platform::Color::rgb(237, 28, 36); }

    KestoTabBarItem();
    explicit KestoTabBarItem(const platform::Rect& frame);
    ~KestoTabBarItem() override;

    std::string title;
    KestoOffset titlePositionAdjustment;
    KestoTextAttributes unselectedTitleAttributes{platform::Font::system(12), platform::Color::rgb(136, 136, 136)};
    std::optional<KestoTextAttributes> selectedTitleAttributes =
        KestoTextAttributes{platform::Font::system(12), platform::Color::rgb(237, 28, 36)};
    KestoOffset imagePositionAdjustment;
    platform::Image unselectedImage, selectedImage;
    platform::Image unselectedBackgroundImage, selectedBackgroundImage;
    platform::Color badgeTextColor = platform::Color::white();
    platform::Font badgeTextFont = platform::Font::system(12);
    std::optional<platform::Color> badgeBackgroundColor = platform::Color::rgb(255, 0, 0);
    platform::Image badgeBackgroundImage;
    KestoOffset badgePositionAdjustment;
    // 0: as high as the bar.
    double itemHeight = 0;

    // Setting either asks the item to redraw.
    const std::string& badgeValue() const { return badgeValue_; }
    void setBadgeValue(std::string value);
    bool showRedPoint() const { return showRedPoint_; }
    void setShowRedPoint(bool show);
    // What the badge shows: "99+" for counts of 100 and more, else the value. The value itself is kept.
    std::string badgeText() const;
    // The badge label while the badge value is not empty.
    const std::shared_ptr<platform::ui::Label>& badgeLabel() const { return badgeLabel_; }

    // Each given image that differs from the current one replaces it; a null one is left.
    void setFinishedSelectedImage(const platform::Image& selected, const platform::Image& unselected);
    const platform::Image& finishedSelectedImage() const { return selectedImage; }
    const platform::Image& finishedUnselectedImage() const { return unselectedImage; }
    void setBackgroundSelectedImage(const platform::Image& selected, const platform::Image& unselected);
    const platform::Image& backgroundSelectedImage() const { return selectedBackgroundImage; }
    const platform::Image& backgroundUnselectedImage() const { return unselectedBackgroundImage; }

    // Where the parts go for the current state, in the item's bounds.
    platform::Rect imageRect() const;
    platform::Rect titleRect() const;
    // The red point's square; null when none is drawn.
    platform::Rect redPointRect() const;

    // The badge label follows the badge value on each layout pass.
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;
    // The title, for the outline and the UI driver.
    std::string displayedText() const override { return title; }

private:
    const platform::Image& currentImage() const;
    const KestoTextAttributes& currentAttributes() const;
    platform::Size titleSize() const;
    // The image top with a title (T), or the image's y without one, both before the adjustment.
    double imageTop() const;
    void updateBadge();

    std::string badgeValue_;
    bool showRedPoint_ = false;
    std::shared_ptr<platform::ui::Label> badgeLabel_;
};

// Operations a delegate leaves out allow the selection and do nothing.
class KestoTabBarDelegate {
public:
    virtual ~KestoTabBarDelegate() = default;
    virtual std::optional<bool> tabBarShouldSelectItemAtIndex(KestoTabBar& bar, std::int64_t index) {
        return std::nullopt;
    }
    virtual void tabBarDidSelectItemAtIndex(KestoTabBar& bar, std::int64_t index) {}
};

class KestoTabBar : public platform::ui::View {
public:
    KestoTabBar();
    explicit KestoTabBar(const platform::Rect& frame);
    ~KestoTabBar() override;

    // Held weakly.
    std::shared_ptr<KestoTabBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<KestoTabBarDelegate>& delegate) { delegate_ = delegate; }

    const std::vector<std::shared_ptr<KestoTabBarItem>>& items() const { return items_; }
    // Replaces the items; each selects itself on touch-down.
    void setItems(std::vector<std::shared_ptr<KestoTabBarItem>> items);
    // An extra item in the third slot; its taps are the caller's.
    const std::shared_ptr<KestoTabBarItem>& specialItem() const { return specialItem_; }
    void addSpecialItem(std::shared_ptr<KestoTabBarItem> item);

    std::shared_ptr<KestoTabBarItem> selectedItem() const { return selectedItem_.lock(); }
    // Moves the selected state to `item`; the selected item again changes nothing.
    void setSelectedItem(const std::shared_ptr<KestoTabBarItem>& item);

    const std::shared_ptr<platform::ui::View>& backgroundView() const { return backgroundView_; }
    platform::EdgeInsets contentEdgeInsets;
    bool isTranslucent() const { return translucent_; }
    // Background 245, 245, 245 at alpha 0.9 when translucent, else opaque.
    void setTranslucent(bool translucent);
    double itemWidth() const { return itemWidth_; }
    // Kept only when above 0.
    void setItemWidth(double width);
    // Keeps the origin and width.
    void setHeight(double height);
    // The smallest of the bar's height and the ordinary items' non-zero heights.
    double minimumContentHeight() const;

    // Touch-down on an ordinary item: asks the delegate, selects, tells the delegate.
    void tabBarItemWasSelected(KestoTabBarItem& item);

    void layoutSubviews() override;

    // A platform tab bar item per title, with the images named at the same index where given.
    static std::vector<std::shared_ptr<platform::ui::TabBarItem>> KestoTabbarWithTitles(
        const std::vector<std::string>& titles, const std::vector<std::string>& images,
        const std::vector<std::string>& selectedImages);

private:
    void build();

    std::weak_ptr<KestoTabBarDelegate> delegate_;
    std::vector<std::shared_ptr<KestoTabBarItem>> items_;
    std::shared_ptr<KestoTabBarItem> specialItem_;
    std::weak_ptr<KestoTabBarItem> selectedItem_;
    std::shared_ptr<platform::ui::View> backgroundView_;
    bool translucent_ = false;
    double itemWidth_ = 0;
};
