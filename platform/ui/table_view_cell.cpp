/*
 * Builds a row's subviews and arranges them by sharing out its width from the outside in. Setters
 * record state, add or remove a subview and mostly ask for layout; layoutSubviews() then lets the
 * editing control take space at the left and the delete button or accessory at the right, gives
 * the content view the rest and places the style's parts inside it. Selection and highlight meet
 * in updateSelectionBackground(), which acts at once. Taps on the cell's own controls go through
 * onTap() to a private method that hands the cell to its table, if it has one.
 */
#include "platform/ui/table_view_cell.h"

#include <algorithm>

#include "platform/graphics/context.h"
#include "platform/graphics/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_cell_width.h"
#include "platform/ui/table_view.h"

namespace platform::ui {

CV_REGISTER_CLASS(TableViewCell, "UITableViewCell", "UIView");

namespace {

constexpr double kCellMargin = 15;
const Color kSelectedGray = Color::rgb(217, 217, 217);
const Color kGlyphGray = Color::rgb(199, 199, 204);
const Color kTint = Color::rgb(0, 122, 255);
const Color kDeleteRed = Color::rgb(255, 59, 48);

// The glyph of an accessory type or of the editing control, drawn in its bounds.
class Glyph final : public View {
public:
    enum class Kind { Chevron, Checkmark, Info, Delete, Insert };
    explicit Glyph(Kind kind) : kind_(kind) { setBackgroundColor(Color::clear()); }

    void draw(GraphicsContext& c, const Rect&) override {
        // Offsets are fixed distances from the centre, so a larger frame moves a glyph without
        // scaling it: in a 30 by 44 frame the chevron runs from (12, 16) through (18, 22) to (12,
        // 28).
        const Point m = bounds().center();
        c.setLineWidth(2);
        c.beginPath();
        switch (kind_) {
            case Kind::Chevron:
                c.setStrokeColor(kGlyphGray);
                c.moveTo({m.x - 3, m.y - 6}), c.lineTo({m.x + 3, m.y}), c.lineTo({m.x - 3, m.y + 6});
                c.strokePath();
                break;
            case Kind::Checkmark:
                c.setStrokeColor(kTint);
                c.moveTo({m.x - 6, m.y}), c.lineTo({m.x - 2, m.y + 5}), c.lineTo({m.x + 6, m.y - 6});
                c.strokePath();
                break;
            case Kind::Info:
                c.setStrokeColor(kTint);
                c.strokeEllipse({m.x - 10, m.y - 10, 20, 20});
                c.setFillColor(kTint);
                c.fillRect({m.x - 1, m.y - 3, 2, 8});
                c.fillRect({m.x - 1, m.y - 7, 2, 2});
                break;
            case Kind::Delete:
            case Kind::Insert:
                c.setFillColor(kind_ == Kind::Delete ? kDeleteRed : Color::rgb(76, 217, 100));
                c.fillEllipse({m.x - 11, m.y - 11, 22, 22});
                c.setFillColor(Color::white());
                c.fillRect({m.x - 6, m.y - 1, 12, 2});
                if (kind_ == Kind::Insert) c.fillRect({m.x - 1, m.y - 6, 2, 12});
                break;
        }
    }

private:
    Kind kind_;
};

// Calls `action` with the cell when the view, a subview of the cell, is tapped (while it is there).
void onTap(View& view, TableViewCell& cell, void (*action)(TableViewCell&)) {
    view.setUserInteractionEnabled(true);
    auto tap = std::make_shared<TapGestureRecognizer>();
    // The cell is captured as a plain pointer, since a shared one would close an ownership loop
    // from cell to view to recognizer and back. It is used only after the tapped view's superview
    // compares equal to it, so a view already taken out of the cell triggers nothing.
    tap->addAction([cell = &cell, action](GestureRecognizer& recognizer) {
        if (recognizer.view() && recognizer.view()->superview().get() == cell) action(*cell);
    });
    view.addGestureRecognizer(tap);
}

}  // namespace

double& table_cell_width::forNewCells() {
    static double width = 0;
    return width;
}

// A width of 375 assigned through forNewCells() gives a 375 by 44 cell; zero or less falls back to
// 320. The content view is made here rather than on demand, because the labels, the image view and
// the selected background are placed by reference to it.
TableViewCell::TableViewCell(Style style, std::string reuseIdentifier)
    : View(Rect{0, 0, table_cell_width::forNewCells() > 0 ? table_cell_width::forNewCells() : 320, kDefaultHeight}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(bounds())) {
    setBackgroundColor(Color::white());
    addSubview(contentView_);
}

TableViewCell::~TableViewCell() = default;

// Goes through the two-argument virtual setters, so a subclass that overrides them sees the reset
// too.
void TableViewCell::prepareForReuse() {
    hideDeleteConfirmation();
    setHighlighted(false, false);
    setSelected(false, false);
}

// Calling this creates the label, so the other methods here test textLabel_ directly when they
// need to know whether there is one.
const std::shared_ptr<Label>& TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        if (style_ == Style::Value2) {
            textLabel_->setFont(Font::boldSystem(12));
            textLabel_->setTextColor(kTint);
            textLabel_->setTextAlignment(TextAlignment::Right);
        }
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

const std::shared_ptr<Label>& TableViewCell::detailTextLabel() {
    if (!detailTextLabel_ && style_ != Style::Default) {
        detailTextLabel_ = std::make_shared<Label>();
        if (style_ == Style::Subtitle) detailTextLabel_->setFont(Font::system(12));
        if (style_ == Style::Value1) {
            detailTextLabel_->setTextColor(Color::rgb(142, 142, 147));
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
        }
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
    if (!imageView_ && style_ != Style::Value2) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->setContentMode(ContentMode::Center);
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts it behind the selected background, which is inserted directly below the content
    // view.
    if (backgroundView_) insertSubviewAtIndex(backgroundView_, 0);
    setNeedsLayout();
}

// The new view is not inserted here; updateSelectionBackground() does that if the selection is to
// show. Passing null in that state makes it create a grey view at once.
void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    updateSelectionBackground();
}

void TableViewCell::updateSelectionBackground() {
    // Both flags feed one result, so a touch that highlights, then selects, then ends the
    // highlight leaves the background in place throughout. The selection style is read here, so a
    // change to it shows at the next call.
    const bool show = (selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None;
    if (show && !selectedBackgroundView_) {
        selectedBackgroundView_ = std::make_shared<View>();
        selectedBackgroundView_->setBackgroundColor(kSelectedGray);
    }
    // A missing view here means that nothing is to be shown, as the step above would have made
    // one.
    if (!selectedBackgroundView_) return;
    if (show && !selectedBackgroundView_->superview())
        insertSubviewBelowSubview(selectedBackgroundView_, contentView_.get());
    else if (!show)
        selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_->setFrame(bounds());
    for (auto* label : {textLabel_.get(), detailTextLabel_.get()})
        if (label) label->setHighlighted(show);
    if (imageView_) imageView_->setHighlighted(show);
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    updateSelectionBackground();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    updateSelectionBackground();
}

void TableViewCell::setEditing(bool editing, bool) {
    if (editing_ == editing) return;
    editing_ = editing;
    if (!editing) hideDeleteConfirmation();
    setNeedsLayout();
}

void TableViewCell::setEditingStyle(EditingStyle style) {
    // Returns early when the style is unchanged and the presence of a control agrees with it, so
    // repeated calls keep the existing control and its recognizer.
    if (editingStyle_ == style && (editingControl_ != nullptr) == (style != EditingStyle::None)) return;
    editingStyle_ = style;
    if (editingControl_) editingControl_->removeFromSuperview();
    editingControl_.reset();
    if (style != EditingStyle::None) {
        editingControl_ = std::make_shared<Glyph>(style == EditingStyle::Delete ? Glyph::Kind::Delete : Glyph::Kind::Insert);
        editingControl_->setAccessibilityLabel(style == EditingStyle::Delete ? "Delete" : "Insert");
        onTap(*editingControl_, *this, [](TableViewCell& cell) { cell.editingControlTapped(); });
        addSubview(editingControl_);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryType(AccessoryType type) {
    if (accessoryType_ == type) return;
    accessoryType_ = type;
    if (accessoryTypeView_) accessoryTypeView_->removeFromSuperview();
    accessoryTypeView_.reset();
    switch (type) {
        case AccessoryType::None: break;
        case AccessoryType::DisclosureIndicator: accessoryTypeView_ = std::make_shared<Glyph>(Glyph::Kind::Chevron); break;
        case AccessoryType::Checkmark: accessoryTypeView_ = std::make_shared<Glyph>(Glyph::Kind::Checkmark); break;
        case AccessoryType::DetailDisclosureButton:
        case AccessoryType::DetailButton:
            accessoryTypeView_ = std::make_shared<Glyph>(Glyph::Kind::Info);
            accessoryTypeView_->setAccessibilityLabel("More Info");
            onTap(*accessoryTypeView_, *this, [](TableViewCell& cell) { cell.accessoryTapped(); });
            break;
    }
    if (accessoryTypeView_) {
        // The plain indicators take no touches, so a tap on the chevron or checkmark reaches the
        // row instead.
        accessoryTypeView_->setUserInteractionEnabled(type == AccessoryType::DetailDisclosureButton ||
                                                      type == AccessoryType::DetailButton);
        addSubview(accessoryTypeView_);
    }
    setNeedsLayout();
}

// The type's view is kept while a custom one is set; layout just hides it, so passing null here
// brings it back.
void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setSeparator(bool shown, Color color, double leftInset) {
    if (!shown) {
        if (separator_) separator_->setHidden(true);
        return;
    }
    if (!separator_) {
        separator_ = std::make_shared<View>();
        separator_->setUserInteractionEnabled(false);
        addSubview(separator_);
    }
    separator_->setHidden(false);
    separator_->setBackgroundColor(color);
    tableSeparatorLeft_ = leftInset;
    setNeedsLayout();
}

void TableViewCell::setSeparatorInset(const EdgeInsets& inset) {
    // Held as an optional, so an inset of zeros still counts as set and overrides the table's left
    // inset.
    ownSeparatorInset_ = inset;
    setNeedsLayout();
}

void TableViewCell::setLayoutMargins(const EdgeInsets& margins) {
    // layoutSubviews() here does not read the margins; the layout request is for subclasses that
    // do.
    layoutMargins_ = margins;
    setNeedsLayout();
}

void TableViewCell::showDeleteConfirmation(std::string title) {
    if (deleteButton_) return;
    auto button = std::make_shared<Label>();
    button->setText(std::move(title));
    button->setTextColor(Color::white());
    button->setTextAlignment(TextAlignment::Center);
    button->setBackgroundColor(kDeleteRed);
    onTap(*button, *this, [](TableViewCell& cell) { cell.deleteTapped(); });
    deleteButton_ = button;
    addSubview(deleteButton_);
    setNeedsLayout();
    // Lays out at once, so the button has its frame and the content view has made room before this
    // returns.
    layoutIfNeeded();
}

void TableViewCell::hideDeleteConfirmation() {
    if (!deleteButton_) return;
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    setNeedsLayout();
}

void TableViewCell::accessoryTapped() {
    if (table_) table_->cellAccessoryTapped(*this);
}

void TableViewCell::editingControlTapped() {
    if (table_) table_->cellEditingControlTapped(*this);
}

void TableViewCell::deleteTapped() {
    if (table_) table_->cellDeleteConfirmed(*this);
}

void TableViewCell::layoutSubviews() {
    const Rect b = bounds();
    // These are the edges still free. The steps below move them inwards, so their order decides
    // what sits outermost.
    double left = 0, right = b.width();
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    if (editingControl_) {
        editingControl_->setHidden(!editing_);
        editingControl_->setFrame({0, 0, kEditingControlWidth, b.height()});
        if (editing_) left = kEditingControlWidth;
    }
    if (deleteButton_) {
        // Text width plus 30, but at least 74: a text 60 wide gives 90, one 40 wide gives 74.
        const double width = std::max(74.0, deleteButton_->sizeThatFits({0, b.height()}).width + 30);
        deleteButton_->setFrame({b.width() - width, 0, width, b.height()});
        right -= width;
    }
    View* accessory = accessoryView_ ? accessoryView_.get() : accessoryTypeView_.get();
    // Visibility must be settled before the test below, which gives an accessory space only if it
    // is not hidden. Editing and the delete button hide both kinds.
    if (accessoryTypeView_) accessoryTypeView_->setHidden(accessoryView_ != nullptr || deleteButton_ || editing_);
    if (accessoryView_) accessoryView_->setHidden(deleteButton_ || editing_);
    if (accessory && !accessory->isHidden()) {
        // A custom view keeps its own size; a type's glyph gets 30 by the row height. In a
        // 320-wide row the glyph spans 282 to 312 and the content view ends at 282.
        const Size size = accessoryView_ ? accessoryView_->frame().size : Size{kAccessoryWidth - 8, b.height()};
        accessory->setFrame({right - size.width - 8, (b.height() - size.height) / 2, size.width, size.height});
        right -= kAccessoryWidth;
    }
    contentView_->setFrame({left, 0, std::max(0.0, right - left), b.height()});
    if (separator_) {
        const EdgeInsets inset = separatorInset();
        // Follows the left edge but not the right one, so the line runs on under the accessory.
        // With a left inset of 15 in a 320-wide row it starts at 15 and is 305 wide; while
        // editing, 53 and 267.
        separator_->setFrame({left + inset.left, b.height() - 0.5,
                              std::max(0.0, b.width() - left - inset.left - inset.right), 0.5});
    }

    // The style's parts in the content view.
    const Rect c = contentView_->bounds();
    double x = kCellMargin;
    if (imageView_ && !imageView_->image().isNull()) {
        const Size size = imageView_->image().size();
        // Both sides are capped by the row height, so a 60 by 40 image in a 44-high row gets a 44
        // by 40 frame.
        const double width = std::min(size.width, c.height());
        imageView_->setFrame({kCellMargin, (c.height() - std::min(size.height, c.height())) / 2, width,
                              std::min(size.height, c.height())});
        x = kCellMargin + width + kCellMargin;
    } else if (imageView_) {
        imageView_->setFrame({});
    }
    const double width = std::max(0.0, c.width() - x - kCellMargin);
    const auto lineHeight = [](const std::shared_ptr<Label>& label) { return label->font().lineHeight(); };
    switch (style_) {
        case Style::Default:
            if (textLabel_) textLabel_->setFrame({x, 0, width, c.height()});
            break;
        case Style::Subtitle: {
            const double top = textLabel_ ? lineHeight(textLabel_) : 0;
            const double bottom = detailTextLabel_ ? lineHeight(detailTextLabel_) : 0;
            // The two lines are centred as one block, a missing label counting as zero: line
            // heights 20 and 14 in a 44-high row put the title at 5 and the detail at 25.
            const double y = (c.height() - top - bottom) / 2;
            if (textLabel_) textLabel_->setFrame({x, y, width, top});
            if (detailTextLabel_) detailTextLabel_->setFrame({x, y + top, width, bottom});
            break;
        }
        case Style::Value1: {
            // The detail gets its fitting width up to half the space, the title the rest less a
            // gap of 8. With 252 to share, a detail 60 wide leaves 184; one 200 wide is cut to 126
            // and leaves 118.
            const double detail = detailTextLabel_ ? std::min(width / 2, detailTextLabel_->sizeThatFits({0, 0}).width) : 0;
            if (textLabel_) textLabel_->setFrame({x, 0, width - detail - (detail > 0 ? 8 : 0), c.height()});
            if (detailTextLabel_) detailTextLabel_->setFrame({x + width - detail, 0, detail, c.height()});
            break;
        }
        case Style::Value2: {
            // The title column is at most 91 wide. With 290 to share and x at 15, the detail
            // starts at 112 and is 193 wide.
            const double title = std::min(width, 91.0);
            if (textLabel_) textLabel_->setFrame({x, 0, title, c.height()});
            if (detailTextLabel_) detailTextLabel_->setFrame({x + title + 6, 0, std::max(0.0, width - title - 6), c.height()});
            break;
        }
    }
}

}  // namespace platform::ui
