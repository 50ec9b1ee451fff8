// SPDX-License-Identifier: MIT
#include "platform/disk_images/sector_containers.h"

#include <array>

#include "platform/disk_images/diskcopy_image.h"
#include "platform/disk_images/msa_image.h"
#include "platform/disk_images/two_img_image.h"

namespace {

using Unwrapper = UnwrappedSectors (*)(const uint8_t*, size_t);

// Tried in this order, and the first reader to claim the bytes settles the answer.
constexpr std::array<Unwrapper, 3> kUnwrappers{unwrapDiskCopy, unwrapMsaImage, unwrapTwoImg};

}  // namespace

UnwrappedSectors unwrapSectorContainer(const uint8_t* data, size_t size) {
    for (const Unwrapper unwrap : kUnwrappers) {
        UnwrappedSectors result = unwrap(data, size);
        // A damaged verdict ends the search too, so its reason reaches the caller.
        if (result.verdict != ContainerVerdict::none) return result;
    }
    return {};
}

bool mayBeSectorContainer(const uint8_t* head, size_t length) {
    // Damaged counts as yes: a 2IMG cut to its 64-byte header has its data past the end.
    return unwrapSectorContainer(head, length).verdict != ContainerVerdict::none;
}
