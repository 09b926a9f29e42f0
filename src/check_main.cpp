// powerlaw-check [FILE...]: for each file (default r.txt; - is standard input) says which run
// of powerlaw wrote it and whether it is whole, or how it differs from that run's file.
// powerlaw-check --print S: writes the file of the run seeded with S to standard output.
#include "check.hpp"
#include "quote.hpp"
#include "random.hpp"
#include "sampling.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Exit statuses: every file whole; some changed, none worse; some unknown or unreadable.
constexpr int exit_ok = 0, exit_changed = 1, exit_unknown = 2;
// An argument refused, or output that could not be written: the same status as unknown, so
// that a status below 2 always means every verdict reached its reader.
constexpr int exit_trouble = 2;

constexpr char usage[] =
    "usage: powerlaw-check [FILE...]\n"
    "       powerlaw-check --print SEED\n"
    "Tells for each FILE (default r.txt; - reads standard input) which run of powerlaw wrote\n"
    "it and whether it is whole. Exit status: 0 all whole, 1 some changed, 2 some unknown or\n"
    "unreadable, or output that could not be written. See powerlaw-check(1).\n"
    "  --print SEED write the file of the run seeded with SEED (0 to 65535) to stdout\n"
    "  -h, --help   show this and exit\n"
    "  --version    show the version and exit\n";

constexpr char try_help[] = "Try 'powerlaw-check --help' for more information.\n";

constexpr char version[] = "powerlaw-check " POWERLAW_VERSION "\n";

// The first failed write to standard output, or 0: a verdict that did not reach its reader
// must not end in a status that says all is well.
int output_error = 0;

// Notes a write to standard output that failed (ok false), with the errno it set, if it is the
// first. errno is cleared before each such write.
void noted(bool ok) {
    if (!ok && output_error == 0) output_error = errno != 0 ? errno : EIO;
}

// printf to standard output, noting the first failure.
void say(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    errno = 0;
    noted(std::vfprintf(stdout, format, args) >= 0);
    va_end(args);
}

// Flushes and closes standard output; status, or exit_trouble with a message if any of the
// output was lost.
int finish(int status) {
    errno = 0;
    noted(std::fflush(stdout) == 0 && !std::ferror(stdout));
    errno = 0;
    noted(std::fclose(stdout) == 0);
    if (output_error == 0) return status;
    std::fprintf(stderr, "powerlaw-check: write error: %s\n", std::strerror(output_error));
    return exit_trouble;
}

// A file is read to one byte past the longest a run can write, and no further: that byte is
// enough to tell that it goes on. The buffer is the program's only large memory.
char buffer[powerlaw::max_file_size + 1];

struct Read {
    std::size_t size;
    int error; // 0, or the errno of the failed read
};

Read read_capped(std::FILE* in) {
    std::size_t size = 0;
    while (size < sizeof buffer) {
        const std::size_t got = std::fread(buffer + size, 1, sizeof buffer - size, in);
        size += got;
        if (got == 0) break;
    }
    return {size, std::ferror(in) ? (errno != 0 ? errno : EIO) : 0};
}

// "YYYY-MM-DD hh:mm:ss" for t seconds since 1970-01-01 00:00:00 UTC, or nothing for a time
// outside the years 1 to 9999 (a modification time set far off by hand).
std::optional<std::string> utc_text(std::int64_t t) {
    constexpr std::int64_t first = -62135596800, last = 253402300799; // 0001-01-01, 9999-12-31
    if (t < first || t > last) return std::nullopt;
    using namespace std::chrono;
    const auto day = floor<days>(sys_seconds{seconds{t}});
    const year_month_day date{day};
    const hh_mm_ss time{sys_seconds{seconds{t}} - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

// The latest second not after t whose low 16 bits are seed: when a run with that seed began.
std::int64_t latest_start(std::int64_t t, std::uint16_t seed) {
    const std::int64_t back = ((t - seed) % 65536 + 65536) % 65536;
    return t - back;
}

// Judges one file and prints its line; returns its exit status.
int check(const char* name) {
    const bool from_stdin = std::strcmp(name, "-") == 0;
    std::FILE* in = from_stdin ? stdin : std::fopen(name, "rb");
    // Names reach the output quoted where they hold anything unprintable, so that one file is
    // always one line, and no name can pass for a verdict or reach the terminal as a control.
    const auto cannot_read = [name](int error) {
        std::fputs("powerlaw-check: cannot read ", stderr);
        powerlaw::put_name(stderr, name);
        std::fprintf(stderr, ": %s\n", std::strerror(error));
        return exit_trouble;
    };
    if (in == nullptr) return cannot_read(errno);
    errno = 0;
    const Read r = read_capped(in);
    // The modification time is the end of the run; its start is within a second or so of it.
    struct stat st {};
    const bool regular = !from_stdin && stat(name, &st) == 0 && (st.st_mode & S_IFMT) == S_IFREG;
    if (!from_stdin) std::fclose(in);
    if (r.error != 0) return cannot_read(r.error);

    const powerlaw::Judgement j = powerlaw::judge(buffer, r.size);
    errno = 0;
    noted(powerlaw::put_name(stdout, name));
    switch (j.verdict) {
    case powerlaw::Verdict::ok: {
        say(": OK seed %u, %ld lines; ", static_cast<unsigned>(j.seed), static_cast<long>(j.lines));
        const auto mtime = static_cast<std::int64_t>(st.st_mtime);
        if (const auto start = regular ? utc_text(latest_start(mtime, j.seed)) : std::nullopt)
            say("the run started at %s UTC, or a multiple of 65536 s before; ", start->c_str());
        say("repeat it with: powerlaw-check --print %u > r.txt\n", static_cast<unsigned>(j.seed));
        return exit_ok;
    }
    case powerlaw::Verdict::changed:
        say(": CHANGED seed %u%s%s%s: %s\n", static_cast<unsigned>(j.seed),
            j.others.empty() ? "" : " (", j.others.c_str(), j.others.empty() ? "" : ")",
            j.details.c_str());
        return exit_changed;
    case powerlaw::Verdict::unknown:
        break;
    }
    say(": UNKNOWN: %s\n", j.details.c_str());
    return exit_unknown;
}

// The seed of --print: a decimal number from 0 to 65535, digits only, or nothing.
std::optional<std::uint16_t> seed_of(const char* text) {
    if (*text == '\0') return std::nullopt;
    std::uint32_t seed = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return std::nullopt;
        seed = seed * 10 + static_cast<std::uint32_t>(*p - '0');
        if (seed > 65535) return std::nullopt; // checked at each digit, so no number overflows
    }
    return static_cast<std::uint16_t>(seed);
}

// Refuses an argument: its message with the argument quoted, then the pointer to --help.
int refuse(const char* what, const char* arg, const char* after = "") {
    std::fprintf(stderr, "powerlaw-check: %s ", what);
    powerlaw::put_quoted(stderr, arg);
    std::fprintf(stderr, "%s\n%s", after, try_help);
    return exit_trouble;
}

// --print: the file that the run seeded with `seed` writes, made by the run's own code, so it
// is the same bytes as that run's r.txt on every target.
int print_file(std::uint16_t seed) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY); // CR LF as the run writes it, not CR CR LF
#endif
    powerlaw::srand(seed);
    errno = 0;
    noted(powerlaw::write_draws(stdout));
    return finish(exit_ok);
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY); // the file's CR LF as they are
#endif
#ifdef SIGPIPE
    // A reader that goes away is a failed write like any other, reported with its reason.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    int first = 1;
    for (; first < argc && argv[first][0] == '-' && argv[first][1] != '\0'; ++first) {
        const char* const a = argv[first];
        if (std::strcmp(a, "--") == 0) {
            ++first;
            break;
        }
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            say("%s", usage);
            return finish(exit_ok);
        }
        if (std::strcmp(a, "--version") == 0) {
            say("%s", version);
            return finish(exit_ok);
        }
        if (std::strcmp(a, "--print") == 0 || std::strncmp(a, "--print=", 8) == 0) {
            const bool joined = a[7] == '=';
            const char* const text = joined ? a + 8 : first + 1 < argc ? argv[first + 1] : "";
            const int rest = first + (joined ? 1 : 2);
            const auto seed = seed_of(text);
            if (!seed) return refuse("invalid seed", text, " (0 to 65535)");
            if (rest < argc) return refuse("unexpected argument", argv[rest], " after the seed");
            return print_file(*seed);
        }
        return refuse("unknown option", a);
    }
    const char* const default_file[] = {powerlaw::outname};
    const char* const* files = first < argc ? argv + first : default_file;
    const int count = first < argc ? argc - first : 1;
    int status = exit_ok;
    for (int i = 0; i < count; ++i) {
        const int s = check(files[i]);
        if (s > status) status = s;
    }
    return finish(status);
}
