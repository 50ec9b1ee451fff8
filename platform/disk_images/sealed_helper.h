// SPDX-License-Identifier: MIT
// Converting an image from outside into a disk's sectors in a sealed helper process: C code
// that parses what a hostile image says runs there, never in the program. One helper serves
// image after image over a socket and is replaced when it dies; a death costs only the image
// it was converting, whose reason says how it died.
//
// The helper is forked from the program, then sealed (see helper_seal.h) before it reads any
// image: it can compute, use memory and its private scratch folder, and talk to its socket.
#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk_images/sector_image.h"
#include "platform/disk_images/drive_fault.h"

// What a converter made of an image: its sectors, or a fault (invalidMedia when it does not
// know the image) and for anything but that a reason for the user.
struct Conversion {
    DriveFault fault = DriveFault::generalFailure;
    std::optional<SectorImage> sectors;
    std::string reason;
};

// The converters a helper knows; each is a plain function run inside the sealed helper.
enum class ConverterKind : uint8_t { libdsk, flux };
constexpr size_t kConverterKinds = 2;
using Converter = Conversion (*)(const std::vector<uint8_t>& image);
using ConverterTable = std::array<Converter, kConverterKinds>;  // nullptr: none of that kind

// libdsk's archival formats and the flux decoder, each in its slot.
ConverterTable standardConverters();

class SealedHelper {
public:
    SealedHelper() : SealedHelper(standardConverters()) {}
    explicit SealedHelper(ConverterTable converters);
    ~SealedHelper();
    SealedHelper(SealedHelper&&) noexcept;
    SealedHelper& operator=(SealedHelper&&) noexcept;

    // Starts a helper when none is running (or the last one died or retired).
    Conversion convert(ConverterKind kind, const std::vector<uint8_t>& image);
    // The helper process running now, -1 when there is none; tests kill one through it, from
    // another thread while a conversion is under way.
    pid_t pid() const { return pid_.load(); }

    struct Process;

private:
    bool start();
    void stop();
    Conversion failed(const std::string& why);

    ConverterTable converters_;
    std::unique_ptr<Process> process_;
    std::atomic<pid_t> pid_{-1};
};
