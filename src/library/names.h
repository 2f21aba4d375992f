// File names: their parts, and the names of the pictures a run writes.
#pragma once

#include <string>

namespace plovane {

/// A file name split by the usual rules: "/" and "\" both end a directory, a drive is the first
/// two characters when the second is ":", the extension starts at the last "." of the base part.
struct NameParts {
    std::string drive;
    std::string directory;  // up to and including the last separator
    std::string base;
    std::string extension;  // dot included; empty when there is none

    std::string prefix() const { return drive + directory; }
};

NameParts splitName(const std::string& name);

/// The picture a script makes is written beside it: its prefix and base name with ".bmp", or
/// the name with ".bmp" added when it has no extension.
std::string pictureNameForScript(const std::string& scriptName);

/// The conversion output name: the input's prefix and base name (cut to 7 characters when it
/// has 8 or more, counted as UTF-8 characters so that none is cut in two), "-cnv", ".bmp".
std::string conversionOutputName(const std::string& inputBmpName);

}  // namespace plovane
