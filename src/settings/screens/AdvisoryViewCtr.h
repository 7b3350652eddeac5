// The service-terms step of the first-run chain: until the user has accepted the terms once
// ("ADVISORYVERSION" in the standard defaults) the page "服务条款" is presented full screen over the
// root screen; accepting stores the version, lays a still picture of the page over the root view
// and closes the page, whose end posts the chain's next step 1 (the sign-in). While the page is on
// screen the sign-in does not start. Main thread.
#pragma once

#include <memory>

#include "platform/ui/image_view.h"

#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class TextView;
class View;
}  // namespace platform::ui
class UserCustomNavigationBar;

inline constexpr const char* ADVISORYVERSION = "ADVISORYVERSION";

class advisoryModel {
public:
    static advisoryModel& instance();

    void showAdvisoryView(const std::shared_ptr<platform::ui::View>& snapshot);
    bool isAdvisoryActivity() const { return isAdvisoryActivity_; }
    void setIsAdvisoryActivity(bool active) { isAdvisoryActivity_ = active; }

    advisoryModel(const advisoryModel&) = delete;
    advisoryModel& operator=(const advisoryModel&) = delete;

private:
    advisoryModel() = default;
    bool isAdvisoryActivity_ = false;
};

class AdvisoryViewCtr : public platform::ui::ViewController {
public:
    static constexpr const char* kTitle = "服务条款";
    static constexpr const char* kNotice =
        "尊敬的用户，Aurin云在无WLAN网络情况下，可能需要连接2G/3G数据网络，资费详情请咨询您的网络运营商。";

    explicit AdvisoryViewCtr(std::string nibName);

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void confirmAction();
    void agrrementBtnClick();
    static platform::Color enableButtonColor();
    static platform::Color disableButtonColor();

    bool initView = false;
    std::shared_ptr<platform::ui::ImageView> snapShot;
    // Outlets.
    std::shared_ptr<platform::ui::View> promptView;
    std::shared_ptr<platform::ui::Label> promptHeader;
    std::shared_ptr<platform::ui::Button> selBtn;
    std::shared_ptr<platform::ui::TextView> txtView;
    std::shared_ptr<platform::ui::Button> userAgrrement;
    std::shared_ptr<UserCustomNavigationBar> navigation;
    std::shared_ptr<platform::ui::Button> acceptBtn;
};
