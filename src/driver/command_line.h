// Command line: option groups, file-name parts and the names of the script, input and output.
#pragma once

#include <string>

#include "library/names.h"

namespace plovane {

struct RunNames {
    std::string scriptName;
    std::string outputName;
    std::string inputBmpName;
};

/// True when \a argument is an option group rather than a file name. An absolute path (a "/"
/// followed later by another "/") is a file name.
bool isOptionGroup(const std::string& argument);

/// Checks the characters of an option group; on a character other than "-", "/", K or k prints
/// "\nOption Error. <%c> %02X\n" and ends the run with exit code 1.
void checkOptionGroup(const std::string& argument);

/// Takes a file name argument by its extension into \a names.
void takeFileName(const std::string& argument, RunNames& names);

}  // namespace plovane
