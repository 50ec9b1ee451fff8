// SPDX-License-Identifier: MIT
// quorvex-completions: writes the zsh completion of both programs, or the fish completion of
// one, for the build to install.
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "host/options/completion_scripts.h"

int main(int argc, char** argv) {
    const std::string_view shell = argc > 1 ? argv[1] : "";
    const std::string_view program = argc == 4 ? argv[2] : "";
    const bool known =
        (shell == "zsh" && argc == 3) || (shell == "fish" && (program == "quorvex" || program == "quorvex-render"));
    if (!known) {
        std::fputs("usage: quorvex-completions zsh FILE | fish quorvex|quorvex-render FILE\n", stderr);
        return 2;
    }
    const char* path = argv[argc - 1];
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << (shell == "zsh" ? zshCompletion() : fishCompletion(program));
    out.close();
    if (!out) {
        std::fprintf(stderr, "quorvex-completions: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
