// The binding screen of a safe mobile number ("绑定私密空间安全手机"): the number, a 6-digit
// binding code texted to it (or, when a number is bound already, to that number) and the store of
// both in the account's extended record. It reports a successful binding to its result block after
// removing itself. Main thread; the request answers move there.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "security/screens/SecurityInputController.h"

class SafeMobileModifyProcessor;
class CARespUserInfoExt;

class SafeMobileModifyController : public SecurityInputController {
public:
    static constexpr const char* kNibName = "SafeMobileModifyController";
    static constexpr const char* kTitle = "绑定私密空间安全手机";
    static constexpr std::size_t kBindCodeLength = 6;
    static constexpr std::size_t kMobileLength = 11;
    static constexpr const char* kBadMobile = "请输入正确的手机号码";

    SafeMobileModifyController();
    static std::shared_ptr<SafeMobileModifyController> initSafeMobileModify(std::function<void(bool)> resultBlock);
    void setBPopToRoot(bool popToRoot) { bPopToRoot = popToRoot; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void getCodeKey() override;
    // Checks the number and the code, then stores them.
    void clickSure() override;
    bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                         const std::string& replacement) override;
    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    void processUpdateSafeMobileResult(const std::shared_ptr<CARespUserInfoExt>& ext, std::int64_t errorCode);
    // Where toasts go: the screen on a tablet, the overlay window on a phone.
    std::shared_ptr<platform::ui::View> currentVisibleView();
    const std::shared_ptr<SafeMobileModifyProcessor>& currentSafeMobileModifyProcessor();

    std::function<void(bool)> resultBlock;
    bool bPopToRoot = false;
    std::shared_ptr<platform::ui::TextField> safeMobileTxtField;

private:
    std::shared_ptr<SafeMobileModifyController> selfModify();
    std::shared_ptr<SafeMobileModifyProcessor> processor_;
};
