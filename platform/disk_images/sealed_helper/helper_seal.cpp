// SPDX-License-Identifier: MIT
#include "platform/disk_images/sealed_helper/helper_seal.h"

#include <fcntl.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <initializer_list>

#include "platform/disk_images/sealed_helper/helper_landlock.h"

// AddressSanitizer reserves terabytes of shadow memory up front, so under it the address
// space is not limited; and its runtime makes calls of its own, allowed only in such a build.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEX_SEAL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEX_SEAL_UNDER_ASAN 1
#endif
#endif

namespace {

bool limit(int resource, uint64_t soft, uint64_t hard) {
    const rlimit value{static_cast<rlim_t>(soft), static_cast<rlim_t>(hard)};
    return ::setrlimit(resource, &value) == 0;
}

#ifndef QUORVEX_SEAL_UNDER_ASAN
uint64_t addressSpaceInUse() {
    unsigned long long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    return read ? pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)) : 0;
}
#endif

bool limitResources() {
    const bool limited = limit(RLIMIT_CORE, 0, 0) && limit(RLIMIT_NOFILE, kHelperFiles, kHelperFiles) &&
                         limit(RLIMIT_FSIZE, kHelperFileBytes, kHelperFileBytes) &&
                         limit(RLIMIT_CPU, kImageCpuSeconds, kHelperCpuSeconds);
#ifdef QUORVEX_SEAL_UNDER_ASAN
    return limited;
#else
    const uint64_t inUse = addressSpaceInUse();
    return limited && inUse > 0 && limit(RLIMIT_AS, inUse + kHelperMemoryBytes, inUse + kHelperMemoryBytes);
#endif
}

// What reading images takes: files open already or opened as allowFileCalls says (libdsk opens
// the image by name and keeps temporary files in the scratch folder), memory that is never
// executable, the time, its own limits.
const int kAllowedCalls[] = {
    SCMP_SYS(read),      SCMP_SYS(write),      SCMP_SYS(readv),         SCMP_SYS(writev),       SCMP_SYS(pread64),
    SCMP_SYS(pwrite64),  SCMP_SYS(lseek),      SCMP_SYS(close),         SCMP_SYS(fstat),        SCMP_SYS(newfstatat),
    SCMP_SYS(stat),      SCMP_SYS(lstat),      SCMP_SYS(statx),         SCMP_SYS(access),       SCMP_SYS(faccessat),
    SCMP_SYS(unlink),    SCMP_SYS(getdents64), SCMP_SYS(fcntl),         SCMP_SYS(memfd_create), SCMP_SYS(getrandom),
    SCMP_SYS(brk),       SCMP_SYS(munmap),     SCMP_SYS(mremap),        SCMP_SYS(madvise),      SCMP_SYS(futex),
    SCMP_SYS(getuid),    SCMP_SYS(geteuid),    SCMP_SYS(getgid),        SCMP_SYS(getegid),      SCMP_SYS(getrusage),
    SCMP_SYS(getrlimit), SCMP_SYS(setrlimit),  SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday), SCMP_SYS(rt_sigreturn),
    SCMP_SYS(exit),      SCMP_SYS(exit_group),
};

#ifdef QUORVEX_SEAL_UNDER_ASAN
const int kSanitizerCalls[] = {
    SCMP_SYS(sigaltstack), SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(sched_yield), SCMP_SYS(getpid),
    SCMP_SYS(gettid),      SCMP_SYS(readlink),     SCMP_SYS(prctl),          SCMP_SYS(pipe),        SCMP_SYS(pipe2),
};
#endif

// A condition on argument index: for SCMP_CMP_MASKED_EQ, (argument & a) == b; else argument op a.
scmp_arg_cmp argument(unsigned index, scmp_compare op, uint64_t a, uint64_t b = 0) {
    return scmp_arg_cmp{index, op, a, b};
}

bool allow(scmp_filter_ctx filter, int call, std::initializer_list<scmp_arg_cmp> conditions = {}) {
    return seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, call, static_cast<unsigned>(conditions.size()),
                                  conditions.begin()) == 0;
}

bool refuse(scmp_filter_ctx filter, int call, int error, std::initializer_list<scmp_arg_cmp> conditions) {
    return seccomp_rule_add_array(filter, SCMP_ACT_ERRNO(static_cast<uint32_t>(error)), call,
                                  static_cast<unsigned>(conditions.size()), conditions.begin()) == 0;
}

// An int argument is compared in its own 32 bits: the register's upper half is not part of it.
constexpr uint64_t kIntBits = 0xffffffff;

// By name, files are opened to be read; made only as mkstemp makes libdsk's temporary files
// (new, never through a symbolic link, private); opened to be written never, which libdsk, told
// so, takes as a read-only image. Nothing is opened to append or truncate, and a folder is never
// removed. Which files may be named at all is Landlock's part (helper_landlock.h).
bool allowFileCalls(scmp_filter_ctx filter) {
    constexpr uint64_t kReadingFlags = O_CLOEXEC | O_DIRECTORY | O_NONBLOCK;
    constexpr uint64_t kMakingFlags = O_RDWR | O_CREAT | O_EXCL;
    return allow(filter, SCMP_SYS(openat), {argument(2, SCMP_CMP_MASKED_EQ, kIntBits & ~kReadingFlags, O_RDONLY)}) &&
           allow(filter, SCMP_SYS(openat),
                 {argument(2, SCMP_CMP_MASKED_EQ, kIntBits & ~uint64_t{O_CLOEXEC}, kMakingFlags),
                  argument(3, SCMP_CMP_MASKED_EQ, kIntBits, S_IRUSR | S_IWUSR)}) &&
           refuse(filter, SCMP_SYS(openat), EACCES, {argument(2, SCMP_CMP_MASKED_EQ, O_ACCMODE | O_CREAT, O_RDWR)}) &&
           allow(filter, SCMP_SYS(unlinkat), {argument(2, SCMP_CMP_MASKED_EQ, kIntBits, 0)});
}

bool addRules(scmp_filter_ctx filter) {
    for (int call : kAllowedCalls)
        if (!allow(filter, call)) return false;
#ifdef QUORVEX_SEAL_UNDER_ASAN
    for (int call : kSanitizerCalls)
        if (!allow(filter, call)) return false;
#endif
    // Memory, but none that can hold code; limits and isatty, only its own.
    return allow(filter, SCMP_SYS(mmap), {argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)}) &&
           allow(filter, SCMP_SYS(mprotect), {argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)}) &&
           allow(filter, SCMP_SYS(prlimit64), {argument(0, SCMP_CMP_EQ, 0)}) &&
           allow(filter, SCMP_SYS(ioctl), {argument(1, SCMP_CMP_EQ, TCGETS)}) && allowFileCalls(filter);
}

bool loadSystemCallFilter() {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (filter == nullptr) return false;
    const bool loaded = addRules(filter) && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return loaded;
}

}  // namespace

bool sealThisProcess(const std::string& scratchFolder) {
    // The limits read /proc before Landlock shuts it; the filter has no Landlock calls.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 &&
           limitResources() && confineFilesToFolder(scratchFolder) != Confinement::failed && loadSystemCallFilter();
}

namespace {

uint64_t cpuSecondsUsed() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const uint64_t micros = static_cast<uint64_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 +
                            static_cast<uint64_t>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    return (micros + 999999) / 1000000;
}

}  // namespace

bool cpuLeftForAnotherImage() { return cpuSecondsUsed() + kImageCpuSeconds <= kHelperCpuSeconds; }

void allowCpuForNextImage() { limit(RLIMIT_CPU, cpuSecondsUsed() + kImageCpuSeconds, kHelperCpuSeconds); }
