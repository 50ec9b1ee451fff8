// SPDX-License-Identifier: MIT
// What the virtual printer put on paper: pages of positioned runs of type.
// Positions and sizes are integer units of 1/10800 inch, which every ESC/P step
// (1/60, 1/72, 1/120, 1/180, 1/216, 1/360 inch and all the pitches) divides exactly,
// so thousands of lines never drift.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace escp {

inline constexpr int32_t kUnitsPerInch = 10800;
inline constexpr int32_t kPaperWidth = kUnitsPerInch * 17 / 2;  // 8.5 inches
inline constexpr int32_t kDefaultPageLength = kUnitsPerInch * 11;
inline constexpr int32_t kLongestPage = kUnitsPerInch * 22;  // the most ESC C may set
inline constexpr int32_t kLeftMargin = kUnitsPerInch / 4;    // column 1 of 80 pica columns
inline constexpr int32_t kLineWidth = kUnitsPerInch * 8;     // 80 pica columns

// A sheet of paper, or the form length and width of continuous paper.
struct PaperSize {
    int32_t width = kPaperWidth;
    int32_t height = kDefaultPageLength;
    bool operator==(const PaperSize&) const = default;
};

inline constexpr PaperSize kLetterPaper{kUnitsPerInch * 17 / 2, kUnitsPerInch * 11};
inline constexpr PaperSize kA4Paper{89291, 126283};  // 210 x 297 mm

enum class Script : uint8_t { normal, superscript, subscript };
enum class Quality : uint8_t { draft, nearLetter };

// How a run of characters looks; runs with equal styles on one line join.
struct TypeStyle {
    int32_t advance = 0;  // from one character to the next: the pitch, doubled for double width
    int32_t height = 0;   // em height of the type (two thirds of normal for super/subscript)
    Script script = Script::normal;
    Quality quality = Quality::draft;
    bool emphasized = false;
    bool doubleStrike = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const TypeStyle&) const = default;
};

struct GlyphRun {
    int32_t x = 0;         // left edge of the first character, from the paper's left edge
    int32_t top = 0;       // top of the print line, from the page's top edge
    int32_t baseline = 0;  // from the page's top edge
    TypeStyle style;
    std::string text;  // code page 437 bytes, one character each
    int32_t end() const { return x + style.advance * static_cast<int32_t>(text.size()); }
};

// A faint line where the label stock is cut or a sheet's label begins; never ink of the labels.
struct Outline {
    int32_t x = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t cornerRadius = 0;
};

struct Page {
    int32_t length = kDefaultPageLength;
    std::vector<GlyphRun> runs;
    int32_t width = kPaperWidth;
    std::vector<Outline> outlines;
};

}  // namespace escp
