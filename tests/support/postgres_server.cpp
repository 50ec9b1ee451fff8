// SPDX-License-Identifier: MIT
#include "tests/support/postgres_server.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "tests/support/file_and_shell_text.h"

namespace {

// Runs a throwaway database cluster through shell commands. The constructor makes the folder,
// picks the account, then runs initdb and pg_ctl in that order, stopping at the first step that
// fails and keeping the reason for the test to read. The destructor stops the server and deletes
// the folder.
const char* const kBinaries = "/usr/lib/postgresql/15/bin";

}  // namespace

PostgresServer::PostgresServer() {
    if (!std::filesystem::exists(std::string(kBinaries) + "/initdb")) {
        failure_ = "no PostgreSQL 15 server (Debian package postgresql)";
        return;
    }
    // /tmp rather than the build tree: the cluster's owner must reach it.
    std::string pattern = "/tmp/quorvex-pg-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    folder_ = pattern;
    user_ = ::getpwuid(::geteuid())->pw_name;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        // mkdtemp makes the folder open to its owner only, so it must be handed over before nobody
        // can create the cluster in it.
        if (nobody == nullptr || ::chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            failure_ = "no user nobody to run the server as";
            return;
        }
        prefix_ = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
        user_ = "nobody";
    }
    int status = -1;
    const std::string data = folder_ + "/data";
    std::string output =
        run(std::string(kBinaries) + "/initdb -A trust -U " + user_ + " -D " + shellQuoted(data), &status);
    if (status != 0) {
        failure_ = "initdb: " + output;
        return;
    }
    // -w waits until the server is ready, so success here means it can be used. The server's
    // options are quoted as one word for pg_ctl to pass on; fsync can be off because the data is
    // not kept.
    output = run(std::string(kBinaries) + "/pg_ctl -D " + shellQuoted(data) + " -l " + shellQuoted(folder_ + "/log") +
                     " -w -o " + shellQuoted("-c listen_addresses='' -k " + folder_ + " -c fsync=off") + " start",
                 &status);
    if (status != 0) failure_ = "pg_ctl start: " + output;
}

PostgresServer::~PostgresServer() {
    // Still empty when the binaries were not found, so there is nothing to stop or remove.
    if (folder_.empty()) return;
    // The server has to be gone before its files are removed; an immediate stop skips the shutdown
    // work on data about to be deleted.
    run(std::string(kBinaries) + "/pg_ctl -D " + shellQuoted(folder_ + "/data") + " -m immediate -w stop");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string PostgresServer::run(const std::string& command, int* status) const {
    // The other account may have no access to the test's current folder, so commands start from
    // the root.
    return commandOutput("cd / && " + prefix_ + command + " 2>&1", status);
}

std::string PostgresServer::uri(const std::string& database) {
    if (database != "postgres")
        run(std::string(kBinaries) + "/createdb -h " + shellQuoted(folder_) + " -U " + user_ + " " +
            shellQuoted(database));
    return "postgresql:///" + database + "?host=" + folder_ + "&user=" + user_;
}
