// The platform alert view's interface over a styled alert: screens create it like a platform alert
// (title, message, delegate, cancel and further buttons) and it shows a StyledAlertView instead.
// It adds a content view, a button that leaves the alert open, and a blocking showModal. While
// shown it keeps itself alive until a closing button or a dismissal. Interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/alerts/StyledAlertView.h"
#include "platform/ui/alert_view.h"

class CustomAlertView : public platform::ui::AlertView {
public:
    // Builds the styled alert: the cancel button (when given) is 0, the further ones follow.
    CustomAlertView(std::string title, std::string message,
                    const std::shared_ptr<platform::ui::AlertViewDelegate>& delegate, std::string cancelButtonTitle,
                    const std::vector<std::string>& otherButtonTitles);
    ~CustomAlertView() override;

    // Adds the view to the styled alert as its content view; nothing is kept here.
    void setCustomView(std::shared_ptr<platform::ui::View> view);
    std::shared_ptr<platform::ui::View> customView() const { return nullptr; }

    // Shows the styled alert and waits for a button; returns its index (also recorded as the shared
    // modal result) and always closes the alert. No delegate call is made.
    std::int64_t showModal();
    // Records the index and ends this alert's modal wait.
    void alertViewClickedButtonAtIndex(std::int64_t index);
    // Closes the styled alert (animated, whatever is asked) without calling the delegate.
    void dismissWithClickedButtonIndex(std::int64_t buttonIndex, bool animated) override;
    void finish();

    const std::shared_ptr<StyledAlertView>& styledAlertView() const { return styledAlertView_; }
    void setStyledAlertView(std::shared_ptr<StyledAlertView> alert) { styledAlertView_ = std::move(alert); }
    bool isShowModal() const { return isShowModal_; }
    void setIsShowModal(bool modal) { isShowModal_ = modal; }
    std::int32_t indexNotDismiss() const { return indexNotDismiss_; }
    void setIndexNotDismiss(std::int32_t index) { indexNotDismiss_ = index; }
    const std::shared_ptr<CustomAlertView>& strongSelf() const { return strongSelf_; }
    void setStrongSelf(std::shared_ptr<CustomAlertView> self) { strongSelf_ = std::move(self); }

protected:
    // The shown alert is the styled one.
    void present() override;

private:
    struct ModalWait {
        bool done = false;
        std::int64_t index = 0;
    };
    std::shared_ptr<CustomAlertView> self() {
        return std::static_pointer_cast<CustomAlertView>(View::shared_from_this());
    }
    void cancelTapped();
    void buttonTapped(std::int64_t index);

    std::shared_ptr<StyledAlertView> styledAlertView_;
    std::weak_ptr<platform::ui::AlertViewDelegate> customDelegate_;
    bool isShowModal_ = false;
    bool showingModally_ = false;
    std::int32_t indexNotDismiss_ = -1;
    std::shared_ptr<CustomAlertView> strongSelf_;
    std::shared_ptr<ModalWait> wait_;
    // The adapter as its buttons reach it; set when shown.
    std::shared_ptr<std::weak_ptr<CustomAlertView>> handle_ = std::make_shared<std::weak_ptr<CustomAlertView>>();
};
