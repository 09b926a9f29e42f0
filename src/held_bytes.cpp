#include "held_bytes.hpp"

#include <cerrno>
#include <cstdlib>
#include <stdlib.h> // mkstemp
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace powerlaw {

namespace {

#ifdef _WIN32
// The errno of the Windows error that stopped a temporary file being made.
int errno_of(DWORD e) {
    switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
        return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return EACCES;
    }
}
#endif

// A new file for reading and writing that no other program sees and that is removed once it is
// closed, or the program ends; nullptr with errno set where none can be made.
std::FILE* temporary_file() {
#ifdef _WIN32
    wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH || GetTempFileNameW(folder, L"plc", 0, name) == 0) {
        errno = errno_of(GetLastError());
        return nullptr;
    }
    // D: deleted once closed; T: kept in memory as far as the system can.
    std::FILE* f = _wfopen(name, L"w+bTD");
    if (f == nullptr) {
        const int e = errno != 0 ? errno : EACCES;
        DeleteFileW(name);
        errno = e;
    }
    return f;
#else
    const char* dir = std::getenv("TMPDIR");
    std::string name = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    name += "/powerlaw-check-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) return nullptr;
    // Its name gone at once, the file lasts while it is open, and no other program finds it.
    unlink(name.c_str());
    std::FILE* f = fdopen(fd, "w+b");
    if (f == nullptr) {
        const int e = errno;
        close(fd);
        errno = e;
    }
    return f;
#endif
}

} // namespace

HeldBytes::~HeldBytes() {
    if (file != nullptr) std::fclose(file);
}

bool HeldBytes::add(const char* p, std::size_t n) {
    if (error != 0) return false;
    if (n == 0) return true;
    errno = 0;
    if (file == nullptr && (file = temporary_file()) == nullptr) {
        error = errno != 0 ? errno : EACCES;
        return false;
    }
    // A stream read from is positioned before it is written to.
    if (!writing && std::fseek(file, 0, SEEK_END) != 0) {
        error = errno != 0 ? errno : EIO;
        return false;
    }
    writing = true;
    if (std::fwrite(p, 1, n, file) != n) {
        error = errno != 0 ? errno : EIO;
        return false;
    }
    added += n;
    return true;
}

void HeldBytes::restart() { at = 0; }

std::size_t HeldBytes::read(char* out, std::size_t n) {
    if (error != 0 || at >= added || n == 0) return 0;
    errno = 0;
    // A stream written to is positioned before it is read, which flushes it: a write that
    // failed may fail only then.
    if ((writing || at != stands) && std::fseek(file, static_cast<long>(at), SEEK_SET) != 0) {
        error = errno != 0 ? errno : EIO;
        return 0;
    }
    writing = false;
    const std::size_t want = n < added - at ? n : added - at;
    const std::size_t got = std::fread(out, 1, want, file);
    if (got < want) error = errno != 0 ? errno : EIO;
    at += got, stands = at;
    return got;
}

} // namespace powerlaw
