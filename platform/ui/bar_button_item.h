// Bar button items: what toolbars and navigation bars show, one button each (a title, an image or
// a system item), a custom view, or a fixed or flexible space. The bar that shows an item makes
// its button and keeps it in step with the item. A tap on the button performs the item's action,
// through the hook "UIBarButtonItem::sendAction" (void(BarButtonItem&, const std::string& action,
// Object* target)). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/object.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"

namespace platform::ui {

class View;

// Where a bar stands, the metrics of its images and its style, in the platform's numbering.
enum class BarPosition { Any = 0, Bottom = 1, Top = 2, TopAttached = 3 };
enum class BarMetrics { Default = 0, Compact = 1, DefaultPrompt = 101, CompactPrompt = 102 };
enum class BarStyle { Default = 0, Black = 1 };

// In the platform's numbering.
enum class BarButtonSystemItem {
    Done = 0,
    Cancel = 1,
    Edit = 2,
    Save = 3,
    Add = 4,
    FlexibleSpace = 5,
    FixedSpace = 6,
    Compose = 7,
    Reply = 8,
    Action = 9,
    Organize = 10,
    Bookmarks = 11,
    Search = 12,
    Refresh = 13,
    Stop = 14,
    Camera = 15,
    Trash = 16,
    Play = 17,
    Pause = 18,
    Rewind = 19,
    FastForward = 20,
    Undo = 21,
    Redo = 22
};
enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

class BarButtonItem : public Object, public std::enable_shared_from_this<BarButtonItem> {
public:
    using Handler = std::function<void(BarButtonItem& item)>;

    BarButtonItem(std::string title, BarButtonItemStyle style, Handler handler = {});
    BarButtonItem(Image image, BarButtonItemStyle style, Handler handler = {});
    explicit BarButtonItem(BarButtonSystemItem systemItem, Handler handler = {});
    explicit BarButtonItem(std::shared_ptr<View> customView);
    ~BarButtonItem() override;

    static std::shared_ptr<BarButtonItem> flexibleSpace();
    // A negative width pulls its neighbours together.
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);

    // The title shown: the one set, else a system item's ("完成", "取消", "编辑", "存储", "+", ...).
    std::string title() const;
    void setTitle(std::string title);
    const Image& image() const { return image_; }
    void setImage(Image image);
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
    bool isFlexibleSpace() const { return systemItem_ == BarButtonSystemItem::FlexibleSpace; }
    bool isFixedSpace() const { return systemItem_ == BarButtonSystemItem::FixedSpace; }

    // Shown in place of a button; the bar places it at its own size.
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    // The width of a fixed space, or of the item's button (0: its fitting size).
    double width() const { return width_; }
    void setWidth(double width);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // The title and image colour; none: the bar's tint.
    std::optional<Color> tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color);
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }

    // Target-action: the target is held weakly; the handler runs when the item is performed (not
    // once a target that was set is gone).
    void setTarget(const std::shared_ptr<Object>& target);
    std::shared_ptr<Object> target() const { return target_.lock(); }
    void setAction(std::string action, Handler handler);
    const std::string& action() const { return action_; }
    // What a tap on the item's button does.
    void perform();

    // For bars: called when anything shown changes (the bar lays out again).
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void changed();

    std::string title_;
    Image image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::optional<BarButtonSystemItem> systemItem_;
    std::shared_ptr<View> customView_;
    double width_ = 0;
    bool enabled_ = true;
    std::optional<Color> tintColor_;
    std::int64_t tag_ = 0;
    std::weak_ptr<Object> target_;
    bool hasTarget_ = false;
    std::string action_;
    Handler handler_;
    std::function<void()> changed_;
};

}   // namespace platform::ui
