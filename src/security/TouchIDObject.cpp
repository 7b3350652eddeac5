#include "security/TouchIDObject.h"

#include <utility>

#include "platform/device/local_auth.h"

TouchIDObject& TouchIDObject::instance() {
    static auto* const object = new TouchIDObject();
    return *object;
}

bool TouchIDObject::canUseTouchIDFunction(platform::Error* why) const {
    platform::LocalAuthContext context;
    return context.canEvaluatePolicy(platform::LocalAuthContext::kPolicyBiometrics, why);
}

void TouchIDObject::useTouchIDVerify(std::function<void(const std::optional<platform::Error>&)> block) {
    platform::LocalAuthContext context;
    context.setLocalizedFallbackTitle(bShowBtn_ ? kFallbackTitle : "");
    if (!context.canEvaluatePolicy(platform::LocalAuthContext::kPolicyBiometrics, nullptr)) return;
    context.evaluatePolicy(platform::LocalAuthContext::kPolicyBiometrics, kReason,
                           [block = std::move(block)](bool, const std::optional<platform::Error>& error) {
                               if (block) block(error);
                           });
}
