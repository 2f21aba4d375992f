// The program: start-up, command line, names, the files, and one render of the library.
#include "driver/run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/console.h"
#include "base/platform.h"
#include "base/terminate.h"
#include "driver/command_line.h"
#include "driver/files.h"
#include "plovane.h"
#include "script/script_reader.h"

namespace plovane {

namespace {

constexpr int32_t kMaxRowThreads = 256;  // more workers than this only wait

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

// The threads that evaluate rows: PLOVANE_THREADS when it is a positive whole number, else 0
// (as many as the process may run on), with one warning line when the variable is set to
// anything else.
int32_t rowThreads() {
    const char* text = std::getenv("PLOVANE_THREADS");
    if (text == nullptr) return 0;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    const bool whole = end != text && *end == '\0' && errno == 0;
    if (whole && value > 0) return value > kMaxRowThreads ? kMaxRowThreads : int32_t(value);
    warningPrintf("plovane: PLOVANE_THREADS=\"%s\" is not a positive whole number; using %d\n",
                  text, static_cast<int>(availableCpuCount()));
    return 0;
}

// The output must never replace the script it is made by.
void refuseOutputOverScript(const RunNames& names) {
    if (!names.scriptName.empty() && denotesSameFile(names.outputName, names.scriptName)) {
        consolePrintf("\nOutput file would overwrite the script : %s\n", names.outputName.c_str());
        terminateProgram(1);
    }
}

// Without a script, "plovane.txt" beside the input picture, else "plovane.ini" beside the
// program, stands in; the converted copy then goes beside the input picture.
ReadFile substituteScript(RunNames& names, const char* argument0) {
    names.scriptName = splitName(names.inputBmpName).prefix() + "plovane.txt";
    ReadFile script = readWholeFile(names.scriptName);
    if (!script.read) {
        consolePrintf("\nCannot open source file (RD) : %s\n", names.scriptName.c_str());
        names.scriptName = programDirectory(argument0) + "plovane.ini";
        script = readWholeFile(names.scriptName);
        if (!script.read) {
            consolePrintf("\nCannot open source file (RD) : %s\n", names.scriptName.c_str());
            consolePrintf("No Source Script (PLOVANER.TXT/.INI) Found.\n");
            terminateProgram(1);
        }
    }
    consolePrintf("Substituting Script : %s \n", names.scriptName.c_str());
    names.outputName = conversionOutputName(names.inputBmpName);
    return script;
}

// The library's callbacks into this program's standard output and output file.
void writeConsole(void* user, const char* bytes, size_t size) {
    (void)user;
    if (size == 0) {
        std::fflush(stdout);
    } else {
        std::fwrite(bytes, 1, size, stdout);
    }
}

int openOutput(void* user) {
    const int made = static_cast<OutputFile*>(user)->open();
    // ESC is looked for between rows from the moment the file exists.
    if (made == 0) beginKeyPolling();
    return made;
}

int writeOutput(void* user, const unsigned char* bytes, size_t size) {
    return static_cast<OutputFile*>(user)->write(bytes, size);
}

// One render of the library over the files: the exit code; the prompt's key wait is the
// caller's.
plovane_result renderFiles(const RunNames& names, const ReadFile& script, const ReadFile* input,
                           const uint8_t* leadBytes) {
    OutputFile output;
    output.name = names.outputName;
    output.script = &script;
    output.input = input;
    plovane_request request{};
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
    request.threads = rowThreads();
    request.user = &output;
    request.on_console = writeConsole;
    request.on_open = openOutput;
    request.on_bytes = writeOutput;
    request.skip_banner = 1;
    request.lead_bytes = leadBytes;
    plovane_result result;
    plovane_render(&request, &result);
    endKeyPolling();
    output.abandon();
    return result;
}

int runProgram(int argc, char** argv) {
    const uint8_t* leadBytes = leadByteTableOfLocale();
    consolePrintf("%s\n", plovane_version());
    if (argc < 2) {
        for (const char* line : kUsage) consolePrintf("%s\n", line);
        terminateProgram(0);
    }

    RunNames names;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (isOptionGroup(argument)) {
            checkOptionGroup(argument);
        } else {
            takeFileName(argument, names);
        }
    }

    ReadFile script;
    const bool conversion = !names.inputBmpName.empty();
    if (conversion && names.scriptName.empty()) script = substituteScript(names, argv[0]);
    if (conversion) {
        // The output must never replace the picture it is made from.
        if (denotesSameFile(names.outputName, names.inputBmpName)) {
            consolePrintf("\nOutput file would overwrite the input BMP : %s\n",
                          names.outputName.c_str());
            terminateProgram(1);
        }
    }
    refuseOutputOverScript(names);
    if (!script.read) script = readWholeFile(names.scriptName);
    ReadFile input;
    if (conversion) input = readWholeFile(names.inputBmpName);

    plovane_result result = renderFiles(names, script, conversion ? &input : nullptr, leadBytes);
    const int code = result.exit_code;
    const bool keyPrompt = result.key_prompt != 0;
    plovane_result_free(&result);
    if (keyPrompt) throw RunEnd{code, true};
    return code;
}

}  // namespace

int run(int argc, char** argv) {
    try {
        return runProgram(argc, argv);
    } catch (const RunEnd& end) {
        if (end.keyPrompt) waitForKey();
        return end.code;
    }
}

}  // namespace plovane
