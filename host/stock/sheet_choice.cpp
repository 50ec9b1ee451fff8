// SPDX-License-Identifier: MIT
#include "host/stock/sheet_choice.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numeric>

#include "host/stock/label_stocks.h"
#include "platform/paper/label_placement.h"
#include "platform/paper/label_roll.h"

namespace {

std::string squeezed(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' || c == '-' || c == '_') continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), size_t{0});
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string nameList(const std::vector<const SheetEntry*>& sheets) {
    std::string text;
    for (const SheetEntry* sheet : sheets) text += (text.empty() ? "" : ", ") + sheet->sheet.name;
    return text;
}

// The few names nearest to what was typed, by the whole name or by the part alone.
std::vector<const SheetEntry*> closest(const std::vector<SheetEntry>& sheets, const std::string& wanted) {
    std::vector<std::pair<size_t, const SheetEntry*>> ranked;
    for (const SheetEntry& sheet : sheets) {
        const size_t distance =
            std::min(editDistance(wanted, squeezed(sheet.sheet.name)), editDistance(wanted, squeezed(sheet.part)));
        ranked.emplace_back(distance, &sheet);
    }
    const size_t shown = std::min<size_t>(5, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(shown), ranked.end(),
                      [](const auto& a, const auto& b) {
                          return a.first != b.first ? a.first < b.first : a.second->sheet.name < b.second->sheet.name;
                      });
    std::vector<const SheetEntry*> out;
    for (size_t i = 0; i < shown; ++i) out.push_back(ranked[i].second);
    return out;
}

// DYMO's own driver calls these 54x70 mm labels diskette labels, though the template
// database now files them as multipurpose labels and name badges.
constexpr const char* kDisketteParts[] = {"dymo30258", "dymo99015"};

bool isDiskette(const SheetEntry& sheet) {
    std::string description = sheet.sheet.description;
    for (char& c : description) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (description.find("diskette") != std::string::npos || description.find("floppy") != std::string::npos)
        return true;
    const std::string name = squeezed(sheet.sheet.name);
    return std::find(std::begin(kDisketteParts), std::end(kDisketteParts), name) != std::end(kDisketteParts);
}

// A label printer's label: one a "sheet" of its own size, which the database calls no paper
// by name. Its length is the roll's, so being longer than the label wastes no sheet.
bool isRollLabel(const SheetEntry& sheet) {
    return sheet.paperName == "Other" && sheet.sheet.labelsPerSheet() == 1 && escp::isLabelSized(sheet.sheet.paper);
}

// Stock made for a label of about this size: a roll's label that holds it, or a sheet's label
// no more than half as large again each way, so that business cards and shipping labels,
// which hold a floppy's label as well, do not bury the ones meant for it.
bool fitsSnugly(const SheetEntry& sheet, const escp::LabelStock& label) {
    if (isRollLabel(sheet)) return true;
    return sheet.sheet.labelWidth * 2 <= label.width * 3 && sheet.sheet.labelHeight * 2 <= label.height * 3;
}

// One row of the list: the columns line up under the header's.
std::string listLine(const std::string& name, const std::string& size, const std::string& count,
                     const std::string& scale, const std::string& paper, const std::string& description) {
    char line[512];
    std::snprintf(line, sizeof line, "%-24s %-20s %13s  %5s  %-10s %s\n", name.c_str(), size.c_str(), count.c_str(),
                  scale.c_str(), paper.c_str(), description.c_str());
    return line;
}

std::string sizeText(const SheetEntry& sheet) {
    char text[64];
    const double in = escp::kUnitsPerInch;
    if (sheet.paperName == "US-Letter" || sheet.paperName.starts_with("US")) {
        std::snprintf(text, sizeof text, "%.4g x %.4g in", sheet.sheet.labelWidth / in, sheet.sheet.labelHeight / in);
    } else {
        std::snprintf(text, sizeof text, "%.4g x %.4g mm", sheet.sheet.labelWidth * 25.4 / in,
                      sheet.sheet.labelHeight * 25.4 / in);
    }
    return text;
}

}  // namespace

SheetMatch findSheet(const std::vector<SheetEntry>& sheets, const std::string& name) {
    const std::string wanted = squeezed(name);
    std::vector<const SheetEntry*> whole, byPart;
    for (const SheetEntry& sheet : sheets) {
        if (squeezed(sheet.sheet.name) == wanted) whole.push_back(&sheet);
        if (squeezed(sheet.part) == wanted) byPart.push_back(&sheet);
    }
    if (!whole.empty()) return {whole.front(), {}};
    if (byPart.size() == 1) return {byPart.front(), {}};
    if (byPart.size() > 1) {
        return {nullptr, "--sheet=" + name + " could be any of " + nameList(byPart) + "; name the brand too"};
    }
    if (sheets.empty()) return {nullptr, "no label sheet templates found (install the glabels-data package)"};
    return {nullptr, "no label sheet " + name + "; the closest are " + nameList(closest(sheets, wanted)) +
                         " (--sheet=list shows the ones that hold your label)"};
}

int scalePercentOn(const escp::SheetTemplate& sheet, LabelSize labelSize) {
    escp::PaperSetup setup;
    setup.sheet = sheet;
    const double scale = escp::LabelPlacement(setup).scaleFor(labelStockOf(labelSize));
    return static_cast<int>(std::floor(scale * 100));
}

std::string sheetListText(const std::vector<SheetEntry>& sheets, LabelSize labelSize, bool all) {
    const escp::LabelStock label = labelStockOf(labelSize);
    std::vector<std::pair<const SheetEntry*, int>> listed;
    for (const SheetEntry& sheet : sheets) {
        const int percent = scalePercentOn(sheet.sheet, labelSize);
        if (all || isDiskette(sheet) || (percent >= 100 && fitsSnugly(sheet, label)))
            listed.emplace_back(&sheet, percent);
    }
    std::stable_sort(listed.begin(), listed.end(), [](const auto& x, const auto& y) {
        const SheetEntry* a = x.first;
        const SheetEntry* b = y.first;
        if (isDiskette(*a) != isDiskette(*b)) return isDiskette(*a);
        const std::string brandA = squeezed(a->brand), brandB = squeezed(b->brand);
        if (brandA != brandB) return brandA < brandB;
        return squeezed(a->part) < squeezed(b->part);
    });
    if (listed.empty()) return {};
    std::string text = listLine("SHEET", "LABEL SIZE", "LABELS", "SCALE", "PAPER", "DESCRIPTION");
    for (const auto& [sheet, percent] : listed) {
        text +=
            listLine(sheet->sheet.name, sizeText(*sheet), std::to_string(sheet->sheet.labelsPerSheet()) + " per sheet",
                     std::to_string(percent) + " %", sheet->paperName, sheet->sheet.description);
    }
    return text;
}
