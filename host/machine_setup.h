// SPDX-License-Identifier: MIT
// Builds the virtual PC the program runs on from the host options, and takes it down.
#pragma once

#include <string>

#include "host/options/host_options.h"

// Returns an error text when an option names something that cannot be used.
std::string setUpVirtualPc(const HostOptions& options);
// Closes every device; never throws.
void takeDownVirtualPc();
