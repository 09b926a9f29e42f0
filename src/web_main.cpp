// The checker's entry in WebAssembly, in place of the command line's: the page (and node, in the
// tests) calls these exports, one file at a time, and reads what they write to standard output
// and standard error, which are the command's own lines. The file's bytes come from the host in
// chunks, through the imports below; nothing here opens a file or knows a clock.
#include "check.hpp"
#include "density.hpp"
#include "file_lines.hpp"
#include "json.hpp"
#include "quote.hpp"
#include "random.hpp"
#include "sampling.hpp"
#include "wording.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <typeinfo>

#include <wasm_simd128.h>

#define IMPORT(name) __attribute__((import_module("powerlaw"), import_name(name)))
#define EXPORT(name) extern "C" __attribute__((export_name(name)))

// The host's side: the next up to n bytes of the file into out (0 at its end, -1 where it could
// not be read); back to its first byte; and a note, just before the module traps, that memory
// ran out, so that the host says "cannot check NAME: Cannot allocate memory" and judges the
// next file in a fresh instance.
IMPORT("read") std::int32_t host_read(char* out, std::size_t n);
IMPORT("restart") void host_restart();
IMPORT("out_of_memory") void host_out_of_memory();

namespace {

// The file the host holds, read through the imports.
struct HostSource final : powerlaw::ByteSource {
    std::size_t bytes;
    bool failed = false;
    explicit HostSource(std::size_t size) : bytes(size) {}
    std::size_t read(char* out, std::size_t n) override {
        if (failed) return 0;
        const std::int32_t got = host_read(out, n);
        if (got < 0) failed = true;
        return got < 0 ? 0 : static_cast<std::size_t>(got);
    }
    bool restart() override { return !failed && (host_restart(), true); }
    std::size_t size() const override { return bytes; }
};

// The reasons as the command gives them on Linux (glibc's words), not the C library's here.
constexpr char read_error[] = "Input/output error", memory_error[] = "Cannot allocate memory";

[[noreturn]] void out_of_memory() {
    host_out_of_memory();
    __builtin_trap();
}

} // namespace

// Where a block cannot be had, or the core gives up for want of memory (its throws of
// bad_alloc): Debian's C++ runtime for wasm32 has no exceptions, so the host is told and the
// module traps; the host throws the instance away.
void* operator new(std::size_t n) {
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    out_of_memory();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

extern "C" {
void* __cxa_allocate_exception(std::size_t) noexcept {
    alignas(16) static char thrown[256];
    return thrown;
}
[[noreturn]] void __cxa_throw(void*, std::type_info* type, void (*)(void*)) {
    if (*type == typeid(std::bad_alloc)) out_of_memory();
    __builtin_trap();
}

// wasi-libc compares a byte at a time; the whole-file check compares the file with the run's
// bytes, and a word at a time took a fifth of that time; 64 bytes a step (four of SIMD's
// 16-byte compares, one test of them all) make the check some 15 % faster again. bcmp is the
// same, as the compiler turns memcmp(...) == 0 into it.
int memcmp(const void* a, const void* b, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(a);
    const auto* q = static_cast<const unsigned char*>(b);
    const auto differ = [](const unsigned char* x, const unsigned char* y) {
        return wasm_v128_any_true(wasm_v128_xor(wasm_v128_load(x), wasm_v128_load(y)));
    };
    for (; n >= 64; p += 64, q += 64, n -= 64) {
        const v128_t d0 = wasm_v128_xor(wasm_v128_load(p), wasm_v128_load(q));
        const v128_t d1 = wasm_v128_xor(wasm_v128_load(p + 16), wasm_v128_load(q + 16));
        const v128_t d2 = wasm_v128_xor(wasm_v128_load(p + 32), wasm_v128_load(q + 32));
        const v128_t d3 = wasm_v128_xor(wasm_v128_load(p + 48), wasm_v128_load(q + 48));
        if (wasm_v128_any_true(wasm_v128_or(wasm_v128_or(d0, d1), wasm_v128_or(d2, d3)))) break;
    }
    for (; n >= 16 && !differ(p, q); p += 16, q += 16, n -= 16) {
    }
    for (; n > 0; ++p, ++q, --n)
        if (*p != *q) return *p - *q;
    return 0;
}
int bcmp(const void* a, const void* b, std::size_t n) { return memcmp(a, b, n); }
}

// n bytes for the host to put a name in, and back.
EXPORT("alloc") char* alloc(std::size_t n) { return static_cast<char*>(std::malloc(n + 1)); }
EXPORT("release") void release(char* p) { std::free(p); }

// Judges the file of `size` bytes named by the name_length bytes at `name`, modified at `mtime`
// (seconds since 1970 UTC) where has_mtime: writes its verdict's line as the command prints it,
// then its JSON object as --json prints it, to standard output; returns the exit status the
// command gives it. A file that could not be read: the command's message to standard error,
// the JSON of --json, and status 2.
EXPORT("check")
int check(char* name, std::size_t name_length, double size, int has_mtime, double mtime) {
    name[name_length] = '\0';
    HostSource src(static_cast<std::size_t>(size));
    const powerlaw::Judgement j = powerlaw::judge(src);
    if (src.failed) {
        std::fputs("powerlaw-check: cannot read ", stderr);
        powerlaw::put_name(stderr, name);
        std::fprintf(stderr, ": %s\n", read_error);
        std::printf("\n%s\n", powerlaw::json_unreadable(name, read_error).c_str());
        std::fflush(stderr);
        std::fflush(stdout);
        return powerlaw::exit_unknown;
    }
    const std::optional<std::int64_t> t =
        has_mtime ? std::optional<std::int64_t>(static_cast<std::int64_t>(mtime)) : std::nullopt;
    const std::optional<std::string> start = powerlaw::run_start(j, t);
    powerlaw::put_name(stdout, name);
    std::printf("%s\n", powerlaw::verdict_words(j, start, name).c_str());
    std::printf("%s\n", powerlaw::json_verdict(name, j, powerlaw::iso_time(start)).c_str());
    std::fflush(stdout);
    return powerlaw::exit_status(j.verdict);
}

// What the command says where judging a file ran out of memory (out_of_memory), or where the
// module stopped at a fault, which would end the command too: told as what it is.
EXPORT("cannot_check") int cannot_check(char* name, std::size_t name_length, int out_of_memory) {
    name[name_length] = '\0';
    std::fputs("powerlaw-check: cannot check ", stderr);
    powerlaw::put_name(stderr, name);
    std::fprintf(stderr, ": %s\n", out_of_memory ? memory_error : "the checker failed");
    std::fflush(stderr);
    return powerlaw::exit_unknown;
}

// The density of the file the host holds (density_of), for its picture: one line to standard
// output, the count of values and then each bin's, separated by spaces.
EXPORT("density") int density(double size) {
    HostSource src(static_cast<std::size_t>(size));
    const powerlaw::Density d = powerlaw::density_of(powerlaw::read_lines(src));
    std::printf("%d", static_cast<int>(d.values));
    for (const std::int32_t c : d.counts) std::printf(" %d", static_cast<int>(c));
    std::printf("\n");
    std::fflush(stdout);
    return src.failed ? powerlaw::exit_unknown : powerlaw::exit_ok;
}

// --print SEED: the file of the run seeded with `seed`, to standard output.
EXPORT("print") int print(int seed) {
    powerlaw::srand(static_cast<std::uint16_t>(seed));
    const bool ok = powerlaw::write_draws(stdout) && std::fflush(stdout) == 0;
    return ok ? powerlaw::exit_ok : powerlaw::exit_unknown;
}
