// SPDX-License-Identifier: MIT
#include "platform/drives/foreign_drive.h"

#include <algorithm>

#include "platform/drives/short_names.h"

namespace {

// Names come back in the order of entries, so index i fits both lists. An alias depends on the
// other names in the folder, so pass the whole folder, not a part of it.
std::vector<std::string> shortNamesOf(const std::vector<ForeignEntry>& entries) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const ForeignEntry& e : entries) names.push_back(e.name);
    return assignShortNames(names);
}

// An unknown time leaves the entry's date and time at their defaults.
void setDosStamp(DirectoryEntry& entry, const ForeignTime& time) {
    if (!time.known()) return;
    // A DOS date counts years from 1980 in seven bits, hence 1980 to 2107; a file from 1975 is
    // listed under 1980 with its month and day kept.
    const int year = std::clamp(time.year, 1980, 2107);
    entry.date = packDosDate(year, std::clamp(time.month, 1, 12), std::clamp(time.day, 1, 31));
    entry.time =
        packDosTime(std::clamp(time.hour, 0, 23), std::clamp(time.minute, 0, 59), std::clamp(time.second, 0, 59));
}

DirectoryEntry dosEntry(const std::string& name11, const ForeignEntry& foreign) {
    DirectoryEntry entry;
    entry.name = name11.substr(0, 8);
    entry.extension = name11.substr(8, 3);
    entry.directory = foreign.folder;
    // The minimum is taken in 64 bits before the cast: 5 GiB is listed as 4294967295, where a bare
    // cast would wrap to 1 GiB.
    entry.size = foreign.folder ? 0 : static_cast<uint32_t>(std::min<uint64_t>(foreign.size, UINT32_MAX));
    setDosStamp(entry, foreign.modified);
    entry.originalName = foreign.name;
    return entry;
}

// The folder whose DOS name is name11 among entries; null when there is none.
const ForeignEntry* findFolder(const std::vector<ForeignEntry>& entries, const std::string& name11) {
    // Worked out anew by the same rule as the listing, so an alias shown there finds its folder
    // again here.
    const std::vector<std::string> names = shortNamesOf(entries);
    for (size_t i = 0; i < entries.size(); ++i)
        if (names[i] == name11 && entries[i].folder) return &entries[i];
    return nullptr;
}

}  // namespace

DriveReading listForeignDisk(const ForeignDisk& disk, const std::vector<std::string>& directoryPath) {
    // Walks down the tree by pointer into disk, copying no folder.
    const std::vector<ForeignEntry>* folder = &disk.root;
    ForeignEntry self;
    self.folder = true;
    for (const std::string& name11 : directoryPath) {
        if (name11 == ".          ") continue;
        const ForeignEntry* sub = findFolder(*folder, name11);
        if (sub == nullptr) return driveFault(DriveFault::pathNotFound);
        // After the loop, self holds the date of the folder being listed, for its dot entries.
        self.modified = sub->modified;
        folder = &sub->children;
    }
    DriveReading reading;
    DiskListing& listing = reading.listing;
    listing.system = disk.system;
    if (!directoryPath.empty()) {
        // A subdirectory begins with its own two entries, as on a DOS disk.
        listing.entries.push_back(dosEntry(".          ", self));
        listing.entries.push_back(dosEntry("..         ", self));
    }
    const std::vector<std::string> names = shortNamesOf(*folder);
    for (size_t i = 0; i < folder->size(); ++i) listing.entries.push_back(dosEntry(names[i], (*folder)[i]));
    listing.freeBytes = disk.freeBytes;
    listing.label = dosLabelOf(disk.volumeName);
    // A volume name that is empty or only blanks gives no label.
    listing.hasLabel = !listing.label.empty();
    return reading;
}
