// SPDX-License-Identifier: MIT
// Any settings, names, comments and totals: every label keeps the channel's line rules, and
// the copies of one run are the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/printer_port.h"
#include "program/labels/label_layouts.h"
#include "program/labels/printer_channel.h"
#include "program/state/app_state.h"
#include "tests/program/labels/memory_sink.h"

namespace {

// Takes the input apart: fixed setting bytes first, then texts separated by newlines.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}
    uint8_t byte() {
        // An exhausted input reads as zeros, so a short or empty input still fills every setting,
        // and with no bytes left copies comes out as 0.
        if (rest_.empty()) return 0;
        const auto b = static_cast<uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return b;
    }
    int32_t number() {
        // Most significant byte first: 00 00 01 02 gives 258. The value is built unsigned so that
        // a high first byte can be shifted to the top; FF FF FF FF ends as -1.
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | byte();
        return static_cast<int32_t>(value);
    }
    std::string text() {
        const size_t end = rest_.find('\n');
        std::string out(rest_.substr(0, end));
        // Without a newline the text takes all that is left, and the texts after it are empty.
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return out;
    }

private:
    std::string_view rest_;
};

void loadState(InputReader& in) {
    // The remainder runs from 0 to 5, so printBySize also meets sizes at both ends of the range;
    // whatever is neither of its two named sizes takes the last branch.
    AppState.labelSize = static_cast<LabelSize>(in.byte() % 6);
    AppState.printQuality = static_cast<PrintQuality>(in.byte() % 2 + 1);
    AppState.listingMode = static_cast<ListingMode>(in.byte() % 3 + 1);
    AppState.headingStyle = static_cast<HeadingStyle>(in.byte() % 3 + 1);
    AppState.blankLabels = in.byte() % 2;
    AppState.copies = static_cast<int16_t>(in.byte() % 3);
    // Only the low 16 bits are kept, so the count can be negative or far above the 45 rows filled
    // below.
    AppState.fileCount = static_cast<int16_t>(in.number());
    AppState.totalBytes = in.number();
    AppState.bytesFree = in.number();
    AppState.diskName = in.text();
    AppState.manualName = in.text();
    AppState.sequenceName = in.text();
    for (int k = 1; k <= kCommentTableSize; ++k) CommentTable(k) = in.text();
    for (int i = 1; i <= 45; ++i) FileTable(i) = in.text();
}

void printBySize() {
    if (AppState.labelSize == LabelSize::square2x2) {
        printLabels2x2();
    } else if (AppState.labelSize == LabelSize::wide5x1Half) {
        printLabels5x1Half();
    } else {
        printLabels3x1Or4x1();
    }
}

// Every CR brings its LF, no line holds more than 80 printable columns, the stream ends a line.
bool keepsLineRules(const std::string& s) {
    // Only a CR sets this back to 0; a bare LF leaves the count running.
    int columns = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 13) {
            if (i + 1 >= s.size() || s[i + 1] != '\n') return false;
            columns = 0;
        } else if (c == 8) {
            // A backspace gives back one column, so overstriking at column 80 stays within the
            // limit: 80, 79, 80.
            if (columns > 0) --columns;
        } else if (c >= 32 && ++columns > 80) {
            return false;
        }
    }
    return s.empty() || (s.size() >= 2 && s.substr(s.size() - 2) == "\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetVirtualPc();
    initAppState();
    resetPrinterChannel();
    std::string printed;
    attachPrinterSink(std::make_unique<MemorySink>(printed));
    InputReader in(data, size);
    loadState(in);
    // Taken before printing, so the checks below use the count asked for.
    const int copies = AppState.copies;
    printBySize();
    closePrinterPort();
    if (!keepsLineRules(printed)) std::abort();
    // An odd length fails too: 9 bytes split into 4 and 5, which can't be equal.
    if (copies == 2 && printed.substr(0, printed.size() / 2) != printed.substr(printed.size() / 2)) std::abort();
    if (copies == 0 && !printed.empty()) std::abort();
    return 0;
}
