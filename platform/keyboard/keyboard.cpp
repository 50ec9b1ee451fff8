// SPDX-License-Identifier: MIT
#include "platform/keyboard/keyboard.h"

#include <algorithm>

// Queues keys in order of arrival and drops the rest of a refused paste. A typed key is offered to
// the host before it is queued; a pasted one carries its paste's number, and once that is refused,
// its waiting keys are removed and later ones dropped on arrival. Only the latest refused number
// is remembered, with two flags that make its bell ring once.
void Keyboard::push(std::string key, int paste) {
    // A pasted Ctrl-F4 is text, not the host's key.
    if (paste == 0 && hostKeys_ && hostKeys_(key)) return;
    if (paste != 0 && paste == refusedPaste_) {
        refusalDropped_ = true;
        return;
    }
    queue_.push_back(BufferedKey{std::move(key), paste});
}

BufferedKey Keyboard::takeBuffered() {
    if (queue_.empty()) return {};
    BufferedKey key = std::move(queue_.front());
    queue_.pop_front();
    return key;
}

void Keyboard::refusePaste(int paste, bool keyTaken) {
    if (paste == 0) return;
    // Refusing the same paste again keeps the flags, so its bell does not ring twice.
    if (paste != refusedPaste_) {
        refusedPaste_ = paste;
        refusalDropped_ = false;
        refusalRung_ = false;
    }
    if (keyTaken) refusalDropped_ = true;
    dropRefused();
}

void Keyboard::dropRefused() {
    const auto refused = [this](const BufferedKey& k) { return k.paste == refusedPaste_; };
    const auto end = std::remove_if(queue_.begin(), queue_.end(), refused);
    if (end != queue_.end()) refusalDropped_ = true;
    queue_.erase(end, queue_.end());
}

bool Keyboard::takeRefusalBell() {
    if (!refusalDropped_ || refusalRung_) return false;
    refusalRung_ = true;
    return true;
}

// Two NULs are built by count, since a literal would end at the first.
bool isBreakKey(const std::string& key) { return key == "\x03" || key == std::string(2, '\0'); }

bool Keyboard::takeBreakKey() {
    // Only a key the user typed: a pasted text is never a command.
    const auto typedBreak = [](const BufferedKey& k) { return k.paste == 0 && isBreakKey(k.key); };
    const auto found = std::find_if(queue_.begin(), queue_.end(), typedBreak);
    if (found == queue_.end()) return false;
    queue_.erase(found);
    return true;
}
