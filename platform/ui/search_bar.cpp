#include "platform/ui/search_bar.h"

#include <algorithm>

#include "platform/foundation/interceptors.h"
#include "platform/graphics/context.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/text_field.h"

namespace platform::ui {

CV_REGISTER_CLASS(SearchBar, "UISearchBar", "UIView");

namespace {

constexpr double kMargin = 8;
constexpr double kFieldHeight = 28;
constexpr double kSlideDuration = 0.25;
const Color kDefaultBarColor = Color::rgb(201, 201, 206);

}   // namespace

// Passes the field's delegate calls on to the bar's delegate.
class SearchBar::FieldDelegate final : public TextFieldDelegate {
public:
    explicit FieldDelegate(SearchBar& bar) : bar_(bar) {}

    bool textFieldShouldBeginEditing(TextField&) override {
        const auto d = bar_.delegate();
        return !d || d->searchBarShouldBeginEditing(bar_);
    }
    void textFieldDidBeginEditing(TextField&) override {
        Interceptors::run<void(SearchBar&)>(
            bar_.className(), "UISearchBar::textDidBeginEditing",
            [](SearchBar& bar) {
                if (const auto d = bar.delegate()) d->searchBarTextDidBeginEditing(bar);
            },
            bar_);
    }
    bool textFieldShouldEndEditing(TextField&) override {
        const auto d = bar_.delegate();
        return !d || d->searchBarShouldEndEditing(bar_);
    }
    void textFieldDidEndEditing(TextField&) override {
        if (const auto d = bar_.delegate()) d->searchBarTextDidEndEditing(bar_);
    }
    bool textFieldShouldChangeCharacters(TextField&, TextRange range, const std::string& replacement) override {
        const auto d = bar_.delegate();
        return !d || d->searchBarShouldChangeTextInRange(bar_, range, replacement);
    }
    bool textFieldShouldReturn(TextField&) override {
        if (const auto d = bar_.delegate()) d->searchBarSearchButtonClicked(bar_);
        return true;
    }

private:
    SearchBar& bar_;   // owns this
};

SearchBar::SearchBar() : SearchBar(Rect{0, 0, 320, kHeight}) {}

SearchBar::SearchBar(const Rect& frame)
    : View(frame),
      fieldDelegate_(std::make_shared<FieldDelegate>(*this)),
      field_(std::make_shared<TextField>()),
      cancelButton_(std::make_shared<Button>(ButtonType::System)),
      scopeBar_(std::make_shared<SegmentedControl>()),
      tintColor_(Color::rgb(0, 122, 255)) {
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setFont(Font::system(14));
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setDelegate(fieldDelegate_);
    field_->addAction("textDidChange", ControlEvents::EditingChanged, [this](Control&, const Event*) {
        if (const auto d = delegate()) d->searchBarTextDidChange(*this, field_->text());
    });
    addSubview(field_);

    cancelButton_->setTitle("取消");
    cancelButton_->titleLabel()->setFont(Font::system(17));
    cancelButton_->addAction("cancel", ControlEvents::TouchUpInside, [this](Control&, const Event*) {
        if (const auto d = delegate()) d->searchBarCancelButtonClicked(*this);
    });
    cancelButton_->setHidden(true);
    addSubview(cancelButton_);

    scopeBar_->addAction("scopeChanged", ControlEvents::ValueChanged, [this](Control&, const Event*) {
        if (const auto d = delegate())
            d->searchBarSelectedScopeButtonIndexDidChange(*this, scopeBar_->selectedSegmentIndex());
    });
    scopeBar_->setHidden(true);
    addSubview(scopeBar_);
}

SearchBar::~SearchBar() { field_->setDelegate(nullptr); }

std::string SearchBar::text() const { return field_->text(); }

void SearchBar::setText(std::string text) { field_->setText(std::move(text)); }

std::string SearchBar::placeholder() const { return field_->placeholder(); }

void SearchBar::setPlaceholder(std::string placeholder) { field_->setPlaceholder(std::move(placeholder)); }

void SearchBar::setShowsCancelButton(bool shows, bool animated) {
    CV_ASSERT_MAIN_THREAD();
    if (shows == showsCancelButton_) return;
    showsCancelButton_ = shows;
    setNeedsLayout();
    if (animated) View::animate(kSlideDuration, [this] { layoutIfNeeded(); });
}

void SearchBar::setScopeButtonTitles(std::vector<std::string> titles) {
    scopeButtonTitles_ = std::move(titles);
    scopeBar_->removeAllSegments();
    for (const auto& title : scopeButtonTitles_)
        scopeBar_->insertSegmentWithTitle(title, scopeBar_->numberOfSegments());
    if (!scopeButtonTitles_.empty()) scopeBar_->setSelectedSegmentIndex(0);
    setNeedsLayout();
}

std::int64_t SearchBar::selectedScopeButtonIndex() const {
    return std::max<std::int64_t>(0, scopeBar_->selectedSegmentIndex());
}

void SearchBar::setSelectedScopeButtonIndex(std::int64_t index) { scopeBar_->setSelectedSegmentIndex(index); }

void SearchBar::setShowsScopeBar(bool shows) {
    showsScopeBar_ = shows;
    setNeedsLayout();
}

void SearchBar::setBarTintColor(std::optional<Color> color) {
    barTintColor_ = color;
    setNeedsDisplay();
}

void SearchBar::setTintColor(Color color) {
    tintColor_ = color;
    cancelButton_->setTintColor(color);
    scopeBar_->setTintColor(color);
}

void SearchBar::setBackgroundImage(Image image) {
    backgroundImage_ = std::move(image);
    setNeedsDisplay();
}

bool SearchBar::resignFirstResponder() { return field_->resignFirstResponder(); }

Size SearchBar::sizeThatFits(Size size) const {
    return {size.width > 0 ? size.width : bounds().width(), kHeight + (scopeBarShown() ? kScopeBarHeight : 0)};
}

void SearchBar::setSearchTextPositionAdjustment(Point offset) {
    searchTextPositionAdjustment_ = offset;
    setNeedsLayout();
}

void SearchBar::setSearchIconImage(Image image) {
    searchIconImage_ = std::move(image);
    setNeedsLayout();
}

void SearchBar::layoutSubviews() {
    const Rect b = bounds();
    double fieldRight = b.width() - kMargin;
    cancelButton_->setHidden(!showsCancelButton_);
    if (showsCancelButton_) {
        const double width = cancelButton_->sizeThatFits({}).width;
        cancelButton_->setFrame({b.width() - kMargin - width, (kHeight - 30) / 2, width, 30});
        fieldRight -= width + kMargin;
    }
    field_->setFrame({kMargin, (kHeight - kFieldHeight) / 2, std::max(0.0, fieldRight - kMargin), kFieldHeight});
    // The icon and the text offset go into the field's left view, which the text starts after.
    const Point shift = searchTextPositionAdjustment_;
    if (searchIconImage_ || shift.x != 0 || shift.y != 0) {
        if (!iconView_) {
            iconView_ = std::make_shared<View>(Rect());
            iconImageView_ = std::make_shared<ImageView>(Rect());
            iconImageView_->setContentMode(ContentMode::Center);
            iconView_->addSubview(iconImageView_);
            field_->setLeftView(iconView_);
        }
        field_->setLeftViewMode(TextFieldViewMode::Never);
        const double start = field_->textRectForBounds(field_->bounds()).minX() - field_->bounds().minX();
        field_->setLeftViewMode(TextFieldViewMode::Always);
        const double iconWidth = searchIconImage_ ? searchIconImage_.size().width : 0;
        iconImageView_->setImage(searchIconImage_);
        iconImageView_->setFrame({start, shift.y, iconWidth, kFieldHeight});
        iconView_->setFrame({0, 0, std::max(0.0, start + iconWidth + shift.x), kFieldHeight});
    }
    scopeBar_->setHidden(!scopeBarShown());
    scopeBar_->setFrame({kMargin, kHeight + (kScopeBarHeight - SegmentedControl::kHeight) / 2,
                         std::max(0.0, b.width() - 2 * kMargin), SegmentedControl::kHeight});
}

void SearchBar::draw(GraphicsContext& context, const Rect&) {
    if (backgroundImage_) {
        context.drawImage(backgroundImage_, bounds());
        return;
    }
    context.setFillColor(barTintColor_.value_or(kDefaultBarColor));
    context.fillRect(bounds());
}

}   // namespace platform::ui
