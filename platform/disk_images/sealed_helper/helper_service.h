// SPDX-License-Identifier: MIT
// The helper's side: in the child process just forked, seals it and then converts image after
// image from its socket until the program closes it.
#pragma once

#include <string>

#include "platform/disk_images/sealed_helper/converters.h"

struct HelperDescriptors {
    int socket;  // requests and answers
    // The file the program puts each image in before asking for it to be opened, or a large
    // image's own file, for a helper of that one image.
    int images;
};

[[noreturn]] void serveConversions(HelperDescriptors descriptors, const ConverterTable& converters,
                                   const std::string& scratchFolder);

// How a helper ends when it could not seal itself.
constexpr int kHelperUnsealed = 12;
