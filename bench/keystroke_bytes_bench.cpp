// SPDX-License-Identifier: MIT
// Bytes the terminal presenter sends for one keystroke that changes one menu field, against
// a full repaint of the menu; drawn by the real menu code into the virtual PC's screen.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/machine/virtual_pc.h"
#include "platform/terminal/terminal_presenter.h"
#include "program/screen/menu_panel.h"
#include "program/state/app_state.h"

namespace {

class CountingTerminal : public TerminalOutput {
public:
    void write(std::string_view bytes) override { count += bytes.size(); }
    TerminalSize size() override { return {80, 25}; }
    size_t count = 0;
};

// What the D key does.
void toggleDrive() { AppState.readDrive = AppState.readDrive == "A:" ? "B:" : "A:"; }

void KeystrokeBytes(benchmark::State& state, ColourDepth depth) {
    resetVirtualPc();
    initAppState();
    selectTextMode0();
    refreshMenuPanel();
    CountingTerminal terminal;
    TerminalPresenter presenter(terminal, depth);
    presenter.present(pc().video, pc().console.cursor);
    const size_t fullRepaint = terminal.count;
    size_t keystrokeBytes = 0;
    int64_t keystrokes = 0;
    for (auto _ : state) {
        terminal.count = 0;
        toggleDrive();
        refreshMenuPanel();
        presenter.present(pc().video, pc().console.cursor);
        keystrokeBytes += terminal.count;
        ++keystrokes;
    }
    state.counters["full_repaint_bytes"] = static_cast<double>(fullRepaint);
    state.counters["keystroke_bytes"] = static_cast<double>(keystrokeBytes) / static_cast<double>(keystrokes);
}

void KeystrokeBytesSixteenColours(benchmark::State& state) { KeystrokeBytes(state, ColourDepth::sixteen); }
void KeystrokeBytesTrueColour(benchmark::State& state) { KeystrokeBytes(state, ColourDepth::trueColour); }

}  // namespace

BENCHMARK(KeystrokeBytesSixteenColours);
BENCHMARK(KeystrokeBytesTrueColour);
