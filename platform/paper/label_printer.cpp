// SPDX-License-Identifier: MIT
#include "platform/paper/label_printer.h"

#include <cmath>
#include <string>

#include "platform/exit_notes/exit_notes.h"
#include "platform/paper/label_stock.h"

namespace escp {

// Feeds bytes to an interpreter and, once it prints labels, hands out the placement's pages
// instead of the interpreter's own. Feeding does not touch the placement: pages, currentPage and
// nextSlot first bring it up to date, taking the labels before the interpreter's current page as
// final.
LabelPrinter::LabelPrinter(PrinterModel model, PaperSetup setup)
    : interpreter_(model),
      placement_(setup),
      sheetName_(setup.sheet ? setup.sheet->name : std::string()),
      layout_(layoutNameOf(setup)) {}

void LabelPrinter::startRun(const LabelStock& stock) {
    interpreter_.cutLabelsEvery(stock.lineEnds);
    placement_.startRun(interpreter_.currentPage(), stock);
    const double scale = placement_.scaleFor(stock);
    if (scale < 1.0) {
        // Rounded down, so that a label scaled by 0.996 is reported as 99% and not as an unscaled
        // 100%.
        const long percent = std::lround(std::floor(scale * 100));
        addExitNote("labels scaled to " + std::to_string(percent) + "% to fit " + sheetName_);
    }
}

const std::vector<Page>& LabelPrinter::pages() {
    // Without a label run the placement is left out, and the pages keep the interpreter's own
    // layout.
    if (!interpreter_.printsLabels()) return interpreter_.pages();
    placement_.update(interpreter_.pages(), interpreter_.currentPage());
    return placement_.pages();
}

size_t LabelPrinter::currentPage() {
    if (!interpreter_.printsLabels()) return interpreter_.currentPage();
    placement_.update(interpreter_.pages(), interpreter_.currentPage());
    return placement_.finalPages();
}

// A label that was still under way goes whole onto the new sheet: none of it is lost.
void LabelPrinter::startNewSheetAfter(size_t labelsEnded) {
    if (interpreter_.printsLabels()) placement_.breakBefore(labelsEnded);
}

size_t LabelPrinter::nextSlot() {
    placement_.update(interpreter_.pages(), interpreter_.currentPage());
    return placement_.nextSlot();
}

}  // namespace escp
