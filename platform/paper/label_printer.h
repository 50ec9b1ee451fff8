// SPDX-License-Identifier: MIT
// The virtual ESC/P printer with its paper: the mechanism feeds the stream, and once a print
// run has said which label size it prints, every label goes whole onto the label stock or
// the label sheet of the paper setup. A stream without a label size prints on plain paper.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/escp/interpreter.h"
#include "platform/paper/label_placement.h"
#include "platform/paper/paper_setup.h"

namespace escp {

class LabelPrinter {
public:
    LabelPrinter(PrinterModel model, PaperSetup setup);

    // A print run of labels on this stock starts with the next byte; each label is the stock's
    // lineEnds line feeds long.
    void startRun(const LabelStock& stock);
    void feed(std::string_view bytes) { interpreter_.feed(bytes); }

    // The pages of the document so far.
    const std::vector<Page>& pages();
    // Pages before this one will not change any more.
    size_t currentPage();
    // Where the next label goes on the last page or sheet (0: on a new one); a document that
    // goes on from this one starts there with it as PaperSetup::firstSlot.
    size_t nextSlot();
    // How many labels have ended so far.
    size_t labelsEnded() const { return interpreter_.printsLabels() ? interpreter_.currentPage() : 0; }
    // The labels from this many ended ones on start a new page or sheet: the paper before them
    // has left the printer. Outside a label run the page under way is not cut.
    void startNewSheetAfter(size_t labelsEnded);
    // The sheet layout the labels so far lie on; empty for plain paper or label stock.
    std::string layout() const { return interpreter_.printsLabels() ? layout_ : std::string(); }

private:
    Interpreter interpreter_;
    LabelPlacement placement_;
    std::string sheetName_;
    std::string layout_;
};

}  // namespace escp
