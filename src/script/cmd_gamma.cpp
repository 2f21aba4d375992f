// Gamma commands: the level's gamma and close gamma with the restart rule, the input picture's
// gamma and mix, and the output gammas.
#include "base/console.h"
#include "engine/op_table.h"
#include "program/image_settings.h"
#include "script/commands.h"
#include "script/compiler.h"
#include "script/param_readers.h"
#include "script/script_reader.h"

namespace plovane {

namespace {

constexpr uint8_t kRestartOnGamma = 0x01;       // G restarts when only a colour was read
constexpr uint8_t kGammaBits = 0x0E;            // added by G
constexpr uint8_t kRestartOnCloseGamma = 0x0F;  // AG restarts after a colour and a G
constexpr uint8_t kCloseGammaBits = 0x70;       // added by AG

// OG, PG: the value is stored as read; one that is not above 0 then ends the run with
// underZero.
void compileGammaSetting(Compiler& c, float& setting, const char* underZero) {
    const float v = readFractionOrEnd(c, "G ");
    setting = v;
    if (!(v > 0)) failWithoutLine(c.console, "%s", underZero);
    consolePrintf(c.console, " %g ", v);
}

}  // namespace

// G g: the level's gamma for the colours read after it. The first G also sets the output gamma,
// and a G after the first colours has them read again with its gamma.
void compileGamma(Compiler& c) {
    float* p = c.state.params;
    requireParameters(c.reader, readFraction(c.reader, p));
    const float g = p[0];
    appendOp(c, opGamma, "", 1, p);
    if (!(g > 0)) failWithoutLine(c.console, "\nG under Zero.\n");
    if (c.settings.outputGamma == 0.0f) c.settings.outputGamma = g;
    c.state.levelGamma[c.state.level] = g;
    consolePrintf(c.console, " %g ", g);
    if (c.state.restartState == kRestartOnGamma) requestRestart(c);
    c.state.restartState |= kGammaBits;
}

void compileCloseGamma(Compiler& c) {
    consolePrintf(c.console, "G ");
    float* p = c.state.params;
    requireParameters(c.reader, readFraction(c.reader, p));
    appendOp(c, opCloseGamma, "", 1, p);
    consolePrintf(c.console, "%g ", p[0]);
    if (c.state.restartState == kRestartOnCloseGamma) requestRestart(c);
    c.state.restartState |= kCloseGammaBits;
}

void compileFileGamma(Compiler& c) { compileFractionOp(c, "G ", opFileGamma, Echo::Spaced); }
void compileFileMix(Compiler& c) { compileFractionOp(c, "R ", opFileMix, Echo::Percent); }

void compileOutputGamma(Compiler& c) {
    compileGammaSetting(c, c.settings.outputGamma, "\nOG under Zero.\n");
}
void compileGammaPG(Compiler& c) {
    compileGammaSetting(c, c.settings.gammaPG, "\nPG under Zero.\n");
}

}  // namespace plovane
