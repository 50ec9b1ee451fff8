// SPDX-License-Identifier: MIT
#include "platform/documents/text_document.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/cp437/cp437_unicode.h"

namespace escp {
namespace {

// One print line as it is put together from its runs, left to right.
class LineText {
public:
    void add(const GlyphRun& run) {
        // At least 1, since it divides below.
        const int32_t advance = std::max(run.style.advance, 1);
        size_t struckOver = 0;
        if (run.x >= end_) {
            // The gap is rounded to the nearest whole character: with an advance of 10, a gap of
            // 14 gives one blank and a gap of 15 gives two.
            text_.append(static_cast<size_t>((run.x - end_ + advance / 2) / advance), ' ');
        } else {
            // Rounded up, so a character even partly over printed ground is dropped: 11 units of
            // overlap at an advance of 10 drop two.
            struckOver = static_cast<size_t>((end_ - run.x + advance - 1) / advance);
        }
        if (struckOver < run.text.size()) text_ += cp437::utf8OfCp437(std::string_view(run.text).substr(struckOver));
        end_ = std::max(end_, run.end());
    }
    // On a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0: the result is
    // empty.
    std::string trimmed() const { return text_.substr(0, text_.find_last_not_of(' ') + 1); }

private:
    std::string text_;
    int32_t end_ = kLeftMargin;
};

}  // namespace

std::string textOfPage(const Page& page) {
    std::vector<const GlyphRun*> runs;
    for (const GlyphRun& run : page.runs) runs.push_back(&run);
    // Stable, so of two runs at the same place the one printed first supplies the text.
    std::stable_sort(runs.begin(), runs.end(), [](const GlyphRun* a, const GlyphRun* b) {
        return a->top != b->top ? a->top < b->top : a->x < b->x;
    });
    std::string text;
    for (size_t i = 0; i < runs.size();) {
        LineText line;
        const int32_t top = runs[i]->top;
        for (; i < runs.size() && runs[i]->top == top; ++i) line.add(*runs[i]);
        text += line.trimmed() + "\n";
    }
    while (text.ends_with("\n\n")) text.pop_back();
    if (text == "\n") text.clear();
    return text;
}

}  // namespace escp
