// SPDX-License-Identifier: MIT
// A PostgreSQL server of the test's own: Debian's postgresql 15 binaries, a fresh cluster in a
// temporary folder, listening on a unix socket in that folder only (no TCP). Run as root, the
// cluster belongs to nobody (the server refuses to run as root).
#pragma once

#include <string>

class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Empty once the server answers; otherwise why it could not be started (a test skips).
    const std::string& failure() const { return failure_; }
    // postgresql:// for a database of that name, made on first use.
    std::string uri(const std::string& database = "postgres");

private:
    std::string run(const std::string& command, int* status = nullptr) const;
    std::string folder_;
    std::string prefix_;  // how commands run as the cluster's owner
    std::string user_;
    std::string failure_;
};
