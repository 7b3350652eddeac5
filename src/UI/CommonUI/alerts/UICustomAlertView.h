// A platform alert that embeds a custom view, making room for it with empty message lines; it can
// stand at a fixed centre and has a button that leaves it open. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/alert_view.h"

class UICustomAlertView : public platform::ui::AlertView {
public:
    UICustomAlertView(std::string title, std::string message,
                      const std::shared_ptr<platform::ui::AlertViewDelegate>& delegate, std::string cancelButtonTitle,
                      const std::vector<std::string>& otherButtonTitles);
    ~UICustomAlertView() override;

    // While the message is empty: line breaks in the message label's font, until they are as high
    // as the custom view less 10.
    void setWrapMessage();
    void setFrame(const platform::Rect& frame) override;
    void layoutSubviews() override;
    // Leaves the alert open for indexNotDismiss.
    void dismissWithClickedButtonIndex(std::int64_t buttonIndex, bool animated) override;

    const std::shared_ptr<platform::ui::View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<platform::ui::View> view) { customView_ = std::move(view); }
    // A coordinate of 0 keeps the platform's.
    platform::Point userCenter() const { return userCenter_; }
    void setUserCenter(platform::Point centre) { userCenter_ = centre; }
    std::int32_t indexNotDismiss() const { return indexNotDismiss_; }
    void setIndexNotDismiss(std::int32_t index) { indexNotDismiss_ = index; }

private:
    std::shared_ptr<platform::ui::View> customView_;
    platform::Point userCenter_{0, 0};
    std::int32_t indexNotDismiss_ = -1;
};
