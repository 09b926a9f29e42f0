// The draws and the writes: the only work a run does besides opening and closing r.txt.
#include "sampling.hpp"

#include <cstring>

namespace powerlaw {

namespace {

// Lines are gathered and written in chunks of this size, a dozen write calls for a run. The
// kernel takes a 256 KiB write at a lower cost per byte than 64 KiB ones, measurably so in
// bench/run; beyond that the gain is lost in the noise.
constexpr int out_chunk = 256 * 1024;

// Draws are made in groups of this many, all from the group's starting state (see write_draws).
constexpr int group = 4;

// Writes n bytes of buf to OUT; false, with errno set, when the stream takes fewer.
bool write_all(std::FILE* OUT, const char* buf, std::size_t n) {
    return std::fwrite(buf, 1, n, OUT) == n;
}

} // namespace

bool write_draws(std::FILE* OUT) {
    // A chunk plus room for a group of whole Lines copied past its end. Writes are whole chunks at
    // offsets that are multiples of the chunk size: the kernel's page cache takes aligned writes in
    // large folios, and a file written unaligned costs more to write and later to truncate.
    static char buf[out_chunk + group * sizeof(Line)]; // too large for some threads' stacks
    char* const end = buf + out_chunk;
    char* p = buf;
    const auto put = [&](std::uint32_t state) {
        p += put_line(static_cast<std::size_t>(rand_draw(state)), p);
    };
    const auto write_full_chunk = [&] {
        if (p < end) return true;
        const bool ok = write_all(OUT, buf, out_chunk);
        const auto spill = static_cast<std::size_t>(p - end); // lines past the chunk's end
        std::memcpy(buf, end, spill);
        p = buf + spill;
        return ok;
    };

    // The state is stepped in a local and stored back at the end: kept in rand_state itself,
    // it would go through memory on every draw, as the compiler cannot tell it apart from
    // the buffer's bytes. Each draw of a group is one multiply-add from the group's starting
    // state, so the draws do not wait for each other, and the next group waits on one step.
    std::uint32_t state = rand_state;
    bool ok = true;
    static_assert(group == 4, "a group is the four draws below");
    static_assert(N % group == 0, "the draws come in whole groups");
    constexpr RandJump step1 = rand_jump(1), step2 = rand_jump(2), step3 = rand_jump(3),
                       step4 = rand_jump(4);
    for (std::int32_t i = 0; i < N && ok; i += group) {
        put(step1(state));
        put(step2(state));
        put(step3(state));
        state = step4(state);
        put(state);
        ok = write_full_chunk();
    }
    rand_state = state;
    return ok && write_all(OUT, buf, static_cast<std::size_t>(p - buf));
}

} // namespace powerlaw
