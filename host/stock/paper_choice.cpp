// SPDX-License-Identifier: MIT
#include "host/stock/paper_choice.h"

#include <langinfo.h>
#include <locale.h>
#include <paper.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/stock/sheet_choice.h"
#include "program/control/command_tail.h"
#include "program/state/app_state.h"

namespace {

// Decides which paper the virtual printer draws on, either a plain paper or a label sheet. The
// sources are gathered first into a PaperSources, and choosePaper then works from that alone,
// taking the first name libpaper knows and collecting a warning for each one it had to pass over.
// choosePaperSetup sits on top: without a sheet it uses that choice, and with one the sheet's own
// paper wins. Gathering changes the process's locale and environment for a moment and puts them
// back, so it should not run beside threads that use either.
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

// Rounds to the nearest unit: 25.4 mm gives exactly kUnitsPerInch.
int32_t unitsOfMm(double mm) { return static_cast<int32_t>(std::lround(mm * escp::kUnitsPerInch / 25.4)); }

int32_t unitsOfPoints(double points) { return static_cast<int32_t>(std::lround(points * escp::kUnitsPerInch / 72)); }

// libpaper between paperinit() and paperdone().
struct PaperLibrary {
    PaperLibrary() { paperinit(); }
    ~PaperLibrary() { paperdone(); }
    // A copy would call paperdone() a second time for one paperinit().
    PaperLibrary(const PaperLibrary&) = delete;
    PaperLibrary& operator=(const PaperLibrary&) = delete;
};

struct FreeText {
    void operator()(char* text) const { std::free(text); }
};

// systempapername() reads the paper file only when PAPERSIZE does not say; we ask PAPERSIZE
// ourselves, first, so it is put aside for the call.
std::optional<std::string> nameInPaperFile(const std::string& file) {
    struct stat status {};
    // Without a paper file libpaper may answer with a default of its own, which would pass for the
    // user's choice and keep the locale from being asked.
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const char* papersize = std::getenv("PAPERSIZE");
    // Copied before unsetenv, since the pointer from getenv need not stay valid once the
    // environment changes.
    const std::optional<std::string> saved =
        papersize != nullptr ? std::optional<std::string>(papersize) : std::nullopt;
    if (saved) ::unsetenv("PAPERSIZE");
    // The caller owns the text systempapername() returns, so FreeText releases it on each way out.
    const std::unique_ptr<char, FreeText> name(systempapername());
    if (saved) ::setenv("PAPERSIZE", saved->c_str(), 1);
    if (name == nullptr || name.get()[0] == '\0') return std::nullopt;
    return std::string(name.get());
}

std::string unknownPaper(const std::string& where, const std::string& name) {
    return where + ": unknown paper '" + name + "', passed over (libpaper's names, such as a4, letter or legal)";
}

// The name a source gives, if libpaper knows it; otherwise a warning and nothing.
std::optional<escp::PaperSize> knownPaper(const std::optional<std::string>& name, const std::string& where,
                                          std::vector<std::string>& warnings) {
    // A source that gives no name is no mistake, so it adds no warning.
    if (!name) return std::nullopt;
    if (auto paper = paperNamed(*name)) return paper;
    warnings.push_back(unknownPaper(where, *name));
    return std::nullopt;
}

std::optional<std::string> checkSheetStart(const HostOptions& options, const SheetEntry& sheet) {
    const size_t perSheet = sheet.sheet.labelsPerSheet();
    // The sign is tested before the cast, because a negative number would become a huge size_t. On
    // a sheet of 10 labels, 10 is accepted and 11 is an error.
    if (options.sheetStart > 0 && static_cast<size_t>(options.sheetStart) > perSheet) {
        return "--sheet-start=" + std::to_string(options.sheetStart) + ": " + sheet.sheet.name + " has " +
               std::to_string(perSheet) + " labels a sheet";
    }
    return std::nullopt;
}

// A sheet is printed on its own paper: a general preference for another gives way.
void warnOfOtherPaper(const HostOptions& options, const SheetEntry& sheet, std::vector<std::string>& warnings) {
    if (options.paper.empty() || !options.printer.drawsOnPaper()) return;
    const std::optional<escp::PaperSize> asked = paperNamed(options.paper);
    // Sizes are compared, not names, so two names for the same size give no warning. A --paper
    // name libpaper does not know gives none here either.
    if (!asked || *asked == sheet.sheet.paper) return;
    warnings.push_back(sheet.sheet.name + " is a sheet of " + sheet.paperName + " paper: printed on that, not on " +
                       options.paper + " (--paper)");
}

// Called when no sheet was chosen. It reports the first option that has no meaning without one, so
// a user with several such options sees one error at a time.
std::optional<std::string> onlyWithSheet(const HostOptions& options) {
    if (options.sheetStart > 0) return "--sheet-start is for a label sheet: give --sheet=NAME too";
    if (options.outlines) return "--outlines is for a label sheet (label stock always shows its outlines)";
    if (options.sheetOffsetGiven) return "--sheet-offset is for a label sheet: give --sheet=NAME too";
    return std::nullopt;
}

}  // namespace

std::optional<escp::PaperSize> localePaper() {
    const char* before = setlocale(LC_PAPER, nullptr);
    // The name is copied because the next setlocale call may overwrite the text that before points
    // to.
    const std::string previous = before != nullptr ? before : "C";
    const char* chosen = setlocale(LC_PAPER, "");
    std::optional<escp::PaperSize> paper;
    // Null means the user's locale could not be set, and C or C.UTF-8 says nothing about a
    // country. In these cases the result stays empty and choosePaper falls back on Letter.
    if (!isPlainLocale(chosen)) {
        // Exactly 210 by 297 mm is A4; any other size counts as Letter.
        const bool a4 = paperMillimetres(_NL_PAPER_HEIGHT) == 297 && paperMillimetres(_NL_PAPER_WIDTH) == 210;
        paper = a4 ? escp::kA4Paper : escp::kLetterPaper;
    }
    setlocale(LC_PAPER, previous.c_str());
    return paper;
}

std::optional<escp::PaperSize> paperNamed(const std::string& name) {
    if (name.empty()) return std::nullopt;
    const PaperLibrary library;
    const struct paper* known = paperinfo(name.c_str());
    if (known == nullptr) return std::nullopt;
    return escp::PaperSize{unitsOfPoints(paperpswidth(known)), unitsOfPoints(paperpsheight(known))};
}

PaperSources paperSourcesOfThisSystem() {
    PaperSources sources;
    // PAPERSIZE set to an empty text counts as not set.
    if (const char* name = std::getenv("PAPERSIZE"); name != nullptr && *name != '\0') sources.papersize = name;
    sources.locale = localePaper();
    // Must be alive for both calls below, as nameInPaperFile does not open libpaper itself.
    const PaperLibrary library;
    sources.paperFile = systempapersizefile();
    sources.fileName = nameInPaperFile(sources.paperFile);
    return sources;
}

PaperChoice choosePaper(const std::string& asked, const PaperSources& sources) {
    PaperChoice choice;
    // An empty text stands for no --paper, and turning it into nothing keeps knownPaper from
    // warning about a paper named ''.
    const std::optional<std::string> option = asked.empty() ? std::nullopt : std::optional<std::string>(asked);
    if (auto paper = knownPaper(option, "--paper=" + asked, choice.warnings)) {
        choice.paper = *paper;
        choice.byOption = true;
    } else if (auto fromEnvironment = knownPaper(sources.papersize, "PAPERSIZE", choice.warnings)) {
        choice.paper = *fromEnvironment;
    } else if (auto fromFile = knownPaper(sources.fileName, sources.paperFile, choice.warnings)) {
        choice.paper = *fromFile;
    } else if (sources.locale) {
        choice.paper = *sources.locale;
    }
    return choice;
}

std::optional<std::string> choosePaperSetup(const HostOptions& options, const PaperSources& sources,
                                            const TemplateFolder& templates, escp::PaperSetup& out,
                                            std::vector<std::string>& warnings) {
    // Clears whatever the caller's setup held, so an early return leaves defaults and no half of
    // an earlier choice.
    out = escp::PaperSetup{};
    if (options.sheet.empty()) {
        if (options.printer.drawsOnPaper()) {
            PaperChoice choice = choosePaper(options.paper, sources);
            out.paper = choice.paper;
            // Records that the paper came from --paper and not from a general setting;
            // fitPaperToQueue lets the queue's paper replace the latter.
            out.paperChosen = choice.byOption;
            warnings.insert(warnings.end(), choice.warnings.begin(), choice.warnings.end());
        }
        return onlyWithSheet(options);
    }
    const SheetMatch match = findSheet(templates.sheets, options.sheet);
    if (match.sheet == nullptr) {
        // A template that could not be read may be the very one asked for, so the first such
        // problem is added to the error.
        if (!templates.problems.empty()) return match.error + " (could not read " + templates.problems.front() + ")";
        return match.error;
    }
    if (auto error = checkSheetStart(options, *match.sheet)) return error;
    warnOfOtherPaper(options, *match.sheet, warnings);
    out.sheet = match.sheet->sheet;
    out.paper = match.sheet->sheet.paper;
    // Users count labels from 1 and slots count from 0: --sheet-start=3 gives slot 2. Zero means
    // the option was not given and starts at slot 0.
    out.firstSlot = options.sheetStart > 0 ? static_cast<size_t>(options.sheetStart - 1) : 0;
    out.firstSlotChosen = options.sheetStart > 0;
    out.sheetOutlines = options.outlines;
    out.sheetOffsetX = unitsOfMm(options.sheetOffsetXmm);
    out.sheetOffsetY = unitsOfMm(options.sheetOffsetYmm);
    return std::nullopt;
}

std::string sheetListForTail(const TemplateFolder& templates, const std::string& commandTail, bool all) {
    return sheetListText(templates.sheets, labelSizeOfTail(commandTailText(commandTail)), all);
}
