// SPDX-License-Identifier: MIT
// The pictures of the README, from what the program itself showed and printed (scripts/make-pictures
// runs it): `make_picture screen CAPTURE.txt OUT.png` draws an 80x25 tmux capture (capture-pane -p -e),
// `make_picture label PAGE.png OUT.png` cuts the label out of a page of the virtual printer.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "tests/pictures/label_picture.h"
#include "tests/pictures/screen_picture.h"
#include "tests/support/file_and_shell_text.h"
#include "tests/support/screen_cells.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_picture screen CAPTURE.txt OUT.png | label PAGE.png OUT.png\n");
        return 2;
    }
    const std::string kind = argv[1];
    try {
        if (kind == "screen") {
            const std::string capture = readFile(argv[2]);
            if (capture.empty()) throw std::runtime_error(std::string("no capture in ") + argv[2]);
            pictures::writeScreenPicture(ScreenCells(capture), 25, 80, argv[3]);
        } else if (kind == "label") {
            pictures::writeLabelPicture(argv[2], argv[3]);
        } else {
            std::fprintf(stderr, "make_picture: no picture of kind '%s'\n", kind.c_str());
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_picture: %s\n", e.what());
        return 1;
    }
    return 0;
}
