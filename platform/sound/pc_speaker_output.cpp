// SPDX-License-Identifier: MIT
// The Linux PC-speaker driver: an input device that takes EV_SND / SND_TONE events with the
// frequency in hertz, 0 for quiet.
#include <fcntl.h>
#include <glob.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/unique_fd.h"
#include "platform/sound/sound_output.h"

namespace {

// The open device, for a crash handler: the driver keeps a tone going after the program is gone.
std::atomic<int> openSpeakerFd{-1};

// Uses nothing but its arguments and write(), so that a signal handler can call it. The result is
// ignored, as nothing could be done about a failure there.
void writeTone(int fd, int hertz) {
    input_event event{};
    event.type = EV_SND;
    event.code = SND_TONE;
    event.value = hertz;
    (void)!::write(fd, &event, sizeof event);
}

// A pattern without a match gives an empty list.
std::vector<std::string> matchingPaths(const char* pattern) {
    std::vector<std::string> paths;
    glob_t found{};
    if (::glob(pattern, 0, nullptr, &found) == 0)
        for (size_t i = 0; i < found.gl_pathc; ++i) paths.emplace_back(found.gl_pathv[i]);
    ::globfree(&found);
    return paths;
}

bool takesTones(int fd) {
    // One bit per sound code, rounded up to whole words: 8 codes fit in one 64-bit word, as 71 /
    // 64 is 1.
    unsigned long bits[(SND_MAX + 1 + 8 * sizeof(unsigned long) - 1) / (8 * sizeof(unsigned long))] = {};
    if (::ioctl(fd, EVIOCGBIT(EV_SND, sizeof bits), bits) < 0) return false;
    constexpr size_t kBitsPerWord = 8 * sizeof(unsigned long);
    return (bits[SND_TONE / kBitsPerWord] >> (SND_TONE % kBitsPerWord)) & 1;
}

UniqueFd openToneDevice() {
    // The by-path names go first, so a device named as a speaker is tried before the general list.
    // A device listed twice does no harm, since the first that opens and takes tones is used.
    std::vector<std::string> candidates = matchingPaths("/dev/input/by-path/*-event-spkr");
    for (const std::string& path : matchingPaths("/dev/input/event*")) candidates.push_back(path);
    for (const std::string& path : candidates) {
        UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        if (fd.valid() && takesTones(fd.get())) return fd;
    }
    return UniqueFd();
}

class PcSpeakerOutput : public SoundOutput {
public:
    explicit PcSpeakerOutput(UniqueFd fd) : fd_(std::move(fd)) { openSpeakerFd = fd_.get(); }
    ~PcSpeakerOutput() override { finish(); }
    // The tone is left on at the end of the span: the next span then changes the pitch without a
    // gap, a quiet span writes 0, and idle() silences the last one.
    void play(const ToneSpan& span, SpanTimeline& timeline) override {
        timeline.waitForStart(span.start);
        // waitForStart also returns when the span was dropped, and then no tone may start.
        if (timeline.end() <= span.start) return;
        tone(span.frequency);
        timeline.waitForEnd();
    }
    void idle() override { tone(0); }
    void finish() override {
        if (!fd_.valid()) return;
        tone(0);
        // The handler's copy is withdrawn before the descriptor is closed, so that it does not
        // write to a closed or reused number. The 0 goes out first, while the device is still
        // open.
        openSpeakerFd = -1;
        fd_.reset();
    }

private:
    void tone(double frequency) {
        input_event event{};
        event.type = EV_SND;
        event.code = SND_TONE;
        // The driver takes whole hertz, so 261.63 becomes 262.
        event.value = static_cast<int>(std::lround(frequency));
        // After a failed write the descriptor is invalid and later tones are skipped, while play()
        // goes on keeping time.
        if (fd_.valid() && ::write(fd_.get(), &event, sizeof event) != static_cast<ssize_t>(sizeof event)) {
            // The device went away; the rest is silent.
            openSpeakerFd = -1;
            fd_.reset();
        }
    }
    UniqueFd fd_;
};

}  // namespace

std::unique_ptr<SoundOutput> openPcSpeakerOutput() {
    UniqueFd fd = openToneDevice();
    if (!fd.valid()) return nullptr;
    return std::make_unique<PcSpeakerOutput>(std::move(fd));
}

void silencePcSpeakerAtOnce() {
    // Goes through the atomic alone and takes no lock; -1 means that no speaker is open.
    const int fd = openSpeakerFd.load();
    if (fd >= 0) writeTone(fd, 0);
}
