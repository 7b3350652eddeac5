/*
 * Builds the sheet's whole view tree in the constructor, parks it just below the screen, and
 * animates it into a window on request. The factory functions create the object, then attach what
 * needs a finished shared pointer or the caller's callbacks. Titles and colours sit in two arrays
 * with the same indexes, which the table methods read row by row. The cancel button, a tap on the
 * dimmed background and a row tap all end in dismissWithAnimate, which moves the sheet back down,
 * detaches it and runs the cancel callback.
 */
#include "kesto/KestoActionSheet.h"

#include "kesto/KestoUEDConfig.h"
#include "platform/foundation/dispatch.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/index_path.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/window.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::Label;
using platform::ui::View;

namespace {

// Cells have no typed fields for their subviews, so the icon and the label are found again by
// these tags when a cell is reused.
constexpr std::int64_t kIconTag = 100;
constexpr std::int64_t kTextTag = 101;
constexpr const char* kCellIdentifier = "Cell";

Rect screenBounds() { return platform::ui::Screen::main().bounds(); }

}  // namespace

std::shared_ptr<KestoActionSheet> KestoActionSheet::showActionSheetWithNoteTitle(
    const std::optional<std::string>& noteTitle, const Titles& selectTitles, const Titles& selectIcons,
    const std::string& alertTitle, ClickBlock clickAction) {
    auto sheet = createActionSheetWithNoteTitle(noteTitle, selectTitles, selectIcons, alertTitle, std::move(clickAction));
    // Without a key window the sheet is still returned, but it is not on screen and has no
    // background view.
    sheet->show();
    return sheet;
}

std::shared_ptr<KestoActionSheet> KestoActionSheet::showActionSheetWithNoteTitleCancelAction(
    const std::optional<std::string>& noteTitle, const Titles& selectTitles, const Titles& selectIcons,
    const std::string& alertTitle, ClickBlock clickAction, CancelBlock cancelAction) {
    auto sheet = createActionSheetWithNoteTitle(noteTitle, selectTitles, selectIcons, alertTitle, std::move(clickAction));
    // Set before showing, so the callback is in place for the first possible dismissal. After a
    // row tap it runs too, following the click callback.
    sheet->setCancelCallBack(std::move(cancelAction));
    sheet->show();
    return sheet;
}

std::shared_ptr<KestoActionSheet> KestoActionSheet::createActionSheetWithNoteTitle(
    const std::optional<std::string>& noteTitle, const Titles& selectTitles, const Titles& selectIcons,
    const std::string& alertTitle, ClickBlock clickAction) {
    auto sheet = initWithNoteTitle(noteTitle, selectTitles, selectIcons, alertTitle);
    sheet->setCliclkCB(std::move(clickAction));
    return sheet;
}

std::shared_ptr<KestoActionSheet> KestoActionSheet::initWithNoteTitle(const std::optional<std::string>& noteTitle,
                                                                      const Titles& selectTitles,
                                                                      const Titles& selectIcons,
                                                                      const std::string& alertTitle) {
    auto sheet = std::make_shared<KestoActionSheet>(Private{}, noteTitle, selectTitles, selectIcons, alertTitle);
    // Connected here and not in the constructor: the table is given shared pointers to the sheet,
    // and none exists until make_shared has returned.
    sheet->tableView_->setDataSource(sheet);
    sheet->tableView_->setDelegate(sheet);
    return sheet;
}

KestoActionSheet::KestoActionSheet(Private, const std::optional<std::string>& noteTitle, const Titles& selectTitles,
                                   const Titles& selectIcons, const std::string& alertTitle)
    : noteTitle_(noteTitle) {
    auto& config = KestoUEDConfig::instanceConfig();
    const double row = defaultCellRowHeight_;
    HaveAlert_ = stringValid(alertTitle);
    // Each title is pushed together with its colour, so both arrays keep the same length and one
    // row index serves both. The alert title goes last: after three options its index is 3, and
    // that is what the click callback receives.
    for (const auto& title : selectTitles) {
        tableTitleArray_.push_back(title);
        colorArray_.push_back(config.KestoNormalTextColor());
    }
    if (HaveAlert_) {
        tableTitleArray_.push_back(alertTitle);
        colorArray_.push_back(config.KestoAlertTextColor());
    }
    iconArray_ = selectIcons;

    const double s = scale();
    const Rect screen = screenBounds();
    const double sheetWidth = screen.width() - 20 * s;
    const auto rows = static_cast<double>(tableTitleArray_.size());
    // The extra row is the cancel button, and the two gaps of 10 * s lie above and below it. With
    // s = 1, four rows give 5 * 44 + 20 = 240.
    double height = (rows + 1) * row + 2 * 10 * s;

    double blockHeight = 0;
    if (noteTitle_) {
        platform::TextStyle style;
        style.font = platform::Font::system(13);
        style.lineBreakMode = platform::LineBreakMode::CharWrap;
        // Measured with the label's own font size and width but no height limit. A result of 20 or
        // more counts as wrapped, and the block grows from 44 to 64 to hold two lines.
        const bool wraps = platform::measureText(*noteTitle_, style, {sheetWidth - 30, platform::kUnbounded}).height >= 20;
        blockHeight = wraps ? row + 20 : row;
        height += blockHeight;

        titleLabelContainerView_ = std::make_shared<View>(Rect{0, 0, sheetWidth, blockHeight});
        titleLabelContainerView_->setBackgroundColor(Color::white());
        noteTitleLabel_ = std::make_shared<Label>(Rect{15, 0, sheetWidth - 30, blockHeight});
        noteTitleLabel_->setNumberOfLines(2);
        noteTitleLabel_->setFont(platform::Font::system(13));
        noteTitleLabel_->setTextColor(config.KestoNoteTextColor());
        noteTitleLabel_->setTextAlignment(platform::TextAlignment::Center);
        if (wraps) noteTitleLabel_->setLineSpacing(3);
        noteTitleLabel_->setText(*noteTitle_);
        titleLabelContainerView_->addSubview(noteTitleLabel_);
        auto separator = std::make_shared<View>(Rect{0, blockHeight - 0.5, sheetWidth, 0.5});
        separator->setBackgroundColor(config.KestoSeparatorColor());
        titleLabelContainerView_->addSubview(separator);
    }
    // Kept apart from the frame, whose height drops to 0 on a row tap; showing and dismissing both
    // take the full height from here.
    viewHeight_ = height;
    setFrame({10 * s, screen.height(), sheetWidth, height});
    setBackgroundColor(Color::clear());

    // Under a note title the table starts 2 points before the block ends; the block is added last
    // and covers the overlap. With a one-line title and four rows at s = 1, the block ends at 44,
    // the table spans 42 to 218, and the cancel button starts at 284 - 44 - 10 = 230.
    tableView_ = std::make_shared<platform::ui::TableView>(
        Rect{0, noteTitle_ ? blockHeight - 2 : 0, sheetWidth, rows * row});
    tableView_->setBackgroundColor(Color::black());
    tableView_->setSeparatorColor(config.KestoSeparatorColor());
    tableView_->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::SingleLine);
    // The table is exactly as tall as its rows, so there is nothing to scroll.
    tableView_->setScrollEnabled(false);
    tableView_->setSeparatorInset({});

    cancelBtn_ = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{0, height - row - 10 * s, sheetWidth, row});
    cancelBtn_->setTitle("取消");
    cancelBtn_->titleLabel()->setFont(platform::Font::system(20));
    cancelBtn_->setTitleColor(config.KestoNormalTextColor());
    cancelBtn_->setBackgroundColor(Color::white());
    cancelBtn_->layer()->setCornerRadius(4);
    // The sheet owns this button, so the action holds a bare pointer. A shared one would make the
    // sheet own itself, and it would not be freed.
    cancelBtn_->addAction("cancelBtnClick", platform::ui::ControlEvents::TouchUpInside,
                          [this](platform::ui::Control&, const platform::ui::Event*) { dismissWithAnimate(true); });

    addSubview(cancelBtn_);
    addSubview(tableView_);
    if (titleLabelContainerView_) addSubview(titleLabelContainerView_);
}

KestoActionSheet::~KestoActionSheet() = default;

// 1 on a screen 375 points wide, 1.104 at 414. It affects the side margins and the gaps around the
// cancel button; row heights and fonts stay fixed.
double KestoActionSheet::scale() const { return screenBounds().width() / 375; }

void KestoActionSheet::show() { showWithSuperView(platform::ui::Window::keyWindow()); }

void KestoActionSheet::showWithSuperView(const std::shared_ptr<platform::ui::Window>& window) {
    if (!window) return;
    // Held weakly: the window owns the sheet as a subview, so a strong pointer back would close a
    // cycle.
    originalWindow_ = window;
    const Rect screen = screenBounds();
    backgroundView_ = std::make_shared<View>(Rect{{0, 0}, screen.size});
    backgroundView_->setBackgroundColor(Color::black());
    backgroundView_->setAlpha(0.5);
    backgroundView_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    backgroundView_->setCenter(window->center());
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addAction([this](platform::ui::GestureRecognizer& recognizer) {
        if (recognizer.state() == platform::ui::GestureState::Recognized) dismissWithAnimate(true);
    });
    backgroundView_->addGestureRecognizer(tap);
    // The background goes in first, so the sheet lies above it and taps on the sheet do not reach
    // the dismissing gesture.
    window->addSubview(backgroundView_);
    window->addSubview(std::static_pointer_cast<View>(shared_from_this()));
    window->makeKeyAndVisible();

    const double s = scale();
    View::animate(0.3, [this, s, screen] {
        // Only y differs from the starting frame: on a screen 667 points high, a 240-point sheet
        // rises from 667 to 427.
        setFrame({10 * s, screen.height() - viewHeight_, screen.width() - 20 * s, viewHeight_});
        for (const auto& layer : {tableView_->layer(), this->layer()}) {
            layer->setCornerRadius(4);
            // Clipping does more than round the corners. When a row tap sets the sheet's height to
            // 0, it also hides the title block and the cancel button, whose own frames do not
            // change.
            layer->setMasksToBounds(true);
        }
    });
}

void KestoActionSheet::dismissWithAnimate(bool animated) {
    // Keeps the sheet alive until the completion has run, since leaving the window may drop its
    // last other owner. This needs a sheet already held by a shared pointer, as the factories
    // provide.
    const auto self = std::static_pointer_cast<KestoActionSheet>(shared_from_this());
    const double s = scale();
    const Rect screen = screenBounds();
    View::animate(
        animated ? 0.2 : 0,
        [this, s, screen] {
            if (backgroundView_) backgroundView_->setBackgroundColor(Color::clear());
            setFrame({10 * s, screen.height(), screen.width() - 20 * s, viewHeight_});
        },
        [self](bool) {
            if (self->backgroundView_) {
                self->backgroundView_->setHidden(true);
                self->backgroundView_->removeFromSuperview();
                self->backgroundView_.reset();
            }
            self->removeFromSuperview();
            if (auto window = self->originalWindow_.lock()) window->setWindowLevel(platform::ui::Window::kLevelNormal);
            // Called last, when the sheet and its background have left the window, so a view put
            // up by the callback does not share the window with them.
            if (self->cancelCallBack_) self->cancelCallBack_();
        });
}

std::int64_t KestoActionSheet::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(tableTitleArray_.size());
}

std::optional<double> KestoActionSheet::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                         const platform::ui::IndexPath&) {
    return defaultCellRowHeight_ == 0 ? 44 : defaultCellRowHeight_;
}

std::shared_ptr<platform::ui::TableViewCell> KestoActionSheet::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell(kCellIdentifier);
    // The fixed parts are made once per new cell. Whatever depends on the row is set below on
    // every request, because a reused cell still carries its former row's content.
    if (!cell) {
        cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCell::Style::Default, kCellIdentifier);
        auto icon = std::make_shared<Button>();
        icon->setTag(kIconTag);
        cell->contentView()->addSubview(icon);
        auto label = std::make_shared<Label>();
        label->setTag(kTextTag);
        label->setFont(platform::Font::system(20));
        label->setLineBreakMode(platform::LineBreakMode::TruncateTail);
        cell->contentView()->addSubview(label);
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    auto icon = std::static_pointer_cast<Button>(cell->contentView()->viewWithTag(kIconTag));
    auto label = std::static_pointer_cast<Label>(cell->contentView()->viewWithTag(kTextTag));
    label->setText(tableTitleArray_[row]);
    label->setTextColor(colorArray_[row]);
    const double width = frame().width();
    const double height = defaultCellRowHeight_;
    if (!iconArray_.empty()) {
        icon->setHidden(false);
        icon->setFrame({10, 7, 30, 30});
        // There may be fewer icons than rows. With two icons, two options and an alert row, row 2
        // gets an empty image, which also clears a reused one, and its text still starts at 50, in
        // line with the others.
        icon->setBackgroundImage(row < iconArray_.size() ? platform::Image::named(iconArray_[row]) : platform::Image());
        label->setTextAlignment(platform::TextAlignment::Left);
        label->setFrame({50, 0, width - 68, height});
    } else {
        icon->setHidden(true);
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setFrame({8, 0, width - 16, height});
    }
    return cell;
}

void KestoActionSheet::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                                        const platform::ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Both frames collapse before the click callback runs, so the sheet takes no space while the
    // caller's code works.
    Rect collapsed = frame();
    collapsed.size.height = 0;
    setFrame(collapsed);
    Rect table = tableView_->frame();
    table.size.height = 0;
    tableView_->setFrame(table);
    if (cliclkCB_) cliclkCB_(indexPath.row);
    // Deferred to a later turn of the main queue, so the callback and this table call return
    // before the sheet is taken down. The captured pointer keeps the sheet alive until then. It is
    // already collapsed, so the dismissal is not animated.
    platform::DispatchQueue::main()->async(
        [self = std::static_pointer_cast<KestoActionSheet>(shared_from_this())] { self->dismissWithAnimate(false); });
}
