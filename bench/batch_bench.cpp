// SPDX-License-Identifier: MIT
// Batch mode on a box of 1,000 raw 1.44 MB images labelled into one PDF: the whole run of the
// real program, its wall time and its peak memory (the child's maximum resident set); without
// a catalogue (the baseline), with an SQLite catalogue (each disk's files and hashes) and with
// a CSV one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Times the real program as a child process and turns each run into benchmark counters.
// BM_BatchThousandImagesIntoOnePdf asks makeBox for the disk images, which makes them from
// templateImage only when the last one is missing, and then hands the box to runBatch. runBatch
// returns wall time and exit status; a status other than 0 ends the case with an error. The old
// PDF and catalogue are removed before each run, so every run starts on new output files.
extern char** environ;

namespace {

constexpr int kDisks = 1000;
constexpr size_t kImageBytes = 1474560;
// Must divide kImageBytes exactly (1474560 / 4096 = 360 blocks), because makeBox writes full
// blocks and would read past the content on a shorter last one.
constexpr size_t kBlock = 4096;

// An empty TMPDIR counts as unset. The folder name is fixed, so a later run finds the box again.
std::filesystem::path boxFolder() {
    const char* base = std::getenv("TMPDIR");
    return std::filesystem::path(base != nullptr && *base != '\0' ? base : "/tmp") / "quorvex-batch-bench";
}

std::string imageName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d.img", i);
    return name;
}

// A formatted disk with a dozen files, made once by mkfs.fat and mcopy.
std::string templateImage(const std::filesystem::path& box) {
    const std::string image = (box / "template.img").string();
    const std::string files = (box / "files").string();
    std::filesystem::create_directories(files);
    for (int i = 0; i < 12; ++i)
        std::ofstream(files + "/FILE" + std::to_string(i) + ".DAT")
            << std::string(static_cast<size_t>(1000 * (i + 1)), 'x');
    // The old image goes first because mkfs.fat -C refuses to create a file that already exists.
    const std::string command = "rm -f " + image + " && mkfs.fat -C -n BENCHDISK " + image +
                                " 1440 >/dev/null && MTOOLS_SKIP_CHECK=1 mcopy -i " + image + " " + files + "/* ::";
    if (std::system(command.c_str()) != 0) return {};
    return image;
}

// The box is made once and kept; each image is a copy of the template with its zero blocks
// left as holes, so the box costs little space.
bool makeBox(const std::filesystem::path& box) {
    // Images are written in ascending order, so the last name, 1000.img, stands for the whole box.
    if (std::filesystem::exists(box / imageName(kDisks))) return true;
    std::filesystem::create_directories(box);
    const std::string image = templateImage(box);
    if (image.empty()) return false;
    std::ifstream in(image, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (content.size() != kImageBytes) return false;
    for (int i = 1; i <= kDisks; ++i) {
        const int fd = ::open((box / imageName(i)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return false;
        // The search runs on to the next nonzero byte, so a zero block gives a position at or past
        // at + kBlock, or npos when only zeros remain, and is skipped.
        for (size_t at = 0; at < content.size(); at += kBlock)
            if (content.find_first_not_of('\0', at) < at + kBlock)
                if (::pwrite(fd, content.data() + at, kBlock, static_cast<off_t>(at)) != static_cast<ssize_t>(kBlock))
                    return false;
        // Skipped blocks at the end leave the file short; this extends it to the full 1474560
        // bytes, which read back as zeros.
        const bool sized = ::ftruncate(fd, static_cast<off_t>(kImageBytes)) == 0;
        ::close(fd);
        if (!sized) return false;
    }
    return true;
}

struct Run {
    int status = -1;
    double seconds = 0;
};

Run runBatch(const std::filesystem::path& box, const std::string& pdf, const std::string& catalogue) {
    std::vector<std::string> words = {QUORVEX_BINARY, "--batch", "--printer=" + pdf, "L3", "P2"};
    if (!catalogue.empty()) words.push_back("--catalog=" + catalogue);
    for (int i = 1; i <= kDisks; ++i) words.push_back("--drive-a=" + (box / imageName(i)).string());
    // argv points into the strings of words, so words must be complete before this and stay
    // unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    Run run;
    if (::posix_spawn(&pid, QUORVEX_BINARY, nullptr, nullptr, argv.data(), environ) != 0) return run;
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child ended by a signal has no exit code and gives -1, the same as one that never started.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

void BM_BatchThousandImagesIntoOnePdf(benchmark::State& state) {
    const std::filesystem::path box = boxFolder();
    if (!makeBox(box)) {
        state.SkipWithError("could not make the box of images (mkfs.fat, mcopy)");
        return;
    }
    const std::string pdf = (box / "labels.pdf").string();
    // Indexed by the benchmark's argument, so the Arg values registered below must stay within 0
    // to 2.
    static const char* const kCatalogues[] = {"", "box.sqlite", "box.csv"};
    const std::string name = kCatalogues[state.range(0)];
    const std::string catalogue = name.empty() ? name : (box / name).string();
    state.SetLabel(name.empty() ? "no catalogue" : name);
    double seconds = 0;
    for (auto _ : state) {
        std::filesystem::remove(pdf);
        // SQLite keeps -wal and -shm files beside a database, and they must go with it. Removing a
        // name that does not exist is no error.
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(catalogue + end);
        const Run run = runBatch(box, pdf, catalogue);
        if (run.status != 0) {
            state.SkipWithError("quorvex --batch did not print every disk");
            return;
        }
        seconds = run.seconds;
        state.SetIterationTime(run.seconds);
    }
    // Counts only children already waited for, so it has to follow runBatch. Linux gives ru_maxrss
    // in KiB, hence the division by 1024.
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    state.counters["disks/s"] = kDisks / seconds;
    state.counters["peak_MB"] = static_cast<double>(children.ru_maxrss) / 1024.0;
    state.counters["pdf_MB"] = static_cast<double>(std::filesystem::file_size(pdf)) / 1e6;
}

}  // namespace

BENCHMARK(BM_BatchThousandImagesIntoOnePdf)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
