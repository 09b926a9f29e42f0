#include "random.hpp"

#include <ctime>

// A 32-bit time_t runs out in January 2038; after that the seed would be stuck.
static_assert(sizeof(std::time_t) >= 8, "build with a 64-bit time_t (e.g. -D_TIME_BITS=64)");

namespace powerlaw {

std::uint16_t clock_seed(std::int64_t seconds) {
    // Conversion to unsigned is modular, so clocks before 1970 keep their low bits too.
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(seconds) & 0xFFFFu);
}

void randomize() { srand(clock_seed(static_cast<std::int64_t>(std::time(nullptr)))); }

} // namespace powerlaw
