// SPDX-License-Identifier: MIT
// Records what is played as a 16-bit mono WAV file, in the order and with the silences it
// would be heard in. The header is brought up to date after every piece, so the file can
// be read while it grows.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/posix/unique_fd.h"
#include "platform/sound/sound_output.h"
#include "platform/sound/square_wave.h"

namespace {

constexpr double kLongestGap = 1.0;
constexpr int kHeaderBytes = 44;
constexpr size_t kSamplesPerPiece = 48000;

void putLittleEndian(unsigned char* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::array<unsigned char, kHeaderBytes> wavHeader(uint32_t dataBytes) {
    std::array<unsigned char, kHeaderBytes> h{};
    std::memcpy(&h[0], "RIFF", 4);
    putLittleEndian(&h[4], 36 + dataBytes, 4);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    putLittleEndian(&h[16], 16, 4);  // size of the format block
    putLittleEndian(&h[20], 1, 2);   // PCM
    putLittleEndian(&h[22], 1, 2);   // mono
    putLittleEndian(&h[24], kSampleRate, 4);
    putLittleEndian(&h[28], kSampleRate * 2, 4);
    putLittleEndian(&h[32], 2, 2);
    putLittleEndian(&h[34], 16, 2);
    std::memcpy(&h[36], "data", 4);
    putLittleEndian(&h[40], dataBytes, 4);
    return h;
}

class WavOutput : public SoundOutput {
public:
    explicit WavOutput(UniqueFd fd) : fd_(std::move(fd)) {
        const auto header = wavHeader(0);
        writeAll(header.data(), header.size());
    }
    ~WavOutput() override { finish(); }
    void play(const ToneSpan& span, SpanTimeline& timeline) override;
    void finish() override;

private:
    void append(double frequency, double seconds);
    void writeHeader();
    void writeAll(const unsigned char* bytes, size_t count);

    UniqueFd fd_;
    SquareWave wave_;
    double recordedSeconds_ = 0;     // the file's own timeline
    std::optional<double> lastEnd_;  // on the sound clock
    uint64_t samples_ = 0;
};

void WavOutput::play(const ToneSpan& span, SpanTimeline& timeline) {
    // A span is final once it is over; only then is its length known.
    timeline.waitForEnd();
    const double end = timeline.end();
    if (end <= span.start) return;
    if (lastEnd_) append(0, std::min(span.start - *lastEnd_, kLongestGap));
    wave_.restart();
    append(span.frequency, end - span.start);
    lastEnd_ = end;
    writeHeader();
}

// Sample boundaries come from the running total, so lengths do not drift by rounding. Long
// tones go out a piece at a time.
void WavOutput::append(double frequency, double seconds) {
    if (seconds <= 0 || !fd_.valid()) return;
    const auto first = std::llround(recordedSeconds_ * kSampleRate);
    recordedSeconds_ += seconds;
    auto left = static_cast<size_t>(std::llround(recordedSeconds_ * kSampleRate) - first);
    std::vector<int16_t> samples;
    std::vector<unsigned char> bytes;
    while (left > 0 && fd_.valid()) {
        samples.resize(std::min(left, kSamplesPerPiece));
        wave_.render(frequency, samples);
        bytes.resize(samples.size() * 2);
        for (size_t i = 0; i < samples.size(); ++i)
            putLittleEndian(&bytes[2 * i], static_cast<uint16_t>(samples[i]), 2);
        writeAll(bytes.data(), bytes.size());
        samples_ += samples.size();
        left -= samples.size();
    }
}

void WavOutput::writeAll(const unsigned char* bytes, size_t count) {
    while (count > 0 && fd_.valid()) {
        const ssize_t written = ::write(fd_.get(), bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A full disk ends the recording; the program goes on without sound.
            fd_.reset();
            return;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

void WavOutput::writeHeader() {
    if (!fd_.valid()) return;
    const auto header = wavHeader(static_cast<uint32_t>(std::min<uint64_t>(samples_ * 2, 0xFFFFFFD0u)));
    // A header that cannot be rewritten leaves the last one, which still describes a valid file.
    (void)!::pwrite(fd_.get(), header.data(), header.size(), 0);
}

void WavOutput::finish() {
    if (!fd_.valid()) return;
    writeHeader();
    fd_.reset();
}

}  // namespace

std::unique_ptr<SoundOutput> openWavOutput(const std::string& path, std::string& error) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<WavOutput>(std::move(fd));
}
