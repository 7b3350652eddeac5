// The page that tells how a safe-mobile binding ended, or that the private space needs a security
// question, by kind (1 bound with a question, 2 failed, 3 bound without a question, 4 a question is
// needed). Kinds 3 and 4 count six seconds down on the platform clock and then lead on to the
// security-question page; the go button leads on at once. The result block hears NO to lead on and
// YES when the user leaves. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shell/base/CloudBaseController.h"

class IconTitleConfirmViewController;

namespace platform {
class Timer;
}
namespace platform::ui {
class BarButtonItem;
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class SafeMobileResultController : public CloudBaseController {
public:
    static constexpr const char* kNibName = "SafeMobileResultController";
    static constexpr std::int64_t kTickStart = 6;

    SafeMobileResultController();
    static std::shared_ptr<SafeMobileResultController> initSafeMbileResultView(const std::string& title, int popType,
                                                                              bool showPopBox,
                                                                              std::function<void(bool)> resultBlock);
    ~SafeMobileResultController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::shared_ptr<platform::ui::BarButtonItem> createLeftItem();
    void close_Click();
    void goto_Click();
    // "安全手机:<number>" with the cached safe mobile; empty without one.
    static std::string getSafeMobile();
    void resetBeginTimer();
    void resetGetCodeTickCount();
    void beginGetCodeTimer();
    void onGetCodeTick();
    std::string getCodeTickText() const;
    void loadingSafeQustionWebView();
    void showConfirmCtrl();

    // Outlets.
    std::shared_ptr<platform::ui::ImageView> hintImage;
    std::shared_ptr<platform::ui::Label> contentLabOne;
    std::shared_ptr<platform::ui::Label> contentLabTwo;
    std::shared_ptr<platform::ui::Label> gotoLab;
    std::shared_ptr<platform::ui::Button> gotoBnt;

    std::function<void(bool)> resultBlock;
    std::string curTitle;
    int popType = 0;
    bool bShowPopBox = false;
    bool bPressBtn = false;
    std::shared_ptr<IconTitleConfirmViewController> confirmCtrl;
    std::shared_ptr<platform::Timer> getCodeTimer;
    std::int64_t tickCount = kTickStart;
    bool bShowGoToCtrl = false;
    std::shared_ptr<platform::ui::Button> leftButton;

private:
    std::shared_ptr<SafeMobileResultController> selfResult();
};
