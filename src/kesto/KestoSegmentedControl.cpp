/*
 * Builds a row of text segments and keeps one of them painted as selected. The factories check the
 * title count, the constructor creates and places the labels and dividers once, and autoresizing
 * masks handle later size changes. A label's tag is its index, which carries a tap through
 * onTapAction to setSeclectSegIndex and then to the owner's callback. The colour setters store
 * their colour for later use and also recolour the views concerned at once.
 */
#include "kesto/KestoSegmentedControl.h"

#include "kesto/KestoViewExtensions.h"
#include "platform/foundation/text.h"
#include "platform/graphics/font.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using platform::Color;
using platform::Rect;
using platform::ui::Label;
using platform::ui::View;

namespace {

// setSeclectSegIndex has its own limit of 3 for the index, so a larger maximum has to be changed
// in both places.
constexpr std::size_t kMaxSegments = 4;

}  // namespace

std::shared_ptr<KestoSegmentedControl> KestoSegmentedControl::makeSegmentedWithTitles(
    const std::vector<std::string>& titles, const Rect& frame, std::int64_t selectIndex, Callback callBack) {
    return initWithSegTittles(titles, frame, selectIndex, std::move(callBack));
}

std::shared_ptr<KestoSegmentedControl> KestoSegmentedControl::makeSegmentedWithTitles(
    const std::vector<std::string>& titles, const Rect& frame, Callback callBack) {
    return initWithSegTittles(titles, frame, 0, std::move(callBack));
}

std::shared_ptr<KestoSegmentedControl> KestoSegmentedControl::initWithSegTittles(const std::vector<std::string>& titles,
                                                                                 const Rect& frame,
                                                                                 std::int64_t selectIndex,
                                                                                 Callback callback) {
    // The makeSegmentedWithTitles overloads end here too, so callers of each factory must be ready
    // for null.
    if (titles.empty() || titles.size() > kMaxSegments) return nullptr;
    return std::make_shared<KestoSegmentedControl>(Private{}, titles, frame, selectIndex, std::move(callback));
}

// std::make_shared needs a public constructor; the Private parameter, a type outsiders cannot
// name, steers them to the factories.
KestoSegmentedControl::KestoSegmentedControl(Private, const std::vector<std::string>& titles, const Rect& frame,
                                             std::int64_t selectIndex, Callback callback)
    : segTittles_(titles), selectCallBack_(std::move(callback)) {
    contentView_ = std::make_shared<View>();
    contentView_->layer()->setCornerRadius(5);
    contentView_->setClipsToBounds(true);
    contentView_->layer()->setBorderColor(borderColor_);
    // One device pixel: at scale 2 this is 0.5 points.
    contentView_->layer()->setBorderWidth(1 / platform::ui::Screen::main().scale());
    contentView_->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin |
                                      FlexibleBottomMargin | FlexibleWidth);
    addSubview(contentView_);
    // The order matters from here: updateContentFrame reads the control's width, updateLabelFrame
    // reads the content view's width and needs the labels, and the selection is checked against
    // the number of labels.
    initLabel();
    // The height passed in is dropped; 34 is the 30-high content view plus 2 above and 2 below.
    setFrame({frame.minX(), frame.minY(), frame.width(), 34});
    updateContentFrame();
    updateLabelFrame();
    // An index out of range leaves segment 0 selected, as initLabel has already painted it.
    setSeclectSegIndex(selectIndex);
}

void KestoSegmentedControl::initLabel() {
    // One or two titles may show 10 UTF-16 units each, three or four only 6, as their segments are
    // narrower. segTittles_ keeps the full strings.
    const std::size_t limit = segTittles_.size() > 2 ? 6 : 10;
    for (std::size_t i = 0; i < segTittles_.size(); ++i) {
        auto label = std::make_shared<Label>();
        label->setTag(static_cast<std::int64_t>(i));
        label->setUserInteractionEnabled(true);
        label->setFont(platform::Font::system(14));
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setText(platform::text::utf16Prefix(segTittles_[i], limit));
        paint(*label, static_cast<std::int64_t>(i) == selectIndex_);
        KestoLabel::setSingleTouchedColor(*label, segLabelTouchColor_);
        auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
        // The tag is copied instead of capturing the label, since the label holds the recognizer
        // and the recognizer this action; a captured label pointer would close a cycle.
        tap->addAction([this, tag = label->tag()](platform::ui::GestureRecognizer& recognizer) {
            if (recognizer.state() == platform::ui::GestureState::Recognized) onTapAction(tag);
        });
        label->addGestureRecognizer(tap);
        contentView_->addSubview(label);

        auto line = std::make_shared<View>();
        // Equal to the default of borderColor_, so dividers and outline match until
        // setSegBorderColor recolours both.
        line->setBackgroundColor(Color::rgb(121, 121, 121));
        contentView_->addSubview(line);
        // Each segment gets a divider, the last one included, so segLines_ and segTittleLabels_
        // have equal length and updateLabelFrame can index both with i.
        segLines_.push_back(line);
        segTittleLabels_.push_back(label);
        for (View* view : {static_cast<View*>(label.get()), line.get()}) {
            view->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleWidth | FlexibleHeight);
        }
    }
}

void KestoSegmentedControl::updateContentFrame() { contentView_->setFrame({10, 2, frame().width() - 20, 30}); }

// At scale 2 with three segments in a content view 301 wide, pixel is 0.5 and width is (301 - 1) /
// 3 = 100. The labels start at 0, 100.25 and 200.5, and the first divider spans 99.75 to 100.25.
// It ends where the next label begins, so that label, added later and thus above it, does not
// cover it.
void KestoSegmentedControl::updateLabelFrame() {
    const double pixel = 1 / platform::ui::Screen::main().scale();
    const auto count = static_cast<double>(segTittleLabels_.size());
    const double width = (contentView_->frame().width() - pixel * (count - 1)) / count;
    for (std::size_t i = 0; i < segTittleLabels_.size(); ++i) {
        const double x = static_cast<double>(i) * (width + pixel / 2);
        segTittleLabels_[i]->setFrame({x, 0, width, 30});
        segLines_[i]->setFrame({x + width - pixel / 2, 0, pixel, 30});
    }
}

void KestoSegmentedControl::paint(Label& label, bool selected) const {
    label.setTextColor(selected ? selTextColor_ : unselTextColor_);
    label.setBackgroundColor(selected ? selSegLabelBgColor_ : unselSegLabelBgColor_);
}

void KestoSegmentedControl::setSeclectSegIndex(std::int64_t index) {
    // Checked before the block, which uses index to reach into segTittleLabels_ without another
    // test.
    if (index < 0 || index > 3 || index >= static_cast<std::int64_t>(segTittleLabels_.size())) return;
    View::animateKeyframes(0.5, 0, platform::ui::AnimationOptions::Autoreverse, [this, index] {
        if (index == selectIndex_) return;
        // The old label is repainted before selectIndex_ changes, because that field is the only
        // record of which label it is.
        paint(*segTittleLabels_[static_cast<std::size_t>(selectIndex_)], false);
        selectIndex_ = index;
        paint(*segTittleLabels_[static_cast<std::size_t>(index)], true);
    });
}

void KestoSegmentedControl::onTapAction(std::int64_t tag) {
    setSeclectSegIndex(tag);
    // Passes selectIndex_ rather than tag, so it relies on the block in setSeclectSegIndex having
    // run by the time that call returns.
    if (selectCallBack_) selectCallBack_(selectIndex_);
}

// Protects the label lookups in the colour setters. It holds for controls from the factories, as
// they have at least one title and selectIndex_ starts at 0 and takes only checked values.
bool KestoSegmentedControl::selectionInRange() const {
    return selectIndex_ >= 0 && selectIndex_ < static_cast<std::int64_t>(segTittleLabels_.size());
}

void KestoSegmentedControl::setSelectSegBackGroudColor(Color color) {
    if (!selectionInRange()) return;
    // Only the current label changes now; segments selected later get the colour from this field
    // through paint.
    selSegLabelBgColor_ = color;
    segTittleLabels_[static_cast<std::size_t>(selectIndex_)]->setBackgroundColor(color);
}

void KestoSegmentedControl::setSelectTextColor(Color color) {
    if (!selectionInRange()) return;
    selTextColor_ = color;
    segTittleLabels_[static_cast<std::size_t>(selectIndex_)]->setTextColor(color);
}

void KestoSegmentedControl::setUnSelectSegBackGroudColor(Color color) {
    if (!selectionInRange()) return;
    unselSegLabelBgColor_ = color;
    for (const auto& label : segTittleLabels_) {
        // The selected label is skipped by its tag and takes the new colour through paint once it
        // loses the selection.
        if (label->tag() != selectIndex_) label->setBackgroundColor(color);
    }
}

void KestoSegmentedControl::setUnSelectTextColor(Color color) {
    if (!selectionInRange()) return;
    unselTextColor_ = color;
    for (const auto& label : segTittleLabels_) {
        if (label->tag() != selectIndex_) label->setTextColor(color);
    }
}

void KestoSegmentedControl::setSegBorderColor(Color color) {
    borderColor_ = color;
    contentView_->layer()->setBorderColor(color);
    for (const auto& line : segLines_) line->setBackgroundColor(color);
}

// Each call sets a different field, so their order does not affect the result. The touch colour
// stays as it was.
void KestoSegmentedControl::setTintColors(Color tint, Color paper) {
    setSelectSegBackGroudColor(tint);
    setSelectTextColor(paper);
    setUnSelectSegBackGroudColor(paper);
    setUnSelectTextColor(tint);
    setSegBorderColor(tint);
}

void KestoSegmentedControl::setSegLabelTouchColor(Color color) {
    segLabelTouchColor_ = color;
    // initLabel reads the field only while creating labels, so existing ones have to be given the
    // new colour here.
    for (const auto& label : segTittleLabels_) KestoLabel::setSingleTouchedColor(*label, color);
}
