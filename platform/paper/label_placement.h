// SPDX-License-Identifier: MIT
// Puts each printed label, whole, on the paper: one after another down continuous label
// stock, or in the next cell of a label sheet, row by row, sheet after sheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/paper/label_stock.h"
#include "platform/paper/paper_setup.h"

namespace escp {

// Continuous stock: the first label starts half an inch down the paper, where the head stands
// on such stock, and no label starts less than half an inch above the paper's end.
inline constexpr int32_t kStockMargin = kUnitsPerInch / 2;
// The die-cut label reaches a sixteenth of an inch left and right of its print, and its first
// line prints a forty-eighth of an inch below its top edge.
inline constexpr int32_t kDieCutSide = kUnitsPerInch / 16;
inline constexpr int32_t kStockTopInset = kUnitsPerInch / 48;

class LabelPlacement {
public:
    explicit LabelPlacement(PaperSetup setup);

    // The labels from this index on are of this stock.
    void startRun(size_t firstLabel, const LabelStock& stock);
    // The label of this index and those after it start on a new page or sheet: the ones before
    // are on paper that is no longer this printer's to fill.
    void breakBefore(size_t label);
    // Scale that a label of this stock takes on the sheet: 1 when it fits at true size.
    double scaleFor(const LabelStock& stock) const;

    // Brings the pages up to date: labels before finalLabels will not change any more; the
    // ones after may still grow and are placed again at the next update.
    void update(const std::vector<Page>& labels, size_t finalLabels);
    const std::vector<Page>& pages() const { return pages_; }
    // Pages before this one will not change any more.
    size_t finalPages() const;
    // The position on the last page or sheet that the next label takes, 0 when it starts a
    // new one: the firstSlot with which a later document goes on where this one ends.
    size_t nextSlot() const;

private:
    struct Cell {
        int32_t x = 0;
        int32_t top = 0;
    };
    struct Mark {
        size_t pages = 0;
        size_t runs = 0;
        size_t outlines = 0;
        int32_t stockTop = 0;
        size_t slot = 0;
    };

    void place(const Page& label, size_t index);
    void placeOnStock(const Page& label, const LabelStock& stock);
    void placeOnSheet(const Page& label, const LabelStock& stock, double scale);
    Page& newPage();
    LabelStock stockOfLabel(size_t index) const;
    LabelStock lastStock() const;
    Mark mark() const;
    void rewindTo(const Mark& mark);
    bool breakComes() const { return !pages_.empty() && breaks_.count(placedLabels_) != 0; }

    PaperSetup setup_;
    std::vector<Cell> cells_;  // of one sheet, row by row
    std::vector<std::pair<size_t, LabelStock>> runs_;
    std::set<size_t> breaks_;  // labels that start a new page
    std::vector<Page> pages_;
    size_t placedLabels_ = 0;  // final labels on the pages
    int32_t stockTop_ = 0;     // where the next label goes on the last page of stock
    size_t slot_ = 0;          // the next cell, counted from the first sheet's first cell
    bool partialPlaced_ = false;
    Mark beforePartial_;
};

}  // namespace escp
