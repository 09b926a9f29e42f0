#include "json.hpp"

#include "quote.hpp"

#include <cstdint>
#include <iterator>
#include <vector>

namespace powerlaw {

namespace {

// The kinds of difference by the names the JSON gives them, in the order of Difference::Kind.
constexpr const char* const kind_names[] = {"missing",  "added",    "changed",   "swapped",
                                            "replaced", "line_end", "cut_short", "ends",
                                            "goes_on",  "past_read"};

constexpr const char* const encoding_names[] = {
    "plain", "UTF-8 BOM", "UTF-16LE", "UTF-16BE", "UTF-16LE without BOM", "UTF-16BE without BOM"};
static_assert(std::size(encoding_names) == static_cast<std::size_t>(Encoding::utf16be_bare) + 1,
              "a name for every encoding");

// \uXXXX for a character, two of them (a surrogate pair) past the Basic Multilingual Plane.
void add_hex_escape(std::string& out, std::uint32_t c) {
    if (c > 0xFFFF) {
        add_hex_escape(out, 0xD800 + ((c - 0x10000) >> 10));
        add_hex_escape(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        return;
    }
    constexpr char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 0xF];
}

std::string number(std::int64_t n) { return std::to_string(n); }

std::string boolean(bool b) { return b ? "true" : "false"; }

std::string text_or_null(const std::optional<std::string>& s) {
    return s ? json_string(*s) : "null";
}

// Appends "key":value to an object being written, after a comma unless it is the first.
void field(std::string& out, const char* key, const std::string& value) {
    if (out.back() != '{') out += ',';
    out += '"';
    out += key;
    out += "\":";
    out += value;
}

std::string form_object(const Form& form) {
    std::string out = "{";
    field(out, "values", boolean(form.values));
    field(out, "comma", boolean(form.comma));
    field(out, "quoted", boolean(form.quoted));
    field(out, "padded", boolean(form.padded));
    field(out, "exponent", boolean(form.exponent));
    field(out, "zeros_dropped", boolean(form.zeros_dropped));
    field(out, "cut", boolean(form.cut));
    field(out, "header", boolean(form.header));
    field(out, "digits", number(form.digits));
    field(out, "field", number(form.field));
    const char separator[] = {form.separator, 0};
    field(out, "separator", form.separator ? json_string(separator) : "null");
    field(out, "folded", number(form.folded));
    field(out, "between", number(form.between));
    return out += '}';
}

std::string difference_object(const KeptDifference& d) {
    std::string out = "{";
    field(out, "kind", json_string(kind_names[static_cast<int>(d.kind)]));
    field(out, "file_line", number(d.file_line));
    field(out, "file_lines", number(d.file_lines));
    field(out, "run_line", number(d.run_line));
    field(out, "run_lines", number(d.run_lines));
    field(out, "file_text", text_or_null(d.file_text));
    field(out, "run_text", text_or_null(d.run_text));
    return out += '}';
}

std::string seed_object(const SeedFit& s) {
    std::string out = "{";
    field(out, "seed", number(s.seed));
    field(out, "lines", number(s.lines));
    field(out, "file_line", number(s.first.file_line));
    field(out, "run_line", number(s.first.run_line));
    return out += '}';
}

// The name of a piece's map: in order at step 1, at a step past 1, reversed, in any order, or
// counted together with other runs' pieces.
const char* map_name(const Map& m) {
    switch (m.kind) {
    case MapKind::in_order:
        return m.reversed ? "reversed" : m.step > 1 ? "step" : "in order";
    case MapKind::any_order:
        return "any order";
    case MapKind::together:
        break;
    }
    return "together";
}

// How a piece's lines stand in the file, by the words' names for it.
const char* order_name(const Map& m) {
    if (m.kind == MapKind::in_order)
        return m.reversed     ? "in reverse order"
               : m.runs_order ? "in the run's order"
                              : "in another order";
    return order_text(m.order);
}

// A piece of the model, under its map: the fields of a piece in order first, as the cover
// told them before pieces had maps, then its map and what the words say of it.
std::string piece_object(const Piece& p) {
    std::string out = "{";
    field(out, "file_line", number(p.file_line));
    field(out, "file_lines", number(p.file_lines));
    field(out, "seed", number(p.seed));
    field(out, "run_line", number(p.run_line));
    field(out, "run_lines", number(p.run_lines));
    field(out, "alike", number(p.alike));
    field(out, "reversed", boolean(p.map.reversed));
    field(out, "map", json_string(map_name(p.map)));
    field(out, "step", p.map.kind == MapKind::in_order ? number(p.map.step) : "null");
    field(out, "order", json_string(order_name(p.map)));
    field(out, "held", number(p.held));
    field(out, "missing", number(p.missing));
    field(out, "first_missing", number(p.first_missing));
    field(out, "aligned", boolean(p.alignment.has_value()));
    return out += '}';
}

// A run's piece in a mixture, counted together with the others.
std::string mixed_object(const Piece& r) {
    std::string out = "{";
    field(out, "seed", number(r.seed));
    field(out, "held", number(r.held));
    field(out, "run_line", number(r.run_line));
    field(out, "run_lines", number(r.run_lines));
    field(out, "alike", number(r.alike));
    field(out, "sample", boolean(r.sample));
    return out += '}';
}

// The pieces in order at step 1 that are not aligned line for line, of a file of several runs'
// pieces: those that "piece_count" counts, as it did before every piece was listed.
bool pieces_of_runs(const Judgement& j) {
    if (j.verdict != Verdict::changed || j.aligned) return false;
    for (const Piece& p : j.pieces)
        if (p.map.kind != MapKind::in_order || p.map.step != 1) return false;
    return !j.pieces.empty();
}

// The pieces counted together with other runs' pieces.
std::vector<Piece> together(const Judgement& j) {
    std::vector<Piece> out;
    if (j.verdict != Verdict::changed) return out;
    for (const Piece& p : j.pieces)
        if (p.map.kind == MapKind::together) out.push_back(p);
    return out;
}

// The objects as a JSON array.
template <typename T, typename Write> std::string array(const std::vector<T>& items, Write write) {
    std::string out = "[";
    for (const T& item : items) {
        if (out.size() > 1) out += ',';
        out += write(item);
    }
    return out += ']';
}

} // namespace

std::string json_string(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        const unsigned c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (!shown_as_is(c))
                    add_hex_escape(out, c);
                else
                    out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // Bytes that are not UTF-8 become U+FFFD, one each, as JSON holds only Unicode text.
        const Utf8Char u = utf8_at(reinterpret_cast<const unsigned char*>(s.data()), s.size(), i);
        if (u.bytes == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (!shown_as_is(u.code_point))
            add_hex_escape(out, u.code_point);
        else
            out.append(s.substr(i, u.bytes));
        i += u.bytes;
    }
    return out + "\"";
}

std::string json_verdict(std::string_view name, const Judgement& j,
                         const std::optional<std::string>& start) {
    const bool found = j.verdict != Verdict::unknown;
    const char* const verdict = j.verdict == Verdict::ok        ? "OK"
                                : j.verdict == Verdict::changed ? "CHANGED"
                                                                : "UNKNOWN";
    std::string out = "{";
    field(out, "file", json_string(name));
    field(out, "verdict", json_string(verdict));
    field(out, "seed", found ? number(j.seed) : "null");
    field(out, "details", j.verdict == Verdict::ok ? "null" : json_string(j.details));
    field(out, "file_lines", j.file_lines >= 0 ? number(j.file_lines) : "null");
    field(out, "run_lines", found ? number(j.lines) : "null");
    field(out, "encoding", json_string(encoding_names[static_cast<int>(j.form.encoding)]));
    field(out, "line_end", j.line_end != nullptr ? json_string(j.line_end) : "null");
    field(out, "form", form_object(j.form));
    field(out, "alike_count", number(static_cast<std::int64_t>(j.alike_count)));
    field(out, "alike", array(j.alike, seed_object));
    field(out, "difference_count", number(j.difference_count));
    field(out, "differences", array(j.differences, difference_object));
    field(out, "piece_count", number(pieces_of_runs(j) ? j.piece_count : 0));
    field(out, "pieces", array(j.pieces, piece_object));
    field(out, "mixed", array(together(j), mixed_object));
    field(out, "piece_total", number(j.piece_count));
    field(out, "start_from_mtime", text_or_null(start));
    return out += '}';
}

std::string json_unreadable(std::string_view name, std::string_view reason) {
    std::string out = "{";
    field(out, "file", json_string(name));
    field(out, "verdict", json_string("UNREADABLE"));
    field(out, "error", json_string(reason));
    return out += '}';
}

} // namespace powerlaw
