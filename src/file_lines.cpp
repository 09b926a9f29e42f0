#include "file_lines.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>

namespace powerlaw {

namespace {

// The bytes of a line kept while it is split. A longer line is no value of the run's.
constexpr std::size_t max_kept = max_line_text;
// The bytes read from the file at a time, after its first first_chunk.
constexpr std::size_t read_chunk = std::size_t{1} << 16;

std::int64_t value_of(const char* text);
std::int64_t estimate_of(std::int64_t m);
std::int64_t estimate_of(const char* text);
int draw_near(const char* text, std::int64_t estimate);
const std::uint16_t* low_values();

// Decimals counted up to this many; more count as this many.
constexpr std::int64_t max_counted = 31;

// What the file's lines look like, counted over all of them as they are read.
struct FormCounts {
    std::int64_t lines = 0;
    std::int64_t values = 0;  // lines that read as numbers in the run's range with decimals, the
                              // run's text among them
    std::int64_t text = 0;    // lines that are the run's text
    std::int64_t numbers = 0; // lines that are numbers of other text (Row::is_number)
    std::int64_t comma = 0, quoted = 0, padded = 0, exponent = 0;
    std::int64_t digits[max_counted + 1] = {}; // decimals, or significant digits in exponent form
    // Lines with fewer decimals than d, the last not 0, whose value held to d decimals is a run's
    // value, for d up to 6: where most lines have d decimals, evidence of trailing zeros dropped.
    std::int64_t dropped_at[7] = {};
    // Lines with 1 to 5 decimals that fit a run's value cut short there, and rounded there: a
    // value fits the other way by chance only where the run's values are close together.
    std::int64_t fit_cut = 0, fit_rounded = 0;
    std::int64_t cut_only = 0; // of those, lines that fit them cut and not rounded
    std::int64_t text_ends[4] = {}, value_ends[4] = {}; // of lines with a line end, by End
    bool first_is_value = true;
    // Pairs of lines that are a run's line folded (fold -w), by the length of the first.
    std::int64_t folded_at[sizeof(std::uint64_t)] = {};
};

std::int64_t counted(std::int64_t n) { return std::clamp<std::int64_t>(n, 0, max_counted); }

// The value with its trailing zeros dropped: its last digit is not a 0.
bool zeros_dropped_in(const Reading& r) {
    const char last = r.fraction_n > 0 ? r.fraction[r.fraction_n - 1] : '1';
    return last != '0';
}

// The draws, as a row's first..last.
void set_draws(Row& row, const Draws& d) {
    if (d.first > d.last) {
        row.first = 1, row.last = 0;
    } else {
        row.first = static_cast<std::uint16_t>(d.first),
        row.last = static_cast<std::uint16_t>(d.last);
    }
}

// Whether any of the 8 bytes at p is a CR or an LF: a byte is zero after an exclusive or with
// the one it equals, and (v - 0x01..) & ~v & 0x80.. is not 0 where v has a zero byte.
bool has_line_end(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    const std::uint64_t cr = w ^ (ones * '\r'), lf = w ^ (ones * '\n');
    return (((cr - ones) & ~cr) | ((lf - ones) & ~lf)) & highs;
}

// A run's line folded in two (fold -w 4 to -w 7): a line of its first characters ending in LF,
// then one of the rest, whose texts joined are the run's line. Tells each line whether it ends
// such a pair, and the draw of that line.
struct Fold {
    char head[sizeof(std::uint64_t)];
    std::size_t head_n = 0; // the line before, where it may start a pair; 0 otherwise
    // The draw of the run's line the line before and this one make, or -1; this line then
    // starts no pair.
    int pair(const char* text, std::size_t n, End e, bool long_line) {
        int k = -1;
        if (head_n > 0 && !long_line && head_n + n == sizeof head) {
            char joined[sizeof head];
            std::memcpy(joined, head, head_n);
            std::memcpy(joined + head_n, text, n);
            k = draw_of_text(joined, sizeof head);
        }
        head_n = 0;
        if (k < 0 && e == End::lf && !long_line && 2 * n >= sizeof head && n < sizeof head)
            std::memcpy(head, text, n), head_n = n;
        return k;
    }
};

// Whether c separates the fields of a line of a table: a tab, a semicolon or a comma.
bool is_separator(char c) { return c == '\t' || c == ';' || c == ','; }

// A line split from the text as it comes, chunk by chunk: its first max_kept bytes, and the CRs
// after them not yet known to be its line end or the start of one.
struct Splitter {
    char text[max_kept];
    std::size_t n = 0;
    bool long_line = false;
    int crs = 0;
    std::string tail; // at the end of the file, the last line's bytes where it has no line end

    void add(const char* p, std::size_t k) {
        const std::size_t take = std::min(k, max_kept - n);
        std::memcpy(text + n, p, take);
        n += take;
        long_line = long_line || take < k;
    }
    void add_crs(int c) {
        for (int i = 0; i < c; ++i) add("\r", 1);
    }

    template <typename Sink> void emit(Sink& sink, End e) {
        sink.line(text, n, e, long_line);
        n = 0, long_line = false;
    }

    // Splits the size bytes at p; false where the sink will take no more lines.
    template <typename Sink> bool feed(Sink& sink, const char* p, std::size_t size) {
        const char* const stop = p + size;
        while (p < stop) {
            if (crs > 0) {
                if (*p == '\r') {
                    ++crs, ++p;
                    continue;
                }
                if (*p == '\n') {
                    add_crs(crs - std::min(crs, 2));
                    emit(sink, crs >= 2 ? End::crcrlf : End::crlf);
                    crs = 0, ++p;
                    continue;
                }
                if (crs == 1 && is_separator(*p) && !long_line &&
                    std::find_if(text, text + n, is_separator) == text + n) {
                    // A CR alone before the first separator of a line is no line end: paste
                    // joins lines that end in CR LF so, the first line's CR before the second.
                    add("\r", 1);
                    crs = 0;
                } else {
                    // CRs alone: each ends a line.
                    for (const int c = crs; crs > 0; --crs) {
                        if (crs < c && sink.full()) return false;
                        emit(sink, End::cr);
                    }
                }
            }
            if (n == 0 && !long_line && sink.full()) return false;
            // A sink that tells the run's own lines in blocks takes as many as follow at once.
            if constexpr (requires { sink.own_lines(p, stop); })
                if (n == 0 && !long_line)
                    if (const char* q = sink.own_lines(p, stop); q != p) {
                        p = q;
                        continue;
                    }
            // The run's own line, eight bytes and CR LF or LF, told at once.
            if (n == 0 && !long_line && stop - p >= 10 && (p[8] == '\r' || p[8] == '\n') &&
                !has_line_end(p)) {
                if (p[8] == '\n') {
                    sink.line(p, 8, End::lf, false);
                    p += 9;
                    continue;
                }
                if (p[9] == '\n') {
                    sink.line(p, 8, End::crlf, false);
                    p += 10;
                    continue;
                }
            }
            // The line end: a byte at a time past the length of a value, then a word at a time.
            const char* q = p;
            const char* const past_value = p + std::min<std::ptrdiff_t>(stop - p, 8);
            while (q < past_value && *q != '\r' && *q != '\n') ++q;
            if (q == past_value) {
                while (stop - q >= 8 && !has_line_end(q)) q += 8;
                while (q < stop && *q != '\r' && *q != '\n') ++q;
            }
            // A line whole in the chunk, CR LF or LF after it, goes to the sink as it lies.
            if (n == 0 && !long_line && q < stop && static_cast<std::size_t>(q - p) <= max_kept) {
                if (*q == '\n') {
                    sink.line(p, static_cast<std::size_t>(q - p), End::lf, false);
                    p = q + 1;
                    continue;
                }
                if (q + 1 < stop && q[1] == '\n') {
                    sink.line(p, static_cast<std::size_t>(q - p), End::crlf, false);
                    p = q + 2;
                    continue;
                }
            }
            add(p, static_cast<std::size_t>(q - p));
            if (q == stop) return true;
            if (*q == '\n') {
                emit(sink, End::lf);
            } else {
                crs = 1;
            }
            p = q + 1;
        }
        return true;
    }

    // At the end of the file: a last line without a line end, its CRs kept in its tail.
    template <typename Sink> void finish(Sink& sink) {
        if (n == 0 && !long_line && crs == 0) return;
        tail.assign(text, n);
        tail.append(static_cast<std::size_t>(crs), '\r');
        crs = 0;
        emit(sink, End::none);
    }
};

// How a reading of the file stopped: at its end, at max_lines, at max_text_bytes, or at the end
// of what a source held of a file that goes on.
enum class Stop { whole, lines, bytes, held };

// A reading of the file: how it stopped, the bytes read, and their encoding.
struct Read {
    Stop stop;
    std::size_t bytes;
    Encoding encoding;
};

// Reads src from where it stands, decoded, and gives the sink each line; a line cut by the read
// is not given.
template <typename Sink> Read each_line(ByteSource& src, Sink& sink, Splitter& sp) {
    // Not cleared: every byte used is read or decoded into them first.
    const std::unique_ptr<char[]> in(new char[read_chunk]), out(new char[decoded_room(read_chunk)]);
    Decoder dec;
    std::size_t text_bytes = 0, bytes = 0;
    for (bool first = true;; first = false) {
        std::size_t got = 0;
        const std::size_t want = first ? first_chunk : read_chunk;
        // The first chunk whole where the file has it, as it tells the encoding.
        for (std::size_t n; got < want && (n = src.read(in.get() + got, want - got)) > 0;) got += n;
        bytes += got;
        const Text t = got > 0 ? decode(dec, in.get(), got, out.get()) : finish(dec, out.get());
        const std::size_t take = std::min(t.size, max_text_bytes - text_bytes);
        if (!sp.feed(sink, t.data, take)) return {Stop::lines, bytes, dec.encoding};
        text_bytes += take;
        if (take < t.size) return {Stop::bytes, bytes, dec.encoding};
        if (got == 0) break;
    }
    if (src.goes_on()) return {Stop::held, bytes, dec.encoding};
    sp.finish(sink);
    return {Stop::whole, bytes, dec.encoding};
}

// What may separate a line's fields, and the most fields looked at in a line: far past the
// columns of any table a run's values are put in.
constexpr char separators[] = {'\t', ';', ',', ' '};
constexpr std::int32_t max_fields = 16;

// The field of a line: its place and length in the line.
struct Field {
    std::size_t at, n;
};

// Calls f(field number from 1, Field) for each field of the n bytes at text, separated by sep,
// up to max_fields, or where f returns a bool, up to the first for which it returns false;
// blanks separate fields as runs of them, leading and trailing ones aside.
template <typename F> void each_field(const char* text, std::size_t n, char sep, F f) {
    std::size_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (sep == ' ')
        while (i < n && blank(text[i])) ++i;
    for (std::int32_t k = 1; k <= max_fields && i <= n; ++k) {
        std::size_t j = i;
        if (sep == ' ') {
            while (j < n && !blank(text[j])) ++j;
        } else {
            while (j < n && text[j] != sep) ++j;
        }
        // A CR before the separator is the line end of a line that paste joined to the next.
        const bool cr = j < n && j > i && text[j - 1] == '\r';
        if constexpr (std::is_void_v<std::invoke_result_t<F&, std::int32_t, Field>>) {
            f(k, Field{i, j - i - cr});
        } else if (!f(k, Field{i, j - i - cr})) {
            return;
        }
        if (j == n) return;
        i = j + 1;
        if (sep == ' ') {
            while (i < n && blank(text[i])) ++i;
            if (i == n) return;
        }
    }
}

// Whether a number is other text, never a run's value however damaged: an integer, or one
// outside 1 to 10.
bool is_other_number(const Reading& r) {
    const std::int64_t own = decimals_of(r);
    const Fit fit = fit_of(r, std::max<std::int64_t>(own, 0));
    return own < 1 || fit.lo > fit.hi || fit.hi < 1000000 || fit.lo > 10000000;
}

// What a value's text says, for the rows and the counts of the form: worked out once for each
// short text, as a file of a run's values in another form holds some 32768 texts at most, and a
// coarse one a few hundred, each on many lines.
struct Told {
    std::uint16_t first = 1, last = 0; // the draws it fits
    std::uint16_t bits = 0;            // the flags below
    std::uint8_t digits = 0;  // its decimals counted, or significant digits in exponent form
    std::uint8_t dropped = 0; // bit d: held to d decimals, its value is a run's (dropped_at)
    static constexpr std::uint16_t evidence = 1, is_short = 2, is_number = 4, rounded = 8, cut = 16,
                                   comma = 32, quoted = 64, padded = 128, exponent = 256,
                                   read = 512;
    // Where is_short, its decimals (0 for none or fewer) in the bits from this one on.
    static constexpr int decimals_at = 10;
    int short_decimals() const { return bits >> decimals_at; }
};

// The text of 1 to max_memo_text bytes as one word: its bytes, then its length in the top byte.
constexpr std::size_t max_memo_text = 7; // the length goes in the key's eighth byte
std::uint64_t key_of(const char* text, std::size_t n) {
    std::uint64_t key = std::uint64_t{n} << 56;
    for (std::size_t i = 0; i < n; ++i)
        key |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    return key;
}

// The rows of values with fewer than six decimals, as they are made, each with its text and its
// decimals: so that a file with trailing zeros dropped holds those of fewer decimals than its
// form's to them without being read again. At most max_short: when full, those of the decimals
// held most are let go (the form's own, where most lines have them), as are those of a text
// too long to keep; where the form needs lines let go, the file is read again.
// A tenth of a run's lines and more, the lines a run's file has of fewer decimals once its
// trailing zeros are dropped, in 384 KiB.
constexpr std::size_t max_short = std::size_t{1} << 15;
struct ShortLines {
    static constexpr int levels = 6; // decimals 0 to 5
    std::vector<std::uint64_t> keys; // key_of each text
    std::vector<std::uint32_t> rows; // each row, its decimals in the top bits
    std::int64_t count[levels] = {};
    bool lost[levels] = {};

    static constexpr int decimals_at = 24;           // past max_lines
    static constexpr std::int64_t most_after = 1024; // lines, before a quarter is told
    static int decimals_of_entry(std::uint32_t e) { return static_cast<int>(e >> decimals_at); }

    // Row `row` of the first `lines`, of n bytes at text, of `decimals` decimals.
    void add(std::int32_t row, const char* text, std::size_t n, int decimals, std::int64_t lines) {
        if (lost[decimals]) return;
        // A text too long, or decimals that a quarter of the lines have: let go. Where trailing
        // zeros are dropped, a tenth of the lines or fewer have each count of decimals below the
        // form's, and most have the form's own, which are never held to more.
        if (n == 0 || n > max_memo_text || (lines > most_after && 4 * count[decimals] >= lines))
            return let_go(decimals);
        if (keys.size() == max_short) {
            const int most = static_cast<int>(std::max_element(count, count + levels) - count);
            let_go(most);
            if (most == decimals) return;
        }
        if (keys.empty()) keys.reserve(max_short), rows.reserve(max_short);
        keys.push_back(key_of(text, n));
        rows.push_back(static_cast<std::uint32_t>(row) | static_cast<std::uint32_t>(decimals)
                                                             << decimals_at);
        ++count[decimals];
    }
    void let_go(int decimals) {
        lost[decimals] = true;
        std::size_t w = 0;
        for (std::size_t j = 0; j < keys.size(); ++j)
            if (decimals_of_entry(rows[j]) != decimals) keys[w] = keys[j], rows[w++] = rows[j];
        keys.resize(w), rows.resize(w);
        count[decimals] = 0;
    }
    // Whether every line of fewer decimals than `digits` is held.
    bool holds_below(std::int32_t digits) const {
        return std::none_of(lost, lost + std::min<std::int32_t>(digits, levels),
                            [](bool b) { return b; });
    }
    void clear() { *this = ShortLines{}; }
};

// Texts of 1 to max_memo_text bytes and what they say, at a slot chosen by a hash of the text;
// a text that finds another in its slot takes it. The slots are calloc's, made at the first
// text, so that only the pages written are mapped in: 256 KiB at most.
constexpr int memo_bits = 14;
struct Freed {
    void operator()(void* p) const { std::free(p); }
};
struct Memo {
    struct Slot {
        std::uint64_t key; // the text's bytes, then its length in the top byte; 0: empty
        Told told;
    };
    std::unique_ptr<Slot[], Freed> slots;

    template <typename F> Told get(const char* text, std::size_t n, F work_out) {
        if (n == 0 || n > max_memo_text) return work_out(text, n);
        if (!slots) {
            slots.reset(static_cast<Slot*>(std::calloc(std::size_t{1} << memo_bits, sizeof(Slot))));
            if (!slots) throw std::bad_alloc();
        }
        const std::uint64_t key = key_of(text, n);
        Slot& s = slots[(key * 0x9E3779B97F4A7C15u) >> (64 - memo_bits)];
        if (s.key != key) s.key = key, s.told = work_out(text, n);
        return s.told;
    }
};

// Makes the rows from the whole line, or from one field of it, and counts what the values look
// like. Read from the whole line, it also counts which fields of the other lines hold values.
struct Builder {
    FileLines& t;
    Memo& memo; // what each text says, shared by the readings of the whole line and a field
    std::int32_t field = 0; // the field read, from 1; 0: the whole line
    char separator = 0;
    FormCounts c{};
    std::int64_t in_field[std::size(separators)][max_fields + 1] = {}; // values by field

    std::int64_t count_to = 0; // where set, the lines to count, no row kept
    bool full() const {
        if (count_to > 0) return c.lines == count_to;
        return redo >= 0 ? redo == redo_end : t.lines() == max_lines;
    }

    // Whether the number read, r, is a value that is evidence of a form: one of the run's
    // values, with decimals. A number outside them, or an integer, is other text.
    // Where it has fewer than six decimals, whether it fits a run's value rounded there and cut
    // there, in `fits`, its value exactly, in `exact`, and the draws of the fits rounded and cut
    // together, in `near`: those of every fit of the number held to more decimals lie among them.
    struct Fits {
        bool rounded = false, cut = false;
    };
    static bool evidence(const Reading& r, Row& row, Fits& fits, Draws& near, Fit& exact) {
        const std::int64_t own = decimals_of(r);
        if (own < 6) row.bits |= Row::is_short;
        // An integer is no evidence, and fits draws only in a file whose trailing zeros are
        // dropped (10 for 10.000000): the second reading of such a file gives it its draws.
        if (own < 1) return false;
        if (r.exponent_form || own >= 6) {
            set_draws(row, draws_in(fit_of(r, own)));
            fits.rounded = row.first <= row.last;
            return fits.rounded;
        }
        exact = fit_of(r, 6);
        const Fit rounded = fit_at(exact, own);
        // A value cut short, not rounded, fits the run's value below it until the form is told.
        const Fit cut_fit = fit_at(exact, own, true);
        near = draws_in(Fit{std::min(rounded.lo, cut_fit.lo), std::max(rounded.hi, cut_fit.hi)});
        set_draws(row, draws_in(rounded, near));
        fits.rounded = row.first <= row.last;
        const Draws cut = draws_in(cut_fit, near);
        fits.cut = cut.first <= cut.last;
        if (!fits.rounded && fits.cut)
            row.first = static_cast<std::uint16_t>(cut.first),
            row.last = static_cast<std::uint16_t>(cut.last);
        return row.first <= row.last;
    }

    // What the n bytes at text say, from evidence and the reading.
    static Told told_of(const char* text, std::size_t n) {
        Told v;
        // A run's own line says its draw, at six decimals, in no other form.
        if (const int k = draw_of_text(text, n); k > 0 && k < rand_max) {
            v.first = v.last = static_cast<std::uint16_t>(k);
            v.bits = Told::evidence | Told::rounded, v.digits = 6;
            return v;
        }
        Reading r;
        Row row;
        Fits fits;
        Draws near{1, 0};
        Fit exact{1, 0};
        const bool number = read_value(text, n, r);
        const bool is_evidence = number && evidence(r, row, fits, near, exact);
        if ((row.bits & Row::is_short) != 0)
            v.bits |= Told::is_short |
                      static_cast<std::uint16_t>(std::max<std::int64_t>(decimals_of(r), 0)
                                                 << Told::decimals_at);
        if (!is_evidence) {
            if (number && is_other_number(r)) v.bits |= Told::is_number;
            return v;
        }
        v.first = row.first, v.last = row.last;
        v.bits |= Told::evidence;
        if (fits.rounded) v.bits |= Told::rounded;
        if (fits.cut) v.bits |= Told::cut;
        if (r.comma) v.bits |= Told::comma;
        if (r.quoted) v.bits |= Told::quoted;
        if (r.padded) v.bits |= Told::padded;
        if (r.exponent_form) v.bits |= Told::exponent;
        const std::int64_t own = decimals_of(r);
        v.digits = static_cast<std::uint8_t>(
            counted(r.exponent_form ? static_cast<std::int64_t>(r.whole_n + r.fraction_n) : own));
        if ((row.bits & Row::is_short) != 0 && !r.exponent_form && zeros_dropped_in(r)) {
            // The value held to more decimals fits fewer draws, within those it fits with
            // fewer: past the first that fits none, none does.
            for (std::int64_t d = own + 1; d <= 6; ++d) {
                const Draws got = draws_in(fit_at(exact, d), near);
                if (got.first > got.last) break;
                v.dropped = static_cast<std::uint8_t>(v.dropped | 1u << d);
            }
        }
        return v;
    }

    Told told(const char* text, std::size_t n) {
        // An integer (a line's number, a count) is told at once, as told_of tells it: a number
        // with no decimals, other text. Each is another text, and the slots are kept for values.
        if (n > 0 && std::all_of(text, text + n, [](char ch) { return ch >= '0' && ch <= '9'; })) {
            Told v;
            v.bits = Told::is_short | Told::is_number;
            return v;
        }
        if (last != nullptr && last->text == text && last->n == n) return last->told;
        const Told v = memo.get(text, n, told_of);
        if (last != nullptr) *last = Last{text, n, v};
        return v;
    }

    // The text told last in this line, where two readings of it share one: a field the whole
    // line's count tells, and the reading by that field tells again.
    struct Last {
        const char* text = nullptr;
        std::size_t n = 0;
        Told told{};
        // The line whose guessed field count_fields found last, and that field ({0, 0}: none).
        const char* line = nullptr;
        std::size_t line_n = 0;
        Field at{0, 0};
    };
    Last* last = nullptr;

    // After the guess, the field guessed (from 1) and its separator's place in separators, or
    // 0; and the lines whose count is that field's alone, its value evidence: the other
    // fields of those lines are not counted, and may each have held evidence in all of them.
    std::int32_t guessed = 0;
    std::size_t guessed_s = 0;
    std::int64_t guessed_only = 0;

    // Counts the fields of a line that is no value as a whole, for each separator it holds;
    // after the guess, where the guessed field holds evidence, that field alone.
    void count_fields(const char* text, std::size_t n) {
        if (guessed > 0 && std::memchr(text, separators[guessed_s], n) != nullptr) {
            bool evidence = false;
            Field at{0, 0};
            each_field(text, n, separators[guessed_s], [&](std::int32_t k, Field fd) {
                if (k == guessed)
                    at = fd, evidence = (told(text + fd.at, fd.n).bits & Told::evidence) != 0;
                return k < guessed;
            });
            if (last != nullptr) last->line = text, last->line_n = n, last->at = at;
            if (evidence) {
                ++in_field[guessed_s][guessed], ++guessed_only;
                return;
            }
        }
        for (std::size_t s = 0; s < std::size(separators); ++s) {
            if (std::memchr(text, separators[s], n) == nullptr) continue;
            each_field(text, n, separators[s], [&](std::int32_t k, Field fd) {
                in_field[s][k] += (told(text + fd.at, fd.n).bits & Told::evidence) != 0;
            });
        }
    }

    // Lines of the run's form, d.dddddd, waiting to be looked up in the table of lines: each
    // look-up waits on memory, so a line's table line is fetched as the line is read, and
    // compared a batch of lines later.
    struct Pending {
        std::int32_t i;
        End end;
        char text[8];
        std::int64_t estimate; // of its draw (estimate_of), whose table line is fetched ahead
    };
    static constexpr std::size_t batch = 64;
    Pending pending[batch] = {};
    std::size_t n_pending = 0;

    Fold fold{};

    // Where rows are kept: false, only counted; from redo, rows made again up to redo_end.
    bool keep_rows = true;
    ShortLines shorts{}; // of the rows kept
    std::int32_t redo = -1, redo_end = 0;

    void line(const char* text, std::size_t n, End e, bool long_line) {
        ++c.lines;
        if (field == 0) {
            const std::size_t head = fold.head_n;
            if (fold.pair(text, n, e, long_line) > 0) ++c.folded_at[head];
        }
        if (!keep_rows) {
            fill(static_cast<std::int32_t>(c.lines - 1), text, n, e, long_line,
                 long_line ? -1 : draw_of_text(text, n));
            return;
        }
        std::int32_t i = redo;
        if (redo >= 0) {
            t.rows[static_cast<std::size_t>(redo++)] = Row{};
        } else {
            t.rows.emplace_back();
            i = static_cast<std::int32_t>(t.rows.size() - 1);
        }
        if (!long_line && n == 8 && text[1] == '.') {
            Pending& p = pending[n_pending++];
            p.i = i, p.end = e;
            std::memcpy(p.text, text, 8);
            p.estimate = estimate_of(text);
            if (p.estimate >= 0) __builtin_prefetch(&line_table.head[p.estimate - 1]);
            if (n_pending == batch) flush();
            return;
        }
        fill(i, text, n, e, long_line, long_line ? -1 : draw_of_text(text, n));
    }

    // The run's own lines from p on, each its 8 bytes then CR LF or LF, up to limit of them
    // and not past stop less a line end's 2 bytes: a block's draws estimated and their table
    // lines fetched, then compared and made rows. Where they stop, p past the lines taken.
    // Only where every line is kept as a row of the whole line.
    const char* own_lines(const char* p, const char* stop, std::int64_t limit) {
        if (!keep_rows || redo >= 0 || field != 0) return p;
        const std::uint16_t* const low = low_values();
        while (limit > 0) {
            std::int64_t estimate[batch], value[batch];
            const char* at[batch];
            End ends[batch];
            std::size_t m = 0;
            for (; m < batch && static_cast<std::int64_t>(m) < limit && stop - p >= 10; ++m) {
                End e;
                if (p[8] == '\n') {
                    e = End::lf;
                } else if (p[8] == '\r' && p[9] == '\n') {
                    e = End::crlf;
                } else {
                    break;
                }
                // Digits and a point alone: no line end among the 8 bytes.
                const std::int64_t v = p[1] == '.' ? value_of(p) : -1;
                const std::int64_t x = v < 0 ? -1 : estimate_of(v);
                if (x < 0) break;
                __builtin_prefetch(&low[x - 1]);
                estimate[m] = x, value[m] = v, at[m] = p, ends[m] = e;
                p += e == End::lf ? 9 : 10;
            }
            if (m == 0) break;
            const std::size_t base = t.rows.size();
            t.rows.resize(base + m);
            c.lines += static_cast<std::int64_t>(m);
            std::int64_t own = 0, own_ends[2] = {};
            for (std::size_t j = 0; j < m; ++j) {
                // As draw_near, on the last 16 bits of m.
                const std::int64_t x = estimate[j];
                const auto got = static_cast<std::uint16_t>(value[j]);
                const std::int64_t sum = (x - 1) * (low[x - 1] == got) + x * (low[x] == got) +
                                         (x + 1) * (low[x + 1] == got);
                const int k = sum > 0 ? static_cast<int>(sum) : -1;
                if (k <= 0) {
                    fill(static_cast<std::int32_t>(base + j), at[j], 8, ends[j], false, k);
                    continue;
                }
                Row& row = t.rows[base + j];
                row.first = row.last = static_cast<std::uint16_t>(k);
                row.bits = static_cast<std::uint8_t>(static_cast<std::uint8_t>(ends[j]) |
                                                     Row::is_text | Row::is_value);
                ++own, ++own_ends[ends[j] == End::lf];
            }
            c.values += own, c.text += own, c.digits[6] += own;
            for (const End e : {End::crlf, End::lf}) {
                const std::int64_t n = own_ends[e == End::lf];
                c.text_ends[static_cast<int>(e)] += n, c.value_ends[static_cast<int>(e)] += n;
            }
            limit -= static_cast<std::int64_t>(m);
            // A line of 8 bytes starts no folded pair.
            fold.head_n = 0;
        }
        return p;
    }

    // The lines waiting, looked up and made rows.
    void flush() {
        int k[batch];
        for (std::size_t j = 0; j < n_pending; ++j)
            k[j] = draw_near(pending[j].text, pending[j].estimate);
        for (std::size_t j = 0; j < n_pending; ++j)
            fill(pending[j].i, pending[j].text, 8, pending[j].end, false, k[j]);
        n_pending = 0;
    }

    // Row i, of the n bytes at text ending in e, whose text is draw k's line (or -1).
    void fill(std::int32_t i, const char* text, std::size_t n, End e, bool long_line, int k) {
        Row counted{};
        Row& row = keep_rows ? t.rows[static_cast<std::size_t>(i)] : counted;
        row.set_end(e);
        const int ends = e == End::none ? -1 : static_cast<int>(e);
        if (k > 0) {
            row.first = row.last = static_cast<std::uint16_t>(k);
            row.bits |= Row::is_text | Row::is_value;
            ++c.values, ++c.text, ++c.digits[6];
            if (ends >= 0) ++c.text_ends[ends], ++c.value_ends[ends];
            return;
        }
        const char* value = text;
        std::size_t value_n = long_line ? 0 : n;
        if (field > 0 && !long_line && last != nullptr && last->line == text && last->line_n == n) {
            value = text + last->at.at, value_n = last->at.n; // found as the whole line was counted
        } else if (field > 0 && !long_line) {
            value_n = 0;
            each_field(text, n, separator, [&](std::int32_t f, Field fd) {
                if (f == field) value = text + fd.at, value_n = fd.n;
                return f < field;
            });
        }
        const Told v = value_n == 0 ? Told{} : told(value, value_n);
        if ((v.bits & Told::is_short) != 0) {
            row.bits |= Row::is_short;
            if (const int d = v.short_decimals(); keep_rows && !shorts.lost[d])
                shorts.add(i, value, value_n, d, c.lines);
        }
        if ((v.bits & Told::evidence) == 0) {
            if ((v.bits & Told::is_number) != 0) row.bits |= Row::is_number, ++c.numbers;
            if (i == 0) c.first_is_value = false;
            if (field == 0 && !long_line) count_fields(text, n);
            if (field > 0) row.first = 1, row.last = 0; // no value in the field
            return;
        }
        row.first = v.first, row.last = v.last;
        row.bits |= Row::is_value;
        ++c.values;
        c.comma += (v.bits & Told::comma) != 0, c.quoted += (v.bits & Told::quoted) != 0;
        c.padded += (v.bits & Told::padded) != 0, c.exponent += (v.bits & Told::exponent) != 0;
        ++c.digits[v.digits];
        if (ends >= 0) ++c.value_ends[ends];
        c.fit_cut += (v.bits & Told::cut) != 0;
        c.cut_only += (v.bits & (Told::cut | Told::rounded)) == Told::cut;
        c.fit_rounded += (v.bits & Told::rounded) != 0 && (v.bits & Told::exponent) == 0 &&
                         (v.bits & Told::is_short) != 0;
        if (v.dropped != 0)
            for (std::int64_t d = 1; d <= 6; ++d) c.dropped_at[d] += (v.dropped >> d) & 1u;
    }

    // The field that holds values in the most lines, where it does in more lines than the whole
    // line does and in most of the file's lines: its number, or 0.
    std::int32_t best_field(char& sep) const {
        std::int64_t best = 0;
        std::int32_t out = 0;
        for (std::size_t s = 0; s < std::size(separators); ++s)
            for (std::int32_t k = 1; k <= max_fields; ++k)
                if (in_field[s][k] > best) best = in_field[s][k], out = k, sep = separators[s];
        return best > c.values && 2 * best > c.lines ? out : 0;
    }

    // Whether best_field is the guessed field's verdict on every count, the fields of the lines
    // of guessed_only taken at the most they can be: that field's count exceeds each other
    // field's, or equals it where best_field meets that one later.
    bool guess_holds() const {
        const std::int64_t g = in_field[guessed_s][guessed];
        for (std::size_t s = 0; s < std::size(separators); ++s)
            for (std::int32_t k = 1; k <= max_fields; ++k) {
                if (s == guessed_s && k == guessed) continue;
                const bool later = s > guessed_s || (s == guessed_s && k > guessed);
                const std::int64_t most = in_field[s][k] + guessed_only;
                if (most > g || (most == g && !later)) return false;
            }
        return true;
    }
};

// The lines read before the field that holds the values is guessed: enough that the field
// they show is the whole file's in all but odd files, few enough to read again at once.
constexpr std::int32_t guess_after = 1024;

// Reads the whole lines; where a field holds the values in most of the first guess_after, the
// rest by that field, their rows kept, while the whole lines and their fields are still
// counted. Where the whole file then shows that field, only the first lines are read again.
struct Guess {
    Builder& whole;
    Builder& by_field;
    bool guessed = false;
    bool full() const { return whole.full(); }
    Builder::Last last{};
    void line(const char* text, std::size_t n, End e, bool long_line) {
        if (guessed) last.text = last.line = nullptr;
        whole.line(text, n, e, long_line);
        if (guessed) {
            by_field.line(text, n, e, long_line);
        } else {
            guess_at_last();
        }
    }
    // The run's own lines in a block, before the guess and up to it, or where none was made.
    const char* own_lines(const char* p, const char* stop) {
        if (guessed) return p;
        std::int64_t limit = max_lines - whole.t.lines();
        if (whole.c.lines < guess_after) limit = std::min(limit, guess_after - whole.c.lines);
        const char* q = whole.own_lines(p, stop, limit);
        if (q != p) guess_at_last();
        return q;
    }
    // At the last line before the guess, the guess.
    void guess_at_last() {
        if (whole.c.lines != guess_after) return;
        whole.flush();
        char sep = 0;
        if (const std::int32_t f = whole.best_field(sep); f > 0)
            guessed = true, whole.keep_rows = false, by_field.field = f, by_field.separator = sep,
            whole.last = by_field.last = &last, whole.guessed = f,
            whole.guessed_s = static_cast<std::size_t>(
                std::find(std::begin(separators), std::end(separators), sep) -
                std::begin(separators));
    }
};

// Row `row` held to the form, from its value's n bytes at value: a line whose trailing zeros
// were dropped to the form's decimals, or, where the form is cut, any value read as cut short.
// `rounded_rows`: the row holds the draws of its value rounded at its own decimals, so that one
// at the form's decimals or more, in a form of rounded values, is as it would be made again.
// `memo`: of the draws each text fits in the form.
void refit_value(Row& row, const char* value, std::size_t value_n, const Form& form, Memo& memo,
                 bool rounded_rows) {
    const Told v = memo.get(value, value_n, [&](const char* text, std::size_t n) {
        Told out;
        Reading r;
        if (!read_value(text, n, r)) return out;
        if (rounded_rows && !form.cut && decimals_of(r) >= precision_of(form, r)) return out;
        // An integer is no value cut short, unless its point is kept, as cut -c1-3 leaves
        // 10.000000.
        const bool point = r.fraction != r.whole + r.whole_n;
        if (form.cut && !form.zeros_dropped && decimals_of(r) < 1 && !point) return out;
        Row drawn;
        set_draws(drawn, draws_in(fit_in(form, r)));
        out.first = drawn.first, out.last = drawn.last, out.bits = Told::read;
        return out;
    });
    if ((v.bits & Told::read) == 0) return;
    row.first = v.first, row.last = v.last;
    // A number that is a value of this form however it is written (10, 10.0 or 1e1 for
    // 10.000000) is no other text.
    if (row.first <= row.last) row.bits &= static_cast<std::uint8_t>(~Row::is_number);
}

// Whether a row is one that refit holds to the form.
bool refitted(const Row& row, const Form& form) {
    return ((row.bits & Row::is_short) != 0 || form.cut) && (row.bits & Row::is_between) == 0;
}

// Row `row`, of the line of n bytes at text, held to the form (refit_value), by its field where
// the form has one.
void refit(Row& row, const char* text, std::size_t n, const Form& form, Memo& memo,
           bool rounded_rows = false) {
    if (!refitted(row, form)) return;
    const char* value = text;
    std::size_t value_n = n;
    if (form.field > 0)
        each_field(text, n, form.separator, [&](std::int32_t k, Field fd) {
            if (k == form.field) value = text + fd.at, value_n = fd.n;
            return k < form.field;
        });
    refit_value(row, value, value_n, form, memo, rounded_rows);
}

// Holds each line whose trailing zeros were dropped to the form's decimals: on a second reading,
// or from the short lines kept as the rows were made.
struct Refit {
    FileLines& t;
    // The rows hold the draws of their values rounded at their own decimals, none cut: those at
    // the form's decimals or more, in a form of rounded values, are as they would be made again.
    bool rounded_rows = false;
    std::int32_t i = 0;
    Memo memo{};
    bool full() const { return i == t.lines(); }
    void line(const char* text, std::size_t n, End, bool) {
        refit(t.rows[static_cast<std::size_t>(i++)], text, n, t.form, memo, rounded_rows);
    }
    // The lines kept of fewer decimals than the form's: every one whose row changes, where the
    // rows are rounded and the form holds them all (ShortLines::holds_below).
    void held(const ShortLines& shorts) {
        for (std::size_t j = 0; j < shorts.keys.size(); ++j) {
            if (ShortLines::decimals_of_entry(shorts.rows[j]) >= t.form.digits) continue;
            Row& row = t.rows[shorts.rows[j] & ((std::uint32_t{1} << ShortLines::decimals_at) - 1)];
            if (!refitted(row, t.form)) continue;
            const std::uint64_t key = shorts.keys[j];
            char text[max_memo_text];
            const auto n = static_cast<std::size_t>(key >> 56);
            for (std::size_t b = 0; b < n; ++b) text[b] = static_cast<char>(key >> (8 * b));
            refit_value(row, text, n, t.form, memo, rounded_rows);
        }
    }
};

// A row's draws and bits, its line end aside, as one key.
std::uint64_t key_of(const Row& r) {
    return std::uint64_t{r.first} | std::uint64_t{r.last} << 16 |
           std::uint64_t{static_cast<std::uint8_t>(r.bits & ~Row::end_mask)} << 32;
}

// Keys paired with keys, at most max_row_pairs: open addressing, doubled as it fills.
struct KeyMap {
    static constexpr std::uint64_t empty = ~std::uint64_t{0};
    std::vector<std::uint64_t> key, value;
    std::size_t n = 0;
    std::size_t slot(std::uint64_t k) const {
        std::size_t i = (k * 0x9E3779B97F4A7C15u) >> 40 & (key.size() - 1);
        while (key[i] != empty && key[i] != k) i = (i + 1) & (key.size() - 1);
        return i;
    }
    // false where k is paired with another value already, or the map is full.
    bool put(std::uint64_t k, std::uint64_t v) {
        if (2 * (n + 1) > key.size()) {
            if (n == max_row_pairs) return false;
            const std::vector<std::uint64_t> old_key = std::move(key), old_value = std::move(value);
            key.assign(std::max<std::size_t>(64, 2 * old_key.size()), empty);
            value.assign(key.size(), 0);
            for (std::size_t j = 0; j < old_key.size(); ++j)
                if (old_key[j] != empty) {
                    const std::size_t i = slot(old_key[j]);
                    key[i] = old_key[j], value[i] = old_value[j];
                }
        }
        const std::size_t i = slot(k);
        if (key[i] == empty) {
            key[i] = k, value[i] = v, ++n;
            return true;
        }
        return value[i] == v;
    }
    const std::uint64_t* find(std::uint64_t k) const {
        if (key.empty()) return nullptr;
        const std::size_t i = slot(k);
        return key[i] == k ? &value[i] : nullptr;
    }
};

// The pairs of keys met last, one a slot chosen by a hash of the key: in front of a KeyMap, so
// that a row of a kind met before costs a compare, not a search. 4096 slots (64 KiB), past the
// kinds of row of a file of values to 2 decimals (some 900).
struct RecentPairs {
    static constexpr int bits = 12;
    std::vector<std::uint64_t> key = std::vector<std::uint64_t>(std::size_t{1} << bits,
                                                                KeyMap::empty),
                               value = std::vector<std::uint64_t>(std::size_t{1} << bits);
    static std::size_t slot(std::uint64_t k) { return (k * 0x9E3779B97F4A7C15u) >> (64 - bits); }
};

// Reads each row as a value cut short without writing it, and pairs the keys of the two
// readings' rows, where they map one to one both ways.
struct CutPairs {
    const FileLines& t;
    Form form; // t's, cut
    std::int32_t i = 0;
    Memo memo{};
    KeyMap to_cut{}, to_rounded{};
    RecentPairs recent{};
    bool paired = true;
    // The line before, where short: a line of the same text and row pairs alike, as files of
    // coarse values hold runs of one value (1.00 among the pieces, 10.0 and 1.0 at 1 decimal).
    char before[16] = {};
    std::size_t before_n = sizeof before + 1;
    std::uint64_t before_key = KeyMap::empty;
    bool full() const { return i == t.lines(); }
    void line(const char* text, std::size_t n, End, bool) {
        const Row& row = t.rows[static_cast<std::size_t>(i++)];
        if (!paired) return;
        const std::uint64_t a = key_of(row);
        if (n == before_n && a == before_key && std::memcmp(text, before, n) == 0) return;
        if (n <= sizeof before) std::memcpy(before, text, n);
        before_n = n <= sizeof before ? n : sizeof before + 1, before_key = a;
        Row cut = row;
        refit(cut, text, n, form, memo);
        const std::uint64_t b = key_of(cut);
        const std::size_t j = RecentPairs::slot(a);
        if (recent.key[j] == a && recent.value[j] == b) return; // paired so already
        paired = to_cut.put(a, b) && to_rounded.put(b, a);
        recent.key[j] = a, recent.value[j] = b;
    }
};

// Rewrites each of t's rows whose key is from[j] as to[j]; the lines that tell their draw so,
// counted.
void rewrite(FileLines& t, const std::vector<std::uint64_t>& from,
             const std::vector<std::uint64_t>& to) {
    KeyMap map;
    for (std::size_t j = 0; j < from.size(); ++j) map.put(from[j], to[j]);
    RecentPairs recent;
    std::uint64_t k_before = KeyMap::empty, v = 0;
    t.telling = 0;
    for (std::int32_t i = 0; i < t.lines(); ++i) {
        Row& row = t.rows[static_cast<std::size_t>(i)];
        if (const std::uint64_t k = key_of(row); k != k_before) {
            const std::size_t j = RecentPairs::slot(k);
            if (recent.key[j] != k) {
                const std::uint64_t* found = map.find(k);
                recent.key[j] = k, recent.value[j] = found != nullptr ? *found : k;
            }
            k_before = k, v = recent.value[j];
        }
        row.first = static_cast<std::uint16_t>(v & 0xFFFF);
        row.last = static_cast<std::uint16_t>(v >> 16 & 0xFFFF);
        row.bits = static_cast<std::uint8_t>((row.bits & Row::end_mask) | (v >> 32));
        t.telling += t.draw(i) > 0;
    }
}

// Makes each line of a value with fewer decimals than the file's a number of other text, on a
// second reading.
struct Between {
    FileLines& t;
    std::int64_t digits;
    std::int32_t i = 0;
    bool full() const { return i == t.lines(); }
    void line(const char* text, std::size_t n, End, bool) {
        Row& row = t.rows[static_cast<std::size_t>(i++)];
        if ((row.bits & Row::is_value) == 0 || row.text()) return;
        const char* value = text;
        std::size_t value_n = n;
        if (t.form.field > 0)
            each_field(text, n, t.form.separator, [&](std::int32_t k, Field fd) {
                if (k == t.form.field) value = text + fd.at, value_n = fd.n;
                return k < t.form.field;
            });
        Reading r;
        if (!read_value(value, value_n, r) || decimals_of(r) >= digits) return;
        row.bits = static_cast<std::uint8_t>((row.bits | Row::is_number | Row::is_between) &
                                             ~Row::is_value);
        row.first = 1, row.last = 0;
    }
};

// Makes each pair of lines that is a run's line folded the run's value, on its first line, and
// other text, on its second, on a second reading.
struct Unfold {
    FileLines& t;
    std::int32_t i = 0;
    Fold fold{};
    bool full() const { return i == t.lines(); }
    void line(const char* text, std::size_t n, End e, bool long_line) {
        const int k = fold.pair(text, n, e, long_line);
        ++i;
        if (k <= 0) return;
        Row& head = t.rows[static_cast<std::size_t>(i - 2)];
        Row& rest = t.rows[static_cast<std::size_t>(i - 1)];
        head.bits = static_cast<std::uint8_t>((head.bits & Row::end_mask) | Row::is_value);
        head.first = head.last = static_cast<std::uint16_t>(k);
        rest.bits = static_cast<std::uint8_t>((rest.bits & Row::end_mask) | Row::is_number |
                                              Row::is_between);
        rest.first = 1, rest.last = 0;
    }
};

// The End of the most lines counted, the first in line_ends where they tie; none if none.
End most_of(const std::int64_t (&count)[4]) {
    std::size_t best = 0;
    for (std::size_t e = 1; e < 4; ++e)
        if (count[e] > count[best]) best = e;
    return count[best] > 0 ? static_cast<End>(best) : End::none;
}

std::int64_t mode_of(const std::int64_t (&counts)[max_counted + 1]) {
    std::int64_t best = 0;
    for (std::int64_t i = 1; i <= max_counted; ++i)
        if (counts[i] > counts[best]) best = i;
    return best;
}

// Values to d decimals with a number of fewer decimals after each, on a line of its own (a
// quantity a tool writes beside each value): d, where no count of decimals is most of the
// values, but those of d are most of the values once the lines of fewer are put aside, and
// those are no more than one a value; otherwise 0. A file with trailing zeros dropped has one
// line in ten or so with fewer decimals, so it is no such file.
std::int64_t numbers_between(const FormCounts& c) {
    if (2 * c.exponent > c.values || 2 * c.digits[mode_of(c.digits)] > c.values) return 0;
    std::int64_t fewer = 0;
    for (std::int64_t d = 1; d < 6; fewer += c.digits[d++])
        if (fewer > 0 && fewer <= c.digits[d] && 2 * c.digits[d] > c.values - fewer) return d;
    return 0;
}

// The form of the lines counted: a form other than the run's text only where lines that read as
// the run's values and are not its text outnumber those that are, are most of the file's lines
// but its numbers of other text (the rest of each value, after fold -w 5, or a count after
// each), and show it.
Form form_of(const FormCounts& c, Encoding encoding, bool fields) {
    Form form;
    form.encoding = encoding;
    // A run's lines folded: pairs that join into them are most of the file's lines.
    std::int64_t pairs = 0;
    for (std::size_t n = 1; n < std::size(c.folded_at); ++n) {
        pairs += c.folded_at[n];
        if (c.folded_at[n] > c.folded_at[static_cast<std::size_t>(form.folded)])
            form.folded = static_cast<std::int32_t>(n);
    }
    if (!fields && 4 * pairs > c.lines) {
        form.values = true;
        return form;
    }
    form.folded = 0;
    if (!fields && (c.values <= c.text || 2 * c.values <= c.lines - c.numbers)) return form;
    const auto most = [&](std::int64_t n) { return 2 * n > c.values; };
    form.comma = most(c.comma), form.quoted = most(c.quoted), form.padded = most(c.padded);
    form.exponent = most(c.exponent);
    // The decimals most of the values have; where no count of them is most, those of the values
    // with numbers between them, or the run's.
    const std::int64_t mode = mode_of(c.digits), between = numbers_between(c);
    form.digits = static_cast<std::int32_t>(most(c.digits[mode]) ? mode
                                            : between > 0        ? between
                                                                 : 6);
    if (!form.exponent && form.digits >= 1 && form.digits <= 6 && between == 0) {
        // Trailing zeros dropped: lines with fewer decimals than most, their last digit not a
        // 0, whose value at the decimals of most is a run's value. A line damaged into that is
        // rare, so one in 64 lines of them tells the form; a run's file has about one in ten.
        const std::int64_t dropped = c.dropped_at[form.digits];
        form.zeros_dropped = dropped > 0 && dropped >= c.values / 64;
        // Cut, not rounded: where most lines fit the run's values cut, and more of them than fit
        // them rounded.
        form.cut = !form.zeros_dropped && form.digits < 6 && 2 * c.fit_cut > c.values &&
                   c.fit_cut > c.fit_rounded;
    }
    form.values = fields || form.comma || form.quoted || form.padded || form.exponent ||
                  form.zeros_dropped || form.digits != 6;
    form.header = form.values && !c.first_is_value;
    if (!form.values) {
        form = Form{};
        form.encoding = encoding;
    }
    return form;
}

// Keeps the texts of the lines wanted, and nothing else.
struct Collect {
    const std::vector<std::int32_t>& wanted;
    std::vector<std::string>& out;
    std::int32_t line_no = 0;
    std::size_t next = 0;
    bool full() const { return next == wanted.size(); }
    void line(const char* text, std::size_t n, End, bool) {
        ++line_no;
        if (next < wanted.size() && wanted[next] == line_no) out[next++].assign(text, n);
    }
};

// Gives the texts of the lines wanted to a function, up to a last line.
struct EachText {
    std::int32_t last;
    const std::function<bool(std::int32_t)>& wanted;
    const std::function<void(std::int32_t, std::string_view)>& f;
    std::int32_t line_no = 0;
    bool full() const { return line_no >= last; }
    void line(const char* text, std::size_t n, End, bool) {
        ++line_no;
        if (line_no <= last && wanted(line_no)) f(line_no, std::string_view(text, n));
    }
};

} // namespace

std::size_t MemorySource::read(char* out, std::size_t n) {
    const std::size_t k = std::min(n, bytes - at);
    std::memcpy(out, data + at, k);
    at += k;
    return k;
}

FileLines read_lines(ByteSource& src) {
    FileLines t;
    // Room for every line at once, so that no growth copies them: a line is a byte at least.
    // Pages reserved and not used are not mapped in.
    const std::size_t known = src.size();
    t.rows.reserve(known > 0 ? std::min<std::size_t>(known + 1, max_lines) : max_lines);
    Memo told{};
    Builder whole{t, told}, by_field{t, told};
    Guess guess{whole, by_field};
    Splitter sp;
    Read read = each_line(src, guess, sp);
    whole.flush(), by_field.flush();
    whole.last = by_field.last = nullptr;
    // Lines of fields: the values from the field that holds them in most lines; the lines before
    // it was guessed read again by it, or where it was not guessed, all lines.
    char sep = 0;
    std::int32_t field = 0;
    if (guess.guessed && !whole.guess_holds() && src.restart()) {
        // The lines' fields counted again, each of them: the guess is not the certain best.
        Builder count{t, told};
        count.keep_rows = false, count.count_to = whole.c.lines;
        Splitter again;
        each_line(src, count, again);
        count.flush();
        field = count.best_field(sep);
    } else {
        field = whole.best_field(sep);
    }
    const Builder* b = &whole;
    bool fields = false;
    std::optional<Builder> again;
    if (guess.guessed && field == by_field.field && sep == by_field.separator) {
        fields = true, b = &by_field;
        if (src.restart()) {
            by_field.redo = 0, by_field.redo_end = guess_after;
            Splitter first;
            each_line(src, by_field, first);
            by_field.flush();
            by_field.redo = -1;
        }
    } else if ((field > 0 || guess.guessed) && src.restart()) {
        t.rows.clear();
        whole.shorts.clear();
        sp = Splitter{};
        again.emplace(Builder{t, told, field, sep});
        read = each_line(src, *again, sp);
        again->flush();
        fields = field > 0, b = &*again;
    }
    t.past_read = read.stop != Stop::whole;
    if (read.stop == Stop::bytes) t.past_bytes = max_text_bytes;
    if (read.stop == Stop::held) t.past_bytes = read.bytes;
    if (!t.rows.empty() && t.rows.back().end() == End::none) t.tail = sp.tail;
    t.form = form_of(b->c, read.encoding, fields);
    if (fields) t.form.field = b->field, t.form.separator = b->separator;
    t.end = most_of(b->c.text_ends);
    if (t.end == End::none && t.form.values) t.end = most_of(b->c.value_ends);
    // A last line that ends in CR at the end of the file, in a file of CR line ends, is whole.
    if (t.end == End::cr && !t.tail.empty() && t.tail.back() == '\r' &&
        t.tail.find('\r') == t.tail.size() - 1) {
        t.rows.back().set_end(End::cr);
        t.tail.clear();
    }
    // In a file of the run's text, a number with too few decimals to tell its draw is other
    // text, passed over as an integer is: a tool that writes one after each of the run's lines
    // (a quantity to one decimal) puts it between them. A last line cut short stays a line.
    if (!t.form.values)
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            Row& row = t.rows[i];
            if (row.text() || row.first >= row.last || row.end() == End::none) continue;
            row.bits = static_cast<std::uint8_t>((row.bits | Row::is_number) & ~Row::is_value);
            row.first = 1, row.last = 0;
        }
    if (t.form.folded > 0 && src.restart()) {
        Unfold unfold{t};
        Splitter again;
        each_line(src, unfold, again);
    }
    // Values with a number of fewer decimals after each: those numbers are other text.
    if (const std::int64_t d = numbers_between(b->c); d > 0 && t.form.values && src.restart()) {
        Between between{t, d};
        Splitter again;
        each_line(src, between, again);
    }
    told.slots.reset(); // made again as the form reads them
    // Trailing zeros dropped: the lines of fewer decimals than most, held to them, from those
    // kept where they are all kept, or else read again.
    const bool rounded = b->c.cut_only == 0;
    if (t.form.values && t.form.zeros_dropped && !t.form.cut && rounded &&
        b->shorts.holds_below(t.form.digits)) {
        Refit{t, rounded}.held(b->shorts);
    } else if (t.form.values && (t.form.zeros_dropped || t.form.cut) && src.restart()) {
        Refit r{t, rounded};
        Splitter again;
        each_line(src, r, again);
    }
    for (std::int32_t i = 0; i < t.lines(); ++i) t.telling += t.draw(i) > 0;
    return t;
}

bool may_be_cut(const Form& form) {
    return form.values && !form.cut && !form.exponent && form.digits >= 1 && form.digits < 6;
}

bool swap_cut(FileLines& t, ByteSource& src) {
    OtherReading& o = t.other;
    using Pairs = OtherReading::Pairs;
    if (t.form.cut) { // back to the rounded rows
        if (o.pairs == Pairs::paired) {
            rewrite(t, o.cut, o.rounded);
            t.form.cut = false;
            return true;
        }
        if (o.pairs == Pairs::untried || !src.restart()) return false; // untried: cut as read
        // The rows read again whole, as they were first read, the cut ones let go first.
        OtherReading kept = std::move(o);
        t.rows = std::vector<Row>();
        t = read_lines(src);
        t.other = std::move(kept);
        return true;
    }
    if (!may_be_cut(t.form)) return false;
    Form cut = t.form;
    cut.cut = true;
    if (o.pairs == Pairs::untried) {
        if (!src.restart()) return false;
        CutPairs p{t, cut};
        Splitter sp;
        each_line(src, p, sp);
        o.pairs = p.paired ? Pairs::paired : Pairs::unpaired;
        if (p.paired)
            for (std::size_t j = 0; j < p.to_cut.key.size(); ++j)
                if (p.to_cut.key[j] != KeyMap::empty)
                    o.rounded.push_back(p.to_cut.key[j]), o.cut.push_back(p.to_cut.value[j]);
    }
    if (o.pairs == Pairs::paired) {
        rewrite(t, o.rounded, o.cut);
    } else {
        if (!src.restart()) return false;
        t.form = cut;
        Refit r{t};
        Splitter again;
        each_line(src, r, again);
        t.telling = 0;
        for (std::int32_t i = 0; i < t.lines(); ++i) t.telling += t.draw(i) > 0;
    }
    t.form = cut;
    return true;
}

std::vector<std::string> line_texts(ByteSource& src, const std::vector<std::int32_t>& wanted) {
    std::vector<std::string> out(wanted.size());
    if (wanted.empty() || !src.restart()) return out;
    Collect c{wanted, out};
    Splitter sp;
    each_line(src, c, sp);
    return out;
}

bool each_line_text(ByteSource& src, std::int32_t last,
                    const std::function<bool(std::int32_t)>& wanted,
                    const std::function<void(std::int32_t, std::string_view)>& f) {
    if (last <= 0) return true;
    if (!src.restart()) return false;
    EachText e{last, wanted, f};
    Splitter sp;
    each_line(src, e, sp);
    return true;
}

namespace {

// The value of the text d.dddddd as m = E * 10^6, or -1 where it is no such text.
std::int64_t value_of(const char* text) {
    // The eight bytes as one word, the first in its low byte, the point made a '0': every byte a
    // digit, they are d0 * 10^7 + the six decimals, combined in three multiplies.
    std::uint64_t w;
    std::memcpy(&w, text, sizeof w);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    w = (w & ~std::uint64_t{0xFF00}) | 0x3000;
    constexpr std::uint64_t high = 0xF0F0F0F0F0F0F0F0u, zeros = 0x3030303030303030u;
    if (((w & high) | ((w + 0x0606060606060606u) & high)) != zeros) return -1;
    std::uint64_t v = w - zeros;
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
    v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFu;
    return static_cast<std::int64_t>(v) - 9000000 * (static_cast<unsigned char>(text[0]) - '0');
}

// The draw whose value is m = E * 10^6, to within half a unit of the print's last digit, to
// within one either side, or -1 where it is none.
std::int64_t estimate_of(std::int64_t m) {
    // E = 1 / (1 - 0.9 k / 32767) gives k = 32767 (1 - 1 / E) / 0.9 = 327670 (m - 10^6) / (9 m).
    // The print and the rounding to single move E by about 10^-6 at most, and k moves by at most
    // 0.037 per 10^-6 of E (dk/dE = 36408 / E^2, E >= 1), so the draw is the estimate or one
    // either side of it; its text says which. In double, as a 64-bit integer division costs
    // some 40 to 90 cycles on many machines; the error it adds is far below a draw.
    if (m <= 1000000) return -1;
    const auto estimate = static_cast<std::int64_t>(327670.0 * static_cast<double>(m - 1000000) /
                                                    (9.0 * static_cast<double>(m)));
    return std::clamp<std::int64_t>(estimate, 2, rand_max - 2);
}

// The draw whose line the text d.dddddd is, to within one either side, or -1 where it is none.
std::int64_t estimate_of(const char* text) {
    const std::int64_t m = value_of(text);
    return m < 0 ? -1 : estimate_of(m);
}

// The last 16 bits of each draw's m (value_of its line), by draw, but for 0 and rand_max: a
// quarter of the table of lines, so that it stays in a processor's nearest caches. For a text
// whose estimate is k, the m of draws k - 1 to k + 1 are within 6000 of the text's own (two
// draws' span, 2750 at most at E = 10, and the estimate's error), so that their last 16 bits
// are the text's where, and only where, the whole m is, and then the text is that draw's line.
// Worked out at its first use, once, from the table of lines.
const std::uint16_t* low_values() {
    static const auto table = [] {
        std::array<std::uint16_t, rand_max + 1> t{};
        for (int k = 1; k < rand_max; ++k) {
            char text[sizeof(std::uint64_t)];
            std::memcpy(text, &line_table.head[k], sizeof text);
            t[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(value_of(text));
        }
        return t;
    }();
    return table.data();
}

// The draw among estimate - 1 .. estimate + 1 whose line's first 8 bytes are text's, or -1.
// All three compared, without a branch on which one it is.
int draw_near(const char* text, std::int64_t estimate) {
    if (estimate < 0) return -1;
    std::uint64_t got;
    std::memcpy(&got, text, sizeof got);
    // At most one of them matches, as the lines differ: the sum of each draw times whether it
    // matches is that draw, or 0. A branch on which one it is would be mispredicted about as
    // often as not.
    const std::uint64_t* const near = &line_table.head[estimate - 1];
    const std::int64_t k = (estimate - 1) * (near[0] == got) + estimate * (near[1] == got) +
                           (estimate + 1) * (near[2] == got);
    return k > 0 ? static_cast<int>(k) : -1;
}

} // namespace

int draw_of_text(const char* text, std::size_t n) {
    const std::size_t top_len = line_table.top.size - 2u; // "10.000000" without its CR LF
    if (n == top_len) return std::memcmp(text, line_table.top.text, n) == 0 ? rand_max : -1;
    if (n != sizeof(std::uint64_t) || text[1] != '.') return -1;
    return draw_near(text, estimate_of(text));
}

std::size_t text_of_draw(int k, char (&out)[sizeof(Line)]) {
    return put_line(static_cast<std::size_t>(k), out) - 2;
}

} // namespace powerlaw
