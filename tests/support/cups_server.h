// A CUPS scheduler of the test's own: a private configuration folder, a port on localhost, and
// queues whose device is a small backend that copies each job to a file the test reads. It runs
// as lp (cupsd refuses root for its jobs), so its folders are open to lp.
#pragma once

#include <sys/types.h>

#include <string>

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
    // Stops a queue as `cupsdisable` does: it keeps accepting jobs but prints none.
    void stopQueue(const std::string& name);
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
