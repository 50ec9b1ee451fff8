// SPDX-License-Identifier: MIT
// The sizes of the raw images of floppies whose file systems carry no signature (Commodore,
// Apple II, CP/M, Acorn DFS): in an archive, a member of such a size is taken for a disk.
#pragma once

#include <cstdint>

bool isSignaturelessFloppySize(uint64_t size);
