// The straightforward run, kept to measure against: every draw is transformed and formatted
// with one fprintf call as it comes. It writes the same bytes as powerlaw.
#include "lines.hpp"
#include "random.hpp"
#include "sampling.hpp"

#include <cstdio>

int main() {
    std::FILE* OUT = std::fopen(powerlaw::outname, "wb");
    if (OUT == nullptr) return 255;
    const float p0 = powerlaw::power_end(powerlaw::x0);
    const float p1 = powerlaw::power_end(powerlaw::x1);
    powerlaw::randomize();
    bool ok = true;
    for (std::int32_t i = 0; i < powerlaw::N; ++i) {
        const float r = powerlaw::uniform(powerlaw::rand());
        if (r == 0.0f) continue;
        const float E = powerlaw::sample(r, p0, p1);
        ok &= std::fprintf(OUT, "%f\r\n", static_cast<double>(E)) > 0;
    }
    ok &= std::fclose(OUT) == 0;
    return ok ? 0 : 255;
}
