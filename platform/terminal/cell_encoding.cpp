// SPDX-License-Identifier: MIT
#include "platform/terminal/cell_encoding.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <optional>
#include <utility>

#include "platform/cp437/cp437_unicode.h"

namespace {

// The VT100 line-drawing character for a box-drawing or block glyph; the set has single lines
// only, so double and mixed lines take the single line's place.
std::optional<char> vt100LineDrawing(char32_t glyph) {
    constexpr std::pair<char32_t, char> kLines[] = {
        {U'─', 'q'}, {U'═', 'q'}, {U'│', 'x'}, {U'║', 'x'}, {U'┌', 'l'}, {U'╔', 'l'}, {U'╒', 'l'}, {U'╓', 'l'},
        {U'┐', 'k'}, {U'╗', 'k'}, {U'╕', 'k'}, {U'╖', 'k'}, {U'└', 'm'}, {U'╚', 'm'}, {U'╘', 'm'}, {U'╙', 'm'},
        {U'┘', 'j'}, {U'╝', 'j'}, {U'╛', 'j'}, {U'╜', 'j'}, {U'├', 't'}, {U'╠', 't'}, {U'╞', 't'}, {U'╟', 't'},
        {U'┤', 'u'}, {U'╣', 'u'}, {U'╡', 'u'}, {U'╢', 'u'}, {U'┬', 'w'}, {U'╦', 'w'}, {U'╤', 'w'}, {U'╥', 'w'},
        {U'┴', 'v'}, {U'╩', 'v'}, {U'╧', 'v'}, {U'╨', 'v'}, {U'┼', 'n'}, {U'╬', 'n'}, {U'╪', 'n'}, {U'╫', 'n'},
        {U'█', '0'}, {U'▒', 'a'}, {U'░', 'a'}, {U'▓', 'a'}, {U'◆', '`'}, {U'♦', '`'}, {U'°', 'f'}, {U'±', 'g'},
        {U'≤', 'y'}, {U'≥', 'z'}, {U'π', '{'}, {U'£', '}'}, {U'·', '~'}, {U'∙', '~'}, {U'•', '~'}, {U'↑', '-'},
        {U'↓', '.'}, {U'←', ','}, {U'→', '+'},
    };
    for (const auto& [line, vt100] : kLines)
        if (line == glyph) return vt100;
    return std::nullopt;
}

// A character neither the locale nor the line-drawing set has: the nearest ASCII shape.
char asciiStandIn(char32_t glyph) {
    const std::optional<char> line = vt100LineDrawing(glyph);
    if (!line) return '?';
    switch (*line) {
        case 'q': return '-';
        case 'x': return '|';
        case '0':
        case 'a': return '#';
        case '~': return '.';
        case '-': return '^';
        case '.': return 'v';
        case ',': return '<';
        case '+': return '>';
        case 'f':
        case 'g':
        case 'y':
        case 'z':
        case '{':
        case '}':
        case '`': return '?';
        default: return '+';  // corners, tees and crossings
    }
}

// The character in the charset, if it has it: converted by iconv, never translated.
std::optional<std::string> inCharset(iconv_t converter, char32_t glyph) {
    std::string utf8;
    cp437::appendUtf8(utf8, glyph);
    char out[16];
    char* in = utf8.data();
    size_t inLeft = utf8.size();
    char* outAt = out;
    size_t outLeft = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
    std::string bytes(out, static_cast<size_t>(outAt - out));
    // A control byte would be a command to the terminal, not a character.
    if (bytes.empty() || (bytes.size() == 1 && (static_cast<uint8_t>(bytes[0]) < 0x20 || bytes[0] == 0x7F)))
        return std::nullopt;
    return bytes;
}

bool isUtf8(const std::string& charset) {
    return strcasecmp(charset.c_str(), "UTF-8") == 0 || strcasecmp(charset.c_str(), "UTF8") == 0;
}

}  // namespace

CellEncoding::CellEncoding() {
    for (int byte = 0; byte < 256; ++byte)
        cp437::appendUtf8(glyphs_[static_cast<size_t>(byte)].bytes, cp437::toUnicode(static_cast<uint8_t>(byte)));
}

CellEncoding::CellEncoding(const std::string& charset, const LineDrawingSet& lineDrawing) : CellEncoding() {
    if (isUtf8(charset)) return;
    const iconv_t converter = iconv_open(charset.c_str(), "UTF-8");
    const bool converts = converter != reinterpret_cast<iconv_t>(-1);
    const bool hasSet = !lineDrawing.enter.empty() && !lineDrawing.leave.empty();
    enter_ = lineDrawing.enter;
    leave_ = lineDrawing.leave;
    prepare_ = lineDrawing.prepare;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t glyph = cp437::toUnicode(static_cast<uint8_t>(byte));
        Glyph& shown = glyphs_[static_cast<size_t>(byte)];
        shown = Glyph{std::string(1, asciiStandIn(glyph)), false};
        if (glyph < 0x80) {
            shown.bytes = std::string(1, static_cast<char>(glyph));
        } else if (auto bytes = converts ? inCharset(converter, glyph) : std::nullopt) {
            shown.bytes = *bytes;
        } else if (const std::optional<char> vt100 = vt100LineDrawing(glyph); vt100 && hasSet) {
            for (size_t i = 0; i + 1 < lineDrawing.pairs.size(); i += 2)
                if (lineDrawing.pairs[i] == *vt100) shown = Glyph{std::string(1, lineDrawing.pairs[i + 1]), true};
        }
    }
    if (converts) iconv_close(converter);
}

void CellEncoding::append(std::string& out, uint8_t character, bool& lineDrawingOn) const {
    const Glyph& glyph = glyphs_[character];
    if (glyph.lineDrawing != lineDrawingOn) {
        out += glyph.lineDrawing ? enter_ : leave_;
        lineDrawingOn = glyph.lineDrawing;
    }
    out += glyph.bytes;
}

std::string localeCharset() {
    // Only the character type is taken from the environment, and only for as long as it is
    // asked: numbers and messages stay as the C locale writes them.
    const char* before = setlocale(LC_CTYPE, nullptr);
    const std::string previous = before != nullptr ? before : "C";
    setlocale(LC_CTYPE, "");
    const std::string charset = nl_langinfo(CODESET);
    setlocale(LC_CTYPE, previous.c_str());
    return charset;
}
