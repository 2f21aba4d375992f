// Output commands: the quantiser's levels and dither, PQ, and the output settings that only print.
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

// Turns output commands into values in gImageSettings or, for PQ alone, into an operation in the
// list. The quantiser and OM values live in that one record, so the last one written in the script
// stands. A restart puts the record back to its snapshot, and the commands fill it again on the
// new pass.
ImageSettings& settings() { return gImageSettings; }

// QL, QLR, QLG, QLB: n levels; the step is 256 / levels inside 0..256 and 1 outside.
void setQuantLevels(int channel, float n) {
    // The added 0.01 decides the upper edge: n = 256 is stored as 256.01, fails the test below and
    // keeps step 1, while n = 8 becomes 8.01 with a step of about 31.96.
    settings().quantLevels[channel] = float(n + 0.01);
    const float levels = settings().quantLevels[channel];
    settings().quantStep[channel] = 1.0f;
    if (levels > 0 && levels <= 256) settings().quantStep[channel] = 256 / levels;
}

void compileQuantLevelsOf(const char* echo, int channel) {
    const float n = readNumberOrEnd(echo);
    setQuantLevels(channel, n);
    consolePrintf("%g ", n);
}

void compileQuantDitherOf(const char* echo, int channel) {
    const float v = readFractionOrEnd(echo);
    settings().quantDither[channel] = v;
    consolePrintf("%g%% ", v * 100);
}

}  // namespace

void compileQuantize() { compileBareOp("Q ", opQuantize); }

void compileUnusedNumber() {
    const float v = readNumberOrEnd("O ");
    consolePrintf("%g ", v);
}

template <char echo>
void compileUnusedWholeNumber() {
    // Built as a terminated string because readNumberOrEnd prints it with %s.
    const char text[] = {echo, ' ', '\0'};
    const float v = readNumberOrEnd(text);
    consolePrintf(" %d ", static_cast<int>(wholeNumberOf(v)));
}
template void compileUnusedWholeNumber<'L'>();
template void compileUnusedWholeNumber<'R'>();

void compileValueOM() {
    const float v = readFractionOrEnd("M ");
    settings().valueOM = v;
    consolePrintf(" %g ", v);
}

// GM k: a generating mask would need a number; without one the run ends after the reader's own
// message.
void compileGeneratingMask() {
    consolePrintf("M ");
    float k = 0.0f;
    // k is read just to take the number out of the script; left there, it would reach the main
    // loop, which ends the run on a bare number.
    if (readOneNumber(&k) != 0) failWithoutLine("\nNo generating mask No. assigned. (GM)\n");
}

void compileQuantDither() {
    const float v = readFractionOrEnd("D ");
    // Overwrites all channels, so QDR, QDG or QDB must follow QD to keep a value of its own.
    for (float& dither : settings().quantDither) dither = v;
    consolePrintf("%g%% ", v * 100);
}

void compileQuantDitherR() { compileQuantDitherOf("DR ", 0); }
void compileQuantDitherG() { compileQuantDitherOf("DG ", 1); }
void compileQuantDitherB() { compileQuantDitherOf("DB ", 2); }

void compileQuantLevels() {
    const float n = readNumberOrEnd("L ");
    for (float& levels : settings().quantLevels) levels = float(n + 0.01);
    setQuantLevels(0, n);
    // The count is the same for all channels, so the step worked out for channel 0 serves the
    // others.
    settings().quantStep[1] = settings().quantStep[0];
    settings().quantStep[2] = settings().quantStep[0];
    consolePrintf("%g ", n);
}

void compileQuantLevelsR() { compileQuantLevelsOf("LR ", 0); }
void compileQuantLevelsG() { compileQuantLevelsOf("LG ", 1); }
void compileQuantLevelsB() { compileQuantLevelsOf("LB ", 2); }

}  // namespace plovane
