// SPDX-License-Identifier: MIT
#include "program/state/number_text.h"

#include <cmath>
#include <cstdlib>

std::string numberText(int32_t value) {
    // Widened first, because -2147483648 has no positive counterpart in int32_t; here its digits
    // are 2147483648.
    const int64_t wide = value;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    return (wide < 0 ? "-" : " ") + digits;
}

// nearbyint follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives 4.
double roundHalfEven(double value) { return std::nearbyint(value); }

namespace {

bool isIgnored(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Above either radix, so the loop in scanRadixNumber ends at such a character.
    return 99;
}

// "&H1F", "&O17", "&17": no blank skipping inside the number.
NumberScan scanRadixNumber(std::string_view text) {
    size_t pos = 1;
    int radix = 8;
    if (pos < text.size() && (text[pos] == 'H' || text[pos] == 'h')) {
        radix = 16;
        ++pos;
    } else if (pos < text.size() && (text[pos] == 'O' || text[pos] == 'o')) {
        ++pos;
    } else if (pos >= text.size() || !isDigit(text[pos])) {
        return {};
    }
    double value = 0;
    // Summing in a double keeps long digit runs from wrapping an integer: "&H1F" gives 1 * 16 + 15
    // = 31 with length 4.
    for (; pos < text.size() && digitValue(text[pos]) < radix; ++pos) value = value * radix + digitValue(text[pos]);
    return {value, pos};
}

// Collects the characters of a decimal number with the ignored characters left out,
// in the form strtod reads.
class DecimalScanner {
public:
    explicit DecimalScanner(std::string_view text) : text_(text) {}

    NumberScan scan() {
        if (peek() == '+' || peek() == '-') out_ += take();
        const size_t mantissaStart = out_.size();
        while (isDigit(peek())) out_ += take();
        if (peek() == '.') {
            take();
            out_ += '.';
            while (isDigit(peek())) out_ += take();
        }
        if (!hasMantissaDigit(mantissaStart)) return {};
        scanExponent();
        // The last peek has moved pos_ past trailing ignored characters, so "1 2 ," gives 12 with
        // length 4.
        return {std::strtod(out_.c_str(), nullptr), pos_};
    }

private:
    // Moves pos_ to the next character that counts; take checks no bounds, so it must follow a
    // peek that found one.
    char peek() {
        while (pos_ < text_.size() && isIgnored(text_[pos_])) ++pos_;
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    char take() { return text_[pos_++]; }

    bool hasMantissaDigit(size_t from) const {
        for (size_t i = from; i < out_.size(); ++i)
            if (isDigit(out_[i])) return true;
        return false;
    }

    void scanExponent() {
        const char e = peek();
        if (e != 'E' && e != 'e' && e != 'D' && e != 'd') return;
        take();
        // A lower-case e whatever the letter was, as strtod knows no D exponent: "1D3" is read as
        // 1e3. Kept apart until a digit follows, so "1E+" stays 1 although its E and sign count in
        // the length.
        std::string exponent = "e";
        if (peek() == '+' || peek() == '-') exponent += take();
        bool any = false;
        while (isDigit(peek())) {
            exponent += take();
            any = true;
        }
        if (any) out_ += exponent;
    }

    std::string_view text_;
    size_t pos_ = 0;
    std::string out_;
};

}  // namespace

NumberScan scanNumber(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && isIgnored(text[start])) ++start;
    text.remove_prefix(start);
    NumberScan scan = !text.empty() && text[0] == '&' ? scanRadixNumber(text) : DecimalScanner(text).scan();
    // Counts the skipped start again; npos must stay untouched, or the sum would wrap to a small
    // length.
    if (scan.length != std::string_view::npos) scan.length += start;
    return scan;
}

double valueOfText(std::string_view text) { return scanNumber(text).value; }
