// powerlaw: writes r.txt, N pseudo-random samples of the density proportional to x^-2 on
// [1, 10], one "%f" line each, ending in CR LF. Reads no environment or input; the only
// arguments it takes are --help and --version, which answer without touching r.txt.
#include "quote.hpp"
#include "random.hpp"
#include "sampling.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Every failure of the run exits with this status: the C library's EOF (-1) in the low 8 bits.
constexpr int exit_failure = 255;
// An argument refused, or the answer to --help or --version not written.
constexpr int exit_usage = 2;

// Where the manual is: Windows has no man, and the ZIP holds the pages as text beside the
// program.
#ifdef _WIN32
#define MANUAL "powerlaw.txt"
#else
#define MANUAL "powerlaw(1)"
#endif

// Windows' own programs answer /? with their usage; elsewhere it is an argument like any other.
#ifdef _WIN32
constexpr bool slash_help = true;
#else
constexpr bool slash_help = false;
#endif

constexpr char usage[] =
    "usage: powerlaw\n"
    "Writes r.txt in the current directory (replacing it): 300000 pseudo-random samples of\n"
    "the density proportional to x^-2 on [1, 10], one per line, ending in CR LF, seeded from\n"
    "the clock. Exit status: 0 r.txt written whole, 255 it could not be written (a message\n"
    "on stderr says why), 2 an argument was refused. See " MANUAL ".\n"
    "  -h, --help   show this and exit, leaving r.txt as it is\n"
    "  --version    show the version and exit\n";

constexpr char version[] = "powerlaw " POWERLAW_VERSION "\n";

int fail(const char* what, int error) {
    std::fprintf(stderr, "powerlaw: %s %s: %s\n", what, powerlaw::outname, std::strerror(error));
    return exit_failure;
}

// Any argument at all: answers --help (-h, and /? on Windows) or --version, refuses the rest,
// and in no case opens r.txt, so that no argument (a habit, a typo, an option of another
// program) costs a file.
int answer(int argc, char** argv) {
    const char* text = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool is_version = std::strcmp(a, "--version") == 0;
        const bool is_help = std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0 ||
                             (slash_help && std::strcmp(a, "/?") == 0);
        if (is_version || is_help) {
            if (text == nullptr) text = is_version ? version : usage;
            continue;
        }
        std::fputs("powerlaw: unexpected argument ", stderr);
        powerlaw::put_quoted(stderr, a);
        std::fputs("\nTry 'powerlaw --help' for more information.\n", stderr);
        return exit_usage;
    }
    errno = 0;
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "powerlaw: write error: %s\n", std::strerror(errno ? errno : EIO));
        return exit_usage;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) return answer(argc, argv);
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
