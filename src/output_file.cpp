#include "output_file.hpp"

#include "random.hpp"
#include "sampling.hpp"
#include "wide_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace powerlaw {

bool write_seed(std::FILE* out, std::uint16_t seed) {
    std::setvbuf(out, nullptr, _IONBF, 0); // the run gathers its lines into chunks itself
    srand(seed);
    errno = 0;
    return write_draws(out) && std::fflush(out) == 0;
}

namespace {

std::string reason_of(int error) { return std::strerror(error != 0 ? error : EIO); }

// The temporary file's name ends in this, its X's made letters or digits, as mkstemp's are.
constexpr char temp_suffix[] = ".XXXXXX";
constexpr std::size_t suffix_length = sizeof temp_suffix - 1;

// The first `keep` bytes of a UTF-8 name, or fewer, so that no character is cut in two.
std::size_t whole_characters(const std::string& name, std::size_t keep) {
    if (keep >= name.size()) return name.size();
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return keep;
}

// A temporary name for the file `leaf`, try number `attempt`: leaf.XXXXXX, with the leaf cut
// where the whole would be longer than `longest` bytes, so that any name the folder takes has
// one. The letters need only differ from names already there, which creating it checks.
std::string temp_name_for(const std::string& leaf, std::size_t longest, std::uint64_t attempt) {
    std::string name = leaf.substr(0, whole_characters(leaf, longest - suffix_length));
    // splitmix64 of the clock and the attempt: another name at each try, and in each process.
    std::uint64_t z =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) +
        attempt * 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    name += '.';
    for (std::size_t i = 1; i < suffix_length; ++i, z /= 62) name += letters[z % 62];
    return name;
}

// Names tried for the temporary file before giving up, as mkstemp tries.
constexpr int most_temp_names = 100;

} // namespace

#ifdef _WIN32

namespace {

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

// Whether name is there and is not a file on a disk: a device such as NUL, a pipe. stat knows
// no devices here (wine's fails on them); what the handle is does.
bool is_device(const std::wstring& name) {
    const HANDLE h =
        CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    return type != FILE_TYPE_DISK;
}

// The longest name a folder takes: 255 UTF-16 units on Windows, and 255 bytes where wine keeps
// the files on Linux. A name of 255 bytes of UTF-8 is within both, as no character takes more
// units of UTF-16 than bytes of UTF-8.
constexpr std::size_t longest_name = 255;

// The temporary file while it is there, for the console's Ctrl+C, Ctrl+Break and closing,
// which Windows hands to a thread of their own: the file is shared for deletion, so it goes
// when the run ends, which the handler then does with the status Ctrl+C gives. Once the whole
// file is in place, the run has done its work, and ends as having done it.
wchar_t temp_path[32768];
volatile LONG temp_made = 0, interrupted = 0, replaced = 0;
BOOL WINAPI remove_temp(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    interrupted = 1;
    if (replaced) ExitProcess(0);
    if (temp_made) DeleteFileW(temp_path);
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

// The temporary file's full name beside target, its own name cut to fit the folder's limit.
std::wstring temp_beside(const std::wstring& target, int attempt) {
    const std::size_t slash = target.find_last_of(L"\\/:");
    const std::size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    const std::string temp = temp_name_for(utf8_of(target.c_str() + start), longest_name,
                                           static_cast<std::uint64_t>(attempt));
    return target.substr(0, start) + wide_of(temp.c_str());
}

std::optional<std::string> replace_file(std::uint16_t seed, const std::wstring& target) {
    std::wstring temp;
    int fd = -1;
    for (int i = 0; i < most_temp_names && fd < 0; ++i) {
        temp = temp_beside(target, i);
        fd = _wopen(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return reason_of(errno);
    // Open again, shared for deletion, which _wopen cannot ask for: so Ctrl+C can remove it
    // while it is written.
    _close(fd);
    temp_path[temp.copy(temp_path, sizeof temp_path / sizeof *temp_path - 1)] = L'\0';
    temp_made = 1;
    SetConsoleCtrlHandler(remove_temp, TRUE);
    const HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const std::string reason = system_reason(GetLastError());
        _wunlink(temp.c_str());
        temp_made = 0;
        return reason;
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
        return reason_of(error);
    }
    // Once interrupted, FILE is left as it was: the handler is ending the run.
    while (interrupted) Sleep(INFINITE);
    const bool moved = MoveFileExW(temp.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (moved) replaced = 1;
    const std::string reason = moved ? "" : system_reason(GetLastError());
    if (!moved) _wunlink(temp.c_str());
    temp_made = 0;
    if (!moved) return reason;
    return std::nullopt;
}

} // namespace

std::optional<std::string> write_output(std::uint16_t seed, const char* name) {
    const std::wstring target = wide_of(name);
    if (!is_device(target)) return replace_file(seed, target);
    std::FILE* out = _wfopen(target.c_str(), L"wb");
    if (out == nullptr) return reason_of(errno);
    bool ok = write_seed(out, seed);
    int error = errno;
    if (std::fclose(out) != 0 && ok) ok = false, error = errno;
    if (!ok) return reason_of(error);
    return std::nullopt;
}

#else

namespace {

// Folders are opened only to look names up and make them there: O_PATH where the system has
// it, which, like a lookup, needs no right to read the folder.
#ifdef O_PATH
constexpr int folder_flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif

// Symbolic links followed in one name, as Linux counts them for a path (ELOOP past them).
constexpr int most_links = 40;

// Looks at a name again where it changed between two looks, as many times at most.
constexpr int most_looks = 8;

// Whether a link (lstat's `link` of it) in the open folder `folder` may be followed: the rule
// Linux applies to every path it resolves (fs.protected_symlinks), which a link followed by
// hand would pass by. In a folder that is sticky and writable by all, such as /tmp, only a
// link of the follower's own or of the folder's owner is followed, whatever it points to, so
// that another user's link there cannot aim the write at a file or device of the follower's.
bool may_follow(const struct stat& link, int folder) {
    struct stat dir {};
    if (fstat(folder, &dir) != 0) return false;
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == geteuid() || link.st_uid == dir.st_uid;
}

// Puts the parts of a name, split at '/', on `todo`, the first of them last, where it is taken
// next. A name that ends in '/' names a folder, and gets "." as its last part.
void push_parts(std::vector<std::string>& todo, const std::string& name) {
    std::vector<std::string> parts;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t end = std::min(name.find('/', at), name.size());
        if (end > at) parts.push_back(name.substr(at, end - at));
        at = end + 1;
    }
    if (!name.empty() && name.back() == '/') parts.emplace_back(".");
    todo.insert(todo.end(), parts.rbegin(), parts.rend());
}

// The folder that holds the file a name stands for, open, and that file's name in it.
struct Place {
    int folder = -1;
    std::string leaf;
};

// Where `name` leads, part by part from the current folder (or /), each link on the way, and
// the last part's, followed by hand where may_follow allows, and each folder opened without
// following a link, so that a part changed meanwhile is looked at again, not followed
// unchecked. False, with errno set, where a part is missing or no folder, or a link may not be
// followed (EACCES) or leads past most_links of them (ELOOP).
bool find_place(const char* name, Place& place) {
    std::vector<std::string> todo;
    push_parts(todo, name);
    int folder = open(name[0] == '/' ? "/" : ".", folder_flags);
    if (folder < 0) return false;
    const auto fail = [&folder](int error) {
        close(folder);
        errno = error;
        return false;
    };
    int links = 0, looks = 0;
    while (true) {
        const std::string part = std::move(todo.back());
        todo.pop_back();
        struct stat st {};
        if (fstatat(folder, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !todo.empty()) return fail(errno);
            place = {folder, part}; // a new file
            return true;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++links > most_links) return fail(ELOOP);
            if (!may_follow(st, folder)) return fail(EACCES);
            char to[4096];
            const ssize_t n = readlinkat(folder, part.c_str(), to, sizeof to);
            if (n <= 0) return fail(n == 0 ? ENOENT : errno);
            if (static_cast<std::size_t>(n) == sizeof to) return fail(ENAMETOOLONG);
            // A relative link is read from the folder that holds it, an absolute one from /.
            if (to[0] == '/') {
                close(folder);
                if ((folder = open("/", folder_flags)) < 0) return false;
            }
            push_parts(todo, std::string(to, static_cast<std::size_t>(n)));
            continue;
        }
        if (todo.empty()) {
            place = {folder, part};
            return true;
        }
        if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
        const int next = openat(folder, part.c_str(), folder_flags);
        struct stat opened {};
        if (next >= 0 && fstat(next, &opened) == 0 && S_ISDIR(opened.st_mode)) {
            close(folder);
            folder = next;
            continue;
        }
        const int error = next >= 0 ? ENOTDIR : errno;
        if (next >= 0) close(next);
        // Made a link, or no folder, since it was looked at: looked at again.
        if ((error != ELOOP && error != ENOTDIR) || ++looks > most_looks) return fail(error);
        todo.push_back(part);
    }
}

// The temporary file while it has a name, for the handler of a signal that ends the run: a
// static array and a flag, as a handler may only read what is already in place.
char temp_name[1024];
volatile std::sig_atomic_t temp_made = 0;
volatile int temp_folder = -1;
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

// Removes the temporary file, then ends the run by the signal as it would have ended without
// the handler, with the status that tells it. Only calls that are safe in a handler.
void remove_temp(int signal) {
    if (temp_made) unlinkat(temp_folder, temp_name, 0);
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
// the run makes r.txt, not a temporary file's 0600.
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

// The longest temporary name the folder takes, in bytes.
std::size_t longest_name(int folder) {
    const long n = fpathconf(folder, _PC_NAME_MAX);
    return n > static_cast<long>(suffix_length) ? std::min<std::size_t>(n, sizeof temp_name - 1)
                                                : 255;
}

// Where the system has them, an unnamed file in the folder, which is gone once closed, so that
// no end of the run, SIGKILL's neither, leaves part of it: given a name through /proc only
// when whole. -1 where either is not there.
int open_unnamed(int folder) {
#ifdef O_TMPFILE
    const int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    char proc[48];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    struct stat by_name {
    }, by_fd{};
    if (stat(proc, &by_name) == 0 && fstat(fd, &by_fd) == 0 && by_name.st_dev == by_fd.st_dev &&
        by_name.st_ino == by_fd.st_ino)
        return fd;
    close(fd);
#else
    (void)folder;
#endif
    return -1;
}

// Gives the temporary file a name in the folder, noted for the handler: the file fd is, if
// it is unnamed, else a new one opened there. Ending signals are held meanwhile. The
// descriptor, or -1 with errno set.
int name_temp(int folder, const std::string& leaf, int fd) {
    const std::size_t longest = longest_name(folder);
    char proc[48];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    sigset_t before;
    hold_ending_signals(before);
    int out = -1;
    for (int i = 0; i < most_temp_names && out < 0; ++i) {
        const std::string temp = temp_name_for(leaf, longest, static_cast<std::uint64_t>(i));
        const bool made =
            fd >= 0
                ? linkat(AT_FDCWD, proc, folder, temp.c_str(), AT_SYMLINK_FOLLOW) == 0
                : (out = openat(folder, temp.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)) >= 0;
        if (made) {
            if (fd >= 0) out = fd;
            std::memcpy(temp_name, temp.c_str(), temp.size() + 1);
            temp_folder = folder;
            temp_made = 1;
        } else if (errno != EEXIST) {
            break;
        }
    }
    const int error = errno;
    release_ending_signals(before);
    errno = error;
    return out;
}

// Replaces the file `leaf` of the folder, or makes it: the new file is written unnamed, or
// under a temporary name, and renamed over it once whole. 0, or an errno; the whole file is
// in place only with 0, and no temporary file is left either way.
int replace(std::uint16_t seed, int folder, const std::string& leaf, const struct stat* old) {
    catch_ending_signals();
    int fd = open_unnamed(folder);
    const bool unnamed = fd >= 0;
    if (!unnamed && (fd = name_temp(folder, leaf, -1)) < 0) return errno;
    std::FILE* out = fdopen(fd, "wb");
    bool ok =
        out != nullptr && keep_owner_and_mode(fd, old) && write_seed(out, seed) && fsync(fd) == 0;
    int error = errno;
    if (ok && unnamed && name_temp(folder, leaf, fd) < 0) ok = false, error = errno;
    if (out == nullptr) close(fd);
    if (out != nullptr && std::fclose(out) != 0 && ok) ok = false, error = errno;
    sigset_t before;
    hold_ending_signals(before);
    if (ok && renameat(folder, temp_name, folder, leaf.c_str()) != 0) ok = false, error = errno;
    if (!ok && temp_made) unlinkat(folder, temp_name, 0);
    temp_made = 0;
    // Once the whole file is in place the run has done its work: a signal that comes now is
    // held until it ends, with the status that says so.
    if (!ok) release_ending_signals(before);
    return ok ? 0 : error != 0 ? error : EIO;
}

// Writes a device or a pipe as it is, or looks again where it is no longer one.
constexpr int look_again = -1;
int write_device(std::uint16_t seed, int folder, const std::string& leaf) {
    const int fd = openat(folder, leaf.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? look_again : errno;
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
        const int error = errno;
        close(fd);
        return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) ? look_again : error;
    }
    std::FILE* out = fdopen(fd, "wb");
    if (out == nullptr) {
        const int error = errno;
        close(fd);
        return error;
    }
    bool ok = write_seed(out, seed);
    int error = errno;
    if (std::fclose(out) != 0 && ok) ok = false, error = errno;
    return ok ? 0 : error != 0 ? error : EIO;
}

// Writes the file at its place: 0, an errno, or look_again where the name changed between
// the looks at it.
int write_at(std::uint16_t seed, int folder, const std::string& leaf) {
    struct stat old {};
    if (fstatat(folder, leaf.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? replace(seed, folder, leaf, nullptr) : errno;
    if (S_ISLNK(old.st_mode)) return look_again;
    if (S_ISDIR(old.st_mode)) return EISDIR;
    if (!S_ISREG(old.st_mode)) return write_device(seed, folder, leaf);
    return replace(seed, folder, leaf, &old);
}

} // namespace

std::optional<std::string> write_output(std::uint16_t seed, const char* name) {
    for (int look = 0; look < most_looks; ++look) {
        Place place;
        if (!find_place(name, place)) return reason_of(errno);
        const int result = write_at(seed, place.folder, place.leaf);
        close(place.folder);
        if (result == 0) return std::nullopt;
        if (result != look_again) return reason_of(result);
    }
    return reason_of(ELOOP);
}

#endif

} // namespace powerlaw
