// SPDX-License-Identifier: MIT
#include "platform/disk_images/flux/sector_assembly.h"

#include <algorithm>
#include <cstring>

namespace {

// PC floppies have two sides at most and a few more than 80 cylinders.
constexpr int kMostHeads = 2, kMostCylinders = 86, kMostSectorsPerTrack = 63;

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

void SectorAssembly::add(FoundSector sector) {
    const SectorId& id = sector.id;
    // An ID no PC floppy has (a copy protection's, or noise that passed its CRC) does not
    // make the disk larger.
    if (id.head >= kMostHeads || id.cylinder >= kMostCylinders || id.record == 0 || id.record > kMostSectorsPerTrack ||
        id.sizeCode > kLargestSizeCode)
        return;
    const Place place{id.cylinder, id.head, id.record, id.sizeCode};
    // A place counts once however many revolutions repeat it, so the size count weighs distinct
    // sectors. An ID whose data was bad counts as well.
    if (seen_.insert(place).second) ++sizeCodes_[id.sizeCode];
    if (sector.dataGood && !good_.contains(place)) good_.emplace(place, std::move(sector.data));
}

std::optional<SectorAssembly::Layout> SectorAssembly::layout() const {
    if (sizeCodes_.empty()) return std::nullopt;
    Layout layout;
    // The size claimed by the most sectors wins, so a few stray IDs of another size do not decide
    // the shape. On a tie the smaller code is taken, as the map is in ascending order and
    // max_element keeps the first.
    layout.sizeCode = std::max_element(sizeCodes_.begin(), sizeCodes_.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                      })->first;
    for (const Place& place : seen_) {
        const auto [cylinder, head, record, sizeCode] = place;
        if (sizeCode != layout.sizeCode) continue;
        // Cylinders and heads count from 0, hence the + 1; records count from 1, so the highest is
        // already the number per track.
        layout.cylinders = std::max(layout.cylinders, cylinder + 1);
        layout.heads = std::max(layout.heads, head + 1);
        layout.sectorsPerTrack = std::max(layout.sectorsPerTrack, int{record});
    }
    widenByBootSector(layout);
    return layout;
}

// A disk whose last cylinders gave no sector at all is still as long as its boot sector says,
// when that agrees with the IDs found; the sectors nobody found are then unreadable.
void SectorAssembly::widenByBootSector(Layout& layout) const {
    // The boot sector is cylinder 0, head 0, record 1, looked up in the winning size; without a
    // good copy the shape rests on the IDs alone.
    const auto boot = good_.find(Place{0, 0, 1, layout.sizeCode});
    if (boot == good_.end() || boot->second.size() < 512) return;
    const uint8_t* bpb = boot->second.data();
    if (u16(bpb + 11) != 128u << layout.sizeCode || u16(bpb + 24) != layout.sectorsPerTrack ||
        u16(bpb + 26) != layout.heads)
        return;
    // Never 0: the boot sector's fields matched a layout that has at least one head and one
    // record.
    const int trackSectors = layout.sectorsPerTrack * layout.heads;
    // Rounded up, so a partly used last cylinder counts: 2880 sectors at 18 * 2 a cylinder give
    // (2880 + 35) / 36 = 80. A total of 0 gives 0 and is turned away below.
    const int bpbCylinders = (u16(bpb + 19) + trackSectors - 1) / trackSectors;
    if (bpbCylinders == 0 || bpbCylinders > kMostCylinders) return;
    // The boot sector can only lengthen the disk; cylinders whose IDs were found beyond its total
    // stay.
    layout.cylinders = std::max(layout.cylinders, bpbCylinders);
    layout.fromBootSector = true;
}

const std::vector<uint8_t>* SectorAssembly::sector(int cylinder, int head, int record, uint8_t sizeCode) const {
    // Without this test the casts would wrap, and cylinder 256 would be answered with cylinder 0's
    // data.
    if (cylinder < 0 || cylinder > 255 || head < 0 || head > 255 || record < 0 || record > 255) return nullptr;
    const auto found = good_.find(
        Place{static_cast<uint8_t>(cylinder), static_cast<uint8_t>(head), static_cast<uint8_t>(record), sizeCode});
    return found == good_.end() ? nullptr : &found->second;
}

std::optional<SectorImage> SectorAssembly::image() const {
    const std::optional<Layout> found = layout();
    if (!found) return std::nullopt;
    const uint32_t sectorSize = 128u << found->sizeCode;
    const uint32_t perTrack = static_cast<uint32_t>(found->sectorsPerTrack);
    const uint32_t count = static_cast<uint32_t>(found->cylinders * found->heads) * perTrack;
    if (!validSectorLayout(sectorSize, count)) return std::nullopt;
    SectorImage image(sectorSize, count);
    for (const auto& [place, data] : good_) {
        const auto [cylinder, head, record, sizeCode] = place;
        if (sizeCode != found->sizeCode) continue;
        // Logical order runs through a track's records, then the heads, then the cylinders: with 2
        // heads and 18 sectors, cylinder 1, head 0, record 1 is (1 * 2 + 0) * 18 + 0 = 36. The
        // index stays below count because every good place was also seen, and the layout spans all
        // seen places of this size.
        const uint32_t index =
            (uint32_t{cylinder} * static_cast<uint32_t>(found->heads) + head) * perTrack + (record - 1u);
        std::memcpy(image.sector(index), data.data(), sectorSize);
        image.markReadable(index);
    }
    return image;
}
