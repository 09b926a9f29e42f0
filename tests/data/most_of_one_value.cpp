// The most times that any run draws one value of 1 to 32767, over all 65536 seeds: every run
// stepped draw by draw, as the generator steps, with threads over the seeds. It prints the
// figure and the seed that reaches it; src/any_order.cpp names it as most_of_one_value.
// Build and run (about 30 s of processor time):
//   g++ -O2 -pthread tests/data/most_of_one_value.cpp -o most && ./most
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

int main() {
    constexpr unsigned threads = 16;
    std::vector<int> most(threads, 0), seed_of_most(threads, 0);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            std::vector<std::uint32_t> count(32768);
            for (std::uint32_t seed = t; seed < 65536; seed += threads) {
                std::fill(count.begin(), count.end(), 0);
                std::uint32_t state = seed;
                for (int i = 0; i < 300000; ++i) {
                    state = state * 22695477u + 1u;
                    ++count[(state >> 16) & 0x7FFFu];
                }
                const int m = static_cast<int>(*std::max_element(count.begin() + 1, count.end()));
                if (m > most[t]) most[t] = m, seed_of_most[t] = static_cast<int>(seed);
            }
        });
    for (std::thread& x : pool) x.join();
    const auto top = std::max_element(most.begin(), most.end()) - most.begin();
    std::printf("most of one value in a run: %d, seed %d\n", most[top], seed_of_most[top]);
}
