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

ImageSettings& settings() { return gImageSettings; }

// OG, PG: the value is stored as read; one that is not above 0 then ends the run with
// underZero.
void compileGammaSetting(float& setting, const char* underZero) {
    const float v = readFractionOrEnd("G ");
    setting = v;
    if (!(v > 0)) failWithoutLine("%s", underZero);
    consolePrintf(" %g ", v);
}

}  // namespace

// G g: the level's gamma for the colours read after it. The first G also sets the output gamma,
// and a G after the first colours has them read again with its gamma.
void compileGamma() {
    float* p = gCompiler.params;
    requireParameters(readFraction(p));
    const float g = p[0];
    appendOp(opGamma, "", 1, p);
    if (!(g > 0)) failWithoutLine("\nG under Zero.\n");
    if (settings().outputGamma == 0.0f) settings().outputGamma = g;
    gCompiler.levelGamma[gCompiler.level] = g;
    consolePrintf(" %g ", g);
    if (gCompiler.restartState == kRestartOnGamma) requestRestart();
    gCompiler.restartState |= kGammaBits;
}

void compileCloseGamma() {
    consolePrintf("G ");
    float* p = gCompiler.params;
    requireParameters(readFraction(p));
    appendOp(opCloseGamma, "", 1, p);
    consolePrintf("%g ", p[0]);
    if (gCompiler.restartState == kRestartOnCloseGamma) requestRestart();
    gCompiler.restartState |= kCloseGammaBits;
}

void compileFileGamma() { compileFractionOp("G ", opFileGamma, Echo::Spaced); }
void compileFileMix() { compileFractionOp("R ", opFileMix, Echo::Percent); }

void compileOutputGamma() { compileGammaSetting(settings().outputGamma, "\nOG under Zero.\n"); }
void compileGammaPG() { compileGammaSetting(settings().gammaPG, "\nPG under Zero.\n"); }

}  // namespace plovane
