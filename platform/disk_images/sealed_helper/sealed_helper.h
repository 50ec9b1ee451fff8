// SPDX-License-Identifier: MIT
// Converting an image from outside into a disk's sectors in a sealed helper process: C code
// that parses what a hostile image says runs there, never in the program. One helper serves
// image after image over a socket and is replaced when it dies; a death costs only the image
// it was converting, whose reason says how it died.
//
// The helper opens an image with the converter of its kind and then gives the sectors the
// program asks for (a directory listing needs a few dozen of a floppy's thousands), so a stack
// of images costs little more than the same images raw.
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
#include <span>
#include <string>
#include <vector>

#include "platform/disk_images/byte_source.h"
#include "platform/disk_images/drive_fault.h"
#include "platform/disk_images/sealed_helper/converters.h"
#include "platform/disk_images/sealed_helper/standard_converters.h"
#include "platform/disk_images/sector_image.h"
#include "platform/posix/unique_fd.h"

class SealedHelper;

// A disk open in the helper, read as the FAT reader asks. It reads nothing once the helper
// has opened another image or died; failure() then says why.
class HelperDisk : public ByteSource {
public:
    HelperDisk(SealedHelper& helper, uint64_t opening, uint32_t sectorSize, uint32_t sectorCount);
    uint64_t size() const override { return uint64_t{sectorSize_} * sectorCount_; }
    bool read(uint64_t offset, size_t length, uint8_t* out) override;
    uint32_t sectorCount() const { return sectorCount_; }
    const std::string& failure() const { return failure_; }

private:
    friend class SealedHelper;
    enum class SectorState : uint8_t { notAsked, read, unreadable };
    // alreadyAsked: the run the open request asked for, which follows its answer.
    enum class Ask { ask, alreadyAsked };
    bool fetchFrom(uint32_t first, Ask ask);

    SealedHelper* helper_;
    uint64_t opening_;
    uint32_t sectorSize_, sectorCount_, runSectors_;
    std::unique_ptr<uint8_t[]> bytes_;  // left uninitialised: only what is fetched is touched
    std::vector<SectorState> sectorState_;
    std::string failure_;
};

struct OpenedImage {
    DriveFault fault = DriveFault::generalFailure;
    std::optional<HelperDisk> disk;
    std::string reason;
};

class SealedHelper {
public:
    SealedHelper() : SealedHelper(standardConverters()) {}
    explicit SealedHelper(ConverterTable converters);
    ~SealedHelper();
    SealedHelper(SealedHelper&&) noexcept;
    SealedHelper& operator=(SealedHelper&&) noexcept;

    // Starts a helper when none is running (or the last one died or retired). The disk
    // is read from the helper until the next open.
    OpenedImage open(ConverterKind kind, const std::vector<uint8_t>& image);
    // The same for the first length bytes of the file fd (a flux image of a hundred megabytes,
    // of which a listing decodes a few): a helper of its own maps the file where it lies, where
    // a copy handed over would cost far more than the reading.
    OpenedImage open(ConverterKind kind, int fd, uint64_t length);
    // The whole disk at once.
    Conversion convert(ConverterKind kind, const std::vector<uint8_t>& image);
    // The helper process running now, -1 when there is none; tests kill one through it, from
    // another thread while a conversion is under way.
    pid_t pid() const { return pid_.load(); }

    struct Process;

private:
    friend class HelperDisk;
    // Sectors first..first+count-1 of the disk of that opening: a flag per sector (see
    // helper_wire.h), then every sector's bytes; asked for unless the open request did. The
    // reason when they could not be had, else empty.
    std::string readSectors(uint64_t opening, uint32_t first, uint32_t count, uint32_t sectorSize, uint8_t* flags,
                            uint8_t* bytes, bool ask);
    // The image of that length is in the helper's images file.
    OpenedImage askToOpen(ConverterKind kind, uint64_t length);
    // A helper that takes its images from that file.
    bool start(UniqueFd images);
    void stop();
    std::string failed(const std::string& why);

    ConverterTable converters_;
    std::unique_ptr<Process> process_;
    std::atomic<pid_t> pid_{-1};
    uint64_t openings_ = 0;
};
