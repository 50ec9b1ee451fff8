// SPDX-License-Identifier: MIT
// The virtual ESC/P printer's mechanism: bytes in, pages of positioned type out. Pure: no I/O.
// Bytes may arrive in any pieces; a sequence split between pieces is completed by the next one,
// and one cut off at the end of the stream simply has no effect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/escp/page_model.h"
#include "platform/printer_target.h"

namespace escp {

// A box of continuous paper; a stream that feeds more (a runaway of line feeds on tiny pages)
// finds the printer out of paper and prints nothing more, rather than exhausting memory.
inline constexpr size_t kMostPages = 10000;
// Labels are far smaller than pages; the same guard, counted in labels.
inline constexpr size_t kMostLabels = 200000;

class Interpreter {
public:
    // paper: the width of the paper loaded and the form length it starts with (ESC C changes
    // that).
    explicit Interpreter(PrinterModel model = PrinterModel::ibm, PaperSize paper = {});

    void feed(std::string_view bytes);

    // Label stock from here on: every lineEnds line feeds make one label, and each label is a
    // page of its own whose top is the top of its first line, however far the lines before it
    // were spaced. Called where a print run starts: a label under way ends there.
    void cutLabelsEvery(int lineEnds);
    bool printsLabels() const { return labelLineEnds_ > 0; }

    // Every page the paper has reached with something printed on it or ejected by FF; the page
    // the head stands on appears only once something is printed there.
    const std::vector<Page>& pages() const { return pages_; }
    // Pages before this one will not change any more.
    size_t currentPage() const { return page_; }

private:
    enum class Pitch : uint8_t { pica, elite, fifteen };
    struct Modes {
        Pitch pitch = Pitch::pica;
        bool condensed = false;
        bool doubleWidth = false;      // ESC W, ESC ! bit 5: until switched off
        bool lineDoubleWidth = false;  // SO: to the end of the line
        bool emphasized = false;
        bool doubleStrike = false;
        bool italic = false;
        bool underline = false;
        Script script = Script::normal;
        Quality quality = Quality::draft;
    };
    enum class Input : uint8_t { text, escape, skipData, skipRunLength };

    void takeByte(unsigned char byte);
    void takeTextByte(unsigned char byte);
    void takeEscapeByte(unsigned char byte);
    void takeRunLengthByte(unsigned char byte);
    void perform(std::string_view seq);
    void performLineSpacing(unsigned char command, unsigned char n);
    void performPageLength(std::string_view seq);
    void performMasterSelect(unsigned char n);
    void reset();

    void printCharacter(unsigned char byte);
    void carriageReturn();
    void lineFeed();
    void formFeed();
    void backspace();
    void horizontalTab();
    // Nothing beyond the last sheet of paper.
    Page* pageAt(size_t index);
    void endLabel();
    void advancePaper(int32_t units);

    int32_t characterPitch() const;
    TypeStyle currentStyle() const;

    PrinterModel model_;
    int32_t paperWidth_;
    Modes modes_;
    int32_t lineSpacing_;
    int32_t storedSpacing_;
    int32_t pageLength_ = kDefaultPageLength;
    int32_t x_ = 0;  // from the left margin
    int32_t y_ = 0;  // top of the print line, from the top of the current page
    size_t page_ = 0;
    std::vector<Page> pages_;
    int labelLineEnds_ = 0;  // 0: plain paper
    int labelLinesFed_ = 0;

    Input input_ = Input::text;
    std::string escape_;
    size_t skipBytes_ = 0;
    size_t runLengthOutput_ = 0;
    size_t runLengthLiteral_ = 0;
    bool runLengthRepeat_ = false;
};

}  // namespace escp
