// SPDX-License-Identifier: MIT
#include "host/catalogue/catalogue.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "host/catalogue/catalogue_file.h"
#include "host/catalogue/catalogue_formats.h"
#include "host/catalogue/store/catalogue_store.h"
#include "host/catalogue/survey/disk_files.h"
#include "host/catalogue/survey/hash_prefetch.h"
#include "host/dat/dat_file.h"
#include "platform/documents/staging/atomic_file.h"
#include "platform/drives/disk_image.h"
#include "platform/drives/disk_title.h"
#include "platform/drives/drive_map.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/interpreter/critical_error.h"
#include "platform/machine/virtual_pc.h"
#include "program/state/app_state.h"

namespace {

// Collects a row for each disk read and passes it to every open catalogue, whether a file or a
// database. openCatalogue and catalogueReadDats fill the one shared Catalogues object, and
// catalogueWorkAhead comes after them because it looks at what they opened. cataloguePrintRun then
// reads the drive's root, adds files, hashes and title where a catalogue wants them, and hands the
// row to addRow. Write failures do not stop the session: they leave an exit note and turn off the
// kept flag that catalogueKept reports.
struct OpenCatalogue {
    std::string path;
    CatalogueFormat format = CatalogueFormat::csv;
    std::vector<CatalogueRow> unwritten;  // rows a failed write left out, for the next write
    bool kept = true;
};

// kept turns false at the first row the store fails to record and stays so.
struct OpenDatabase {
    std::string target;
    std::unique_ptr<CatalogueStore> store;
    bool kept = true;
};

// Every catalogue the session writes: files of the three formats and databases.
struct Catalogues {
    std::vector<OpenCatalogue> files;
    std::vector<OpenDatabase> databases;
    std::unique_ptr<HashPrefetch> hashing;  // the batch's images hashed ahead
    DatIndex dats;
    // The hashes of the disk last asked for: its title and its row need them both.
    std::optional<std::pair<DiskRef, std::optional<ImageHashes>>> lastHashed;
    // Databases record the hashes and DATs find a game by them. With neither, surveyDisk and
    // catalogueWorkAhead skip the hashing.
    bool hashes() const { return !databases.empty() || !dats.empty(); }
    bool empty() const { return files.empty() && databases.empty(); }
};

Catalogues& catalogues() {
    static Catalogues open;
    return open;
}

void addFileRow(OpenCatalogue& open, const CatalogueRow& row) {
    // The row joins the queue before the write, so a failure cannot lose it: after two failed
    // writes, the third attempt carries three rows.
    open.unwritten.push_back(row);
    if (const std::string error = addCatalogueRows(open.path, open.format, open.unwritten); !error.empty()) {
        // The rows wait for the next write: one that gets through has them all.
        if (open.kept) addExitNote("catalogue: " + error);
        // This stays false even if a later write brings the waiting rows in, so a file leaves one
        // note at most and catalogueKept() still reports the failure.
        open.kept = false;
        return;
    }
    open.unwritten.clear();
}

// Unlike a file's rows, one that the database fails to record is not queued for another try.
void addDatabaseRow(OpenDatabase& open, const CatalogueRow& row, const std::optional<SourceStamp>& stamp) {
    try {
        open.store->record(row, stamp);
    } catch (const SqlError& failure) {
        if (open.kept) addExitNote("catalogue " + open.target + ": " + failure.what());
        open.kept = false;
    }
}

// The host file as it stands, for --resume; none for a folder or a device.
std::optional<SourceStamp> stampOf(const std::string& hostPath) {
    struct stat info {};
    if (hostPath.empty() || ::stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // The time becomes a single count of nanoseconds: 2 s and 5 ns give 2000000005. The cast comes
    // before the multiplication so that the product is computed in 64 bits.
    return SourceStamp{static_cast<uint64_t>(info.st_size),
                       static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void addRow(const CatalogueRow& row, const std::string& hostPath) {
    Catalogues& open = catalogues();
    for (OpenCatalogue& file : open.files) addFileRow(file, row);
    // The stamp goes to databases only, so with none open the host file is not examined.
    if (open.databases.empty()) return;
    const std::optional<SourceStamp> stamp = stampOf(hostPath);
    for (OpenDatabase& database : open.databases) addDatabaseRow(database, row, stamp);
}

bool listsFiles() {
    const Catalogues& open = catalogues();
    return !open.databases.empty() || std::any_of(open.files.begin(), open.files.end(), [](const OpenCatalogue& file) {
        return file.format == CatalogueFormat::html;
    });
}

// Remembers one disk. The returned reference points into that memory, so it holds only until
// another disk is asked for or the catalogues are closed.
const std::optional<ImageHashes>& hashesOf(const DiskRef& disk) {
    Catalogues& open = catalogues();
    if (open.lastHashed && open.lastHashed->first == disk) return open.lastHashed->second;
    // Without catalogueWorkAhead there is no prefetch yet; one with no paths is made here and kept
    // for later disks.
    if (!open.hashing) open.hashing = std::make_unique<HashPrefetch>(std::vector<std::string>{}, 1);
    open.lastHashed.emplace(disk, open.hashing->take(disk, &pc().imageHelper));
    return open.lastHashed->second;
}

// The game a DAT names the disk by; empty for none.
std::string datTitleOf(const DiskRef& disk) {
    const std::optional<ImageHashes>& hashes = hashesOf(disk);
    if (!hashes || catalogues().dats.empty()) return {};
    return catalogues().dats.gameOf(*hashes).value_or("");
}

// The whole disk for a database or a page: every folder's files, and for a database or the
// DATs the image's hashes and its game.
void surveyDisk(char letter, const DiskRef& disk, const DiskListing& root, CatalogueRow& row) {
    // Going through every folder is left out when only .csv or .jsonl files are open, as neither
    // takes the file list.
    if (listsFiles())
        row.files = filesOfDisk(
            root, [letter](const std::vector<std::string>& path) { return readDriveDirectory(letter, path); });
    if (!catalogues().hashes()) return;
    row.hashes = hashesOf(disk);
    if (catalogues().dats.empty() || !row.hashes) return;
    // datTitleOf asks for the hashes of the same disk again and gets them from lastHashed, without
    // a second hashing.
    row.title = wellFormedUtf8(datTitleOf(disk));
    row.inDat = !row.title.empty();
}

}  // namespace

// An empty string means the catalogue was taken. Database names are sorted out first, since
// catalogueFormatOf covers only the file formats.
std::string openCatalogue(const std::string& path) {
    if (isCatalogueDatabase(path)) {
        std::string refusal;
        auto store = CatalogueStore::open(path, refusal);
        if (!store) return "catalogue " + refusal;
        catalogues().databases.push_back(OpenDatabase{path, std::move(store), true});
        return {};
    }
    const std::optional<CatalogueFormat> format = catalogueFormatOf(path);
    if (!format) return "--catalog=" + path + ": the name must end in .csv, .jsonl, .html, .sqlite or .db";
    if (const std::string refusal = catalogueFileRefusal(path, *format); !refusal.empty())
        return "catalogue " + refusal;
    try {
        escp::AtomicFile probe(path);  // removed again unless committed
    } catch (const std::runtime_error& failure) {
        return std::string("catalogue: ") + failure.what();
    }
    catalogues().files.push_back(OpenCatalogue{path, *format, {}, true});
    return {};
}

void cataloguePrintRun() {
    if (catalogues().empty() || AppState.blankLabels == 1) return;
    const char letter = AppState.readDrive == "B:" ? 'B' : 'A';
    const DiskRef disk = driveDisk(letter);
    // An empty drive (a stack worked through) is named by its letter.
    const std::string source =
        disk.hostPath.empty() ? std::string(1, letter) + ":" : packedSourceName(disk.hostPath, disk.member);
    const DriveReading reading = readDriveRootAsStored(letter);
    if (reading.fault != DriveFault::none) {
        // A disk that cannot be read still gets a row, with the drive's error message as the
        // reason and no survey.
        addRow(unreadDiskRow(source, criticalErrorMessage(reading.fault, letter)), disk.hostPath);
        return;
    }
    CatalogueRow row = catalogueRowOf(source, reading.listing);
    surveyDisk(letter, disk, reading.listing, row);
    addRow(row, disk.hostPath);
}

void catalogueUnreadDisk(const std::string& source, const std::string& reason) {
    // There is no host path to pass on, so stampOf gives nothing and a database gets the row
    // without a stamp.
    addRow(unreadDiskRow(source, reason), {});
}

bool catalogueHoldsUnchanged(const std::string& source, const std::string& hostPath) {
    const std::optional<SourceStamp> stamp = stampOf(hostPath);
    // A folder, a device or a missing file has no stamp and so never counts as unchanged.
    if (!stamp) return false;
    for (OpenDatabase& database : catalogues().databases) {
        try {
            if (database.store->holdsUnchanged(wellFormedUtf8(source), *stamp)) return true;
        } catch (const SqlError&) {
            // A catalogue that cannot say labels the disk again.
        }
    }
    return false;
}

std::string catalogueReadDats(const std::vector<std::string>& paths) {
    // Stops at the first file with an error. Games from the files before it stay added, but the
    // disk namer is not set.
    for (const std::string& path : paths) {
        std::string error;
        const std::vector<DatRom> roms = readDatFile(path, error);
        if (!error.empty()) return error;
        catalogues().dats.add(roms);
    }
    setDiskNamer(datTitleOf);
    return {};
}

void catalogueWorkAhead(const std::vector<std::string>& paths, unsigned jobs) {
    // hashes() looks at the databases and DATs opened so far, so those have to be in place before
    // this call.
    if (!catalogues().hashes()) return;
    catalogues().hashing = std::make_unique<HashPrefetch>(paths, jobs);
}

bool catalogueKept() {
    for (const OpenCatalogue& file : catalogues().files)
        if (!file.kept) return false;
    for (const OpenDatabase& database : catalogues().databases)
        if (!database.kept) return false;
    return true;
}

// The fresh object replaces everything at once: stores, prefetch, DATs, the remembered hashes and
// rows still waiting for a write.
void closeCatalogue() { catalogues() = Catalogues{}; }
