// The kit's search field. Idle: a light-grey rounded field 29 high with a magnifier and "搜索"
// centred in it. Tapped: the icon slides to the left edge, the field shortens and "取消" slides in at
// its right; cancelling clears the text and slides everything back. The owner follows each step
// through optional callbacks. KestoSearchBar is a white strip 44 high that hosts one raw bar.
// Interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace platform::ui

// The placeholder overlay over the idle field: icon and placeholder label.
class NoteView : public platform::ui::View {
public:
    NoteView();
    ~NoteView() override;

    const std::shared_ptr<platform::ui::ImageView>& searchIconView() const { return searchIconView_; }
    const std::shared_ptr<platform::ui::Label>& searchPlaceholder() const { return searchPlaceholder_; }
    const platform::Rect& originFrame() const { return originFrame_; }

    void setSearchIconViewPlaceholder(const platform::Image& image, const std::string& placeholder);
    // The idle layout, centred in a bar of reference width `width`.
    void updateFrameWith(double width);
    void hideLabel(bool hidden);
    platform::Size sizeWithFont(const platform::Font& font, platform::Size maxSize) const;

private:
    std::shared_ptr<platform::ui::ImageView> searchIconView_;
    std::shared_ptr<platform::ui::Label> searchPlaceholder_;
    platform::Rect originFrame_;
};

class KestoRawSearchBar : public platform::ui::View, public platform::ui::TextFieldDelegate {
public:
    static constexpr double kHeight = 29;

    using TextCallBack = std::function<void(const std::string&)>;
    using CallBack = std::function<void()>;
    using ShouldBeginCallBack = std::function<bool()>;

    // Use the factories.
    KestoRawSearchBar();
    ~KestoRawSearchBar() override;

    static std::shared_ptr<KestoRawSearchBar> makeRawSearchBar();
    // The process-wide bar.
    static std::shared_ptr<KestoRawSearchBar> shareRawSearchBar();

    const std::shared_ptr<platform::ui::TextField>& textField() const { return textField_; }
    const std::shared_ptr<platform::ui::Button>& cancelBtn() const { return cancelBtn_; }
    const std::shared_ptr<NoteView>& noteView() const { return noteView_; }
    // Null until the first activation.
    const std::shared_ptr<platform::ui::Control>& cancelControl() const { return cancelControl_; }
    double searchBarWidth() const { return searchBarWidth_; }
    platform::Size cancelBtnRealSize() const { return cancelBtnRealSize_; }

    void setSearchIconViewPlaceholder(const platform::Image& image, const std::string& placeholder);
    std::string searchBarText() const;
    // Calls no callback.
    void setSearchBarText(std::string text);
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void setTextFieldBackgroudColor(platform::Color color);
    void setCancelBtnTittleColor(platform::Color color);

    void setSearchTextChangedCallBack(TextCallBack callback) { textChangeCallBack_ = std::move(callback); }
    void setSearchBarActiveCallBack(CallBack callback) { searchbarActiveCallBack_ = std::move(callback); }
    void setSearchBarDidTapSearchCallBack(TextCallBack callback) { tapSearchCallBack_ = std::move(callback); }
    void setCancelSearchBtnClickCallBack(CallBack callback) { cancelBtnClickCallBack_ = std::move(callback); }
    void setSearchBarShouldBeginEditingCallBack(ShouldBeginCallBack callback) {
        shouldBeginEditCallBack_ = std::move(callback);
    }
    void resetCallBackState();

    // As a tap on cancel: the cancel callback, then the idle transition.
    void cancelSearch() { onCancelSearch(); }
    void onCancelSearch();
    // The idle transition without the cancel callback; clears the callbacks.
    void resetNormalFrame();

    // Lays the bar out again when the reference width changes.
    void resetToWidth(double width);
    void updateFrame();
    void setActiveControlsFrame();
    void setNormalControlsFrame();
    platform::Size sizeWithFont(const platform::Font& font, platform::Size maxSize) const;

    void layoutSubviews() override;

    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    // Refused while the field is empty: the search key is disabled then.
    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    void textChange();

private:
    void init();
    void activePhase2();

    std::shared_ptr<platform::ui::TextField> textField_;
    std::shared_ptr<platform::ui::Button> cancelBtn_;
    std::shared_ptr<NoteView> noteView_;
    std::shared_ptr<platform::ui::Control> cancelControl_;
    double searchBarWidth_ = 0;
    platform::Size cancelBtnRealSize_;
    TextCallBack textChangeCallBack_;
    CallBack searchbarActiveCallBack_;
    TextCallBack tapSearchCallBack_;
    CallBack cancelBtnClickCallBack_;
    ShouldBeginCallBack shouldBeginEditCallBack_;
};

class KestoSearchBar : public platform::ui::View {
public:
    static constexpr double kHeight = 44;

    // Use the factories.
    explicit KestoSearchBar(std::shared_ptr<KestoRawSearchBar> rawSearchBar);
    ~KestoSearchBar() override;

    // A strip hosting the shared raw bar (taken from the strip that held it).
    static std::shared_ptr<KestoSearchBar> make();
    // A strip with a raw bar of its own.
    static std::shared_ptr<KestoSearchBar> makeSearchBar();
    // The process-wide strip.
    static std::shared_ptr<KestoSearchBar> shareSearchBar();

    const std::shared_ptr<KestoRawSearchBar>& rawSearchBar() const { return rawSearchBar_; }
    double verticalOffset() const { return verticalOffset_; }
    void setVerticalOffset(double y);

    void cancelSearch();
    void setSearchTextChangedCallBack(KestoRawSearchBar::TextCallBack callback);
    void setSearchBarActiveCallBack(KestoRawSearchBar::CallBack callback);
    void setSearchBarDidTapSearchCallBack(KestoRawSearchBar::TextCallBack callback);
    void setCancelSearchBtnClickCallBack(KestoRawSearchBar::CallBack callback);
    void setSearchBarShouldBeginEditingCallBack(KestoRawSearchBar::ShouldBeginCallBack callback);
    void setSearchIconViewPlaceholder(const platform::Image& image, const std::string& placeholder);
    void setTextFieldBackgroudColor(platform::Color color);
    void setCancelBtnTittleColor(platform::Color color);
    std::string searchBarText() const;
    void setSearchBarText(std::string text);
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void layoutSubviews() override;

private:
    std::shared_ptr<KestoRawSearchBar> rawSearchBar_;
    double verticalOffset_ = 0;
};
