// The file and the seed's file are walked side by side, the seed's lines made by stepping the
// generator. Where they part, the place they meet again is found from the file's own lines: a
// pair of them gives the few states it can be (pair_states), rand_distance gives each state's
// draw in the seed's run, if it is in it at all, and the run's draws of 0 turn that draw into
// a line number. So no table of the run's lines is needed, and any file costs one pass.
#include "align.hpp"

#include "seed_search.hpp"

#include <algorithm>
#include <cstring>

namespace powerlaw {

namespace {

using Kind = Difference::Kind;

// Lines in a row that make a place to meet again, where the file and the run both have them.
constexpr int sync_lines = 3;

struct Aligner {
    const File& f;
    const std::uint16_t seed;
    const RunZeros zeros;
    Alignment out{};
    std::uint32_t next_to_last = 0; // the state of the run's line before its last, low 31 bits

    // Where the walk is: the file's line and its start, the run's line and its state.
    std::int32_t line = 1;
    std::size_t pos = 0;
    std::int32_t run_line = 1;
    std::uint32_t state = 0;
    Difference last{}; // the difference found last
    bool any = false, last_kept = false;

    // Stretches of the file known to be lines of the run, line for line and with the file's
    // line ends: the run's line each starts at and the state of its last line.
    struct Known {
        std::size_t begin, end;
        std::int32_t lines, run_line;
        std::uint32_t last_state;
    };
    std::vector<Known> known;
    std::size_t next_known = 0;

    Aligner(const File& file, std::uint16_t s, const std::vector<Stretch>& stretches)
        : f(file), seed(s), zeros(zeros_of_run(s)) {
        out.run_lines = zeros.lines;
        state = rand_next_line(seed);
        next_to_last = rand_prev_line(last_line_state(seed)) & rand_low31;
        for (const Stretch& st : stretches) {
            const std::uint32_t d = rand_distance(seed, st.state);
            if (!st.exact || d < 1 ||
                d + static_cast<std::uint32_t>(st.draws) - 1 > static_cast<std::uint32_t>(N))
                continue;
            known.push_back({st.begin, st.end, st.lines,
                             zeros.lines_before(static_cast<std::int32_t>(d)) + 1,
                             rand_jump(static_cast<std::uint32_t>(st.draws - 1))(st.state)});
        }
    }

    // Passes over a known stretch that starts here, on both sides.
    bool pass_known() {
        while (next_known < known.size() && known[next_known].begin < pos) ++next_known;
        if (next_known == known.size()) return false;
        const Known& k = known[next_known];
        if (k.begin != pos || k.run_line != run_line) return false;
        pos = k.end, line += k.lines, run_line += k.lines;
        state = rand_next_line(k.last_state);
        ++next_known;
        return true;
    }

    void note(const Difference& d) {
        // A changed line right after changed lines makes one difference with them.
        if (any && d.kind == Kind::changed && last.kind == Kind::changed &&
            last.file_line + last.file_lines == d.file_line &&
            last.run_line + last.run_lines == d.run_line) {
            ++last.file_lines, ++last.run_lines;
            if (last_kept) out.differences.back() = last;
            return;
        }
        last = d, any = true;
        last_kept = out.differences.size() < max_kept;
        if (last_kept) out.differences.push_back(d);
        ++out.count;
    }
    Difference here(Kind kind, std::int32_t file_lines = 0, std::int32_t run_lines = 0) const {
        return {kind, line, file_lines, run_line, run_lines, pos, rand_draw(state)};
    }

    // Past one line of the file and one of the run.
    void step(std::size_t len) {
        pos += len;
        ++line;
        ++run_line;
        state = rand_next_line(state);
    }

    // Past the line here if it is the run's line here, or is but for its line end (a
    // difference); false, and nowhere, otherwise.
    bool same_here() {
        std::size_t len;
        if (holds(f, pos, rand_draw(state), len)) {
            step(len);
            return true;
        }
        if (!other_end_is(f, pos, rand_draw(state), len)) return false;
        note(here(Kind::line_end, 1, 1));
        step(len);
        return true;
    }

    // The line here against the run's line here, one for one: the same, the same but for its
    // line end, or changed.
    void compare_here() {
        if (same_here()) return;
        note(here(Kind::changed, 1, 1));
        step(f.line_end(pos) - pos);
    }

    // Whether the file's last line, here, with no line end, is the start of the run's line.
    bool cut_here() const {
        const std::size_t end = f.line_end(pos);
        if (end != f.size || f.past_read || f.data[end - 1] == f.separator()) return false;
        char text[sizeof(Line)];
        const std::size_t n = text_of_draw(rand_draw(state), text), got = end - pos;
        // The text, then the line end: the bytes there are the first of them.
        const std::size_t in_text = std::min(got, n);
        return got < n + f.end->n && std::memcmp(f.data + pos, text, in_text) == 0 &&
               std::memcmp(f.data + pos + in_text, f.end->bytes, got - in_text) == 0;
    }

    struct Sync {
        std::int32_t line, run_line;
        std::size_t pos;
        std::uint32_t state;
    };

    // The nearest place from here where the file and the run meet again, if there is one.
    bool find_sync(Sync& best) const {
        std::size_t p1 = pos, e1 = f.line_end(p1), p2 = e1, e2 = p2 < f.size ? f.line_end(p2) : p2;
        int k1 = draw_at(f, p1, e1), k2 = p2 < f.size ? draw_at(f, p2, e2) : -1;
        for (std::int32_t l1 = line; e1 < f.size; ++l1) {
            // Lines l1, l1 + 1 and l1 + 2 start at p1, p2 and e2.
            const bool third = e2 < f.size;
            const std::size_t e3 = third ? f.line_end(e2) : e2;
            const int k3 = third ? draw_at(f, e2, e3) : -1;
            if (k1 > 0 && k2 > 0) {
                std::uint32_t states[max_pair_states];
                const int n = pair_states(k1, k2, states);
                bool found = false;
                for (int i = 0; i < n; ++i) {
                    const std::uint32_t s = states[i];
                    const bool three = third && rand_draw(rand_next_line(rand_next_line(s))) == k3;
                    // Two lines do only where the file or the run ends after them.
                    if (!three && third && s != next_to_last) continue;
                    const std::uint32_t d = rand_distance(seed, s);
                    if (d < 1 || d > static_cast<std::uint32_t>(N)) continue;
                    const std::int32_t r = zeros.lines_before(static_cast<std::int32_t>(d)) + 1;
                    const std::int32_t left = out.run_lines - r + 1;
                    // As many lines as the file and the run both have there, up to sync_lines.
                    const int need = std::min({sync_lines, third ? sync_lines : 2, left});
                    if (r < run_line || need < 2 || (three ? sync_lines : 2) < need) continue;
                    if (!found || r < best.run_line) best = {l1, r, p1, s}, found = true;
                }
                if (found) return true;
            }
            p1 = p2, e1 = e2, k1 = k2;
            p2 = e2, e2 = e3, k2 = k3;
        }
        return false;
    }

    // The lines from here to the sync, on both sides.
    void gap(const Sync& s) {
        const std::int32_t a = s.line - line, b = s.run_line - run_line;
        if (a == b) {
            if (a == 2 && is_swap()) {
                note(here(Kind::swapped, 2, 2));
                step(f.line_end(pos) - pos);
                step(f.line_end(pos) - pos);
            }
            while (line < s.line) compare_here();
            return;
        }
        note(here(a == 0 ? Kind::missing : b == 0 ? Kind::added : Kind::replaced, a, b));
        line = s.line, pos = s.pos, run_line = s.run_line, state = s.state;
    }

    // Whether the file's next two lines are the run's next two, the other way round.
    bool is_swap() const {
        const std::uint32_t second = rand_next_line(state);
        std::size_t len1, len2;
        return holds(f, pos, rand_draw(second), len1) &&
               holds(f, pos + len1, rand_draw(state), len2);
    }

    // Whether, from here on, two lines in a row of the file are the run's at the same place.
    bool pair_in_place() const {
        std::uint32_t s = state;
        bool before = false;
        for (std::size_t p = pos, len; p < f.size; s = rand_next_line(s)) {
            const bool same = holds(f, p, rand_draw(s), len);
            if (same && before) return true;
            if (!same) len = f.line_end(p) - p;
            before = same;
            p += len;
        }
        return false;
    }

    // The rest of the file stands where the rest of the run was; where the file goes on past
    // the read, only its lines read are named, and that it goes on.
    void rest_replaced() {
        std::int32_t lines = 0;
        for (std::size_t p = pos; p < f.size; p = f.line_end(p)) ++lines;
        if (f.past_read) {
            note(here(Kind::added, lines, 0));
            line += lines, pos = f.size;
            note(here(Kind::past_read));
        } else {
            note(here(Kind::replaced, lines, out.run_lines - run_line + 1));
        }
    }

    void run() {
        bool resync = true;
        while (pos < f.size && run_line <= out.run_lines) {
            if (pass_known() || same_here()) continue;
            if (cut_here()) {
                note(here(Kind::cut_short, 1, 1));
                return;
            }
            Sync s{};
            if (resync && find_sync(s)) {
                gap(s);
                continue;
            }
            // No place ahead to meet again. Where some two lines in a row are still the run's
            // in place, the rest is compared one for one; otherwise the rest stands where the
            // rest of the run was, as one difference.
            if (resync && !pair_in_place()) return rest_replaced();
            resync = false;
            compare_here();
        }
        if (pos < f.size) {
            note(here(Kind::goes_on));
        } else if (run_line <= out.run_lines) {
            note(here(f.past_read ? Kind::past_read : Kind::ends));
        } else if (f.past_read) {
            note(here(Kind::goes_on));
        }
    }
};

} // namespace

Alignment align(const File& f, std::uint16_t seed, const std::vector<Stretch>& stretches) {
    Aligner a(f, seed, stretches);
    a.run();
    return a.out;
}

} // namespace powerlaw
