// SPDX-License-Identifier: MIT
#include "platform/drives/drive_map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/device_access/device_access.h"
#include "platform/disk_images/byte_source.h"
#include "platform/drives/disk_image.h"
#include "platform/drives/disk_title.h"
#include "platform/drives/fat_volume.h"
#include "platform/drives/folder_drive.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/posix/unique_fd.h"

namespace {

constinit DriveMap* plugged = nullptr;
constinit SealedHelper* imageHelper = nullptr;

std::array<DriveMap::Drive, 3>& drives() { return plugged->drives; }

int driveIndex(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'C' ? letter - 'A' : -1;
}

bool meansNoMedium(int error) { return error == ENOMEDIUM || error == ENXIO || error == ENODEV || error == ENOENT; }

// The DOS message cannot say why the system refused the disk; standard error will, once the
// terminal is the user's again. A missing image is only an empty drive.
void noteRefusal(char letter, const std::string& path, int error) {
    if (error == ENOENT || error == 0) return;
    addExitNote(std::string("drive ") + letter + ": " + accessFailureReason(path, error, AccessWanted::reading));
}

DriveFault refusal(char letter, const std::string& path, int error) {
    noteRefusal(letter, path, error);
    return meansNoMedium(error) ? DriveFault::notReady : DriveFault::generalFailure;
}

DriveReading readDisk(char letter, int fd, const DiskRef& inserted, const std::vector<std::string>& directoryPath) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return driveFault(DriveFault::generalFailure);
    uint64_t size = 0;
    if (S_ISREG(info.st_mode)) {
        return readDiskImage(fd, static_cast<uint64_t>(info.st_size), inserted.member, inserted.hostPath, directoryPath,
                             *imageHelper);
    } else if (S_ISBLK(info.st_mode)) {
        const off_t end = ::lseek(fd, 0, SEEK_END);
        if (end < 0) return driveFault(refusal(letter, inserted.hostPath, errno));
        // A card reader or USB floppy drive without a disk reports no size at all.
        if (end == 0) return driveFault(refusal(letter, inserted.hostPath, ENOMEDIUM));
        size = static_cast<uint64_t>(end);
    } else {
        return driveFault(DriveFault::generalFailure);
    }
    FileSource disk(fd, size);
    DriveReading reading = readFatVolume(disk, directoryPath);
    if (reading.fault == DriveFault::generalFailure)
        reading.fault = refusal(letter, inserted.hostPath, disk.lastError());
    return reading;
}

}  // namespace

void plugDriveMap(DriveMap& drives, SealedHelper& helper) {
    plugged = &drives;
    imageHelper = &helper;
}

bool isDrive(char letter) { return driveIndex(letter) >= 0; }

void insertDisk(char letter, const DiskRef& disk) {
    if (const int i = driveIndex(letter); i >= 0) drives()[i] = DriveMap::Drive{disk, false};
}

void mapDrive(char letter, const std::string& hostPath) { insertDisk(letter, DiskRef{hostPath, {}}); }

DiskRef driveDisk(char letter) {
    const int i = driveIndex(letter);
    return i >= 0 ? drives()[i].disk : DiskRef{};
}

std::string driveHostPath(char letter) { return driveDisk(letter).hostPath; }

bool driveReadSinceInsert(char letter) {
    const int i = driveIndex(letter);
    return i >= 0 && drives()[i].readSinceInsert;
}

void setFolderLabel(char letter, const std::string& text) {
    if (const int i = driveIndex(letter); i >= 0) plugged->folderLabels[i] = text;
}

void setDiskTitle(DiskTitle title) { plugged->title = title; }

bool isFolderDrive(char letter) {
    const std::string path = driveHostPath(letter);
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

DriveReading readAsStored(char letter, const std::vector<std::string>& directoryPath) {
    const int i = driveIndex(letter);
    if (i < 0) return driveFault(DriveFault::notReady);
    drives()[i].readSinceInsert = true;
    const DiskRef disk = drives()[i].disk;
    const std::string& path = disk.hostPath;
    if (path.empty()) return driveFault(DriveFault::notReady);
    if (disk.unpacked) return readPackedMember(*disk.unpacked, path, directoryPath, *imageHelper);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return driveFault(refusal(letter, path, errno));
    if (S_ISDIR(info.st_mode)) return readFolderDrive(path, directoryPath, plugged->folderLabels[i]);
    // Only images and block devices are disks; a FIFO or a terminal given by mistake would
    // hang the read. A block device is opened blocking, so that its driver looks for a disk;
    // an image non-blocking, in case it has been swapped for a FIFO since the stat.
    if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode)) return driveFault(DriveFault::generalFailure);
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | (S_ISREG(info.st_mode) ? O_NONBLOCK : 0)));
    if (!fd.valid()) return driveFault(refusal(letter, path, errno));
    return readDisk(letter, fd.get(), disk, directoryPath);
}

}  // namespace

DriveReading readDriveDirectory(char letter, const std::vector<std::string>& directoryPath) {
    DriveReading reading = readAsStored(letter, directoryPath);
    const int i = driveIndex(letter);
    // C: is the program's own work drive, never a disk to be labelled.
    if (reading.fault == DriveFault::none && i < 2) applyDiskTitle(plugged->title, drives()[i].disk, reading.listing);
    return reading;
}

DriveReading readDriveRootAsStored(char letter) { return readAsStored(letter, {}); }
