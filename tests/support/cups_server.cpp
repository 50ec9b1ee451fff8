// SPDX-License-Identifier: MIT
#include "tests/support/cups_server.h"

#include <cups/cups.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/support/file_and_shell_text.h"

namespace {

namespace fs = std::filesystem;

// A port nobody listens on right now.
int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system to pick an unused one;
    // getsockname then tells which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    // The socket is closed by now so that cupsd can bind the port itself. The result is 0 when
    // bind or getsockname failed.
    return port;
}

// Copies each job's document to the file its device URI names, whole or not at all.
constexpr const char* kBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct testcopy "Unknown" "Quorvex test copy"'; exit 0; fi
out="${DEVICE_URI#testcopy:}"
if [ $# -ge 6 ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi
mv "$out.part" "$out"
)";

void writeFile(const std::string& path, const std::string& text, fs::perms perms) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the permissions change.
    std::ofstream(path) << text;
    fs::permissions(path, perms);
}

}  // namespace

// The exception stops here so that the object counts as constructed. Its destructor then still
// runs and clears up whatever start() had already made.
CupsServer::CupsServer() {
    try {
        start();
    } catch (const std::exception& e) {
        failure_ = e.what();
    }
}

CupsServer::~CupsServer() {
    // A pid of -1 must not reach kill, which would take it as every process it may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

std::string CupsServer::address() const { return "localhost:" + std::to_string(port_); }

bool CupsServer::run(const std::string& command) const {
    // The command goes through the shell, so callers quote what needs it. Only exit status 0 gives
    // true.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The order matters: folders, then the port, then the configuration that names both, then
// ownership, then the process. A failing step throws, and the constructor keeps the text as
// failure_.
void CupsServer::start() {
    if (!fs::exists("/usr/sbin/cupsd")) throw std::runtime_error("cupsd is not installed (package cups)");
    if (::geteuid() != 0) throw std::runtime_error("cupsd needs root to start as lp");
    std::string pattern = (fs::temp_directory_path() / "quorvex-cups-server-XXXXXX").string();
    // mkdtemp replaces the X's in the string's own buffer, so pattern holds the real path
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no folder for cupsd");
    // Set only once the folder exists, because the destructor deletes whatever folder_ names.
    folder_ = pattern;
    // mkdtemp gives access to the owner alone; lp has to be able to enter as well.
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    for (const char* sub : {"conf/ppd", "conf/ssl", "bin/backend", "spool/tmp", "cache", "state", "log", "out"})
        fs::create_directories(folder_ + "/" + sub);
    // The system's filters and helpers, and the test's own backend beside them.
    for (const char* sub : {"filter", "daemon", "cgi-bin", "monitor", "notifier", "driver"})
        fs::create_directory_symlink(std::string("/usr/lib/cups/") + sub, folder_ + "/bin/" + sub);
    // CUPS runs a backend that everyone may execute as the unprivileged user, here lp, which is
    // why the out folder is given to lp below.
    writeFile(folder_ + "/bin/backend/testcopy", kBackend,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                  fs::perms::others_exec);
    port_ = freePort();
    // With no authentication and nothing denied, lpadmin and cupsdisable work without a password.
    // The stream closes with the statement, so the file is complete before cupsd reads it.
    std::ofstream(folder_ + "/conf/cupsd.conf")
        << "Listen 127.0.0.1:" << port_ << "\nLogLevel warn\nWebInterface No\nBrowsing Off\nDefaultAuthType None\n"
        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    // Every path set here points into folder_, which keeps the system's own spool, cache and logs
    // out of the test.
    std::ofstream(folder_ + "/conf/cups-files.conf")
        << "User lp\nGroup lp\nSystemGroup root\nServerRoot " << folder_ << "/conf\nServerBin " << folder_
        << "/bin\nRequestRoot " << folder_ << "/spool\nTempDir " << folder_ << "/spool/tmp\nCacheDir " << folder_
        << "/cache\nStateDir " << folder_ << "/state\nAccessLog " << folder_ << "/log/access_log\nErrorLog " << folder_
        << "/log/error_log\nPageLog " << folder_ << "/log/page_log\nPrintcap " << folder_ << "/printcap\n";
    // This comes after the folders are made, so that -R reaches the ones inside them, such as
    // spool/tmp.
    if (!run("chown -R lp:lp " + shellQuoted(folder_ + "/spool") + " " + shellQuoted(folder_ + "/cache") + " " +
             shellQuoted(folder_ + "/out") + " " + shellQuoted(folder_ + "/log")))
        throw std::runtime_error("no user lp to run cupsd's jobs");
    fs::permissions(folder_ + "/spool/tmp", fs::perms::all | fs::perms::sticky_bit);

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    // In the child, -f keeps cupsd in the foreground, so pid_ is the scheduler itself and can be
    // signalled and waited for. If exec fails, _exit leaves without running the parent's
    // destructors in the copy.
    if (pid_ == 0) {
        const std::string conf = folder_ + "/conf/cupsd.conf";
        const std::string files = folder_ + "/conf/cups-files.conf";
        std::freopen("/dev/null", "r", stdin);
        // Standard error joins this file next, so the message for an early end can quote what
        // cupsd said.
        std::freopen((folder_ + "/log/cupsd.out").c_str(), "w", stdout);
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
        ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
        ::_exit(127);
    }
    // Up to 100 tries with 100 ms between them, so about ten seconds or a little more.
    for (int tries = 0; tries < 100; ++tries) {
        if (run("lpstat -h " + address() + " -r")) return;
        int status = 0;
        // WNOHANG returns 0 while the child is running, and its pid once it has ended.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child has been collected, so its number may be reused and must not be signalled
            // later.
            pid_ = -1;
            throw std::runtime_error("cupsd ended at once: " + readFile(folder_ + "/log/cupsd.out") +
                                     readFile(folder_ + "/log/error_log"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw std::runtime_error("cupsd does not answer on " + address());
}

std::string CupsServer::addQueue(const std::string& name) {
    // The same path goes into the device URI, where the backend strips "testcopy:" and writes to
    // the rest. A later job on the queue replaces the file.
    const std::string out = folder_ + "/out/" + name + ".pdf";
    // Right after start the scheduler may still refuse admin requests for a moment.
    for (int tries = 0; tries < 50; ++tries) {
        if (run("lpadmin -h " + address() + " -p " + name + " -E -v testcopy:" + out)) return out;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw std::runtime_error("lpadmin could not add " + name + ": " + readFile(folder_ + "/log/error_log"));
}

void CupsServer::stopQueue(const std::string& name) {
    if (!run("cupsdisable -h " + address() + " " + name)) throw std::runtime_error("cupsdisable failed for " + name);
}

std::string CupsServer::waitForJob(const std::string& path, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        // The backend renames a finished copy into place, so a file that exists is complete. One
        // left by an earlier job is returned at once.
        if (fs::exists(path)) return readFile(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

std::string CupsServer::addDriverQueue(const std::string& name, const std::string& ppdUri,
                                       const std::vector<std::string>& settings) {
    // The driver program is named by the part before the first colon:
    // "dymo:0/cups/model/lw450.ppd" gives /usr/lib/cups/driver/dymo.
    const std::string driver = "/usr/lib/cups/driver/" + ppdUri.substr(0, ppdUri.find(':'));
    const std::string ppd = folder_ + "/" + name + ".ppd";
    int status = -1;
    const std::string text =
        ppdUri.starts_with("/") ? readFile(ppdUri)
        : fs::exists(driver)
            ? commandOutput(shellQuoted(driver) + " cat " + shellQuoted(ppdUri) + " 2>/dev/null", &status)
            : std::string();
    // An unreadable file, an absent driver or an error text all fail this test, and the caller
    // gets an empty path.
    if (!text.starts_with("*PPD-Adobe")) return {};
    std::ofstream(ppd) << text;
    std::string command = "lpadmin -h " + address() + " -p " + name + " -E -v testcopy:" + folder_ + "/out/" + name +
                          " -P " + shellQuoted(ppd) + " -o job-hold-until-default=indefinite";
    for (const std::string& setting : settings) command += " -o " + shellQuoted(setting);
    std::string said;
    for (int tries = 0; tries < 50; ++tries) {
        // It starts as a failure, so a command that could not be launched is tried again.
        int status = -1;
        said = commandOutput(command + " 2>&1", &status);
        if (status == 0) return ppd;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw std::runtime_error("lpadmin could not add " + name + ": " + said);
}

void CupsServer::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Makes a second stop() and the destructor skip the process. The folder stays until
    // destruction, so spooled documents can still be read.
    pid_ = -1;
}

std::vector<CupsServer::HeldJob> CupsServer::heldJobs(const std::string& queue) const {
    std::vector<HeldJob> jobs;
    http_t* http = httpConnect2("localhost", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    // No connection gives an empty list, the same as a queue without jobs.
    if (http == nullptr) return jobs;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    const std::string uri = "ipp://localhost:" + std::to_string(port_) + "/printers/" + queue;
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    // cupsDoRequest frees the request itself; only the response is left to delete.
    ipp_t* response = cupsDoRequest(http, request, "/");
    bool inJob = false;
    for (ipp_attribute_t* a = response ? ippFirstAttribute(response) : nullptr; a; a = ippNextAttribute(response)) {
        // Each job's attributes are a group of their own, with a separator between groups.
        if (ippGetGroupTag(a) != IPP_TAG_JOB || ippGetName(a) == nullptr) {
            inJob = false;
            continue;
        }
        // The first job attribute after a separator or another group opens a new entry, and the
        // ones that follow go into it.
        if (!inJob) jobs.emplace_back();
        inJob = true;
        char value[2048];
        ippAttributeString(a, value, sizeof value);
        jobs.back().attributes[ippGetName(a)] = value;
    }
    ippDelete(response);
    httpClose(http);
    for (HeldJob& job : jobs) {
        // An answer without job-id would make stoi throw on the empty text.
        job.id = std::stoi(job.attributes["job-id"]);
        char document[32];
        // The spool name is the job number padded to five digits, then the document number: job 7
        // gives /d00007-001.
        std::snprintf(document, sizeof document, "/d%05d-001", job.id);
        job.document = folder_ + "/spool" + document;
    }
    std::sort(jobs.begin(), jobs.end(), [](const HeldJob& a, const HeldJob& b) { return a.id < b.id; });
    return jobs;
}
