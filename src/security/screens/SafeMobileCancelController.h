// The unbinding screen ("修改私密空间安全手机"): the code screen asking the gate for an unbinding code
// to the bound safe mobile and checking it with the gate's unbinding operation; after a successful
// unbinding the cached safe mobile is emptied, the screen removes itself and calls its block.
// Main thread; the gate's answers move there.
#pragma once

#include <functional>
#include <memory>

#include "security/screens/SecurityInputController.h"

class SafeMobileCancelController : public SecurityInputController {
public:
    static constexpr const char* kNibName = "SafeMobileCancelController";
    static constexpr const char* kTitle = "修改私密空间安全手机";

    SafeMobileCancelController();
    static std::shared_ptr<SafeMobileCancelController> initSafeMobileCancelView(std::function<void()> resultBlock);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void notVerification_Clcik() override;
    std::shared_ptr<platform::ui::View> currentVisibleView();

    // SecurityVerifyDelegate.
    void SecurityVerifyReturn(int result) override;
    void securityVerifyError(const CloudAPIError& error) override;
    void securityGetSafeAccessError(const CloudAPIError& error) override;
    bool isSafeMobileCancelController() const override { return true; }
    // The failure toast of an unbinding error code.
    static std::string tipForUnbindingError(std::int64_t code);
    // After a successful unbinding (main thread).
    void unbound();

    std::function<void()> resultBlock;

private:
    std::shared_ptr<SafeMobileCancelController> selfCancel();
};
