// The icon-and-title confirmation pop-up (layout "IconTitleConfirmViewController"): an icon, a main
// title and a subtitle over a cancel and a confirm button, filling a view over a dimmed backdrop.
// Each button hides the pop-up, then runs its callback. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/image.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class IconTitleConfirmViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<IconTitleConfirmViewController> initWithConfirmType(int confirmType, std::string cancelTitle,
                                                                               std::string confirmTitle);

    int confirmType() const { return confirmType_; }
    const std::string& mainTitle() const { return mainTitle_; }
    const std::string& subTitle() const { return subTitle_; }
    void setMainTitle(std::string title);
    void setSubTitle(std::string title);
    void setIcon(platform::Image icon);
    // The address of the icon to load; the icon set last (image or address) is the one shown.
    void setIconURL(std::string url);
    const std::string& iconURL() const { return iconURL_; }
    const platform::Image& icon() const { return icon_; }
    void setCancelBlockConfirmBlock(std::function<void()> cancel, std::function<void()> confirm);

    // Shows the pop-up filling the view (the main window); nothing for none.
    void popFillInView(const std::shared_ptr<platform::ui::View>& view);
    void dismissWithAnimate(bool animated);

    void loadView() override;

    // Outlets.
    std::shared_ptr<platform::ui::ImageView> iconView;
    std::shared_ptr<platform::ui::Label> mainTitleLabel;
    std::shared_ptr<platform::ui::Label> subTitleLabel;
    std::shared_ptr<platform::ui::Button> cancelButton;
    std::shared_ptr<platform::ui::Button> confirmButton;

private:
    IconTitleConfirmViewController(int confirmType, std::string cancelTitle, std::string confirmTitle);
    void buttonTapped(const std::function<void()>& block);

    int confirmType_;
    std::string cancelTitle_;
    std::string confirmTitle_;
    std::string mainTitle_;
    std::string subTitle_;
    platform::Image icon_;
    std::string iconURL_;
    std::function<void()> cancelBlock_;
    std::function<void()> confirmBlock_;
};
