// SPDX-License-Identifier: MIT
// A CUPS scheduler of the test's own: a private configuration folder, a port on localhost, and
// queues whose device is a small backend that copies each job to a file the test reads. It runs
// as lp (cupsd refuses root for its jobs), so its folders are open to lp.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

class CupsServer {
public:
    CupsServer();
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // Empty once the scheduler answers; otherwise why it could not be started.
    const std::string& failure() const { return failure_; }
    // What CUPS_SERVER must say for a client to use it: localhost:PORT.
    std::string address() const;

    // A raw queue, enabled and accepting; its jobs land in the returned file, one at a time.
    std::string addQueue(const std::string& name);
    // A queue made from a printer driver's own PPD (the driver program's URI, as `lpinfo -m`
    // lists it, "dymo:0/cups/model/lw450.ppd", or a PPD file's path) with lpadmin's -o settings; every job is held,
    // so none reaches a device and the spooled document stays for the test to read. Returns
    // the PPD's path, empty when the driver or the file is not installed.
    std::string addDriverQueue(const std::string& name, const std::string& ppdUri,
                               const std::vector<std::string>& settings = {});
    // Stops a queue as `cupsdisable` does: it keeps accepting jobs but prints none.
    void stopQueue(const std::string& name);
    // Ends the scheduler, as a crash or a shutdown would while a client holds a queue.
    void stop();

    struct HeldJob {
        int id = 0;
        std::string document;                           // the spooled file, as the client sent it
        std::map<std::string, std::string> attributes;  // every job attribute, values as IPP text
    };
    // The jobs of the queue that have not ended, oldest first.
    std::vector<HeldJob> heldJobs(const std::string& queue) const;
    // The job file's bytes once it has arrived; empty after the timeout.
    static std::string waitForJob(const std::string& path, int timeoutMs = 15000);

private:
    bool run(const std::string& command) const;
    void start();

    std::string folder_;
    int port_ = 0;
    pid_t pid_ = -1;
    std::string failure_;
};
