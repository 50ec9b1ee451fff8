// SPDX-License-Identifier: MIT
#include "program/state/text_columns.h"

std::string columnsWide(const std::string& text, int columns) {
    // A negative count gives an empty text instead of a huge size_t.
    const size_t width = columns > 0 ? static_cast<size_t>(columns) : 0;
    return (text + std::string(width, ' ')).substr(0, width);
}
