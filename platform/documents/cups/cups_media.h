// SPDX-License-Identifier: MIT
// What a CUPS queue prints on: its default media (the one saved with lpoptions, as media or
// as PageSize, else the queue's own) and the part of it the printer can reach, as the queue's PPD or IPP says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/paper/paper_setup.h"

struct QueueMedia {
    std::string name;  // the queue's name for it: "iso_a4_210x297mm", "w154h198"
    escp::PaperSize size;
    // What the printer cannot reach at each edge.
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct QueueMediaAnswer {
    bool queueFound = false;          // false: no scheduler or no such queue; the printer says so when it opens
    std::optional<QueueMedia> media;  // none: the queue does not say
    std::string reason;               // why not, in the scheduler's words
};

// "" asks the default queue. Asks nothing of any other queue.
QueueMediaAnswer readQueueMedia(const std::string& queue);
