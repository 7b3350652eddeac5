// The machine's own wall time, whichever clock the process installed (platform/foundation/clock.h):
// the time peers on the machine's clock compare a request's own date with.
#pragma once

namespace platform {

// Seconds since 1970 (fractions kept).
double systemNow();

}  // namespace platform
