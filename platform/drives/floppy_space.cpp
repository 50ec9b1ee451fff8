// SPDX-License-Identifier: MIT
#include "platform/drives/floppy_space.h"

#include <algorithm>
#include <iterator>

namespace {

// DOS's own formats: 512-byte sectors, one boot sector, two FATs.
struct FloppyFormat {
    uint32_t totalSectors;
    uint32_t sectorsPerCluster;
    uint32_t sectorsPerFat;
    uint32_t rootEntries;
};

constexpr uint32_t kSectorBytes = 512, kEntryBytes = 32;

// Ordered from smallest to largest: smallestFloppyFreeBytes takes the first that fits and
// largestFloppyDataBytes the last.
constexpr FloppyFormat kFloppyFormats[] = {
    {720, 2, 2, 112},   // 360 KB
    {1440, 2, 3, 112},  // 720 KB
    {2400, 1, 7, 224},  // 1.2 MB
    {2880, 1, 9, 224},  // 1.44 MB
    {5760, 2, 9, 240},  // 2.88 MB
};

uint64_t clusterBytes(const FloppyFormat& f) { return uint64_t{f.sectorsPerCluster} * kSectorBytes; }

uint64_t dataClusters(const FloppyFormat& f) {
    // Each root directory in the table fills whole sectors, so the division loses nothing. For 360
    // KB, 112 entries take 7 sectors, leaving 720 - 1 - 4 - 7 = 708 sectors, or 354 clusters.
    const uint32_t rootSectors = f.rootEntries * kEntryBytes / kSectorBytes;
    return (f.totalSectors - 1 - 2 * f.sectorsPerFat - rootSectors) / f.sectorsPerCluster;
}

// Rounds up: with 1024-byte clusters, 1025 bytes take two and an empty file none.
uint64_t clustersFor(uint64_t bytes, uint64_t cluster) { return (bytes + cluster - 1) / cluster; }

// A folder below the top one holds "." and ".." besides its entries, and takes a cluster even
// when it is empty.
uint64_t clustersUsed(const FolderUsage& usage, uint64_t cluster) {
    uint64_t clusters = 0;
    for (uint64_t size : usage.fileSizes) clusters += clustersFor(size, cluster);
    // With 1024-byte clusters, 30 entries and the two dot entries fill one cluster exactly; a 31st
    // entry takes a second.
    for (uint32_t entries : usage.subfolderEntries)
        clusters += clustersFor((uint64_t{entries} + 2) * kEntryBytes, cluster);
    return clusters;
}

}  // namespace

uint64_t largestFloppyDataBytes() {
    const FloppyFormat& largest = kFloppyFormats[std::size(kFloppyFormats) - 1];
    return dataClusters(largest) * clusterBytes(largest);
}

uint32_t largestFloppyRootEntries() {
    uint32_t most = 0;
    for (const FloppyFormat& format : kFloppyFormats) most = std::max(most, format.rootEntries);
    return most;
}

uint64_t smallestFloppyFreeBytes(const FolderUsage& usage) {
    if (usage.tooLarge) return 0;
    for (const FloppyFormat& format : kFloppyFormats) {
        // The root directory cannot grow, so 113 small files rule out the 360 KB and 720 KB
        // formats however few bytes they hold.
        if (usage.rootEntries > format.rootEntries) continue;
        const uint64_t used = clustersUsed(usage, clusterBytes(format));
        // The values are unsigned, so the fit is checked before subtracting. An exactly full
        // floppy also gives 0.
        if (used <= dataClusters(format)) return (dataClusters(format) - used) * clusterBytes(format);
    }
    return 0;
}
