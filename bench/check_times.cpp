// Times the checker's judging of each FILE held in memory, in this process, with no start-up
// and no reading from disk: the median of ROUNDS checks after one untimed, one line a file,
// "NAME MS". bench/run sets these beside the same for the page's module (bench/web_times.js).
// Usage: powerlaw_check_times ROUNDS FILE...
#include "check.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: powerlaw_check_times ROUNDS FILE...\n", stderr);
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    for (int f = 2; f < argc; ++f) {
        std::ifstream in(argv[f], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<double> ms;
        for (int r = -1; r < rounds; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            const powerlaw::Judgement j = powerlaw::judge(bytes.data(), bytes.size());
            const auto t1 = std::chrono::steady_clock::now();
            if (j.verdict == powerlaw::Verdict::unknown && bytes.empty()) return 1;
            if (r >= 0) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        std::nth_element(ms.begin(), ms.begin() + rounds / 2, ms.end());
        std::printf("%s %.3f\n", argv[f], ms[static_cast<std::size_t>(rounds / 2)]);
    }
    return 0;
}
