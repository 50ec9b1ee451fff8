// SPDX-License-Identifier: MIT
// An archive of disk images (zip, 7z, tar and its compressed forms, ISO 9660, or a lone xz or
// bzip2 stream) read once from its start to its end through libarchive, member by member, so
// that a stack of a thousand disks costs one pass and holds one image at a time. Every member
// is unpacked under the disk size limit; one that cannot be unpacked is handed on with its
// reason rather than dropped.
#pragma once

#include <archive.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk_images/archive_member.h"
#include "platform/disk_images/drive_fault.h"
#include "platform/disk_images/sector_image.h"
#include "platform/disk_images/zip_member.h"
#include "platform/posix/unique_fd.h"

struct PackedMember {
    std::string name;  // its path in the archive; empty for a lone compressed stream
    DriveFault fault = DriveFault::none;
    std::string reason;  // why it could not be unpacked, when fault is set
    std::vector<uint8_t> bytes;
    // Set for a member unpacked only as far as it is read: bytes is then empty.
    std::shared_ptr<MemberBytes> unpackedAsRead;
};

// "more than 64 MiB unpacked, not a floppy image"
std::string tooLargeReason(uint64_t limit = kLargestDiskBytes);

class ArchiveStream {
public:
    // nullptr when fd's file is no archive libarchive knows. The stream keeps its own
    // descriptor of the file, read from the start.
    static std::unique_ptr<ArchiveStream> open(int fd);
    ~ArchiveStream();
    ArchiveStream(const ArchiveStream&) = delete;
    ArchiveStream& operator=(const ArchiveStream&) = delete;

    // Moves on to the next member that is a disk: one whose first bytes look like a disk
    // image, one that is damaged or too large (so that it is named), or, when the archive
    // holds no image at all, its first file. False at the end.
    bool findNextDisk();
    // Its name as PackedMember gives it.
    std::string foundName() const { return isLoneStream() ? "" : name_; }
    // The member findNextDisk found, read whole.
    PackedMember readFound();
    // The same, unpacked only as far as it is read where its rest can be passed over unread
    // (a zip's deflated member); read whole otherwise.
    PackedMember openFound();
    // Why the archive ended before its last member (damage, or a member too large to pass
    // without unpacking it); empty after a clean end.
    const std::string& stopReason() const { return stopReason_; }
    // The files whose headers have been read, the current one included.
    size_t filesSeen() const { return filesSeen_; }
    // A lone compressed stream has one member and no names.
    bool isLoneStream() const;

private:
    explicit ArchiveStream(UniqueFd fd);
    bool reopen();
    bool nextFileHeader();
    void readHead();
    uint64_t memberLimit() const;  // by the member's first bytes
    void failData(int status);
    bool resumeAfter(size_t members);
    void resumeOrStop();
    bool cheapToSkip() const;
    void startZipMember();
    void failZipMember();
    bool readData(std::vector<uint8_t>& bytes);
    bool passOver();
    void stop(const std::string& reason);
    bool fallBackToFirstFile();
    bool fallBackToLoneStream();

    UniqueFd fd_;
    archive* reader_ = nullptr;
    archive_entry* entry_ = nullptr;
    std::string name_;           // of the current member
    std::vector<uint8_t> head_;  // its first bytes, already read
    uint64_t statedSize_ = 0;    // its size as the archive states it; 0 when it states none
    std::string failure_;        // why it cannot be read
    bool pending_ = false;       // some of its data is still unread
    bool tooLarge_ = false;
    bool ended_ = false;
    size_t disksFound_ = 0;
    std::string firstFile_;
    bool fallingBack_ = false;
    bool rawOnly_ = false;
    size_t filesSeen_ = 0;
    std::string stopReason_;
    std::optional<ZipDirectory> zipDirectory_;  // read at the first zip member
    std::unique_ptr<ZipMember> zipMember_;      // the current member, when inflated here
};

// How many files the archive at fd holds, from its headers alone where that costs no
// unpacking (the count in a zip's end record, folders included; 7-Zip's header, an ISO's
// directories, a plain tar's headers); nothing for a compressed tar, whose headers lie inside
// the compressed stream.
std::optional<size_t> countArchiveFiles(int fd);
