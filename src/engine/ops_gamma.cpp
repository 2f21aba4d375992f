// Gamma operations: the level's gamma, its close gamma, the input picture's gamma and its mix.
#include "engine/op_table.h"
#include "engine/render_state.h"

namespace plovane {

// G g: colours of this level are taken with gamma g, its close and its file gamma follow.
int opGamma() {
    LevelState& level = gRenderState.current();
    const float g = gCurrentOp.params[0];
    level.gamma = g;
    level.closeGamma = g;
    level.fileGamma = g;
    return 0;
}

int opCloseGamma() {
    gRenderState.current().closeGamma = gCurrentOp.params[0];
    return 0;
}

int opFileGamma() {
    gRenderState.current().fileGamma = gCurrentOp.params[0];
    return 0;
}

int opFileMix() {
    gRenderState.current().fileMix = gCurrentOp.params[0];
    return 0;
}

}  // namespace plovane
