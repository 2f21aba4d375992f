// The program: start-up, command line, names, the files, and one render of the library.
#include "driver/run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "base/console.h"
#include "base/platform.h"
#include "base/terminate.h"
#include "codec/metadata.h"
#include "codec/picture.h"
#include "driver/command_line.h"
#include "driver/files.h"
#include "driver/options.h"
#include "driver/vector_choice.h"
#include "driver/watch.h"
#include "plovane.h"
#include "script/script_reader.h"

namespace plovane {

namespace {

constexpr int32_t kMaxRowThreads = kMostThreads;

// The program's console: standard output, or standard error while the picture goes to standard
// output. With -q the text is held, and shown only when the run fails. A watch waits for no key,
// so its console leaves the key prompt out.
struct DriverConsole {
    std::FILE* stream = stdout;
    bool quiet = false;
    bool withoutKeyPrompt = false;
    std::string held;
    Console out{};  // the program's own messages, through writeConsole
};

constexpr std::string_view kKeyPrompt = "\n<< Hit any key to quit >> ";

void writeConsole(void* user, const char* bytes, size_t size) {
    auto* console = static_cast<DriverConsole*>(user);
    // The prompt is always printed as one piece.
    if (console->withoutKeyPrompt && std::string_view(bytes, size) == kKeyPrompt) return;
    if (console->quiet) {
        console->held.append(bytes, size);
    } else if (size == 0) {
        std::fflush(console->stream);
    } else {
        std::fwrite(bytes, 1, size, console->stream);
    }
}

void useConsole(DriverConsole& console) { console.out.sink = ConsoleSink{writeConsole, &console}; }

// What the driver keeps from one run of the program to the next: its arguments, its console and,
// with --watch, the files whose changes render again (as the first run found them). While
// watching, every output is replaced whole, so that a viewer never reads half a picture.
struct ProgramRun {
    int argc = 0;
    char** argv = nullptr;
    DriverConsole console;
    bool watching = false;
    std::vector<std::string> watchedFiles;
    bool standardOutputClosed = false;  // closed when the program started: no picture goes there
};

// What the library's callbacks reach: the output file and the console.
struct RenderUser {
    OutputFile* output;
    DriverConsole* console;
};

// A PNG is made from the whole picture held in memory, 3 bytes a pixel.
constexpr unsigned long long kMostPngPixels = kMostHeldPixels;

constinit uint64_t gPictureLimit = 0;  // 0: none

constexpr const char* kUsage[] = {
    "Usage ",
    "     Plovane  <sourcefilename> [<BMPfilename>] ",
    "Source Description ",
    "   S  ###,###           Size of generating BMP Image ",
    "   BC ##,##,##          Background Color ",
    "   FI                   File Image Import ",
    "   LC ##,##,##          Light Color ",
    "   LP ##(%),##(%)       Light Position ",
    "   D  &&&,##(%),##(%), ... Distribution of Light ",
    "         &&& = G6C,H2B,M2B etc. (see below) ",
    "               G:Gauss  H:Hole  M:Mask ---- Function ",
    "               0-99                    ---- Steepness ",
    "               C:Circle H:Horiz. V:Vert. -- Direction ",
    "(See HTML-Manual Files for details.) ",
};

// The directory the fallback "plovane.ini" is looked for in: the running executable's, else
// the prefix of argument 0.
std::string programDirectory(const char* argument0) {
    std::string directory = executableDirectory();
    if (!directory.empty()) return directory;
    return splitName(argument0 != nullptr ? argument0 : "").prefix();
}

// True when writing \a output would replace the file \a input: the same name, or the same file
// reached by another name.
bool denotesSameFile(const std::string& output, const std::string& input) {
    if (output == input) return true;
    struct stat outputStat;
    struct stat inputStat;
    if (stat(output.c_str(), &outputStat) != 0 || stat(input.c_str(), &inputStat) != 0) {
        return false;
    }
    return outputStat.st_dev == inputStat.st_dev && outputStat.st_ino == inputStat.st_ino;
}

// The threads that evaluate rows: PLOVANE_THREADS when it is a whole number from 1 to
// kMaxRowThreads (as --threads takes it), else 0 (as many as the process may run on), with one
// warning line when the variable is set to anything else.
int32_t rowThreads() {
    const char* text = std::getenv("PLOVANE_THREADS");
    if (text == nullptr) return 0;
    const int32_t count = parseThreadCount(text, kMaxRowThreads);
    if (count > 0) return count;
    warningPrintf("plovane: PLOVANE_THREADS=\"%s\" is not a whole number from 1 to %d; using %d\n",
                  text, static_cast<int>(kMaxRowThreads), static_cast<int>(availableCpuCount()));
    return 0;
}

// Reads the script or the input picture (\a picture): a file above its most bytes, or one whose
// memory was refused, ends the run with a message before anything is made.
ReadFile readInputFile(Console& console, const std::string& name, bool picture) {
    static_assert(kPictureBudget >> 20 == 1024 && kMostScriptBytes >> 20 == 64);
    ReadFile file = readWholeFile(name, picture ? kPictureBudget : kMostScriptBytes);
    if (file.tooLarge) {
        consolePrintf(console,
                      picture ? "\nPicture file too large (more than 1024 MiB) : %s\n"
                              : "\nSource file too large (more than 64 MiB) : %s\n",
                      name.c_str());
        terminateProgram(console, 1);
    }
    if (file.noMemory) {
        consolePrintf(console, "\nMemory getting failed.\n");
        terminateProgram(console, 1);
    }
    return file;
}

// The output must never replace the script it is made by.
void refuseOutputOverScript(Console& console, const RunNames& names) {
    if (!names.scriptName.empty() && denotesSameFile(names.outputName, names.scriptName)) {
        consolePrintf(console, "\nOutput file would overwrite the script : %s\n",
                      names.outputName.c_str());
        terminateProgram(console, 1);
    }
}

// Without a script, "plovane.txt" beside the input picture, else "plovane.ini" beside the
// program, stands in; the converted copy then goes beside the input picture.
ReadFile substituteScript(Console& console, RunNames& names, const char* argument0) {
    names.scriptName = splitName(names.inputBmpName).prefix() + "plovane.txt";
    ReadFile script = readInputFile(console, names.scriptName, false);
    if (!script.read) {
        consolePrintf(console, "\nCannot open source file (RD) : %s\n", names.scriptName.c_str());
        names.scriptName = programDirectory(argument0) + "plovane.ini";
        script = readInputFile(console, names.scriptName, false);
        if (!script.read) {
            consolePrintf(console, "\nCannot open source file (RD) : %s\n",
                          names.scriptName.c_str());
            consolePrintf(console, "No Source Script (PLOVANER.TXT/.INI) Found.\n");
            terminateProgram(console, 1);
        }
    }
    consolePrintf(console, "Substituting Script : %s \n", names.scriptName.c_str());
    names.outputName = conversionOutputName(names.inputBmpName);
    return script;
}

// The library's callbacks into this program's output file.
int openOutput(void* user) {
    const int made = static_cast<RenderUser*>(user)->output->open();
    // ESC is looked for between rows from the moment the file exists.
    if (made == 0) beginKeyPolling();
    return made;
}

int writeOutput(void* user, const unsigned char* bytes, size_t size) {
    return static_cast<RenderUser*>(user)->output->write(bytes, size);
}

// One render of the library over the files: the exit code; the prompt's key wait is the
// caller's.
plovane_result renderFiles(ProgramRun& program, const RunNames& names, const CommandLine& line,
                           OutputFormat format, const ReadFile& script, const ReadFile* input,
                           const uint8_t* leadBytes) {
    OutputFile output;
    output.name = names.outputName;
    output.script = &script;
    output.input = input;
    output.png = format != OutputFormat::kBmp;
    output.format = format;
    output.quality = line.quality;
    output.lossless = line.lossless;
    if (input != nullptr && input->read && output.png && !line.strip) {
        const std::span<const uint8_t> bytes(input->bytes.data(), input->bytes.size());
        const PictureMetadata found = readPictureMetadata(bytes);
        output.carried.icc = found.icc;
        // The JPEG decoder turned the pixels upright as the orientation said; a PNG's stay as
        // they are stored, so its orientation still holds for the copy.
        const bool turned = pictureFormatOf(bytes) == PictureFormat::kJpeg;
        if (!found.exif.empty()) {
            output.carried.exif = carriedExif(found.exif, line.keepLocation, turned);
        }
    }
    output.toStandardOutput = line.outputGiven && line.output == "-";
    output.standardOutputClosed = program.standardOutputClosed;
    output.replaceWhole = program.watching;
    output.console.sink = program.console.out.sink;
    RenderUser user{&output, &program.console};
    plovane_request request;
    plovane_request_init(&request);
    request.script = script.read ? reinterpret_cast<const char*>(script.bytes.data()) : nullptr;
    request.script_size = script.bytes.size();
    request.script_name = names.scriptName.c_str();
    if (input != nullptr) {
        request.input = input->read ? input->bytes.data() : nullptr;
        request.input_size = input->bytes.size();
        request.input_name = names.inputBmpName.c_str();
        // An empty file is still a file: the reader finds it too short.
        static const unsigned char kNoBytes[1] = {0};
        if (input->read && request.input == nullptr) request.input = kNoBytes;
    }
    if (request.script == nullptr && script.read) request.script = "";
    request.output_name = names.outputName.c_str();
    request.threads = line.threads > 0 ? line.threads : rowThreads();
    output.pngPicture.threads = request.threads > 0 ? request.threads : availableCpuCount();
    request.simd = vectorChoice();
    request.max_pixels = gPictureLimit;
    if (output.png && (gPictureLimit == 0 || gPictureLimit > kMostPngPixels)) {
        request.max_pixels = kMostPngPixels;
        request.max_pixels_advice =
            format == OutputFormat::kPng ? kPngTooLargeAdvice : kHeldTooLargeAdvice;
    }
    request.user = &user;
    request.on_console = [](void* callbackUser, const char* bytes, size_t size) {
        writeConsole(static_cast<RenderUser*>(callbackUser)->console, bytes, size);
    };
    request.on_open = openOutput;
    request.on_bytes = writeOutput;
    request.skip_banner = 1;
    request.lead_bytes = leadBytes;
    plovane_result result;
    plovane_render(&request, &result);
    endKeyPolling();
    if (result.exit_code == 0 && output.commit() != 0) {
        consolePrintf(program.console.out, "File writing error.(or Disk full)\n");
        result.exit_code = 1;
    }
    output.abandon();
    return result;
}

// --recipe: the script a picture holds, its bytes alone on standard output, without the banner
// or a prompt.
int printRecipe(const std::string& pictureName) {
    const ReadFile picture = readWholeFile(pictureName, kPictureBudget);
    if (!picture.read) {
        warningPrintf("plovane: cannot read the picture %s\n", pictureName.c_str());
        return 1;
    }
    std::string script;
    if (!readRecipe({picture.bytes.data(), picture.bytes.size()}, script)) {
        warningPrintf("plovane: %s holds no script\n", pictureName.c_str());
        return 1;
    }
    if (std::fwrite(script.data(), 1, script.size(), stdout) != script.size() ||
        std::fflush(stdout) != 0) {
        warningPrintf("plovane: the script could not be written\n");
        return 1;
    }
    return 0;
}

int runProgram(ProgramRun& program) {
    Console& console = program.console.out;
    const int argc = program.argc;
    char** argv = program.argv;
    const uint8_t* leadBytes = leadByteTableOfLocale();
    CommandLine line;
    std::string optionError;
    const bool optionsRead = readCommandLine(argc, argv, line, &optionError) == 0;
    if (optionsRead && line.outputGiven && line.output == "-") program.console.stream = stderr;
    program.console.quiet = optionsRead && line.quiet && !line.help && !line.version;
    if (optionsRead && line.recipeGiven) return printRecipe(line.recipe);
    consolePrintf(console, "%s\n", plovane_version());
    if (argc < 2) {
        for (const char* text : kUsage) consolePrintf(console, "%s\n", text);
        terminateProgram(console, 0);
    }
    if (!optionsRead) {
        consolePrintf(console, "%s", optionError.c_str());
        terminateProgram(console, 1);
    }
    if (line.help) {
        for (const char* text : kUsage) consolePrintf(console, "%s\n", text);
        for (const char* text : optionHelpLines()) consolePrintf(console, "%s\n", text);
        return 0;
    }
    if (line.version) return 0;

    RunNames& names = line.names;

    ReadFile script;
    const bool conversion = !names.inputBmpName.empty();
    if (conversion && names.scriptName.empty()) script = substituteScript(console, names, argv[0]);
    // -o and --format decide the output before anything is read or written.
    OutputFormat format = OutputFormat::kBmp;
    std::string outputName;
    if (resolveOutput(line, names.outputName, outputName, format, &optionError) != 0) {
        consolePrintf(console, "%s", optionError.c_str());
        terminateProgram(console, 1);
    }
    names.outputName = outputName;
    if (conversion) {
        // The output must never replace the picture it is made from.
        if (denotesSameFile(names.outputName, names.inputBmpName)) {
            consolePrintf(console, "\nOutput file would overwrite the input %s : %s\n",
                          inputFormatWord(names.inputBmpName), names.outputName.c_str());
            terminateProgram(console, 1);
        }
    }
    refuseOutputOverScript(console, names);
    if (!script.read) script = readInputFile(console, names.scriptName, false);
    ReadFile input;
    if (conversion) input = readInputFile(console, names.inputBmpName, true);
    program.watchedFiles = {names.scriptName};
    if (conversion) program.watchedFiles.push_back(names.inputBmpName);

    plovane_result result =
        renderFiles(program, names, line, format, script, conversion ? &input : nullptr, leadBytes);
    const int code = result.exit_code;
    const bool keyPrompt = result.key_prompt != 0;
    plovane_result_free(&result);
    if (keyPrompt) throw RunEnd{code, true};
    return code;
}

// One run of the program: its exit code, after the key wait of a run that ends with the prompt
// (not while watching: the watch goes on, and shows no prompt).
int runOnce(ProgramRun& program) {
    DriverConsole& console = program.console;
    console = DriverConsole{};
    console.withoutKeyPrompt = program.watching;
    useConsole(console);
    int code = 0;
    bool keyPrompt = false;
    try {
        try {
            code = runProgram(program);
        } catch (const std::bad_alloc&) {
            // Memory that the program's own steps could not get (a name, the console held back).
            consolePrintf(console.out, "\nMemory getting failed.\n");
            terminateProgram(console.out, 1);
        }
    } catch (const RunEnd& end) {
        code = end.code;
        keyPrompt = end.keyPrompt;
    }
    // A quiet run that fails shows everything it held back.
    if (console.quiet && code != 0) {
        console.quiet = false;
        std::fwrite(console.held.data(), 1, console.held.size(), console.stream);
    }
    std::fflush(console.stream);
    console.held.clear();
    if (keyPrompt && !program.watching) waitForKey();
    return code;
}

void sayWatching(const DriverConsole& console) {
    if (console.quiet) return;
    std::fprintf(console.stream, "\nWatching for changes (Ctrl-C ends).\n");
    std::fflush(console.stream);
}

void renderAgain(void* user) {
    ProgramRun& program = *static_cast<ProgramRun*>(user);
    runOnce(program);
    sayWatching(program.console);
}

}  // namespace

void setPictureLimit(uint64_t pixels) { gPictureLimit = pixels; }

int run(int argc, char** argv) {
    // A closed standard output would be taken by the picture's file: /dev/null stands in.
    const int closedAtStart = openMissingStandardDescriptors();
    // A signal that ends the program leaves no temporary file of an output behind.
    setEndingSignalCleanup(removeTemporaryOnSignal);
    ProgramRun program;
    program.argc = argc;
    program.argv = argv;
    program.standardOutputClosed = (closedAtStart & (1 << STDOUT_FILENO)) != 0;
    CommandLine line;
    program.watching = readCommandLine(argc, argv, line, nullptr) == 0 && line.watch &&
                       !line.help && !line.version && !line.recipeGiven;
    if (!program.watching) return runOnce(program);
    // The first run finds the files to watch; a run that ends before it has found them (an option
    // error) ends the watch.
    const int first = runOnce(program);
    if (program.watchedFiles.empty()) return first;
    sayWatching(program.console);
    return watchFiles(program.console.out, program.watchedFiles, renderAgain, &program);
}

}  // namespace plovane
