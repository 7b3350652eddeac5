// A set of select-style buttons laid out as flowing rows or as one column; exactly one is marked
// with a check mark in its corner. A choice goes to the delegate. Interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace platform::ui {
class Button;
class ImageView;
}  // namespace platform::ui
class KestoButtonGroup;

class KestoButtonGroupDelegate {
public:
    virtual ~KestoButtonGroupDelegate() = default;
    // Whether buttonGroup() is answered; a delegate that does not is not told.
    virtual bool implementsDidSelectButtonIndex() const { return true; }
    virtual void buttonGroup(KestoButtonGroup& group, std::int64_t didSelectButtonIndex) {}
};

class KestoButtonGroup : public platform::ui::View {
public:
    // Style 1: one column; any other: flowing rows.
    static std::shared_ptr<KestoButtonGroup> buttonGroupWithTitles(const std::vector<std::string>& titles,
                                                                   unsigned groupStyle, bool breakMode,
                                                                   const platform::Rect& groupFrame);
    static std::shared_ptr<KestoButtonGroup> initWithTitles(const std::vector<std::string>& titles,
                                                            const platform::Rect& frame);
    explicit KestoButtonGroup(const platform::Rect& frame);

    // Appends one button per title; tags start at 0 on every call.
    void setTitles(const std::vector<std::string>& titles);
    // Apply at the next layout pass.
    void setGroupStyle(unsigned style);
    void setBreakMode(bool breakMode);
    void setButtonWidth(double width);
    // Marks that button at the next layout pass, without telling the delegate.
    void setSelectIndex(std::int64_t index);
    void setDelegate(const std::shared_ptr<KestoButtonGroupDelegate>& delegate) { delegate_ = delegate; }

    // A tap on a button of this group.
    void selectedButton(platform::ui::Button& button);
    void checked(platform::ui::Button& button);
    void updateSelectedButtonStatus(platform::ui::Button& button);
    void layoutSubviews() override;

    const std::vector<std::shared_ptr<platform::ui::Button>>& buttons() const { return buttons_; }
    unsigned groupStyle() const { return groupStyle_; }
    bool breakMode() const { return breakMode_; }
    double buttonWidth() const { return buttonWidth_; }
    std::int64_t selectIndex() const { return selectIndex_; }
    const std::shared_ptr<platform::ui::ImageView>& checkedImageView();

private:
    std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
    unsigned groupStyle_ = 0;
    bool breakMode_ = false;
    double buttonWidth_ = 0;
    std::int64_t selectIndex_ = 0;
    std::shared_ptr<platform::ui::ImageView> checkedImageView_;
    std::weak_ptr<KestoButtonGroupDelegate> delegate_;
};
