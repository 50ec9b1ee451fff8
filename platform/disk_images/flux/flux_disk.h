// SPDX-License-Identifier: MIT
// A flux image opened as the disk it holds, each track decoded when one of its sectors is
// first asked for. A directory listing needs only the boot sector, the FATs and the root
// directory, which every PC floppy keeps on cylinder 0, or an Amiga disk's boot and root
// blocks and a few more: most of the flux is never decoded.
//
// The disk's shape is known at open: a PC disk's from its cylinder 0 (the sectors found there
// and the boot sector, which must agree), an Amiga disk's from track 0 (11 sectors a track or
// 22). A PC disk whose boot sector does not give its shape is decoded whole at open, and its
// shape taken from every track, as a whole decoding takes it. A sector not found on its own
// track may lie on another (a disk read with a drive that steps otherwise): every track is then
// decoded before it is called unreadable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk_images/flux/track_cells.h"
#include "platform/disk_images/sector_image.h"

class FluxDisk {
public:
    struct Opening {
        std::unique_ptr<FluxDisk> disk;
        std::string reason;  // when there is no disk, why: "no MFM sectors found on track 0"
    };
    // The data stays where it is while the disk is read.
    static Opening open(const uint8_t* data, size_t size);
    virtual ~FluxDisk() = default;

    virtual uint32_t sectorSize() const = 0;
    virtual uint32_t sectorCount() const = 0;
    // False for a sector no track gave whole.
    bool readSector(uint32_t index, uint8_t* out);
    // Whether reading that sector costs no more decoding.
    bool atHand(uint32_t index) const;
    // Every track decoded, then the disk as the sectors found on all of them make it; nothing
    // when they make none, reason then says why.
    virtual std::optional<SectorImage> decodeWhole(std::string& reason) = 0;

protected:
    explicit FluxDisk(TrackCells tracks);
    // The track (cylinder * 2 + head) where that sector lies, -1 when the file has no such track.
    virtual int trackOf(uint32_t index) const = 0;
    virtual const std::vector<uint8_t>* found(uint32_t index) const = 0;
    // Decodes that track and adds what it holds.
    virtual void addTrack(int cylinder, int head) = 0;
    void decodeTrack(int track);
    // A track whose sectors came with the disk's opening.
    void markDecoded(int track);
    // In a whole decoding's order: track 0, then each cylinder's sides.
    void decodeAll();
    const FluxLayout& layout() const { return tracks_.layout(); }

    TrackCells tracks_;
    CellStream cells_;  // of the track being decoded, kept for the next

private:
    std::vector<bool> decoded_;  // by track
    bool allDecoded_ = false;
};
