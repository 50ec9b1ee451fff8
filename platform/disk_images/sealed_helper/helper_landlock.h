// SPDX-License-Identifier: MIT
// The helper's files confined with Landlock, where the kernel has it: from then on no file
// outside its scratch folder can be opened, written, made or removed. What it holds open (its
// socket, the file its images come in) stays as it is, and so do the memory files it opens
// again through /proc/self/fd: they lie on no path that Landlock could refuse.
#pragma once

#include <cstdint>
#include <string>

enum class Confinement { confined, notInKernel, failed };

// The Landlock ABI of the running kernel: 0 where it has no Landlock, -1 when it would not say.
int landlockAbi();
// Every right over files that a kernel of that ABI knows, so that each is refused unless a rule
// gives it (asking for one it does not know would be refused whole).
uint64_t landlockRightsHandled(int abi);

// In the helper, after its limits are set and before its system call filter (which has no
// Landlock calls); needs no_new_privs. A folder that cannot be opened gets no rule: then no file
// but a memory file can be opened by name at all.
Confinement confineFilesToFolder(const std::string& folder);
