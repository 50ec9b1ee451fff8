// SPDX-License-Identifier: MIT
#include "tests/support/wav_analysis.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/file_and_shell_text.h"

namespace {

// Reads a WAV file's two-byte samples and splits them into tones and silences. readWav checks the
// header at fixed offsets and fills in samples only when the sizes agree; heardPieces then cuts
// the samples into runs and passes each sounding run to tonePiece, which works out the pitch from
// the times zeroCrossings finds. TemporaryFolder stands apart and owns a folder on disk for as
// long as it lives.
uint32_t littleEndian(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    // Goes from the last, highest byte down: the bytes 44 AC give 0xAC, then 0xAC44, or 44100.
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Where the wave passes zero, in samples, each sample standing for the middle of its interval.
std::vector<double> zeroCrossings(const std::vector<int16_t>& s, size_t first, size_t last) {
    std::vector<double> crossings;
    size_t previous = first;
    for (size_t i = first + 1; i <= last; ++i) {
        if (s[i] == 0) continue;
        if ((s[previous] > 0) != (s[i] > 0)) {
            // A gap means a zero sample lies between the two signs, so the crossing is put on it.
            if (i - previous > 1) {
                crossings.push_back(static_cast<double>(previous + 1));
            } else {
                const double a = s[previous], b = s[i];
                // A straight line between the two samples: from 100 to -300 it crosses 100 / 400,
                // a quarter of a sample, after the first.
                crossings.push_back(static_cast<double>(previous) + a / (a - b));
            }
        }
        previous = i;
    }
    return crossings;
}

HeardPiece tonePiece(const std::vector<int16_t>& s, size_t first, size_t last, int rate) {
    HeardPiece piece{true, 1000.0 * static_cast<double>(last - first + 1) / rate, 0};
    const std::vector<double> crossings = zeroCrossings(s, first, last);
    if (crossings.size() >= 2) {
        const double halfCycles = static_cast<double>(crossings.size() - 1);
        // Two crossings make a cycle, and only the time from first to last counts, so part cycles
        // at the ends don't skew the pitch. At 44100 samples a second, crossings at 0, 50 and 100
        // give 1 / (100 / 44100) = 441 Hz. With fewer than two, hertz stays 0.
        piece.hertz = halfCycles / 2 / ((crossings.back() - crossings.front()) / rate);
    }
    return piece;
}

}  // namespace

WavRecording readWav(const std::string& path) {
    const std::string bytes = readFile(path);
    WavRecording wav;
    // The size comes first, so the header reads below stay inside the file. Only a header with
    // data at offset 36 is accepted.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
        bytes.compare(36, 4, "data") != 0)
        return wav;
    const uint32_t dataBytes = littleEndian(bytes, 40, 4);
    wav.channels = static_cast<int>(littleEndian(bytes, 22, 2));
    wav.sampleRate = static_cast<int>(littleEndian(bytes, 24, 4));
    wav.bitsPerSample = static_cast<int>(littleEndian(bytes, 34, 2));
    // While the file grows, samples may be there that the header does not count yet.
    wav.wellFormed = littleEndian(bytes, 20, 2) == 1 && littleEndian(bytes, 4, 4) == 36 + dataBytes &&
                     44 + static_cast<size_t>(dataBytes) <= bytes.size() && dataBytes % 2 == 0;
    // The header's fields are kept even so, but the samples stay empty: a count not checked
    // against the file could send the loop below past its end.
    if (!wav.wellFormed) return wav;
    wav.samples.resize(dataBytes / 2);
    for (size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = static_cast<int16_t>(littleEndian(bytes, 44 + 2 * i, 2));
    return wav;
}

// The samples 5, -5, 0, 0, 0, 7 give a tone of two samples, a silence of three and a tone of one.
std::vector<HeardPiece> heardPieces(const WavRecording& recording) {
    const std::vector<int16_t>& s = recording.samples;
    const int rate = recording.sampleRate;
    std::vector<HeardPiece> pieces;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = i;
        if (s[i] == 0 && i + 1 < s.size() && s[i + 1] == 0) {
            while (j < s.size() && s[j] == 0) ++j;
            pieces.push_back({false, 1000.0 * static_cast<double>(j - i) / rate, 0});
        } else {
            while (j < s.size() && !(s[j] == 0 && j + 1 < s.size() && s[j + 1] == 0)) ++j;
            // j has moved at least one past i, since i starts no silence here, so last is never
            // before i. The trim drops a lone zero that ends the recording.
            size_t last = j - 1;
            while (last > i && s[last] == 0) --last;
            pieces.push_back(tonePiece(s, i, last, rate));
        }
        i = j;
    }
    return pieces;
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-sound-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // With an error code remove_all reports a failure there instead of throwing from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
