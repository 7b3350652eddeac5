/*
 * Shows a picture with a note under it and passes a tap on the view to a callback. Content and
 * geometry are separate steps: setErrorViewBy() takes image and text from the configuration by
 * type, while updateFrame() sizes the view from the screen once it has a parent. Both
 * updateFrame() and a direct text change end in setNoteText(), which fits the label to its text.
 * The view comes either fresh or as one shared instance.
 */
#include "kesto/KestoEmptyState.h"

#include <algorithm>

#include "kesto/KestoUEDConfig.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using platform::Rect;
using platform::Size;
using platform::ui::Screen;

namespace {

constexpr double kLabelMargin = 15;
constexpr double kLabelMaxHeight = 72;
constexpr double kOneLineHeight = 27;

}  // namespace

KestoEmptyState::KestoEmptyState()
    : noteImageView_(std::make_shared<platform::ui::ImageView>()), noteLabel_(std::make_shared<platform::ui::Label>()) {
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addAction([this](platform::ui::GestureRecognizer& recognizer) {
        if (recognizer.state() == platform::ui::GestureState::Recognized) onTapToRetry();
    });
    addGestureRecognizer(tap);
    noteLabel_->setNumberOfLines(4);
    noteLabel_->setTextColor(platform::Color::rgb(188, 188, 188));
    noteLabel_->setFont(platform::Font::system(18));
    noteLabel_->setTextAlignment(platform::TextAlignment::Center);
    addSubview(noteImageView_);
    addSubview(noteLabel_);
}

KestoEmptyState::~KestoEmptyState() = default;

std::shared_ptr<KestoEmptyState> KestoEmptyState::shareEmptyState() {
    // One instance for the process, never freed; content set by one user stays until the next one
    // changes it.
    static const auto* shared = new std::shared_ptr<KestoEmptyState>(makeEmptyState());
    return *shared;
}

std::shared_ptr<KestoEmptyState> KestoEmptyState::makeEmptyState() { return std::make_shared<KestoEmptyState>(); }

std::shared_ptr<KestoEmptyState> KestoEmptyState::makeEmptyStateWithViewType(std::int64_t type) {
    auto view = makeEmptyState();
    view->setErrorViewBy(type);
    return view;
}

std::shared_ptr<KestoEmptyState> KestoEmptyState::shareEmptyStateWithViewType(std::int64_t type) {
    auto view = shareEmptyState();
    view->setErrorViewBy(type);
    return view;
}

void KestoEmptyState::setErrorViewBy(std::int64_t type) {
    auto& config = KestoUEDConfig::instanceConfig();
    noteImageView_->setImage(platform::Image::named(config.KestoEmptyStateImageAtType(type)));
    // Only the text changes here; the label keeps its old frame until updateFrame() fits it.
    noteLabel_->setText(config.KestoEmptyStateTextAtType(type));
}

void KestoEmptyState::setNoteImageNoteText(std::optional<platform::Image> image, std::optional<std::string> text) {
    // An absent value leaves the current one alone, while a present but empty text does replace
    // the note.
    if (image) noteImageView_->setImage(std::move(*image));
    if (text) setNoteText(*text);
}

Size KestoEmptyState::sizeWithFont(const platform::Font& font, Size maxSize) const {
    platform::TextStyle style;
    style.font = font;
    return platform::measureText(noteLabel_->text(), style, maxSize);
}

void KestoEmptyState::setNoteText(const std::string& text) {
    noteLabel_->setText(text);
    const double screenWidth = Screen::main().bounds().width();
    // Measures the label's own text, so the text has to be set before this.
    const Size size = sizeWithFont(noteLabel_->font(), {screenWidth - 2 * kLabelMargin, kLabelMaxHeight});
    const double x = size.height > kOneLineHeight ? kLabelMargin : (screenWidth - size.width) / 2;
    noteLabel_->setFrame({x, noteLabel_->frame().y(), size.width, size.height});
}

void KestoEmptyState::onTapToRetry() {
    if (tapCallBack_) tapCallBack_();
}

void KestoEmptyState::updateFrame() { updateFrameWithParentView(superview().get()); }

void KestoEmptyState::updateFrameWithParentView(const platform::ui::View* parent) {
    // The parent only decides whether to lay out at all; the sizes come from the screen.
    if (!parent) return;
    const Rect screen = Screen::main().bounds();
    const double w = screen.width(), h = screen.height();
    setFrame({0, 0, w, h - 64});
    // Scales the picture's top with the shorter screen side: 201 on a 375 by 667 screen, and 201 -
    // 64 = 137 when that screen is turned to landscape.
    double y = std::min(w, h) / 375 * 201;
    if (w > h) y -= 64;
    noteImageView_->setFrame({(w - kPictureSide) / 2, y, kPictureSide, kPictureSide});
    noteLabel_->setFrame({kLabelMargin, y + kPictureSide + kLabelMargin, w - 2 * kLabelMargin, kLabelMaxHeight});
    // Has to come last: it keeps the y just given to the label but replaces the full-width frame
    // with one fitted to the text.
    setNoteText(noteLabel_->text());
}
