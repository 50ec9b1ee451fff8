// SPDX-License-Identifier: MIT
#include "platform/documents/staging/staging_registry.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace escp {
namespace {

// A few writes may be under way at once (a PDF and quorvex-render's pages); more than that
// never happens.
constexpr int kSlots = 4;

// A slot is claimed through used but shown to the signal handler through ready, so the handler
// does not meet a folder name that is still being copied in.
struct Slot {
    std::atomic<bool> used{false};
    std::atomic<bool> ready{false};
    std::atomic<size_t> count{0};
    char folder[PATH_MAX] = {};
};

Slot slots[kSlots];

// folder + "/" + the decimal digits of index, without the library (not async-signal-safe).
void fileName(char* out, size_t size, const char* folder, size_t index) {
    const size_t length = std::strlen(folder);
    // Room for the 20 digits of the largest 64-bit index.
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + index % 10);
        index /= 10;
    } while (index > 0);
    // Counts the slash and the closing zero. A name that does not fit becomes empty, and unlink on
    // an empty path just fails.
    if (length + 1 + static_cast<size_t>(n) + 1 > size) {
        out[0] = '\0';
        return;
    }
    std::memcpy(out, folder, length);
    out[length] = '/';
    // The digits were gathered lowest first, so 12 lies there as "21" and is copied backwards.
    for (int i = 0; i < n; ++i) out[length + 1 + i] = digits[n - 1 - i];
    out[length + 1 + n] = '\0';
}

}  // namespace

int registerStagingFolder(const char* folder) {
    if (std::strlen(folder) >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (!slots[i].used.compare_exchange_strong(expected, true)) continue;
        std::strcpy(slots[i].folder, folder);
        slots[i].count = 0;
        // Set last, after the name and the count left by an earlier user are replaced.
        slots[i].ready = true;
        return i;
    }
    return -1;
}

void setStagedFileCount(int slot, size_t count) {
    if (slot >= 0) slots[slot].count = count;
}

void unregisterStagingFolder(int slot) {
    if (slot < 0) return;
    // Hidden from the handler before the slot is free for another folder's name.
    slots[slot].ready = false;
    slots[slot].used = false;
}

void removeStagingFoldersFromSignal() {
    char path[PATH_MAX + 32];
    for (Slot& slot : slots) {
        if (!slot.ready) continue;
        const size_t count = slot.count;
        // A counted file may not exist yet; its unlink fails and the loop goes on. The files go
        // first because rmdir takes only an empty folder.
        for (size_t i = 0; i < count; ++i) {
            fileName(path, sizeof path, slot.folder, i);
            unlink(path);
        }
        rmdir(slot.folder);
    }
}

}  // namespace escp
