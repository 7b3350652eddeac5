/*
 * Holds the state behind one bar entry and runs its action. Setters for what is shown store the
 * value and then call changed(), which notifies the bar through a single callback; the target and
 * action are read only when the item is performed, so setting them notifies nobody. perform()
 * sends the item, its action name and its target through the interceptors, with the stored handler
 * as the default behaviour.
 */
#include "platform/ui/bar_button_item.h"

#include "platform/foundation/interceptors.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/view.h"

namespace platform::ui {

CV_REGISTER_CLASS(BarButtonItem, "UIBarButtonItem", "NSObject");

namespace {

// The titles of the system items that show text (in the system's Chinese), and the glyphs standing
// in for the others' artwork.
std::string systemTitle(BarButtonSystemItem item) {
    switch (item) {
        case BarButtonSystemItem::Done:
            return "完成";
        case BarButtonSystemItem::Cancel:
            return "取消";
        case BarButtonSystemItem::Edit:
            return "编辑";
        case BarButtonSystemItem::Save:
            return "存储";
        case BarButtonSystemItem::Undo:
            return "撤销";
        case BarButtonSystemItem::Redo:
            return "重做";
        case BarButtonSystemItem::Add:
            return "+";
        case BarButtonSystemItem::Compose:
            return "✎";
        case BarButtonSystemItem::Reply:
            return "↩";
        case BarButtonSystemItem::Action:
            return "⇪";
        case BarButtonSystemItem::Organize:
            return "▤";
        case BarButtonSystemItem::Bookmarks:
            return "☰";
        case BarButtonSystemItem::Search:
            return "⌕";
        case BarButtonSystemItem::Refresh:
            return "↻";
        case BarButtonSystemItem::Stop:
            return "\u00D7";
        case BarButtonSystemItem::Camera:
            return "◉";
        case BarButtonSystemItem::Trash:
            return "🗑";
        case BarButtonSystemItem::Play:
            return "▶";
        case BarButtonSystemItem::Pause:
            return "❚❚";
        case BarButtonSystemItem::Rewind:
            return "◀◀";
        case BarButtonSystemItem::FastForward:
            return "▶▶";
        case BarButtonSystemItem::FlexibleSpace:
        case BarButtonSystemItem::FixedSpace:
            return {};
    }
    // Reached only by a value outside the enumerators above. Having no default case lets the
    // compiler warn when a new enumerator is not handled.
    return {};
}

}   // namespace

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Handler handler)
    : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

BarButtonItem::BarButtonItem(Image image, BarButtonItemStyle style, Handler handler)
    : image_(std::move(image)), style_(style), handler_(std::move(handler)) {}

// Done is the one system item that starts with the Done style, which the bar row shows in bold.
BarButtonItem::BarButtonItem(BarButtonSystemItem systemItem, Handler handler)
    : style_(systemItem == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Plain),
      systemItem_(systemItem),
      handler_(std::move(handler)) {}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

BarButtonItem::~BarButtonItem() = default;

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
    return std::make_shared<BarButtonItem>(BarButtonSystemItem::FlexibleSpace);
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width) {
    auto item = std::make_shared<BarButtonItem>(BarButtonSystemItem::FixedSpace);
    // Written directly, as a new item has no change handler to notify.
    item->width_ = width;
    return item;
}

void BarButtonItem::changed() {
    // Empty until a bar shows the item, and again after the bar lets it go.
    if (changed_) changed_();
}

std::string BarButtonItem::title() const {
    // A title that was set wins over the system one: an Add item gives "+", then "New" after
    // setTitle("New"), and "+" again after setTitle("").
    if (!title_.empty() || !systemItem_) return title_;
    return systemTitle(*systemItem_);
}

void BarButtonItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void BarButtonItem::setImage(Image image) {
    image_ = std::move(image);
    changed();
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    style_ = style;
    changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    customView_ = std::move(view);
    changed();
}

void BarButtonItem::setWidth(double width) {
    width_ = width;
    changed();
}

void BarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    changed();
}

void BarButtonItem::setTintColor(std::optional<Color> color) {
    tintColor_ = color;
    changed();
}

void BarButtonItem::setTarget(const std::shared_ptr<Object>& target) {
    target_ = target;
    // An expired weak pointer locks to null just like one never set; this flag lets perform() tell
    // the two apart.
    hasTarget_ = target != nullptr;
}

// Replaces the name and the handler together, so passing an empty handler leaves the item with
// nothing to run by default.
void BarButtonItem::setAction(std::string action, Handler handler) {
    action_ = std::move(action);
    handler_ = std::move(handler);
}

void BarButtonItem::perform() {
    CV_ASSERT_MAIN_THREAD();
    // Holds for direct calls too, not just for taps on a disabled button.
    if (!enabled_) return;
    const auto target = target_.lock();
    // A target that was set and has since died cancels the action, while an item that never had
    // one goes on with a null target.
    if (hasTarget_ && !target) return;
    const auto keep = weak_from_this().lock();   // the handler may drop the item
    Interceptors::run<void(BarButtonItem&, const std::string&, Object*)>(
        className(), "UIBarButtonItem::sendAction",
        [](BarButtonItem& self, const std::string&, Object*) {
            // The handler is copied before the call, so one that calls setAction() on its own item
            // does not destroy the function it is running in.
            if (const auto handler = self.handler_) handler(self);
        },
        *this, action_, target.get());
}

}   // namespace platform::ui
