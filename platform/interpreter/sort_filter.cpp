// SPDX-License-Identifier: MIT
#include "platform/interpreter/sort_filter.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Code page 437's collating: lower case to upper case, accented letters to their base letter.
const std::array<unsigned char, 256>& foldTable() {
    // Built on the first call and shared afterwards. Every byte starts as itself, so whatever the
    // later steps leave alone is compared by its own code.
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
        for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
        // Separate literals, because \x takes in the hex digits that follow it: joined, the A of
        // "AIOUNN" would become part of \x9f.
        const char* accented =             // characters 128 to 165
            "CUEAAAACEEEIIIAAEAAOOOUUYOU"  // 128-154
            "\x9b\x9c\x9d\x9e\x9f"         // 155-159: currency signs stay as they are
            "AIOUNN";                      // 160-165
        // Position alone ties letter to character, so the pieces must stay 27, 5 and 6 long.
        for (int i = 0; i < 38; ++i) t[128 + i] = static_cast<unsigned char>(accented[i]);
        return t;
    }();
    return table;
}

std::vector<std::string_view> splitLines(std::string_view input) {
    if (const size_t end = input.find('\x1a'); end != std::string_view::npos) input = input.substr(0, end);
    std::vector<std::string_view> lines;
    while (!input.empty()) {
        const size_t lf = input.find('\n');
        // Without an LF the count is npos and the rest of the input is the line. A final LF adds
        // no empty line, since the loop then ends.
        std::string_view line = input.substr(0, lf);
        input.remove_prefix(lf == std::string_view::npos ? input.size() : lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

// The key is a folded copy; the line is a view into the caller's input, which must stay alive
// until the output is built.
struct Keyed {
    std::string key;
    std::string_view line;
};

}  // namespace

std::string sortLines(std::string_view input, const SortOptions& options) {
    const auto& fold = foldTable();
    std::vector<Keyed> lines;
    for (std::string_view line : splitLines(input)) {
        const size_t from = options.column > 0 ? options.column - 1 : 0;
        // A line shorter than the column gets an empty key rather than an exception from substr:
        // with /+5, "abc" sorts ahead of longer lines.
        std::string key(line.substr(std::min(from, line.size())));
        for (char& c : key) c = static_cast<char>(fold[static_cast<unsigned char>(c)]);
        lines.push_back(Keyed{std::move(key), line});
    }
    // std::string compares its bytes as unsigned characters, and a prefix first.
    if (options.reverse)
        std::stable_sort(lines.begin(), lines.end(), [](const Keyed& a, const Keyed& b) { return b.key < a.key; });
    else
        std::stable_sort(lines.begin(), lines.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::string output;
    output.reserve(input.size() + lines.size());
    for (const Keyed& k : lines) {
        output += k.line;
        output += "\r\n";
    }
    return output;
}
