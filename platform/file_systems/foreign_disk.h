// SPDX-License-Identifier: MIT
// Reading a disk of another computer by that computer's own file system. Every reader checks
// what it follows against the disk's size and never follows a chain for ever: a malformed
// disk is damaged, with a reason in the system's own words.
#pragma once

#include "platform/disk_images/byte_source.h"
#include "platform/file_systems/foreign_tree.h"

// Every system's reader in turn, those with a signature first; the first that knows the
// disk reads it.
ForeignReading readForeignDisk(ByteSource& disk);
