// Command line: option groups, file-name parts and the names of the script, input and output.
#include "driver/command_line.h"

#include <cstdint>

namespace plovane {

bool isOptionGroup(const std::string& argument) {
    if (argument.empty()) return false;
    if (argument[0] == '-') return true;
    if (argument[0] != '/') return false;
    return argument.find('/', 1) == std::string::npos;
}

bool isInputPictureName(const std::string& argument) {
    // The extensions are compared as written: "photo.Png" is a script, as "photo.Bmp" always was.
    constexpr const char* kPictureExtensions[] = {".bmp", ".BMP", ".png",  ".PNG",
                                                  ".jpg", ".JPG", ".jpeg", ".JPEG"};
    const std::string extension = splitName(argument).extension;
    for (const char* picture : kPictureExtensions) {
        if (extension == picture) return true;
    }
    return false;
}

void takeFileName(const std::string& argument, RunNames& names) {
    const NameParts parts = splitName(argument);
    if (isInputPictureName(argument)) {
        names.inputBmpName = argument;
    } else {
        names.scriptName = parts.extension.empty() ? argument + ".txt" : argument;
        names.outputName = pictureNameForScript(argument);
    }
}

int32_t parseThreadCount(std::string_view text, int32_t largest) {
    if (text.empty()) return 0;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        if (value > largest) return 0;
    }
    return static_cast<int32_t>(value);
}

}  // namespace plovane
