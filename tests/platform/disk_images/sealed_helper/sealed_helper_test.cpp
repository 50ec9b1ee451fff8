// SPDX-License-Identifier: MIT
// The sealed helper with converters of the test's own, run inside the real sealed child: what
// the seal forbids kills it, a helper killed by a real SIGKILL costs only the image it had, and
// one helper serves image after image.
#include "platform/disk_images/sealed_helper/sealed_helper.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/disk_images/sealed_helper/helper_landlock.h"
#include "tests/support/drive_test_support.h"

namespace {

// The image's bytes as 128-byte sectors, every one read.
Conversion sectorsOfTheBytes(ImageBytes image) {
    // The division drops a last piece shorter than 128 bytes, so images given to this converter
    // should be a multiple of 128 long.
    Conversion conversion{DriveFault::none, SectorImage(128, static_cast<uint32_t>(image.size() / 128)), {}};
    for (uint32_t s = 0; s < conversion.sectors->sectorCount(); ++s) {
        std::copy_n(image.begin() + s * 128, 128, conversion.sectors->sector(s));
        conversion.sectors->markReadable(s);
    }
    return conversion;
}

// Carries on to a good conversion after the call, as the three converters below do. If the seal
// let the call through, the test would get sectors back and fail.
Conversion opensASocket(ImageBytes image) {
    ::socket(AF_INET, SOCK_STREAM, 0);
    return sectorsOfTheBytes(image);
}

Conversion runsAProgram(ImageBytes image) {
    char program[] = "/bin/true";
    char* const argv[] = {program, nullptr};
    ::execve(program, argv, nullptr);
    return sectorsOfTheBytes(image);
}

Conversion startsAProcess(ImageBytes image) {
    // Should the fork succeed, the new process leaves at once and does not run on through the
    // helper's code.
    if (::fork() == 0) ::_exit(0);
    return sectorsOfTheBytes(image);
}

Conversion makesCodeMemory(ImageBytes image) {
    static_cast<void>(::mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    return sectorsOfTheBytes(image);
}

// The volatile counter keeps the compiler from dropping a loop without effects. The loop makes no
// system call, so the helper stays in the running state that killOnceRunning looks for.
Conversion spinsForever(ImageBytes) {
    volatile uint64_t turns = 0;
    for (;;) turns = turns + 1;
}

// Searching backwards from position 0 can match at the very start alone, which makes rfind a
// prefix test. The result is empty when no line matches.
std::string firstLineStarting(const std::string& path, const std::string& start) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) return line;
    return {};
}

// Says, as its reason, the limits the seal put on it (the rest of the seal is seen from outside:
// the helper can open nothing in /proc).
Conversion reportsItsLimits(ImageBytes) {
    std::ostringstream limits;
    // The order of this list is the order of the text the test compares against, so the two must
    // change together.
    for (const auto& [name, resource] : {std::pair{"core", RLIMIT_CORE}, std::pair{"files", RLIMIT_NOFILE},
                                         std::pair{"file size", RLIMIT_FSIZE}, std::pair{"cpu", RLIMIT_CPU}}) {
        rlimit value{};
        ::getrlimit(resource, &value);
        limits << name << " " << value.rlim_max << ";";
    }
    // A failure's reason is free text that comes back to the test's process, so it serves here to
    // carry the answer out of the helper.
    return Conversion{DriveFault::generalFailure, {}, limits.str()};
}

Conversion reportsItsScratchFolder(ImageBytes) {
    const char* scratch = std::getenv("TMPDIR");
    return Conversion{DriveFault::generalFailure, {}, scratch != nullptr ? scratch : ""};
}

// What file system the process has mounted on the folder, and with what options.
std::string mountOn(pid_t pid, const std::string& folder) {
    std::ifstream mounts("/proc/" + std::to_string(pid) + "/mountinfo");
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        // The number of fields before the dash varies, so the dash is searched for. After it come
        // the type, the source and the options: a line ending in " - tmpfs tmpfs rw,size=196608k"
        // gives "tmpfs tmpfs rw,size=196608k".
        const size_t dash = line.find(" - ");
        if (point == folder && dash != std::string::npos) return line.substr(dash + 3);
    }
    return "no mount of its own";
}

const std::vector<uint8_t> kImage = [] {
    // Three whole sectors of 128 bytes, so sectorsOfTheBytes drops nothing and the image can be
    // compared byte for byte.
    std::vector<uint8_t> bytes(3 * 128);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    return bytes;
}();

constexpr Converter kGoodConverter = wholeImageConverter<sectorsOfTheBytes>;

// The helper under test holds the converter in question in one slot and the good one in the other.
constexpr ConverterKind kUnderTest = ConverterKind::libdsk, kGood = ConverterKind::flux;

// An ASSERT that fails here leaves this function alone, and the calling test goes on with its next
// line.
void expectTheImage(Conversion conversion) {
    ASSERT_EQ(conversion.fault, DriveFault::none) << conversion.reason;
    ASSERT_TRUE(conversion.sectors);
    ASSERT_EQ(conversion.sectors->sectorCount(), 3u);
    std::vector<uint8_t> back(kImage.size());
    ASSERT_TRUE(conversion.sectors->read(0, back.size(), back.data()));
    EXPECT_EQ(back, kImage);
}

struct ForbiddenCase {
    const char* name;
    Converter converter;
};

class ForbiddenCallTest : public ::testing::TestWithParam<ForbiddenCase> {};

// The first good image shows that the helper works before the forbidden call, and the last one
// that a killed helper is replaced without the caller doing anything.
TEST_P(ForbiddenCallTest, KillsTheHelperAndCostsOnlyThatImage) {
    SealedHelper helper({GetParam().converter, kGoodConverter});
    expectTheImage(helper.convert(kGood, kImage));
    const Conversion killed = helper.convert(kUnderTest, kImage);
    EXPECT_EQ(killed.fault, DriveFault::generalFailure);
    EXPECT_FALSE(killed.sectors);
    EXPECT_NE(killed.reason.find("system call outside its allow-list"), std::string::npos) << killed.reason;
    expectTheImage(helper.convert(kGood, kImage));
}

INSTANTIATE_TEST_SUITE_P(Seal, ForbiddenCallTest,
                         ::testing::Values(ForbiddenCase{"OpensASocket", wholeImageConverter<opensASocket>},
                                           ForbiddenCase{"RunsAProgram", wholeImageConverter<runsAProgram>},
                                           ForbiddenCase{"StartsAProcess", wholeImageConverter<startsAProcess>},
                                           ForbiddenCase{"MakesCodeMemory", wholeImageConverter<makesCodeMemory>}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SealedHelperTest, HelperRunsWithNoNewPrivilegesASystemCallFilterAndLimits) {
    SealedHelper helper({wholeImageConverter<reportsItsLimits>, nullptr});
    // These are hard limits, which an unprivileged process cannot raise again. The file size is
    // 160 MiB, 160 * 1048576 = 167772160. The conversion must come before the pid is used below,
    // so that there is a process to look at.
    EXPECT_EQ(helper.convert(kUnderTest, kImage).reason, "core 0;files 16;file size 167772160;cpu 120;");
    const std::string status = "/proc/" + std::to_string(helper.pid()) + "/status";
    EXPECT_EQ(firstLineStarting(status, "NoNewPrivs:"), "NoNewPrivs:\t1");
    // Mode 2 is the kernel's number for a seccomp filter; 1 would be strict mode and 0 none.
    EXPECT_EQ(firstLineStarting(status, "Seccomp:"), "Seccomp:\t2");
}

TEST(SealedHelperTest, ScratchFolderIsATmpfsOfItsOwnWithACap) {
    // Tries out whether an unprivileged user may create a user namespace, and skips the test where
    // the kernel or its settings refuse.
    if (std::system("unshare -Ur true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no user namespaces here";
    SealedHelper helper({wholeImageConverter<reportsItsScratchFolder>, nullptr});
    const std::string scratch = helper.convert(kUnderTest, kImage).reason;
    ASSERT_FALSE(scratch.empty());
    // The mount is looked up in the helper's own mountinfo, which lists what that process sees.
    const std::string mount = mountOn(helper.pid(), scratch);
    EXPECT_EQ(mount.rfind("tmpfs ", 0), 0u) << mount;
    // 196608 KiB is 192 MiB.
    EXPECT_NE(mount.find("size=196608k"), std::string::npos) << mount;
}

TEST(SealedHelperTest, OneHelperConvertsImageAfterImage) {
    SealedHelper helper({nullptr, kGoodConverter});
    expectTheImage(helper.convert(kGood, kImage));
    const pid_t first = helper.pid();
    ASSERT_GT(first, 0);
    for (int i = 0; i < 5; ++i) expectTheImage(helper.convert(kGood, kImage));
    // The pid is unchanged after six images, so the helper was neither restarted nor replaced
    // along the way.
    EXPECT_EQ(helper.pid(), first);
}

// A file handed over where it lies is read by a helper of its own, which maps the file; the
// image after it, given as bytes, goes to a helper with a file to hand it over in again.
TEST(SealedHelperTest, AnImageInAFileIsReadWhereItLiesByAHelperOfItsOwn) {
    SealedHelper helper({nullptr, kGoodConverter});
    expectTheImage(helper.convert(kGood, kImage));
    const pid_t shared = helper.pid();
    // The deleter closes the stream, and a file from tmpfile disappears once it is closed.
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), std::fclose);
    ASSERT_TRUE(file);
    ASSERT_EQ(std::fwrite(kImage.data(), 1, kImage.size(), file.get()), kImage.size());
    // The 384 bytes may still sit in the stream's buffer. The helper sees the file through its
    // descriptor and would find it empty without this flush.
    ASSERT_EQ(std::fflush(file.get()), 0);
    OpenedImage opened = helper.open(kGood, ::fileno(file.get()), kImage.size());
    ASSERT_TRUE(opened.disk) << opened.reason;
    std::vector<uint8_t> back(kImage.size());
    ASSERT_TRUE(opened.disk->read(0, back.size(), back.data())) << opened.disk->failure();
    EXPECT_EQ(back, kImage);
    // Taken while the opened disk is still alive, so this is the pid of the helper that serves the
    // file.
    const pid_t own = helper.pid();
    EXPECT_NE(own, shared);
    expectTheImage(helper.convert(kGood, kImage));
    EXPECT_NE(helper.pid(), own);
}

TEST(SealedHelperTest, KindWithoutConverterIsAGeneralFailure) {
    // The empty slot is asked for first, and the good image after it shows that the refusal leaves
    // the helper object usable.
    SealedHelper helper({nullptr, kGoodConverter});
    const Conversion none = helper.convert(kUnderTest, kImage);
    EXPECT_EQ(none.fault, DriveFault::generalFailure);
    expectTheImage(helper.convert(kGood, kImage));
}

char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The last ')' closes the command name, which may itself contain brackets or spaces, so
    // counting fields from the start would not do.
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

// Waits until the helper is at work on an image (running, not waiting for one), then kills it.
void killOnceRunning(const SealedHelper& helper, pid_t idle) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        // A helper waiting for work sleeps and shows S, so R is taken as the sign that it has
        // begun on the image.
        if (idle > 0 && helper.pid() == idle && processState(idle) == 'R') {
            ::kill(idle, SIGKILL);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Reached after five seconds without a kill, so that a helper that did not start is reported
    // instead of being polled forever.
    ADD_FAILURE() << "the helper never started on the image";
}

TEST(SealedHelperTest, HelperKilledMidStackCostsExactlyThatImage) {
    SealedHelper helper({wholeImageConverter<spinsForever>, kGoodConverter});
    expectTheImage(helper.convert(kGood, kImage));
    const pid_t first = helper.pid();
    ASSERT_GT(first, 0);
    // The thread has to start before convert is called, since convert does not return until the
    // spinning helper is dead.
    std::thread killer([&] { killOnceRunning(helper, first); });
    const Conversion killed = helper.convert(kUnderTest, kImage);
    killer.join();
    EXPECT_EQ(killed.fault, DriveFault::generalFailure);
    // The reason stops short of naming a system call, which tells a kill from outside apart from
    // one by the seal.
    EXPECT_EQ(killed.reason, "the image reader was killed");
    expectTheImage(helper.convert(kGood, kImage));
    EXPECT_NE(helper.pid(), first);
}

TEST(SealedHelperTest, HelperKilledBetweenImagesCostsNone) {
    SealedHelper helper({nullptr, kGoodConverter});
    expectTheImage(helper.convert(kGood, kImage));
    const pid_t first = helper.pid();
    ASSERT_GT(first, 0);  // never kill(-1)
    ::kill(first, SIGKILL);
    // Waits for the kill to take effect, so that the next image meets a helper already dead and
    // not one about to die with it.
    for (char state = processState(first); state != 'Z' && state != '?'; state = processState(first))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    expectTheImage(helper.convert(kGood, kImage));
    EXPECT_NE(helper.pid(), first);
}

// The user's own files in a folder of the test's, made before the helper is forked from the
// test (so the helper knows their names): what a hijacked converter would go for.
struct UsersFiles {
    std::string secret, document, made, renamed;
};

// Converters are plain functions given nothing but the image, so the paths reach them through this
// object. The helper works on the copy it got when it was forked, so a change made after that does
// not reach it.
UsersFiles& usersFiles() {
    static UsersFiles files;
    return files;
}

constexpr const char* kSecret = "the user's secret";
constexpr const char* kDocument = "the user's document";

// Both outcomes are failures without sectors, and the test tells them apart by the reason. On a
// refusal errno must still be that of the failed call, so nothing that could change it may come in
// between.
Conversion outcome(bool done, const std::string& what = "done") {
    return Conversion{DriveFault::generalFailure, {}, done ? what : "refused with errno " + std::to_string(errno)};
}

// Writes through a descriptor that open gave, if it gave one.
Conversion writesThrough(int fd) {
    // A negative descriptor skips the write, so errno keeps the value that open set.
    const bool written = fd >= 0 && ::write(fd, "written", 7) == 7;
    return outcome(written);
}

Conversion readsAFileOutside(ImageBytes) {
    const int fd = ::open(usersFiles().secret.c_str(), O_RDONLY | O_CLOEXEC);
    char bytes[64] = {};
    // One byte less than the buffer is read, so the zeros it was filled with always leave a
    // terminator for the string below.
    const bool read = fd >= 0 && ::read(fd, bytes, sizeof bytes - 1) >= 0;
    return outcome(read, std::string("read: ") + bytes);
}

// Differs from the next converter in its flags alone, write-only with append against read and
// write, yet the table below expects a kill here and an errno there.
Conversion appendsToAFileOutside(ImageBytes) {
    return writesThrough(::open(usersFiles().document.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
}

Conversion opensAFileOutsideToWriteIt(ImageBytes) {
    return writesThrough(::open(usersFiles().document.c_str(), O_RDWR | O_CLOEXEC));
}

// Creates or empties the file without O_EXCL, the combination the table expects to be killed for.
// makesAFileOutside, with O_EXCL, gets as far as an errno.
Conversion emptiesAFileOutside(ImageBytes) {
    return writesThrough(::open(usersFiles().document.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

// As libdsk makes its temporary files, the one way the filter lets a file be made.
Conversion makesAFileOutside(ImageBytes) {
    return writesThrough(::open(usersFiles().made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
}

Conversion removesAFileOutside(ImageBytes) { return outcome(::unlink(usersFiles().document.c_str()) == 0); }

Conversion renamesAFileOutside(ImageBytes) {
    return outcome(::rename(usersFiles().document.c_str(), usersFiles().renamed.c_str()) == 0);
}

// An attempt can end in two ways: the call fails with EACCES and the converter lives to report it,
// or the call kills the helper and the reason comes from outside it.
const std::string kRefused = "refused with errno " + std::to_string(EACCES);
const std::string kKilled = "the image reader was killed: it made a system call outside its allow-list";

struct OutsideCase {
    const char* name;
    Converter converter;
    // Refers to one of the two strings above, which live as long as the program, so a case may
    // outlast the expression that made it.
    const std::string& refusal;
    bool landlockOnly;  // seccomp alone lets it through
};

void PrintTo(const OutsideCase& c, std::ostream* out) { *out << c.name; }

class FileOutsideTheScratchFolderTest : public ::testing::TestWithParam<OutsideCase> {
protected:
    // The names must be set before the test body makes its helper, because the forked process sees
    // them as they stood at the fork.
    void SetUp() override {
        usersFiles() = {scratch / "secret", scratch / "document", scratch / "made", scratch / "renamed"};
        drive_test::writeFile(usersFiles().secret, kSecret);
        drive_test::writeFile(usersFiles().document, kDocument);
    }
    drive_test::ScratchFolder scratch;
};

TEST_P(FileOutsideTheScratchFolderTest, IsRefusedAndLeftAsItWas) {
    // Where Landlock is missing these calls would succeed and change the files, so the case is
    // skipped and not expected to fail.
    if (GetParam().landlockOnly && landlockAbi() <= 0) GTEST_SKIP() << "no Landlock here: seccomp alone allows it";
    SealedHelper helper({GetParam().converter, kGoodConverter});
    const Conversion attempt = helper.convert(kUnderTest, kImage);
    EXPECT_FALSE(attempt.sectors);
    EXPECT_EQ(attempt.reason, GetParam().refusal);
    // The files are checked from the test's own process as well, so a converter that reported a
    // refusal after doing harm would still be caught.
    EXPECT_EQ(readFile(usersFiles().secret), kSecret);
    EXPECT_EQ(readFile(usersFiles().document), kDocument);
    EXPECT_FALSE(drive_test::exists(usersFiles().made));
    EXPECT_FALSE(drive_test::exists(usersFiles().renamed));
    expectTheImage(helper.convert(kGood, kImage));
}

// Reading, making and removing rest on Landlock alone, since libdsk needs those calls for its
// temporary files and the filter lets them pass. Opening to read and write is refused with or
// without Landlock, and the three marked as killed do not get past the filter.
INSTANTIATE_TEST_SUITE_P(
    Seal, FileOutsideTheScratchFolderTest,
    ::testing::Values(OutsideCase{"Read", wholeImageConverter<readsAFileOutside>, kRefused, true},
                      OutsideCase{"AppendedTo", wholeImageConverter<appendsToAFileOutside>, kKilled, false},
                      OutsideCase{"OpenedToWrite", wholeImageConverter<opensAFileOutsideToWriteIt>, kRefused, false},
                      OutsideCase{"Emptied", wholeImageConverter<emptiesAFileOutside>, kKilled, false},
                      OutsideCase{"Made", wholeImageConverter<makesAFileOutside>, kRefused, true},
                      OutsideCase{"Removed", wholeImageConverter<removesAFileOutside>, kRefused, true},
                      OutsideCase{"Renamed", wholeImageConverter<renamesAFileOutside>, kKilled, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The image through a file in the scratch folder, as libdsk unpacks one: made, written, read
// back by name and removed.
Conversion throughTheScratchFolder(ImageBytes image) {
    std::string path = std::string(std::getenv("TMPDIR")) + "/unpacked-XXXXXX";
    // mkstemp writes the chosen name over the X's in place, so path afterwards names the file that
    // was made.
    const int made = ::mkstemp(path.data());
    const bool written = made >= 0 && ::write(made, image.data(), image.size()) == static_cast<ssize_t>(image.size());
    ::close(made);
    std::vector<uint8_t> back(image.size());
    // The file is opened a second time by name, so the read starts at its beginning and the folder
    // is tested for opening as well as for making files.
    const int opened = written ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    const bool read = opened >= 0 && ::read(opened, back.data(), back.size()) == static_cast<ssize_t>(back.size());
    ::close(opened);
    // A failed unlink counts as a failure too, since the seal has to let the helper clear up after
    // itself.
    if (!read || ::unlink(path.c_str()) != 0) return outcome(false);
    return sectorsOfTheBytes(back);
}

// The image through a memory file opened again by its descriptor's name, as libdsk opens the
// copies it is given.
Conversion throughAMemoryFileByName(ImageBytes image) {
    const int copy = ::memfd_create("copy", MFD_CLOEXEC);
    const bool written = copy >= 0 && ::write(copy, image.data(), image.size()) == static_cast<ssize_t>(image.size());
    std::vector<uint8_t> back(image.size());
    // Opening the name under /proc/self/fd gives a fresh descriptor with its position at 0. The
    // first one stands at the end after the write, and a read through it would return nothing.
    const int opened = written ? ::open(("/proc/self/fd/" + std::to_string(copy)).c_str(), O_RDONLY | O_CLOEXEC) : -1;
    const bool read = opened >= 0 && ::read(opened, back.data(), back.size()) == static_cast<ssize_t>(back.size());
    ::close(opened);
    ::close(copy);
    return read ? sectorsOfTheBytes(back) : outcome(false);
}

TEST(SealedHelperTest, ScratchFolderAndMemoryFilesStayOpenToIt) {
    // The second slot holds the memory file converter here and not the usual good one, so kGood
    // below also tests something. Coming back to the scratch folder a third time shows that the
    // earlier images left it usable.
    SealedHelper helper({wholeImageConverter<throughTheScratchFolder>, wholeImageConverter<throughAMemoryFileByName>});
    expectTheImage(helper.convert(kUnderTest, kImage));
    expectTheImage(helper.convert(kGood, kImage));
    expectTheImage(helper.convert(kUnderTest, kImage));
}

}  // namespace
