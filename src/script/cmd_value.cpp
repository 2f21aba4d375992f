// Value, gamma and output-setting commands.
#include "base/console.h"
#include "base/numeric_cast.h"
#include "base/terminate.h"
#include "engine/op_table.h"
#include "program/image_settings.h"
#include "script/commands.h"
#include "script/compiler.h"
#include "script/param_readers.h"

namespace plovane {

namespace {

// Compiles commands that take a number, a fraction, a pair or nothing, and either appends an
// operation with the parameters or stores the value in gImageSettings. A read that fails ends the
// run before anything is appended or stored. G and AG also share gCompiler.restartState with the
// main loop: its bits record what has been read so far and decide whether the script must be read
// again from its start.
constexpr uint8_t kRestartOnGamma = 0x01;       // G restarts when only a colour was read
constexpr uint8_t kGammaBits = 0x0E;            // added by G
// Equal to 0x01 and 0x0E together, and compared as a whole, so AG restarts neither when one of the
// two is absent nor once its own bits are in.
constexpr uint8_t kRestartOnCloseGamma = 0x0F;  // AG restarts after a colour and a G
constexpr uint8_t kCloseGammaBits = 0x70;       // added by AG

ImageSettings& settings() { return gImageSettings; }

// How a command prints the value it read.
enum class Echo { Plain, Spaced, Percent };

void printValue(Echo echo, float v) {
    switch (echo) {
        case Echo::Plain:
            consolePrintf("%g ", v);
            break;
        case Echo::Spaced:
            consolePrintf(" %g ", v);
            break;
        case Echo::Percent:
            // The value is kept as a fraction and scaled for display alone: 0.25 prints as 25%.
            consolePrintf("%g%% ", v * 100);
            break;
    }
}

// A command with one fraction and one operation.
void compileFractionOp(const char* echo, OpFn routine, Echo how) {
    consolePrintf("%s", echo);
    float* p = gCompiler.params;
    // The readers return 0 on success; stopping here keeps a value left in the shared params by an
    // earlier command from being appended.
    if (readFraction(p) != 0) terminateProgram(1);
    appendOp(routine, "", 1, p);
    printValue(how, p[0]);
}

// A command with no parameter and one operation.
void compileBareOp(const char* echo, OpFn routine) {
    consolePrintf("%s", echo);
    appendOp(routine, "", 0, gCompiler.params);
}

float readFractionOrEnd(const char* echo) {
    consolePrintf("%s", echo);
    float v = 0.0f;
    if (readFraction(&v) != 0) terminateProgram(1);
    return v;
}

float readNumberOrEnd(const char* echo) {
    consolePrintf("%s", echo);
    float v = 0.0f;
    if (readOneNumber(&v) != 0) terminateProgram(1);
    return v;
}

// QL, QLR, QLG, QLB: n levels; the step is 256 / levels inside 0..256 and 1 outside.
void setQuantLevels(int channel, float n) {
    settings().quantLevels[channel] = float(n + 0.01);
    const float levels = settings().quantLevels[channel];
    // Set first so that a count outside the range keeps 1 and is never used as a divisor. With n =
    // 2 the stored 2.01 gives a step of about 127.36; with n = 256 the stored 256.01 is past the
    // limit and the step stays 1.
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

void compileInertWhole(const char* echo) {
    // The number has to be consumed although it is only printed, as the main loop ends the run
    // when it meets a bare number.
    const float v = readNumberOrEnd(echo);
    consolePrintf(" %d ", static_cast<int>(wholeNumberOf(v)));
}

// OG, PG: the value is stored as read; one that is not above 0 then ends the run with
// underZero.
void compileGammaSetting(float& setting, const char* underZero) {
    const float v = readFractionOrEnd("G ");
    setting = v;
    // Written as a negation so that a NaN is refused along with zero and negative values.
    if (!(v > 0)) {
        consolePrintf("%s", underZero);
        terminateProgram(1);
    }
    consolePrintf(" %g ", v);
}

}  // namespace

void compileAspectFromSize() { compileBareOp("A ", opAspectFromSize); }
void compileMultiplyByLayer() { compileBareOp("M ", opMultiplyByLayer); }
void compileMaskByInverse() { compileBareOp("M ", opMaskByInverse); }
void compileMaskByInverseKeep() { compileBareOp("W ", opMaskByInverseKeep); }
void compileMaskByLayer() { compileBareOp("M ", opMaskByLayer); }
void compileQuantize() { compileBareOp("Q ", opQuantize); }

// The echo holds only the rest of the command word, since the main loop has already printed the
// first letter: for AR with 0.5 the console shows A, then R, then 50%.
void compileAspect() { compileFractionOp("R ", opAspect, Echo::Percent); }
void compileLayerDensity() { compileFractionOp("D ", opLayerDensity, Echo::Plain); }
void compileFileGamma() { compileFractionOp("G ", opFileGamma, Echo::Spaced); }
void compileStoreFS() { compileFractionOp("S ", opStoreFS, Echo::Spaced); }
void compileShear() { compileFractionOp("A ", opShear, Echo::Percent); }
void compileStoreIM() { compileFractionOp("M ", opStoreIM, Echo::Plain); }
void compileFileMix() { compileFractionOp("R ", opFileMix, Echo::Percent); }

void compileStoreAS() {
    float* p = gCompiler.params;
    // The reader returns the number by value, so it is put into params, from where appendOp takes
    // it.
    p[0] = readNumberOrEnd("S ");
    appendOp(opStoreAS, "", 1, p);
    consolePrintf("%g ", p[0]);
}

void compileStoreFW() {
    consolePrintf("W ");
    float* p = gCompiler.params;
    if (readFractionPair(p) != 0) terminateProgram(1);
    appendOp(opStoreFW, "", 2, p);
    consolePrintf("%g%%,%g%% ", p[0] * 100, p[1] * 100);
}

void compileInertAO() {
    const float v = readNumberOrEnd("O ");
    consolePrintf("%g ", v);
}

void compileInertPL() { compileInertWhole("L "); }
void compileInertPR() { compileInertWhole("R "); }

// G g: the level's gamma for the colours read after it. The first G also sets the output gamma,
// and a G after the first colours has them read again with its gamma.
void compileGamma() {
    float* p = gCompiler.params;
    if (readFraction(p) != 0) terminateProgram(1);
    const float g = p[0];
    appendOp(opGamma, "", 1, p);
    if (!(g > 0)) {
        consolePrintf("\nG under Zero.\n");
        terminateProgram(1);
    }
    // 0 means not set yet, which works because G and OG refuse values that are not above 0. An OG
    // before the first G therefore keeps its value, and the main loop falls back on the gamma of
    // level 0 if neither was given.
    if (settings().outputGamma == 0.0f) settings().outputGamma = g;
    // Held per level: a block opened later starts with this gamma, and closing the current block
    // brings back the outer one.
    gCompiler.levelGamma[gCompiler.level] = g;
    consolePrintf(" %g ", g);
    // This only raises a flag; the main loop rewinds after the handler returns, so the bits below
    // are still added. A state of 0x01 becomes 0x0F, and since a restart does not clear
    // restartState, the same G does not match on the second pass and the reading cannot loop.
    if (gCompiler.restartState == kRestartOnGamma) requestRestart();
    gCompiler.restartState |= kGammaBits;
}

void compileCloseGamma() {
    consolePrintf("G ");
    float* p = gCompiler.params;
    if (readFraction(p) != 0) terminateProgram(1);
    appendOp(opCloseGamma, "", 1, p);
    consolePrintf("%g ", p[0]);
    // Works like the test in G: 0x0F becomes 0x7F, which matches neither restart value again, so
    // AG causes at most one more pass.
    if (gCompiler.restartState == kRestartOnCloseGamma) requestRestart();
    gCompiler.restartState |= kCloseGammaBits;
}

// Replaces whatever an earlier G put there, whereas a later G leaves it alone.
void compileOutputGamma() { compileGammaSetting(settings().outputGamma, "\nOG under Zero.\n"); }
void compileGammaPG() { compileGammaSetting(settings().gammaPG, "\nPG under Zero.\n"); }

void compileValueOM() {
    const float v = readFractionOrEnd("M ");
    settings().valueOM = v;
    consolePrintf(" %g ", v);
}

void compileGeneratingMask() {
    consolePrintf("M ");
    float k = 0.0f;
    if (readOneNumber(&k) != 0) {
        consolePrintf("\nNo generating mask No. assigned. (GM)\n");
        terminateProgram(1);
    }
}

void compileQuantDither() {
    const float v = readFractionOrEnd("D ");
    // Sets every channel, so a single-channel command counts only when it comes after QD.
    for (float& dither : settings().quantDither) dither = v;
    consolePrintf("%g%% ", v * 100);
}

void compileQuantDitherR() { compileQuantDitherOf("DR ", 0); }
void compileQuantDitherG() { compileQuantDitherOf("DG ", 1); }
void compileQuantDitherB() { compileQuantDitherOf("DB ", 2); }

void compileQuantLevels() {
    const float n = readNumberOrEnd("L ");
    for (float& levels : settings().quantLevels) levels = float(n + 0.01);
    // Stores the count of channel 0 once more, unchanged, for the sake of its step, which is then
    // copied to the other two.
    setQuantLevels(0, n);
    settings().quantStep[1] = settings().quantStep[0];
    settings().quantStep[2] = settings().quantStep[0];
    consolePrintf("%g ", n);
}

void compileQuantLevelsR() { compileQuantLevelsOf("LR ", 0); }
void compileQuantLevelsG() { compileQuantLevelsOf("LG ", 1); }
void compileQuantLevelsB() { compileQuantLevelsOf("LB ", 2); }

}  // namespace plovane
