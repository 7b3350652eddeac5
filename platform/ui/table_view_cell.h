// Table view cells: one row of a table. The content view holds what the row shows (the style's
// image view, text label and detail label are made on first use); the accessory sits at the right,
// the editing control at the left while editing. Selected and highlighted rows show the selected
// background view (made by the cell when the selection style asks for one). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/view.h"

namespace platform::ui {

class ImageView;
class Label;
class TableView;

class TableViewCell : public View {
public:
    // In the platform's numbering.
    enum class Style { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
    enum class SelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };
    enum class AccessoryType { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3, DetailButton = 4 };
    enum class EditingStyle { None = 0, Delete = 1, Insert = 2 };

    // The width the accessory and the editing control take.
    static constexpr double kAccessoryWidth = 38;
    static constexpr double kEditingControlWidth = 38;
    static constexpr double kDefaultHeight = 44;

    explicit TableViewCell(Style style = Style::Default, std::string reuseIdentifier = {});
    ~TableViewCell() override;

    Style style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called by the table before it hands the cell out again: leaves selection, highlight and
    // editing; subclasses clear their own state and call this.
    virtual void prepareForReuse();

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    // The style's parts, made in the content view on first use.
    const std::shared_ptr<Label>& textLabel();
    // Null for the default style.
    const std::shared_ptr<Label>& detailTextLabel();
    // Null for the value-2 style.
    const std::shared_ptr<ImageView>& imageView();

    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // The default selection styles make a grey one on first selection.
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    AccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(AccessoryType type);
    // Shown in place of the accessory type's view.
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle style) { selectionStyle_ = style; }

    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    virtual void setEditing(bool editing, bool animated);
    // The separator's inset: the table's until set here (the display callback may set it).
    EdgeInsets separatorInset() const { return ownSeparatorInset_ ? *ownSeparatorInset_ : EdgeInsets{0, tableSeparatorLeft_, 0, 0}; }
    void setSeparatorInset(const EdgeInsets& inset);
    // The margins around the content that subclasses lay their parts out within (8 on each side at first).
    EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(const EdgeInsets& margins);
    // Whether the delete confirmation shows (swiped, or its editing control tapped).
    bool showingDeleteConfirmation() const { return deleteButton_ != nullptr; }

    void layoutSubviews() override;

protected:
    // A cell that reports the identifier of what it shows (a container of another cell).
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }

private:
    friend class TableView;
    // Set by the table that shows the cell.
    void setTable(TableView* table) { table_ = table; }
    void setEditingStyle(EditingStyle style);
    void setSeparator(bool shown, Color color, double leftInset);
    void showDeleteConfirmation(std::string title);
    void hideDeleteConfirmation();
    void updateSelectionBackground();
    void accessoryTapped();
    void editingControlTapped();
    void deleteTapped();

    Style style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_, detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> backgroundView_, selectedBackgroundView_;
    std::shared_ptr<View> accessoryView_;       // the custom one
    std::shared_ptr<View> accessoryTypeView_;   // drawn for the type
    std::shared_ptr<View> editingControl_;
    std::shared_ptr<View> deleteButton_;
    std::shared_ptr<View> separator_;
    AccessoryType accessoryType_ = AccessoryType::None;
    SelectionStyle selectionStyle_ = SelectionStyle::Default;
    EditingStyle editingStyle_ = EditingStyle::None;
    double tableSeparatorLeft_ = 15;
    std::optional<EdgeInsets> ownSeparatorInset_;
    EdgeInsets layoutMargins_{8, 8, 8, 8};
    TableView* table_ = nullptr;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
};

}  // namespace platform::ui
