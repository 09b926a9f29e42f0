// Windows names files, and passes arguments, in UTF-16; the program works in UTF-8.
#pragma once

#ifdef _WIN32
#include <string>
#include <windows.h>

namespace powerlaw {

// The UTF-8 of a UTF-16 text; empty where it cannot be converted.
inline std::string utf8_of(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return "";
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
}

// The UTF-16 of a UTF-8 text; empty where it cannot be converted.
inline std::wstring wide_of(const char* s) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
    if (n <= 0) return L"";
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s, -1, out.data(), n);
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
}

} // namespace powerlaw
#endif
