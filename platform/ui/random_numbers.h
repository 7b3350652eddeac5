// Pseudo-random whole numbers for visual effects, from one generator that tests can seed so that
// a run repeats. Main thread only.
#pragma once

#include <cstdint>

namespace platform::ui {

class RandomNumbers {
public:
    // A whole number from 0 to upperBound - 1 (0 for a bound below 1).
    static std::int64_t uniform(std::int64_t upperBound);
    static void seed(std::uint64_t seed);
};

}  // namespace platform::ui
