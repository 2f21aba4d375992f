// The run sequence: start-up, command line, names, settings, compile, trial run, output.
#include "driver/run.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/console.h"
#include "base/numeric_cast.h"
#include "base/platform.h"
#include "base/terminate.h"
#include "bmp/bmp_info.h"
#include "bmp/bmp_reader.h"
#include "bmp/bmp_writer.h"
#include "bmp/buf_file.h"
#include "distribution/math_tables.h"
#include "driver/command_line.h"
#include "engine/pixel_engine.h"
#include "output/output_stage.h"
#include "output/row_loop.h"
#include "program/image_settings.h"
#include "program/op_list.h"
#include "script/compiler.h"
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

// A picture of w x h pixels must be at least 1 x 1 and its rows and file must fit the 32-bit
// fields of a 24-bit BMP.
bool pictureSizeFits(int64_t width, int64_t height) {
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return false;
    const uint64_t rowBytes = storedRowBytes(width, 24);
    return uint64_t(height) <= (uint64_t{UINT32_MAX} - 54) / rowBytes;
}

// Ends the run as for a file that ends before its pixel data unless the file \a name holds
// \a rows stored rows of pixels.
void requireStoredRows(const std::string& name, const BmpInfo& info, uint64_t rows) {
    struct stat file;
    const uint64_t end = uint64_t{info.dataOffset} + uint64_t{info.rowBytes} * rows;
    if (stat(name.c_str(), &file) == 0 && static_cast<uint64_t>(file.st_size) >= end) return;
    consolePrintf("\nErrCode=%d\n", -2);
    terminateProgram(1);
}

[[noreturn]] void refusePictureSize(double width, double height) {
    consolePrintf("\nInvalid picture size (%g,%g).\n", width, height);
    terminateProgram(1);
}

// The threads that evaluate rows: PLOVANE_THREADS when it is a positive whole number (at most
// kMaxRowThreads), else as many as the process may run on (with one warning line when the
// variable is set to anything else).
int32_t rowThreads() {
    const int32_t available = availableCpuCount();
    const char* text = std::getenv("PLOVANE_THREADS");
    if (text == nullptr) return available;
    const int32_t count = parseThreadCount(text, kMaxRowThreads);
    if (count > 0) return count;
    warningPrintf("plovane: PLOVANE_THREADS=\"%s\" is not a positive whole number; using %d\n",
                  text, static_cast<int>(available));
    return available;
}

void trialRun() {
    PixelEngine::prepare();
    PixelEngine::reset();
    gOpList.rewind();
    gOpList.fetchNext();
    PixelEngine::runCurrent();
}

void compileOrEnd(const std::string& scriptName) {
    if (ScriptCompiler::compile(scriptName.c_str()) == -1) terminateProgram(1);
}

// The picture size the script left, truncated toward zero; refused when it does not fit.
void truncatedSize(int32_t* width, int32_t* height) {
    const float w = gImageSettings.width;
    const float h = gImageSettings.height;
    *width = truncToInt32(w);
    *height = truncToInt32(h);
    if (!pictureSizeFits(*width, *height)) refusePictureSize(w, h);
}

// The output must never replace the script it is made by.
void refuseOutputOverScript(const RunNames& names) {
    if (!names.scriptName.empty() && denotesSameFile(names.outputName, names.scriptName)) {
        consolePrintf("\nOutput file would overwrite the script : %s\n", names.outputName.c_str());
        terminateProgram(1);
    }
}

// The memory that grows with the width has a budget; a wider picture is refused before the
// output is created.
void requireWidthInBudget(int32_t width) {
    if (width > kWidestPicture) {
        consolePrintf("\nMemory getting failed.\n");
        terminateProgram(1);
    }
}

// The end of a run that reached the row loop: 0 when the picture is complete or the user stopped
// it with ESC, else exit code 1 without a prompt (the loop has printed why, or the file could not
// be created). A file left open by a loop that ended early is flushed and closed first, and a
// failure of that last flush counts as a failed write.
int endAfterLoop(int result) {
    gBufWriter.close();
    gBufReader.close();
    if ((result == 0 || result == kGenerateStopped) && !gBufWriter.writeFailed()) return 0;
    exitWithoutPrompt(1);
}

int generate(const std::string& outputName, int32_t width, int32_t height) {
    setRowThreads(rowThreads());
    setupOutputHeader(kColorCount24Bit, width, height);
    PixelEngine::prepare();
    return endAfterLoop(generateImage(outputName.c_str()));
}

}  // namespace

int run(int argc, char** argv) {
    openMissingStandardDescriptors();
    InitMathTables();
    loadLeadByteTable();
    consolePrintf("Plovaner V1.93a\n");
    if (argc < 2) {
        for (const char* line : kUsage) consolePrintf("%s\n", line);
        terminateProgram(0);
    }
    reserveOpListMemory();

    RunNames names;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (isOptionGroup(argument)) {
            checkOptionGroup(argument);
        } else {
            takeFileName(argument, names);
        }
    }
    PixelEngine::prepare();

    if (!names.inputBmpName.empty() && names.scriptName.empty()) {
        const std::string bmpPrefix = splitName(names.inputBmpName).prefix();
        names.scriptName = bmpPrefix + "plovane.txt";
        if (gScriptReader.open(names.scriptName.c_str()) != 0) {
            names.scriptName = programDirectory(argv[0]) + "plovane.ini";
            if (gScriptReader.open(names.scriptName.c_str()) != 0) {
                consolePrintf("No Source Script (PLOVANER.TXT/.INI) Found.\n");
                terminateProgram(1);
            }
        }
        gScriptReader.close();
        consolePrintf("Substituting Script : %s \n", names.scriptName.c_str());
        names.outputName = conversionOutputName(names.inputBmpName);
    }

    ImageSettings& settings = gImageSettings;
    settings.width = 640.0f;
    settings.height = 400.0f;
    settings.referenceWidth = 640.0f;
    settings.inputImageLoaded = false;

    if (names.inputBmpName.empty()) {
        refuseOutputOverScript(names);
        gOpList.rewind();
        consolePrintf("%s \n", names.scriptName.c_str());
        compileOrEnd(names.scriptName);
        int32_t width = 0;
        int32_t height = 0;
        truncatedSize(&width, &height);
        trialRun();
        consolePrintf("=> %s \n", names.outputName.c_str());
        requireWidthInBudget(width);
        return generate(names.outputName, width, height);
    }

    // The output must never replace the picture it is made from.
    if (denotesSameFile(names.outputName, names.inputBmpName)) {
        consolePrintf("\nOutput file would overwrite the input BMP : %s\n",
                      names.outputName.c_str());
        terminateProgram(1);
    }
    refuseOutputOverScript(names);
    consolePrintf("\nRead BMP Assigned : %s\n", names.inputBmpName.c_str());
    consolePrintf("Reading BMP Info. ... ");
    const int code = readBmpInfo(names.inputBmpName.c_str());
    if (code != 0) {
        consolePrintf("\nErrCode=%d\n", code);
        terminateProgram(1);
    }
    const BmpInfo& info = gBmpInfo;
    const int64_t inputHeight = info.height < 0 ? -int64_t{info.height} : int64_t{info.height};
    if (!pictureSizeFits(info.width, inputHeight)) {
        refusePictureSize(double(info.width), double(inputHeight));
    }
    // The work and memory of a run grow with the picture's width, so a header is believed only
    // when the file holds at least its first row: a tiny file cannot claim a huge picture. A
    // run-length file has no fixed row size; the reader's check of its stream stands in for this.
    if (!isRunLength(info)) requireStoredRows(names.inputBmpName, info, 1);
    const int bitsPerPixel = info.bitsPerPixel;
    consolePrintf("size(%d,%d) %d-bit BMP \n", static_cast<int>(info.width),
                  static_cast<int>(inputHeight), bitsPerPixel);
    consolePrintf("OK.\n");
    settings.width = static_cast<float>(info.width);
    settings.height = static_cast<float>(inputHeight);
    settings.inputWidth = info.width;
    settings.inputHeight = static_cast<int32_t>(inputHeight);
    settings.inputImageLoaded = true;
    gOpList.rewind();
    consolePrintf("%s \n", names.scriptName.c_str());
    settings.referenceWidth = static_cast<float>(info.width);
    compileOrEnd(names.scriptName);
    consolePrintf("OK.\n");
    // A conversion keeps the input's size; only a new picture takes the size the script left.
    int32_t width = truncToInt32(settings.width);
    int32_t height = truncToInt32(settings.height);
    if (!settings.inputImageRequested) truncatedSize(&width, &height);
    trialRun();
    consolePrintf("size(%d,%d) %dbit-BMP\n", static_cast<int>(width), static_cast<int>(height),
                  bitsPerPixel);
    consolePrintf("=> %s \n", names.outputName.c_str());
    // A converted copy has the input's width.
    requireWidthInBudget(settings.inputImageRequested ? info.width : width);
    if (!settings.inputImageRequested) return generate(names.outputName, width, height);
    PixelEngine::prepare();
    setRowThreads(rowThreads());
    return endAfterLoop(convertImage(names.outputName.c_str(), names.inputBmpName.c_str()));
}

}  // namespace plovane
