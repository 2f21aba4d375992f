// One render: banner, settings, the compile, the trial run, the size checks and the row loop of
// a new picture or a converted copy.
#include "library/render.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/console.h"
#include "base/numeric_cast.h"
#include "base/terminate.h"
#include "bmp/bmp_info.h"
#include "bmp/bmp_reader.h"
#include "bmp/buf_file.h"
#include "codec/picture.h"
#include "engine/pixel_engine.h"
#include "library/pixels.h"
#include "output/output_stage.h"
#include "output/row_loop.h"
#include "program/image_settings.h"
#include "program/op_list.h"
#include "script/compiler.h"
#include "script/script_reader.h"

namespace plovane {

const char kBannerVersion[] = "Plovaner V1.93a";

namespace {

// A picture of w x h pixels must be at least 1 x 1 and its rows and file must fit the 32-bit
// fields of a 24-bit BMP.
bool pictureSizeFits(int64_t width, int64_t height) {
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return false;
    const uint64_t rowBytes = storedRowBytes(width, 24);
    return uint64_t(height) <= (uint64_t{UINT32_MAX} - 54) / rowBytes;
}

[[noreturn]] void refusePictureSize(double width, double height) {
    failWithoutLine("\nInvalid picture size (%g,%g).\n", width, height);
}

// The script into gOpList; a script that could not be read ends the run as a missing file does.
void compileOrEnd(const RenderJob& job) {
    if (job.script == nullptr) {
        failWithoutLine("\nCannot open source file (RD) : %s\n", job.scriptName.c_str());
    }
    ScriptCompiler::compile(job.script, job.scriptSize);
}

// The first record once, before the output exists: what it leaves is where the first pixel
// starts.
void trialRun() { PixelEngine::runFirstRecord(); }

// The picture size the script left, truncated toward zero; refused when it does not fit.
void truncatedSize(int32_t* width, int32_t* height) {
    const float w = gImageSettings.width;
    const float h = gImageSettings.height;
    *width = truncToInt32(w);
    *height = truncToInt32(h);
    if (!pictureSizeFits(*width, *height)) refusePictureSize(w, h);
}

// The memory that grows with the width has a budget; a wider picture is refused before the
// output is made. A caller may set a smaller limit on the whole picture.
void requireSizeInBudget(const RenderJob& job, int32_t width, int32_t height) {
    if (width > kWidestPicture) failWithoutLine("\nMemory getting failed.\n");
    const uint64_t pixels = uint64_t(width > 0 ? width : 0) * uint64_t(height > 0 ? height : 0);
    if (job.maxPixels != 0 && pixels > job.maxPixels) {
        const std::string advice =
            job.maxPixelsAdvice.empty() ? std::string() : job.maxPixelsAdvice + "\n";
        failWithoutLine("\nPicture too large here (%d,%d).\n%s", static_cast<int>(width),
                        static_cast<int>(height), advice.c_str());
    }
}

// The end of a run that reached the row loop: 0 when the picture is complete or was stopped
// between rows, else exit code 1 without a prompt (the loop has printed why, or the file could
// not be made). A file left open by a loop that ended early is completed first, and a failure
// of that last flush counts as a failed write.
int endAfterLoop(int result) {
    gBufWriter.close();
    gBufReader.close();
    if ((result == 0 || result == kGenerateStopped) && !gBufWriter.writeFailed()) return 0;
    exitWithoutPrompt(1);
}

int generate(const RenderJob& job, int32_t width, int32_t height, PictureSize& size) {
    size = PictureSize{width, height};
    return endAfterLoop(generateImage(job.outputName.c_str(), width, height));
}

int renderNewPicture(const RenderJob& job, PictureSize& size) {
    gOpList.rewind();
    consolePrintf("%s \n", job.scriptName.c_str());
    compileOrEnd(job);
    int32_t width = 0;
    int32_t height = 0;
    truncatedSize(&width, &height);
    trialRun();
    consolePrintf("=> %s \n", job.outputName.c_str());
    requireSizeInBudget(job, width, height);
    return generate(job, width, height, size);
}

// The settings of a run with an input picture of \a width x \a height, the compile and the trial
// run: the size of a new picture made instead of a converted copy, when the script asks for none.
void compileForInput(const RenderJob& job, int32_t inputWidth, int32_t inputHeight, int32_t* width,
                     int32_t* height) {
    ImageSettings& settings = gImageSettings;
    settings.width = static_cast<float>(inputWidth);
    settings.height = static_cast<float>(inputHeight);
    settings.inputWidth = inputWidth;
    settings.inputHeight = inputHeight;
    settings.inputImageLoaded = true;
    gOpList.rewind();
    consolePrintf("%s \n", job.scriptName.c_str());
    settings.referenceWidth = static_cast<float>(inputWidth);
    compileOrEnd(job);
    consolePrintf("OK.\n");
    // A conversion keeps the input's size; only a new picture takes the size the script left.
    *width = truncToInt32(settings.width);
    *height = truncToInt32(settings.height);
    if (!settings.inputImageRequested) truncatedSize(width, height);
    trialRun();
}

// A PNG or JPEG input: decoded whole before the first row, since its rows come top row first and
// the rows are stored bottom row first. The console names its format where a BMP names its own.
int renderDecodedConversion(const RenderJob& job, PictureSize& size) {
    DecodedPicture picture;
    std::string reason;
    // The limits of requireSizeInBudget are applied from the header: a picture past them is not
    // decoded, and is refused from its size when the rows would need it.
    DecodeLimits limits;
    limits.mostPixels = job.maxPixels;
    limits.widest = static_cast<uint64_t>(kWidestPicture);
    if (job.cancel != nullptr) {
        limits.cancelled = [](void* flag) {
            return static_cast<const std::atomic<int>*>(flag)->load(std::memory_order_relaxed) != 0;
        };
        limits.user = const_cast<std::atomic<int>*>(job.cancel);
    }
    const int code = job.image != nullptr
                         ? pictureOfImage(*job.image, picture, &reason)
                         : decodePicture({job.input, job.inputSize}, picture, &reason, limits);
    if (code != 0) {
        consolePrintf("Cannot decode the picture : %s\n", reason.c_str());
        failWithoutLine("\nErrCode=%d\n", code);
    }
    if (!pictureSizeFits(picture.width, picture.height)) {
        refusePictureSize(double(picture.width), double(picture.height));
    }
    consolePrintf("size(%d,%d) %d-bit %s \n", static_cast<int>(picture.width),
                  static_cast<int>(picture.height), picture.shownBits, picture.formatName);
    consolePrintf("OK.\n");
    int32_t width = 0;
    int32_t height = 0;
    compileForInput(job, picture.width, picture.height, &width, &height);
    consolePrintf("size(%d,%d) %dbit-%s\n", static_cast<int>(width), static_cast<int>(height),
                  picture.shownBits, picture.formatName);
    consolePrintf("=> %s \n", job.outputName.c_str());
    if (!gImageSettings.inputImageRequested) {
        requireSizeInBudget(job, width, height);
        return generate(job, width, height, size);
    }
    requireSizeInBudget(job, picture.width, picture.height);
    // A picture past the limits is refused above; its rows were never decoded.
    if (picture.headerOnly) failWithoutLine("\nMemory getting failed.\n");
    size = PictureSize{picture.width, picture.height};
    return endAfterLoop(convertDecodedImage(job.outputName.c_str(), picture));
}

int renderConversion(const RenderJob& job, PictureSize& size) {
    ImageSettings& settings = gImageSettings;
    consolePrintf("\nRead BMP Assigned : %s\n", job.inputName.c_str());
    consolePrintf("Reading BMP Info. ... ");
    if (job.image != nullptr) return renderDecodedConversion(job, size);
    if (job.input == nullptr) {
        consolePrintf("Cannot open RD file : %s\n", job.inputName.c_str());
        failWithoutLine("\nErrCode=%d\n", -1);
    }
    if (pictureFormatOf({job.input, job.inputSize}) != PictureFormat::kOther) {
        return renderDecodedConversion(job, size);
    }
    const int code = readBmpInfo(job.input, job.inputSize);
    if (code != 0) failWithoutLine("\nErrCode=%d\n", code);
    const BmpInfo& info = gBmpInfo;
    const int64_t inputHeight = info.height < 0 ? -int64_t{info.height} : int64_t{info.height};
    if (!pictureSizeFits(info.width, inputHeight)) {
        refusePictureSize(double(info.width), double(inputHeight));
    }
    // The work and memory of a run grow with the picture's width, so a header is believed only
    // when the file holds at least its first row: a tiny file cannot claim a huge picture. A
    // run-length file has no fixed row size; the reader's check of its stream stands in for this.
    if (!isRunLength(info)) {
        const uint64_t end = uint64_t{info.dataOffset} + uint64_t{info.rowBytes};
        if (job.inputSize < end) failWithoutLine("\nErrCode=%d\n", -2);
    }
    const int bitsPerPixel = info.bitsPerPixel;
    consolePrintf("size(%d,%d) %d-bit BMP \n", static_cast<int>(info.width),
                  static_cast<int>(inputHeight), bitsPerPixel);
    consolePrintf("OK.\n");
    int32_t width = 0;
    int32_t height = 0;
    compileForInput(job, info.width, static_cast<int32_t>(inputHeight), &width, &height);
    consolePrintf("size(%d,%d) %dbit-BMP\n", static_cast<int>(width), static_cast<int>(height),
                  bitsPerPixel);
    consolePrintf("=> %s \n", job.outputName.c_str());
    if (!settings.inputImageRequested) {
        requireSizeInBudget(job, width, height);
        return generate(job, width, height, size);
    }
    // A converted copy has the input's size.
    requireSizeInBudget(job, info.width, static_cast<int32_t>(inputHeight));
    size = PictureSize{info.width, static_cast<int32_t>(inputHeight)};
    return endAfterLoop(convertImage(job.outputName.c_str(), job.input, job.inputSize));
}

}  // namespace

int renderJob(const RenderJob& job, PictureSize& size) {
    if (job.printBanner) consolePrintf("%s\n", kBannerVersion);
    ImageSettings& settings = gImageSettings;
    settings.width = 640.0f;
    settings.height = 400.0f;
    settings.referenceWidth = 640.0f;
    settings.inputImageLoaded = false;
    return job.conversion ? renderConversion(job, size) : renderNewPicture(job, size);
}

}  // namespace plovane
