// File names: splitting, and the names of the pictures written.
#include "library/names.h"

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

std::string pictureNameForScript(const std::string& scriptName) {
    const NameParts parts = splitName(scriptName);
    if (parts.extension.empty()) return scriptName + ".bmp";
    return parts.prefix() + parts.base + ".bmp";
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

}  // namespace plovane
