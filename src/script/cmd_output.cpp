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

// QL, QLR, QLG, QLB: n levels; the step is 256 / levels inside 0..256 and 1 outside.
void setQuantLevels(Compiler& c, int channel, float n) {
    c.settings.quantLevels[channel] = float(n + 0.01);
    const float levels = c.settings.quantLevels[channel];
    c.settings.quantStep[channel] = 1.0f;
    if (levels > 0 && levels <= 256) c.settings.quantStep[channel] = 256 / levels;
}

void compileQuantLevelsOf(Compiler& c, const char* echo, int channel) {
    const float n = readNumberOrEnd(c, echo);
    setQuantLevels(c, channel, n);
    consolePrintf(c.console, "%g ", n);
}

void compileQuantDitherOf(Compiler& c, const char* echo, int channel) {
    const float v = readFractionOrEnd(c, echo);
    c.settings.quantDither[channel] = v;
    consolePrintf(c.console, "%g%% ", v * 100);
}

}  // namespace

void compileQuantize(Compiler& c) { compileBareOp(c, "Q ", opQuantize); }

void compileUnusedNumber(Compiler& c) {
    const float v = readNumberOrEnd(c, "O ");
    consolePrintf(c.console, "%g ", v);
}

template <char echo>
void compileUnusedWholeNumber(Compiler& c) {
    const char text[] = {echo, ' ', '\0'};
    const float v = readNumberOrEnd(c, text);
    consolePrintf(c.console, " %d ", static_cast<int>(wholeNumberOf(v)));
}
template void compileUnusedWholeNumber<'L'>(Compiler& c);
template void compileUnusedWholeNumber<'R'>(Compiler& c);

void compileValueOM(Compiler& c) {
    const float v = readFractionOrEnd(c, "M ");
    c.settings.valueOM = v;
    consolePrintf(c.console, " %g ", v);
}

// GM k: a generating mask would need a number; without one the run ends after the reader's own
// message.
void compileGeneratingMask(Compiler& c) {
    consolePrintf(c.console, "M ");
    float k = 0.0f;
    if (readOneNumber(c.reader, &k) != 0)
        failWithoutLine(c.console, "\nNo generating mask No. assigned. (GM)\n");
}

void compileQuantDither(Compiler& c) {
    const float v = readFractionOrEnd(c, "D ");
    for (float& dither : c.settings.quantDither) dither = v;
    consolePrintf(c.console, "%g%% ", v * 100);
}

void compileQuantDitherR(Compiler& c) { compileQuantDitherOf(c, "DR ", 0); }
void compileQuantDitherG(Compiler& c) { compileQuantDitherOf(c, "DG ", 1); }
void compileQuantDitherB(Compiler& c) { compileQuantDitherOf(c, "DB ", 2); }

void compileQuantLevels(Compiler& c) {
    const float n = readNumberOrEnd(c, "L ");
    for (float& levels : c.settings.quantLevels) levels = float(n + 0.01);
    setQuantLevels(c, 0, n);
    c.settings.quantStep[1] = c.settings.quantStep[0];
    c.settings.quantStep[2] = c.settings.quantStep[0];
    consolePrintf(c.console, "%g ", n);
}

void compileQuantLevelsR(Compiler& c) { compileQuantLevelsOf(c, "LR ", 0); }
void compileQuantLevelsG(Compiler& c) { compileQuantLevelsOf(c, "LG ", 1); }
void compileQuantLevelsB(Compiler& c) { compileQuantLevelsOf(c, "LB ", 2); }

}  // namespace plovane
