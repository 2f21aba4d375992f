// Gamma operations: the level's gamma, its close gamma, the input picture's gamma and its mix.
// Their arithmetic is engine/gamma_forms.inc, built here for one pixel.
#include "engine/op_table.h"
#include "engine/render_state.h"

namespace plovane {

namespace {

#include "engine/gamma_forms.inc"

// The one pixel's side of the gamma routines: its current level.
struct PixelGammas {
    LevelState& level;
    float& gamma() { return level.gamma; }
    float& closeGamma() { return level.closeGamma; }
    float& fileGamma() { return level.fileGamma; }
    float& fileMix() { return level.fileMix; }
};

}  // namespace

// Each routine is its form run for the pixel.
int opGamma(EngineState& s) {
    PixelGammas side{s.render.current()};
    return gamma_forms::gamma(side, s.current.params) ? -1 : 0;
}
int opCloseGamma(EngineState& s) {
    PixelGammas side{s.render.current()};
    return gamma_forms::closeGamma(side, s.current.params) ? -1 : 0;
}
int opFileGamma(EngineState& s) {
    PixelGammas side{s.render.current()};
    return gamma_forms::fileGamma(side, s.current.params) ? -1 : 0;
}
int opFileMix(EngineState& s) {
    PixelGammas side{s.render.current()};
    return gamma_forms::fileMix(side, s.current.params) ? -1 : 0;
}

}  // namespace plovane
