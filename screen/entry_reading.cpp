/*
 * Reads a line as a text or as a 16-bit whole number and reports whether it could. A text item is
 * cut out of the line first, and validText accepts it only when nothing but blanks follows. A
 * number is measured by NumberExtent, then converted by valueOfText and rounded, so both must
 * agree on where a number ends; its range is checked last.
 */
#include "screen/entry_reading.h"

#include <cmath>

#include "control/number_text.h"

namespace {

bool onlyBlanks(std::string_view rest) { return rest.find_first_not_of(' ') == std::string_view::npos; }

EntryReading validText(std::string_view item, std::string_view rest) {
    EntryReading reading;
    if (onlyBlanks(rest)) {
        reading.verdict = EntryReading::Verdict::valid;
        reading.text = std::string(item);
    }
    return reading;
}

bool isIgnored(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Finds where the number that valueOfText reads ends; npos when the line does not begin
// with one.
class NumberExtent {
public:
    explicit NumberExtent(std::string_view line) : line_(line) {}

    size_t end() {
        if (peek() == '&') return radixEnd();
        if (peek() == '+' || peek() == '-') ++pos_;
        const size_t digits = skipDigits();
        size_t fraction = 0;
        if (peek() == '.') {
            ++pos_;
            fraction = skipDigits();
        }
        // Digits on either side of the point will do: ".5" counts 0 + 1, while "-." counts 0 and
        // is no number.
        if (digits + fraction == 0) return std::string_view::npos;
        skipExponent();
        return pos_;
    }

private:
    char peek() {
        while (pos_ < line_.size() && isIgnored(line_[pos_])) ++pos_;
        return pos_ < line_.size() ? line_[pos_] : '\0';
    }
    size_t skipDigits() {
        size_t count = 0;
        while (isDigit(peek())) {
            ++pos_;
            ++count;
        }
        return count;
    }
    void skipExponent() {
        const char e = peek();
        if (e != 'E' && e != 'e' && e != 'D' && e != 'd') return;
        // The letter and sign are passed even with no digits after them, as valueOfText takes "1E"
        // for 1.
        ++pos_;
        if (peek() == '+' || peek() == '-') ++pos_;
        skipDigits();
    }
    // "&H" and hexadecimal digits, "&O" or "&" and octal digits, with no blanks inside.
    size_t radixEnd() {
        // peek has left pos_ on the "&"; from here blanks are not skipped, so "&H1 F" ends after
        // the 1.
        ++pos_;
        const char kind = pos_ < line_.size() ? line_[pos_] : '\0';
        bool hex = kind == 'H' || kind == 'h';
        if (hex || kind == 'O' || kind == 'o')
            ++pos_;
        else if (!isDigit(kind))
            return std::string_view::npos;
        while (pos_ < line_.size() && isRadixDigit(line_[pos_], hex)) ++pos_;
        return pos_;
    }
    static bool isRadixDigit(char c, bool hex) {
        if (!hex) return c >= '0' && c <= '7';
        return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    }

    std::string_view line_;
    size_t pos_ = 0;
};

}  // namespace

EntryReading readTextEntry(std::string_view line) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return validText({}, {});
    line.remove_prefix(start);
    if (line[0] == '"') {
        const size_t close = line.find('"', 1);
        // With no closing quote everything to the end is the item, trailing blanks included.
        if (close == std::string_view::npos) return validText(line.substr(1), {});
        return validText(line.substr(1, close - 1), line.substr(close + 1));
    }
    const size_t comma = line.find(',');
    std::string_view item = line.substr(0, comma);
    const size_t last = item.find_last_not_of(' ');
    item = item.substr(0, last == std::string_view::npos ? 0 : last + 1);
    // The rest starts with the comma itself, so a comma after an unquoted item keeps it from being
    // valid.
    return validText(item, comma == std::string_view::npos ? std::string_view{} : line.substr(comma));
}

EntryReading readNumberEntry(std::string_view line) {
    EntryReading reading;
    if (line.find_first_not_of(" \t\n\r") == std::string_view::npos) {
        reading.verdict = EntryReading::Verdict::valid;
        return reading;
    }
    const size_t end = NumberExtent(line).end();
    // The characters a number ignores inside may also trail it.
    if (end == std::string_view::npos || line.find_first_not_of(" \t\n\r", end) != std::string_view::npos)
        return reading;
    // Rounding comes before the range test: 32767.5 becomes 32768 and overflows, while -32768.5
    // becomes -32768 and fits.
    const double value = roundHalfEven(valueOfText(line.substr(0, end)));
    if (!(value >= -32768.0 && value <= 32767.0)) {
        reading.verdict = EntryReading::Verdict::overflow;
        return reading;
    }
    reading.verdict = EntryReading::Verdict::valid;
    // The range test must stay ahead of this cast, since converting an out-of-range double is
    // undefined.
    reading.number = static_cast<int16_t>(value);
    return reading;
}
