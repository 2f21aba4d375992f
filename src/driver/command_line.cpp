// Command line: option groups, file-name parts and the names of the script, input and output.
#include "driver/command_line.h"

#include <cstdint>

#include "base/console.h"
#include "base/terminate.h"

namespace plovane {

bool isOptionGroup(const std::string& argument) {
    if (argument.empty()) return false;
    if (argument[0] == '-') return true;
    if (argument[0] != '/') return false;
    return argument.find('/', 1) == std::string::npos;
}

void checkOptionGroup(const std::string& argument) {
    for (const char c : argument) {
        if (c == '-' || c == '/' || c == 'K' || c == 'k') continue;
        // The code is shown as a sign-extended 16-bit value: FF82 for the byte 0x82.
        const auto code = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(c)));
        consolePrintf("\nOption Error. <%c> %02X\n", c, static_cast<unsigned>(code));
        terminateProgram(1);
    }
}

void takeFileName(const std::string& argument, RunNames& names) {
    const NameParts parts = splitName(argument);
    if (parts.extension == ".BMP" || parts.extension == ".bmp") {
        names.inputBmpName = argument;
    } else {
        names.scriptName = parts.extension.empty() ? argument + ".txt" : argument;
        names.outputName = pictureNameForScript(argument);
    }
}

}  // namespace plovane
