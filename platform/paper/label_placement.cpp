// SPDX-License-Identifier: MIT
#include "platform/paper/label_placement.h"

#include <algorithm>
#include <cmath>

namespace escp {
namespace {

// Lays labels out on pages, in the cells of a sheet or down label stock. The constructor turns the
// sheet's grids into one sorted cell list; update then sends labels through place, which looks up
// a label's stock and picks placeOnSheet or placeOnStock. These advance slot_ on sheets and
// stockTop_ on stock. Labels that may still grow are placed behind a mark, and the next update
// rewinds to it before placing them again. finalPages and nextSlot work from the state at that
// mark, so unfinished labels do not count.
int32_t scaled(int32_t units, double scale) {
    return scale == 1.0 ? units : static_cast<int32_t>(std::lround(units * scale));
}

// The label's own runs, its first line's top and column 1 moved to (left, top).
GlyphRun movedRun(const GlyphRun& run, int32_t left, int32_t top, double scale) {
    GlyphRun out = run;
    // The left margin comes off before scaling and is not put back: a run at column 1 lands
    // exactly on left at any scale.
    out.x = left + scaled(run.x - kLeftMargin, scale);
    out.top = top + scaled(run.top, scale);
    out.baseline = top + scaled(run.baseline, scale);
    out.style.advance = scaled(run.style.advance, scale);
    out.style.height = scaled(run.style.height, scale);
    return out;
}

}  // namespace

LabelPlacement::LabelPlacement(PaperSetup setup) : setup_(std::move(setup)) {
    if (!setup_.sheet) return;
    for (const SheetGrid& grid : setup_.sheet->grids) {
        for (int row = 0; row < grid.down; ++row) {
            for (int column = 0; column < grid.across; ++column) {
                cells_.push_back({grid.left + column * grid.stepAcross + setup_.sheetOffsetX,
                                  grid.top + row * grid.stepDown + setup_.sheetOffsetY});
            }
        }
    }
    // Cells of several grids are merged into one reading order, top to bottom and then left to
    // right, whatever order the grids came in.
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](const Cell& a, const Cell& b) { return a.top != b.top ? a.top < b.top : a.x < b.x; });
    // From here on a sheet implies at least one cell, which the divisions by cells_.size() rely
    // on.
    if (cells_.empty()) setup_.sheet.reset();  // nothing to place labels in: label stock instead
    // A slot past the sheet wraps round: 12 on a sheet of 10 cells starts at cell 2.
    if (setup_.sheet) slot_ = setup_.firstSlot % cells_.size();
}

void LabelPlacement::startRun(size_t firstLabel, const LabelStock& stock) {
    // A second run announced at the same label replaces the first, as no label came between them.
    // stockOfLabel needs the entries in rising order, so callers must not go back to an earlier
    // label.
    if (!runs_.empty() && runs_.back().first == firstLabel) {
        runs_.back().second = stock;
    } else {
        runs_.emplace_back(firstLabel, stock);
    }
}

void LabelPlacement::breakBefore(size_t label) { breaks_.insert(label); }

double LabelPlacement::scaleFor(const LabelStock& stock) const {
    if (!setup_.sheet) return 1.0;
    const SheetTemplate& sheet = *setup_.sheet;
    const int32_t innerWidth = sheet.labelWidth - 2 * sheet.margin;
    const int32_t innerHeight = sheet.labelHeight - 2 * sheet.margin;
    // If the margins eat up the whole label, its full size counts instead, which keeps the scale
    // above zero. A label 100 wide with margin 10 leaves 80, so stock 160 wide gets 0.5.
    const double across = static_cast<double>(innerWidth > 0 ? innerWidth : sheet.labelWidth) / stock.width;
    const double down = static_cast<double>(innerHeight > 0 ? innerHeight : sheet.labelHeight) / stock.height;
    return std::min({1.0, across, down});
}

LabelStock LabelPlacement::stockOfLabel(size_t index) const {
    LabelStock stock;
    for (const auto& [first, runStock] : runs_) {
        // With runs at 0 and 5, label 4 takes the first stock and label 5 the second; a label
        // before the first run gets the default stock.
        if (first > index) break;
        stock = runStock;
    }
    return stock;
}

LabelStock LabelPlacement::lastStock() const { return runs_.empty() ? LabelStock{} : runs_.back().second; }

void LabelPlacement::update(const std::vector<Page>& labels, size_t finalLabels) {
    if (partialPlaced_) rewindTo(beforePartial_);
    partialPlaced_ = false;
    const size_t final = std::min(finalLabels, labels.size());
    for (; placedLabels_ < final; ++placedLabels_) place(labels[placedLabels_], placedLabels_);
    if (placedLabels_ == labels.size()) return;
    // Taken after the last final label and before the first unfinished one, so that a rewind drops
    // just the unfinished ones, with any page or break they caused.
    beforePartial_ = mark();
    partialPlaced_ = true;
    for (size_t i = placedLabels_; i < labels.size(); ++i) place(labels[i], i);
}

void LabelPlacement::place(const Page& label, size_t index) {
    const LabelStock stock = stockOfLabel(index);
    if (breaks_.count(index) != 0 && !pages_.empty()) {
        const size_t cells = std::max<size_t>(1, cells_.size());
        // Rounds up to the first cell of a sheet: with 10 cells, 13 becomes 20, while 20 stays, so
        // no blank sheet is left. Before the first page nothing is skipped, and firstSlot still
        // holds.
        slot_ = (slot_ + cells - 1) / cells * cells;
        if (!setup_.sheet) {
            newPage();
            stockTop_ = kStockMargin;
        }
    }
    if (setup_.sheet) {
        placeOnSheet(label, stock, scaleFor(stock));
    } else {
        placeOnStock(label, stock);
    }
}

Page& LabelPlacement::newPage() {
    Page page;
    page.width = setup_.sheet ? setup_.sheet->paper.width : setup_.paper.width;
    page.length = setup_.sheet ? setup_.sheet->paper.height : setup_.paper.height;
    if (setup_.sheet && setup_.sheetOutlines) {
        for (const Cell& cell : cells_) {
            page.outlines.push_back(
                {cell.x, cell.top, setup_.sheet->labelWidth, setup_.sheet->labelHeight, setup_.sheet->cornerRadius});
        }
    }
    pages_.push_back(std::move(page));
    return pages_.back();
}

// Label after label down the stock; a label that would pass the page's lower margin starts
// the next page, so no label is ever cut in two.
void LabelPlacement::placeOnStock(const Page& label, const LabelStock& stock) {
    const int32_t lowest = setup_.paper.height - kStockMargin;
    if (pages_.empty()) {
        newPage();
        // On paper 11 inches long, one-inch labels have 10 inches between the margins, so 10 fit;
        // firstSlot 12 wraps to 2, and the first label starts 2.5 inches down.
        const int32_t perPage = std::max<int32_t>(1, (lowest - kStockMargin) / stock.height);
        stockTop_ = kStockMargin + static_cast<int32_t>(setup_.firstSlot % static_cast<size_t>(perPage)) * stock.height;
    } else if (stockTop_ + stock.height > lowest && stockTop_ > kStockMargin) {
        newPage();
        stockTop_ = kStockMargin;
    }
    Page& page = pages_.back();
    page.outlines.push_back(
        {kLeftMargin - kDieCutSide, stockTop_, stock.width + 2 * kDieCutSide, stock.height, kDieCutSide});
    for (const GlyphRun& run : label.runs)
        page.runs.push_back(movedRun(run, kLeftMargin, stockTop_ + kStockTopInset, 1.0));
    stockTop_ += stock.height;
}

// The label, scaled down only where it does not fit, centred in its cell.
void LabelPlacement::placeOnSheet(const Page& label, const LabelStock& stock, double scale) {
    const SheetTemplate& sheet = *setup_.sheet;
    // With 10 cells, slot 23 is cell 3 of the sheet with index 2.
    const size_t sheetIndex = slot_ / cells_.size();
    const Cell& cell = cells_[slot_ % cells_.size()];
    while (pages_.size() <= sheetIndex) newPage();
    const int32_t left = cell.x + (sheet.labelWidth - scaled(stock.width, scale)) / 2;
    const int32_t top = cell.top + (sheet.labelHeight - scaled(stock.height, scale)) / 2;
    Page& page = pages_[sheetIndex];
    for (const GlyphRun& run : label.runs) page.runs.push_back(movedRun(run, left, top, scale));
    ++slot_;
}

LabelPlacement::Mark LabelPlacement::mark() const {
    Mark m;
    // Counts for the last page are enough, because placing a label appends to the last page or to
    // new ones and leaves earlier pages alone.
    m.pages = pages_.size();
    if (!pages_.empty()) {
        m.runs = pages_.back().runs.size();
        m.outlines = pages_.back().outlines.size();
    }
    m.stockTop = stockTop_;
    m.slot = slot_;
    return m;
}

void LabelPlacement::rewindTo(const Mark& m) {
    pages_.resize(m.pages);
    if (!pages_.empty()) {
        pages_.back().runs.resize(m.runs);
        pages_.back().outlines.resize(m.outlines);
    }
    stockTop_ = m.stockTop;
    slot_ = m.slot;
}

size_t LabelPlacement::finalPages() const {
    const Mark next = partialPlaced_ ? beforePartial_ : mark();
    if (breakComes()) return next.pages;
    // A sheet is final once its last cell is taken: with 10 cells, slot 23 gives two final sheets.
    if (setup_.sheet) return std::min(next.slot / cells_.size(), pages_.size());
    if (next.pages == 0) return 0;
    // The last page of stock is final only when another label of the latest stock would not fit on
    // it.
    const bool full = next.stockTop + lastStock().height > setup_.paper.height - kStockMargin;
    return full ? next.pages : next.pages - 1;
}

}  // namespace escp

namespace escp {

size_t LabelPlacement::nextSlot() const {
    const Mark next = partialPlaced_ ? beforePartial_ : mark();
    if (breakComes()) return 0;
    if (setup_.sheet) return next.slot % cells_.size();
    if (next.pages == 0) return setup_.firstSlot;
    const int32_t height = lastStock().height;
    if (next.stockTop + height > setup_.paper.height - kStockMargin) return 0;
    // With one-inch labels, a next top 3.5 inches down gives position 3, the reverse of how
    // placeOnStock turns firstSlot into a top.
    return static_cast<size_t>((next.stockTop - kStockMargin) / height);
}

}  // namespace escp
