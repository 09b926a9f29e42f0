// The sampling run: N draws from the pseudo-random source, each written to r.txt as its line
// from the table of lines.
#pragma once

#include "lines.hpp"
#include "random.hpp"

#include <cstdint>
#include <cstdio>

namespace powerlaw {

constexpr std::int32_t N = 300000; // draws per run, including those that write no line
constexpr char outname[] = "r.txt";

// Makes N draws from the pseudo-random source, the same as N calls of rand(), and writes the
// line of each to OUT, in draw order; the state is then as N calls would leave it. Returns
// false, with errno set, at the first write that fails: no draw is made and nothing is written
// after it, so the state is then that of the draws made so far.
bool write_draws(std::FILE* OUT);

} // namespace powerlaw
