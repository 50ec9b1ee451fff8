// SPDX-License-Identifier: MIT
#include "host/box/disk_changer.h"

#include <array>

#include "host/box/labelled_disks.h"
#include "host/box/status_row.h"
#include "platform/drives/drive_map.h"
#include "platform/machine.h"
#include "platform/printer_port.h"
#include "program/state/app_state.h"

namespace {

// Keeps one stack of disks for each of the two drives and moves it on, by hand or after a print
// run. Both stacks live in one static array that setUpDiskChanger fills, so it has to run before
// there is a disk to change. A change goes through insertNextDisk, which empties the drive, steps
// the stack, puts in what is then current and redraws the status. At the end of a print job the
// disk just read is first noted for the labelled count, and only then do the stacks move on.
std::array<DiskStack, 2>& stacks() {
    static std::array<DiskStack, 2> both;
    return both;
}

// The disks of the drive the program reads from that print runs read, for the end's count.
LabelledDisks& readDisks() {
    static LabelledDisks disks;
    return disks;
}

// Only the first character counts, so "B:" gives 'B'; an unset drive reads as A.
char readLetter() { return AppState.readDrive.empty() ? 'A' : AppState.readDrive[0]; }

// Any letter other than B falls to the first stack, which keeps the index within the array.
int stackIndex(char letter) { return letter == 'B' || letter == 'b' ? 1 : 0; }

// A drive with one disk keeps it: only a stack is worked through.
bool holdsAStack(char letter) { return stacks()[stackIndex(letter)].count() > 1; }

// A stack worked through has no current disk; the empty DiskRef then leaves the drive empty.
void insertCurrent(char letter) {
    const StackedDisk* disk = stacks()[stackIndex(letter)].current();
    insertDisk(letter, disk != nullptr ? disk->disk : DiskRef{});
}

std::string statusOf(char letter, const DiskStack& stack) {
    const std::string count = std::to_string(stack.count()) + (stack.countIsFinal() ? "" : "+");
    const StackedDisk* disk = stack.current();
    if (disk == nullptr) return std::string(1, letter) + ": no disk, all " + count + " done";
    return std::string(1, letter) + ": " + disk->displayName + ", " + std::to_string(stack.currentIndex() + 1) +
           " of " + count + (disk->reason.empty() ? "" : ": " + disk->reason);
}

}  // namespace

void setUpDiskChanger(const std::vector<std::string>& diskPathsA, const std::vector<std::string>& diskPathsB) {
    stacks()[0] = DiskStack::fromPaths(diskPathsA);
    stacks()[1] = DiskStack::fromPaths(diskPathsB);
    insertCurrent('A');
    insertCurrent('B');
    showDiskStatus();
}

const DiskStack& diskStack(char letter) { return stacks()[stackIndex(letter)]; }

bool insertNextDisk(char letter) {
    DiskStack& stack = stacks()[stackIndex(letter)];
    // The drive lets go of an unpacked image before the stack unpacks the next.
    insertDisk(letter, DiskRef{});
    // The current disk may be the same afterwards: a stack that proves to hold one keeps it, and
    // insertCurrent puts it back into the drive emptied above.
    stack.takeNext();
    insertCurrent(letter);
    showDiskStatus();
    return stack.current() != nullptr;
}

void changeDisksThatWereRead() {
    const char reading = readLetter();
    const StackedDisk* disk = diskStack(reading).current();
    // A drive's only disk stays in: its first run is the one that labelled it.
    if (disk != nullptr && driveReadSinceInsert(reading) && (holdsAStack(reading) || readDisks().empty())) {
        // Both calls come before the loop below, which replaces the disk this pointer refers to.
        // labelsEnded writes to the entry added last, so take has to go first.
        readDisks().take(disk->displayName);
        readDisks().labelsEnded(printJobsEnded());
    }
    for (char letter : {'A', 'B'}) {
        // An archive of unknown length counts as one disk more: with its first disk in, count() is
        // 2, so it passes as a stack even if it turns out to hold one.
        if (holdsAStack(letter) && diskStack(letter).current() != nullptr && driveReadSinceInsert(letter))
            insertNextDisk(letter);
    }
}

void changeDiskByHand() {
    const char letter = readLetter();
    if (holdsAStack(letter)) insertNextDisk(letter);
}

std::string labelledCountLine() {
    const DiskStack& stack = diskStack(readLetter());
    const StackedDisk* next = stack.current();
    return readDisks().countLine(stack.count(), next != nullptr ? next->displayName : "");
}

std::string diskStatusText() {
    std::string text;
    for (char letter : {'A', 'B'}) {
        const DiskStack& stack = diskStack(letter);
        if (stack.count() < 2) continue;
        if (!text.empty()) text += "   ";
        text += statusOf(letter, stack);
    }
    return text;
}

void showDiskStatus() { setStatusPart(StatusPart::disks, diskStatusText()); }
