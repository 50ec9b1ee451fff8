// SPDX-License-Identifier: MIT
#include "host/catalogue/survey/disk_files.h"

#include "platform/cp437/cp437_unicode.h"

namespace {

// Cuts the padding at the end only; text of nothing but spaces becomes empty.
std::string trimmed(const std::string& text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Names are compared with their padding to eight characters. Following these entries would lead
// back to the same folder or its parent.
bool isDotEntry(const DirectoryEntry& entry) { return entry.name == ".       " || entry.name == "..      "; }

class FolderWalk {
public:
    explicit FolderWalk(const FolderReader& readFolder) : readFolder_(readFolder) {}

    // Goes depth first, so a folder's row comes just before those of its contents. `path` holds
    // the raw names for the reader and `dosPath` the text to show, such as "\GAMES\PLAY.EXE".
    void add(const DiskListing& listing, std::vector<std::string>& path, const std::string& dosPath) {
        for (const DirectoryEntry& entry : listing.entries) {
            // The limit is for the whole disk, as all levels add to one list.
            if (isDotEntry(entry) || files.size() >= kMostCatalogueFiles) continue;
            const std::string name = listedNameOf(entry);
            CatalogueFile file{dosPath + "\\" + name,
                               name,
                               entry.originalName.empty() ? name : wellFormedUtf8(entry.originalName),
                               entry.size,
                               entry.date == 0 ? std::string() : isoDateTimeOf(entry.date, entry.time),
                               entry.directory};
            files.push_back(file);
            // A folder at the depth limit is listed but not entered, which also ends the walk
            // where damaged folders lead in a circle.
            if (entry.directory && path.size() < kDeepestCatalogueFolder) descend(entry, path, file.path);
        }
    }

    std::vector<CatalogueFile> files;

private:
    void descend(const DirectoryEntry& entry, std::vector<std::string>& path, const std::string& dosPath) {
        path.push_back(entry.name + entry.extension);
        const DriveReading reading = readFolder_(path);
        // A folder that cannot be read keeps its own row and the walk goes on.
        if (reading.fault == DriveFault::none) add(reading.listing, path, dosPath);
        // Restores the path for the next entry beside this folder.
        path.pop_back();
    }

    const FolderReader& readFolder_;
};

}  // namespace

// "README  " with "TXT" gives "README.TXT"; an empty extension gives no dot.
std::string listedNameOf(const DirectoryEntry& entry) {
    const std::string extension = trimmed(entry.extension);
    return cp437::utf8OfCp437(trimmed(entry.name) + (extension.empty() ? "" : "." + extension));
}

std::vector<CatalogueFile> filesOfDisk(const DiskListing& root, const FolderReader& readFolder) {
    FolderWalk walk(readFolder);
    std::vector<std::string> path;
    walk.add(root, path, "");
    return walk.files;
}
