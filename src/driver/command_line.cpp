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
    // ".bmp" is compared as written, as it always was ("photo.Bmp" is a script); the others in
    // any case ("photo.Jpg", "Photo.PnG").
    const std::string extension = splitName(argument).extension;
    if (extension == ".bmp" || extension == ".BMP") return true;
    std::string lower = extension;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower == ".png" || lower == ".jpg" || lower == ".jpeg";
}

const char* inputFormatWord(const std::string& inputName) {
    if (!isInputPictureName(inputName)) return "BMP";
    std::string lower = splitName(inputName).extension;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower == ".png") return "PNG";
    if (lower == ".jpg" || lower == ".jpeg") return "JPEG";
    return "BMP";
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
