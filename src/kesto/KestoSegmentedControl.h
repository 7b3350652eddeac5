// A bar of one to four equal text segments inside an outlined box, exactly one selected; a tap
// selects the segment and reports its index (also for the segment already selected). The control
// is 34 points high whatever height it is given. Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Label;
}

class KestoSegmentedControl : public platform::ui::View {
    struct Private {};

public:
    using Callback = std::function<void(std::int64_t index)>;

    // Null for no titles or more than four.
    static std::shared_ptr<KestoSegmentedControl> makeSegmentedWithTitles(const std::vector<std::string>& titles,
                                                                          const platform::Rect& frame,
                                                                          std::int64_t selectIndex, Callback callBack);
    static std::shared_ptr<KestoSegmentedControl> makeSegmentedWithTitles(const std::vector<std::string>& titles,
                                                                          const platform::Rect& frame,
                                                                          Callback callBack);
    static std::shared_ptr<KestoSegmentedControl> initWithSegTittles(const std::vector<std::string>& titles,
                                                                     const platform::Rect& frame,
                                                                     std::int64_t selectIndex, Callback callback);
    KestoSegmentedControl(Private, const std::vector<std::string>& titles, const platform::Rect& frame,
                          std::int64_t selectIndex, Callback callback);

    // Out-of-range indexes are ignored; the callback is not called.
    void setSeclectSegIndex(std::int64_t index);
    void setSelectIndex(std::int64_t index) { setSeclectSegIndex(index); }
    std::int64_t selectIndex() const { return selectIndex_; }

    // The selected segment's look; ignored while the selection lies outside the titles.
    void setSelectSegBackGroudColor(platform::Color color);
    void setSelectTextColor(platform::Color color);
    // The other segments' look.
    void setUnSelectSegBackGroudColor(platform::Color color);
    void setUnSelectTextColor(platform::Color color);
    // Outline and dividers.
    void setSegBorderColor(platform::Color color);
    // The background of a segment while a finger rests on it.
    void setSegLabelTouchColor(platform::Color color);
    // The common two-colour look: the selected segment filled with `tint` and written in `paper`,
    // the others the other way round, outlined in `tint`.
    void setTintColors(platform::Color tint, platform::Color paper);

    const std::vector<std::string>& segTittles() const { return segTittles_; }
    const std::vector<std::shared_ptr<platform::ui::Label>>& segTittleLabels() const { return segTittleLabels_; }
    const std::vector<std::shared_ptr<platform::ui::View>>& segLines() const { return segLines_; }
    const std::shared_ptr<platform::ui::View>& contentView() const { return contentView_; }

    void onTapAction(std::int64_t tag);

private:
    void initLabel();
    void updateContentFrame();
    void updateLabelFrame();
    bool selectionInRange() const;
    void paint(platform::ui::Label& label, bool selected) const;

    std::vector<std::string> segTittles_;
    std::vector<std::shared_ptr<platform::ui::Label>> segTittleLabels_;
    std::vector<std::shared_ptr<platform::ui::View>> segLines_;
    std::shared_ptr<platform::ui::View> contentView_;
    std::int64_t selectIndex_ = 0;
    Callback selectCallBack_;
    platform::Color selSegLabelBgColor_ = platform::Color::rgb(217, 217, 217);
    platform::Color unselSegLabelBgColor_ = platform::Color::rgb(255, 255, 255);
    platform::Color selTextColor_ = platform::Color::rgb(255, 255, 255);
    platform::Color unselTextColor_ = platform::Color::rgb(136, 136, 136);
    platform::Color borderColor_ = platform::Color::rgb(121, 121, 121);
    platform::Color segLabelTouchColor_ = platform::Color::rgb(156, 156, 156);
};
