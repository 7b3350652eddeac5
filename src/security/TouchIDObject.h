// The fingerprint check over the platform's local authentication: whether it can run, and one
// evaluation with the reason "请验证已有指纹" and, once asked for, the fallback button "验证登录密码".
#pragma once

#include <functional>
#include <optional>

#include "platform/foundation/error.h"

class TouchIDObject {
public:
    // Created on first use, never destroyed.
    static TouchIDObject& instance();

    static constexpr const char* kReason = "请验证已有指纹";
    static constexpr const char* kFallbackTitle = "验证登录密码";

    // Whether a fingerprint can be checked now; else `why` (when given) gets the platform's error
    // (not available, not enrolled, locked out).
    bool canUseTouchIDFunction(platform::Error* why = nullptr) const;
    // One evaluation; the block gets no error on success, else the platform's error, on a platform
    // queue. When no fingerprint can be checked nothing happens and the block is never called.
    void useTouchIDVerify(std::function<void(const std::optional<platform::Error>&)> block);
    void setPasswordVerifyBtnShow(bool show) { bShowBtn_ = show; }
    bool passwordVerifyBtnShown() const { return bShowBtn_; }

    TouchIDObject(const TouchIDObject&) = delete;
    TouchIDObject& operator=(const TouchIDObject&) = delete;

private:
    TouchIDObject() = default;
    bool bShowBtn_ = false;
};
