// Command line: option groups, file-name parts and the names of the script, input and output.
#include "driver/command_line.h"

#include <cstdint>

#include "base/console.h"
#include "base/terminate.h"

namespace plovane {

namespace {
constexpr size_t kBaseBeforeSuffix = 7;
bool isDirectorySeparator(char c) { return c == '/' || c == '\\'; }
}  // namespace

NameParts splitName(const std::string& name) {
    NameParts parts;
    size_t start = 0;
    if (name.size() >= 2 && name[1] == ':') {
        parts.drive = name.substr(0, 2);
        start = 2;
    }
    size_t baseStart = start;
    for (size_t i = start; i < name.size(); ++i) {
        if (isDirectorySeparator(name[i])) baseStart = i + 1;
    }
    parts.directory = name.substr(start, baseStart - start);
    const std::string rest = name.substr(baseStart);
    const size_t dot = rest.rfind('.');
    if (dot == std::string::npos) {
        parts.base = rest;
    } else {
        parts.base = rest.substr(0, dot);
        parts.extension = rest.substr(dot);
    }
    return parts;
}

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
    } else if (!parts.extension.empty()) {
        names.scriptName = argument;
        names.outputName = parts.prefix() + parts.base + ".bmp";
    } else {
        names.scriptName = argument + ".txt";
        names.outputName = argument + ".bmp";
    }
}

std::string conversionOutputName(const std::string& inputBmpName) {
    const NameParts parts = splitName(inputBmpName);
    std::string base = parts.base;
    if (base.size() >= kBaseBeforeSuffix + 1) base.resize(kBaseBeforeSuffix);
    return parts.prefix() + base + "-cnv" + ".bmp";
}

}  // namespace plovane
