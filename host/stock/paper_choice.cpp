// SPDX-License-Identifier: MIT
#include "host/stock/paper_choice.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/stock/sheet_choice.h"
#include "program/control/command_tail.h"
#include "program/state/app_state.h"

namespace {

bool isPlainLocale(const char* name) {
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
           std::strncmp(name, "C.", 2) == 0;
}

// glibc answers the paper's size in millimetres in place of a text.
unsigned paperMillimetres(nl_item item) {
    union {
        char* text;
        unsigned number;
    } answer{};
    answer.text = nl_langinfo(item);
    return answer.number;
}

std::string paperNameOf(const escp::PaperSize& paper) { return paper == escp::kA4Paper ? "A4" : "Letter"; }

int32_t unitsOfMm(double mm) { return static_cast<int32_t>(std::lround(mm * escp::kUnitsPerInch / 25.4)); }

std::optional<std::string> checkSheetOptions(const HostOptions& options, const SheetEntry& sheet) {
    const size_t perSheet = sheet.sheet.labelsPerSheet();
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

std::optional<escp::PaperSize> paperNamed(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "a4") return escp::kA4Paper;
    if (name == "letter") return escp::kLetterPaper;
    return std::nullopt;
}

std::string unknownPaper(const std::string& source, const std::string& name) {
    return source + ": unknown paper '" + name + "' (letter or a4; --paper=SIZE overrides it)";
}

struct PaperFileEntry {
    std::string name;
    int line = 0;
};

// libpaper's file: the first word that is not in a comment ('#' to the end of its line).
std::optional<PaperFileEntry> paperFileEntry(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::istringstream words(text.substr(0, text.find('#')));
        std::string name;
        if (words >> name) return PaperFileEntry{name, line};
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

std::optional<escp::PaperSize> localePaper() {
    const char* before = setlocale(LC_PAPER, nullptr);
    const std::string previous = before != nullptr ? before : "C";
    const char* chosen = setlocale(LC_PAPER, "");
    std::optional<escp::PaperSize> paper;
    if (!isPlainLocale(chosen)) {
        const bool a4 = paperMillimetres(_NL_PAPER_HEIGHT) == 297 && paperMillimetres(_NL_PAPER_WIDTH) == 210;
        paper = a4 ? escp::kA4Paper : escp::kLetterPaper;
    }
    setlocale(LC_PAPER, previous.c_str());
    return paper;
}

PaperSources paperSourcesOfThisSystem() {
    PaperSources sources;
    if (const char* name = std::getenv("PAPERSIZE"); name != nullptr && *name != '\0') sources.papersize = name;
    sources.locale = localePaper();
    const char* file = std::getenv("PAPERCONF");
    sources.paperFile = file != nullptr && *file != '\0' ? file : "/etc/papersize";
    return sources;
}

std::optional<std::string> choosePaper(const HostOptions& options, const PaperSources& sources, escp::PaperSize& out) {
    if (!options.paper.empty()) {
        out = *paperNamed(options.paper);  // the option's own check took only known names
        return std::nullopt;
    }
    if (sources.papersize) {
        const auto paper = paperNamed(*sources.papersize);
        if (!paper) return unknownPaper("PAPERSIZE=" + *sources.papersize, *sources.papersize);
        out = *paper;
        return std::nullopt;
    }
    if (sources.locale) {
        out = *sources.locale;
        return std::nullopt;
    }
    out = escp::kLetterPaper;
    const std::optional<PaperFileEntry> entry = paperFileEntry(sources.paperFile);
    if (!entry) return std::nullopt;
    const auto paper = paperNamed(entry->name);
    if (!paper) return unknownPaper(sources.paperFile + ":" + std::to_string(entry->line), entry->name);
    out = *paper;
    return std::nullopt;
}

std::optional<std::string> choosePaperSetup(const HostOptions& options, const PaperSources& sources,
                                            const TemplateFolder& templates, escp::PaperSetup& out) {
    out = escp::PaperSetup{};
    if (auto error = choosePaper(options, sources, out.paper)) return error;
    out.paperChosen = !options.paper.empty();
    if (options.sheet.empty()) return onlyWithSheet(options);
    std::string error;
    const SheetMatch match = findSheet(templates.sheets, options.sheet);
    if (match.sheet == nullptr) {
        if (!templates.problems.empty()) return match.error + " (could not read " + templates.problems.front() + ")";
        return match.error;
    }
    if (auto mismatch = checkSheetOptions(options, *match.sheet)) return mismatch;
    out.sheet = match.sheet->sheet;
    out.paper = match.sheet->sheet.paper;
    out.firstSlot = options.sheetStart > 0 ? static_cast<size_t>(options.sheetStart - 1) : 0;
    out.firstSlotChosen = options.sheetStart > 0;
    out.sheetOutlines = options.outlines;
    out.sheetOffsetX = unitsOfMm(options.sheetOffsetXmm);
    out.sheetOffsetY = unitsOfMm(options.sheetOffsetYmm);
    return std::nullopt;
}

std::string sheetListForTail(const TemplateFolder& templates, const std::string& commandTail) {
    return sheetListText(templates.sheets, labelSizeOfTail(commandTailText(commandTail)));
}
