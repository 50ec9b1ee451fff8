// SPDX-License-Identifier: MIT
#include "platform/documents/cups/cups_connection.h"

#include <cerrno>
#include <cstring>

#include "platform/printer/printer_wait.h"

namespace {

const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// errno of the last failed connection: libcups leaves its own error untouched then.
int connectionErrno = 0;

}  // namespace

CupsHttp connectToScheduler() {
    cupsSetPasswordCB2(noPassword, nullptr);
    cupsSetServer(nullptr);
    const auto limit = static_cast<int>(printerStallLimit().count());
    errno = 0;
    CupsHttp http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, limit, nullptr));
    connectionErrno = http ? 0 : errno;
    return http;
}

std::string schedulerAddress() {
    const std::string server = cupsServer();
    return server.starts_with("/") ? server : server + ":" + std::to_string(ippPort());
}

CupsDest namedQueue(http_t* http, const std::string& queue) {
    connectionErrno = 0;
    return CupsDest(cupsGetNamedDest(http, queue.empty() ? nullptr : queue.c_str(), nullptr));
}

std::string cupsQueueName(const std::string& queue) {
    return queue.empty() ? "the default CUPS queue" : "CUPS queue \"" + queue + "\"";
}

std::string cupsReason() {
    if (connectionErrno != 0) return std::strerror(connectionErrno);
    // libcups fills in strerror(errno) where it has no words of its own, "Success" among them.
    const char* text = cupsLastErrorString();
    if (text && *text && std::strcmp(text, "Success") != 0) return text;
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return ippErrorString(cupsLastError());
    return "no reason given";
}
