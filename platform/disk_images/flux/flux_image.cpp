// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/flux_image.h"

#include <algorithm>

#include "platform/disk_images/flux/amiga_sector_assembly.h"
#include "platform/disk_images/flux/clock_recovery.h"
#include "platform/disk_images/flux/hfe_container.h"
#include "platform/disk_images/flux/scp_container.h"
#include "platform/disk_images/flux/sector_assembly.h"

namespace {

using TrackReader = FluxTrack (*)(const uint8_t*, size_t, int, int, size_t);

// A track of more flux than forty revolutions of a high-density disk is cut there; and a file
// whose track table points many tracks at the same bytes gets no more decoding in all than
// a file of that size can honestly hold (an HFE byte holds under three transitions).
constexpr size_t kMostIntervalsPerTrack = size_t{4} << 20;
constexpr size_t kIntervalsPerFileByte = 4;

// The tracks one after the other, each within what is left of the file's allowance.
class TrackFeed {
public:
    TrackFeed(const uint8_t* data, size_t size, TrackReader readTrack)
        : data_(data), size_(size), readTrack_(readTrack), left_(size * kIntervalsPerFileByte) {}
    FluxTrack operator()(int cylinder, int head) {
        FluxTrack track = readTrack_(data_, size_, cylinder, head, std::min(left_, kMostIntervalsPerTrack));
        left_ -= std::min(left_, track.intervals.size());
        return track;
    }

private:
    const uint8_t* data_;
    size_t size_;
    TrackReader readTrack_;
    size_t left_;
};

std::vector<uint8_t> cellsOf(const std::vector<uint32_t>& intervals) {
    const double cell = estimateCellLength(intervals.data(), intervals.size());
    return recoverCells(intervals.data(), intervals.size(), cell);
}

// A loop of cells played on past its start as far as one Amiga sector: the Amiga writes a
// track from wherever the head is, so the loop's start may cut a sector in two.
std::vector<uint8_t> amigaCellsOf(const FluxTrack& track) {
    if (!track.loops || track.intervals.empty()) return cellsOf(track.intervals);
    std::vector<uint32_t> intervals = track.intervals;
    intervals.push_back(track.cellsAfterLast + intervals.front());
    uint64_t played = intervals.back();
    for (size_t i = 1; i < track.intervals.size() && played < kAmigaSectorCells; ++i) {
        intervals.push_back(track.intervals[i]);
        played += track.intervals[i];
    }
    return cellsOf(intervals);
}

FluxDecoding because(std::string reason) { return FluxDecoding{std::nullopt, std::move(reason)}; }

// Track 0's sectors, then those findSectors finds on every other track, into assembly.
template <class Sector, class Assembly, class FindSectors>
void assembleTracks(const FluxLayout& layout, TrackFeed& readTrack, std::vector<Sector> trackZero, Assembly& assembly,
                    FindSectors findSectors) {
    const auto addAll = [&assembly](std::vector<Sector> found) {
        for (Sector& sector : found) assembly.add(std::move(sector));
    };
    addAll(std::move(trackZero));
    for (int cylinder = 0; cylinder < layout.cylinders; ++cylinder) {
        for (int head = 0; head < layout.heads; ++head) {
            if (cylinder == 0 && head == 0) continue;
            const FluxTrack track = readTrack(cylinder, head);
            if (track.present) addAll(findSectors(track));
        }
    }
}

FluxDecoding pcDisk(const FluxLayout& layout, TrackFeed& readTrack, std::vector<FoundSector> trackZero) {
    SectorAssembly assembly;
    assembleTracks(layout, readTrack, std::move(trackZero), assembly,
                   [](const FluxTrack& track) { return findMfmSectors(cellsOf(track.intervals)); });
    std::optional<SectorImage> image = assembly.image();
    if (!image) return because("the MFM sectors found make no PC disk");
    return FluxDecoding{std::move(image), {}};
}

FluxDecoding amigaDisk(const FluxLayout& layout, TrackFeed& readTrack, std::vector<AmigaSector> trackZero) {
    AmigaSectorAssembly assembly;
    assembleTracks(layout, readTrack, std::move(trackZero), assembly,
                   [](const FluxTrack& track) { return findAmigaSectors(amigaCellsOf(track)); });
    std::string unreadable = assembly.unreadable();
    if (!unreadable.empty()) return because(std::move(unreadable));
    return FluxDecoding{assembly.image(), {}};
}

FluxDecoding decodeTracks(const FluxLayout& layout, TrackFeed readTrack) {
    // Track 0 first: it tells a PC disk from an Amiga one, and a file with neither's MFM
    // there is told so without decoding the rest.
    const FluxTrack first = readTrack(0, 0);
    if (!first.present) return because("the flux image has no track 0");
    std::vector<FoundSector> found = findMfmSectors(cellsOf(first.intervals));
    if (!found.empty()) return pcDisk(layout, readTrack, std::move(found));
    std::vector<AmigaSector> amiga = findAmigaSectors(amigaCellsOf(first));
    if (!amiga.empty()) return amigaDisk(layout, readTrack, std::move(amiga));
    return because("no MFM sectors found on track 0");
}

}  // namespace

FluxDecoding decodeFluxImage(const uint8_t* data, size_t size) {
    if (isHfeVersion3(data, size)) return because("HFE version 3 images are not read, only version 1");
    const bool hfe = isHfe(data, size);
    if (!hfe && !isScp(data, size)) return because("not a flux image (neither HFE nor SCP)");
    const FluxLayout layout = hfe ? hfeLayout(data, size) : scpLayout(data, size);
    if (!layout.reason.empty()) return because(layout.reason);
    return decodeTracks(layout, TrackFeed(data, size, hfe ? hfeTrack : scpTrack));
}
