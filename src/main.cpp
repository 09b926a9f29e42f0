// powerlaw: writes r.txt, N pseudo-random samples of the density proportional to x^-2 on
// [1, 10], one "%f" line each, ending in CR LF. Reads no arguments, environment or input.
#include "random.hpp"
#include "sampling.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Every failure exits with this status: the C library's EOF (-1) in the low 8 bits.
constexpr int exit_failure = 255;

int fail(const char* what, int error) {
    std::fprintf(stderr, "powerlaw: %s %s: %s\n", what, powerlaw::outname, std::strerror(error));
    return exit_failure;
}

} // namespace

int main() {
#ifdef SIGXFSZ
    // Past a file-size limit the write then fails with EFBIG and is reported like any other,
    // where the signal would kill the run without a word.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Binary mode: the lines carry their own CR LF, and no platform may add or drop a byte.
    std::FILE* OUT = std::fopen(powerlaw::outname, "wb");
    if (OUT == nullptr) return fail("cannot open", errno);
    // The run gathers its lines into large chunks itself; a second buffer would only copy them.
    std::setvbuf(OUT, nullptr, _IONBF, 0);

    powerlaw::randomize();
    const bool written = powerlaw::write_draws(OUT);
    const int write_error = errno;
    // A write that failed leaves the file short however well the close goes.
    const bool closed = std::fclose(OUT) == 0;
    if (!written) return fail("cannot write", write_error);
    if (!closed) return fail("cannot close", errno);
    return 0;
}
