// SPDX-License-Identifier: MIT
#include "platform/escp/escape_sequences.h"

#include <array>

namespace escp {
namespace {

enum class Form : unsigned char {
    fixed,           // a fixed number of parameter bytes
    pageLength,      // ESC C n, or ESC C NUL n
    counted,         // ESC K/L/Y/Z nL nH and nL + 256 nH bytes of columns
    bitImage,        // ESC * m nL nH: columns of 1, 3 or 6 bytes by the density m
    nineDot,         // ESC ^ m nL nH: columns of 2 bytes
    tabList,         // ESC B / ESC D: stops ending in NUL
    channelTabs,     // ESC b c: stops ending in NUL
    extended,        // ESC ( c nL nH and that many bytes
    userCharacters,  // ESC & NUL n m and 12 bytes per character
    raster,          // ESC . c v h m nL nH and the raster rows
};

struct Command {
    Form form = Form::fixed;
    unsigned char count = 0;  // fixed: parameter bytes; tab lists: most stops
};

constexpr std::array<Command, 256> buildTable() {
    std::array<Command, 256> t{};
    auto fixed = [&](unsigned char c, unsigned char n) { t[c] = {Form::fixed, n}; };
    for (unsigned char c : {' ', '!', '%', '+', '-', '/', '3', 'A', 'I', 'J', 'N', 'Q', 'R', 'S', 'U',   'W',
                            'a', 'i', 'j', 'k', 'l', 'm', 'p', 'q', 'r', 's', 't', 'w', 'x', 'h', '\x19' /* EM */})
        fixed(c, 1);
    for (unsigned char c : {'$', '?', '\\', 'c', 'e', 'f'}) fixed(c, 2);
    fixed(':', 3);
    fixed('X', 3);
    t['C'] = {Form::pageLength, 0};
    for (unsigned char c : {'K', 'L', 'Y', 'Z'}) t[c] = {Form::counted, 0};
    t['*'] = {Form::bitImage, 0};
    t['^'] = {Form::nineDot, 0};
    t['B'] = {Form::tabList, 16};
    t['D'] = {Form::tabList, 32};
    t['b'] = {Form::channelTabs, 16};
    t['('] = {Form::extended, 0};
    t['&'] = {Form::userCharacters, 0};
    t['.'] = {Form::raster, 0};
    return t;
}

constexpr std::array<Command, 256> kCommands = buildTable();

size_t byteAt(std::string_view seq, size_t i) { return static_cast<unsigned char>(seq[i]); }
size_t wordAt(std::string_view seq, size_t i) { return byteAt(seq, i) + 256 * byteAt(seq, i + 1); }

size_t bytesPerColumn(size_t density) {
    if (density >= 32 && density <= 40) return 3;
    if (density >= 64 && density <= 73) return 6;
    return 1;
}

// A list of stops ends at NUL, at a stop not above the one before, or after the most stops;
// the ending byte belongs to the list.
std::optional<EscapeLength> measureList(std::string_view seq, size_t first, size_t most) {
    for (size_t i = first; i < seq.size(); ++i) {
        const bool ends =
            seq[i] == '\0' || (i > first && byteAt(seq, i) <= byteAt(seq, i - 1)) || i - first + 1 == most;
        if (ends) return EscapeLength{i + 1, 0, 0};
    }
    return std::nullopt;
}

std::optional<EscapeLength> measureRaster(std::string_view seq) {
    if (seq.size() < 7) return std::nullopt;
    const size_t compression = byteAt(seq, 1);
    const size_t rows = byteAt(seq, 4);
    const size_t rowBytes = (wordAt(seq, 5) + 7) / 8;
    if (compression == 0) return EscapeLength{7, rows * rowBytes, 0};
    if (compression == 1) return EscapeLength{7, 0, rows * rowBytes};
    return EscapeLength{7, 0, 0};  // the other compressions carry their own commands
}

}  // namespace

std::optional<EscapeLength> measureEscape(std::string_view seq) {
    if (seq.empty()) return std::nullopt;
    const Command command = kCommands[static_cast<unsigned char>(seq[0])];
    auto need = [&](size_t n) { return seq.size() >= n; };
    switch (command.form) {
        case Form::fixed: return EscapeLength{1u + command.count, 0, 0};
        case Form::pageLength:
            if (!need(2)) return std::nullopt;
            return EscapeLength{seq[1] == '\0' ? 3u : 2u, 0, 0};
        case Form::counted:
            if (!need(3)) return std::nullopt;
            return EscapeLength{3, wordAt(seq, 1), 0};
        case Form::bitImage:
            if (!need(4)) return std::nullopt;
            return EscapeLength{4, bytesPerColumn(byteAt(seq, 1)) * wordAt(seq, 2), 0};
        case Form::nineDot:
            if (!need(4)) return std::nullopt;
            return EscapeLength{4, 2 * wordAt(seq, 2), 0};
        case Form::tabList: return measureList(seq, 1, command.count);
        case Form::channelTabs:
            if (!need(2)) return std::nullopt;
            return measureList(seq, 2, command.count);
        case Form::extended:
            if (!need(4)) return std::nullopt;
            return EscapeLength{4, wordAt(seq, 2), 0};
        case Form::userCharacters: {
            if (!need(4)) return std::nullopt;
            const size_t first = byteAt(seq, 2), last = byteAt(seq, 3);
            return EscapeLength{4, last >= first ? 12 * (last - first + 1) : 0, 0};
        }
        case Form::raster: return measureRaster(seq);
    }
    return EscapeLength{1, 0, 0};
}

}  // namespace escp
