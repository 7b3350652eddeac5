/*
 * Draws from one engine, created on first use with a random seed; reseeding it replays the same
 * results for the same calls.
 */
#include "platform/ui/random_numbers.h"

#include <random>

namespace platform::ui {

namespace {
std::mt19937_64& randomNumbersEngine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}
}  // namespace

std::int64_t RandomNumbers::uniform(std::int64_t upperBound) {
    if (upperBound < 1) return 0;
    // The distribution includes both ends, hence the minus one.
    return std::uniform_int_distribution<std::int64_t>(0, upperBound - 1)(randomNumbersEngine());
}

void RandomNumbers::seed(std::uint64_t seed) { randomNumbersEngine().seed(seed); }

}  // namespace platform::ui
