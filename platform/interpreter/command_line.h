// SPDX-License-Identifier: MIT
// One command line of the interpreter taken apart: commands, pipes and redirections.
#pragma once

#include <string>
#include <vector>

struct PipelineStage {
    std::string name;  // upper case
    std::vector<std::string> arguments;
    std::string inputFile;   // after "<"
    std::string outputFile;  // after ">" or ">>"
    bool append = false;     // ">>"
};

// The stages between the "|"s; an empty line gives none. A line DOS would refuse gives error
// a message and no stages.
std::vector<PipelineStage> parseCommandLine(const std::string& line, std::string& error);
