#include "held_bytes.hpp"

#include "file_lines.hpp"
#include "lines.hpp"

#include <algorithm>
#include <cstring>

namespace powerlaw {

namespace {

// A record's tag: as many bytes as they are, up to most_copied; bytes of the text of numbers,
// two to a byte, as many as the next byte says; a short line again, as many times as the next
// byte says, its length and bytes after that; a line of the run's shape that no draw writes,
// its number (the seven digits as one) in the next three bytes, ending in CR LF or in LF; or
// run's lines ending in CR LF or in LF, in as many codes as the next byte says: a line's draw
// in one byte, near_draw + the draw less the one before it, where that is below same_code; the
// draw before again, same_code + 1 less the times, up to most_same (sorted lines repeat their
// values); or the draw in two bytes, the top bit set.
constexpr std::uint8_t most_copied = 0xF9, again_tag = 0xFA, packed = 0xFB, number_lf = 0xFC,
                       number_crlf = 0xFD, line_lf = 0xFE, line_crlf = 0xFF;
constexpr std::uint8_t most_packed = 0xFF, most_lines = 0xFF, most_again = 0xFF;
constexpr int near_draw = 32, same_code = 0x60, most_same = 0x80 - same_code;

// The bytes held two to a byte, each as its place here: the digits, the point and the comma,
// the line ends, the zero bytes of UTF-16 and the tab between columns, so that values to fewer
// decimals than the run's, in any of its forms, take about half their size.
constexpr char packed_bytes[] = {'0', '1', '2', '3', '4',  '5',  '6',  '7',
                                 '8', '9', '.', ',', '\r', '\n', '\0', '\t'};
static_assert(sizeof packed_bytes <= 16, "a byte packed is four bits");

// A byte's place among packed_bytes, or -1.
int packed_place(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    switch (c) {
    case '.':
        return 10;
    case ',':
        return 11;
    case '\r':
        return 12;
    case '\n':
        return 13;
    case 0:
        return 14;
    case '\t':
        return 15;
    default:
        return -1;
    }
}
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

void HeldBytes::add_line(int draw, bool crlf) {
    const std::uint8_t tag = crlf ? line_crlf : line_lf;
    if (open_lines == nullptr || open_lines_tag != tag || *open_lines == most_lines) {
        put(tag), put(0);
        open_lines = &blocks.back()[end - 1], open_lines_tag = tag, open_same = nullptr;
    }
    if (draw == last_draw && open_same != nullptr && *open_same < same_code + most_same - 1) {
        ++*open_same;
        return;
    }
    ++*open_lines;
    open_same = nullptr;
    const int step = draw - last_draw + near_draw;
    if (draw == last_draw) {
        put(static_cast<std::uint8_t>(same_code));
        open_same = &blocks.back()[end - 1];
    } else if (step >= 0 && step < same_code) {
        put(static_cast<std::uint8_t>(step));
    } else {
        put(static_cast<std::uint8_t>(0x80 | draw >> 8)), put(static_cast<std::uint8_t>(draw));
    }
    last_draw = draw;
    open_tag = open_count = open_again = nullptr;
}

// At the start of a line, the line at q (line_bytes of them) where it is short and the same as
// the short line that started a line last: held as a count, true. Otherwise false, and the line
// kept to be the one compared next.
bool HeldBytes::add_again(const std::uint8_t* q) {
    const auto* lf = static_cast<const std::uint8_t*>(std::memchr(q, '\n', line_bytes));
    if (lf == nullptr) return last_line_n = 0, false;
    const auto n = static_cast<std::size_t>(lf - q) + 1;
    if (n != last_line_n || std::memcmp(q, last_line, n) != 0) {
        std::memcpy(last_line, q, n);
        last_line_n = n, open_again = nullptr;
        return false;
    }
    if (open_again == nullptr || *open_again == most_again) {
        put(again_tag), put(0);
        open_again = &blocks.back()[end - 1];
        put(static_cast<std::uint8_t>(n));
        for (std::size_t i = 0; i < n; ++i) put(q[i]);
    }
    ++*open_again;
    open_tag = open_count = open_lines = open_same = nullptr;
    return true;
}

// Holds the bytes at s as records while line_bytes or more of them are left; returns how many.
std::size_t HeldBytes::encode(const std::uint8_t* s, std::size_t n) {
    std::size_t i = 0;
    while (n - i >= line_bytes) {
        const std::uint8_t* q = s + i;
        if (const std::size_t len = line_length(q)) {
            if (const int k = draw_of_text(reinterpret_cast<const char*>(q), 8); k > 0) {
                add_line(k, len == line_bytes);
            } else {
                std::uint32_t m = q[0] - '0';
                for (int j = 2; j < 8; ++j) m = m * 10 + (q[j] - '0');
                put(len == line_bytes ? number_crlf : number_lf);
                put(static_cast<std::uint8_t>(m >> 16)), put(static_cast<std::uint8_t>(m >> 8));
                put(static_cast<std::uint8_t>(m));
                open_tag = open_count = open_lines = open_again = open_same = nullptr;
            }
            line_start = true, i += len;
            continue;
        }
        if (line_start && add_again(q)) {
            i += last_line_n;
            continue;
        }
        line_start = *q == '\n';
        if (const int place = packed_place(*q); place >= 0) {
            if (open_count == nullptr || *open_count == most_packed) {
                put(packed), put(0);
                open_count = &blocks.back()[end - 1];
            }
            if (*open_count % 2 == 0) {
                put(static_cast<std::uint8_t>(place << 4));
            } else {
                blocks.back()[end - 1] |= static_cast<std::uint8_t>(place);
            }
            ++*open_count, ++i;
            open_tag = open_lines = open_again = open_same = nullptr;
            continue;
        }
        if (open_tag == nullptr || *open_tag == most_copied) {
            put(0);
            open_tag = &blocks.back()[end - 1];
        }
        put(*q);
        ++*open_tag, ++i;
        open_count = open_lines = open_again = open_same = nullptr;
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
    line_n = line_at = copy_left = packed_left = waiting_at = 0;
    lines_left = again_left = same_left = 0, read_draw = 0;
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
        if (same_left == 0 && lines_left > 0) {
            const std::uint8_t b = get();
            --lines_left, same_left = 1;
            if (b < same_code) {
                read_draw += b - near_draw;
            } else if (b < 0x80) {
                same_left = std::size_t{b} - same_code + 1;
            } else {
                read_draw = (b & 0x7F) << 8 | get();
            }
        }
        if (same_left > 0) {
            std::memcpy(line, &line_table.head[read_draw], 8);
            line_n = lines_crlf ? 10 : 9;
            line[8] = lines_crlf ? '\r' : '\n', line[9] = '\n';
            line_at = 0, --same_left;
            continue;
        }
        if (again_left > 0) {
            std::memcpy(line, again, again_n);
            line_n = again_n, line_at = 0, --again_left;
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
        if (packed_left > 0) {
            // Two bytes to a byte, the first in its high four bits.
            for (; packed_left > 0 && k < n; --packed_left) {
                if (!low_next) pair = get();
                const int place = low_next ? pair & 0xF : pair >> 4;
                out[k++] = packed_bytes[place];
                low_next = !low_next;
            }
            continue;
        }
        const bool records_left =
            !blocks.empty() && (at_block + 1 < blocks.size() || (at < end && at < block));
        if (records_left) {
            const std::uint8_t tag = get();
            if (tag <= most_copied) {
                copy_left = tag;
                continue;
            }
            if (tag == packed) {
                packed_left = get(), low_next = false;
                continue;
            }
            if (tag == again_tag) {
                again_left = get(), again_n = get();
                for (std::size_t j = 0; j < again_n; ++j) again[j] = get();
                continue;
            }
            if (tag == line_crlf || tag == line_lf) {
                lines_left = get(), lines_crlf = tag == line_crlf;
                continue;
            }
            std::uint32_t m = std::uint32_t{get()} << 16;
            m |= std::uint32_t{get()} << 8;
            m |= get();
            for (int j = 7; j >= 2; --j, m /= 10) line[j] = static_cast<std::uint8_t>('0' + m % 10);
            line[0] = static_cast<std::uint8_t>('0' + m), line[1] = '.';
            line_n = tag == number_crlf ? 10 : 9;
            line[8] = tag == number_crlf ? '\r' : '\n', line[9] = '\n';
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
