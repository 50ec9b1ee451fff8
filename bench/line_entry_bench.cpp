// SPDX-License-Identifier: MIT
// Line entry on the headless virtual PC: a full 255-character line typed key by key, and
// the same line edited at its start, where every key redraws the whole line.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/machine/virtual_pc.h"

namespace {

void queueKeys(const std::string& characters) {
    for (char c : characters) pc().keyboard.push(std::string(1, c));
}

void startAtThePrompt() {
    resetVirtualPc();
    selectTextMode0();
    moveCursor(21, 25);
}

void TypeAFullLine(benchmark::State& state) {
    for (auto _ : state) {
        startAtThePrompt();
        queueKeys(std::string(255, 'x') + "\r");
        benchmark::DoNotOptimize(readLine());
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(TypeAFullLine);

void EditAtTheStartOfALongLine(benchmark::State& state) {
    for (auto _ : state) {
        startAtThePrompt();
        queueKeys(std::string(200, 'x'));
        pc().keyboard.push(pc_key::extended(pc_key::home));
        for (int i = 0; i < 50; ++i) {
            queueKeys("y");
            pc().keyboard.push(pc_key::extended(pc_key::left));
            pc().keyboard.push(pc_key::extended(pc_key::del));
        }
        queueKeys("\r");
        benchmark::DoNotOptimize(readLine());
    }
    state.SetItemsProcessed(state.iterations() * 352);
}
BENCHMARK(EditAtTheStartOfALongLine);

}  // namespace
