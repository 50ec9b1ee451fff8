// SPDX-License-Identifier: MIT
// Reads a WAV file the speaker recorded and tells what a listener would hear in it: tones
// with their pitch and length, and the silences between them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WavRecording {
    bool wellFormed = false;  // RIFF/WAVE, PCM, sizes that agree with the file
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::vector<int16_t> samples;
};

WavRecording readWav(const std::string& path);

struct HeardPiece {
    bool tone = false;
    double milliseconds = 0;
    double hertz = 0;  // tones only: from the zero crossings
};

// Tones are runs of non-zero samples; a silence is two or more zero samples in a row.
std::vector<HeardPiece> heardPieces(const WavRecording& recording);

// A fresh folder for one test's files, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
