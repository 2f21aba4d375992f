// Command line: option groups, file-name parts and the names of the script, input and output.
#include "driver/command_line.h"

#include <cstdint>

#include "base/console.h"
#include "base/terminate.h"

namespace plovane {

namespace {

constexpr size_t kBaseBeforeSuffix = 7;  // characters, not bytes

bool isDirectorySeparator(char c) { return c == '/' || c == '\\'; }

// The end of the character that starts at \a at: a UTF-8 lead byte and the continuation bytes it
// announces, or one byte where they are not all there (a name in another encoding).
size_t characterEnd(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead >= 0xF0 && lead < 0xF8   ? 4
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xC0 && lead < 0xE0 ? 2
                                                        : 1;
    if (at + length > text.size()) return at + 1;
    for (size_t i = at + 1; i < at + length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return at + 1;
    }
    return at + length;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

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
    size_t cut = 0;
    size_t characters = 0;
    for (size_t at = 0; at < base.size(); at = characterEnd(base, at)) {
        if (characters == kBaseBeforeSuffix) cut = at;
        ++characters;
    }
    if (characters >= kBaseBeforeSuffix + 1) base.resize(cut);
    return parts.prefix() + base + "-cnv" + ".bmp";
}

int32_t parseThreadCount(std::string_view text, int32_t largest) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        // Past the largest count every further digit only keeps it there.
        value = value * 10 + (c - '0');
        if (value > largest) value = largest;
    }
    return static_cast<int32_t>(value);
}

}  // namespace plovane
