// SPDX-License-Identifier: MIT
#include "platform/exit_notes/terminal_safe.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/cp437/cp437_unicode.h"

// at must lie inside the text.
TextPiece terminalPieceAt(std::string_view text, size_t at) {
    const auto lead = static_cast<uint8_t>(text[at]);
    const size_t length = cp437::utf8SequenceLength(text, at);
    // A malformed byte is taken alone, so the scan resumes at the very next one. Past this check a
    // C2 lead has its second byte.
    if (length == 0) return {1, false};
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    const bool c1 = lead == 0xC2 && static_cast<uint8_t>(text[at + 1]) < 0xA0;
    return {length, lead >= 0x20 && lead != 0x7F && !c1};
}

// A hidden piece is escaped byte by byte: C2 85 becomes \xc2\x85. A backslash already in the text
// passes unchanged.
std::string terminalSafe(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const TextPiece piece = terminalPieceAt(text, at);
        for (size_t i = at; i < at + piece.length; ++i) {
            const auto byte = static_cast<uint8_t>(text[i]);
            if (piece.shown) {
                out += text[i];
            } else {
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 15];
            }
        }
        at += piece.length;
    }
    return out;
}

std::string terminalSafeLines(std::string_view text) {
    std::string out;
    // For "a\n" the last round starts at the text's end and adds nothing, so the final line feed
    // is kept once.
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        out += terminalSafe(text.substr(at, end - at));
        if (end < text.size()) out += '\n';
        at = end + 1;
    }
    return out;
}

// A line feed inside the text comes out as \x0a, so each call prints exactly one line.
void printOnStandardError(std::string_view text) { std::fprintf(stderr, "quorvex: %s\n", terminalSafe(text).c_str()); }
