// SPDX-License-Identifier: MIT
// Batch mode: every disk of the drive's stack labelled without a terminal, by the program's
// own start-up, capture and print run, one print run per disk, all into the one printer.
#pragma once

#include <string>

#include "host/options/host_options.h"
#include "platform/paper/paper_setup.h"

// How the host builds the virtual PC the batch runs on (an error text when it cannot) and
// takes it down again.
struct MachineWiring {
    std::string (*setUp)(const HostOptions& options);
    void (*takeDown)();
};

// Exit status: 0 when every disk printed, 1 when some failed (the rest still printed) or the
// virtual PC could not be set up, 2 for options batch mode cannot take.
int runBatch(HostOptions options, const escp::PaperSetup& paper, const MachineWiring& wiring);

// Why the options cannot be run in batch mode; empty when they can.
std::string batchUsageError(const HostOptions& options);
