// SPDX-License-Identifier: MIT
// The seal of a helper process that parses outside data: no new privileges, no core dumps,
// resource limits, no file outside its scratch folder (Landlock, where the kernel has it), and a
// seccomp allow-list whose every other system call kills the process.
#pragma once

#include <cstdint>
#include <string>

// The whole life of one helper may use this much CPU time; each image gets a share of it.
constexpr int kHelperCpuSeconds = 120;
constexpr int kImageCpuSeconds = 10;
// No helper file (a temporary file of an unpacked image) grows past this.
constexpr uint64_t kHelperFileBytes = uint64_t{160} << 20;
// Address space on top of what the helper inherits from the program when it is forked.
constexpr uint64_t kHelperMemoryBytes = uint64_t{768} << 20;
constexpr int kHelperFiles = 16;

// False when any part of the seal could not be put on; the helper must then not go on.
// Where the kernel has no Landlock, the allow-list alone seals it.
bool sealThisProcess(const std::string& scratchFolder);

// Whether the helper's whole allowance still holds another image's share.
bool cpuLeftForAnotherImage();
// Before each image: from now on it may use its share (SIGXCPU past it).
void allowCpuForNextImage();
