// SPDX-License-Identifier: MIT
// HxC's HFE images (version 1, "HXCPICFE"): a 512-byte header, a table of where each
// cylinder's track lies, and the tracks as bit cells, both sides' bytes interleaved in
// blocks of 256, each byte's cells from its lowest bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/disk_images/flux/flux_track.h"
#include "platform/disk_images/flux_signature.h"

FluxLayout hfeLayout(const uint8_t* data, size_t size);
// The cells of a track, in track.cells (what track held goes, its memory stays for the next),
// as far as they may hold mostTransitions.
void hfeTrack(const uint8_t* data, size_t size, int cylinder, int head, size_t mostTransitions, FluxTrack& track);
