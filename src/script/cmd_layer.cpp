// Layer commands: blocks opened and closed, densities, and the level masked by a layer.
#include "engine/op_table.h"
#include "script/commands.h"
#include "script/compiler.h"
#include "script/script_reader.h"

namespace plovane {

// {: a block starts with the scale and gamma of the one that holds it.
void compileBlockOpen() {
    CompilerState& state = gCompiler;
    if (state.level == kLevelCount - 1) failAtLine("\nLevel Nesting Over.");
    appendOp(opBlockOpen, "", 0, nullptr);
    ++state.level;
    state.levelScale[state.level] = state.levelScale[state.level - 1];
    state.levelGamma[state.level] = state.levelGamma[state.level - 1];
}

void compileBlockClose() {
    CompilerState& state = gCompiler;
    if (state.level == 0) failAtLine("\nLevel Under Zero.");
    appendOp(opBlockClose, "", 0, nullptr);
    --state.level;
}

void compileLayerDensity() { compileFractionOp("D ", opLayerDensity, Echo::Plain); }
void compileMultiplyByLayer() { compileBareOp("M ", opMultiplyByLayer); }
void compileMaskByLayer() { compileBareOp("M ", opMaskByLayer); }
void compileMaskByInverse() { compileBareOp("M ", opMaskByInverse); }
void compileMaskByInverseKeep() { compileBareOp("W ", opMaskByInverseKeep); }

}  // namespace plovane
