// SPDX-License-Identifier: MIT
// The client's side of a CUPS scheduler, as the printer and the media query both use it: the
// connection, the named queue with what the user saved for it, and the scheduler's reasons.
#pragma once

#include <cups/cups.h>

#include <memory>
#include <string>

struct CupsHttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
struct CupsDestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using CupsHttp = std::unique_ptr<http_t, CupsHttpClose>;
using CupsDest = std::unique_ptr<cups_dest_t, CupsDestFree>;

// The scheduler CUPS_SERVER (or the client's configuration) names at this moment, within the
// printer's stall limit; empty when it cannot be reached, the reason then in cupsReason().
// No password is ever asked for on the terminal: a queue that wants one refuses instead.
CupsHttp connectToScheduler();

// Where the client looks for the scheduler: a socket's path, or host and port.
std::string schedulerAddress();

// The queue ("" for the default one) with its options, the ones saved with lpoptions
// (CUPS_SERVERROOT's and HOME's) among them; empty when the scheduler has no such queue.
CupsDest namedQueue(http_t* http, const std::string& queue);

// "CUPS queue \"NAME\"", or "the default CUPS queue", as messages name it.
std::string cupsQueueName(const std::string& queue);

// The scheduler's words for the last failure, or the system's when the connection itself
// failed; never the "Success" of a call that did not fail.
std::string cupsReason();
