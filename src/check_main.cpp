// powerlaw-check [FILE...]: for each file (default r.txt; - is standard input) says which run
// of powerlaw wrote it and whether it is whole, or where it first differs from that run's file.
#include "check.hpp"
#include "quote.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Exit statuses: every file whole; some changed, none worse; some unknown or unreadable.
constexpr int exit_ok = 0, exit_changed = 1, exit_unknown = 2;

constexpr char usage[] =
    "usage: powerlaw-check [FILE...]\n"
    "Tells for each FILE (default r.txt; - reads standard input) which run of powerlaw wrote\n"
    "it and whether it is whole. Exit status: 0 all whole, 1 some changed, 2 some unknown or\n"
    "unreadable, or output that could not be written. See powerlaw-check(1).\n"
    "  -h, --help   show this and exit\n"
    "  --version    show the version and exit\n";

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

// Flushes and closes standard output; status, or exit_unknown with a message if any of the
// output was lost.
int finish(int status) {
    errno = 0;
    noted(std::fflush(stdout) == 0 && !std::ferror(stdout));
    errno = 0;
    noted(std::fclose(stdout) == 0);
    if (output_error == 0) return status;
    std::fprintf(stderr, "powerlaw-check: write error: %s\n", std::strerror(output_error));
    return exit_unknown;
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

// "YYYY-MM-DD hh:mm:ss" for t seconds since 1970-01-01 00:00:00 UTC, in the proleptic
// Gregorian calendar: days to a civil date through 400-year eras of 146097 days.
std::string utc_text(std::int64_t t) {
    const std::int64_t days = (t >= 0 ? t : t - 86399) / 86400, secs = t - days * 86400;
    const std::int64_t z = days + 719468, era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;                                      // [0, 146096]
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // [0, 399]
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // [0, 365]
    const std::int64_t mp = (5 * doy + 2) / 153;                                    // March = 0
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1, month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2);
    char text[128]; // room for any 64-bit year
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld",
                  static_cast<long long>(year), static_cast<long long>(month),
                  static_cast<long long>(day), static_cast<long long>(secs / 3600),
                  static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60));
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
        powerlaw::put_name(stderr, name, false);
        std::fprintf(stderr, ": %s\n", std::strerror(error));
        return exit_unknown;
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
    noted(powerlaw::put_name(stdout, name, false));
    switch (j.verdict) {
    case powerlaw::Verdict::ok: {
        const std::int64_t when = regular ? static_cast<std::int64_t>(st.st_mtime)
                                          : static_cast<std::int64_t>(std::time(nullptr));
        const std::string start = utc_text(latest_start(when, j.seed));
        say(": OK seed %u, %ld lines; ", static_cast<unsigned>(j.seed), static_cast<long>(j.lines));
        if (regular)
            say("the run started at %s UTC, or a multiple of 65536 s before; ", start.c_str());
        say("repeat it with: TZ=UTC faketime -f '@%s x0' powerlaw\n", start.c_str());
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

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY); // the file's CR LF as they are
#endif
    int first = 1;
    for (; first < argc && argv[first][0] == '-' && argv[first][1] != '\0'; ++first) {
        if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        }
        if (std::strcmp(argv[first], "--help") == 0 || std::strcmp(argv[first], "-h") == 0) {
            say("%s", usage);
            return finish(exit_ok);
        }
        if (std::strcmp(argv[first], "--version") == 0) {
            say("%s", version);
            return finish(exit_ok);
        }
        std::fputs("powerlaw-check: unknown option ", stderr);
        powerlaw::put_name(stderr, argv[first], true);
        std::fprintf(stderr, "\n%s", usage);
        return exit_unknown;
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
