// The options of the command line beyond the option groups: output name and format, quiet,
// threads, watch, help and version; and the output they select.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/command_line.h"

namespace plovane {

enum class OutputFormat { kBmp, kPng, kJpeg, kWebp };

/// JPEG's and lossy WebP's quality when --quality is not given.
inline constexpr int kQualityByDefault = 92;

/// What the command line asked for. The file names are taken as takeFileName takes them.
struct CommandLine {
    RunNames names;
    bool outputGiven = false;  // -o, --output
    std::string output;        // its value; "-" is standard output
    bool formatGiven = false;  // --format
    OutputFormat format = OutputFormat::kBmp;
    int32_t threads = 0;              // --threads; 0 when not given
    bool help = false;                // -h, --help
    bool version = false;             // --version
    bool quiet = false;               // -q, --quiet
    bool watch = false;               // --watch
    int quality = kQualityByDefault;  // --quality, 1 to 100
    bool lossless = false;            // --lossless: a lossless WebP
    bool strip = false;               // --strip: neither the input's profile nor its EXIF
    bool keepLocation = false;        // --keep-location: the input's GPS block kept
    bool recipeGiven = false;         // --recipe PICTURE: print the script it holds
    std::string recipe;
};

/// The most row threads that do any good; more only wait.
inline constexpr int32_t kMostThreads = 256;

/// One line for every option, as --help prints them after the usage text.
const std::vector<const char*>& optionHelpLines();

/// Reads the arguments after argv[0] into \a line: 0, or 1 with the message to print (with its
/// line breaks) in \a error. An argument "--name" or "--name=value" is a long option when the name
/// is one of ours; any other argument that begins with "-" or "/" (and is no absolute path) is an
/// option group, whose letters are "-", "/", K, k, h, q, and o, which takes the next argument.
int readCommandLine(int argc, const char* const* argv, CommandLine& line, std::string* error);

/// Where the picture goes and in which format: -o's name (its extension picks the format), or
/// \a derivedName (the name made from the script or the input), whose extension --format turns
/// into ".png", ".jpg" or ".webp". --lossless needs a WebP. 0, or 1 with the message to print in
/// \a error.
int resolveOutput(const CommandLine& line, const std::string& derivedName, std::string& name,
                  OutputFormat& format, std::string* error);

}  // namespace plovane
