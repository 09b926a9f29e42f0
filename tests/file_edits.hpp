// Files made from others as a user's tools damage them: lines taken, changed, repeated,
// reversed, shuffled. Lines count from 1 and keep their line ends.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace edits {

// The offset just past line n of file (0 for n = 0).
inline std::size_t end_of_line(const std::string& file, int n) {
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i) pos = file.find('\n', pos) + 1;
    return pos;
}

// Lines first to last of file.
inline std::string lines_of(const std::string& file, int first, int last) {
    const std::size_t from = end_of_line(file, first - 1);
    return file.substr(from, end_of_line(file, last) - from);
}

// Line n of file without its line end.
inline std::string line_text(const std::string& file, int n) {
    const std::size_t start = end_of_line(file, n - 1);
    return file.substr(start, file.find_first_of("\r\n", start) - start);
}

// The file with the first digit of line n changed to another digit.
inline std::string digit_changed(std::string file, int n) {
    char& c = file[end_of_line(file, n - 1)];
    c = c == '9' ? '8' : static_cast<char>(c + 1);
    return file;
}

// The lines of file, each with its line end.
inline std::vector<std::string> split(const std::string& file) {
    std::vector<std::string> lines;
    for (std::size_t p = 0; p < file.size();) {
        const std::size_t next =
            file.find('\n', p) == std::string::npos ? file.size() : file.find('\n', p) + 1;
        lines.push_back(file.substr(p, next - p));
        p = next;
    }
    return lines;
}

// n copies of text.
inline std::string repeated(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// The lines of file in the other order.
inline std::string reversed(const std::string& file) {
    const std::vector<std::string> lines = split(file);
    std::string out;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) out += *it;
    return out;
}

// The lines of file in a fixed shuffle: a step of 104729 (a prime) through them, wrapping.
inline std::string shuffled(const std::string& file) {
    const std::vector<std::string> lines = split(file);
    std::string out;
    for (std::size_t i = 0, j = 0; i < lines.size(); ++i, j = (j + 104729) % lines.size())
        out += lines[j];
    return out;
}

// The lines of file in runs of neighbours, the runs in another order, as a shuffle driven by a
// constant source leaves them: runs of 1 to 16 lines, moved by a fixed step through them.
inline std::string runs_shuffled(const std::string& file, unsigned salt) {
    const std::vector<std::string> lines = split(file);
    std::vector<std::string> runs;
    for (std::size_t i = 0, n; i < lines.size(); i += n) {
        n = 1 + (i * 2654435761u + salt) % 16;
        std::string run;
        for (std::size_t j = i; j < i + n && j < lines.size(); ++j) run += lines[j];
        runs.push_back(run);
    }
    // The runs in the order of a hash of their index: a fixed permutation.
    std::vector<std::size_t> order(runs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto key = [salt](std::size_t i) {
        return static_cast<std::uint32_t>((i + salt) * 2246822519u) ^ (salt * 3266489917u);
    };
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    std::string out;
    for (const std::size_t i : order) out += runs[i];
    return out;
}

// The lines of file sorted as numbers, as sort -n sorts them (each line is d.dddddd or 10.000000).
inline std::string sorted(const std::string& file) {
    std::vector<std::string> lines = split(file);
    std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    std::string out;
    for (const auto& line : lines) out += line;
    return out;
}

// The file with the first digit of every n-th line changed, as digit_changed changes it.
inline std::string every_nth_changed(const std::string& file, int n) {
    std::string out;
    int i = 0;
    for (std::string line : split(file)) {
        if (++i % n == 0) line[0] = line[0] == '9' ? '8' : static_cast<char>(line[0] + 1);
        out += line;
    }
    return out;
}

// The file without every n-th line.
inline std::string every_nth_lost(const std::string& file, int n) {
    std::string out;
    int i = 0;
    for (const auto& line : split(file))
        if (++i % n != 0) out += line;
    return out;
}

} // namespace edits
