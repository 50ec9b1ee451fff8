// SPDX-License-Identifier: MIT
#include "program/control/command_tail.h"

#include "program/state/app_state.h"
#include "program/state/number_text.h"

namespace {

// Each setting's words in the order they are looked for: the last one found wins.
template <typename Choice>
struct TailOption {
    const char* text;
    Choice value;
};

template <typename Choice, size_t N>
void applyChoices(const std::string& tail, const TailOption<Choice> (&options)[N], Choice& setting) {
    // A plain substring search, so the options need no blanks between them. Table order decides,
    // not the order typed: "S3 S1" and "S1 S3" both choose the buzzer. When no word is found the
    // setting keeps the value it came with.
    for (const TailOption<Choice>& option : options)
        if (tail.find(option.text) != std::string::npos) setting = option.value;
}

// The words in these tables must be in upper case, since commandTailText has already raised the
// tail's letters.
const TailOption<SoundType> kSoundOptions[] = {
    {"S1", SoundType::bell}, {"S2", SoundType::chimes}, {"S3", SoundType::buzzer}, {"S4", SoundType::silent}};
const TailOption<ListingMode> kListingOptions[] = {
    {"F1", ListingMode::sorted}, {"F2", ListingMode::unsorted}, {"F3", ListingMode::comments}};
const TailOption<PrintQuality> kQualityOptions[] = {{"P1", PrintQuality::draft}, {"P2", PrintQuality::extra}};
const TailOption<HeadingStyle> kHeadingOptions[] = {
    {"H1", HeadingStyle::diskName}, {"H2", HeadingStyle::manual}, {"H3", HeadingStyle::sequence}};
const TailOption<LabelSize> kSizeOptions[] = {
    {"L1", LabelSize::strip3x1},
    {"L2", LabelSize::strip4x1},
    {"L3", LabelSize::square2x2},
    {"L4", LabelSize::wide5x1Half},
};

constexpr int kHighestColour = 31;

}  // namespace

std::string commandTailText(const std::string& rawTail) {
    // Without a carriage return, find gives npos and substr keeps the whole text. A raw tail of "
    // b: f2" and a carriage return comes out as "B: F2"; one of blanks alone comes out empty.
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
    applyChoices(tail, kSoundOptions, AppState.soundType);
    applyChoices(tail, kListingOptions, AppState.listingMode);
    applyChoices(tail, kQualityOptions, AppState.printQuality);
    applyChoices(tail, kHeadingOptions, AppState.headingStyle);
    applyChoices(tail, kSizeOptions, AppState.labelSize);
}

LabelSize labelSizeOfTail(const std::string& tail) {
    // Starts from a fresh record's default and leaves AppState untouched, so it can be called
    // before the program has set up its state.
    LabelSize size = AppStateRecord{}.labelSize;
    applyChoices(tail, kSizeOptions, size);
    return size;
}

std::optional<int16_t> colourOption(const std::string& tail) {
    const size_t open = tail.find('[');
    const size_t close = tail.find(']');
    if (open == std::string::npos && close == std::string::npos) return std::nullopt;
    // From just after the "[" (or from the start without one), as many characters as stand
    // before the "]"; to the end of the tail when there is no "]".
    const size_t start = open == std::string::npos ? 0 : open + 1;
    const size_t length = close == std::string::npos ? std::string::npos : close;
    // "[14" starts at 1 and reads "14"; "7]" starts at 0 and reads the one character before the
    // bracket. A "[" that ends the tail leaves nothing to read.
    const std::string part = start < tail.size() ? tail.substr(start, length) : std::string();
    const double colour = roundHalfEven(valueOfText(part));
    // Written as a negated range test so that a NaN, which fails both comparisons, is turned away
    // before the cast.
    if (!(colour >= 0 && colour <= kHighestColour)) return std::nullopt;
    return static_cast<int16_t>(colour);
}
