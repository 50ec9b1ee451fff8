// SPDX-License-Identifier: MIT
// The Amiga's own file system (OFS and FFS, with or without international names and the
// directory cache) on a double- or high-density floppy image (ADF).
#pragma once

#include "platform/disk_images/byte_source.h"
#include "platform/file_systems/foreign_tree.h"

// notThisSystem unless the boot block says "DOS" and the image has a floppy's size (or is one
// cut short past its root block).
ForeignReading readAmigaDisk(ByteSource& disk);
