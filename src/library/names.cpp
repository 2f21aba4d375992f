// File names: splitting, and the names of the pictures written.
#include "library/names.h"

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

std::string pictureNameForScript(const std::string& scriptName) {
    const NameParts parts = splitName(scriptName);
    if (parts.extension.empty()) return scriptName + ".bmp";
    return parts.prefix() + parts.base + ".bmp";
}

std::string conversionOutputName(const std::string& inputBmpName) {
    const NameParts parts = splitName(inputBmpName);
    std::string base = parts.base;
    if (base.size() >= kBaseBeforeSuffix + 1) base.resize(kBaseBeforeSuffix);
    return parts.prefix() + base + "-cnv" + ".bmp";
}

}  // namespace plovane
