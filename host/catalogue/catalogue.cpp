// SPDX-License-Identifier: MIT
#include "host/catalogue/catalogue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "host/catalogue/catalogue_formats.h"
#include "platform/documents/staging/atomic_file.h"
#include "platform/drives/disk_image.h"
#include "platform/drives/drive_map.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/interpreter/critical_error.h"
#include "platform/posix/unique_fd.h"
#include "program/state/app_state.h"

namespace {

struct OpenCatalogue {
    std::string path;
    CatalogueFormat format = CatalogueFormat::csv;
    std::vector<CatalogueRow> unwritten;  // rows a failed write left out, for the next write
    bool kept = true;
};

std::optional<OpenCatalogue>& catalogue() {
    static std::optional<OpenCatalogue> open;
    return open;
}

// The file's text; empty for one that is not there yet. The reason when it cannot be read.
std::optional<std::string> readExisting(const std::string& path, std::string& text) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        if (errno == ENOENT) return std::nullopt;
        return path + ": " + std::strerror(errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return path + " is not a file";
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd.get(), buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    if (got < 0) return path + ": " + std::strerror(errno);
    return std::nullopt;
}

const char* formatName(CatalogueFormat format) {
    switch (format) {
        case CatalogueFormat::csv: return "CSV";
        case CatalogueFormat::jsonl: return "JSON Lines";
        case CatalogueFormat::html: return "HTML";
    }
    return "";
}

// Whoever else adds to the catalogue (another session at the same time) waits while a row is
// added: the file is read, added to and replaced under the lock on its folder, so that no
// session's rows are lost to another's replacement.
UniqueFd lockFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::flock(fd.get(), LOCK_EX);
    return fd;
}

// Replaces the file by what it holds now with the unwritten rows added; the reason when it
// cannot be, empty when it is done.
std::string writeUnwrittenRows(const OpenCatalogue& open) {
    std::string text;
    if (auto error = readExisting(open.path, text)) return *error;
    if (!isCatalogue(open.format, text)) return open.path + " is no catalogue any more; it is left alone";
    for (const CatalogueRow& row : open.unwritten) text = withRowAdded(open.format, text, row);
    try {
        escp::AtomicFile file(open.path);
        std::fwrite(text.data(), 1, text.size(), file.stream());
        file.commit();
    } catch (const std::runtime_error& failure) {
        return failure.what();
    }
    return {};
}

void addRow(const CatalogueRow& row) {
    std::optional<OpenCatalogue>& open = catalogue();
    if (!open) return;
    open->unwritten.push_back(row);
    const UniqueFd lock = lockFolderOf(open->path);
    if (const std::string error = writeUnwrittenRows(*open); !error.empty()) {
        // The rows wait for the next write: one that gets through has them all.
        if (open->kept) addExitNote("catalogue: " + error);
        open->kept = false;
        return;
    }
    open->unwritten.clear();
}

}  // namespace

std::string openCatalogue(const std::string& path) {
    const std::optional<CatalogueFormat> format = catalogueFormatOf(path);
    if (!format) return "--catalog=" + path + ": the name must end in .csv, .jsonl or .html";
    std::string text;
    if (auto error = readExisting(path, text)) return "catalogue " + *error;
    if (!isCatalogue(*format, text))
        return "catalogue " + path + " is not one of quorvex's " + formatName(*format) +
               " catalogues; it is left alone";
    try {
        escp::AtomicFile probe(path);  // removed again unless committed
    } catch (const std::runtime_error& failure) {
        return std::string("catalogue: ") + failure.what();
    }
    catalogue() = OpenCatalogue{path, *format, {}, true};
    return {};
}

void cataloguePrintRun() {
    if (!catalogue() || AppState.blankLabels == 1) return;
    const char letter = AppState.readDrive == "B:" ? 'B' : 'A';
    const DiskRef disk = driveDisk(letter);
    // An empty drive (a stack worked through) is named by its letter.
    const std::string source =
        disk.hostPath.empty() ? std::string(1, letter) + ":" : packedSourceName(disk.hostPath, disk.member);
    const DriveReading reading = readDriveRootAsStored(letter);
    addRow(reading.fault == DriveFault::none ? catalogueRowOf(source, reading.listing)
                                             : unreadDiskRow(source, criticalErrorMessage(reading.fault, letter)));
}

void catalogueUnreadDisk(const std::string& source, const std::string& reason) {
    addRow(unreadDiskRow(source, reason));
}

bool catalogueKept() { return !catalogue() || catalogue()->kept; }

void closeCatalogue() { catalogue().reset(); }
