// powerlaw-check [FILE...]: for each file (default r.txt; - is standard input) says which run
// of powerlaw wrote it and whether it is whole, or how it differs from that run's file.
// powerlaw-check --print S [--output FILE]: writes the file of the run seeded with S to
// standard output, or in place of FILE, whole or not at all.
#include "check.hpp"
#include "file_lines.hpp"
#include "held_bytes.hpp"
#include "json.hpp"
#include "output_file.hpp"
#include "quote.hpp"
#include "random.hpp"
#include "sampling.hpp"
#include "wide_text.hpp"
#include "wording.hpp"

#include <sys/stat.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
using powerlaw::utf8_of;
using powerlaw::wide_of;
#endif

// Exit statuses: a verdict's (exit_status), and for an argument refused, or output that could
// not be written, the same status as unknown, so that a status below 2 always means every
// verdict reached its reader.
using powerlaw::exit_ok;
constexpr int exit_trouble = powerlaw::exit_unknown;

// Where the manual is: Windows has no man, and the ZIP holds the pages as text beside the
// program.
#ifdef _WIN32
#define MANUAL "powerlaw-check.txt"
#define HELP_OPTIONS "-h, --help, /?"
#else
#define MANUAL "powerlaw-check(1)"
#define HELP_OPTIONS "-h, --help    "
#endif

constexpr char usage[] =
    "usage: powerlaw-check [--json] [FILE...]\n"
    "       powerlaw-check --print SEED [--output FILE]\n"
    "Tells for each FILE (default r.txt; - reads standard input) which run of powerlaw wrote\n"
    "it and whether it is whole, or how it differs. Exit status: 0 all whole, 1 some changed,\n"
    "2 some unknown or unreadable, or output that could not be written. See " MANUAL ".\n"
    "  --json               one JSON object per file, one a line, in place of the words\n"
    "  -j, --jobs N         judge up to N files at once (default: one per core)\n"
    "  --print SEED         write the file of the run seeded with SEED (0 to 65535) to stdout\n"
    "  -o, --output FILE    with --print: write it to FILE instead, whole or not at all\n"
    "  " HELP_OPTIONS "       show this and exit\n"
    "  --version            show the version and exit\n";

constexpr char try_help[] = "Try 'powerlaw-check --help' for more information.\n";

constexpr char version[] = "powerlaw-check " POWERLAW_VERSION "\n";

// The first failed write to standard output, or 0: a verdict that did not reach its reader
// must not end in a status that says all is well.
int output_error = 0;

// Notes a write to standard output that failed (ok false), with the errno it set, if it is the
// first. errno is cleared before each such write.
void noted(bool ok) {
    if (ok || output_error != 0) return;
    output_error = errno != 0 ? errno : EIO;
#ifdef _WIN32
    // The C library gives a pipe whose reader has gone an errno of its own choosing (wine's
    // EINVAL, EIO or EACCES): a write to a pipe fails only so.
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_PIPE) output_error = EPIPE;
#endif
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
    // A reader that stopped early (| head) ends the program quietly, as it ends the platform's
    // tools: by SIGPIPE, which was held off so that the write failed instead.
    if (output_error == EPIPE) {
#ifdef SIGPIPE
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
#endif
        return exit_trouble;
    }
    std::fprintf(stderr, "powerlaw-check: write error: %s\n", std::strerror(output_error));
    return exit_trouble;
}

// Opens the file of a UTF-8 name.
std::FILE* open_file(const char* name, const char* mode) {
#ifdef _WIN32
    return _wfopen(wide_of(name).c_str(), wide_of(mode).c_str());
#else
    return std::fopen(name, mode);
#endif
}

// What stat says of a name: whether it exists, whether it is a regular file, and when it was
// last changed.
struct Status {
    bool exists, regular;
    std::int64_t mtime;
    std::int64_t size = 0;
};
Status status_of(const char* name) {
#ifdef _WIN32
    struct _stat64 st {};
    if (_wstat64(wide_of(name).c_str(), &st) != 0) return {false, false, 0};
#else
    struct stat st {};
    if (stat(name, &st) != 0) return {false, false, 0};
#endif
    return {true, (st.st_mode & S_IFMT) == S_IFREG, static_cast<std::int64_t>(st.st_mtime),
            static_cast<std::int64_t>(st.st_size)};
}

// A file on a disk, read through stdio and read again from its start for the verdict's words.
struct FileSource final : powerlaw::ByteSource {
    std::FILE* in;
    int error = 0; // the errno of the first failed read, or 0
    explicit FileSource(std::FILE* f) : in(f) {}
    std::size_t read(char* out, std::size_t n) override {
        errno = 0;
        const std::size_t got = std::fread(out, 1, n, in);
        if (got < n && std::ferror(in) && error == 0) error = errno != 0 ? errno : EIO;
        return got;
    }
    bool restart() override { return error == 0 && std::fseek(in, 0, SEEK_SET) == 0; }
    std::size_t size() const override { return bytes; }
    std::size_t bytes = 0; // the size stat gave, or 0
};

// A pipe cannot be read again: it is held as it is read (HeldBytes), as far as max_held_bytes,
// past all that the readings of a file take, the last byte showing that it goes on. Each pipe's
// own, as files are judged at once.
struct PipeSource final : powerlaw::ByteSource {
    std::FILE* in;
    powerlaw::HeldBytes kept;
    std::size_t at = 0; // the next byte to give
    bool ended = false, more = false;
    int error = 0; // the errno of a failed read, or 0
    explicit PipeSource(std::FILE* f) : in(f) {}

    std::size_t read(char* out, std::size_t n) override {
        if (at < kept.size()) {
            const std::size_t k = kept.read(out, std::min(n, kept.size() - at));
            at += k;
            return k;
        }
        if (ended) return 0;
        // Up to n more bytes of the pipe, held; past all there is room for, whether one more
        // comes.
        errno = 0;
        const std::size_t room = powerlaw::max_held_bytes - 1 - kept.size();
        char probe;
        const std::size_t r =
            room > 0 ? std::fread(out, 1, std::min(n, room), in) : std::fread(&probe, 1, 1, in);
        if (room == 0) more = r == 1;
        if (r == 0 || room == 0) ended = true;
        if (std::ferror(in) && error == 0) error = errno != 0 ? errno : EIO;
        if (room == 0) return 0;
        // Bytes that cannot be held end the reading; the file is then not judged (judged).
        if (!kept.add(out, r)) return ended = true, 0;
        at += r;
        return r;
    }
    bool restart() override {
        at = 0, kept.restart();
        return kept.error == 0;
    }
    bool goes_on() const override { return more; }
};

// Judges the open file `in`, of which stat said st: a regular file is read again for the words
// of its verdict, anything else is held as it is read. error: the errno of a failed read, or 0;
// unheld: that of a pipe that could not be held, or 0.
powerlaw::Judgement judged(std::FILE* in, const Status& st, int& error, int& unheld) {
    if (st.regular) {
        FileSource src(in);
        src.bytes = static_cast<std::size_t>(st.size);
        powerlaw::Judgement j = powerlaw::judge(src);
        error = src.error;
        return j;
    }
    PipeSource src(in);
    powerlaw::Judgement j = powerlaw::judge(src);
    error = src.error, unheld = src.kept.error;
    return j;
}

// "powerlaw-check: cannot check NAME: Cannot allocate memory", where judging it ran out of
// memory, and the status for it; the next file is judged as if it had not.
int out_of_memory(const char* name) {
    std::fputs("powerlaw-check: cannot check ", stderr);
    powerlaw::put_name(stderr, name);
    std::fprintf(stderr, ": %s\n", std::strerror(ENOMEM));
    return exit_trouble;
}

// What judging one file found, to be written out in the order of the files: the verdict, or
// the errno where the file could not be opened or read, or held to be read again, or none where
// memory ran out.
struct Examined {
    std::optional<powerlaw::Judgement> j;
    int error = 0;
    bool unheld = false; // error is that of holding a pipe
    Status st{};
    bool out_of_memory = false;
};

// Opens and judges one file, writing nothing: several are judged at once, each on a thread.
Examined examine(const char* name) {
    Examined e;
    const bool from_stdin = std::strcmp(name, "-") == 0;
    std::FILE* in = nullptr;
    try {
        errno = 0;
        in = from_stdin ? stdin : open_file(name, "rb");
        if (in == nullptr) return e.error = errno != 0 ? errno : EIO, e;
        errno = 0;
        // The modification time is the end of the run; its start is within a second or so of it.
        e.st = from_stdin ? Status{} : status_of(name);
        int error = 0, unheld = 0;
        e.j = judged(in, e.st, error, unheld);
        if (error == 0 && unheld != 0) error = unheld, e.unheld = true;
        if (error != 0) e.error = error, e.j.reset();
    } catch (const std::bad_alloc&) {
        e.j.reset(), e.out_of_memory = true;
    }
    // Closed however the judging ended: many files are judged in one process.
    if (in != nullptr && !from_stdin) std::fclose(in);
    return e;
}

// Prints the line of one file judged, in words or as JSON; returns its exit status.
int report(const char* name, bool json, const Examined& e) {
    if (e.out_of_memory) return out_of_memory(name);
    // Names reach the output quoted where they hold anything unprintable, so that one file is
    // always one line, and no name can pass for a verdict or reach the terminal as a control.
    if (e.error != 0) {
        // A pipe is held in a temporary file to be read again: where none can be made or
        // written, the reason is that file's, not the pipe's.
        std::fputs(e.unheld ? "powerlaw-check: cannot hold " : "powerlaw-check: cannot read ",
                   stderr);
        powerlaw::put_name(stderr, name);
        std::fprintf(stderr, "%s: %s\n", e.unheld ? " in a temporary file" : "",
                     std::strerror(e.error));
        // A script reading the lines is told of every file, each in its turn.
        const std::string reason =
            std::string(e.unheld ? "cannot hold it in a temporary file: " : "") +
            std::strerror(e.error);
        if (json) say("%s\n", powerlaw::json_unreadable(name, reason).c_str());
        return exit_trouble;
    }
    const powerlaw::Judgement& j = *e.j;
    const std::optional<std::string> start = powerlaw::run_start(
        j, e.st.regular ? std::optional<std::int64_t>(e.st.mtime) : std::nullopt);
    if (json) {
        say("%s\n", powerlaw::json_verdict(name, j, powerlaw::iso_time(start)).c_str());
    } else {
        errno = 0;
        noted(powerlaw::put_name(stdout, name));
        // Standard input has no name: the run's is given to write it as.
        say("%s\n", powerlaw::verdict_words(j, start,
                                            std::strcmp(name, "-") == 0 ? powerlaw::outname : name)
                        .c_str());
    }
    return powerlaw::exit_status(j.verdict);
}

// Judges one file and prints its line; returns its exit status.
int check(const char* name, bool json) {
    const Examined e = examine(name);
    try {
        return report(name, json, e);
    } catch (const std::bad_alloc&) {
        return out_of_memory(name);
    }
}

// Files judged ahead of the one whose line is written next, a job's share: their verdicts wait
// in memory, a few KB each, so a slow file holds back no more than these. With 2 a job, the
// others waited on each file that takes ten times the rest (the sorted ones of bench/run's
// everyday files), and 4 jobs kept their cores busy 70 % of the time; with 16, nearly all.
constexpr std::size_t ahead_per_job = 16;

// Judges the files on `jobs` threads, each taking the next file not yet taken, and prints
// their lines in the order of the files, as one job does; returns the worst status. Standard
// input ("-", which may be named more than once) is read by one file at a time, in order.
int check_at_once(const std::vector<const char*>& files, bool json, std::size_t jobs) {
    const std::size_t n = files.size(), window = ahead_per_job * jobs;
    // What was found of file i waits in found[i % window] until its line is written: file i is
    // taken only once file i - window's is.
    std::vector<Examined> found(window);
    std::vector<char> done(n, 0);
    std::vector<std::size_t> stdin_before(n, n); // the file named "-" before each "-", or n
    for (std::size_t i = 0, last = n; i < n; ++i)
        if (std::strcmp(files[i], "-") == 0) stdin_before[i] = last, last = i;
    std::mutex m;
    std::condition_variable changed;
    std::size_t next = 0, written = 0;
    const auto work = [&] {
        for (;;) {
            std::size_t i;
            {
                std::unique_lock<std::mutex> lock(m);
                changed.wait(lock, [&] { return next == n || next < written + window; });
                if (next == n) return;
                i = next++;
                const std::size_t before = stdin_before[i];
                changed.wait(lock, [&] { return before == n || done[before] != 0; });
            }
            Examined e = examine(files[i]);
            {
                const std::lock_guard<std::mutex> lock(m);
                found[i % window] = std::move(e), done[i] = 1;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    try {
        while (threads.size() < jobs) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked: those there are do the work, or with none, this one.
        if (threads.empty()) {
            int status = exit_ok;
            for (const char* name : files) status = std::max(status, check(name, json));
            return status;
        }
    }
    int status = exit_ok;
    for (std::size_t i = 0; i < n; ++i) {
        Examined e;
        {
            std::unique_lock<std::mutex> lock(m);
            changed.wait(lock, [&] { return done[i] != 0; });
            e = std::move(found[i % window]);
        }
        int s;
        try {
            s = report(files[i], json, e);
        } catch (const std::bad_alloc&) {
            s = out_of_memory(files[i]);
        }
        status = std::max(status, s);
        e = Examined{}; // its verdict's memory given back before the next is waited for
        {
            const std::lock_guard<std::mutex> lock(m);
            written = i + 1;
        }
        changed.notify_all();
    }
    for (std::thread& t : threads) t.join();
    return status;
}

// A decimal number from 0 to most, digits only, or nothing: an option's value as given.
std::optional<std::uint32_t> number_of(const char* text, std::uint32_t most) {
    if (*text == '\0') return std::nullopt;
    std::uint32_t n = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint32_t>(*p - '0');
        if (n > most) return std::nullopt; // checked at each digit, so no number overflows
    }
    return n;
}

// The seed of --print: a decimal number from 0 to 65535, digits only, or nothing.
std::optional<std::uint16_t> seed_of(const char* text) {
    const std::optional<std::uint32_t> n = number_of(text, 65535);
    if (!n) return std::nullopt;
    return static_cast<std::uint16_t>(*n);
}

// Refuses an argument: its message with the argument quoted, then the pointer to --help.
int refuse(const char* what, const char* arg, const char* after = "") {
    std::fprintf(stderr, "powerlaw-check: %s ", what);
    powerlaw::put_quoted(stderr, arg);
    std::fprintf(stderr, "%s\n%s", after, try_help);
    return exit_trouble;
}

// "powerlaw-check: cannot write NAME: REASON", and the status for it.
int cannot_write(const char* name, const char* reason) {
    std::fputs("powerlaw-check: cannot write ", stderr);
    powerlaw::put_name(stderr, name);
    std::fprintf(stderr, ": %s\n", reason);
    return exit_trouble;
}

// --print: the file that the run seeded with `seed` writes, made by the run's own code, so it
// is the same bytes as that run's r.txt on every target; to standard output, or to `output`.
int print_file(std::uint16_t seed, const char* output) {
    if (output != nullptr) {
        const std::optional<std::string> failed = powerlaw::write_output(seed, output);
        return finish(failed ? cannot_write(output, failed->c_str()) : exit_ok);
    }
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY); // CR LF as the run writes it, not CR CR LF
#endif
    powerlaw::srand(seed);
    errno = 0;
    noted(powerlaw::write_draws(stdout));
    return finish(exit_ok);
}

#ifdef _WIN32
UINT console_code_page = 0;
void restore_console() { SetConsoleOutputCP(console_code_page); }
#endif

// Whether an argument is an option: a dash and more, or on Windows, /?.
bool is_option(const char* a) {
#ifdef _WIN32
    if (std::strcmp(a, "/?") == 0) return true;
#endif
    return a[0] == '-' && a[1] != '\0';
}

// The platform's part of the start: memory, the arguments in UTF-8 and the console on
// Windows, and the signals that would end the program where a failed write is reported.
void start_up([[maybe_unused]] int& argc, [[maybe_unused]] char**& argv) {
#ifdef __GLIBC__
    // Large blocks (a file's rows) are mapped and given back at once, file after file: glibc
    // would otherwise raise the threshold after the first is freed and keep the next ones in
    // its heap, so several files in one process held more than the largest.
    mallopt(M_MMAP_THRESHOLD, 1 << 18);
#endif
#ifdef _WIN32
    // The arguments in UTF-8, from the wide command line: the narrow one holds only what the
    // ANSI code page can, and a name outside it would come as '?'.
    static std::vector<std::string> utf8_args;
    static std::vector<char*> utf8_argv;
    int wide_argc = 0;
    if (wchar_t** wide_argv = CommandLineToArgvW(GetCommandLineW(), &wide_argc)) {
        for (int i = 0; i < wide_argc; ++i) utf8_args.push_back(utf8_of(wide_argv[i]));
        LocalFree(wide_argv);
        for (std::string& a : utf8_args) utf8_argv.push_back(a.data());
        utf8_argv.push_back(nullptr);
        argc = wide_argc;
        argv = utf8_argv.data();
    }
    // Names and lines are written in UTF-8; the console shows them so, and is set back at exit.
    console_code_page = GetConsoleOutputCP();
    if (console_code_page != 0 && SetConsoleOutputCP(CP_UTF8)) std::atexit(restore_console);
    _setmode(_fileno(stdin), _O_BINARY); // the file's CR LF as they are
#endif
#ifdef SIGPIPE
    // A reader that goes away is a failed write, so that the output is flushed and closed as
    // for any other, and then the program ends as SIGPIPE ends it (finish).
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
    // Past a file-size limit a write to --output's file then fails with EFBIG, and the old file
    // is kept, where the signal would end the program with its half-written file beside it.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

// What the command line asks for.
struct Command {
    std::optional<std::uint16_t> seed; // --print
    const char* output = nullptr;      // --output
    std::vector<const char*> files;
    bool json = false;
    std::optional<std::size_t> jobs; // --jobs
};

// The most files judged at once: far past the cores of any machine, and so that a number
// mistyped asks for no more threads, and memory, than a machine gives a process.
constexpr std::uint32_t max_jobs = 1024;

// The number of --jobs: a decimal number from 1 to max_jobs, digits only, or nothing.
std::optional<std::size_t> jobs_of(const char* text) {
    const std::optional<std::uint32_t> n = number_of(text, max_jobs);
    if (!n || *n == 0) return std::nullopt;
    return *n;
}

// One job a core, where the system tells how many there are.
std::size_t default_jobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores, 1, max_jobs);
}

// Refuses an argument as refuse does, as the status read_command answers with.
std::optional<int> refused(const char* what, const char* arg, const char* after = "") {
    return refuse(what, arg, after);
}

// Reads the command line into c. Returns the exit status where it is answered already
// (--help, --version) or refused, and nothing where c is to be done.
std::optional<int> read_command(int argc, char** argv, Command& c) {
    // Options may stand anywhere among the files, as GNU tools allow, and after "--" every
    // argument is a file. The whole command line is read before anything is judged or
    // written, so one that is refused costs no file.
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const char* const a = argv[i];
        if (options_end || !is_option(a)) {
            c.files.push_back(a);
            continue;
        }
        if (std::strcmp(a, "--") == 0) {
            options_end = true;
            continue;
        }
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0 ||
            std::strcmp(a, "/?") == 0) {
            say("%s", usage);
            return finish(exit_ok);
        }
        if (std::strcmp(a, "--version") == 0) {
            say("%s", version);
            return finish(exit_ok);
        }
        // An option's value: after '=', all that follows -o (-oFILE, as GNU tools take it),
        // or the next argument.
        const auto value = [&](std::size_t name_length) -> const char* {
            if (name_length == 2 && a[2] != '\0') return a + 2;
            if (a[name_length] == '=') return a + name_length + 1;
            return i + 1 < argc ? argv[++i] : "";
        };
        if (std::strcmp(a, "--print") == 0 || std::strncmp(a, "--print=", 8) == 0) {
            if (c.seed) return refused("option", "--print", " given twice");
            const char* const text = value(7);
            if (!(c.seed = seed_of(text))) return refused("invalid seed", text, " (0 to 65535)");
            continue;
        }
        if (std::strcmp(a, "--output") == 0 || std::strncmp(a, "--output=", 9) == 0 ||
            std::strncmp(a, "-o", 2) == 0) {
            if (c.output != nullptr) return refused("option", "--output", " given twice");
            const bool joined = a[1] != 'o' && a[8] == '=';
            c.output = value(a[1] == 'o' ? 2 : 8);
            if (*c.output == '\0')
                return refused("missing file name after", joined ? "--output" : a);
            // "-" is standard output to most tools; a file of that name is ./- .
            if (std::strcmp(c.output, "-") == 0)
                return refused("--output", "-",
                               " is refused: without --output the file goes to standard output,"
                               " and ./- names a file called -");
            continue;
        }
        if (std::strcmp(a, "--json") == 0) {
            c.json = true;
            continue;
        }
        if (std::strcmp(a, "--jobs") == 0 || std::strncmp(a, "--jobs=", 7) == 0 ||
            std::strncmp(a, "-j", 2) == 0) {
            if (c.jobs) return refused("option", "--jobs", " given twice");
            const char* const text = value(a[1] == 'j' ? 2 : 6);
            if (!(c.jobs = jobs_of(text)))
                return refused("invalid number of jobs", text,
                               (" (1 to " + std::to_string(max_jobs) + ")").c_str());
            continue;
        }
        return refused("unknown option", a);
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    start_up(argc, argv);
    Command c;
    if (const std::optional<int> answered = read_command(argc, argv, c)) return *answered;
    if (c.seed) {
        if (!c.files.empty())
            return refuse("unexpected argument", c.files.front(), " with --print");
        if (c.json) return refuse("option", "--json", " is for judging files, not for --print");
        if (c.jobs) return refuse("option", "--jobs", " is for judging files, not for --print");
        return print_file(*c.seed, c.output);
    }
    if (c.output != nullptr) return refuse("option", "--output", " is for --print SEED");
    if (c.files.empty()) c.files.push_back(powerlaw::outname);
    const std::size_t jobs = std::min(c.jobs.value_or(default_jobs()), c.files.size());
    if (jobs > 1) return finish(check_at_once(c.files, c.json, jobs));
    int status = exit_ok;
    for (const char* name : c.files) status = std::max(status, check(name, c.json));
    return finish(status);
}
