/*
 * Builds the rows of the file lists and places their texts, and holds a small scrolling toolbar.
 * Both nib builders fill their cell through one shared template, then call awakeFromNib(), which
 * notes the label sizes that later code returns to. On each layout pass ShareFileCell moves the
 * heart, works out how far the texts may reach, and places name, time and size within that, with a
 * separate arrangement for narrow rows. prepareForReuse() has to undo whatever a previous row set,
 * since the same cell object then serves another file.
 */
#include "files/browser/ShareFileCell.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "platform/device/device.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(ShareFileCell, "ShareFileCell", "UITableViewCell");
CV_REGISTER_CLASS(ShareFileCell_StarFile, "ShareFileCell_StarFile", "UITableViewCell");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::Label;

namespace {

// Bits of UIKit's autoresizing mask: 2 stretches a part with its parent, 1 lets the left margin
// grow, so the part keeps its distance from the right edge.
constexpr unsigned kShareCellFlexibleWidth = 2;
constexpr unsigned kShareCellFlexibleLeft = 1;
// The time label's anchor: the name's left edge less the default indent.
constexpr double kShareCellTimeAnchor = 80;

std::shared_ptr<Label> shareCellLabel(const Rect& frame, double size, Color color) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::named("Helvetica", size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

std::shared_ptr<Button> shareCellButton(const Rect& frame, const char* label) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setAccessibilityLabel(label);
    return button;
}

// The parts common to both row layouts, placed for a phone row of 320 × 60.
template <class Cell>
void shareCellBuildParts(Cell& cell) {
    const bool tablet = platform::Device::isTablet();
    const double width = tablet ? 134 : 160;
    auto& content = *cell.contentView();
    cell.setFrame({0, 0, tablet ? 400.0 : 320.0, 60});
    // The parts go into a content view of the layout's own width, as a layout file holds them, so
    // their autoresizing takes them to the row's ends at any width (a table makes its rows as wide
    // as itself, and parts placed at these points in a wider row kept a phone row's places).
    content.setFrame({0, 0, 320, 60});
    cell.customBackground = std::make_shared<platform::ui::View>(Rect(0, 0, 320, 60));
    cell.customBackground->setBackgroundColor(Color::rgb(230, 240, 250));
    cell.customBackground->setHidden(true);
    cell.customBackground->setAutoresizingMask(kShareCellFlexibleWidth);
    content.addSubview(cell.customBackground);
    // Takes the 40 points left of the icon and stays hidden until a list wants tick boxes. The
    // Selected image set here is what setCustomSelected() switches to.
    cell.selectButton = shareCellButton({0, 10, 40, 40}, "选择");
    cell.selectButton->setImage(platform::Image::named("mutil_unselect"));
    cell.selectButton->setImage(platform::Image::named("mutil_selected"), platform::ui::ControlState::Selected);
    cell.selectButton->setHidden(true);
    content.addSubview(cell.selectButton);
    cell.iconView = std::make_shared<RemoteImageView>(Rect(40, 10, 40, 40));
    // The icon is made in code, so its nib hook is called by hand.
    cell.iconView->awakeFromNib();
    // A photo's or video's thumbnail fills the square in its own shape.
    cell.iconView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    cell.iconView->setClipsToBounds(true);
    content.addSubview(cell.iconView);
    // The left edge is derived from kNameTop, so changing that constant moves the name sideways as
    // well as down.
    cell.nameLabel = shareCellLabel({ShareFileCell::kNameTop + 90, ShareFileCell::kNameTop, width, ShareFileCell::kNameHeight},
                                    15, Color::rgb(51, 51, 51));
    content.addSubview(cell.nameLabel);
    cell.prepTimeLabel = shareCellLabel({kShareCellTimeAnchor + 20, 33, 120, 18}, 12, Color::rgb(153, 153, 153));
    // Shrunk to fit beside the size, the date stays readable (10 points); past that it is cut.
    cell.prepTimeLabel->setMinimumScaleFactor(10.0 / 12);
    cell.prepTimeLabel->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    content.addSubview(cell.prepTimeLabel);
    cell.fileSizeLabel = shareCellLabel({220, 33, 60, 18}, 12, Color::rgb(153, 153, 153));
    // At a content width of 375 the extra 55 points go to the left margin and the label moves from
    // 220 to 275; placeTextLines() then takes over when the size has a text.
    cell.fileSizeLabel->setAutoresizingMask(kShareCellFlexibleLeft);
    content.addSubview(cell.fileSizeLabel);
    cell.progressView = std::make_shared<UICircleProgressView>();
    cell.progressView->setFrame({276, 18, 24, 24});
    cell.progressView->setHidden(true);
    content.addSubview(cell.progressView);
    cell.shareLabel = shareCellLabel({220, 10, 60, 18}, 12, Color::rgb(153, 153, 153));
    content.addSubview(cell.shareLabel);
    cell.startFavorite = shareCellButton({240, 10, 40, 40}, "心标");
    cell.startFavorite->setAutoresizingMask(kShareCellFlexibleLeft);
    content.addSubview(cell.startFavorite);
    // Fills the last three points of the 60-point row; the separator at 59, added later, is drawn
    // over its lowest point.
    cell.dlProgressView = std::make_shared<FBProgressView>(Rect(0, 57, 320, 3));
    cell.dlProgressView->setAutoresizingMask(kShareCellFlexibleWidth);
    content.addSubview(cell.dlProgressView);
    cell.playingImgView = std::make_shared<platform::ui::ImageView>();
    cell.playingImgView->setFrame({30, 10, 8, 8});
    content.addSubview(cell.playingImgView);
    cell.lineImgView = std::make_shared<platform::ui::ImageView>();
    cell.lineImgView->setFrame({0, 59, 320, 1});
    cell.lineImgView->setBackgroundColor(Color::rgb(230, 230, 230));
    cell.lineImgView->setAutoresizingMask(kShareCellFlexibleWidth);
    content.addSubview(cell.lineImgView);
    cell.downButton = shareCellButton({280, 10, 40, 40}, "下载");
    cell.downButton->setAutoresizingMask(kShareCellFlexibleLeft);
    content.addSubview(cell.downButton);
}

// Tablets: a clear selected background while editing, none outside.
void shareCellTabletEditingBackground(platform::ui::TableViewCell& cell, bool editing) {
    // On phones nothing changes, so the grey selected background set by ShareFileCell's
    // constructor stays in use.
    if (!platform::Device::isTablet()) return;
    if (editing) {
        auto clear = std::make_shared<platform::ui::View>(cell.bounds());
        clear->setBackgroundColor(Color::clear());
        cell.setSelectedBackgroundView(std::move(clear));
    } else {
        cell.setSelectedBackgroundView(nullptr);
    }
}

}  // namespace

// The file row: select button, icon, name over time and size, heart and download buttons, the
// thin download bar; the list-framework parts (single-select button, heart mark, share texts).
CV_REGISTER_NIB("FileListCell", [](const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<ShareFileCell>();
    shareCellBuildParts(*cell);
    auto& content = *cell->contentView();
    // Runs from 86 to 98, ending two points before the time label's first place at 100.
    cell->heartedIconButton = shareCellButton({kShareCellTimeAnchor + 6, 36, 12, 12}, "已加心标");
    cell->heartedIconButton->setImage(platform::Image::named("heart_press.png"));
    cell->heartedIconButton->setHidden(true);
    content.addSubview(cell->heartedIconButton);
    cell->shareType = shareCellLabel({220, 10, 60, 18}, 12, Color::rgb(111, 113, 121));
    content.addSubview(cell->shareType);
    cell->shareStatus = shareCellLabel({220, 33, 80, 18}, 12, Color::rgb(111, 113, 121));
    content.addSubview(cell->shareStatus);
    // It shares the download button's place.
    cell->addSingleSelectButton({280, 10, 40, 40}, kShareCellFlexibleLeft);
    auto bottom = std::make_shared<platform::ui::View>(Rect(0, 59, 320, 1));
    bottom->setAutoresizingMask(kShareCellFlexibleWidth);
    bottom->setBackgroundColor(Color::rgb(230, 230, 230));
    content.addSubview(bottom);
    cell->bottomLine = bottom;
    // Comes after the parts are built, because it records the labels' frames as the ones to go
    // back to.
    cell->awakeFromNib();
    return platform::ui::Nib::Objects{cell};
});

CV_REGISTER_NIB("ShareFileCell_StarFile", [](const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<ShareFileCell_StarFile>();
    shareCellBuildParts(*cell);
    cell->separatorLine = std::make_shared<platform::ui::View>(Rect(0, 59, 320, 1));
    cell->separatorLine->setBackgroundColor(Color::rgb(230, 230, 230));
    cell->separatorLine->setAutoresizingMask(kShareCellFlexibleWidth);
    cell->contentView()->addSubview(cell->separatorLine);
    // Called last for the same reason as in the file row: the name label must already have its
    // frame.
    cell->awakeFromNib();
    return platform::ui::Nib::Objects{cell};
});

// --- ShareFileCell

ShareFileCell::ShareFileCell(std::string reuseIdentifier) : TableViewCell(Style::Default, std::move(reuseIdentifier)) {
    // Tablets get white backgrounds and no selected background of their own; phones get a light
    // grey one.
    if (platform::Device::isTablet()) {
        setBackgroundColor(Color::white());
        contentView()->setBackgroundColor(Color::white());
    } else {
        auto selected = std::make_shared<platform::ui::View>(bounds());
        selected->setBackgroundColor(Color::rgb(238, 238, 238));
        setSelectedBackgroundView(std::move(selected));
    }
}

ShareFileCell::~ShareFileCell() = default;

// True for 0 and for -16 to -10, both ends included: -10 and -16 are system files, -9 and -17 are
// not. setEditing() leaves the download button of such rows alone.
bool ShareFileCell::isSystemFile(std::int64_t fileId) { return fileId == 0 || (fileId <= -10 && fileId >= -16); }

// The recorded name top feeds the narrow layout, and the recorded time width is what
// prepareForReuse() restores. Run after a layout pass, it would record already adjusted frames.
void ShareFileCell::awakeFromNib() {
    if (platform::Device::isTablet()) {
        if (customBackground) customBackground->setBackgroundColor(Color::white());
        if (backgroundView()) backgroundView()->setBackgroundColor(Color::white());
    }
    if (nameLabel) {
        oriNameLabelTop = nameLabel->frame().origin.y;
        oriNameLabelHigh = nameLabel->frame().size.height;
    }
    if (prepTimeLabel) oriTimeLabelWidth = prepTimeLabel->frame().size.width;
}

void ShareFileCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    // Neither setter calls onSingelSelect, which only a tap does, so resetting the row reports
    // nothing to the list that used it before.
    setSingleSelect(false);
    onSingelSelect = nullptr;
    setSingleSelectEnable(false);
    if (backgroundView()) backgroundView()->setBackgroundColor(Color::white());
    contentView()->setBackgroundColor(Color::white());
    setBackgroundColor(Color::white());
    if (customBackground) customBackground->setBackgroundColor(Color::white());
    if (dlProgressView) dlProgressView->setProgress(0);
    if (selectButton) selectButton->setHidden(true);
    // An empty image keeps the last file's thumbnail from showing in the next row.
    if (iconView) iconView->setImage({});
    for (const auto& label : {fileSizeLabel, nameLabel, prepTimeLabel})
        if (label) label->setText("");
    // A row widened for a system folder's description is an ordinary row again.
    if (prepTimeLabel && oriTimeLabelWidth > 0) {
        Rect frame = prepTimeLabel->frame();
        frame.size.width = oriTimeLabelWidth;
        prepTimeLabel->setFrame(frame);
    }
    // Left set, it would stretch the next row's time label to the full row width in
    // layoutSubviews().
    timeLabelSpansRow = false;
    // A row taken back keeps its size, so nothing else would lay it out again for its new texts:
    // the size would stay where the last row left it (under the heart, for a folder's row).
    setNeedsLayout();
}

namespace {

// The left edge of the row's shown buttons right of the texts, else the content's right margin.
double shareCellTextLimit(const platform::ui::View& content, double textLeft,
                          std::initializer_list<const platform::ui::View*> buttons) {
    // In a content 320 wide the margin gives 312; a heart at 240 and a download button at 280
    // lower that to 236 and 276, so the texts end at 236. Hidden buttons and those not right of
    // the texts' left edge do not count.
    double limit = content.bounds().width() - 8;
    for (const auto* button : buttons)
        if (button && !button->isHidden() && button->frame().minX() > textLeft)
            limit = std::min(limit, button->frame().minX() - 4);
    return limit;
}

}  // namespace

// The time's left edge is set before placeTextLines(), which measures the room on the line from
// it. layoutSubviewsFrame() comes last and so sees the finished places.
void ShareFileCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (prepTimeLabel) {
        Rect frame = prepTimeLabel->frame();
        frame.origin.x = kShareCellTimeAnchor + constraintsForTimeLeftEdge;
        if (timeLabelSpansRow) frame.size.width = this->frame().size.width;
        prepTimeLabel->setFrame(frame);
    }
    placeTextLines();
    layoutSubviewsFrame();
}

// Lets the heart take the download button's place while that button has no image, background or
// title, which also gives the texts more room. With the heart at 240 and the button at 280 the
// shift is 40, and the text limit rises from 236 to 276. Once the button draws something again,
// the same 40 is taken back.
void ShareFileCell::placeHeart() {
    if (!startFavorite || !downButton) return;
    const bool drawsNothing = downButton->image().isNull() && downButton->backgroundImage().isNull() &&
                              downButton->title().empty();
    Rect heart = startFavorite->frame();
    if (drawsNothing) {
        // A shift other than zero means the heart has already moved; without this test a later
        // layout pass could move it again.
        if (heartShift_ == 0 && downButton->frame().minX() > heart.minX()) {
            heartShift_ = downButton->frame().minX() - heart.minX();
            heart.origin.x += heartShift_;
            startFavorite->setFrame(heart);
        }
        // With both frames equal, the empty button no longer limits the texts at a place of its
        // own.
        downButton->setFrame(startFavorite->frame());
    } else if (heartShift_ != 0) {
        heart.origin.x -= heartShift_;
        startFavorite->setFrame(heart);
        heartShift_ = 0;
    }
}

void ShareFileCell::placeTextLines() {
    if (!nameLabel || !prepTimeLabel || !fileSizeLabel) return;
    const auto& content = *contentView();
    // Has to run before the limit is computed, since the limit depends on where the heart ends up.
    placeHeart();
    const double limit = shareCellTextLimit(
        content, nameLabel->frame().minX(),
        {startFavorite.get(), downButton.get(), progressView.get(), singleSelBtn.lock().get()});
    if (content.bounds().width() < kCompactWidth) {
        placeCompactTextLines(limit);
        return;
    }
    // The name ends before the buttons (it is truncated, never drawn under them).
    Rect name = nameLabel->frame();
    // A name running from 100 to 260 with a limit of 236 is cut to a width of 136; if the limit
    // lies left of the name, the width becomes 0 and not negative.
    if (name.maxX() > limit) {
        name.size.width = std::max(0.0, limit - name.minX());
        nameLabel->setFrame(name);
    }
    // The time and size line sits under the name, however many lines the name takes.
    const double top = std::max(kDetailTop, name.maxY() + 2);
    Rect time = prepTimeLabel->frame();
    time.origin.y = top;
    if (!fileSizeLabel->isHidden() && !fileSizeLabel->text().empty()) {
        // The size follows the time on its line at its full width; where the line is short, the
        // time gives up the room and shrinks its font to fit.
        const bool timeShown = !prepTimeLabel->text().empty() && !prepTimeLabel->isHidden();
        // The natural width is rounded up, so that a fraction of a point does not cut the last
        // character, and capped at kSizeWidth.
        const double sizeWidth = std::min(kSizeWidth, std::ceil(fileSizeLabel->sizeThatFits({0, 0}).width));
        if (timeShown) {
            const double timeWidth = std::ceil(prepTimeLabel->sizeThatFits({0, 0}).width);
            // With the time at 100, a limit of 236 and a size 50 wide, the time may take 86 points
            // less the gap. A shorter text keeps its natural width, so the size follows directly
            // after it.
            time.size.width = std::max(0.0, std::min(timeWidth, limit - kSizeGap - sizeWidth - time.minX()));
            // Also switches shrinking off when the text fits, so a reused label does not keep the
            // setting of an earlier, longer text.
            prepTimeLabel->setAdjustsFontSizeToFitWidth(time.width() < timeWidth);
        }
        Rect size = fileSizeLabel->frame();
        // Without a time the size starts at the time's own left edge.
        size.origin = {timeShown ? time.maxX() + kSizeGap : time.minX(), top};
        size.size.width = std::max(0.0, std::min(sizeWidth, limit - size.minX()));
        fileSizeLabel->setFrame(size);
    } else if (!prepTimeLabel->text().empty() && time.maxX() > limit &&
               time.minX() + std::ceil(prepTimeLabel->sizeThatFits({0, 0}).width) > limit) {
        // Alone on its line (a folder's date, a system folder's description), a text that would
        // run under the buttons or past the row's edge ends before them, shrinking its font to fit.
        time.size.width = std::max(0.0, limit - time.minX());
        prepTimeLabel->setAdjustsFontSizeToFitWidth(true);
    }
    // Set for all cases, even when the width is unchanged, because the line may have moved down
    // with a taller name.
    prepTimeLabel->setFrame(time);
}

// Arranges narrow rows with time and size on lines of their own instead of side by side. It
// expects the three labels checked and the heart already placed by placeTextLines().
void ShareFileCell::placeCompactTextLines(double limit) {
    const double rowHeight = contentView()->bounds().height();
    // Measured from the icon when it is shown, so the texts move with it; otherwise the name's
    // present left edge serves.
    const double left = iconView && !iconView->isHidden() ? iconView->frame().maxX() + kCompactTextGap
                                                          : nameLabel->frame().minX();
    const bool timeShown = !prepTimeLabel->isHidden() && !prepTimeLabel->text().empty();
    const bool sizeShown = !fileSizeLabel->isHidden() && !fileSizeLabel->text().empty();
    // The name counts even when empty. Three lines share the spare height equally above and below,
    // starting at 0 when the row is too low for them; with fewer, the block starts at the laid-out
    // name top or at a centred place, whichever is higher up.
    const int lines = 1 + (timeShown ? 1 : 0) + (sizeShown ? 1 : 0);
    // The lines as one block, centred in the row when there are three; else at the layout's places.
    double top = lines == 3 ? std::max(0.0, (rowHeight - kCompactNameHeight - 2 * kCompactDetailHeight) / 2)
                            : std::min(oriNameLabelTop > 0 ? oriNameLabelTop : kNameTop,
                                       std::max(0.0, rowHeight - kCompactNameHeight - kCompactDetailHeight) / 2 + 1);
    nameLabel->setNumberOfLines(1);
    nameLabel->setFrame({left, top, std::max(0.0, limit - left), kCompactNameHeight});
    // Three lines follow each other without a gap; with fewer there is room for two points under
    // the name.
    top += kCompactNameHeight + (lines == 3 ? 0 : 2);
    // A detail line as wide as its text, up to the buttons; a text longer than that shrinks to fit.
    // The heart mark, where shown, leads the last line (the size is the shorter text).
    const bool marked = heartedIconButton && !heartedIconButton->isHidden();
    // Each call moves top down by one line, so the calls must follow the order on screen. Only the
    // line called last may carry the heart mark.
    const auto placeLine = [&](platform::ui::Label& label, bool last) {
        double x = left;
        if (last && marked) {
            const Rect mark = heartedIconButton->frame();
            heartedIconButton->setFrame({left, top + (kCompactDetailHeight - mark.height()) / 2, mark.width(), mark.height()});
            // The text clears the mark by at least two points: a mark 12 wide gives an indent of
            // 14, while a constraintsForTimeLeftEdge of 40 asks for 20 and wins.
            x = left + std::max(mark.width() + 2, constraintsForTimeLeftEdge - 20);
        }
        const double natural = std::ceil(label.sizeThatFits({0, 0}).width);
        const double width = std::max(0.0, std::min(natural, limit - x));
        label.setAdjustsFontSizeToFitWidth(width < natural);
        label.setFrame({x, top, width, kCompactDetailHeight});
        top += kCompactDetailHeight;
    };
    // The time is the last line only when no size follows. With neither shown, no line is placed
    // and the mark stays where it was.
    if (timeShown) placeLine(*prepTimeLabel, !sizeShown);
    if (sizeShown) placeLine(*fileSizeLabel, true);
}

void ShareFileCell::setEditing(bool editing, bool animated) {
    TableViewCell::setEditing(editing, animated);
    shareCellTabletEditingBackground(*this, editing);
    // System files are left out, so leaving edit mode does not bring up a download button on their
    // rows.
    if (downButton && !isSystemFile(fileId)) downButton->setHidden(editing);
}

// Called after the base class has handled a selection or highlight, so these clear colours are the
// last ones set. It acts only on tablets in edit mode, where the selected background is clear as
// well.
void ShareFileCell::clearUnderSelection() {
    if (!platform::Device::isTablet() || !isEditing()) return;
    if (iconView) iconView->setBackgroundColor(Color::clear());
    if (playingImgView) playingImgView->setBackgroundColor(Color::clear());
    if (lineImgView) lineImgView->setBackgroundColor(Color::clear());
    if (dlProgressView) dlProgressView->setBackgroundColor(Color::clear());
}

void ShareFileCell::setSelected(bool selected, bool animated) {
    TableViewCell::setSelected(selected, animated);
    clearUnderSelection();
}

void ShareFileCell::setHighlighted(bool highlighted, bool animated) {
    TableViewCell::setHighlighted(highlighted, animated);
    clearUnderSelection();
}

// A tick state of the row's own, apart from the table's selection: it shows the background and
// switches the tick box, and calls nobody back.
void ShareFileCell::setCustomSelected(bool selected) {
    customSelected_ = selected;
    if (customBackground) customBackground->setHidden(!selected);
    if (selectButton) selectButton->setSelected(selected);
}

// The state is kept even in a row without the button; only the image needs one.
void ShareFileCell::setSingleSelect(bool selected) {
    singleSelected_ = selected;
    if (const auto button = singleSelBtn.lock())
        button->setImage(platform::Image::named(selected ? "single_selected" : "single_unselect"));
}

void ShareFileCell::setSingleSelectEnable(bool enable) {
    // Remembered apart from the button's visibility, because processEnableMutilSelect() hides the
    // button for a while and needs to know what to return to.
    disableSingelSelect_ = !enable;
    if (const auto button = singleSelBtn.lock()) button->setHidden(disableSingelSelect_);
}

void ShareFileCell::addSingleSelectButton(const Rect& frame, unsigned autoresizing) {
    auto single = shareCellButton(frame, "单选");
    single->setAutoresizingMask(autoresizing);
    contentView()->addSubview(single);
    // Held weakly, as the content view owns the button; other methods lock it and do without it
    // when it is gone.
    singleSelBtn = single;
    // Must come after singleSelBtn is set, or the new button would not be found and would stay
    // visible.
    setSingleSelectEnable(false);
    // shared_from_this() needs a cell already owned by a shared pointer, so this method cannot be
    // called from the constructor. The action holds the cell weakly because the cell owns the
    // button.
    const std::weak_ptr<ShareFileCell> weak = std::static_pointer_cast<ShareFileCell>(shared_from_this());
    single->addAction("clickSingleSelect:", platform::ui::ControlEvents::TouchUpInside,
                      [weak](platform::ui::Control&, const platform::ui::Event*) {
                          if (const auto self = weak.lock()) self->clickSingleSelect();
                      });
}

// The state flips before the report, so the callback receives the new value.
void ShareFileCell::clickSingleSelect() {
    setSingleSelect(!singleSelected_);
    if (onSingelSelect) onSingelSelect(singleSelected_);
}

void ShareFileCell::processEnableMutilSelect(bool multiple) {
    // Switches off touches for the whole row, its other buttons included, and does so even when
    // there is no single-select button.
    setUserInteractionEnabled(!multiple);
    const auto button = singleSelBtn.lock();
    if (!button) return;
    // Hidden under the tick box while ticking; afterwards back as the row's list set it.
    button->setHidden(multiple || disableSingelSelect_);
}

// --- ShareFileCell_StarFile

ShareFileCell_StarFile::ShareFileCell_StarFile(std::string reuseIdentifier)
    : TableViewCell(Style::Default, std::move(reuseIdentifier)) {}

ShareFileCell_StarFile::~ShareFileCell_StarFile() = default;

// Records only the name's place; this row's prepareForReuse() restores no time width.
void ShareFileCell_StarFile::awakeFromNib() {
    if (nameLabel) {
        oriNameLabelTop = nameLabel->frame().origin.y;
        oriNameLabelHigh = nameLabel->frame().size.height;
    }
}

void ShareFileCell_StarFile::prepareForReuse() {
    TableViewCell::prepareForReuse();
    // Both stay hidden after reuse until whoever fills the row shows them again.
    if (downButton) downButton->setHidden(true);
    if (separatorLine) separatorLine->setHidden(true);
    if (iconView) iconView->setImage({});
    for (const auto& label : {nameLabel, prepTimeLabel, fileSizeLabel})
        if (label) label->setText("");
}

// Unlike ShareFileCell, this row does not fit its texts to the buttons here; after the base layout
// only layoutSubviewsFrame() runs.
void ShareFileCell_StarFile::layoutSubviews() {
    TableViewCell::layoutSubviews();
    layoutSubviewsFrame();
}

void ShareFileCell_StarFile::setEditing(bool editing, bool animated) {
    TableViewCell::setEditing(editing, animated);
    shareCellTabletEditingBackground(*this, editing);
}

void ShareFileCell_StarFile::clearUnderSelection() {
    if (!platform::Device::isTablet() || !isEditing()) return;
    // The list is typed as plain views so that parts of different classes fit in one loop. It
    // includes the content view, which ShareFileCell leaves alone.
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             iconView, playingImgView, lineImgView, dlProgressView, contentView()})
        if (view) view->setBackgroundColor(Color::clear());
}

void ShareFileCell_StarFile::setSelected(bool selected, bool animated) {
    TableViewCell::setSelected(selected, animated);
    clearUnderSelection();
}

void ShareFileCell_StarFile::setHighlighted(bool highlighted, bool animated) {
    TableViewCell::setHighlighted(highlighted, animated);
    clearUnderSelection();
}

void ShareFileCell_StarFile::setCustomSelected(bool selected) {
    customSelected_ = selected;
    if (customBackground) customBackground->setHidden(!selected);
    if (selectButton) selectButton->setSelected(selected);
}

// --- FileMangerCell

void FileMangerCell::layoutSubviews() {
    // The 10 points below are added to the places this call gives; without it each layout pass
    // would push both views further right.
    TableViewCell::layoutSubviews();
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{imageView(), textLabel()}) {
        if (!view) continue;
        Rect frame = view->frame();
        frame.origin.x += 10;
        view->setFrame(frame);
    }
    if (const auto& image = imageView()) image->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
}

// --- FileManageToolView

FileManageToolView::FileManageToolView(const Rect& frame) : View(frame) {}

// Done outside the constructor because the scroll view's delegate is the tool view's shared
// pointer, which does not exist until construction is over.
std::shared_ptr<FileManageToolView> FileManageToolView::initWithCoder(const Rect& frame) {
    auto view = std::make_shared<FileManageToolView>(frame);
    const double w = frame.size.width, h = frame.size.height;
    view->toolScrollView = std::make_shared<platform::ui::ScrollView>(Rect(0, (h - 44) / 2, w, h));
    view->toolScrollView->setBackgroundColor(Color::clear());
    view->toolScrollView->setClipsToBounds(true);
    view->toolScrollView->setPagingEnabled(false);
    view->toolScrollView->setScrollEnabled(true);
    view->toolScrollView->setShowsHorizontalScrollIndicator(false);
    view->toolScrollView->setShowsVerticalScrollIndicator(false);
    view->toolScrollView->setAutoresizingMask(kShareCellFlexibleWidth);
    view->toolScrollView->setDelegate(view);
    // The markers are 12 by 20 and centred in height: in a view of 320 by 44 they sit at y 12, the
    // left one at x 0 and the right one at x 308.
    view->leftBtn = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, (h - 20) / 2, 12, 20));
    view->leftBtn->setBackgroundImage(platform::Image::named("toolbar_leftBtn.png"));
    view->rightBtn = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(w - 12, (h - 20) / 2, 12, 20));
    view->rightBtn->setBackgroundImage(platform::Image::named("toolbar_rightBtn.png"));
    for (const auto& marker : {view->leftBtn, view->rightBtn}) {
        // They only hint at more buttons on that side; being disabled, they do not act on taps.
        // toDecideBtnHidden() decides when they show.
        marker->setEnabled(false);
        marker->setHidden(true);
    }
    view->addSubview(view->toolScrollView);
    view->addSubview(view->leftBtn);
    view->addSubview(view->rightBtn);
    return view;
}

void FileManageToolView::setToolViewButtonItems(const std::shared_ptr<platform::ui::View>& buttons) {
    if (!toolScrollView || !buttons) return;
    // The list is copied before the loop, since each removal changes the scroll view's own list.
    const auto subviews = toolScrollView->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) (*it)->removeFromSuperview();
    // The width of the button strip decides how far the view scrolls and, through
    // toDecideBtnHidden(), whether the right marker shows.
    toolScrollView->setContentSize({buttons->frame().size.width, 44});
    toolScrollView->addSubview(buttons);
    // Back to the start before the markers are decided, or an offset left from the previous strip
    // would show the left one.
    toolScrollView->setContentOffset({0, 0});
    toDecideBtnHidden();
}

// With content 500 wide in a 320 frame, offset 0 shows only the right marker, 100 shows both, and
// 180 only the left, as 180 + 320 reaches the end. A negative offset, pulled past the start,
// counts as the start.
void FileManageToolView::toDecideBtnHidden() {
    if (!toolScrollView) return;
    const double offset = toolScrollView->contentOffset().x;
    if (leftBtn) leftBtn->setHidden(!(offset > 0));
    if (rightBtn)
        rightBtn->setHidden(!(toolScrollView->contentSize().width > offset + toolScrollView->frame().size.width));
}

void FileManageToolView::scrollViewDidEndDecelerating(platform::ui::ScrollView&) { toDecideBtnHidden(); }

// The flag for a following deceleration is ignored: the markers are set for the present offset and
// again when the movement ends. They do not change while the finger is dragging.
void FileManageToolView::scrollViewDidEndDragging(platform::ui::ScrollView&, bool) { toDecideBtnHidden(); }
