// SPDX-License-Identifier: MIT
// The printer stream of one 3x1 label, as the program prints it, for the benchmarks that
// feed the virtual printer.
#pragma once

#include <string>

namespace bench_stream {

inline const std::string ESC = "\x1b";
inline const std::string CRLF = "\r\n";

inline std::string cell(int i) {
    std::string name = "FILE" + std::to_string(i) + ".DAT";
    return (name + std::string(14, ' ')).substr(0, 14);
}

// One 3x1 label in near-letter quality: 12 lines, one inch.
inline std::string label3x1() {
    std::string s = "\x12" + ESC + "P\x0e" + ESC + "G" + ESC + "x1" + "WORK DISK 7" + ESC + "G" + ESC + "E" + ESC +
                    "!" + std::string(1, '\0') + "\x0f" + ESC + "S1Date: 10-07-1992" + ESC + "T" + CRLF;
    s += std::string(54, '-') + ESC + "A\x06" + ESC + "2" + CRLF + ESC + "S0" + ESC + "T" + CRLF;
    for (int r = 1; r <= 6; ++r) {
        s += ESC + "S0" + cell(r) + cell(r + 6) + cell(r + 12) + cell(r + 18) + ESC + "T" + CRLF;
    }
    s += std::string(54, '-') + ESC + "T" + CRLF;
    s += ESC + "S0" + " 24 FILES USED   12345 BYTES, WITH  345678 BYTES FREE. " + ESC + "T" + CRLF;
    s += ESC + "S0" + " " + ESC + "T" + CRLF;
    return s;
}

}  // namespace bench_stream
