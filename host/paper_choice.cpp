/*
 * Turns the paper and label sheet options into a PaperSetup for the printer, or into an error
 * text. The paper comes from --paper, else from the locale; a named sheet is then looked up,
 * checked against the other options, and brings its own paper. Without a sheet, options that need
 * one are refused. The sheet list goes another way: it runs the command tail through the global
 * AppState to learn the label size.
 */
#include "host/paper_choice.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstring>

#include "control/command_tail.h"
#include "host/sheet_choice.h"
#include "state/app_state.h"

namespace {

// A null name, as from a failed setlocale, counts as plain; the "C." prefix takes in names such as
// C.UTF-8.
bool isPlainLocale(const char* name) {
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
           std::strncmp(name, "C.", 2) == 0;
}

// glibc answers the paper's size in millimetres in place of a text.
unsigned paperMillimetres(nl_item item) {
    // The pointer's bytes hold a number, so it must not be followed as text.
    union {
        char* text;
        unsigned number;
    } answer{};
    answer.text = nl_langinfo(item);
    return answer.number;
}

std::string paperNameOf(const escp::PaperSize& paper) { return paper == escp::kA4Paper ? "A4" : "Letter"; }

// Rounds to the nearest unit, negative offsets too: 25.4 mm gives exactly kUnitsPerInch.
int32_t unitsOfMm(double mm) { return static_cast<int32_t>(std::lround(mm * escp::kUnitsPerInch / 25.4)); }

std::optional<std::string> checkSheetOptions(const HostOptions& options, const SheetEntry& sheet) {
    const size_t perSheet = sheet.sheet.labelsPerSheet();
    // The start counts from 1, so on a sheet of 10 labels 10 passes and 11 is refused.
    if (options.sheetStart > 0 && static_cast<size_t>(options.sheetStart) > perSheet) {
        return "--sheet-start=" + std::to_string(options.sheetStart) + ": " + sheet.sheet.name + " has " +
               std::to_string(perSheet) + " labels a sheet";
    }
    if (!options.paper.empty()) {
        const escp::PaperSize asked = options.paper == "a4" ? escp::kA4Paper : escp::kLetterPaper;
        if (!(asked == sheet.sheet.paper)) {
            return sheet.sheet.name + " is a sheet of " + sheet.paperName + " paper, not " + paperNameOf(asked) +
                   " (leave out --paper)";
        }
    }
    return std::nullopt;
}

std::optional<std::string> onlyWithSheet(const HostOptions& options) {
    if (options.sheetStart > 0) return "--sheet-start is for a label sheet: give --sheet=NAME too";
    if (options.outlines) return "--outlines is for a label sheet (label stock always shows its outlines)";
    if (options.sheetOffsetGiven) return "--sheet-offset is for a label sheet: give --sheet=NAME too";
    return std::nullopt;
}

}  // namespace

escp::PaperSize localePaper() {
    const char* before = setlocale(LC_PAPER, nullptr);
    // Copied, because a later setlocale may overwrite the string it returned.
    const std::string previous = before != nullptr ? before : "C";
    const char* chosen = setlocale(LC_PAPER, "");
    escp::PaperSize paper = escp::kLetterPaper;
    if (!isPlainLocale(chosen) && paperMillimetres(_NL_PAPER_HEIGHT) == 297 &&
        paperMillimetres(_NL_PAPER_WIDTH) == 210) {
        paper = escp::kA4Paper;
    }
    // The locale belongs to the whole process, so the category is put back.
    setlocale(LC_PAPER, previous.c_str());
    return paper;
}

std::optional<std::string> choosePaperSetup(const HostOptions& options, const TemplateFolder& templates,
                                            escp::PaperSetup& out) {
    out = escp::PaperSetup{};
    if (options.paper == "a4") {
        out.paper = escp::kA4Paper;
    } else if (options.paper == "letter") {
        out.paper = escp::kLetterPaper;
    } else {
        out.paper = localePaper();
    }
    if (options.sheet.empty()) return onlyWithSheet(options);
    std::string error;
    const SheetMatch match = findSheet(templates.sheets, options.sheet);
    if (match.sheet == nullptr) {
        if (!templates.problems.empty()) return match.error + " (could not read " + templates.problems.front() + ")";
        return match.error;
    }
    // Checked before the sheet is taken over, which keeps firstSlot below the sheet's label count.
    if (auto mismatch = checkSheetOptions(options, *match.sheet)) return mismatch;
    out.sheet = match.sheet->sheet;
    out.paper = match.sheet->sheet.paper;
    // --sheet-start=3 gives slot 2. Both 1 and no start give slot 0; firstSlotChosen tells them
    // apart.
    out.firstSlot = options.sheetStart > 0 ? static_cast<size_t>(options.sheetStart - 1) : 0;
    out.firstSlotChosen = options.sheetStart > 0;
    out.sheetOutlines = options.outlines;
    out.sheetOffsetX = unitsOfMm(options.sheetOffsetXmm);
    out.sheetOffsetY = unitsOfMm(options.sheetOffsetYmm);
    return std::nullopt;
}

std::string sheetListForTail(const TemplateFolder& templates, const std::string& commandTail) {
    // The order matters: the tail's options go onto the initialised state, and the label size is
    // read last.
    initAppState();
    applyTailOptions(commandTailText(commandTail));
    return sheetListText(templates.sheets, choiceNumber(AppState.labelSize));
}
