// libFuzzer target: the judging of a file, on any bytes. It must return, reading nothing
// outside the input, a verdict that holds together. An input whose first byte is 0xFF stands
// for a pipe that goes on past what is held: the rest of it, repeated over 16 KiB, held as the
// checker holds a pipe (where it holds 3300000 bytes; the reading past them is the same, and
// 16 KiB keeps each run of the target short). The bytes are read as the checker reads a file,
// by the one reader of every file.
#include "align.hpp"
#include "check.hpp"
#include "file_lines.hpp"
#include "json.hpp"
#include "seed_search.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The verdict's own words: the text of the file's lines, quoted in "...", left out.
static std::string own_words(const std::string& details) {
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < details.size(); ++i) {
        if (quoted && details[i] == '\\') {
            ++i; // an escaped character, \" among them
        } else if (details[i] == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            out += details[i];
        }
    }
    return out;
}

// The seeds of a tie list, "one of K seeds that fit alike: S1 from its line A1, ...", if it
// names them all.
static std::vector<std::uint16_t> listed(const std::string& others) {
    std::vector<std::uint16_t> out;
    const std::size_t colon = others.find(": ");
    if (colon == std::string::npos || others.find(" more") != std::string::npos) return out;
    for (std::size_t p = colon + 2; p < others.size();) {
        out.push_back(static_cast<std::uint16_t>(std::stoul(others.substr(p))));
        const std::size_t comma = others.find(", ", p);
        p = comma == std::string::npos ? others.size() : comma + 2;
    }
    return out;
}

// Whether s is well-formed UTF-8: no stray or missing continuation bytes, no overlong forms,
// no surrogates, nothing past U+10FFFF.
static bool well_formed(const std::string& s) {
    static constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80       ? 1
                              : c >> 5 == 6  ? 2
                              : c >> 4 == 14 ? 3
                              : c >> 3 == 30 ? 4
                                             : 0;
        if (n == 0 || s.size() - i < n) return false;
        std::uint32_t cp = n == 1 ? c : c & (0x7Fu >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const unsigned char b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = cp << 6 | (b & 0x3Fu);
        }
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    static std::vector<char> long_file(std::size_t{1} << 14);
    const bool pipe = size > 1 && data[0] == 0xFF;
    if (pipe) {
        for (std::size_t i = 0; i < long_file.size(); i += size - 1)
            std::memcpy(long_file.data() + i, text + 1, std::min(size - 1, long_file.size() - i));
        text = long_file.data(), size = long_file.size();
    }
    powerlaw::MemorySource src(text, size, pipe);
    powerlaw::Searched searched; // what the judging found, for the last check
    const auto j = powerlaw::judge(src, searched);
    if (j.verdict == powerlaw::Verdict::ok &&
        (j.form.encoding != powerlaw::Encoding::plain || j.form.values))
        __builtin_trap(); // OK only for the run's own bytes
    const bool explained = !j.details.empty();
    if ((j.verdict == powerlaw::Verdict::ok) == explained) __builtin_trap();
    if (j.verdict != powerlaw::Verdict::unknown && (j.lines < 299000 || j.lines > powerlaw::N))
        __builtin_trap(); // a seed's file has N lines less about one in 32768
    // One file, one line.
    if (j.details.find_first_of("\r\n") != std::string::npos ||
        j.others.find_first_of("\r\n") != std::string::npos)
        __builtin_trap();
    // The verdict's data agrees with it, and its JSON is one line of well-formed UTF-8.
    if (j.verdict != powerlaw::Verdict::unknown && (j.alike.empty() || j.alike[0].seed != j.seed))
        __builtin_trap();
    if (j.alike.size() > j.alike_count ||
        static_cast<std::int64_t>(j.differences.size()) > j.difference_count)
        __builtin_trap();
    // A CHANGED file of the run's text as it writes it, aligned with its run, differs from it
    // somewhere; no other verdict keeps a difference (a file of pieces keeps its pieces).
    const bool runs_text = !j.form.values && j.form.encoding == powerlaw::Encoding::plain &&
                           j.line_end != nullptr && std::strcmp(j.line_end, "CR LF") == 0;
    if (j.aligned ? j.verdict != powerlaw::Verdict::changed || (runs_text && j.differences.empty())
                  : !j.differences.empty())
        __builtin_trap();
    // A seed is named with the file's pieces; no seed, with none, but for a few pieces within
    // chance, listed each with the runs that hold it.
    const bool named = j.verdict != powerlaw::Verdict::unknown;
    if (named ? j.pieces.empty()
              : !j.pieces.empty() && j.why.kind != powerlaw::Unexplained::within_chance)
        __builtin_trap();
    if (static_cast<std::int32_t>(j.pieces.size()) > j.piece_count) __builtin_trap();
    // The name is any bytes too: the input's first ones.
    const std::string json =
        powerlaw::json_verdict(std::string(text, std::min<std::size_t>(size, 64)), j, std::nullopt);
    if (!well_formed(json) || std::any_of(json.begin(), json.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20;
        }))
        __builtin_trap();
    // Past the read, no end is claimed.
    const std::string words = own_words(j.details);
    if (pipe && (words.find("ends after") != std::string::npos ||
                 words.find("cut short") != std::string::npos))
        __builtin_trap();
    // No seed that the verdict lists alike explains more of the file, in place, than the one it
    // names; the checker weighs up to 32 of them. Each is aligned as the checker aligns a file,
    // in the line table the ways left, passing over the stretches that they found in it: in a
    // row, or where those find none, those of values too coarse for a line to tell its draw,
    // which meet a run only there. Files past the read are left out here, as each alignment of
    // them costs a second under the sanitizers.
    // A file in any order keeps no run's order: there, none holds more of its lines.
    const bool any_order =
        !j.pieces.empty() && j.pieces.front().map.kind == powerlaw::MapKind::any_order;
    for (const powerlaw::SeedFit& x : j.alike)
        if (any_order && x.lines > j.alike.front().lines) __builtin_trap();
    const std::vector<std::uint16_t> alike = listed(j.others);
    if (!alike.empty() && alike.size() <= 32 && !pipe && !any_order) {
        if (!searched.lines) __builtin_trap(); // a seed is named only from the table
        const powerlaw::FileLines& t = *searched.lines;
        const std::vector<powerlaw::Stretch>& stretches = searched.explanation.found.stretches;
        const std::int32_t named = powerlaw::align(t, j.seed, stretches).in_place;
        for (const std::uint16_t seed : alike)
            if (powerlaw::align(t, seed, stretches).in_place > named) __builtin_trap();
    }
    return 0;
}
