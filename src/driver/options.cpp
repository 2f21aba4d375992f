// The options of the command line beyond the option groups, and the output they select.
#include "driver/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace plovane {

namespace {

enum class LongOption { kOutput, kFormat, kThreads, kHelp, kVersion, kQuiet, kWatch };

struct LongOptionEntry {
    std::string_view name;
    LongOption option;
    bool takesValue;
};

constexpr LongOptionEntry kLongOptions[] = {
    {"output", LongOption::kOutput, true},    {"format", LongOption::kFormat, true},
    {"threads", LongOption::kThreads, true},  {"help", LongOption::kHelp, false},
    {"version", LongOption::kVersion, false}, {"quiet", LongOption::kQuiet, false},
    {"watch", LongOption::kWatch, false},
};

const LongOptionEntry* findLongOption(std::string_view name) {
    for (const LongOptionEntry& entry : kLongOptions) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

int fail(std::string* error, const std::string& message) {
    if (error) *error = "\nOption Error. " + message + "\n";
    return 1;
}

std::string lowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// ".bmp" or ".png" in any case.
bool formatOfExtension(const std::string& extension, OutputFormat& format) {
    const std::string lower = lowerCase(extension);
    if (lower == ".bmp") {
        format = OutputFormat::kBmp;
        return true;
    }
    if (lower == ".png") {
        format = OutputFormat::kPng;
        return true;
    }
    return false;
}

int takeValue(LongOption option, const std::string& written, const std::string& value,
              CommandLine& line, std::string* error) {
    switch (option) {
        case LongOption::kOutput:
            if (value.empty()) return fail(error, written + " needs a file name");
            line.outputGiven = true;
            line.output = value;
            return 0;
        case LongOption::kFormat: {
            const std::string lower = lowerCase(value);
            if (lower != "png" && lower != "bmp") {
                return fail(error, written + " takes bmp or png : " + value);
            }
            line.formatGiven = true;
            line.format = lower == "png" ? OutputFormat::kPng : OutputFormat::kBmp;
            return 0;
        }
        case LongOption::kThreads: {
            // The rule of PLOVANE_THREADS too.
            const int32_t threads = parseThreadCount(value, kMostThreads);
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
        default:
            break;
    }
}

// The letters of an option group; "o" takes the argument after the group's.
int readOptionGroup(const std::string& group, int argc, const char* const* argv, int& i,
                    CommandLine& line, std::string* error) {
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
                if (i + 1 >= argc) return fail(error, "-o needs a file name");
                if (takeValue(LongOption::kOutput, "-o", argv[++i], line, error) != 0) return 1;
                break;
            default: {
                // The code is shown as a sign-extended 16-bit value: FF82 for the byte 0x82.
                const auto code =
                    static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(c)));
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
    static const std::vector<const char*> lines = {
        "Options ",
        "   -o FILE, --output FILE  Write the picture to FILE: .bmp or .png; - for standard "
        "output ",
        "   --format png|bmp        Output format, keeping the name made from the script ",
        "   -q, --quiet             Print nothing on standard output when the run succeeds ",
        "   --threads N             Render with N threads (as PLOVANE_THREADS; the option wins) ",
        "   --watch                 Render again whenever the script or the input picture changes ",
        "   -h, --help              Show this text ",
        "   --version               Show the version ",
        "   -k, /K                  Accepted; change nothing ",
    };
    return lines;
}

int readCommandLine(int argc, const char* const* argv, CommandLine& line, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.size() > 2 && argument.compare(0, 2, "--") == 0) {
            const size_t equals = argument.find('=');
            const std::string name =
                argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            if (const LongOptionEntry* entry = findLongOption(name)) {
                const std::string written = "--" + name;
                if (!entry->takesValue) {
                    if (equals != std::string::npos)
                        return fail(error, written + " takes no value");
                    takeFlag(entry->option, line);
                    continue;
                }
                std::string value;
                if (equals != std::string::npos) {
                    value = argument.substr(equals + 1);
                } else if (i + 1 < argc) {
                    value = argv[++i];
                } else {
                    return fail(error, written + " needs a value");
                }
                if (takeValue(entry->option, written, value, line, error) != 0) return 1;
                continue;
            }
        }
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
    if (!line.outputGiven) {
        format = line.formatGiven ? line.format : OutputFormat::kBmp;
        name = derivedName;
        if (format == OutputFormat::kPng) {
            const NameParts parts = splitName(derivedName);
            name = parts.prefix() + parts.base + ".png";
        }
        return 0;
    }
    name = line.output;
    if (line.output == "-") {
        format = line.formatGiven ? line.format : OutputFormat::kBmp;
        return 0;
    }
    if (!formatOfExtension(splitName(line.output).extension, format)) {
        return fail(error, "the output name must end in .bmp or .png : " + line.output);
    }
    if (line.formatGiven && line.format != format) {
        return fail(error, "--format " +
                               std::string(line.format == OutputFormat::kPng ? "png" : "bmp") +
                               " does not match the output name : " + line.output);
    }
    return 0;
}

}  // namespace plovane
