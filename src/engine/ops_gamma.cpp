// Gamma operations: the level's gamma, its close gamma, the input picture's gamma and its mix.
#include "engine/op_table.h"
#include "engine/render_state.h"

namespace plovane {

// G g: colours of this level are taken with gamma g, its close and its file gamma follow.
int opGamma(EngineState& s) {
    LevelState& level = s.render.current();
    const float g = s.current.params[0];
    level.gamma = g;
    level.closeGamma = g;
    level.fileGamma = g;
    return 0;
}

int opCloseGamma(EngineState& s) {
    s.render.current().closeGamma = s.current.params[0];
    return 0;
}

int opFileGamma(EngineState& s) {
    s.render.current().fileGamma = s.current.params[0];
    return 0;
}

int opFileMix(EngineState& s) {
    s.render.current().fileMix = s.current.params[0];
    return 0;
}

}  // namespace plovane
