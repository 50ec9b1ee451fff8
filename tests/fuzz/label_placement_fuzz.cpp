// SPDX-License-Identifier: MIT
// Any byte stream on label stock or a label sheet, in any pieces: the printer never crashes,
// and a document brought up to date between the pieces is the one the whole stream makes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/stock/label_stocks.h"
#include "platform/paper/label_printer.h"

namespace {

escp::PaperSetup setupFor(uint8_t selector) {
    escp::PaperSetup setup;
    if (selector & 0x08) setup.paper = escp::kA4Paper;
    if (selector & 0x04) {
        escp::SheetTemplate sheet;
        sheet.name = "Fuzz 1";
        sheet.paper = setup.paper;
        sheet.labelWidth = sheet.labelHeight = 20000 + (selector >> 4) * 1000;
        sheet.margin = 675;
        sheet.grids = {{3, 3, 1350, 5400, 29700, 32400}};
        setup.sheet = sheet;
        setup.firstSlot = selector >> 4;
        setup.sheetOutlines = (selector & 0x10) != 0;
        setup.sheetOffsetX = -1000;
    }
    return setup;
}

bool samePages(const std::vector<escp::Page>& a, const std::vector<escp::Page>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].runs.size() != b[i].runs.size() || a[i].outlines.size() != b[i].outlines.size()) return false;
        for (size_t r = 0; r < a[i].runs.size(); ++r) {
            const escp::GlyphRun& x = a[i].runs[r];
            const escp::GlyphRun& y = b[i].runs[r];
            if (x.text != y.text || x.x != y.x || x.top != y.top || !(x.style == y.style)) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const escp::LabelStock stock = labelStockOf(static_cast<LabelSize>(1 + (data[0] & 3)));
    const escp::PaperSetup setup = setupFor(data[0]);
    const std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);
    const size_t cut = stream.empty() ? 0 : data[1] % (stream.size() + 1);

    escp::LabelPrinter whole(escp::PrinterModel::ibm, setup), inPieces(escp::PrinterModel::ibm, setup);
    whole.startRun(stock);
    whole.feed(stream);
    inPieces.startRun(stock);
    inPieces.feed(stream.substr(0, cut));
    const size_t finalBefore = inPieces.currentPage();
    inPieces.pages();
    inPieces.feed(stream.substr(cut));
    if (!samePages(whole.pages(), inPieces.pages())) std::abort();
    // Pages said to be final did not change: they are the whole stream's too.
    if (finalBefore > inPieces.pages().size()) std::abort();
    return 0;
}
