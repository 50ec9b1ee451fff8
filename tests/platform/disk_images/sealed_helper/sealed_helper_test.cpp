// SPDX-License-Identifier: MIT
// The sealed helper with converters of the test's own, run inside the real sealed child: what
// the seal forbids kills it, a helper killed by a real SIGKILL costs only the image it had, and
// one helper serves image after image.
#include "platform/disk_images/sealed_helper/sealed_helper.h"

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

namespace {

// The image's bytes as 128-byte sectors, every one read.
Conversion sectorsOfTheBytes(ImageBytes image) {
    Conversion conversion{DriveFault::none, SectorImage(128, static_cast<uint32_t>(image.size() / 128)), {}};
    for (uint32_t s = 0; s < conversion.sectors->sectorCount(); ++s) {
        std::copy_n(image.begin() + s * 128, 128, conversion.sectors->sector(s));
        conversion.sectors->markReadable(s);
    }
    return conversion;
}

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
    if (::fork() == 0) ::_exit(0);
    return sectorsOfTheBytes(image);
}

Conversion makesCodeMemory(ImageBytes image) {
    static_cast<void>(::mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    return sectorsOfTheBytes(image);
}

Conversion spinsForever(ImageBytes) {
    volatile uint64_t turns = 0;
    for (;;) turns = turns + 1;
}

std::string firstLineStarting(const std::string& path, const std::string& start) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) return line;
    return {};
}

// Says, as its reason, what the seal put on it.
Conversion reportsItsSeal(ImageBytes) {
    std::ostringstream seal;
    for (const auto& [name, resource] : {std::pair{"core", RLIMIT_CORE}, std::pair{"files", RLIMIT_NOFILE},
                                         std::pair{"file size", RLIMIT_FSIZE}, std::pair{"cpu", RLIMIT_CPU}}) {
        rlimit value{};
        ::getrlimit(resource, &value);
        seal << name << " " << value.rlim_max << ";";
    }
    seal << firstLineStarting("/proc/self/status", "NoNewPrivs:") << ";";
    seal << firstLineStarting("/proc/self/status", "Seccomp:") << ";";
    return Conversion{DriveFault::generalFailure, {}, seal.str()};
}

// Says, as its reason, what file system holds its scratch folder and with what options.
Conversion reportsItsScratchMount(ImageBytes) {
    const char* scratch = std::getenv("TMPDIR");
    std::ifstream mounts("/proc/self/mountinfo");
    for (std::string line; scratch != nullptr && std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        const size_t dash = line.find(" - ");
        if (point == scratch && dash != std::string::npos)
            return Conversion{DriveFault::generalFailure, {}, line.substr(dash + 3)};
    }
    return Conversion{DriveFault::generalFailure, {}, "no mount of its own"};
}

const std::vector<uint8_t> kImage = [] {
    std::vector<uint8_t> bytes(3 * 128);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    return bytes;
}();

constexpr Converter kGoodConverter = wholeImageConverter<sectorsOfTheBytes>;

// The helper under test holds the converter in question in one slot and the good one in the other.
constexpr ConverterKind kUnderTest = ConverterKind::libdsk, kGood = ConverterKind::flux;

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
    SealedHelper helper({wholeImageConverter<reportsItsSeal>, nullptr});
    const std::string seal = helper.convert(kUnderTest, kImage).reason;
    EXPECT_EQ(seal, "core 0;files 16;file size 167772160;cpu 120;NoNewPrivs:?1;Seccomp:?2;");
}

TEST(SealedHelperTest, ScratchFolderIsATmpfsOfItsOwnWithACap) {
    if (std::system("unshare -Ur true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no user namespaces here";
    SealedHelper helper({wholeImageConverter<reportsItsScratchMount>, nullptr});
    const std::string mount = helper.convert(kUnderTest, kImage).reason;
    EXPECT_EQ(mount.rfind("tmpfs ", 0), 0u) << mount;
    EXPECT_NE(mount.find("size=196608k"), std::string::npos) << mount;
}

TEST(SealedHelperTest, OneHelperConvertsImageAfterImage) {
    SealedHelper helper({nullptr, kGoodConverter});
    expectTheImage(helper.convert(kGood, kImage));
    const pid_t first = helper.pid();
    ASSERT_GT(first, 0);
    for (int i = 0; i < 5; ++i) expectTheImage(helper.convert(kGood, kImage));
    EXPECT_EQ(helper.pid(), first);
}

// A file handed over where it lies is read by a helper of its own, which maps the file; the
// image after it, given as bytes, goes to a helper with a file to hand it over in again.
TEST(SealedHelperTest, AnImageInAFileIsReadWhereItLiesByAHelperOfItsOwn) {
    SealedHelper helper({nullptr, kGoodConverter});
    expectTheImage(helper.convert(kGood, kImage));
    const pid_t shared = helper.pid();
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), std::fclose);
    ASSERT_TRUE(file);
    ASSERT_EQ(std::fwrite(kImage.data(), 1, kImage.size(), file.get()), kImage.size());
    ASSERT_EQ(std::fflush(file.get()), 0);
    OpenedImage opened = helper.open(kGood, ::fileno(file.get()), kImage.size());
    ASSERT_TRUE(opened.disk) << opened.reason;
    std::vector<uint8_t> back(kImage.size());
    ASSERT_TRUE(opened.disk->read(0, back.size(), back.data())) << opened.disk->failure();
    EXPECT_EQ(back, kImage);
    const pid_t own = helper.pid();
    EXPECT_NE(own, shared);
    expectTheImage(helper.convert(kGood, kImage));
    EXPECT_NE(helper.pid(), own);
}

TEST(SealedHelperTest, KindWithoutConverterIsAGeneralFailure) {
    SealedHelper helper({nullptr, kGoodConverter});
    const Conversion none = helper.convert(kUnderTest, kImage);
    EXPECT_EQ(none.fault, DriveFault::generalFailure);
    expectTheImage(helper.convert(kGood, kImage));
}

char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

// Waits until the helper is at work on an image (running, not waiting for one), then kills it.
void killOnceRunning(const SealedHelper& helper, pid_t idle) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (idle > 0 && helper.pid() == idle && processState(idle) == 'R') {
            ::kill(idle, SIGKILL);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the helper never started on the image";
}

TEST(SealedHelperTest, HelperKilledMidStackCostsExactlyThatImage) {
    SealedHelper helper({wholeImageConverter<spinsForever>, kGoodConverter});
    expectTheImage(helper.convert(kGood, kImage));
    const pid_t first = helper.pid();
    ASSERT_GT(first, 0);
    std::thread killer([&] { killOnceRunning(helper, first); });
    const Conversion killed = helper.convert(kUnderTest, kImage);
    killer.join();
    EXPECT_EQ(killed.fault, DriveFault::generalFailure);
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
    for (char state = processState(first); state != 'Z' && state != '?'; state = processState(first))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    expectTheImage(helper.convert(kGood, kImage));
    EXPECT_NE(helper.pid(), first);
}

}  // namespace
