/*
 * Implements a text entry row with an optional caption, hairlines and callbacks, and a group that
 * stacks such rows. The row's factories first put the object under a shared_ptr and then run
 * initWithTextFieldMode, which creates the subviews that the setters and the layout use without
 * null checks. The group creates its rows once, from the first list that is not empty; each later
 * list is handed to the existing rows, and the group's height follows their number.
 */
#include "kesto/KestoTextField.h"

#include "platform/graphics/text_layout.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using platform::Color;
using platform::Font;
using platform::Rect;
using platform::ui::Screen;

namespace {

// The caption spans 15 to 104, and the text field starts where it ends.
constexpr double kCaptionX = 15, kCaptionWidth = 89, kHairline = 0.5;

}  // namespace

KestoTextField::KestoTextField() = default;

KestoTextField::~KestoTextField() = default;

std::shared_ptr<KestoTextField> KestoTextField::makeDefaultTextField() { return makeTextFieldWithMode(0); }

// Set-up is a separate step because it calls shared_from_this, which does not work inside the
// constructor.
std::shared_ptr<KestoTextField> KestoTextField::makeTextFieldWithMode(std::int64_t mode) {
    auto row = std::make_shared<KestoTextField>();
    row->initWithTextFieldMode(mode);
    return row;
}

// Changes just y; the other values stay as the set-up left them.
std::shared_ptr<KestoTextField> KestoTextField::makeTextFieldWithModeVerticalOffset(std::int64_t mode, double y) {
    auto row = makeTextFieldWithMode(mode);
    Rect f = row->frame();
    f.origin.y = y;
    row->setFrame(f);
    return row;
}

void KestoTextField::initWithTextFieldMode(std::int64_t mode) {
    textfieldMode_ = mode;
    setBackgroundColor(Color::white());

    textfield_ = std::make_shared<platform::ui::TextField>();
    textfield_->setBackgroundColor(Color::clear());
    textfield_->setTextAlignment(platform::TextAlignment::Left);
    textfield_->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    textfield_->setFont(Font::system(16));
    textfield_->setDelegate(std::static_pointer_cast<KestoTextField>(shared_from_this()));
    // The row owns the text field and the field keeps the action, so a strong capture would keep
    // the row alive through its own child.
    const std::weak_ptr<KestoTextField> weakSelf = std::static_pointer_cast<KestoTextField>(shared_from_this());
    textfield_->addAction("textChange:", platform::ui::ControlEvents::EditingChanged,
                          [weakSelf](platform::ui::Control&, const platform::ui::Event*) {
                              if (auto self = weakSelf.lock()) self->textChange();
                          });
    addSubview(textfield_);

    upperLine_ = std::make_shared<View>();
    lowerLine_ = std::make_shared<View>();
    for (const auto& line : {upperLine_, lowerLine_}) {
        line->setBackgroundColor(Color::rgb(216, 216, 216));
        addSubview(line);
    }
    textfield_->setTextColor(Color::black());

    // Created in every mode, because the caption setters and the layout dereference it; mode 0
    // merely leaves it out of the view tree.
    leftLabel_ = std::make_shared<platform::ui::Label>();
    leftLabel_->setBackgroundColor(Color::clear());
    leftLabel_->setTextAlignment(platform::TextAlignment::Left);
    leftLabel_->setFont(Font::system(16));
    leftLabel_->setTextColor(Color::black());
    if (mode != 0) addSubview(leftLabel_);
    updateFrame();
}

void KestoTextField::setKeyboardType(platform::ui::KeyboardType type) { textfield_->setKeyboardType(type); }
void KestoTextField::setSecureTextEntry(bool secure) { textfield_->setSecureTextEntry(secure); }
void KestoTextField::setTextFieldText(std::string text) { textfield_->setText(std::move(text)); }
void KestoTextField::setTextFieldPlaceHolder(std::string placeholder) { textfield_->setPlaceholder(std::move(placeholder)); }
void KestoTextField::setTextFieldTextColor(Color color) { textfield_->setTextColor(color); }
void KestoTextField::setTextFieldBackGroudColor(Color color) { textfield_->setBackgroundColor(color); }
void KestoTextField::setLeftLabelText(std::string text) { leftLabel_->setText(std::move(text)); }
void KestoTextField::setLeftLabelTextColor(Color color) { leftLabel_->setTextColor(color); }
void KestoTextField::setLeftLabelBackGroudColor(Color color) { leftLabel_->setBackgroundColor(color); }

// The type is stored before updateFrame, so that the new layout can take it into account.
void KestoTextField::setTextFieldGoupType(std::int64_t type) {
    groupType_ = type;
    updateFrame();
}

bool KestoTextField::becomeFirstResponder() { return textfield_->becomeFirstResponder(); }
bool KestoTextField::resignFirstResponder() { return textfield_->resignFirstResponder(); }

// Needs the subviews from initWithTextFieldMode; a null parent leaves the layout as it is. The
// row's width comes from the screen and not from the parent: on a 320 by 480 screen, a parent up
// to 320 wide gives 320 and a wider one gives 480. The row keeps its y.
void KestoTextField::updateFrameWithParentView(const View* parent) {
    if (!parent) return;
    const double screenWidth = Screen::main().bounds().width();
    const double w = parent->frame().width() > screenWidth ? Screen::main().bounds().height() : screenWidth;
    setFrame({0, frame().y(), w, kHeight});
    upperLine_->setFrame({0, 0, w, kHairline});
    lowerLine_->setFrame({0, kHeight - 1, screenWidth, kHairline});
    // Stacked rows share their separators: each draws the line above itself, inset by 8 after the
    // first row, and the last one also draws the line below. These frames replace the ones set
    // just above.
    switch (groupType_) {
    case GroupFirst:
        upperLine_->setHidden(false);
        lowerLine_->setHidden(true);
        break;
    case GroupMiddle:
        upperLine_->setHidden(false);
        upperLine_->setFrame({8, 0, w, kHairline});
        lowerLine_->setHidden(true);
        break;
    case GroupLast:
        upperLine_->setHidden(false);
        upperLine_->setFrame({8, 0, w, kHairline});
        lowerLine_->setHidden(false);
        lowerLine_->setFrame({0, kHeight - 1, w, kHairline});
        break;
    // A row outside a group keeps both lines as they were, visible or hidden.
    default: break;
    }
    // The caption's text decides the split, not the mode. With w = 320 the field starts at 104 and
    // is 201 wide, which leaves 15 at the right; without a caption it runs from 15 to the right
    // edge.
    if (!leftLabel_->text().empty()) {
        leftLabel_->setFrame({kCaptionX, 0, kCaptionWidth, kHeight});
        textfield_->setFrame({kCaptionX + kCaptionWidth, 0, w - 119, kHeight});
    } else {
        textfield_->setFrame({kCaptionX, 0, w - kCaptionX, kHeight});
    }
}

// Measures the caption's text in the given font, which need not be the label's own, and changes
// nothing.
platform::Size KestoTextField::sizeWithFont(const Font& font, platform::Size maxSize) const {
    platform::TextStyle style;
    style.font = font;
    return platform::measureText(leftLabel_->text(), style, maxSize);
}

void KestoTextField::textFieldDidBeginEditing(platform::ui::TextField&) {
    if (activeCallBack_) activeCallBack_();
}

bool KestoTextField::textFieldShouldReturn(platform::ui::TextField& field) {
    // The callback may release the last outside reference to this row; this one keeps it alive
    // until the method returns.
    const auto keep = shared_from_this();
    // Runs before the field gives up focus, so the callback sees the text while the field is still
    // active.
    if (tapReturnCallBack_) tapReturnCallBack_(field.text());
    field.resignFirstResponder();
    return true;
}

// Called from the editing-changed action, whose locked pointer keeps the row alive during the
// callback.
void KestoTextField::textChange() {
    if (isEditingCallBack_) isEditingCallBack_(textfield_->text());
}

// --- KestoTextFieldGroup ---

KestoTextFieldGroup::KestoTextFieldGroup(const Rect& frame) : View(frame) {}

KestoTextFieldGroup::~KestoTextFieldGroup() = default;

// Tags and placeholders may arrive in either order: the first non-empty list creates the rows, and
// both lists are then applied again.
void KestoTextFieldGroup::setLeftTags(std::vector<std::string> tags) {
    leftTags_ = std::move(tags);
    createTextFields();
    setTextfields();
}

void KestoTextFieldGroup::setPlaceHolders(std::vector<std::string> placeholders) {
    placeHolders_ = std::move(placeholders);
    createTextFields();
    setTextfields();
}

// An index without a row is ignored, so a type set before the rows exist is lost.
void KestoTextFieldGroup::setTextFieldKeyboardType(platform::ui::KeyboardType type, std::size_t index) {
    if (index < textFieldArray_.size()) textFieldArray_[index]->setKeyboardType(type);
}

void KestoTextFieldGroup::createTextFields() {
    // The rows are made once, so a later list of another length does not change their number.
    // While both lists are empty no row is made, and the next call tries again.
    if (!textFieldArray_.empty()) return;
    const std::size_t n = !leftTags_.empty() ? leftTags_.size() : placeHolders_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Mode 1 puts the caption label into the row. The offset of 0 is provisional, since
        // setTextfields positions the rows.
        auto row = KestoTextField::makeTextFieldWithModeVerticalOffset(1, 0);
        row->setKeyboardType(platform::ui::KeyboardType::Default);
        textFieldArray_.push_back(row);
        addSubview(row);
    }
    // Two rows become first and last, three become first, middle and last. A single row keeps its
    // initial group type.
    if (n > 1)
        for (std::size_t i = 0; i < n; ++i)
            textFieldArray_[i]->setTextFieldGoupType(i == 0       ? KestoTextField::GroupFirst
                                                     : i == n - 1 ? KestoTextField::GroupLast
                                                                  : KestoTextField::GroupMiddle);
}

void KestoTextFieldGroup::setTextfields() {
    const std::size_t n = textFieldArray_.size();
    const double width = frame().width();
    for (std::size_t i = 0; i < n; ++i) {
        const auto& row = textFieldArray_[i];
        // A list is used only when it has one entry per row, which keeps the indexing in range:
        // with three rows, a list of two placeholders is skipped entirely.
        if (leftTags_.size() == n) row->setLeftLabelText(leftTags_[i]);
        if (placeHolders_.size() == n) row->setTextFieldPlaceHolder(placeHolders_[i]);
        row->setFrame({0, KestoTextField::kHeight * static_cast<double>(i), width, KestoTextField::kHeight});
    }
    // The height covers the stacked rows exactly, and is 0 while there are none.
    setFrame({0, 0, width, KestoTextField::kHeight * static_cast<double>(n)});
}
