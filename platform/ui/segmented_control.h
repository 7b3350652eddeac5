// Segmented controls: a row of segments, each a title or an image, at most one selected. A tap on
// an enabled segment selects it and sends value-changed (when the selection changed, or always
// for a momentary control, which then shows no selection again). Selecting in code sends no
// action; the observable selected index tells every change.
// Each segment's title is a label inside the control, so the outline lists it and the UI driver
// finds it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/observable.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/control.h"

namespace platform::ui {

class ImageView;
class Label;

class SegmentedControl : public Control {
public:
    static constexpr std::int64_t kNoSegment = -1;
    static constexpr double kHeight = 29;

    // A segment per item: a title, or an image.
    struct Item {
        std::string title;
        Image image;
    };

    SegmentedControl();
    explicit SegmentedControl(const std::vector<std::string>& titles);
    explicit SegmentedControl(const std::vector<Item>& items);
    ~SegmentedControl() override;

    std::int64_t numberOfSegments() const { return static_cast<std::int64_t>(segments_.size()); }
    // At `index`, clamped to the count. Removing the selected segment leaves none selected.
    void insertSegmentWithTitle(std::string title, std::int64_t index, bool animated = false);
    void insertSegmentWithImage(Image image, std::int64_t index, bool animated = false);
    void removeSegmentAtIndex(std::int64_t index, bool animated = false);
    void removeAllSegments();
    // Out-of-range indexes: no change, and empty answers.
    void setTitle(std::string title, std::int64_t index);
    std::string titleForSegmentAtIndex(std::int64_t index) const;
    void setImage(Image image, std::int64_t index);
    Image imageForSegmentAtIndex(std::int64_t index) const;
    void setEnabled(bool enabled, std::int64_t index);
    bool isEnabledForSegmentAtIndex(std::int64_t index) const;
    // 0: an equal share of the width left by the segments with widths.
    void setWidth(double width, std::int64_t index);
    double widthForSegmentAtIndex(std::int64_t index) const;
    using Control::setEnabled;

    // kNoSegment or an index; others are ignored.
    std::int64_t selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(std::int64_t index);
    // The selected index, told on every change: a tap, a change in code, or a segment inserted or
    // removed before it.
    Observable<std::int64_t, ObserveMode::OnChange>& selectedSegmentIndexProperty() { return selectedIndex_; }
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary);

    // The titles' font and colour, normal and selected: the tint colour and white at first.
    void setTitleFont(Font font);
    void setTitleColor(std::optional<Color> color, ControlState state = ControlState::Normal);

    // The segment under a point of the bounds, or kNoSegment.
    std::int64_t segmentAtPoint(Point point) const;
    // A segment's rectangle in the bounds.
    Rect rectForSegmentAtIndex(std::int64_t index) const;

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void endTracking(const Touch* touch, const Event* event) override;
    void draw(GraphicsContext& context, const Rect& rect) override;

    // "segment N selected" (from 1), after the control's states.
    std::string displayedState() const override;

protected:
    void stateDidChange() override;

private:
    struct Segment {
        std::string title;
        Image image;
        bool enabled = true;
        double width = 0;
        std::shared_ptr<Label> label;
        std::shared_ptr<ImageView> imageView;
    };
    void insert(Segment segment, std::int64_t index);
    bool valid(std::int64_t index) const { return index >= 0 && index < numberOfSegments(); }
    void refresh();
    void assignSelected(std::int64_t index);

    std::vector<Segment> segments_;
    std::int64_t selected_ = kNoSegment;
    Observable<std::int64_t, ObserveMode::OnChange> selectedIndex_{kNoSegment};
    bool momentary_ = false;
    Font titleFont_ = Font::system(13);
    std::optional<Color> normalTitleColor_, selectedTitleColor_;
};

}   // namespace platform::ui
