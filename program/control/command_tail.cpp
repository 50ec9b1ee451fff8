// SPDX-License-Identifier: MIT
#include "program/control/command_tail.h"

#include "program/state/app_state.h"
#include "program/state/number_text.h"

namespace {

struct TailOption {
    const char* text;
    int16_t AppStateRecord::*field;
    int16_t value;
};

const TailOption kTailOptions[] = {
    {"S1", &AppStateRecord::soundType, 1},    {"S2", &AppStateRecord::soundType, 2},
    {"S3", &AppStateRecord::soundType, 3},    {"S4", &AppStateRecord::soundType, 4},
    {"F1", &AppStateRecord::listingMode, 1},  {"F2", &AppStateRecord::listingMode, 2},
    {"F3", &AppStateRecord::listingMode, 3},  {"P1", &AppStateRecord::printQuality, 1},
    {"P2", &AppStateRecord::printQuality, 2}, {"H1", &AppStateRecord::headingStyle, 1},
    {"H2", &AppStateRecord::headingStyle, 2}, {"H3", &AppStateRecord::headingStyle, 3},
};

struct SizeOption {
    const char* text;
    LabelSize size;
};

const SizeOption kSizeOptions[] = {
    {"L1", LabelSize::strip3x1},
    {"L2", LabelSize::strip4x1},
    {"L3", LabelSize::square2x2},
    {"L4", LabelSize::wide5x1Half},
};

constexpr int kHighestColour = 31;

}  // namespace

std::string commandTailText(const std::string& rawTail) {
    std::string tail = rawTail.substr(0, rawTail.find('\r'));
    const size_t first = tail.find_first_not_of(' ');
    tail.erase(0, first == std::string::npos ? tail.size() : first);
    for (char& c : tail)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return tail;
}

void applyTailOptions(const std::string& tail) {
    // "A:" is the default and is not looked for.
    if (tail.find("B:") != std::string::npos) AppState.readDrive = "B:";
    for (const TailOption& option : kTailOptions)
        if (tail.find(option.text) != std::string::npos) AppState.*option.field = option.value;
    for (const SizeOption& option : kSizeOptions)
        if (tail.find(option.text) != std::string::npos) AppState.labelSize = option.size;
}

std::optional<int16_t> colourOption(const std::string& tail) {
    const size_t open = tail.find('[');
    const size_t close = tail.find(']');
    if (open == std::string::npos && close == std::string::npos) return std::nullopt;
    // From just after the "[" (or from the start without one), as many characters as stand
    // before the "]"; to the end of the tail when there is no "]".
    const size_t start = open == std::string::npos ? 0 : open + 1;
    const size_t length = close == std::string::npos ? std::string::npos : close;
    const std::string part = start < tail.size() ? tail.substr(start, length) : std::string();
    const double colour = roundHalfEven(valueOfText(part));
    if (!(colour >= 0 && colour <= kHighestColour)) return std::nullopt;
    return static_cast<int16_t>(colour);
}
