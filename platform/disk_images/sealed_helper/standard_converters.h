// SPDX-License-Identifier: MIT
// The converters every sealed helper is built with: libdsk's archival formats and the flux
// decoder, each in its slot.
#pragma once

#include "platform/disk_images/sealed_helper/converters.h"

ConverterTable standardConverters();
