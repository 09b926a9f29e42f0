// powerlaw-check [FILE...]: for each file (default r.txt; - is standard input) says which run
// of powerlaw wrote it and whether it is whole, or how it differs from that run's file.
// powerlaw-check --print S [--output FILE]: writes the file of the run seeded with S to
// standard output, or in place of FILE, whole or not at all.
#include "check.hpp"
#include "file_lines.hpp"
#include "held_bytes.hpp"
#include "json.hpp"
#include "quote.hpp"
#include "random.hpp"
#include "sampling.hpp"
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

// Exit statuses: every file whole; some changed, none worse; some unknown or unreadable.
constexpr int exit_ok = 0, exit_changed = 1, exit_unknown = 2;
// An argument refused, or output that could not be written: the same status as unknown, so
// that a status below 2 always means every verdict reached its reader.
constexpr int exit_trouble = 2;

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

#ifdef _WIN32
// The program works in UTF-8; Windows names files, and passes arguments, in UTF-16.
std::string utf8_of(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return "";
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
}
std::wstring wide_of(const char* s) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
    if (n <= 0) return L"";
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s, -1, out.data(), n);
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
}
#endif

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

// A pipe cannot be read again: it is held as it is read (HeldBytes, the run's lines in less
// than half their size), as far as max_held_bytes, the one byte past the longest file a run can
// write showing that it goes on. Each pipe's own, as files are judged at once.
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
        kept.add(out, r);
        at += r;
        return r;
    }
    bool restart() override {
        at = 0, kept.restart();
        return true;
    }
    bool goes_on() const override { return more; }
};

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

// The exit status that a verdict gives.
int status_for(powerlaw::Verdict v) {
    return v == powerlaw::Verdict::ok        ? exit_ok
           : v == powerlaw::Verdict::changed ? exit_changed
                                             : exit_unknown;
}

// Judges the open file `in`, of which stat said st: a regular file is read again for the words
// of its verdict, anything else is held as it is read. error: the errno of a failed read, or 0.
powerlaw::Judgement judged(std::FILE* in, const Status& st, int& error) {
    if (st.regular) {
        FileSource src(in);
        src.bytes = static_cast<std::size_t>(st.size);
        powerlaw::Judgement j = powerlaw::judge(src);
        error = src.error;
        return j;
    }
    PipeSource src(in);
    powerlaw::Judgement j = powerlaw::judge(src);
    error = src.error;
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
// the errno where the file could not be opened or read, or none where memory ran out.
struct Examined {
    std::optional<powerlaw::Judgement> j;
    int error = 0;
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
        int error = 0;
        e.j = judged(in, e.st, error);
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
        std::fputs("powerlaw-check: cannot read ", stderr);
        powerlaw::put_name(stderr, name);
        std::fprintf(stderr, ": %s\n", std::strerror(e.error));
        // A script reading the lines is told of every file, each in its turn.
        if (json) say("%s\n", powerlaw::json_unreadable(name, std::strerror(e.error)).c_str());
        return exit_trouble;
    }
    const powerlaw::Judgement& j = *e.j;
    const std::optional<std::string> start = j.verdict == powerlaw::Verdict::ok && e.st.regular
                                                 ? utc_text(latest_start(e.st.mtime, j.seed))
                                                 : std::nullopt;
    if (json) {
        std::optional<std::string> iso = start; // "YYYY-MM-DDThh:mm:ssZ"
        if (iso) (*iso)[10] = 'T', *iso += 'Z';
        say("%s\n", powerlaw::json_verdict(name, j, iso).c_str());
    } else {
        errno = 0;
        noted(powerlaw::put_name(stdout, name));
        say("%s\n", powerlaw::verdict_words(j, start).c_str());
    }
    return status_for(j.verdict);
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

// Files judged ahead of the one whose line is written next, a few a job: their verdicts wait in
// memory, so a slow file holds back no more than these.
constexpr std::size_t ahead_per_job = 2;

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

// "powerlaw-check: cannot write NAME: REASON", and the status for it.
int cannot_write(const char* name, const char* reason) {
    std::fputs("powerlaw-check: cannot write ", stderr);
    powerlaw::put_name(stderr, name);
    std::fprintf(stderr, ": %s\n", reason);
    return exit_trouble;
}

// Writes the file of the run seeded with `seed` to out, and flushes it; false, with errno
// set, at the first write that fails.
bool write_seed(std::FILE* out, std::uint16_t seed) {
    std::setvbuf(out, nullptr, _IONBF, 0); // the run gathers its lines into chunks itself
    powerlaw::srand(seed);
    errno = 0;
    return powerlaw::write_draws(out) && std::fflush(out) == 0;
}

// Closes out, then the status for ok and error.
int closed(std::FILE* out, const char* name, bool ok, int error) {
    if (std::fclose(out) != 0 && ok) ok = false, error = errno;
    if (!ok) return cannot_write(name, std::strerror(error != 0 ? error : EIO));
    return exit_ok;
}

#ifdef _WIN32
// The system's words for a Windows error, without the line end and full stop it ends in.
std::string system_reason(DWORD code) {
    wchar_t text[512];
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, text, 512, nullptr);
    std::string out = n > 0 ? utf8_of(text) : "error " + std::to_string(code);
    while (!out.empty() && (out.back() == '\r' || out.back() == '\n' || out.back() == '.'))
        out.pop_back();
    return out;
}
#endif

// Whether name is there and is not a file on a disk: a device such as /dev/full or NUL, a pipe.
bool is_device(const char* name) {
#ifdef _WIN32
    // stat knows no devices here (wine's fails on them); what the handle is does.
    const HANDLE h = CreateFileW(wide_of(name).c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    return type != FILE_TYPE_DISK;
#else
    const Status st = status_of(name);
    return st.exists && !st.regular;
#endif
}

#ifdef _WIN32
// The temporary file of --output while it is there, for the console's Ctrl+C, Ctrl+Break and
// closing, which Windows hands to a thread of their own: the file is shared for deletion, so
// it goes when the run ends, which the handler then does with the status Ctrl+C gives.
wchar_t temp_name[32768];
volatile LONG temp_made = 0, interrupted = 0;
BOOL WINAPI remove_temp(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    interrupted = 1;
    if (temp_made) DeleteFileW(temp_name);
    ExitProcess(STATUS_CONTROL_C_EXIT);
}
#else
// Whether the link `link` (lstat's `st` of it), in `folder` ("" for the current one), may be
// followed: the rule Linux applies to every path it resolves (fs.protected_symlinks), which a
// link followed by hand would pass by. In a folder that is sticky and writable by all, such
// as /tmp, only a link of the follower's own or of the folder's owner is followed, so that
// another user's link there cannot aim the write at a file of the follower's.
bool may_follow(const struct stat& st, const std::string& folder) {
    struct stat dir {};
    if (stat(folder.empty() ? "." : folder.c_str(), &dir) != 0) return false;
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return !shared || st.st_uid == geteuid() || st.st_uid == dir.st_uid;
}

// The file that name stands for: name itself, or through symbolic links, the name the last of
// them holds, whether or not a file is there; false, with errno set, if a link cannot be read,
// may not be followed (EACCES, as may_follow), or links lead on past 40 of them (ELOOP, as the
// system counts).
bool followed(const char* name, std::string& target) {
    target = name;
    for (int links = 0; links < 40; ++links) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        const std::size_t slash = target.rfind('/');
        const std::string holder =
            slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
        if (!may_follow(st, holder)) return errno = EACCES, false;
        char to[4096];
        const ssize_t n = readlink(target.c_str(), to, sizeof to);
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) == sizeof to) return errno = ENAMETOOLONG, false;
        // A relative link is read from the folder that holds it.
        const std::string folder = to[0] == '/' ? std::string() : holder;
        target = folder + std::string(to, static_cast<std::size_t>(n));
    }
    errno = ELOOP;
    return false;
}

// The temporary file of --output while it is there, for the handler of a signal that ends the
// run: a static array and a flag, as a handler may only read what is already in place.
constexpr char temp_suffix[] = ".XXXXXX";
char temp_name[4096 + sizeof temp_suffix];
volatile std::sig_atomic_t temp_made = 0;
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

// Removes the temporary file, then ends the run by the signal as it would have ended without
// the handler, with the status that tells it. Only calls that are safe in a handler.
void remove_temp(int signal) {
    if (temp_made) unlink(temp_name);
    std::signal(signal, SIG_DFL);
    std::raise(signal); // blocked until the handler returns, then the default action
}

// Catches the signals that end a run, each unless it was ignored (as nohup ignores SIGHUP).
void catch_ending_signals() {
    for (const int signal : ending_signals) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction catcher {};
        catcher.sa_handler = remove_temp;
        sigemptyset(&catcher.sa_mask); // one at a time: the others wait for the first to end it
        for (const int other : ending_signals) sigaddset(&catcher.sa_mask, other);
        sigaction(signal, &catcher, nullptr);
    }
}

// Holds the ending signals back, so that the temporary file and the flag that says it is
// there change together; release sets the mask back as it was before.
void hold_ending_signals(sigset_t& before) {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : ending_signals) sigaddset(&set, signal);
    sigprocmask(SIG_BLOCK, &set, &before);
}
void release_ending_signals(const sigset_t& before) { sigprocmask(SIG_SETMASK, &before, nullptr); }

// The new file's owner and mode: those of the file it replaces, the owner where the system
// allows it (as root; a user may give the file only a group of theirs), and the set-user and
// set-group bits only with the owner; for a new file, read and write as the umask allows, as
// the run makes r.txt, not mkstemp's 0600.
bool keep_owner_and_mode(int fd, const struct stat* old) {
    if (old == nullptr) {
        const mode_t mask = umask(0);
        umask(mask);
        return fchmod(fd, 0666 & ~mask) == 0;
    }
    bool owner_kept = true;
    if (old->st_uid != geteuid() || old->st_gid != getegid()) {
        if (fchown(fd, old->st_uid, old->st_gid) != 0) {
            owner_kept = false;
            (void)!fchown(fd, static_cast<uid_t>(-1), old->st_gid);
        }
    }
    return fchmod(fd, old->st_mode & (owner_kept ? 07777 : 0777)) == 0;
}
#endif

// Writes the file of `seed` beside FILE, `name`, under another name, then renames it over
// FILE; the status, with the message where it failed, after which FILE is as it was.
#ifdef _WIN32
int replace_file(std::uint16_t seed, const char* name) {
    const std::wstring target = wide_of(name);
    std::wstring temp;
    int fd = -1;
    for (int i = 0; i < 100 && fd < 0; ++i) {
        temp = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(i) +
               L".tmp";
        fd = _wopen(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return cannot_write(name, std::strerror(errno));
    // Open again, shared for deletion, which _wopen cannot ask for: so Ctrl+C can remove it
    // while it is written.
    _close(fd);
    temp_name[temp.copy(temp_name, sizeof temp_name / sizeof *temp_name - 1)] = L'\0';
    temp_made = 1;
    SetConsoleCtrlHandler(remove_temp, TRUE);
    const HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const std::string reason = system_reason(GetLastError());
        _wunlink(temp.c_str());
        temp_made = 0;
        return cannot_write(name, reason.c_str());
    }
    fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) CloseHandle(h);
    std::FILE* out = fd < 0 ? nullptr : _fdopen(fd, "wb");
    bool ok = out != nullptr && write_seed(out, seed) && _commit(fd) == 0;
    int error = errno;
    if (out == nullptr && fd >= 0) _close(fd);
    if (out != nullptr && std::fclose(out) != 0 && ok) ok = false, error = errno;
    if (!ok) {
        _wunlink(temp.c_str());
        temp_made = 0;
        return cannot_write(name, std::strerror(error != 0 ? error : EIO));
    }
    // Once interrupted, FILE is left as it was: the handler is ending the run.
    while (interrupted) Sleep(INFINITE);
    const bool moved = MoveFileExW(temp.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    const std::string reason = moved ? "" : system_reason(GetLastError());
    if (!moved) _wunlink(temp.c_str());
    temp_made = 0;
    if (!moved) return cannot_write(name, reason.c_str());
    return exit_ok;
}
#else
int replace_file(std::uint16_t seed, const char* name) {
    // Through symbolic links, the file the last one names is replaced, not the link: there
    // or not, as a shell's > writes it.
    std::string target;
    if (!followed(name, target)) return cannot_write(name, std::strerror(errno));
    if (target.size() + sizeof temp_suffix > sizeof temp_name)
        return cannot_write(name, std::strerror(ENAMETOOLONG));
    struct stat old {};
    const bool replaces = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    catch_ending_signals();
    sigset_t mask_before;
    hold_ending_signals(mask_before);
    std::memcpy(temp_name, target.data(), target.size());
    std::memcpy(temp_name + target.size(), temp_suffix, sizeof temp_suffix);
    const int fd = mkstemp(temp_name);
    int error = errno;
    temp_made = fd >= 0;
    release_ending_signals(mask_before);
    if (fd < 0) return cannot_write(name, std::strerror(error));
    std::FILE* out = fdopen(fd, "wb");
    bool ok = out != nullptr && keep_owner_and_mode(fd, replaces ? &old : nullptr) &&
              write_seed(out, seed) && fsync(fd) == 0;
    error = errno;
    if (out == nullptr) close(fd);
    if (out != nullptr && std::fclose(out) != 0 && ok) ok = false, error = errno;
    hold_ending_signals(mask_before);
    if (ok && std::rename(temp_name, target.c_str()) != 0) ok = false, error = errno;
    if (!ok) unlink(temp_name);
    temp_made = 0;
    release_ending_signals(mask_before);
    if (!ok) return cannot_write(name, std::strerror(error != 0 ? error : EIO));
    return exit_ok;
}
#endif

// --print SEED --output FILE: the file is written beside FILE under another name, then renamed
// over it, so that FILE is the whole file or, after any failure, what it was before. A name
// that is not a regular file (a device such as /dev/full, a pipe) is written as it is: a
// rename would put a file in its place.
int write_file(std::uint16_t seed, const char* name) {
    if (is_device(name)) {
        std::FILE* out = open_file(name, "wb");
        if (out == nullptr) return cannot_write(name, std::strerror(errno));
        const bool ok = write_seed(out, seed);
        return closed(out, name, ok, errno);
    }
    return replace_file(seed, name);
}

// --print: the file that the run seeded with `seed` writes, made by the run's own code, so it
// is the same bytes as that run's r.txt on every target; to standard output, or to `output`.
int print_file(std::uint16_t seed, const char* output) {
    if (output != nullptr) return finish(write_file(seed, output));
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
    // A reader that goes away is a failed write like any other, reported with its reason.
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
constexpr std::size_t max_jobs = 1024;

// The number of --jobs: a decimal number from 1 to max_jobs, digits only, or nothing.
std::optional<std::size_t> jobs_of(const char* text) {
    if (*text == '\0') return std::nullopt;
    std::size_t jobs = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return std::nullopt;
        jobs = jobs * 10 + static_cast<std::size_t>(*p - '0');
        if (jobs > max_jobs) return std::nullopt; // checked at each digit, so none overflows
    }
    if (jobs == 0) return std::nullopt;
    return jobs;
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
