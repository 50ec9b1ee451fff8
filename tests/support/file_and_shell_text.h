// Two texts every kind of test needs: a whole file's bytes, and a word quoted for /bin/sh.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The file's bytes as they are; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// One shell word whatever the text holds: single quotes, each ' inside written as '\''.
inline std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}
