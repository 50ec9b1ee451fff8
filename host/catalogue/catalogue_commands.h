// SPDX-License-Identifier: MIT
// The questions put to a catalogue database from the command line (--find, --duplicates,
// --export), answered without starting the virtual PC.
#pragma once

#include "host/options/host_options.h"

bool isCatalogueCommand(const HostOptions& options);
// Exit status: 0 when answered (--find: when something matched), 1 when --find matched
// nothing or the answer could not be written, 2 for a catalogue that cannot be asked.
int runCatalogueCommand(const HostOptions& options);
