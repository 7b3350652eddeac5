// The index of the button last chosen in an alert or sheet shown modally: one process-wide value,
// 0 at start, written by every modal alert and sheet. Interface thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace alertmodal {

std::int64_t sharedModalResult();
void setSharedModalResult(std::int64_t index);

// Runs the main run loop nested until `done` holds. Each waiting call has its own flag, so an inner
// wait ending never ends an outer one.
void waitUntil(const std::function<bool()>& done);

}  // namespace alertmodal
