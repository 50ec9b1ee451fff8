// SPDX-License-Identifier: MIT
// The paper of a CUPS job from the media its queue holds: continuous labels on the queue's
// paper, one label a page on a label printer's label, and no job for a sheet the media cannot
// take. Only the queue of --printer=cups:QUEUE is asked; any other target is left as it is.
#pragma once

#include <optional>
#include <string>

#include "host/options/host_options.h"
#include "platform/paper/paper_setup.h"

// An error text (the program does not start) when the sheet chosen does not fit the queue's
// media. A queue that does not say its media leaves the paper as it is, with a note at the
// end; a queue that cannot be found now is the printer's failure when it is first used.
std::optional<std::string> fitPaperToQueue(const HostOptions& options, escp::PaperSetup& paper);
