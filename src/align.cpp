// The file and the seed's file are walked side by side, the seed's lines made by stepping the
// generator. Where they part, the place they meet again is found from the file's own lines: a
// pair of them gives the few states it can be (pair_states), and the cycle's table gives each
// state's line in the seed's run, if it is in it at all. So no table of the run's lines is
// needed, and any file costs one pass over its rows.
#include "align.hpp"

#include "cycle.hpp"
#include "pair_table.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace powerlaw {

namespace {

using Kind = Difference::Kind;

// Lines in a row that make a place to meet again, where the file and the run both have them.
constexpr int sync_lines = 3;

// The widest step of lines between that is set aside: a tool that writes a number after each
// of the run's lines, or after every few; lines added further apart are listed one by one.
constexpr std::int32_t max_between_step = 8;
// The fewest lines between that are set aside, as many as make a place to meet again.
constexpr std::int32_t min_between = sync_lines;
// The most lines of one difference read as lines between and lines changed or missing among
// them: a few of the run's lines, each with its line between.
constexpr std::int32_t max_split = 2 * max_between_step;

// The differences noted, the first max_kept of them kept: a changed line right after changed
// lines makes one difference with them.
struct Noted {
    std::vector<Difference> kept;
    std::int64_t count = 0;
    Difference last{};
    bool any = false, last_kept = false;

    void note(const Difference& d) {
        if (any && d.kind == Difference::Kind::changed && last.kind == Difference::Kind::changed &&
            last.file_line + last.file_lines == d.file_line &&
            last.run_line + last.run_lines == d.run_line) {
            ++last.file_lines, ++last.run_lines;
            if (last_kept) kept.back() = last;
            return;
        }
        last = d, any = true;
        last_kept = kept.size() < max_kept;
        if (last_kept) kept.push_back(d);
        ++count;
    }
};

// Lines added one at a time, each step lines after the one before, from the first the walk
// notes: the lines between, where they are most of the lines at that step through the file.
struct Chain {
    Between b{};
    std::int32_t last = 0;

    // Whether d is the chain's next line; false where it is some other difference.
    bool takes(const Difference& d) {
        if (d.kind != Difference::Kind::added || d.file_lines != 1) return false;
        if (b.count == 0) {
            b.first = last = d.file_line, b.count = 1;
            return true;
        }
        const std::int32_t gap = d.file_line - last;
        if (b.step == 0 && b.count == 1 && gap >= 2 && gap <= max_between_step) b.step = gap;
        if (b.step == 0 || gap != b.step) return false;
        last = d.file_line, ++b.count;
        return true;
    }
    bool holds_file(std::int32_t lines) const {
        return b.step > 0 && b.count >= min_between &&
               2 * static_cast<std::int64_t>(b.step) * b.count >= lines;
    }
};

// A stretch of the file known to be lines of the run, line for line and with the file's line
// ends: its lines begin..end (from 0, end not in it), the run's line it starts at, and the
// states of its first and last lines.
struct Known {
    std::int32_t begin, end, run_line;
    std::uint32_t first_state, last_state;
};

// The walk: where the file and the run stand, line for line, and the differences so far.
struct Walk {
    const FileLines& t;
    const std::uint16_t seed;
    const RunOver seed_run; // the seed's run on the cycle
    Alignment out{};
    std::uint32_t last_state = 0;   // the state of the run's last line, low 31 bits
    std::uint32_t next_to_last = 0; // the state of the run's line before its last, low 31 bits

    std::int32_t i = 0; // the file's line here, from 0
    std::int32_t run_line = 1;
    std::uint32_t state = 0; // of the run's line here
    // Every difference, and those left once a chain of lines between is set aside: which are
    // the alignment's is told at the end, from the chain.
    Noted all, rest;
    Chain chain;
    std::vector<Known> known;
    std::size_t next_known = 0;
    const std::vector<std::uint64_t>& no_third_fits; // as the seed search found them
    SyncPlaces* shared;                              // or none
    // What find_sync has learnt, as the walk only goes on in the file and in the run: a place
    // to meet again that is behind either stays behind. The first line from which no pair of
    // lines meets the run again to the end of the file (none where there is none), and the
    // line that search ended at; and the first known stretch that may still be met.
    std::int32_t no_pair_from = INT32_MAX, no_pair_end = 0;
    std::size_t next_sync_known = 0;

    Walk(const FileLines& table, std::uint16_t s, const std::vector<Stretch>& stretches,
         const std::vector<std::uint64_t>& no_third, SyncPlaces* sp)
        : t(table), seed(s), seed_run(run_of(s)), no_third_fits(no_third), shared(sp) {
        out.run_lines = run_lines(seed);
        state = rand_next_line(seed);
        last_state = last_line_state(seed) & rand_low31;
        next_to_last = rand_prev_line(last_state) & rand_low31;
        for (const Stretch& st : stretches) {
            const std::int32_t first = line_at(seed_run, st.place);
            if (!st.exact || first == 0 || line_at(seed_run, st.place + st.draws - 1) == 0)
                continue;
            known.push_back({st.first_line - 1, st.first_line - 1 + st.lines, first,
                             state_at(st.place), state_at(st.place + st.draws - 1)});
        }
    }

    std::int32_t lines() const { return t.lines(); }

    // Passes over a known stretch that starts here, on both sides.
    bool pass_known() {
        while (next_known < known.size() && known[next_known].begin < i) ++next_known;
        if (next_known == known.size()) return false;
        const Known& k = known[next_known];
        if (k.begin != i || k.run_line != run_line) return false;
        matched(k.end - k.begin);
        state = rand_next_line(k.last_state);
        ++next_known;
        return true;
    }

    // The lines of a fold's rest are named with the form, and are no chain.
    void note(const Difference& d) {
        all.note(d);
        if (t.form.folded > 0) return rest.note(d);
        // The file's last line, after the run's last line or where the rest of the run was, may
        // be the chain's last: the file then goes on past the run by it, or the run goes on.
        const bool last_line = d.file_line == lines() && !t.past_read;
        if (last_line &&
            (d.kind == Kind::goes_on || (d.kind == Kind::replaced && d.file_lines == 1)) &&
            chain.takes({Kind::added, d.file_line, 1, d.run_line, 0, d.draw})) {
            if (d.kind == Kind::replaced)
                rest.note({Kind::ends, d.file_line + 1, 0, d.run_line, 0, d.draw});
            return;
        }
        if (split(d)) return;
        if (!chain.takes(d)) rest.note(d);
    }

    // A difference over the chain's next lines and, in blocks among them, lines changed in
    // place of as many of the run's, or none where the run's are missing: the walk meets the
    // run again only past the lines between that follow them. The chain takes its lines, and
    // the rest is noted as changed, block by block, or missing. The walk's state is the run's
    // at the difference's line, which gives the run's draws of the blocks past the first.
    bool split(const Difference& d) {
        const std::int32_t step = chain.b.step, end = d.file_line + d.file_lines;
        const std::int32_t next = chain.last + step;
        if (step == 0 || d.file_lines > max_split || next < d.file_line || next >= end ||
            (d.kind != Kind::replaced && d.kind != Kind::changed && d.kind != Kind::added))
            return false;
        std::int32_t taken = 0, others = 0, blocks = 0;
        for (std::int32_t f = d.file_line, p = next; f < end; ++f) {
            if (f == p) {
                ++taken, p += step;
            } else {
                blocks += others++ == 0 || f - 1 == p - step;
            }
        }
        if (others != 0 && others != d.run_lines) return false;
        if (blocks > 1 && rand_draw(state) != d.draw) return false;
        chain.last = next + (taken - 1) * step, chain.b.count += taken;
        if (others == 0) {
            if (d.run_lines > 0)
                rest.note({Kind::missing, d.file_line, 0, d.run_line, d.run_lines, d.draw});
            return true;
        }
        std::uint32_t s = state;
        std::int32_t run = d.run_line, block = 0, from = 0;
        for (std::int32_t f = d.file_line, p = next; f <= end; ++f) {
            if (f < end && f != p) {
                if (block++ == 0) from = f;
                continue;
            }
            if (f == p) p += step;
            if (block == 0) continue;
            rest.note({Kind::changed, from, block, run, block,
                       run == d.run_line ? d.draw : rand_draw(s)});
            for (std::int32_t k = 0; k < block; ++k) s = rand_next_line(s);
            run += block, block = 0;
        }
        return true;
    }

    // The differences into out, the chain's lines set aside where they are lines between.
    void finish() {
        Noted& n = chain.holds_file(lines()) ? rest : all;
        if (&n == &rest) out.between = chain.b;
        out.differences = std::move(n.kept), out.count = n.count;
    }
    Difference here(Kind kind, std::int32_t file_lines = 0, std::int32_t run_lines = 0) const {
        return {kind, i + 1, file_lines, run_line, run_lines, rand_draw(state)};
    }

    // Past `n` lines of the file that are the run's lines here; the state is left for the
    // caller to move on.
    void matched(std::int32_t n) {
        out.in_place += n;
        i += n, run_line += n;
    }

    // Past one line of the file and one of the run.
    void step() {
        ++i, ++run_line;
        state = rand_next_line(state);
    }

    // Past the line here if it is the run's line here, or is but for its line end (a
    // difference); false, and nowhere, otherwise.
    bool same_here() {
        if (t.holds(i, rand_draw(state))) {
            matched(1);
            state = rand_next_line(state);
            return true;
        }
        if (!t.other_end(i, rand_draw(state))) return false;
        note(here(Kind::line_end, 1, 1));
        step();
        return true;
    }

    // The line here against the run's line here, one for one: the same, the same but for its
    // line end, or changed.
    void compare_here() {
        if (same_here()) return;
        note(here(Kind::changed, 1, 1));
        step();
    }

    // Whether the file's last line, here, with no line end, is the start of the run's line.
    bool cut_here() const {
        if (i != lines() - 1 || t.past_read || t.rows.back().end() != End::none) return false;
        char text[sizeof(Line)];
        const std::size_t n = text_of_draw(rand_draw(state), text), got = t.tail.size();
        const LineEnd& e = line_end(t.end);
        // The text, then the line end: the bytes there are the first of them.
        const std::size_t in_text = std::min(got, n);
        return got > 0 && got < n + e.n && std::memcmp(t.tail.data(), text, in_text) == 0 &&
               std::memcmp(t.tail.data() + in_text, e.bytes, got - in_text) == 0;
    }
};

// Where the file and the run meet again: the file's line there (from 0), the run's, its state.
struct Sync {
    std::int32_t i, run_line;
    std::uint32_t state;
};

// The nearest place from here where the file and the run meet again, if there is one. Each line
// is looked at once for each place the walk meets the run again, and where no pair of lines
// meets it to the end of the file, that is found once: so the walk is linear in the lines.
bool find_sync(Walk& w, Sync& best) {
    PlaceNear near;
    const FileLines& t = w.t;
    // Lines j, j2 and j3 in a row, numbers of other text passed over.
    std::int32_t j = t.other_number(w.i) ? t.next_line(w.i) : w.i;
    const std::int32_t from = j;
    if (j >= w.no_pair_from) j = std::max(j, w.no_pair_end); // none to find, as before
    // The pairs this search works out that no alignment before it did, and their lines, to be
    // kept for the next alignment; and where j stands among those kept.
    SyncPlaces* const sp = w.shared;
    std::vector<SyncPlaces::Entry> added;
    std::vector<std::pair<std::int32_t, std::int32_t>> added_lines;
    std::size_t at_entry = 0, at_covered = 0;
    const auto keep = [&] {
        if (!sp || added_lines.empty()) return;
        const auto mid = static_cast<std::ptrdiff_t>(sp->entries.size());
        sp->entries.insert(sp->entries.end(), added.begin(), added.end());
        std::inplace_merge(sp->entries.begin(), sp->entries.begin() + mid, sp->entries.end(),
                           [](const auto& x, const auto& y) { return x.line < y.line; });
        auto& c = sp->covered;
        c.insert(c.end(), added_lines.begin(), added_lines.end());
        std::sort(c.begin(), c.end());
        std::size_t n = 0; // lines that meet are one span
        for (const auto& x : c) {
            if (n > 0 && c[n - 1].second >= x.first) {
                c[n - 1].second = std::max(c[n - 1].second, x.second);
            } else {
                c[n++] = x;
            }
        }
        c.resize(n);
    };
    // Notes that the pair at j, to j2, is worked out, with no states kept or with those added.
    const auto note_covered = [&](std::int32_t j2) {
        if (!added_lines.empty() && added_lines.back().second == j) {
            added_lines.back().second = j2;
        } else {
            added_lines.push_back({j, j2});
        }
    };
    for (std::int32_t j2; j < w.lines(); j = j2) {
        j2 = t.next_line(j);
        if (j2 >= w.lines()) break;
        // Whether the pair at j was worked out by an alignment before, and where its states are.
        bool kept = false;
        if (sp) {
            const auto& c = sp->covered;
            while (at_covered < c.size() && c[at_covered].second <= j) ++at_covered;
            kept = at_covered < c.size() && c[at_covered].first <= j;
            while (at_entry < sp->entries.size() && sp->entries[at_entry].line < j) ++at_entry;
        }
        const bool room =
            sp && !kept &&
            sp->entries.size() + added.size() + max_pair_states <= SyncPlaces::most_entries;
        const int k1 = t.draw(j), k2 = t.draw(j2);
        if (k1 <= 0 || k2 <= 0) {
            if (room) note_covered(j2);
            continue;
        }
        const std::int32_t j3 = t.next_line(j2);
        const bool third = j3 < w.lines();
        const int k3 = third ? t.draw(j3) : -1;
        // Where the search found that no state of this pair fits the third line, there is one,
        // and a place to meet again here is a state that does, or the run's line before its
        // last: that state's pair of draws is the run's last two, so no other pair needs its
        // states worked out again.
        const bool last_two = k1 == rand_draw(w.next_to_last) && k2 == rand_draw(w.last_state);
        const auto word = static_cast<std::size_t>(j) / 64;
        if (word < w.no_third_fits.size() && (w.no_third_fits[word] >> (j % 64) & 1) != 0 &&
            !last_two) {
            if (room && third) note_covered(j2);
            continue;
        }
        bool found = false;
        // A state of the pair that may be a place to meet again, `three` where the third line
        // fits it too.
        const auto consider = [&](std::uint32_t state, std::int64_t place, bool three) {
            // A place to meet again is in the run, and not before its line here.
            const std::int32_t r = line_at(w.seed_run, place);
            if (r < w.run_line) return;
            const std::int32_t left = w.out.run_lines - r + 1;
            // As many lines as the file and the run both have there, up to sync_lines.
            const int need = std::min({sync_lines, third ? sync_lines : 2, left});
            if (need < 2 || (three ? sync_lines : 2) < need) return;
            if (!found || r < best.run_line) best = {j, r, state}, found = true;
        };
        if (kept && third && !last_two) {
            // The states kept are those of the pair that fit the third line; the others could
            // only be the run's line before its last, which this pair's draws are not: so the
            // seed's run is asked of the same states as if they were worked out again.
            for (; at_entry < sp->entries.size() && sp->entries[at_entry].line == j; ++at_entry)
                consider(sp->entries[at_entry].state, sp->entries[at_entry].place, true);
        } else {
            std::uint32_t states[max_pair_states];
            const int n = pair_states(k1, k2, states);
            for (int m = 0; m < n; ++m) {
                const std::uint32_t state = states[m];
                const bool three = third && rand_draw(rand_next_line(rand_next_line(state))) == k3;
                // Two lines do only where the file or the run ends after them.
                if (!three && third && state != w.next_to_last) continue;
                const std::int64_t place = near.of(state);
                if (room && third && three)
                    added.push_back({j, state, static_cast<std::uint32_t>(place)});
                consider(state, place, three);
            }
            if (room && third) note_covered(j2);
        }
        if (found) {
            keep();
            return true;
        }
    }
    keep();
    w.no_pair_from = std::min(w.no_pair_from, from), w.no_pair_end = j;
    // None from pairs, as values that fit several draws give none: the next known stretch of
    // the run ahead, which the search found from those values.
    for (; w.next_sync_known < w.known.size(); ++w.next_sync_known) {
        const Known& k = w.known[w.next_sync_known];
        if (k.begin >= w.i && k.run_line >= w.run_line) {
            best = {k.begin, k.run_line, k.first_state};
            return true;
        }
    }
    // None: the file's last line, at j, meets the run's last line alone, as at the start.
    if (j >= w.lines() || !t.holds(j, rand_draw(w.last_state))) return false;
    best = {j, w.out.run_lines, w.last_state};
    return true;
}

// Whether the file's next two lines are the run's next two, the other way round.
bool is_swap(const Walk& w) {
    const std::uint32_t second = rand_next_line(w.state);
    return w.i + 1 < w.lines() && w.t.holds(w.i, rand_draw(second)) &&
           w.t.holds(w.i + 1, rand_draw(w.state));
}

// The lines from here to the sync, on both sides.
void gap(Walk& w, const Sync& s) {
    const std::int32_t a = s.i - w.i, b = s.run_line - w.run_line;
    if (a == b) {
        if (a == 2 && is_swap(w)) {
            w.note(w.here(Kind::swapped, 2, 2));
            w.step();
            w.step();
        }
        while (w.i < s.i) w.compare_here();
        return;
    }
    w.note(w.here(a == 0 ? Kind::missing : b == 0 ? Kind::added : Kind::replaced, a, b));
    w.i = s.i, w.run_line = s.run_line, w.state = s.state;
}

// Where too few of the file's lines are left to meet again on, they are matched with the run's
// last lines, as its first lines are with the run's first: as many on each side are compared
// one for one, a swap named as such; a last line alone that is the run's last line meets the
// run there. False, and nothing done, otherwise.
bool near_end(Walk& w) {
    const std::int32_t file_left = std::min(w.lines() - w.i, sync_lines),
                       run_left = w.out.run_lines - w.run_line + 1;
    if (file_left >= sync_lines) return false;
    if (file_left == run_left) {
        gap(w, {w.i + file_left, w.run_line + run_left, w.last_state});
        return true;
    }
    if (file_left != 1 || run_left < 1 || !w.t.holds(w.i, rand_draw(w.last_state))) return false;
    w.note(w.here(Kind::missing, 0, run_left - 1));
    w.run_line = w.out.run_lines, w.state = w.last_state;
    return true;
}

// Whether, from here on, two lines in a row of the file are the run's at the same place.
bool pair_in_place(const Walk& w) {
    std::uint32_t s = w.state;
    bool before = false;
    for (std::int32_t j = w.i; j < w.lines(); ++j, s = rand_next_line(s)) {
        const bool same = w.t.holds(j, rand_draw(s));
        if (same && before) return true;
        before = same;
    }
    return false;
}

// The rest of the file stands where the rest of the run was; where the file goes on past the
// read, only its lines read are named, and that it goes on.
void rest_replaced(Walk& w) {
    const std::int32_t n = w.lines() - w.i;
    if (w.t.past_read) {
        w.note(w.here(Kind::added, n, 0));
        w.i += n;
        w.note(w.here(Kind::past_read));
    } else {
        w.note(w.here(Kind::replaced, n, w.out.run_lines - w.run_line + 1));
    }
}

void run(Walk& w) {
    bool resync = true;
    while (w.i < w.lines() && w.run_line <= w.out.run_lines) {
        if (w.pass_known() || w.same_here()) continue;
        // A number of other text put before the run's line here, as a tool that writes one
        // after each line puts it.
        if (w.t.other_number(w.i) && w.i + 1 < w.lines() &&
            w.t.holds(w.i + 1, rand_draw(w.state))) {
            w.note(w.here(Kind::added, 1, 0));
            ++w.i;
            continue;
        }
        if (w.cut_here()) {
            w.note(w.here(Kind::cut_short, 1, 1));
            return;
        }
        Sync s{};
        if (resync && find_sync(w, s)) {
            gap(w, s);
            continue;
        }
        if (resync && near_end(w)) continue;
        // No place ahead to meet again. Where some two lines in a row are still the run's in
        // place, the rest is compared one for one; otherwise the rest stands where the rest of
        // the run was, as one difference.
        if (resync && !pair_in_place(w)) return rest_replaced(w);
        resync = false;
        w.compare_here();
    }
    if (w.i < w.lines()) {
        w.note(w.here(Kind::goes_on));
    } else if (w.run_line <= w.out.run_lines) {
        w.note(w.here(w.t.past_read ? Kind::past_read : Kind::ends));
    } else if (w.t.past_read) {
        w.note(w.here(Kind::goes_on));
    }
}

} // namespace

Alignment align(const FileLines& t, std::uint16_t seed, const std::vector<Stretch>& stretches,
                const std::vector<std::uint64_t>& no_third_fits, SyncPlaces* shared) {
    Walk w(t, seed, stretches, no_third_fits, shared);
    run(w);
    w.finish();
    return std::move(w.out);
}

} // namespace powerlaw
