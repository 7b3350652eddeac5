// The kit's form row: a white row 44 high across the screen with an optional caption on the left, a
// single-line input and hairlines above and below; KestoTextFieldGroup stacks rows into one block.
// The row reports focus, edits and the return key through optional callbacks. Fixed colours and
// fonts, changeable through the setters. Interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Label;
}

class KestoTextField : public platform::ui::View, public platform::ui::TextFieldDelegate {
public:
    static constexpr double kHeight = 44;

    enum GroupType : std::int64_t { GroupAlone = 0, GroupFirst = 1, GroupMiddle = 2, GroupLast = 3 };
    using TextCallBack = std::function<void(const std::string&)>;
    using CallBack = std::function<void()>;

    // Use the factories.
    KestoTextField();
    ~KestoTextField() override;

    // Mode 0: no caption; any other mode adds the caption label.
    static std::shared_ptr<KestoTextField> makeDefaultTextField();
    static std::shared_ptr<KestoTextField> makeTextFieldWithMode(std::int64_t mode);
    static std::shared_ptr<KestoTextField> makeTextFieldWithModeVerticalOffset(std::int64_t mode, double y);

    const std::shared_ptr<platform::ui::TextField>& textfield() const { return textfield_; }
    const std::shared_ptr<platform::ui::Label>& leftLabel() const { return leftLabel_; }
    const std::shared_ptr<platform::ui::View>& upperLine() const { return upperLine_; }
    const std::shared_ptr<platform::ui::View>& lowerLine() const { return lowerLine_; }
    std::int64_t textfieldMode() const { return textfieldMode_; }
    std::int64_t groupType() const { return groupType_; }

    void setKeyboardType(platform::ui::KeyboardType type);
    void setSecureTextEntry(bool secure);
    void setTextFieldText(std::string text);
    void setTextFieldPlaceHolder(std::string placeholder);
    void setTextFieldTextColor(platform::Color color);
    void setTextFieldBackGroudColor(platform::Color color);
    // Laid out again at the next layout pass.
    void setLeftLabelText(std::string text);
    void setLeftLabelTextColor(platform::Color color);
    void setLeftLabelBackGroudColor(platform::Color color);
    // Position in a group (GroupType); lays the row out again.
    void setTextFieldGoupType(std::int64_t type);

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void setTextChangedCallBack(TextCallBack callback) { isEditingCallBack_ = std::move(callback); }
    void setTapReturnCallBack(TextCallBack callback) { tapReturnCallBack_ = std::move(callback); }
    void setTextFieldBecomeActiveCallBack(CallBack callback) { activeCallBack_ = std::move(callback); }

    void layoutSubviews() override { updateFrame(); }
    void updateFrame() { updateFrameWithParentView(superview().get()); }
    // The row's layout within `parent`; nothing without one.
    virtual void updateFrameWithParentView(const platform::ui::View* parent);
    // The caption's text measured with `font` within `maxSize`.
    platform::Size sizeWithFont(const platform::Font& font, platform::Size maxSize) const;

    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override { return true; }
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    // The return callback, then the input ends its editing.
    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    void textChange();

protected:
    void initWithTextFieldMode(std::int64_t mode);

private:
    std::shared_ptr<platform::ui::TextField> textfield_;
    std::shared_ptr<platform::ui::Label> leftLabel_;
    std::shared_ptr<platform::ui::View> upperLine_, lowerLine_;
    std::int64_t textfieldMode_ = 0;
    std::int64_t groupType_ = GroupAlone;
    TextCallBack isEditingCallBack_;
    TextCallBack tapReturnCallBack_;
    CallBack activeCallBack_;
};

class KestoTextFieldGroup : public platform::ui::View {
public:
    explicit KestoTextFieldGroup(const platform::Rect& frame);
    ~KestoTextFieldGroup() override;

    const std::vector<std::string>& leftTags() const { return leftTags_; }
    const std::vector<std::string>& placeHolders() const { return placeHolders_; }
    // Each makes the rows on the first call (one per caption, else per placeholder), then fills them.
    void setLeftTags(std::vector<std::string> tags);
    void setPlaceHolders(std::vector<std::string> placeholders);
    // An index outside the rows is ignored.
    void setTextFieldKeyboardType(platform::ui::KeyboardType type, std::size_t index);
    const std::vector<std::shared_ptr<KestoTextField>>& textFieldArray() const { return textFieldArray_; }

private:
    void createTextFields();
    void setTextfields();

    std::vector<std::string> leftTags_, placeHolders_;
    std::vector<std::shared_ptr<KestoTextField>> textFieldArray_;
};
