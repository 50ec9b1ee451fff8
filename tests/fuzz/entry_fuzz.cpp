// SPDX-License-Identifier: MIT
// Any typed keys and any line: entry stays within its 255 characters and the screen, and the
// reading of a line gives an item no longer than the line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/failure.h"
#include "platform/machine.h"
#include "platform/machine/virtual_pc.h"
#include "program/screen/entry_reading.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void readTheLine(std::string_view line) {
    const EntryReading text = readTextEntry(line);
    if (text.verdict == EntryReading::Verdict::valid) check(text.text.size() <= line.size());
    readNumberEntry(line);
}

// The first two bytes place the cursor; the rest are keys, a NUL joining the next byte into
// an extended key.
void typeTheKeys(const uint8_t* data, size_t size) {
    resetVirtualPc();
    selectTextMode0();
    moveCursor(1 + data[0] % 25, 1 + data[1] % 80);
    for (size_t i = 2; i < size; ++i) {
        if (data[i] == 0 && i + 1 < size) {
            pc().keyboard.push(std::string(1, '\0') + static_cast<char>(data[++i]));
        } else {
            pc().keyboard.push(std::string(1, static_cast<char>(data[i])));
        }
    }
    pc().keyboard.push("\r");
    try {
        const std::string line = readLine();
        check(line.size() <= 255);
        readTheLine(line);
    } catch (const PlatformFailure&) {
        // Ctrl-C or Ctrl-Break
    }
    check(cursorRow() >= 1 && cursorRow() <= 25 && cursorColumn() >= 1 && cursorColumn() <= 81);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readTheLine(std::string_view(reinterpret_cast<const char*>(data), size));
    if (size >= 2) typeTheKeys(data, size);
    return 0;
}
