// SPDX-License-Identifier: MIT
#include <stdexcept>

#include "platform/sound/sound_output.h"

// Picks the sound output for a mode string by comparing it with the known names in turn. The
// caller owns the result, and a mode that matches nothing ends in an exception that lists the
// choices.
std::unique_ptr<SoundOutput> openSoundOutput(const std::string& mode) {
    std::string error;
    if (mode == "none") return std::make_unique<SilentOutput>();
    if (mode == "auto") {
        // No sound card is no reason to stop or to say anything: the run is silent.
        if (auto alsa = openAlsaOutput("default", error)) return alsa;
        return std::make_unique<SilentOutput>();
    }
    if (mode == "alsa") {
        if (auto alsa = openAlsaOutput("default", error)) return alsa;
        throw std::invalid_argument("cannot open the ALSA sound device: " + error);
    }
    if (mode == "pcspkr") {
        if (auto speaker = openPcSpeakerOutput()) return speaker;
        return std::make_unique<SilentOutput>();
    }
    // A bare "wav:" has no file name and falls through to the unknown mode; "wav:a.wav" gives the
    // path "a.wav".
    if (mode.starts_with("wav:") && mode.size() > 4) {
        const std::string path = mode.substr(4);
        if (auto wav = openWavOutput(path, error)) return wav;
        throw std::invalid_argument("cannot write the sound file " + path + ": " + error);
    }
    throw std::invalid_argument("unknown sound mode \"" + mode + "\" (auto, alsa, pcspkr, none or wav:FILE)");
}
