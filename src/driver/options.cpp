// The options of the command line beyond the option groups, and the output they select.
#include "driver/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace plovane {

namespace {

// Turns the arguments after argv[0] into a CommandLine and then settles the output's name and
// format. readCommandLine walks the arguments once: a long option found in the table goes to
// takeValue or takeFlag, a group is read letter by letter, and the rest are file names.
// resolveOutput needs the finished CommandLine, because it weighs -o, --format and --lossless
// against each other whatever their order was. Nothing is printed here: a failure returns 1 and
// leaves its message in the caller's string.
enum class LongOption {
    kOutput,
    kFormat,
    kThreads,
    kHelp,
    kVersion,
    kQuiet,
    kWatch,
    kQuality,
    kLossless,
    kStrip,
    kKeepLocation,
    kRecipe,
};

// takesValue picks the function that handles the option: takeValue when true, takeFlag when false.
// Both ignore options they have no case for, so an entry marked the wrong way would be accepted
// and do nothing.
struct LongOptionEntry {
    std::string_view name;
    LongOption option;
    bool takesValue;
};

// Names are stored without their dashes and must match exactly, case included; an abbreviation
// such as "--out" is not found.
constexpr LongOptionEntry kLongOptions[] = {
    {"output", LongOption::kOutput, true},
    {"format", LongOption::kFormat, true},
    {"threads", LongOption::kThreads, true},
    {"help", LongOption::kHelp, false},
    {"version", LongOption::kVersion, false},
    {"quiet", LongOption::kQuiet, false},
    {"watch", LongOption::kWatch, false},
    {"quality", LongOption::kQuality, true},
    {"lossless", LongOption::kLossless, false},
    {"strip", LongOption::kStrip, false},
    {"keep-location", LongOption::kKeepLocation, false},
    {"recipe", LongOption::kRecipe, true},
};

// The pointer refers to the constant table, so it stays valid. nullptr is no error yet:
// readCommandLine then tries the argument as an option group or a file name.
const LongOptionEntry* findLongOption(std::string_view name) {
    for (const LongOptionEntry& entry : kLongOptions) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

// Returns 1 so that a caller can report and leave in one statement. error may be nullptr: run()
// first reads the arguments that way, only to learn whether to watch.
int fail(std::string* error, const std::string& message) {
    if (error) *error = "\nOption Error. " + message + "\n";
    return 1;
}

// Changes only A to Z, whatever the locale.
std::string lowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The formats by their names: an extension without its dot, or --format's value, in any case.
struct FormatName {
    std::string_view name;
    OutputFormat format;
};
// Entries must be in lower case, since formatOfName lowers the name it looks for before comparing.
constexpr FormatName kFormatNames[] = {
    {"bmp", OutputFormat::kBmp},   {"png", OutputFormat::kPng},   {"jpg", OutputFormat::kJpeg},
    {"jpeg", OutputFormat::kJpeg}, {"webp", OutputFormat::kWebp},
};

// Writes format only on a match, so a refused name leaves the caller's value as it was.
bool formatOfName(const std::string& name, OutputFormat& format) {
    const std::string lower = lowerCase(name);
    for (const FormatName& entry : kFormatNames) {
        if (entry.name == lower) {
            format = entry.format;
            return true;
        }
    }
    return false;
}

// The size test turns away an empty extension and a lone dot before the first character is
// dropped: ".JPG" is looked up as "JPG" and gives kJpeg.
bool formatOfExtension(const std::string& extension, OutputFormat& format) {
    return extension.size() > 1 && extension[0] == '.' && formatOfName(extension.substr(1), format);
}

// kBmp leaves the switch for the last return. Having no default lets a compiler warn when a new
// format has no case.
const char* extensionOf(OutputFormat format) {
    switch (format) {
        case OutputFormat::kPng:
            return ".png";
        case OutputFormat::kJpeg:
            return ".jpg";
        case OutputFormat::kWebp:
            return ".webp";
        case OutputFormat::kBmp:
            break;
    }
    return ".bmp";
}

// Steps over the dot, so ".webp" reads "webp"; the pointer stays valid because the extensions are
// string literals.
const char* formatWord(OutputFormat format) { return extensionOf(format) + 1; }

// written is the option as the messages should show it, "-o" or "--output". Each option overwrites
// what an earlier one set, so the last one given wins.
int takeValue(LongOption option, const std::string& written, const std::string& value,
              CommandLine& line, std::string* error) {
    switch (option) {
        case LongOption::kOutput:
            if (value.empty()) return fail(error, written + " needs a file name");
            line.outputGiven = true;
            line.output = value;
            return 0;
        case LongOption::kFormat:
            if (!formatOfName(value, line.format)) {
                return fail(error, written + " takes bmp, png, jpg or webp : " + value);
            }
            line.formatGiven = true;
            return 0;
        case LongOption::kQuality: {
            char* end = nullptr;
            // strtol sets errno on overflow but does not clear it on success, so an old error
            // would otherwise refuse a good number.
            errno = 0;
            const long quality = std::strtol(value.c_str(), &end, 10);
            // strtol alone would let through leading blanks, a sign, and text after the digits.
            // The first-character test refuses " 50" and "+50", the end test refuses "50%", and
            // the empty test is needed because an empty value also ends at its terminator.
            const bool whole =
                !value.empty() && *end == '\0' && errno == 0 && value[0] >= '0' && value[0] <= '9';
            if (!whole || quality < 1 || quality > 100) {
                return fail(error, written + " takes a whole number from 1 to 100 : " + value);
            }
            line.quality = static_cast<int>(quality);
            return 0;
        }
        case LongOption::kRecipe:
            if (value.empty()) return fail(error, written + " needs a picture's name");
            line.recipeGiven = true;
            line.recipe = value;
            return 0;
        case LongOption::kThreads: {
            // The rule of PLOVANE_THREADS too.
            const int32_t threads = parseThreadCount(value, kMostThreads);
            // Zero is the parser's refusal and is not stored, so line.threads is 0 only when the
            // option was not given; renderFiles then falls back to rowThreads().
            if (threads == 0) {
                return fail(error, written + " takes a whole number from 1 to " +
                                       std::to_string(kMostThreads) + " : " + value);
            }
            line.threads = threads;
            return 0;
        }
        default:
            return 0;
    }
}

void takeFlag(LongOption option, CommandLine& line) {
    switch (option) {
        case LongOption::kHelp:
            line.help = true;
            break;
        case LongOption::kVersion:
            line.version = true;
            break;
        case LongOption::kQuiet:
            line.quiet = true;
            break;
        case LongOption::kWatch:
            line.watch = true;
            break;
        case LongOption::kLossless:
            line.lossless = true;
            break;
        case LongOption::kStrip:
            line.strip = true;
            break;
        case LongOption::kKeepLocation:
            line.keepLocation = true;
            break;
        default:
            break;
    }
}

// The letters of an option group; "o" takes the argument after the group's.
int readOptionGroup(const std::string& group, int argc, const char* const* argv, int& i,
                    CommandLine& line, std::string* error) {
    // Letters act from left to right and may be combined. After an "o" the rest of the group is
    // still read as letters, so "-oq rose.png" names the output and sets quiet.
    for (const char c : group) {
        switch (c) {
            case '-':
            case '/':
            case 'K':
            case 'k':
                break;
            case 'h':
                line.help = true;
                break;
            case 'q':
                line.quiet = true;
                break;
            case 'o':
                // i is the caller's loop index, taken by reference: advancing it here keeps
                // readCommandLine from reading the file name again as an argument of its own.
                if (i + 1 >= argc) return fail(error, "-o needs a file name");
                if (takeValue(LongOption::kOutput, "-o", argv[++i], line, error) != 0) return 1;
                break;
            default: {
                // The code is shown as a sign-extended 16-bit value: FF82 for the byte 0x82.
                const auto code =
                    static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(c)));
                // The 16-bit code prints at most four hex digits, so the message takes 25 bytes
                // with its terminator. A plain letter shows two: "x" gives 78.
                char text[48];
                std::snprintf(text, sizeof text, "\nOption Error. <%c> %02X\n", c,
                              static_cast<unsigned>(code));
                if (error) *error = text;
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace

const std::vector<const char*>& optionHelpLines() {
    // Built on the first call and kept. The lines carry no line break, which the caller adds;
    // adjacent literals join into one line, so a missing comma would merge two options.
    static const std::vector<const char*> lines = {
        "Options ",
        "   PICTURE                 The input picture: a BMP, PNG or JPEG file (.bmp, .png, .jpg, "
        ".jpeg) ",
        "   -o FILE, --output FILE  Write the picture to FILE: .bmp, .png, .jpg or .webp; - for "
        "standard output ",
        "   --format FORMAT         bmp, png, jpg or webp, keeping the name made from the script ",
        "   --quality N             JPEG and WebP quality from 1 to 100 (92 unless given) ",
        "   --lossless              A lossless WebP: its pixels exactly the BMP's ",
        "   --strip                 A conversion keeps neither the input's colour profile nor its "
        "EXIF ",
        "   --keep-location         A conversion keeps the GPS block of the input's EXIF ",
        "   --recipe PICTURE        Print the script that made PICTURE (PNG, JPEG or WebP) ",
        "   -q, --quiet             Print nothing on standard output when the run succeeds ",
        "   --threads N             Render with N threads (as PLOVANE_THREADS; the option wins) ",
        "   --watch                 Render again whenever the script or the input picture changes ",
        "   -h, --help              Show this text ",
        "   --version               Show the version ",
        "   -k, /K                  Accepted; change nothing ",
        "The manual is installed as share/doc/plovane/manual/index.html under the installation "
        "prefix ",
        "(/usr/local by default); the man page is plovane(1): man plovane ",
    };
    return lines;
}

// Options read before a failing one stay set in line, so a caller must check the result before
// relying on it.
int readCommandLine(int argc, const char* const* argv, CommandLine& line, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A bare "--" is too short to be a long option and goes on to the group test.
        if (argument.size() > 2 && argument.compare(0, 2, "--") == 0) {
            // Only the first "=" separates, so "--output=a=b.png" gives the name "output" and the
            // value "a=b.png".
            const size_t equals = argument.find('=');
            const std::string name =
                argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            if (const LongOptionEntry* entry = findLongOption(name)) {
                const std::string written = "--" + name;
                if (!entry->takesValue) {
                    // Even an empty value is refused: "--quiet=" is an error.
                    if (equals != std::string::npos)
                        return fail(error, written + " takes no value");
                    takeFlag(entry->option, line);
                    continue;
                }
                std::string value;
                if (equals != std::string::npos) {
                    value = argument.substr(equals + 1);
                } else if (i + 1 < argc) {
                    // The next argument is taken whatever it begins with, so "--output -" selects
                    // standard output, and "--quality --quiet" fails on the value "--quiet".
                    value = argv[++i];
                } else {
                    return fail(error, written + " needs a value");
                }
                if (takeValue(entry->option, written, value, line, error) != 0) return 1;
                continue;
            }
        }
        // An unknown long option arrives here too. Read as a group, "--foo" passes its dashes and
        // is refused at "f".
        if (isOptionGroup(argument)) {
            if (readOptionGroup(argument, argc, argv, i, line, error) != 0) return 1;
        } else {
            takeFileName(argument, line.names);
        }
    }
    return 0;
}

int resolveOutput(const CommandLine& line, const std::string& derivedName, std::string& name,
                  OutputFormat& format, std::string* error) {
    // Assigned before derivedName is read, so the two must not be the same string; runProgram
    // passes a separate one. name is set even when the call fails.
    name = line.output;
    // Standard output has no extension to go by, so --format alone decides, with BMP as the
    // default.
    if (!line.outputGiven || line.output == "-") {
        format = line.formatGiven ? line.format : OutputFormat::kBmp;
        if (!line.outputGiven) {
            name = derivedName;
            // A BMP keeps the derived name untouched; for another format the extension is
            // replaced, so "rose.bmp" becomes "rose.png".
            if (format != OutputFormat::kBmp) {
                const NameParts parts = splitName(derivedName);
                name = parts.prefix() + parts.base + extensionOf(format);
            }
        }
    } else {
        if (!formatOfExtension(splitName(line.output).extension, format)) {
            return fail(error, "the output name must end in .bmp, .png, .jpg, .jpeg or .webp : " +
                                   line.output);
        }
        // Formats are compared, not spellings: "--format jpg" agrees with "rose.jpeg".
        if (line.formatGiven && line.format != format) {
            return fail(error, "--format " + std::string(formatWord(line.format)) +
                                   " does not match the output name : " + line.output);
        }
    }
    // Checked last, when every path above has settled format; --lossless with the default BMP is
    // refused as well.
    if (line.lossless && format != OutputFormat::kWebp) {
        return fail(error, "--lossless is for WebP output only : " + name);
    }
    return 0;
}

}  // namespace plovane
