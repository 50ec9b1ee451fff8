// SPDX-License-Identifier: MIT
// SuperCard Pro images ("SCP", as Greaseweazle writes them too): a 16-byte header, a table
// of where each track's header lies (track cylinder * 2 + side), and per track the
// revolutions read, each a run of 16-bit big-endian flux times (0: add 65536 to the next).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/disk_images/flux/flux_track.h"
#include "platform/disk_images/flux_signature.h"

FluxLayout scpLayout(const uint8_t* data, size_t size);
// Every revolution of the track, one after the other, in the file's ticks, into track (what it
// held goes, its memory stays for the next).
void scpTrack(const uint8_t* data, size_t size, int cylinder, int head, size_t mostTransitions, FluxTrack& track);
