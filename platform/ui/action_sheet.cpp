/*
 * Shows a list of buttons over the whole screen in a window of its own, either as a panel at the
 * bottom edge or as a card beside an anchor rectangle, and reports the choice to a delegate. Both
 * ways of showing end in present, which builds the views anew from the titles and indices. A tap
 * goes through buttonTapped to the delegate and then to dismissWithClickedButtonIndex, which takes
 * everything down. window_ doubles as the "is shown" state: present returns when it is set, and
 * taps, layout and dismissal do nothing when it is null. The sheet must be owned by a shared_ptr,
 * because self() is used throughout.
 */
#include "action_sheet.h"

#include <algorithm>
#include <utility>

#include "platform/device/device.h"
#include "platform/foundation/interceptors.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace platform::ui {

namespace {

constexpr double kSheetCornerRadius = 4;
// Counts on every side of the title: in a panel 300 wide the text wraps at 272. panelFrame and
// layoutSubviews must measure with the same width, or the rows would not fill the panel exactly.
constexpr double kTitlePadding = 14;
const Color kPanelColor = Color::white(0.97);
const Color kDestructiveColor = Color::rgb(255, 59, 48);
const Color kTitleColor = Color::rgb(143, 142, 148);

}  // namespace

CV_REGISTER_CLASS(ActionSheet, "UIActionSheet", "UIView");

// Indices follow the order of adding: destructive, others, cancel. "Delete", {"Copy", "Move"} and
// "Cancel" give 0, 1, 2 and 3. An empty destructive or cancel title adds no button.
ActionSheet::ActionSheet(std::string title, const std::shared_ptr<ActionSheetDelegate>& delegate,
                         std::string cancelButtonTitle, std::string destructiveButtonTitle,
                         const std::vector<std::string>& otherButtonTitles)
    : title_(std::move(title)), delegate_(delegate) {
    if (!destructiveButtonTitle.empty()) destructiveIndex_ = addButtonWithTitle(std::move(destructiveButtonTitle));
    for (const auto& other : otherButtonTitles) addButtonWithTitle(other);
    if (!cancelButtonTitle.empty()) cancelIndex_ = addButtonWithTitle(std::move(cancelButtonTitle));
}

ActionSheet::~ActionSheet() = default;

// --- Buttons ---

std::int64_t ActionSheet::addButtonWithTitle(std::string title) {
    buttonTitles_.push_back(std::move(title));
    return numberOfButtons() - 1;
}

std::string ActionSheet::buttonTitleAtIndex(std::int64_t index) const {
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[static_cast<std::size_t>(index)] : std::string();
}

// An index outside the present buttons is stored as -1, meaning none, so the button has to be
// added before it is named here.
void ActionSheet::setCancelButtonIndex(std::int64_t index) {
    cancelIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
}

void ActionSheet::setDestructiveButtonIndex(std::int64_t index) {
    destructiveIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
}

// With the destructive button at 0 and cancel at 3 this gives 1; -1 when there is no other button.
std::int64_t ActionSheet::firstOtherButtonIndex() const {
    for (std::int64_t i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_ && i != destructiveIndex_) return i;
    return -1;
}

// --- Views ---

void ActionSheet::build() {
    // Iterates over a copy, since removing a view changes the list of subviews.
    for (const auto& view : std::vector(subviews())) view->removeFromSuperview();
    buttons_.clear();
    panel_ = std::make_shared<View>();
    panel_->setBackgroundColor(Color::clear());
    addSubview(panel_);
    if (!title_.empty()) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setText(title_);
        titleLabel_->setFont(Font::system(13));
        titleLabel_->setTextColor(kTitleColor);
        titleLabel_->setTextAlignment(TextAlignment::Center);
        titleLabel_->setNumberOfLines(0);
        titleLabel_->setBackgroundColor(kPanelColor);
        panel_->addSubview(titleLabel_);
    } else {
        titleLabel_.reset();
    }
    for (std::int64_t i = 0; i < numberOfButtons(); ++i) {
        auto button = std::make_shared<Button>();
        button->setTitle(buttonTitles_[static_cast<std::size_t>(i)]);
        button->setTitleColor(i == destructiveIndex_ ? kDestructiveColor : Control::defaultTintColor());
        button->titleLabel()->setFont(i == cancelIndex_ ? Font::boldSystem(20) : Font::system(20));
        button->setBackgroundColor(kPanelColor);
        button->layer()->setCornerRadius(i == cancelIndex_ ? kSheetCornerRadius : 0);
        // The button is held by the sheet, so its action holds the sheet weakly to avoid a cycle.
        button->addAction("buttonClicked:", ControlEvents::TouchUpInside,
                          [weak = std::weak_ptr<ActionSheet>(self()), i](Control&, const Event*) {
                              if (const auto sheet = weak.lock()) sheet->buttonTapped(i);
                          });
        // The cancel button stands apart, and a card leaves it out.
        if (i == cancelIndex_) {
            if (!asCard_) addSubview(button);
        } else {
            panel_->addSubview(button);
        }
        // The cancel button is kept even when a card does not show it, so that buttons_ and
        // buttonTitles_ share their indices.
        buttons_.push_back(std::move(button));
    }
    panel_->layer()->setCornerRadius(kSheetCornerRadius);
    // The rows have square corners; clipping lets the panel round the outermost ones.
    panel_->setClipsToBounds(true);
}

// Works in the sheet's coordinates, which match the screen's because the window covers it. The
// height is the padded title plus one kButtonHeight for each button except cancel.
Rect ActionSheet::panelFrame() const {
    const double width = asCard_ ? kCardWidth : bounds().width() - 2 * kMargin;
    double height = 0;
    if (titleLabel_) height += titleLabel_->sizeThatFits({width - 2 * kTitlePadding, kUnbounded}).height + 2 * kTitlePadding;
    for (std::int64_t i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_) height += kButtonHeight;
    if (asCard_) {
        const Rect b = bounds();
        // Centred on the anchor but kept kMargin from the edges. The inner max keeps the upper
        // limit from falling under the lower one on a narrow screen, which std::clamp does not
        // allow.
        const double x = std::clamp(anchor_.midX() - width / 2, kMargin, std::max(kMargin, b.width() - width - kMargin));
        // Below the anchor if the card fits there, otherwise above it, but never higher than the
        // top of the screen.
        const bool below = anchor_.maxY() + kMargin + height <= b.height();
        return {x, below ? anchor_.maxY() + kMargin : std::max(0.0, anchor_.minY() - kMargin - height), width, height};
    }
    const double cancel = cancelIndex_ >= 0 ? kButtonHeight + kMargin : 0;
    return {kMargin, bounds().height() - kMargin - cancel - height, width, height};
}

// The panel's top is moved to the bottom edge: with a height of 568 and a top at 400 the offset is
// 168. A card does not slide, so its frame is unchanged.
Rect ActionSheet::hiddenPanelFrame() const {
    const Rect shown = panelFrame();
    if (asCard_) return shown;
    return shown.offsetBy(0, bounds().height() - shown.minY());
}

void ActionSheet::layoutSubviews() {
    // window_ is already null while the sheet is being dismissed, so a layout pass then cannot
    // pull the panel back into place.
    if (!panel_ || !window_) return;
    const Rect frame = panelFrame();
    panel_->setFrame(frame);
    double y = 0;
    if (titleLabel_) {
        const double height = titleLabel_->sizeThatFits({frame.width() - 2 * kTitlePadding, kUnbounded}).height;
        titleLabel_->setFrame({0, 0, frame.width(), height + 2 * kTitlePadding});
        y = titleLabel_->frame().maxY();
    }
    for (std::int64_t i = 0; i < numberOfButtons(); ++i) {
        auto& button = buttons_[static_cast<std::size_t>(i)];
        if (i == cancelIndex_) {
            // The cancel button lies in the sheet and not in the panel, hence the panel's frame as
            // its origin.
            button->setFrame({frame.minX(), frame.maxY() + kMargin, frame.width(), kButtonHeight});
            continue;
        }
        // A hairline of the background between rows.
        button->setFrame({0, y + (y > 0 ? 0.5 : 0), frame.width(), kButtonHeight - (y > 0 ? 0.5 : 0)});
        y += kButtonHeight;
    }
}

// --- Showing and dismissing ---

void ActionSheet::showInView(View& view) {
    Interceptors::run<void(ActionSheet&, View&)>(
        className(), "UIActionSheet::showInView", [](ActionSheet& sheet, View&) { sheet.present(nullptr, true); },
        *this, view);
}

void ActionSheet::showFromRect(const Rect& rect, View& view, bool animated) {
    const auto window = view.window();
    // A card needs a tablet and a window to convert the rectangle through; otherwise the sheet
    // comes up from the bottom.
    if (!Device::isTablet() || !window) return showInView(view);
    const Rect inWindow = view.convertRectToView(rect, nullptr);
    const Point origin = window->convertPointToScreen(inWindow.origin);
    const Rect onScreen{origin, inWindow.size};
    present(&onScreen, animated);
}

void ActionSheet::present(const Rect* screenRect, bool animated) {
    CV_ASSERT_MAIN_THREAD();
    if (window_) return;
    // Set before build and layoutSubviews, which both depend on the mode and the anchor. The
    // rectangle is copied, so the caller's may be a local.
    asCard_ = screenRect != nullptr;
    if (screenRect) anchor_ = *screenRect;
    window_ = std::make_shared<Window>(Screen::main().bounds());
    window_->setWindowLevel(Window::kLevelAlert);
    setFrame(window_->bounds());
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setBackgroundColor(Color::black().withAlpha(asCard_ ? 0 : 0.4));
    // The recognizer stays on the sheet after dismissal, so it is added only once.
    if (gestureRecognizers().empty()) {
        auto outside = std::make_shared<TapGestureRecognizer>();
        outside->addAction([this](GestureRecognizer& recognizer) {
            // Taps on the panel and the buttons are theirs.
            if (hitTest(recognizer.locationInView(this), nullptr).get() == this) tappedOutside();
        });
        // Without this the recognizer could take the touches away from the buttons.
        outside->setCancelsTouchesInView(false);
        addGestureRecognizer(outside);
    }
    build();
    window_->addSubview(self());
    window_->makeKeyAndVisible();
    // Laid out by hand because the panel's frame is read below, before any later layout pass.
    layoutSubviews();
    if (const auto delegate = delegate_.lock()) delegate->willPresentActionSheet(*this);
    // Held weakly and checked again, so a sheet dismissed in the meantime does not report that it
    // was presented.
    const auto presented = [weak = std::weak_ptr<ActionSheet>(self())](bool) {
        const auto sheet = weak.lock();
        if (!sheet || !sheet->isVisible()) return;
        if (const auto delegate = sheet->delegate_.lock()) delegate->didPresentActionSheet(*sheet);
    };
    const Rect shown = panel_->frame();
    const double slide = hiddenPanelFrame().minY() - shown.minY();
    const auto place = [this](double dy) {
        panel_->setFrame(panelFrame().offsetBy(0, dy));
        if (cancelIndex_ >= 0 && !asCard_) {
            auto& cancel = buttons_[static_cast<std::size_t>(cancelIndex_)];
            cancel->setFrame(cancel->frame().offsetBy(0, dy));
        }
    };
    if (!animated) return View::animate(0, [] {}, presented);
    place(slide);
    View::animate(kAnimationDuration, [place, slide] { place(-slide); }, presented);
}

void ActionSheet::buttonTapped(std::int64_t index) {
    if (!window_) return;
    // The delegate may let go of the last reference to the sheet during the call. It may also
    // dismiss the sheet itself; window_ is then null and the dismissal below does nothing.
    const auto keep = self();
    if (const auto delegate = delegate_.lock()) delegate->actionSheetClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

// Counts as a tap on cancel when there is one, even on a card that does not show it. A card
// without one closes with -1 and no click is reported; a bottom sheet without one stays until a
// button is chosen.
void ActionSheet::tappedOutside() {
    if (!window_) return;
    if (cancelIndex_ >= 0)
        buttonTapped(cancelIndex_);
    else if (asCard_)
        dismissWithClickedButtonIndex(-1, true);
}

void ActionSheet::dismissWithClickedButtonIndex(std::int64_t buttonIndex, bool animated) {
    CV_ASSERT_MAIN_THREAD();
    if (!window_) return;
    const auto keep = self();
    // Cleared before the delegate is told, so a dismissal from within its callback returns at once
    // and the will and did calls come once each.
    auto window = std::exchange(window_, nullptr);
    window->setUserInteractionEnabled(false);
    if (const auto delegate = delegate_.lock()) delegate->actionSheetWillDismissWithButtonIndex(*this, buttonIndex);
    // Owns both the sheet and the window, which keeps them alive until the animation has ended.
    auto finish = [keep, window, buttonIndex](bool) {
        keep->removeFromSuperview();
        window->setHidden(true);
        if (const auto delegate = keep->delegate_.lock())
            delegate->actionSheetDidDismissWithButtonIndex(*keep, buttonIndex);
    };
    if (!animated) return finish(true);
    // Measured from where the panel is now, so its top ends at the bottom edge. The cancel button
    // moves by the same distance and keeps its gap; a card fades instead.
    const double slide = asCard_ ? 0 : bounds().height() - panel_->frame().minY();
    View::animate(kAnimationDuration, [this, slide] {
        setAlpha(asCard_ ? 0 : alpha());
        setBackgroundColor(Color::clear());
        panel_->setFrame(panel_->frame().offsetBy(0, slide));
        if (cancelIndex_ >= 0 && !asCard_) {
            auto& cancel = buttons_[static_cast<std::size_t>(cancelIndex_)];
            cancel->setFrame(cancel->frame().offsetBy(0, slide));
        }
    }, finish);
}

}  // namespace platform::ui
