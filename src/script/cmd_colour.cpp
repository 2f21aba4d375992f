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
void compileThreeValue(Compiler& c, const char* echo, OpFn routine) {
    consolePrintf(c.console, "%s", echo);
    float* p = c.state.params;
    requireParameters(c.reader, readColor3(c.reader, p, currentGamma(c)));
    appendOp(c, routine, "", 3, p);
    consolePrintf(c.console, "%g,%g,%g ", p[0], p[1], p[2]);
    c.state.restartState |= kColourRead;
}

// ED, RD: a colour and a tolerance on the 0..255 scale, which is not gamma-converted.
void compileFourValue(Compiler& c, const char* echo, OpFn routine) {
    consolePrintf(c.console, "%s", echo);
    float* p = c.state.params;
    requireParameters(c.reader, readColor3(c.reader, p, currentGamma(c)));
    ScriptReader& reader = c.reader;
    requireParameters(c.reader, readListedNumber(c.reader, &p[3], 3));
    reader.skipSeparators();
    if (reader.peek() == '%') {
        reader.next();
        p[3] = float(p[3] * 2.55);
    }
    reader.skipSeparators();
    appendOp(c, routine, "", 4, p);
    consolePrintf(c.console, "%g,%g,%g,%g ", p[0], p[1], p[2], p[3]);
    c.state.restartState |= kColourRead;
}

void setInitialColor(Compiler& c, const float* p) {
    c.settings.initialColor = ColorF{p[0], p[1], p[2], 255.0f};
}

}  // namespace

void compileBackground(Compiler& c) { compileThreeValue(c, "C ", opBackground); }
void compileBaseColor(Compiler& c) { compileThreeValue(c, "L ", opBaseColor); }
void compileAddColor(Compiler& c) { compileThreeValue(c, "U ", opAddColor); }
void compileColorFilter(Compiler& c) { compileThreeValue(c, "C ", opColorFilter); }
void compileExtractColor(Compiler& c) { compileThreeValue(c, "X ", opExtractColor); }
void compileLimitLower(Compiler& c) { compileThreeValue(c, "B ", opLimitLower); }
void compileLightColor(Compiler& c) { compileThreeValue(c, "C ", opLightColor); }
void compileLimitUpper(Compiler& c) { compileThreeValue(c, "L ", opLimitUpper); }
void compileThreshold(Compiler& c) { compileThreeValue(c, "H ", opThreshold); }
void compileUniColor(Compiler& c) { compileThreeValue(c, "C ", opUniColor); }
void compileWhiteLevel(Compiler& c) { compileThreeValue(c, "L ", opWhiteLevel); }
void compileKeyLayer(Compiler& c) { compileFourValue(c, "D ", opKeyLayer); }
void compileKeyLevel(Compiler& c) { compileFourValue(c, "D ", opKeyLevel); }

// AC K: every generated pixel starts from K, taken as written (gamma 1).
void compileInitialColor(Compiler& c) {
    consolePrintf(c.console, "C ");
    float* p = c.state.params;
    requireParameters(c.reader, readColor3(c.reader, p, 1.0f));
    setInitialColor(c, p);
    consolePrintf(c.console, "%g,%g,%g ", p[0], p[1], p[2]);
    c.state.restartState |= kColourRead;
}

// FC [n] K: image 0 is the initial colour; images above 0 would be held in memory, which this
// program does not provide; a negative image number changes nothing.
void compileFileColor(Compiler& c) {
    consolePrintf(c.console, "C");
    float* p = c.state.params;
    int32_t count = 0;
    requireParameters(c.reader, readColorWithCount(c.reader, &count, p, 1.0f));
    if (count >= 1) consolePrintf(c.console, "%d", static_cast<int>(count));
    if (count == 0) setInitialColor(c, p);
    if (count >= 1) {
        failWithoutLine(c.console, "\nMulti on-memory Image Unsupported. (FC %d)\n",
                        static_cast<int>(count));
    }
    consolePrintf(c.console, " %g,%g,%g ", p[0], p[1], p[2]);
    c.state.restartState |= kColourRead;
}

}  // namespace plovane
