#include "own_file.hpp"

#include "cycle.hpp"
#include "pair_table.hpp"
#include "sampling.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace powerlaw {

namespace {

// The bytes read or made at once: a whole file is some 46 such chunks.
constexpr std::size_t chunk = std::size_t{1} << 16;

// A run's file as it is made, a chunk at a time, by the run's own lines (put_line).
struct RunBytes {
    std::uint32_t state;
    std::int32_t draws_left = N;
    char bytes[chunk];
    std::size_t n = 0, at = 0;
    // The next chunk, whole lines only; false once the run has written all of them.
    bool next() {
        n = at = 0;
        while (draws_left > 0 && n + sizeof(Line) <= sizeof bytes) {
            state = rand_next(state);
            --draws_left;
            n += put_line(static_cast<std::size_t>(rand_draw(state)), bytes + n);
        }
        return n > 0;
    }
};

// A file's bytes, a chunk at a time.
struct FileBytes {
    ByteSource* src;
    char bytes[chunk];
    std::size_t n = 0, at = 0;
    bool next() {
        n = src->read(bytes, sizeof bytes), at = 0;
        return n > 0;
    }
};

// Whether the source, from its start, is the file of `seed`, and ends where it ends.
bool is_file_of(ByteSource& src, std::uint16_t seed, FileBytes& file, RunBytes& run) {
    if (!src.restart()) return false;
    run.state = seed, run.draws_left = N, run.n = run.at = 0;
    file.n = file.at = 0;
    for (;;) {
        if (file.at == file.n) file.next();
        if (run.at == run.n) run.next();
        const std::size_t m = std::min(file.n - file.at, run.n - run.at);
        if (m == 0) return file.n == file.at && run.n == run.at && !src.goes_on();
        if (std::memcmp(file.bytes + file.at, run.bytes + run.at, m) != 0) return false;
        file.at += m, run.at += m;
    }
}

// The draws of the first three lines at text (n bytes), each the run's text with CR LF;
// false where there are not three such.
bool first_draws(const char* text, std::size_t n, int (&k)[3]) {
    std::size_t at = 0;
    for (int& draw : k) {
        const char* end = static_cast<const char*>(std::memchr(text + at, '\n', n - at));
        if (end == nullptr || end == text + at || end[-1] != '\r') return false;
        const std::size_t len = static_cast<std::size_t>(end - (text + at)) - 1;
        if ((draw = draw_of_text(text + at, len)) <= 0) return false;
        at += len + 2;
    }
    return true;
}

} // namespace

std::optional<std::uint16_t> own_file_seed(ByteSource& src) {
    // The two chunks, on the heap: each judgement has its own, and a thread's stack may be small.
    const std::unique_ptr<FileBytes> file_bytes(new FileBytes); // its bytes left unset
    FileBytes& file = *file_bytes;
    file.src = &src;
    int k[3];
    if (!file.next() || !first_draws(file.bytes, file.n, k)) return std::nullopt;
    // The runs whose lines 1 to 3 these are: at the states a pair of lines leaves whose next
    // line is the third, the runs whose line there is their first.
    std::uint32_t states[max_pair_states];
    const int n = pair_states(k[0], k[1], states);
    std::vector<std::uint16_t> seeds;
    for (int i = 0; i < n; ++i) {
        if (rand_draw(rand_next_line(rand_next_line(states[i]))) != k[2]) continue;
        const std::int64_t place = place_of(states[i]);
        for_each_run_in(place, place, [&](const RunIn& r) {
            if (r.first_line == 1) seeds.push_back(r.seed);
        });
    }
    if (seeds.empty()) return std::nullopt;
    const std::unique_ptr<RunBytes> run_bytes(new RunBytes);
    for (const std::uint16_t seed : seeds)
        if (is_file_of(src, seed, file, *run_bytes)) return seed;
    return std::nullopt;
}

} // namespace powerlaw
