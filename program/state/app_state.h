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

constexpr int choiceNumber(LabelSize size) { return static_cast<int>(size); }

struct AppStateRecord {
    std::string readDrive;
    std::string workDrive;
    std::string tempPath;
    int16_t listingMode = 1;
    int16_t sortListing = 1;
    int16_t headingStyle = 1;
    LabelSize labelSize = LabelSize::strip3x1;
    int16_t copies = 1;
    int16_t soundType = 1;
    int16_t printQuality = 1;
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

static_assert(sizeof(LabelSize) == sizeof(int16_t), "labelSize is a 16-bit integer of the record");

constexpr int kFileTableSize = 1024;
constexpr int kCommentTableSize = 6;

extern AppStateRecord AppState;
extern TextTable<kFileTableSize> FileTable;
extern TextTable<kCommentTableSize> CommentTable;

// Sets the record and both tables to their start-up values, the date read once.
void initAppState();

// "mm-dd-yyyy" with leading zeros.
std::string formatDateText(int month, int day, int year);
