// SPDX-License-Identifier: MIT
#include "program/screen/entry_reading.h"

#include <cmath>

#include "program/state/number_text.h"

namespace {

bool onlyBlanks(std::string_view rest) { return rest.find_first_not_of(' ') == std::string_view::npos; }

// A reading starts as redo, so an item with anything but blanks after it is refused by leaving the
// verdict alone. An empty rest counts as blank.
EntryReading validText(std::string_view item, std::string_view rest) {
    EntryReading reading;
    if (onlyBlanks(rest)) {
        reading.verdict = EntryReading::Verdict::valid;
        reading.text = std::string(item);
    }
    return reading;
}

}  // namespace

EntryReading readTextEntry(std::string_view line) {
    const size_t start = line.find_first_not_of(" \t");
    // An empty or blank line is a valid empty text, not a redo.
    if (start == std::string_view::npos) return validText({}, {});
    line.remove_prefix(start);
    if (line[0] == '"') {
        const size_t close = line.find('"', 1);
        // Without a closing quote the whole remainder is the item, trailing blanks included.
        if (close == std::string_view::npos) return validText(line.substr(1), {});
        return validText(line.substr(1, close - 1), line.substr(close + 1));
    }
    const size_t comma = line.find(',');
    // With no comma, npos as the length takes the whole line.
    std::string_view item = line.substr(0, comma);
    const size_t last = item.find_last_not_of(' ');
    item = item.substr(0, last == std::string_view::npos ? 0 : last + 1);
    // The rest begins at the comma itself, so a comma outside quotes makes the entry a redo:
    // "one,two" gives the item "one" and the rest ",two".
    return validText(item, comma == std::string_view::npos ? std::string_view{} : line.substr(comma));
}

EntryReading readNumberEntry(std::string_view line) {
    EntryReading reading;
    if (line.find_first_not_of(" \t\n\r") == std::string_view::npos) {
        reading.verdict = EntryReading::Verdict::valid;
        return reading;
    }
    const NumberScan scan = scanNumber(line);
    // The characters a number ignores inside may also trail it.
    if (scan.length == std::string_view::npos ||
        line.find_first_not_of(" \t\n\r", scan.length) != std::string_view::npos)
        return reading;
    // Rounding comes before the range check, so 32767.4 is valid as 32767, while 32767.5 rounds to
    // 32768 and overflows.
    const double value = roundHalfEven(scan.value);
    // Written as a negated range so that a NaN, which fails both comparisons, also counts as
    // overflow and never reaches the cast.
    if (!(value >= -32768.0 && value <= 32767.0)) {
        reading.verdict = EntryReading::Verdict::overflow;
        return reading;
    }
    reading.verdict = EntryReading::Verdict::valid;
    reading.number = static_cast<int16_t>(value);
    return reading;
}
