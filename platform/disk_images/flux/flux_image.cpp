// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/flux_image.h"

#include <algorithm>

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

std::vector<FoundSector> sectorsOf(const FluxTrack& track) {
    const double cell = estimateCellLength(track.intervals.data(), track.intervals.size());
    return findMfmSectors(recoverCells(track.intervals.data(), track.intervals.size(), cell));
}

FluxDecoding because(std::string reason) { return FluxDecoding{std::nullopt, std::move(reason)}; }

FluxDecoding decodeTracks(const FluxLayout& layout, TrackFeed readTrack) {
    // Track 0 first: a file with no MFM there is no PC disk, and is told so without
    // decoding the rest.
    const FluxTrack first = readTrack(0, 0);
    if (!first.present) return because("the flux image has no track 0");
    std::vector<FoundSector> found = sectorsOf(first);
    if (found.empty()) return because("no MFM sectors found on track 0");
    SectorAssembly assembly;
    for (FoundSector& sector : found) assembly.add(std::move(sector));
    for (int cylinder = 0; cylinder < layout.cylinders; ++cylinder) {
        for (int head = 0; head < layout.heads; ++head) {
            if (cylinder == 0 && head == 0) continue;
            const FluxTrack track = readTrack(cylinder, head);
            if (!track.present) continue;
            for (FoundSector& sector : sectorsOf(track)) assembly.add(std::move(sector));
        }
    }
    std::optional<SectorImage> image = assembly.image();
    if (!image) return because("the MFM sectors found make no PC disk");
    return FluxDecoding{std::move(image), {}};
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
