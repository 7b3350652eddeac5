// Limits of the cloud service's connections and large bodies, set by the emulator's options.
#pragma once

#include <chrono>
#include <cstddef>

namespace emu {

// Connection threads. One client address holds at most `perAddress` of them and all addresses at
// most `inAll`; the last `reserved` of those go only to addresses holding fewer than `few`, so that
// a few addresses' slow clients cannot take every thread. A thread that comes free goes to the
// waiting connection of the address holding the fewest.
struct ConnectionThreadLimits {
    // High enough that hundreds of slow clients from the address others use too (all of loopback
    // is one) each cost their own connection's thread, not the other clients' time.
    std::size_t perAddress = 1024;
    std::size_t inAll = 4096;
    std::size_t reserved = 512;
    std::size_t few = 16;
};

// A large body must come at `pace` bytes a second on average once `grace` has passed, and whole
// within `deadline` (a 64 MB backup at 128 KB a second); a slower one loses its place and is cut.
struct LargeBodyPace {
    std::size_t pace = 64 * 1024;
    std::chrono::milliseconds grace{30000};
    std::chrono::milliseconds deadline{600000};
};

}  // namespace emu
