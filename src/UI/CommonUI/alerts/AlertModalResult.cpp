/*
 * Keeps the last modal index in a function-local static and nests the main run loop, testing the
 * caller's condition again after each nested run.
 */
#include "UI/CommonUI/alerts/AlertModalResult.h"

#include <limits>

#include "platform/foundation/run_loop.h"
#include "platform/ui/alert_view.h"

namespace alertmodal {

namespace {
std::int64_t& modalResultStorage() {
    static std::int64_t result = 0;
    return result;
}
}  // namespace

std::int64_t sharedModalResult() { return modalResultStorage(); }
void setSharedModalResult(std::int64_t index) { modalResultStorage() = index; }

void waitUntil(const std::function<bool()>& done) {
    // Held until the function returns, so it spans every pass of the loop.
    const platform::ui::ModalWait waiting;
    while (!done()) platform::RunLoop::main().runUntil(done, std::numeric_limits<double>::infinity());
}

}  // namespace alertmodal
