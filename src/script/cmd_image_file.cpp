// Image file commands: the input picture (image 0) as base, layer or limit, the refusal of every
// other image, and the stored values of the file commands.
#include <cstdint>

#include "base/console.h"
#include "base/numeric_cast.h"
#include "engine/op_table.h"
#include "program/image_settings.h"
#include "script/commands.h"
#include "script/compiler.h"
#include "script/param_readers.h"
#include "script/script_reader.h"

namespace plovane {

namespace {

constexpr int kFileNameBuffer = 255;
constexpr int kImageNumbers = 16;  // 0 is the input picture, 1 to 15 would be held in memory

[[noreturn]] void refuseMemoryImage(Compiler& c, int number) {
    failWithoutLine(c.console, "\nMulti on-memory Image Unsupported. (FE %d)\n", number);
}

[[noreturn]] void refuseReferenceImage(Compiler& c) {
    refuseMemoryImage(c, c.state.referenceFileNumber);
}

// FB, FI, FL: without a number the script asks for the input picture.
void compileInputOp(Compiler& c, const char* echo, OpFn routine, float absent) {
    consolePrintf(c.console, "%s", echo);
    float* p = c.state.params;
    if (readOptionalNumber(c.reader, p) != 0) {
        p[0] = absent;
        c.settings.inputImageRequested = true;
    }
    appendOp(c, routine, "", 1, p);
}

}  // namespace

void compileReferenceImage(Compiler& c) {
    consolePrintf(c.console, "I ");
    float v = 0.0f;
    requireParameters(c.reader, readOneNumber(c.reader, &v));
    const int32_t k = wholeNumberOf(v);
    if (k >= 0) c.state.referenceFileNumber = static_cast<int16_t>(k > INT16_MAX ? INT16_MAX : k);
    consolePrintf(c.console, " %d ", static_cast<int>(k));
}

void compileBaseFromInput(Compiler& c) { compileInputOp(c, "B ", opBaseFromInput, -2.0f); }
void compileInputLayer(Compiler& c) { compileInputOp(c, "I ", opInputLayer, float(-1.2)); }
void compileLimitToInput(Compiler& c) { compileInputOp(c, "L ", opLimitToInput, float(-1.2)); }

void compileTestImage(Compiler& c) {
    consolePrintf(c.console, "E ");
    float v = 0.0f;
    if (readOptionalNumber(c.reader, &v) != 0) c.settings.inputImageRequested = true;
}

void compileFileExtra(Compiler& c) {
    consolePrintf(c.console, "E ");
    float v = -2.0f;
    if (readOptionalNumber(c.reader, &v) != 0) v = -2.0f;
    const int32_t k = wholeNumberOf(v);
    if (k >= 1) refuseMemoryImage(c, k);
}

template <char echo>
void compileRefusedImage(Compiler& c) {
    consolePrintf(c.console, "%c ", echo);
    refuseReferenceImage(c);
}
template void compileRefusedImage<'F'>(Compiler& c);
template void compileRefusedImage<'L'>(Compiler& c);

void compileRefusedImageTwoNumbers(Compiler& c) {
    consolePrintf(c.console, "P ");
    requireParameters(c.reader, readTwoNumbers(c.reader, c.state.params));
    refuseReferenceImage(c);
}

void compileRefusedImageLevel(Compiler& c) {
    consolePrintf(c.console, "L ");
    requireParameters(c.reader, readLevelValue(c.reader, c.state.params, currentGamma(c)));
    refuseReferenceImage(c);
}

void compileRefusedImageOptionalNumber(Compiler& c) {
    consolePrintf(c.console, "S ");
    float v = 0.0f;
    readOptionalNumber(c.reader, &v);
    refuseReferenceImage(c);
}

// FA [n] name: image files cannot be assigned in this program; the command always ends the run,
// with the message that fits what was written.
void compileFileAssign(Compiler& c) {
    consolePrintf(c.console, "A ");
    float v = 0.0f;
    if (readOptionalNumber(c.reader, &v) != 0) v = float(-1.2);
    const int32_t k = wholeNumberOf(v);
    char name[kFileNameBuffer];
    const int length = readFileName(c.reader, name, kFileNameBuffer);
    if (length < 1) failAtLine(c.reader, "\nCannot Get Image File Name (len=%d)", length);
    if (k < 0 || k >= kImageNumbers)
        failAtLine(c.reader, "\nInvalid File No. Assign : %d ", static_cast<int>(k));
    if (k == 0) failAtLine(c.reader, "\nCannot Assign File No. 0 ");
    failAtLine(c.reader, "\nCannot Assign Image File in MS-DOS Ver. ");
}

// FS, IM, FW: stored for their level; nothing reads them.
void compileStoreFS(Compiler& c) { compileFractionOp(c, "S ", opStoreFS, Echo::Spaced); }
void compileStoreIM(Compiler& c) { compileFractionOp(c, "M ", opStoreIM, Echo::Plain); }

void compileStoreFW(Compiler& c) {
    consolePrintf(c.console, "W ");
    float* p = c.state.params;
    requireParameters(c.reader, readFractionPair(c.reader, p));
    appendOp(c, opStoreFW, "", 2, p);
    consolePrintf(c.console, "%g%%,%g%% ", p[0] * 100, p[1] * 100);
}

}  // namespace plovane
