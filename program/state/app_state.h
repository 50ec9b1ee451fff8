// SPDX-License-Identifier: MIT
// The one record of settings and captured data, and its two tables.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

// A table of texts indexed from 1 to N, as the program's tables are numbered.
// An index outside 1..N is a programming error and throws, so nothing can be
// written past the last entry.
template <int N>
class TextTable {
public:
    std::string& operator()(int index) { return entries_.at(checked(index)); }
    const std::string& operator()(int index) const { return entries_.at(checked(index)); }
    static constexpr int size() { return N; }
    void clear() {
        for (auto& e : entries_) e.clear();
    }

private:
    static size_t checked(int index) {
        if (index < 1 || index > N) throw std::out_of_range("table index");
        return static_cast<size_t>(index - 1);
    }
    std::array<std::string, N> entries_{};
};

// The four label sizes, numbered as the menu steps them and the command tail names them
// (L1 to L4). Any other value prints the 3x1 strip and shows no size on the menu.
enum class LabelSize : int16_t { strip3x1 = 1, strip4x1 = 2, square2x2 = 3, wide5x1Half = 4 };

// The other settings the menu steps and the command tail sets, numbered the same way.
enum class ListingMode : int16_t { sorted = 1, unsorted = 2, comments = 3 };      // F1 to F3
enum class HeadingStyle : int16_t { diskName = 1, manual = 2, sequence = 3 };     // H1 to H3
enum class SoundType : int16_t { bell = 1, chimes = 2, buzzer = 3, silent = 4 };  // S1 to S4
enum class PrintQuality : int16_t { draft = 1, extra = 2 };                       // P1, P2

template <typename Choice>
constexpr int choiceNumber(Choice choice) {
    return static_cast<int>(choice);
}

struct AppStateRecord {
    std::string readDrive;
    std::string workDrive;
    std::string tempPath;
    ListingMode listingMode = ListingMode::sorted;
    int16_t sortListing = 1;
    HeadingStyle headingStyle = HeadingStyle::diskName;
    LabelSize labelSize = LabelSize::strip3x1;
    int16_t copies = 1;
    SoundType soundType = SoundType::bell;
    PrintQuality printQuality = PrintQuality::draft;
    int16_t menuColor = 15;
    int16_t commentLineCount = 0;
    int16_t blankLabels = 0;
    std::string diskName;
    std::string manualName;
    std::string templateName;
    int16_t serialNumber = 0;
    std::string sequenceName;
    std::string dateText;
    int16_t fileCount = 0;
    int32_t totalBytes = 0;
    int32_t bytesFree = 0;
    int32_t headingPad = 0;
};

static_assert(sizeof(LabelSize) == sizeof(int16_t) && sizeof(ListingMode) == sizeof(int16_t) &&
                  sizeof(HeadingStyle) == sizeof(int16_t) && sizeof(SoundType) == sizeof(int16_t) &&
                  sizeof(PrintQuality) == sizeof(int16_t),
              "the settings are 16-bit integers of the record");

constexpr int kFileTableSize = 1024;
constexpr int kCommentTableSize = 6;

extern AppStateRecord AppState;
extern TextTable<kFileTableSize> FileTable;
extern TextTable<kCommentTableSize> CommentTable;

// Sets the record and both tables to their start-up values, the date read once.
void initAppState();

// "mm-dd-yyyy" with leading zeros.
std::string formatDateText(int month, int day, int year);
