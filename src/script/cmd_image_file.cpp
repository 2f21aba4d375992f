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

[[noreturn]] void refuseMemoryImage(int number) {
    failWithoutLine("\nMulti on-memory Image Unsupported. (FE %d)\n", number);
}

[[noreturn]] void refuseReferenceImage() { refuseMemoryImage(gCompiler.referenceFileNumber); }

// FB, FI, FL: without a number the script asks for the input picture.
void compileInputOp(const char* echo, OpFn routine, float absent) {
    consolePrintf("%s", echo);
    float* p = gCompiler.params;
    if (readOptionalNumber(p) != 0) {
        p[0] = absent;
        gImageSettings.inputImageRequested = true;
    }
    appendOp(routine, "", 1, p);
}

}  // namespace

void compileReferenceImage() {
    consolePrintf("I ");
    float v = 0.0f;
    requireParameters(readOneNumber(&v));
    const int32_t k = wholeNumberOf(v);
    if (k >= 0) gCompiler.referenceFileNumber = static_cast<int16_t>(k > INT16_MAX ? INT16_MAX : k);
    consolePrintf(" %d ", static_cast<int>(k));
}

void compileBaseFromInput() { compileInputOp("B ", opBaseFromInput, -2.0f); }
void compileInputLayer() { compileInputOp("I ", opInputLayer, float(-1.2)); }
void compileLimitToInput() { compileInputOp("L ", opLimitToInput, float(-1.2)); }

void compileTestImage() {
    consolePrintf("E ");
    float v = 0.0f;
    if (readOptionalNumber(&v) != 0) gImageSettings.inputImageRequested = true;
}

void compileFileExtra() {
    consolePrintf("E ");
    float v = -2.0f;
    if (readOptionalNumber(&v) != 0) v = -2.0f;
    const int32_t k = wholeNumberOf(v);
    if (k >= 1) refuseMemoryImage(k);
}

template <char echo>
void compileRefusedImage() {
    consolePrintf("%c ", echo);
    refuseReferenceImage();
}
template void compileRefusedImage<'F'>();
template void compileRefusedImage<'L'>();

void compileRefusedImageTwoNumbers() {
    consolePrintf("P ");
    requireParameters(readTwoNumbers(gCompiler.params));
    refuseReferenceImage();
}

void compileRefusedImageLevel() {
    consolePrintf("L ");
    requireParameters(readLevelValue(gCompiler.params, currentGamma()));
    refuseReferenceImage();
}

void compileRefusedImageOptionalNumber() {
    consolePrintf("S ");
    float v = 0.0f;
    readOptionalNumber(&v);
    refuseReferenceImage();
}

// FA [n] name: image files cannot be assigned in this program; the command always ends the run,
// with the message that fits what was written.
void compileFileAssign() {
    consolePrintf("A ");
    float v = 0.0f;
    if (readOptionalNumber(&v) != 0) v = float(-1.2);
    const int32_t k = wholeNumberOf(v);
    char name[kFileNameBuffer];
    const int length = readFileName(name, kFileNameBuffer);
    if (length < 1) failAtLine("\nCannot Get Image File Name (len=%d)", length);
    if (k < 0 || k >= kImageNumbers)
        failAtLine("\nInvalid File No. Assign : %d ", static_cast<int>(k));
    if (k == 0) failAtLine("\nCannot Assign File No. 0 ");
    failAtLine("\nCannot Assign Image File in MS-DOS Ver. ");
}

// FS, IM, FW: stored for their level; nothing reads them.
void compileStoreFS() { compileFractionOp("S ", opStoreFS, Echo::Spaced); }
void compileStoreIM() { compileFractionOp("M ", opStoreIM, Echo::Plain); }

void compileStoreFW() {
    consolePrintf("W ");
    float* p = gCompiler.params;
    requireParameters(readFractionPair(p));
    appendOp(opStoreFW, "", 2, p);
    consolePrintf("%g%%,%g%% ", p[0] * 100, p[1] * 100);
}

}  // namespace plovane
