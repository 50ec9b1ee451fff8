// SPDX-License-Identifier: MIT
#include "host/catalogue/catalogue_commands.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "host/catalogue/catalogue_file.h"
#include "host/catalogue/catalogue_formats.h"
#include "host/catalogue/store/catalogue_queries.h"
#include "host/catalogue/store/catalogue_store.h"
#include "platform/documents/staging/atomic_file.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/exit_notes/terminal_safe.h"

namespace {

// Answers one question about a catalogue database and turns the outcome into an exit status.
// runCatalogueCommand picks the database from the options, opens its store and hands the
// connection to the command for finding, exporting or listing duplicates. Answers go to standard
// output or the export file, and reasons for failure to standard error, so a pipe receives only
// results. SQL errors from the commands are caught in one place, in runCatalogueCommand.
constexpr int kAnswered = 0, kNothingFound = 1, kCannotAsk = 2;

// The line break is added after terminalSafe, so it is not part of the text being made safe.
void printLine(const std::string& line) { std::fputs((terminalSafe(line) + "\n").c_str(), stdout); }

int findCommand(SqlConnection& connection, const std::string& pattern) {
    const std::vector<FoundFile> found = findFiles(connection, pattern);
    // Tab-separated for cut and awk; each field made safe on its own, so a tab in a name is no
    // separator.
    for (const FoundFile& file : found)
        std::fputs(
            (terminalSafe(file.source) + "\t" + terminalSafe(file.heading) + "\t" + terminalSafe(file.path) + "\n")
                .c_str(),
            stdout);
    return found.empty() ? kNothingFound : kAnswered;
}

// With no groups even the heading is left out; otherwise a blank line closes each group.
void printGroups(const char* heading, const std::vector<DiskGroup>& groups) {
    if (groups.empty()) return;
    std::printf("%s\n", heading);
    for (const DiskGroup& group : groups) {
        for (const std::string& source : group) printLine("  " + source);
        std::printf("\n");
    }
}

// Finding no duplicates is an answer too, so the status is 0 where --find would give 1.
int duplicatesCommand(SqlConnection& connection) {
    printGroups("Same sectors:", sameContentGroups(connection));
    printGroups("Same files:", sameFilesGroups(connection));
    return kAnswered;
}

int exportCommand(SqlConnection& connection, const std::string& path) {
    const std::optional<CatalogueFormat> format = catalogueFormatOf(path);
    if (!format) {
        printOnStandardError("--export=" + path + ": the name must end in .csv, .jsonl or .html");
        return kCannotAsk;
    }
    // The name and any file already there are checked before the database is read, so a refusal
    // costs no query.
    if (const std::string refusal = catalogueFileRefusal(path, *format); !refusal.empty()) {
        printOnStandardError("--export: " + refusal);
        return kCannotAsk;
    }
    std::vector<CatalogueRow> rows;
    // All rows are gathered first because wholeCatalogue takes them together; memory use grows
    // with the catalogue.
    forEachDisk(connection, [&rows](const CatalogueRow& row) { rows.push_back(row); });
    const std::string text = wholeCatalogue(*format, rows);
    try {
        escp::AtomicFile file(path);
        std::fwrite(text.data(), 1, text.size(), file.stream());
        // The file is kept only once committed; an exception before that leaves it uncommitted and
        // ends in status 1.
        file.commit();
    } catch (const std::runtime_error& failure) {
        printOnStandardError(std::string("--export: ") + failure.what());
        return kNothingFound;
    }
    return kAnswered;
}

// The one database asked; the reason when there is none or more than one.
std::string databaseOf(const HostOptions& options, std::string& target) {
    for (const std::string& catalog : options.catalog) {
        // Catalogue files in other formats may be given alongside and are passed over. A second
        // database is refused, even the same one named twice.
        if (!isCatalogueDatabase(catalog)) continue;
        if (!target.empty()) return "ask one catalogue database at a time, not " + target + " and " + catalog;
        target = catalog;
    }
    if (target.empty()) return "--find, --duplicates and --export need --catalog=FILE.sqlite (or .db)";
    struct stat info {};
    // A target starting with "postgres" names a server, not a path, so only the others are looked
    // up on disk.
    if (!target.starts_with("postgres") && ::stat(target.c_str(), &info) != 0)
        return "catalogue " + target + " is not there";
    return {};
}

}  // namespace

bool isCatalogueCommand(const HostOptions& options) {
    return !options.find.empty() || options.duplicates || !options.exportTo.empty();
}

int runCatalogueCommand(const HostOptions& options) {
    std::string target, refusal;
    if (std::string error = databaseOf(options, target); !error.empty()) {
        printOnStandardError(error);
        return kCannotAsk;
    }
    const std::unique_ptr<CatalogueStore> store = CatalogueStore::open(target, refusal);
    if (!store) {
        printOnStandardError("catalogue " + refusal);
        return kCannotAsk;
    }
    try {
        // One question is answered per run: --find goes before --export, and --duplicates comes
        // last. The last line takes it for granted that isCatalogueCommand() was true.
        if (!options.find.empty()) return findCommand(store->connection(), options.find);
        if (!options.exportTo.empty()) return exportCommand(store->connection(), options.exportTo);
        return duplicatesCommand(store->connection());
    } catch (const SqlError& failure) {
        printOnStandardError("catalogue " + target + ": " + failure.what());
        // A query that fails gives 1, while a database that could not be chosen or opened gave 2
        // above.
        return kNothingFound;
    }
}
