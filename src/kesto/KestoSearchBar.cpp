/*
 * Builds the search field from layered views and moves it between an idle and an active layout.
 * NoteView draws the icon and placeholder over the text field; KestoRawSearchBar owns both, adds
 * the cancel button and acts as the field's delegate. When editing begins, a delegate call starts
 * a two-step animation; a tap on the cancel control runs the owner's callback and then the idle
 * transition. The layouts derive from searchBarWidth_, and the overlay's idle place is kept in its
 * originFrame_. KestoSearchBar forwards calls to its raw bar and centres it vertically.
 */
#include "kesto/KestoSearchBar.h"

#include "kesto/KestoUEDConfig.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using platform::Color;
using platform::Font;
using platform::Rect;
using platform::Size;
using platform::ui::AnimationOptions;
using platform::ui::Screen;
using platform::ui::View;

namespace {

const Color kFieldColor = Color::rgb(227, 228, 230);
constexpr const char* kPlaceholder = "搜索";

Size measure(const std::string& text, const Font& font, Size maxSize) {
    platform::TextStyle style;
    style.font = font;
    return platform::measureText(text, style, maxSize);
}

// The screen's height when it is narrower than `width`, else its width.
double referenceWidth(double width) {
    // On a 375 by 667 screen, widths of 300 and 375 both give 375, while 667 gives 667. The result
    // is one of the screen's two sides, even when the width passed in matches neither.
    const Rect screen = Screen::main().bounds();
    return screen.width() < width ? screen.height() : screen.width();
}

}  // namespace

// --- NoteView ---

NoteView::NoteView()
    : searchIconView_(std::make_shared<platform::ui::ImageView>(Rect{8, 7.5, 14, 14})),
      searchPlaceholder_(std::make_shared<platform::ui::Label>()) {
    // The icon is 14 high at y 7.5, which centres it in the 29-high bar, and it ends at x 22,
    // leaving 8 before the label at x 30. The label gets its frame only in updateFrameWith.
    setBackgroundColor(kFieldColor);
    searchIconView_->setBackgroundColor(Color::clear());
    searchPlaceholder_->setText("seacrch");
    searchPlaceholder_->setTextColor(Color::rgb(153, 153, 153));
    searchPlaceholder_->setFont(Font::system(13));
    searchPlaceholder_->setTextAlignment(platform::TextAlignment::Center);
    addSubview(searchIconView_);
    addSubview(searchPlaceholder_);
}

NoteView::~NoteView() = default;

// Changes content only. The frames come from updateFrameWith, which measures the label's text, so
// KestoRawSearchBar::init sets the placeholder before its first layout.
void NoteView::setSearchIconViewPlaceholder(const platform::Image& image, const std::string& placeholder) {
    searchIconView_->setImage(image);
    searchPlaceholder_->setText(placeholder);
    bringSubviewToFront(searchIconView_.get());
}

// With a reference width of 375 and a text 26 wide, c is 56 and x is (375 - 56 - 16) / 2 = 151.5.
// The 16 stands for the bar's margins of 8 on each side, so the overlay is centred in the 359-wide
// bar.
void NoteView::updateFrameWith(double width) {
    const double a = referenceWidth(width);
    const Size text = sizeWithFont(searchPlaceholder_->font(), {a - 96, 14});
    const double c = text.width + 30;
    setFrame({(a - c - 16) / 2, 0, c, KestoRawSearchBar::kHeight});
    layer()->setCornerRadius(5);
    // Remembered because activation moves the overlay to x 0; setNormalControlsFrame returns it to
    // this frame.
    originFrame_ = frame();
    searchPlaceholder_->setFrame({30, (KestoRawSearchBar::kHeight - text.height) / 2, text.width, text.height});
}

void NoteView::hideLabel(bool hidden) { searchPlaceholder_->setHidden(hidden); }

Size NoteView::sizeWithFont(const Font& font, Size maxSize) const {
    return measure(searchPlaceholder_->text(), font, maxSize);
}

// --- KestoRawSearchBar ---

KestoRawSearchBar::KestoRawSearchBar() = default;

KestoRawSearchBar::~KestoRawSearchBar() = default;

// init cannot run in the constructor, because it calls shared_from_this(), which needs an existing
// shared_ptr owner. A bar built without this factory has no subviews, and methods such as
// searchBarText dereference them.
std::shared_ptr<KestoRawSearchBar> KestoRawSearchBar::makeRawSearchBar() {
    auto bar = std::make_shared<KestoRawSearchBar>();
    bar->init();
    return bar;
}

std::shared_ptr<KestoRawSearchBar> KestoRawSearchBar::shareRawSearchBar() {
    // Allocated on first use and never deleted, so the bar is not torn down during static
    // destruction.
    static const auto* shared = new std::shared_ptr<KestoRawSearchBar>(makeRawSearchBar());
    return *shared;
}

void KestoRawSearchBar::init() {
    // Starting from the screen width lets the first layoutSubviews return early when the reference
    // width is the same.
    searchBarWidth_ = Screen::main().bounds().width();
    setBackgroundColor(Color::clear());
    layer()->setCornerRadius(5);
    setClipsToBounds(true);

    textField_ = std::make_shared<platform::ui::TextField>();
    textField_->setDelegate(std::static_pointer_cast<KestoRawSearchBar>(shared_from_this()));
    textField_->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    textField_->layer()->setCornerRadius(5);
    textField_->setFont(Font::system(13));
    textField_->setBackgroundColor(kFieldColor);
    // The bar owns the field and the field holds this action, so capturing a shared_ptr here would
    // form a cycle and keep the bar alive.
    const std::weak_ptr<KestoRawSearchBar> weakSelf = std::static_pointer_cast<KestoRawSearchBar>(shared_from_this());
    textField_->addAction("textChange:", platform::ui::ControlEvents::EditingChanged,
                          [weakSelf](platform::ui::Control&, const platform::ui::Event*) {
                              if (auto self = weakSelf.lock()) self->textChange();
                          });
    addSubview(textField_);
    textField_->resignFirstResponder();

    noteView_ = std::make_shared<NoteView>();
    // The overlay lies above the field; with interaction off, taps pass through it to the field
    // and start editing.
    noteView_->setUserInteractionEnabled(false);
    addSubview(noteView_);

    // No action is attached to this button here; taps are taken by cancelControl_, which
    // activePhase2 lays over it.
    cancelBtn_ = std::make_shared<platform::ui::Button>();
    cancelBtn_->setTitle("取消");
    cancelBtn_->titleLabel()->setFont(Font::system(15));
    cancelBtn_->setTitleColor(Color::rgb(51, 51, 51));
    cancelBtn_->setBackgroundColor(Color::clear());
    cancelBtn_->layer()->setCornerRadius(0);
    addSubview(cancelBtn_);

    setSearchIconViewPlaceholder(platform::Image::named(KestoUEDConfig::instanceConfig().KestoSearchBarSearchIcon()),
                                 kPlaceholder);
    updateFrame();
}

void KestoRawSearchBar::setSearchIconViewPlaceholder(const platform::Image& image, const std::string& placeholder) {
    noteView_->setSearchIconViewPlaceholder(image, placeholder);
}

std::string KestoRawSearchBar::searchBarText() const { return textField_->text(); }

void KestoRawSearchBar::setSearchBarText(std::string text) { textField_->setText(std::move(text)); }

bool KestoRawSearchBar::becomeFirstResponder() { return textField_->becomeFirstResponder(); }

bool KestoRawSearchBar::resignFirstResponder() { return textField_->resignFirstResponder(); }

// Both views take the colour because the overlay lies on the field when idle and shows beside it
// when active; otherwise a patch of the old colour would remain.
void KestoRawSearchBar::setTextFieldBackgroudColor(Color color) {
    textField_->setBackgroundColor(color);
    noteView_->setBackgroundColor(color);
}

void KestoRawSearchBar::setCancelBtnTittleColor(Color color) { cancelBtn_->setTitleColor(color); }

// This also drops the should-begin check, so editing then starts without asking. An owner that
// goes on using the bar has to set its callbacks again.
void KestoRawSearchBar::resetCallBackState() {
    textChangeCallBack_ = nullptr;
    searchbarActiveCallBack_ = nullptr;
    tapSearchCallBack_ = nullptr;
    cancelBtnClickCallBack_ = nullptr;
    shouldBeginEditCallBack_ = nullptr;
}

void KestoRawSearchBar::onCancelSearch() {
    // The callback runs while the typed text is still in the field, so the owner can read
    // searchBarText() from it; the next call clears the text.
    if (cancelBtnClickCallBack_) cancelBtnClickCallBack_();
    setNormalControlsFrame();
}

void KestoRawSearchBar::resetNormalFrame() {
    setNormalControlsFrame();
    resetCallBackState();
    textField_->resignFirstResponder();
}

void KestoRawSearchBar::resetToWidth(double width) {
    const double w = referenceWidth(width);
    // layoutSubviews comes through here, and updateFrame clears the text and ends editing. Without
    // this early return, a layout pass at an unchanged width would wipe what the user has typed.
    if (w == searchBarWidth_) return;
    searchBarWidth_ = w;
    updateFrame();
}

// A full relayout goes back to idle. With w 375 the bar spans x 8 to 367, and the cancel button
// waits at x 385 in the bar's own coordinates, beyond its width of 359, where clipping hides it.
void KestoRawSearchBar::updateFrame() {
    setNormalControlsFrame();
    const double w = searchBarWidth_;
    // This puts y back to 0; a hosting KestoSearchBar centres the bar again in its layoutSubviews.
    setFrame({8, 0, w - 16, kHeight});
    textField_->setFrame({0, 0, w - 16, kHeight});
    // Kept for activePhase2, which derives the shortened field's width and the button's place from
    // it.
    cancelBtnRealSize_ = sizeWithFont(cancelBtn_->titleLabel()->font(), {50, kHeight});
    cancelBtn_->setFrame({w + 10, 0, cancelBtnRealSize_.width, cancelBtnRealSize_.height});
    noteView_->updateFrameWith(w);
}

// First step of activation, started by textFieldDidBeginEditing. At the back, the overlay is
// covered by the field; its icon shows again once activePhase2 moves the field to x 30, past the
// icon's right edge at 22.
void KestoRawSearchBar::setActiveControlsFrame() {
    sendSubviewToBack(noteView_.get());
    noteView_->hideLabel(true);
    textField_->becomeFirstResponder();
    const std::weak_ptr<KestoRawSearchBar> weakSelf = std::static_pointer_cast<KestoRawSearchBar>(shared_from_this());
    View::animateKeyframes(
        0.05, 0, AnimationOptions::CurveEaseIn,
        [this] {
            View::addKeyframe(0, 1, [this] {
                Rect f = noteView_->frame();
                f.origin.x = 0;
                noteView_->setFrame(f);
            });
        },
        [weakSelf](bool) {
            // Starting the second step from the completion handler makes the icon's slide come
            // before the field shrinks. The weak pointer lets the bar be released in between.
            if (auto self = weakSelf.lock()) self->activePhase2();
        });
}

// With searchBarWidth_ 375 and a cancel title 30 wide, tw is 375 - 30 - 56 = 289. The field then
// spans 30 to 319 and the button 329 to 359, flush with the bar's right edge. The 56 is made up of
// 30 before the field, a gap of 10 and the bar's margins of 16.
void KestoRawSearchBar::activePhase2() {
    const double cw = cancelBtnRealSize_.width, ch = cancelBtnRealSize_.height;
    const double tw = searchBarWidth_ - cw - 56;
    View::animateKeyframes(0.3, 0, AnimationOptions::CurveEaseOut, [this, tw, cw, ch] {
        View::addKeyframe(0, 1, [this, tw, cw, ch] {
            const Rect field = textField_->frame();
            textField_->setFrame({30, field.y(), tw, field.height()});
            cancelBtn_->setFrame({tw + 40, (kHeight - ch) / 2, cw, ch});
            // The overlay's label is hidden by now, so the field shows the same placeholder itself
            // while it is empty.
            textField_->setPlaceholder(noteView_->searchPlaceholder()->text());
            // Created on the first activation and reused afterwards; a new one each time would
            // pile up controls that all report a cancel.
            if (!cancelControl_) {
                cancelControl_ = std::make_shared<platform::ui::Control>();
                const std::weak_ptr<KestoRawSearchBar> weakSelf =
                    std::static_pointer_cast<KestoRawSearchBar>(shared_from_this());
                cancelControl_->addAction("onCancelSearch:", platform::ui::ControlEvents::TouchUpInside,
                                          [weakSelf](platform::ui::Control&, const platform::ui::Event*) {
                                              if (auto self = weakSelf.lock()) self->onCancelSearch();
                                          });
                addSubview(cancelControl_);
            }
            const Rect b = bounds();
            // With tw 289 in a 359-wide bar this covers 319 to 359 at full height, so the gap
            // before the title takes taps too.
            cancelControl_->setFrame({tw + 30, 0, b.width() - tw - 30, b.height()});
            cancelControl_->setHidden(false);
        });
    });
}

// Runs for a cancel, for resetNormalFrame and for each updateFrame. The field and button keep
// their current y and height and move only horizontally.
void KestoRawSearchBar::setNormalControlsFrame() {
    bringSubviewToFront(noteView_.get());
    textField_->resignFirstResponder();
    textField_->setText("");
    // The overlay's label shows the placeholder again, so the field's own copy is emptied;
    // otherwise both would be drawn.
    textField_->setPlaceholder("");
    noteView_->hideLabel(false);
    View::animateKeyframes(0.1, 0, AnimationOptions::None, [this] {
        View::addKeyframe(0, 1, [this] {
            const Rect button = cancelBtn_->frame();
            cancelBtn_->setFrame({Screen::main().bounds().width() + 60, button.y(), button.width(), button.height()});
            const Rect field = textField_->frame();
            textField_->setFrame({0, field.y(), searchBarWidth_ - 16, field.height()});
            // The control overlaps the right end of the full-width field, so left visible it would
            // turn taps there into cancels.
            if (cancelControl_) cancelControl_->setHidden(true);
        });
    });
    View::animateKeyframes(0.1, 0, AnimationOptions::CurveEaseIn, [this] {
        View::addKeyframe(0, 1, [this] {
            noteView_->setFrame(noteView_->originFrame());
            noteView_->hideLabel(false);
        });
    });
}

// Measures the cancel title, whereas NoteView's method of the same name measures the placeholder.
Size KestoRawSearchBar::sizeWithFont(const Font& font, Size maxSize) const {
    return measure(cancelBtn_->title(), font, maxSize);
}

void KestoRawSearchBar::layoutSubviews() {
    if (const auto parent = superview()) resetToWidth(parent->bounds().width());
}

bool KestoRawSearchBar::textFieldShouldBeginEditing(platform::ui::TextField& field) {
    // An unset callback allows editing. A callback that returns false stops it, and then neither
    // the active callback nor the animation runs.
    if (shouldBeginEditCallBack_ && !shouldBeginEditCallBack_()) return false;
    field.setReturnKeyType(platform::ui::ReturnKeyType::Search);
    return true;
}

void KestoRawSearchBar::textFieldDidBeginEditing(platform::ui::TextField&) {
    if (searchbarActiveCallBack_) searchbarActiveCallBack_();
    setActiveControlsFrame();
}

// Reports the text but neither ends editing nor leaves the active layout; the owner can do so with
// resignFirstResponder or cancelSearch.
bool KestoRawSearchBar::textFieldShouldReturn(platform::ui::TextField& field) {
    if (field.text().empty()) return false;
    if (tapSearchCallBack_) tapSearchCallBack_(field.text());
    return true;
}

void KestoRawSearchBar::textChange() {
    if (textChangeCallBack_) textChangeCallBack_(textField_->text());
}

// --- KestoSearchBar ---

KestoSearchBar::KestoSearchBar(std::shared_ptr<KestoRawSearchBar> rawSearchBar) : rawSearchBar_(std::move(rawSearchBar)) {
    setBackgroundColor(Color::white());
    addSubview(rawSearchBar_);
}

KestoSearchBar::~KestoSearchBar() = default;

// Strips made here share one raw bar and with it the text and callbacks, so a callback set through
// one strip replaces the one set through another.
std::shared_ptr<KestoSearchBar> KestoSearchBar::make() {
    return std::make_shared<KestoSearchBar>(KestoRawSearchBar::shareRawSearchBar());
}

std::shared_ptr<KestoSearchBar> KestoSearchBar::makeSearchBar() {
    return std::make_shared<KestoSearchBar>(KestoRawSearchBar::makeRawSearchBar());
}

std::shared_ptr<KestoSearchBar> KestoSearchBar::shareSearchBar() {
    static const auto* shared = new std::shared_ptr<KestoSearchBar>(make());
    return *shared;
}

void KestoSearchBar::setVerticalOffset(double y) {
    // Stored as well as applied, because layoutSubviews rebuilds the whole frame from this value
    // and would otherwise undo the move.
    verticalOffset_ = y;
    Rect f = frame();
    f.origin.y = y;
    setFrame(f);
}

// Replaces whatever x, width and height the strip was given. The raw bar lands at y (44 - 29) / 2
// = 7.5, while its x and width stay as KestoRawSearchBar::updateFrame set them.
void KestoSearchBar::layoutSubviews() {
    setFrame({0, verticalOffset_, Screen::main().bounds().width(), kHeight});
    Rect raw = rawSearchBar_->frame();
    raw.origin.y = (bounds().height() - raw.height()) / 2;
    rawSearchBar_->setFrame(raw);
}

// From here on, calls pass straight to the raw bar. Each callback setter replaces the previous
// callback, and an empty one turns that report off.
void KestoSearchBar::cancelSearch() { rawSearchBar_->cancelSearch(); }
void KestoSearchBar::setSearchTextChangedCallBack(KestoRawSearchBar::TextCallBack callback) {
    rawSearchBar_->setSearchTextChangedCallBack(std::move(callback));
}
void KestoSearchBar::setSearchBarActiveCallBack(KestoRawSearchBar::CallBack callback) {
    rawSearchBar_->setSearchBarActiveCallBack(std::move(callback));
}
void KestoSearchBar::setSearchBarDidTapSearchCallBack(KestoRawSearchBar::TextCallBack callback) {
    rawSearchBar_->setSearchBarDidTapSearchCallBack(std::move(callback));
}
void KestoSearchBar::setCancelSearchBtnClickCallBack(KestoRawSearchBar::CallBack callback) {
    rawSearchBar_->setCancelSearchBtnClickCallBack(std::move(callback));
}
void KestoSearchBar::setSearchBarShouldBeginEditingCallBack(KestoRawSearchBar::ShouldBeginCallBack callback) {
    rawSearchBar_->setSearchBarShouldBeginEditingCallBack(std::move(callback));
}
void KestoSearchBar::setSearchIconViewPlaceholder(const platform::Image& image, const std::string& placeholder) {
    rawSearchBar_->setSearchIconViewPlaceholder(image, placeholder);
}
void KestoSearchBar::setTextFieldBackgroudColor(Color color) { rawSearchBar_->setTextFieldBackgroudColor(color); }
void KestoSearchBar::setCancelBtnTittleColor(Color color) { rawSearchBar_->setCancelBtnTittleColor(color); }
std::string KestoSearchBar::searchBarText() const { return rawSearchBar_->searchBarText(); }
void KestoSearchBar::setSearchBarText(std::string text) { rawSearchBar_->setSearchBarText(std::move(text)); }
bool KestoSearchBar::becomeFirstResponder() { return rawSearchBar_->becomeFirstResponder(); }
bool KestoSearchBar::resignFirstResponder() { return rawSearchBar_->resignFirstResponder(); }
