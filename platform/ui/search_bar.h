// Search bars: a text field for the search text, with an optional cancel button beside it and an
// optional scope bar below. The delegate hears of the field's editing (should-begin, begin,
// should-end, end, should-change, text changed), the return key (the search button), the cancel
// button and scope changes. Its did-begin-editing call runs through the hook
// "UISearchBar::textDidBeginEditing" (void(SearchBar&)). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

namespace platform::ui {

class Button;
class ImageView;
class SearchBar;
class SegmentedControl;

// Operations a delegate leaves out allow the change or do nothing.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& bar) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar& bar) {}
    virtual bool searchBarShouldEndEditing(SearchBar& bar) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar& bar) {}
    virtual bool searchBarShouldChangeTextInRange(SearchBar& bar, TextRange range, const std::string& replacement) {
        return true;
    }
    // After a change the person made (typing, deleting, clearing).
    virtual void searchBarTextDidChange(SearchBar& bar, const std::string& text) {}
    virtual void searchBarSearchButtonClicked(SearchBar& bar) {}
    virtual void searchBarCancelButtonClicked(SearchBar& bar) {}
    virtual void searchBarSelectedScopeButtonIndexDidChange(SearchBar& bar, std::int64_t index) {}
};

class SearchBar : public View {
public:
    static constexpr double kHeight = 44;
    static constexpr double kScopeBarHeight = 44;

    SearchBar();
    explicit SearchBar(const Rect& frame);
    ~SearchBar() override;

    // Held weakly.
    void setDelegate(const std::shared_ptr<SearchBarDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }

    // The field's text and placeholder.
    std::string text() const;
    void setText(std::string text);
    std::string placeholder() const;
    void setPlaceholder(std::string placeholder);

    // Animated: the field and the button slide on the clock.
    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows, bool animated = false);
    // The scope bar shows the titles while asked to and there are some.
    const std::vector<std::string>& scopeButtonTitles() const { return scopeButtonTitles_; }
    void setScopeButtonTitles(std::vector<std::string> titles);
    std::int64_t selectedScopeButtonIndex() const;
    void setSelectedScopeButtonIndex(std::int64_t index);
    bool showsScopeBar() const { return showsScopeBar_; }
    void setShowsScopeBar(bool shows);

    // The bar's colour (none: light grey), the tint of the buttons, a background image.
    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color);
    Color tintColor() const { return tintColor_; }
    void setTintColor(Color color);
    const Image& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(Image image);

    // Moves the start of the search text right by the offset's x within the field.
    Point searchTextPositionAdjustment() const { return searchTextPositionAdjustment_; }
    void setSearchTextPositionAdjustment(Point offset);
    // The search icon at the start of the field (none by default).
    const Image& searchIconImage() const { return searchIconImage_; }
    void setSearchIconImage(Image image);

    // The parts, for styling: the field (its keyboard, return key, font...), the cancel button,
    // the scope bar.
    const std::shared_ptr<TextField>& textField() const { return field_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<SegmentedControl>& scopeBar() const { return scopeBar_; }

    // Ends editing in the field (through should-end).
    bool resignFirstResponder() override;

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    class FieldDelegate;
    bool scopeBarShown() const { return showsScopeBar_ && !scopeButtonTitles_.empty(); }

    std::weak_ptr<SearchBarDelegate> delegate_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancelButton_;
    std::shared_ptr<SegmentedControl> scopeBar_;
    bool showsCancelButton_ = false;
    bool showsScopeBar_ = false;
    std::vector<std::string> scopeButtonTitles_;
    std::optional<Color> barTintColor_;
    Color tintColor_;
    Image backgroundImage_;
    Point searchTextPositionAdjustment_;
    Image searchIconImage_;
    // The field's left view, once an icon or offset is set: the field's own padding, the icon, the offset.
    std::shared_ptr<View> iconView_;
    std::shared_ptr<ImageView> iconImageView_;
};

}   // namespace platform::ui
