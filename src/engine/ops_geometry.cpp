// Geometry operations: light position, centre, scale, aspect, shear, mirrors, rotation, frames.
#include <cmath>
#include <cstdint>

#include "base/numeric_cast.h"
#include "engine/op_table.h"
#include "engine/render_state.h"
#include "program/image_settings.h"

namespace plovane {

namespace {

// Wraps one coordinate into [lo, hi) measured from the centre; a width of 0 leaves it alone.
inline void wrapAxis(float& point, float centre, float lo, float hi) {
    if (hi < lo) {
        hi = lo;
        lo = -lo;
    }
    const float w = hi - lo;
    if (w == 0.0f) return;
    float u = point - centre - lo;
    const int32_t n = floorToInt32(u / w);
    u = u - float(n) * w;
    point = u + centre + lo;
}

}  // namespace

// LP x, y: given in the sheared and stretched frame of the distributions, stored in the level's.
int opLightPosition(EngineState& s) {
    LevelState& level = s.render.current();
    const float x = s.current.params[0];
    const float y = s.current.params[1];
    level.lightOffset.x = x - level.shear * y;
    level.lightOffset.y = level.aspect * y;
    return 0;
}

// C x, y: at the top level repeated centres add up; in a block they start from the enclosing one.
int opCentre(EngineState& s) {
    RenderState& state = s.render;
    LevelState& level = state.current();
    const float x = s.current.params[0];
    const float y = s.current.params[1];
    const float dx = x - level.shear * y;
    const float dy = level.aspect * y;
    const Point2 from =
        state.level == 0 ? level.centre : state.levels[static_cast<size_t>(state.level - 1)].centre;
    level.centre.x = from.x + dx;
    level.centre.y = from.y + dy;
    return 0;
}

// SS v: lengths in level units now mean pixels / v; the point moves about the fixed centre.
int opSetScale(EngineState& s) {
    LevelState& level = s.render.current();
    const float v = s.current.params[0];
    const float old = level.scale;
    if (v == 0.0f) return 0;
    level.scale = v;
    if (old == 0.0f) return 0;
    const float k = v / old;
    level.point.x = level.centre.x + (level.point.x - level.centre.x) / k;
    level.point.y = level.centre.y + (level.point.y - level.centre.y) / k;
    return 0;
}

// M f (and AM, AMX, AMY): everything drawn afterwards comes out f times as large about the centre.
int opScaleBy(EngineState& s) {
    LevelState& level = s.render.current();
    const float f = s.current.params[0];
    if (f == 0.0f) return 0;
    level.scale = level.scale * f;
    level.point.x = level.centre.x + (level.point.x - level.centre.x) / f;
    level.point.y = level.centre.y + (level.point.y - level.centre.y) / f;
    return 0;
}

int opAspect(EngineState& s) {
    s.render.current().aspect = s.current.params[0];
    return 0;
}

int opAspectFromSize(EngineState& s) {
    s.render.current().aspect = s.settings->height / s.settings->width;
    return 0;
}

int opShear(EngineState& s) {
    s.render.current().shear = s.current.params[0];
    return 0;
}

int opMirrorX(EngineState& s) {
    LevelState& level = s.render.current();
    level.point.x = -(level.point.x - level.centre.x) + level.centre.x;
    return 0;
}

int opMirrorY(EngineState& s) {
    LevelState& level = s.render.current();
    level.point.y = -(level.point.y - level.centre.y) + level.centre.y;
    return 0;
}

// R cos, sin: the offset is taken afresh from the pixel (top level) or from the enclosing level's
// point, so a rotation replaces earlier mirrors, frames and rotations of this level.
int opRotate(EngineState& engine) {
    RenderState& state = engine.render;
    LevelState& level = state.current();
    const float c = engine.current.params[0];
    const float s = engine.current.params[1];
    float u;
    float v;
    if (state.level == 0) {
        const float k = engine.settings->width / level.scale;
        u = state.pixelX / level.scale - level.centre.x * k;
        v = state.pixelY / level.scale - level.centre.y * k;
    } else {
        const LevelState& outer = state.levels[static_cast<size_t>(state.level - 1)];
        const float k = outer.scale / level.scale;
        u = (outer.point.x - level.centre.x) * k;
        v = (outer.point.y - level.centre.y) * k;
    }
    level.point.x = u * c + v * s + level.centre.x;
    level.point.y = -u * s + v * c + level.centre.y;
    return 0;
}

// CF x0, y0, x1, y1: the region [x0, x1) x [y0, y1) about the centre repeats over the plane.
int opFrame(EngineState& s) {
    LevelState& level = s.render.current();
    const float* p = s.current.params;
    wrapAxis(level.point.x, level.centre.x, p[0], p[2]);
    wrapAxis(level.point.y, level.centre.y, p[1], p[3]);
    return 0;
}

int opFrameX(EngineState& s) {
    LevelState& level = s.render.current();
    wrapAxis(level.point.x, level.centre.x, s.current.params[0], s.current.params[1]);
    return 0;
}

int opFrameY(EngineState& s) {
    LevelState& level = s.render.current();
    wrapAxis(level.point.y, level.centre.y, s.current.params[0], s.current.params[1]);
    return 0;
}

int opStoreAS(EngineState& s) {
    s.render.current().storedAS = s.current.params[0];
    return 0;
}

}  // namespace plovane
