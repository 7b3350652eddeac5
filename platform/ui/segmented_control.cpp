/*
 * Keeps one list of segments and derives everything on screen from it. Mutators change the list,
 * then refresh() copies titles, images, fonts and colours into each segment's label and image view
 * and asks for layout and redraw. Layout, hit testing and drawing take their rectangles from
 * rectForSegmentAtIndex(), so a tap lands on the segment that is drawn there. The selection
 * changes only through assignSelected(), which keeps the plain index and the observable one in
 * step. A lifted touch reaches endTracking(), the one place that sends value-changed.
 */
#include "platform/ui/segmented_control.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/context.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/touch.h"

namespace platform::ui {

CV_REGISTER_CLASS(SegmentedControl, "UISegmentedControl", "UIControl");

namespace {

constexpr double kSegmentCornerRadius = 4;
constexpr double kSegmentPadding = 12;   // around a title or image, when sizing to fit

}   // namespace

SegmentedControl::SegmentedControl() : Control(Rect{0, 0, 0, kHeight}) {}

SegmentedControl::SegmentedControl(const std::vector<std::string>& titles) : SegmentedControl() {
    for (const auto& title : titles) insertSegmentWithTitle(title, numberOfSegments());
}

SegmentedControl::SegmentedControl(const std::vector<Item>& items) : SegmentedControl() {
    for (const auto& item : items) {
        // The image wins when an item carries both; its title is then not used.
        if (item.image)
            insertSegmentWithImage(item.image, numberOfSegments());
        else
            insertSegmentWithTitle(item.title, numberOfSegments());
    }
}

SegmentedControl::~SegmentedControl() = default;

// --- Segments ---

void SegmentedControl::insert(Segment segment, std::int64_t index) {
    CV_ASSERT_MAIN_THREAD();
    // With three segments, an index of 99 appends at 3 and a negative one inserts at the front.
    const auto at = std::clamp<std::int64_t>(index, 0, numberOfSegments());
    segment.label = std::make_shared<Label>();
    segment.label->setTextAlignment(TextAlignment::Center);
    segment.imageView = std::make_shared<ImageView>();
    addSubview(segment.imageView);
    addSubview(segment.label);
    segments_.insert(segments_.begin() + at, std::move(segment));
    // The selection follows its segment, not its position: with 1 selected, inserting at 0 or 1
    // makes it 2, while inserting at 2 leaves it alone. The list already holds the new segment
    // when observers hear the new index.
    if (selected_ != kNoSegment && selected_ >= at) assignSelected(selected_ + 1);
    refresh();
}

void SegmentedControl::insertSegmentWithTitle(std::string title, std::int64_t index, bool) {
    Segment segment;
    segment.title = std::move(title);
    insert(std::move(segment), index);
}

void SegmentedControl::insertSegmentWithImage(Image image, std::int64_t index, bool) {
    Segment segment;
    segment.image = std::move(image);
    insert(std::move(segment), index);
}

void SegmentedControl::removeSegmentAtIndex(std::int64_t index, bool) {
    CV_ASSERT_MAIN_THREAD();
    if (!valid(index)) return;
    const auto at = segments_.begin() + index;
    // Both views leave the control before the erase, as the segment holds the pointers needed to
    // reach them.
    at->label->removeFromSuperview();
    at->imageView->removeFromSuperview();
    segments_.erase(at);
    // Removing segment 0 while 2 is selected moves the selection to 1. No selection needs no test
    // of its own: kNoSegment is below every valid index, so neither branch takes it.
    if (selected_ == index)
        assignSelected(kNoSegment);
    else if (selected_ > index)
        assignSelected(selected_ - 1);
    refresh();
}

// Working from the end means the selected index never shifts down on the way; it goes straight to
// kNoSegment when its own segment is removed.
void SegmentedControl::removeAllSegments() {
    while (!segments_.empty()) removeSegmentAtIndex(numberOfSegments() - 1);
}

void SegmentedControl::setTitle(std::string title, std::int64_t index) {
    if (!valid(index)) return;
    segments_[index].title = std::move(title);
    // A segment shows a title or an image, so setting one drops the other; setImage() does the
    // reverse.
    segments_[index].image = {};
    refresh();
}

std::string SegmentedControl::titleForSegmentAtIndex(std::int64_t index) const {
    return valid(index) ? segments_[index].title : std::string();
}

void SegmentedControl::setImage(Image image, std::int64_t index) {
    if (!valid(index)) return;
    segments_[index].image = std::move(image);
    segments_[index].title.clear();
    refresh();
}

Image SegmentedControl::imageForSegmentAtIndex(std::int64_t index) const {
    return valid(index) ? segments_[index].image : Image();
}

void SegmentedControl::setEnabled(bool enabled, std::int64_t index) {
    if (!valid(index)) return;
    segments_[index].enabled = enabled;
    refresh();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(std::int64_t index) const {
    return valid(index) && segments_[index].enabled;
}

void SegmentedControl::setWidth(double width, std::int64_t index) {
    // A negative width becomes 0, which puts the segment back among those sharing the leftover
    // width. Infinite and NaN widths are ignored, since one would spoil the sums that place the
    // segments.
    if (!valid(index) || !std::isfinite(width)) return;
    segments_[index].width = std::max(0.0, width);
    refresh();
}

double SegmentedControl::widthForSegmentAtIndex(std::int64_t index) const {
    return valid(index) ? segments_[index].width : 0;
}

void SegmentedControl::setSelectedSegmentIndex(std::int64_t index) {
    CV_ASSERT_MAIN_THREAD();
    // kNoSegment has to be let through by name because valid() rejects it; it clears the
    // selection.
    if (index != kNoSegment && !valid(index)) return;
    assignSelected(index);
    refresh();
}

// Sets the plain index first, so an observer that reads selectedSegmentIndex() during the
// notification gets the new value. Callers must refresh() afterwards, as this changes no colours.
void SegmentedControl::assignSelected(std::int64_t index) {
    selected_ = index;
    selectedIndex_.set(index);
}

void SegmentedControl::setMomentary(bool momentary) {
    momentary_ = momentary;
    refresh();
}

void SegmentedControl::setTitleFont(Font font) {
    titleFont_ = std::move(font);
    refresh();
}

void SegmentedControl::setTitleColor(std::optional<Color> color, ControlState state) {
    // A combined state that includes Selected sets the selected colour; every other state,
    // disabled or highlighted too, sets the normal one. An empty colour brings back the default
    // that refresh() picks.
    if (hasState(state, ControlState::Selected))
        selectedTitleColor_ = color;
    else
        normalTitleColor_ = color;
    refresh();
}

// The titles' dimming depends on whether the control is enabled, so a state change must recolour
// them.
void SegmentedControl::stateDidChange() { refresh(); }

// Rewrites all the segments rather than the changed one, so it can be called after any change and
// repeated without harm.
void SegmentedControl::refresh() {
    for (std::int64_t i = 0; i < numberOfSegments(); ++i) {
        Segment& segment = segments_[i];
        const bool selected = i == selected_;
        Color color = selected ? selectedTitleColor_.value_or(Color::white()) : normalTitleColor_.value_or(tintColor());
        // Scales the colour's own alpha instead of replacing it, so a title colour with alpha 0.5
        // dims to 0.2. A disabled control dims every title, a disabled segment just its own.
        if (!isEnabled() || !segment.enabled) color = color.withAlpha(color.alpha * 0.4);
        segment.label->setText(segment.title);
        segment.label->setFont(titleFont_);
        segment.label->setTextColor(color);
        segment.label->setHidden(segment.title.empty());
        segment.imageView->setImage(segment.image);
        segment.imageView->setHidden(segment.image.isNull());
    }
    // Layout fits the labels to their new text; the redraw is needed as well because the selected
    // fill and the dividers are painted by draw(), not by subviews.
    setNeedsLayout();
    setNeedsDisplay();
}

// --- Geometry ---

Rect SegmentedControl::rectForSegmentAtIndex(std::int64_t index) const {
    if (!valid(index)) return {};
    const Rect b = bounds();
    // Segments with a width keep it and the others split what is left. In bounds 320 wide with
    // widths 120, 0 and 0, the share is (320 - 120) / 2 = 100, so the last segment starts at 220.
    double fixed = 0;
    std::int64_t flexible = 0;
    for (const auto& segment : segments_) {
        fixed += segment.width;
        if (segment.width <= 0) ++flexible;
    }
    // When the set widths use up the bounds, the share stops at 0 instead of going negative, which
    // would push later segments back to the left.
    const double share = flexible > 0 ? std::max(0.0, b.width() - fixed) / static_cast<double>(flexible) : 0;
    double x = b.minX();
    for (std::int64_t i = 0; i < index; ++i) x += segments_[i].width > 0 ? segments_[i].width : share;
    const double width = segments_[index].width > 0 ? segments_[index].width : share;
    return {x, b.minY(), width, b.height()};
}

std::int64_t SegmentedControl::segmentAtPoint(Point point) const {
    // The first match wins. If every segment has a set width and they don't fill the bounds, a
    // point in the space after them gives kNoSegment.
    for (std::int64_t i = 0; i < numberOfSegments(); ++i)
        if (rectForSegmentAtIndex(i).contains(point)) return i;
    return kNoSegment;
}

// Ignores the size offered. Titles measuring 30.2 and 50 points give 50 + 2 * 12 = 74 for each of
// the two segments, 148 in all. With no segments the width is 0.
Size SegmentedControl::sizeThatFits(Size) const {
    // Equal segments, each as wide as the widest content.
    double widest = 0;
    TextStyle style;
    style.font = titleFont_;
    style.numberOfLines = 1;
    for (const auto& segment : segments_) {
        const double content = segment.image ? segment.image.size().width : measureText(segment.title, style).width;
        // A set width is taken as it is, without padding, and can be the widest that all the
        // segments are multiplied by.
        widest = std::max(widest, segment.width > 0 ? segment.width : std::ceil(content) + 2 * kSegmentPadding);
    }
    return {widest * static_cast<double>(segments_.size()), kHeight};
}

void SegmentedControl::layoutSubviews() {
    for (std::int64_t i = 0; i < numberOfSegments(); ++i) {
        const Rect rect = rectForSegmentAtIndex(i);
        const Segment& segment = segments_[i];
        const Size text = segment.label->sizeThatFits({});
        // Leaves 2 points free on each side, so a 70-point title in a 60-point segment gets a
        // 56-point label, still centred. The outer max keeps the width from going negative in a
        // segment narrower than 4 points.
        const double width = std::min(text.width, std::max(0.0, rect.width() - 4));
        segment.label->setFrame({rect.midX() - width / 2, rect.midY() - text.height / 2, width, text.height});
        const Size image = segment.image ? segment.image.size() : Size{};
        segment.imageView->setFrame(
            {rect.midX() - image.width / 2, rect.midY() - image.height / 2, image.width, image.height});
    }
}

// --- Touches and drawing ---

void SegmentedControl::endTracking(const Touch* touch, const Event*) {
    // The touch can be null, and one that lifts outside the control selects nothing.
    if (!touch || !isTouchInside()) return;
    const std::int64_t index = segmentAtPoint(touch->locationInView(this));
    if (!valid(index) || !segments_[index].enabled) return;
    // Tapping the selected segment again sends nothing, except in a momentary control, where each
    // tap counts as a press.
    if (index == selected_ && !momentary_) return;
    // The selection is set before the action goes out so that handlers can read which segment was
    // tapped. A momentary control clears it only after they return, so observers of the index hear
    // both changes.
    setSelectedSegmentIndex(index);
    sendActionsForControlEvents(ControlEvents::ValueChanged);
    if (momentary_) setSelectedSegmentIndex(kNoSegment);
}

void SegmentedControl::draw(GraphicsContext& context, const Rect&) {
    // Half a point in from the edge, the one-point outline falls wholly inside the bounds.
    const Rect b = bounds().insetBy(0.5, 0.5);
    if (b.isNull() || segments_.empty()) return;
    const Color tint = isEnabled() ? tintColor() : tintColor().withAlpha(0.4);
    if (valid(selected_)) {
        // The clip gives the fill of the first or last segment the control's rounded corners. It
        // is undone before the outline is stroked, or it would cut off the outer half of that
        // line.
        context.save();
        context.beginPath();
        context.addRoundedRect(b, kSegmentCornerRadius);
        context.clip();
        context.setFillColor(tint);
        context.fillRect(rectForSegmentAtIndex(selected_));
        context.restore();
    }
    context.setStrokeColor(tint);
    context.setLineWidth(1);
    context.beginPath();
    context.addRoundedRect(b, kSegmentCornerRadius);
    context.strokePath();
    for (std::int64_t i = 1; i < numberOfSegments(); ++i) {
        // Rounding and adding a half makes the line cover one whole point: a segment starting at
        // 106.67 gets its divider at 107.5, filling 107 to 108.
        const double x = std::round(rectForSegmentAtIndex(i).minX()) + 0.5;
        context.beginPath();
        context.moveTo({x, b.minY()});
        context.lineTo({x, b.maxY()});
        context.strokePath();
    }
}

std::string SegmentedControl::displayedState() const {
    const std::string state = Control::displayedState();
    // With nothing selected only the control's own states are told. Otherwise the index is counted
    // from 1, so index 0 reads "segment 1 selected".
    if (!valid(selected_)) return state;
    return (state.empty() ? "" : state + ", ") + "segment " + std::to_string(selected_ + 1) + " selected";
}

}   // namespace platform::ui
