#include "held_bytes.hpp"

#include <algorithm>
#include <cstring>

namespace powerlaw {

namespace {

// A record's tag: as many bytes as they are, up to most_copied; or a run's line, its number
// (the seven digits as one) in the next three bytes, ending in CR LF or in LF.
constexpr std::uint8_t most_copied = 0xFD, line_crlf = 0xFF, line_lf = 0xFE;
// The bytes of the longest line held as a number, and the longest wait for one.
constexpr std::size_t line_bytes = 10;

bool digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// Whether the bytes at q (line_bytes of them) start with a run's line, d.dddddd and CR LF or
// LF: its length, or 0.
std::size_t line_length(const std::uint8_t* q) {
    if (!digit(q[0]) || q[1] != '.') return 0;
    for (int i = 2; i < 8; ++i)
        if (!digit(q[i])) return 0;
    if (q[8] == '\n') return 9;
    return q[8] == '\r' && q[9] == '\n' ? 10 : 0;
}

} // namespace

void HeldBytes::put(std::uint8_t b) {
    if (end == block) {
        blocks.emplace_back(new std::uint8_t[block]);
        end = 0;
    }
    blocks.back()[end++] = b;
}

std::uint8_t HeldBytes::get() {
    if (at == block) ++at_block, at = 0;
    return blocks[at_block][at++];
}

// Holds the bytes at s as records while line_bytes or more of them are left; returns how many.
std::size_t HeldBytes::encode(const std::uint8_t* s, std::size_t n) {
    std::size_t i = 0;
    while (n - i >= line_bytes) {
        const std::uint8_t* q = s + i;
        if (const std::size_t len = line_length(q)) {
            std::uint32_t m = q[0] - '0';
            for (int j = 2; j < 8; ++j) m = m * 10 + (q[j] - '0');
            put(len == line_bytes ? line_crlf : line_lf);
            put(static_cast<std::uint8_t>(m >> 16)), put(static_cast<std::uint8_t>(m >> 8));
            put(static_cast<std::uint8_t>(m));
            open_tag = nullptr;
            i += len;
            continue;
        }
        if (open_tag == nullptr || *open_tag == most_copied) {
            put(0);
            open_tag = &blocks.back()[end - 1];
        }
        put(*q);
        ++*open_tag, ++i;
    }
    return i;
}

void HeldBytes::add(const char* text, std::size_t n) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(text);
    added += n;
    if (n_waiting > 0) {
        // The bytes waiting, and enough of these to tell them: at least line_bytes - 1 more
        // than wait are then held, so all that waited is held.
        constexpr std::size_t more = sizeof waiting;
        std::uint8_t s[sizeof waiting + more];
        const std::size_t m = std::min(n, more);
        std::memcpy(s, waiting, n_waiting);
        std::memcpy(s + n_waiting, p, m);
        const std::size_t len = n_waiting + m, c = encode(s, len);
        if (m == n) {
            n_waiting = len - c;
            std::memmove(waiting, s + c, n_waiting);
            return;
        }
        p += c - n_waiting, n -= c - n_waiting;
    }
    const std::size_t c = encode(p, n);
    n_waiting = n - c;
    std::memcpy(waiting, p + c, n_waiting);
}

void HeldBytes::restart() {
    at_block = at = 0;
    line_n = line_at = copy_left = waiting_at = 0;
}

std::size_t HeldBytes::read(char* out, std::size_t n) {
    std::size_t k = 0;
    while (k < n) {
        if (line_at < line_n) {
            const std::size_t take = std::min(n - k, line_n - line_at);
            std::memcpy(out + k, line + line_at, take);
            line_at += take, k += take;
            continue;
        }
        if (copy_left > 0) {
            if (at == block) ++at_block, at = 0;
            const std::size_t limit = at_block + 1 == blocks.size() ? end : block;
            const std::size_t take = std::min({n - k, copy_left, limit - at});
            std::memcpy(out + k, &blocks[at_block][at], take);
            at += take, copy_left -= take, k += take;
            continue;
        }
        const bool records_left =
            !blocks.empty() && (at_block + 1 < blocks.size() || (at < end && at < block));
        if (records_left) {
            const std::uint8_t tag = get();
            if (tag < line_lf) {
                copy_left = tag;
                continue;
            }
            std::uint32_t m = std::uint32_t{get()} << 16;
            m |= std::uint32_t{get()} << 8;
            m |= get();
            for (int j = 7; j >= 2; --j, m /= 10) line[j] = static_cast<std::uint8_t>('0' + m % 10);
            line[0] = static_cast<std::uint8_t>('0' + m), line[1] = '.';
            line_n = tag == line_crlf ? 10 : 9;
            line[8] = tag == line_crlf ? '\r' : '\n', line[9] = '\n';
            line_at = 0;
            continue;
        }
        if (waiting_at == n_waiting) break;
        const std::size_t take = std::min(n - k, n_waiting - waiting_at);
        std::memcpy(out + k, waiting + waiting_at, take);
        waiting_at += take, k += take;
    }
    return k;
}

} // namespace powerlaw
