// SPDX-License-Identifier: MIT
// Plays through ALSA's default device: the square wave rendered a few milliseconds at a
// time, so that a stop is heard within the device's latency.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sound/sound_output.h"
#include "platform/sound/square_wave.h"

namespace {

constexpr unsigned kLatencyMicroseconds = 50000;
constexpr double kChunkSeconds = 0.01;
constexpr double kLateSeconds = 0.1;

// ALSA reports its trouble on standard error, which is the user's terminal here.
void keepQuiet(const char*, int, const char*, int, const char*, ...) {}

class AlsaOutput : public SoundOutput {
public:
    explicit AlsaOutput(snd_pcm_t* pcm) : pcm_(pcm) {}
    ~AlsaOutput() override { finish(); }
    void play(const ToneSpan& span, SpanTimeline& timeline) override;
    void idle() override;
    void finish() override;

private:
    void write(std::vector<int16_t>& samples);

    snd_pcm_t* pcm_;
    SquareWave wave_;
    bool running_ = false;     // sound is queued in the device
    double writtenUntil_ = 0;  // on the sound clock
};

void AlsaOutput::play(const ToneSpan& span, SpanTimeline& timeline) {
    // While the device still has sound queued, a span that follows on is written straight
    // after it; only a real pause lets the device run dry and waits for the span's time.
    if (running_ && span.start > writtenUntil_ + kChunkSeconds) idle();
    if (!running_) timeline.waitForStart(span.start);
    // A span already long past (the device fell behind) is not worth hearing late.
    if (timeline.now() > timeline.end() + kLateSeconds) return;
    wave_.restart();
    double at = span.start;
    std::vector<int16_t> samples;
    for (double end = timeline.end(); at < end && pcm_; end = timeline.end()) {
        const double piece = std::min(kChunkSeconds, end - at);
        samples.resize(static_cast<size_t>(std::max(1L, std::lround(piece * kSampleRate))));
        wave_.render(span.frequency, samples);
        write(samples);
        at += piece;
    }
    running_ = pcm_ != nullptr;
    writtenUntil_ = at;
    // Cut short after it was written ahead: what the device still holds must not be heard.
    if (pcm_ && at > timeline.end() + kChunkSeconds / 10) {
        snd_pcm_drop(pcm_);
        snd_pcm_prepare(pcm_);
        running_ = false;
    }
}

void AlsaOutput::write(std::vector<int16_t>& samples) {
    snd_pcm_sframes_t done = snd_pcm_writei(pcm_, samples.data(), samples.size());
    if (done < 0) done = snd_pcm_recover(pcm_, static_cast<int>(done), 1);
    if (done == 0) done = snd_pcm_writei(pcm_, samples.data(), samples.size());
    if (done < 0) {
        // The device is gone; what is left of the run is silent.
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }
}

void AlsaOutput::idle() {
    if (!pcm_) return;
    snd_pcm_drain(pcm_);
    snd_pcm_prepare(pcm_);
    running_ = false;
}

void AlsaOutput::finish() {
    if (!pcm_) return;
    snd_pcm_drain(pcm_);
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
}

}  // namespace

std::unique_ptr<SoundOutput> openAlsaOutput(const char* device, std::string& error) {
    snd_lib_error_set_handler(keepQuiet);
    snd_pcm_t* pcm = nullptr;
    // Not blocking while opening: a busy device must not hold up the start.
    int result = snd_pcm_open(&pcm, device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (result >= 0)
        result = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1,
                                    kLatencyMicroseconds);
    if (result >= 0) result = snd_pcm_nonblock(pcm, 0);
    if (result < 0) {
        error = snd_strerror(result);
        if (pcm) snd_pcm_close(pcm);
        return nullptr;
    }
    return std::make_unique<AlsaOutput>(pcm);
}
