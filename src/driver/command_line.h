// Command line: option groups, file-name parts and the names of the script, input and output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

/// True for a name ending in .bmp or .BMP, or in .png, .jpg or .jpeg in any case: an input
/// picture, whose format its bytes tell.
bool isInputPictureName(const std::string& argument);

/// "PNG" or "JPEG" for an input picture named so, else "BMP": the word the messages about the
/// input use before its bytes are read.
const char* inputFormatWord(const std::string& inputName);

/// Takes a file name argument by its extension into \a names: an input picture, or a script.
void takeFileName(const std::string& argument, RunNames& names);

/// The thread count that \a text (the value of --threads or of PLOVANE_THREADS) asks for: a whole
/// number from 1 to \a largest, in digits alone. 0 when \a text is anything else (empty, zero,
/// too large, signed, with blanks, not a number).
int32_t parseThreadCount(std::string_view text, int32_t largest);

}  // namespace plovane
