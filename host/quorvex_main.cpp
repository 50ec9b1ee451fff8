// SPDX-License-Identifier: MIT
// The Linux program: host options, the virtual PC, then the label program itself.
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "host/box/batch_mode.h"
#include "host/box/disk_changer.h"
#include "host/catalogue/catalogue.h"
#include "host/catalogue/catalogue_commands.h"
#include "host/machine_setup.h"
#include "host/options/host_options.h"
#include "host/options/options_file.h"
#include "host/options/version_text.h"
#include "host/options/way_out_hints.h"
#include "host/stock/paper_choice.h"
#include "host/stock/queue_paper.h"
#include "host/stock/sheet_templates.h"
#include "platform/error_stop/error_stop.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/exit_notes/terminal_safe.h"
#include "platform/failure.h"
#include "platform/machine.h"
#include "platform/printer_port.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_signals.h"
#include "program/control/program.h"

namespace {

int runProgram() {
    try {
        startProgram();
    } catch (const ProgramEnd& end) {
        return end.exitCode;
    } catch (const PlatformFailure& failure) {
        try {
            return performErrorStop(failure, kProgramModule);
        } catch (const ProgramEnd& end) {
            // A hangup or a signal during the wait for the key keeps its own status.
            return end.exitCode;
        } catch (const PlatformFailure&) {
            return 1;
        }
    }
    return 0;
}

void printExitNotes() {
    for (const std::string& line : exitNotes()) printOnStandardError(line);
}

constexpr int kUsageError = 2;
constexpr int kStartFailure = 1;
constexpr int kEndedBySignal = 128;

int usageError(const std::string& message) {
    printOnStandardError(message);
    std::fputs("Try 'quorvex --help'.\n", stderr);
    return kUsageError;
}

// Run from cron or a build daemon: the menu cannot be shown, and batch mode needs no terminal.
int noTerminal(const std::string& missing) {
    printOnStandardError(missing + ": the menu needs one");
    printOnStandardError("to label disks without a terminal, use --batch (see 'quorvex --help')");
    return kUsageError;
}

// The options were right, but a device they name cannot be used: no hint at the usage.
int startFailure(const std::string& message) {
    takeDownVirtualPc();
    printOnStandardError(message);
    return kStartFailure;
}

bool isSheetList(const std::string& sheet) { return sheet == "list" || sheet == "list=all"; }

// --sheet: the template database is read once, before anything starts. A file of it that
// cannot be read is left out and named at the end; the other sheets are still there.
std::optional<int> chooseSheet(const HostOptions& options, escp::PaperSetup& paper) {
    TemplateFolder templates;
    if (!options.sheet.empty()) templates = readTemplateFolders(templateFolders());
    if (isSheetList(options.sheet)) {
        for (const std::string& problem : templates.problems) printOnStandardError("skipped " + problem);
        const std::string list = sheetListForTail(templates, options.commandTail, options.sheet == "list=all");
        if (list.empty())
            std::fputs("quorvex: no label sheet is made for this label size (--sheet=list=all shows every one)\n",
                       stderr);
        std::fputs(terminalSafeLines(list).c_str(), stdout);
        return 0;
    }
    // A target that draws no paper has no use for the system's.
    const PaperSources sources = options.printer.drawsOnPaper() ? paperSourcesOfThisSystem() : PaperSources{};
    std::vector<std::string> warnings;
    if (auto error = choosePaperSetup(options, sources, templates, paper, warnings)) return usageError(*error);
    for (const std::string& warning : warnings) addExitNote(warning);
    for (const std::string& problem : templates.problems) addExitNote("skipped " + problem);
    return std::nullopt;
}

// The user's options file, then the command line over it. A bad line of the file stops the
// program (it names the line, and --help would not mend it), except where the command line
// only asks for --help or --version: those are told whatever the file holds.
std::optional<int> readOptions(const std::vector<std::string>& args, HostOptions& options) {
    if (auto error = readOptionsFile(optionsFilePath(), options)) {
        HostOptions asked;
        if (parseHostOptions(args, asked) || (!asked.help && !asked.version)) {
            printOnStandardError(*error);
            return kUsageError;
        }
        printOnStandardError(*error + " (passed over)");
        options = asked;
        return std::nullopt;
    }
    if (auto error = parseHostOptionsOver(args, options)) return usageError(*error);
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    if (const auto status = readOptions(std::vector<std::string>(argv + 1, argv + argc), options)) return *status;
    if (options.help) {
        std::fputs(hostUsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(versionText("quorvex").c_str(), stdout);
        return 0;
    }
    if (isCatalogueCommand(options)) return runCatalogueCommand(options);
    escp::PaperSetup paper;
    if (const auto status = chooseSheet(options, paper)) return *status;
    // A CUPS queue's media decides the page; a sheet it cannot take sends no job at all.
    if (auto error = fitPaperToQueue(options, paper)) {
        printOnStandardError(*error);
        return kStartFailure;
    }
    for (const std::string& catalog : options.catalog) {
        if (const std::string refusal = openCatalogue(catalog); !refusal.empty()) {
            printOnStandardError(refusal);
            return kUsageError;
        }
    }
    if (options.title == DiskTitle::dat && options.dat.empty())
        return usageError("--title=dat needs the DAT files that name the disks: --dat=FILE");
    if (const std::string error = catalogueReadDats(options.dat); !error.empty()) {
        printOnStandardError(error);
        return kUsageError;
    }
    if (options.batch) {
        std::vector<std::string> paths = options.driveA;
        paths.insert(paths.end(), options.driveB.begin(), options.driveB.end());
        catalogueWorkAhead(paths, options.jobs != 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency()));
    }
    if (options.batch) return runBatch(options, paper, MachineWiring{setUpVirtualPc, takeDownVirtualPc});
    if (options.copies > 0) return usageError("--copies is for --batch; on the menu, M asks for copies");
    if (options.resume) return usageError("--resume is for --batch");
    if (auto error = setUpVirtualPc(options); !error.empty()) return startFailure(error);
    configurePrinterPaper(paper);
    if (auto missing = terminalMissing(); !missing.empty()) {
        takeDownVirtualPc();
        return noTerminal(missing);
    }
    if (auto reason = terminalTypeProblem(); !reason.empty()) {
        takeDownVirtualPc();
        return usageError(reason);
    }
    if (auto error = attachUserTerminal(); !error.empty()) return startFailure(error);
    const int exitCode = runProgram();
    takeDownVirtualPc();
    // Ended by a signal (128+N), the user wanted out: no advice.
    if (exitCode < kEndedBySignal)
        for (const std::string& hint : noDriveHints(options, sampleDisk())) addExitNote(hint);
    restoreUserTerminal();
    if (pendingEndSignal() != 0)
        if (const std::string line = labelledCountLine(); !line.empty()) printOnStandardError(line);
    printExitNotes();
    endByPendingSignal();
    return exitCode;
}
