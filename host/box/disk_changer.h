// SPDX-License-Identifier: MIT
// The disk changer: drives A: and B: each hold a stack of disks (DiskStack). After a print
// run the next disk goes into each drive that the run read; Ctrl-F4 puts the next one into the
// drive the program reads from. A status line tells which disk is in.
#pragma once

#include <string>
#include <vector>

#include "host/box/disk_stack.h"

// Builds both stacks and puts the first disk of each in.
void setUpDiskChanger(const std::vector<std::string>& diskPathsA, const std::vector<std::string>& diskPathsB);
const DiskStack& diskStack(char letter);
// Takes the drive's disk out and puts the next of its stack in; false when it is then empty.
bool insertNextDisk(char letter);
// The end of a print job: a drive read since its disk went in gets its next disk, so a run
// of blank labels, which reads no disk, changes none.
void changeDisksThatWereRead();
// Ctrl-F4.
void changeDiskByHand();
// How far the drive the program reads from got: "N of M disks labelled; first not labelled:
// SOURCE" after the runs that read its disks, counted against what the printer's target
// holds; empty when every disk of it is labelled.
std::string labelledCountLine();
// "A: box1/0042.img, 42 of 300" for each drive with a stack of more than one disk ("of 42+"
// while an archive's count is still unknown, and the reason after a disk that cannot be read);
// empty when there is none.
std::string diskStatusText();
// Puts the status text in the status row (the presenter may have been attached since).
void showDiskStatus();
