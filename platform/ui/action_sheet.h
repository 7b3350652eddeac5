// Action sheets: a title over a column of buttons that slides up from the bottom of the screen over
// a dimmed background, in a window of its own at the alert level; on tablets, shown from a rect, a
// card beside that rect without the cancel button. Button indexes: the destructive button first
// (when given), then the others, then the cancel button. A tap on a button tells the delegate which
// and dismisses the sheet; a tap outside the buttons does the same with the cancel index (and
// without a click when there is no cancel button). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/view.h"

namespace platform::ui {

class ActionSheet;
class BarButtonItem;
class Button;
class Label;

// Operations a delegate leaves out do nothing.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void willPresentActionSheet(ActionSheet& sheet) {}
    virtual void didPresentActionSheet(ActionSheet& sheet) {}
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& sheet, std::int64_t buttonIndex) {}
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& sheet, std::int64_t buttonIndex) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, std::int64_t buttonIndex) {}
};

class ActionSheet : public View {
public:
    static constexpr double kButtonHeight = 44;
    static constexpr double kMargin = 8;
    // The width of the card shown from a rect.
    static constexpr double kCardWidth = 272;
    static constexpr double kAnimationDuration = 0.3;

    // Empty titles add no such button.
    ActionSheet(std::string title, const std::shared_ptr<ActionSheetDelegate>& delegate, std::string cancelButtonTitle,
                std::string destructiveButtonTitle, const std::vector<std::string>& otherButtonTitles);
    ~ActionSheet() override;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // Held weakly.
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ActionSheetDelegate>& delegate) { delegate_ = delegate; }

    // Appends a button; returns its index.
    std::int64_t addButtonWithTitle(std::string title);
    std::int64_t numberOfButtons() const { return static_cast<std::int64_t>(buttonTitles_.size()); }
    // Empty for an index out of range.
    std::string buttonTitleAtIndex(std::int64_t index) const;
    // -1 when none; an index out of range sets none.
    std::int64_t cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(std::int64_t index);
    std::int64_t destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(std::int64_t index);
    // The first button that is neither cancel nor destructive; -1 when none.
    std::int64_t firstOtherButtonIndex() const;

    // Shows the sheet across the bottom of the screen; `view` is where it is asked from (it must
    // be in a shown window, or nothing happens). Showing a shown sheet does nothing. Runs through
    // the hook "UIActionSheet::showInView" (signature void(ActionSheet&, View&)).
    void showInView(View& view);
    // On tablets, a card beside `rect` (in `view`'s coordinates): below it when it fits, else
    // above; on phones the same as showInView().
    void showFromRect(const Rect& rect, View& view, bool animated);
    // From a toolbar or a tab bar: across the bottom of the screen, as showInView().
    void showFromToolbar(View& toolbar);
    void showFromTabBar(View& tabBar);
    // From a bar button item: beside the item's custom view (as showFromRect() with its bounds);
    // an item without a custom view in a shown window shows across the bottom of the key window.
    void showFromBarButtonItem(BarButtonItem& item, bool animated);
    // Takes the sheet off the screen at once; the delegate hears will-dismiss at once and
    // did-dismiss when the animation ends (at once without one).
    void dismissWithClickedButtonIndex(std::int64_t buttonIndex, bool animated);
    bool isVisible() const { return window_ != nullptr; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ActionSheet> self() { return std::static_pointer_cast<ActionSheet>(shared_from_this()); }
    void present(const Rect* screenRect, bool animated);
    void build();
    void buttonTapped(std::int64_t index);
    void tappedOutside();
    // Where the panel stands when shown, and where it slides from and to.
    Rect panelFrame() const;
    Rect hiddenPanelFrame() const;

    std::string title_;
    std::vector<std::string> buttonTitles_;
    std::int64_t cancelIndex_ = -1;
    std::int64_t destructiveIndex_ = -1;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::shared_ptr<View> panel_;         // the title and the buttons (the cancel button apart)
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<Window> window_;   // while shown
    bool asCard_ = false;              // shown from a rect on a tablet
    Rect anchor_;                      // that rect, in the window's coordinates
};

}  // namespace platform::ui
