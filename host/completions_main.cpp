// SPDX-License-Identifier: MIT
// quorvex-completions: writes the zsh or the fish completion of quorvex's options, for the build.
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "host/options/completion_scripts.h"

int main(int argc, char** argv) {
    const std::string_view shell = argc == 3 ? argv[1] : "";
    if (shell != "zsh" && shell != "fish") {
        std::fputs("usage: quorvex-completions zsh|fish FILE\n", stderr);
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << (shell == "zsh" ? zshCompletion() : fishCompletion());
    out.close();
    if (!out) {
        std::fprintf(stderr, "quorvex-completions: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
