// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/flux_disk.h"

#include <cstring>

#include "platform/disk_images/flux/amiga_sector_assembly.h"
#include "platform/disk_images/flux/sector_assembly.h"
#include "platform/disk_images/flux_signature.h"

namespace {

// Serves a flux image as numbered sectors, decoding tracks only when a read needs them. Track 0
// decides between a PC and an Amiga disk; the base class then keeps the flags of decoded tracks
// and the order of attempts, while the derived classes turn an index into a track, decode that
// track and look sectors up. Tracks are numbered cylinder * 2 + head throughout, even for
// one-sided images. A sector not found on its own track makes the whole disk be decoded once
// before the read fails.
constexpr int kAmigaTracks = 160;

class PcFluxDisk : public FluxDisk {
public:
    PcFluxDisk(TrackCells tracks, std::vector<FoundSector> trackZero) : FluxDisk(std::move(tracks)) {
        for (FoundSector& sector : trackZero) assembly_.add(std::move(sector));
        markDecoded(0);
        // This reaches addTrack, which is virtual: it works here because the base and assembly_
        // are already built, but would not from the base's constructor.
        if (layout().heads > 1) decodeTrack(1);
        shape_ = assembly_.layout();
        // Without a boot sector's word the shape depends on the sectors found, so all tracks are
        // decoded before it is settled. It is not changed after this constructor, so an index
        // keeps its meaning.
        if (shape_ && shape_->fromBootSector) return;
        decodeAll();
        shape_ = assembly_.layout();
    }
    // Nothing when the IDs make no disk a PC could read.
    bool valid() const { return shape_ && validSectorLayout(sectorSize(), sectorCount()); }
    // Needs shape_ to hold a value; open drops a disk that fails valid before anyone can ask. Size
    // code 2 gives 128 << 2 = 512 bytes.
    uint32_t sectorSize() const override { return 128u << shape_->sizeCode; }
    uint32_t sectorCount() const override {
        return static_cast<uint32_t>(shape_->cylinders * shape_->heads * shape_->sectorsPerTrack);
    }
    std::optional<SectorImage> decodeWhole(std::string& reason) override {
        decodeAll();
        std::optional<SectorImage> image = assembly_.image();
        if (!image) reason = "the MFM sectors found make no PC disk";
        return image;
    }

private:
    struct Place {
        int cylinder, head, record;
    };
    // Records count from 1. With 18 sectors a track and two heads, index 40 is track 2, so
    // cylinder 1, head 0, record 5.
    Place placeOf(uint32_t index) const {
        const int spt = shape_->sectorsPerTrack, onTrack = static_cast<int>(index % uint32_t(spt));
        const int track = static_cast<int>(index / uint32_t(spt));
        return {track / shape_->heads, track % shape_->heads, onTrack + 1};
    }
    // The shape may claim more cylinders or heads than the flux image holds; -1 marks such a
    // sector, and decodeTrack ignores it.
    int trackOf(uint32_t index) const override {
        const Place place = placeOf(index);
        if (place.cylinder >= layout().cylinders || place.head >= layout().heads) return -1;
        return place.cylinder * 2 + place.head;
    }
    const std::vector<uint8_t>* found(uint32_t index) const override {
        const Place place = placeOf(index);
        return assembly_.sector(place.cylinder, place.head, place.record, shape_->sizeCode);
    }
    void addTrack(int cylinder, int head) override {
        if (!tracks_.cells(cylinder, head, cells_)) return;
        for (FoundSector& sector : findMfmSectors(cells_)) assembly_.add(std::move(sector));
    }

    SectorAssembly assembly_;
    std::optional<SectorAssembly::Layout> shape_;
};

class AmigaFluxDisk : public FluxDisk {
public:
    AmigaFluxDisk(TrackCells tracks, std::vector<AmigaSector> trackZero) : FluxDisk(std::move(tracks)) {
        for (AmigaSector& sector : trackZero) assembly_.add(std::move(sector));
        markDecoded(0);
        // Taken once, from track 0, because the sector count and the index arithmetic below both
        // rest on it.
        perTrack_ = assembly_.sectorsPerTrack();
    }
    uint32_t sectorSize() const override { return kAmigaSectorBytes; }
    uint32_t sectorCount() const override { return static_cast<uint32_t>(kAmigaTracks * perTrack_); }
    // One missing sector refuses the whole image, though readSector still gives the others.
    std::optional<SectorImage> decodeWhole(std::string& reason) override {
        decodeAll();
        reason = assembly_.unreadable();
        if (!reason.empty()) return std::nullopt;
        return assembly_.image();
    }

private:
    int trackOf(uint32_t index) const override {
        const int track = static_cast<int>(index / uint32_t(perTrack_));
        return track / 2 < layout().cylinders && track % 2 < layout().heads ? track : -1;
    }
    const std::vector<uint8_t>* found(uint32_t index) const override {
        return assembly_.sector(static_cast<int>(index / uint32_t(perTrack_)),
                                static_cast<int>(index % uint32_t(perTrack_)));
    }
    void addTrack(int cylinder, int head) override {
        if (!tracks_.amigaCells(cylinder, head, cells_)) return;
        for (AmigaSector& sector : findAmigaSectors(cells_)) assembly_.add(std::move(sector));
    }

    AmigaSectorAssembly assembly_;
    int perTrack_ = 0;
};

FluxDisk::Opening because(std::string reason) { return FluxDisk::Opening{nullptr, std::move(reason)}; }

}  // namespace

// Two flags a cylinder whatever the number of heads, to match the track numbering. The count comes
// from the member tracks_, as the parameter has been moved from by then.
FluxDisk::FluxDisk(TrackCells tracks)
    : tracks_(std::move(tracks)), decoded_(size_t(tracks_.layout().cylinders) * 2, false) {}

FluxDisk::Opening FluxDisk::open(const uint8_t* data, size_t size) {
    if (isHfeVersion3(data, size)) return because("HFE version 3 images are not read, only version 1");
    if (!isHfe(data, size) && !isScp(data, size)) return because("not a flux image (neither HFE nor SCP)");
    TrackCells tracks(data, size);
    if (!tracks.layout().reason.empty()) return because(tracks.layout().reason);
    // Track 0 first: it tells a PC disk from an Amiga one, and a file with neither's MFM
    // there is told so without decoding the rest.
    CellStream cells;
    if (!tracks.cells(0, 0, cells)) return because("the flux image has no track 0");
    // Any PC sector settles the matter: tracks is moved into the disk, so a bad layout ends here
    // and the Amiga search is not tried.
    if (std::vector<FoundSector> found = findMfmSectors(cells); !found.empty()) {
        auto disk = std::make_unique<PcFluxDisk>(std::move(tracks), std::move(found));
        if (!disk->valid()) return because("the MFM sectors found make no PC disk");
        return Opening{std::move(disk), {}};
    }
    tracks.amigaCellsOfLast(cells);
    if (std::vector<AmigaSector> found = findAmigaSectors(cells); !found.empty())
        return Opening{std::make_unique<AmigaFluxDisk>(std::move(tracks), std::move(found)), {}};
    return because("no MFM sectors found on track 0");
}

void FluxDisk::markDecoded(int track) { decoded_[size_t(track)] = true; }

// The flag is set before decoding, so a track that yields nothing is not tried again.
void FluxDisk::decodeTrack(int track) {
    if (track < 0 || size_t(track) >= decoded_.size() || decoded_[size_t(track)]) return;
    decoded_[size_t(track)] = true;
    addTrack(track / 2, track % 2);
}

void FluxDisk::decodeAll() {
    if (allDecoded_) return;
    for (int cylinder = 0; cylinder < layout().cylinders; ++cylinder)
        for (int head = 0; head < layout().heads; ++head) decodeTrack(cylinder * 2 + head);
    allDecoded_ = true;
}

// out must have room for sectorSize() bytes. Sectors are filed by the numbers in their headers,
// not by where they were read, so one missing from its expected track may still turn up on
// another.
bool FluxDisk::readSector(uint32_t index, uint8_t* out) {
    if (index >= sectorCount()) return false;
    decodeTrack(trackOf(index));
    const std::vector<uint8_t>* data = found(index);
    if (data == nullptr && !allDecoded_) {
        decodeAll();
        data = found(index);
    }
    if (data == nullptr) return false;
    std::memcpy(out, data->data(), sectorSize());
    return true;
}

// True means that a read needs no more decoding, not that it will succeed: once all is decoded,
// even a missing sector counts. Before that, a sector missing from its decoded track gives false,
// since reading it would decode the rest.
bool FluxDisk::atHand(uint32_t index) const {
    if (index >= sectorCount()) return false;
    if (allDecoded_) return true;
    const int track = trackOf(index);
    return track >= 0 && decoded_[size_t(track)] && found(index) != nullptr;
}
