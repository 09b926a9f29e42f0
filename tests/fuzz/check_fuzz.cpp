// libFuzzer target: the judging of a file, on any bytes. It must return, reading nothing
// outside the input, a verdict that holds together.
#include "check.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The checker never hands judge more than this.
    size = std::min(size, powerlaw::max_file_size + 1);
    const auto j = powerlaw::judge(reinterpret_cast<const char*>(data), size);
    const bool explained = !j.details.empty();
    if ((j.verdict == powerlaw::Verdict::ok) == explained) __builtin_trap();
    if (j.verdict != powerlaw::Verdict::unknown && (j.lines < 299000 || j.lines > powerlaw::N))
        __builtin_trap(); // a seed's file has N lines less about one in 32768
    return 0;
}
