// SPDX-License-Identifier: MIT
// How a typed line is read as the one item a prompt asks for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct EntryReading {
    enum class Verdict { valid, redo, overflow };
    Verdict verdict = Verdict::redo;
    std::string text;
    int16_t number = 0;
};

// Leading blanks and tabs skipped; a quoted text up to the next quote, otherwise up to the
// comma or the end without trailing blanks; only blanks may follow the item.
EntryReading readTextEntry(std::string_view line);

// A number as valueOfText reads it, to the nearest whole number (a half to the even
// neighbour), within -32768..32767; only blanks may follow it; an empty line is 0.
EntryReading readNumberEntry(std::string_view line);
