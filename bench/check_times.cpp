// Times the checker's judging of each FILE held in memory, in this process, with no start-up
// and no reading from disk: the median of ROUNDS checks after one untimed, one line a file,
// "NAME MS". bench/run sets these beside the same for the page's module (bench/web_times.js).
// With ROUNDS 0, each file is judged once untimed, then once for each line of standard input,
// which names a file by its place among them (from 0), and its time is written at once: so that
// another program, on the same core, can take turns with it check by check.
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

namespace {

double check_ms(const std::string& bytes) {
    const auto t0 = std::chrono::steady_clock::now();
    const powerlaw::Judgement j = powerlaw::judge(bytes.data(), bytes.size());
    const auto t1 = std::chrono::steady_clock::now();
    if (j.verdict == powerlaw::Verdict::unknown && bytes.empty()) std::exit(1);
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: powerlaw_check_times ROUNDS FILE...\n", stderr);
        return 2;
    }
    const int rounds = std::max(0, std::atoi(argv[1]));
    std::vector<std::string> files;
    for (int f = 2; f < argc; ++f) {
        std::ifstream in(argv[f], std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        check_ms(files.back());
    }
    if (rounds == 0) {
        for (int f; std::scanf("%d", &f) == 1 && f >= 0 && f < argc - 2;) {
            std::printf("%s %.3f\n", argv[f + 2], check_ms(files[static_cast<std::size_t>(f)]));
            std::fflush(stdout);
        }
        return 0;
    }
    for (std::size_t f = 0; f < files.size(); ++f) {
        std::vector<double> ms;
        for (int r = 0; r < rounds; ++r) ms.push_back(check_ms(files[f]));
        std::nth_element(ms.begin(), ms.begin() + rounds / 2, ms.end());
        std::printf("%s %.3f\n", argv[f + 2], ms[static_cast<std::size_t>(rounds / 2)]);
    }
    return 0;
}
