// The file and the seed's file are walked side by side, the seed's lines made by stepping the
// generator. Where they part, the place they meet again is found from the file's own lines: a
// pair of them gives the few states it can be (pair_states), and the cycle's table gives each
// state's line in the seed's run, if it is in it at all. So no table of the run's lines is
// needed, and any file costs one pass.
#include "align.hpp"

#include "cycle.hpp"
#include "pair_table.hpp"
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
    const RunOver seed_run; // the seed's run on the cycle
    Alignment out{};
    std::uint32_t last_state = 0;   // the state of the run's last line, low 31 bits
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
        : f(file), seed(s), seed_run(run_of(s)) {
        out.run_lines = run_lines(seed);
        state = rand_next_line(seed);
        last_state = last_line_state(seed) & rand_low31;
        next_to_last = rand_prev_line(last_state) & rand_low31;
        for (const Stretch& st : stretches) {
            const std::int32_t first = line_at(seed_run, st.place);
            if (!st.exact || first == 0 || line_at(seed_run, st.place + st.draws - 1) == 0)
                continue;
            known.push_back({st.begin, st.end, st.lines, first, state_at(st.place + st.draws - 1)});
        }
    }

    // Passes over a known stretch that starts here, on both sides.
    bool pass_known() {
        while (next_known < known.size() && known[next_known].begin < pos) ++next_known;
        if (next_known == known.size()) return false;
        const Known& k = known[next_known];
        if (k.begin != pos || k.run_line != run_line) return false;
        matched(k.lines, k.end - pos);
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

    // Past `lines` of the file, `bytes` long, that are the run's lines here; the state is left
    // for the caller to move on.
    void matched(std::int32_t lines, std::size_t bytes) {
        out.in_place += lines;
        pos += bytes, line += lines, run_line += lines;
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
            matched(1, len);
            state = rand_next_line(state);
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
        PlaceNear near;
        std::size_t p1 = pos, e1 = f.line_end(p1), p2 = e1, e2 = p2 < f.size ? f.line_end(p2) : p2;
        int k1 = draw_at(f, p1, e1), k2 = p2 < f.size ? draw_at(f, p2, e2) : -1;
        std::int32_t l1 = line;
        for (; e1 < f.size; ++l1) {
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
                    // A place to meet again is in the run, and not before its line here.
                    const std::int32_t r = line_at(seed_run, near.of(s));
                    if (r < run_line) continue;
                    const std::int32_t left = out.run_lines - r + 1;
                    // As many lines as the file and the run both have there, up to sync_lines.
                    const int need = std::min({sync_lines, third ? sync_lines : 2, left});
                    if (need < 2 || (three ? sync_lines : 2) < need) continue;
                    if (!found || r < best.run_line) best = {l1, r, p1, s}, found = true;
                }
                if (found) return true;
            }
            p1 = p2, e1 = e2, k1 = k2;
            p2 = e2, e2 = e3, k2 = k3;
        }
        // None: the file's last line, at p1, meets the run's last line alone, as at the start.
        std::size_t len;
        if (k1 <= 0 || !line_is(f, p1, rand_draw(last_state), len)) return false;
        best = {l1, out.run_lines, p1, last_state};
        return true;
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

    // The file's lines from here, counted up to `most`.
    std::int32_t lines_left(std::int32_t most) const {
        std::int32_t n = 0;
        for (std::size_t p = pos; p < f.size && n < most; p = f.line_end(p)) ++n;
        return n;
    }

    // Where too few of the file's lines are left to meet again on, they are matched with the
    // run's last lines, as its first lines are with the run's first: as many on each side are
    // compared one for one, a swap named as such; a last line alone that is the run's last
    // line meets the run there. False, and nothing done, otherwise.
    bool near_end() {
        const std::int32_t file_left = lines_left(sync_lines),
                           run_left = out.run_lines - run_line + 1;
        if (file_left >= sync_lines) return false;
        if (file_left == run_left) {
            gap({line + file_left, run_line + run_left, f.size, last_state});
            return true;
        }
        std::size_t len;
        if (file_left != 1 || run_left < 1 || !line_is(f, pos, rand_draw(last_state), len))
            return false;
        note(here(Kind::missing, 0, run_left - 1));
        run_line = out.run_lines, state = last_state;
        return true;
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
            if (resync && near_end()) continue;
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
