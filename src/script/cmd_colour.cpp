// Colour commands: the background, light and adjustment colours, and the initial colour.
#include "base/console.h"
#include "engine/op_table.h"
#include "program/image_settings.h"
#include "script/commands.h"
#include "script/compiler.h"
#include "script/param_readers.h"
#include "script/script_reader.h"

namespace plovane {

namespace {

constexpr uint8_t kColourRead = 0x01;  // RestartState bit: a colour has been read

// BC, BL, BU, CC, EX, LB, LC, LL, TH, UC, WL: one colour in the level's gamma, one operation.
void compileThreeValue(const char* echo, OpFn routine) {
    consolePrintf("%s", echo);
    float* p = gCompiler.params;
    requireParameters(readColor3(p, currentGamma()));
    appendOp(routine, "", 3, p);
    consolePrintf("%g,%g,%g ", p[0], p[1], p[2]);
    gCompiler.restartState |= kColourRead;
}

// ED, RD: a colour and a tolerance on the 0..255 scale, which is not gamma-converted.
void compileFourValue(const char* echo, OpFn routine) {
    consolePrintf("%s", echo);
    float* p = gCompiler.params;
    requireParameters(readColor3(p, currentGamma()));
    ScriptReader& reader = gScriptReader;
    requireParameters(readListedNumber(&p[3], 3));
    reader.skipSeparators();
    if (reader.peek() == '%') {
        reader.next();
        p[3] = float(p[3] * 2.55);
    }
    reader.skipSeparators();
    appendOp(routine, "", 4, p);
    consolePrintf("%g,%g,%g,%g ", p[0], p[1], p[2], p[3]);
    gCompiler.restartState |= kColourRead;
}

void setInitialColor(const float* p) {
    gImageSettings.initialColor = ColorF{p[0], p[1], p[2], 255.0f};
}

}  // namespace

void compileBackground() { compileThreeValue("C ", opBackground); }
void compileBaseColor() { compileThreeValue("L ", opBaseColor); }
void compileAddColor() { compileThreeValue("U ", opAddColor); }
void compileColorFilter() { compileThreeValue("C ", opColorFilter); }
void compileExtractColor() { compileThreeValue("X ", opExtractColor); }
void compileLimitLower() { compileThreeValue("B ", opLimitLower); }
void compileLightColor() { compileThreeValue("C ", opLightColor); }
void compileLimitUpper() { compileThreeValue("L ", opLimitUpper); }
void compileThreshold() { compileThreeValue("H ", opThreshold); }
void compileUniColor() { compileThreeValue("C ", opUniColor); }
void compileWhiteLevel() { compileThreeValue("L ", opWhiteLevel); }
void compileKeyLayer() { compileFourValue("D ", opKeyLayer); }
void compileKeyLevel() { compileFourValue("D ", opKeyLevel); }

// AC K: every generated pixel starts from K, taken as written (gamma 1).
void compileInitialColor() {
    consolePrintf("C ");
    float* p = gCompiler.params;
    requireParameters(readColor3(p, 1.0f));
    setInitialColor(p);
    consolePrintf("%g,%g,%g ", p[0], p[1], p[2]);
    gCompiler.restartState |= kColourRead;
}

// FC [n] K: image 0 is the initial colour; images above 0 would be held in memory, which this
// program does not provide; a negative image number changes nothing.
void compileFileColor() {
    consolePrintf("C");
    float* p = gCompiler.params;
    int32_t count = 0;
    requireParameters(readColorWithCount(&count, p, 1.0f));
    if (count >= 1) consolePrintf("%d", static_cast<int>(count));
    if (count == 0) setInitialColor(p);
    if (count >= 1) {
        failWithoutLine("\nMulti on-memory Image Unsupported. (FC %d)\n", static_cast<int>(count));
    }
    consolePrintf(" %g,%g,%g ", p[0], p[1], p[2]);
    gCompiler.restartState |= kColourRead;
}

}  // namespace plovane
