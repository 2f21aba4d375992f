// Layer commands: blocks opened and closed, densities, and the level masked by a layer.
#include "engine/op_table.h"
#include "script/commands.h"
#include "script/compiler.h"
#include "script/script_reader.h"

namespace plovane {

// {: a block starts with the scale and gamma of the one that holds it.
void compileBlockOpen(Compiler& c) {
    CompilerState& state = c.state;
    if (state.level == kLevelCount - 1) failAtLine(c.reader, "\nLevel Nesting Over.");
    appendOp(c, opBlockOpen, "", 0, nullptr);
    ++state.level;
    state.levelScale[state.level] = state.levelScale[state.level - 1];
    state.levelGamma[state.level] = state.levelGamma[state.level - 1];
}

void compileBlockClose(Compiler& c) {
    CompilerState& state = c.state;
    if (state.level == 0) failAtLine(c.reader, "\nLevel Under Zero.");
    appendOp(c, opBlockClose, "", 0, nullptr);
    --state.level;
}

void compileLayerDensity(Compiler& c) { compileFractionOp(c, "D ", opLayerDensity, Echo::Plain); }
void compileMultiplyByLayer(Compiler& c) { compileBareOp(c, "M ", opMultiplyByLayer); }
void compileMaskByLayer(Compiler& c) { compileBareOp(c, "M ", opMaskByLayer); }
void compileMaskByInverse(Compiler& c) { compileBareOp(c, "M ", opMaskByInverse); }
void compileMaskByInverseKeep(Compiler& c) { compileBareOp(c, "W ", opMaskByInverseKeep); }

}  // namespace plovane
