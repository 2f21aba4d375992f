// Geometry operations: light position, centre, scale, aspect, shear, mirrors, rotation, frames.
// Their arithmetic is engine/geometry_forms.inc, built here for one pixel.
#include <cstddef>
#include <cstdint>

#include "engine/op_table.h"
#include "engine/render_state.h"
#include "program/image_settings.h"

namespace plovane {

namespace {

#include "engine/geometry_forms.inc"

// One pixel's view of its points.
struct PixelPoint {
    RenderState& state;
    // Axis 0 is x and every other value is y. The reference lets a form update the stored point in
    // place, and l may name a level other than the current one.
    float& point(int axis, int l) {
        // The array index is unchecked, so l must stay within 0 to kLevelCount - 1.
        Point2& at = state.levels[static_cast<size_t>(l)].point;
        return axis == 0 ? at.x : at.y;
    }
    float pixelX() const { return state.pixelX; }
    float pixelY() const { return state.pixelY; }
};

// The one pixel's side of the geometry routines.
struct PixelFrame {
    RenderState& state;
    const ImageSettings& settings;
    LevelState& at(int l) { return state.levels[static_cast<size_t>(l)]; }
    int level() const { return state.level; }
    // Both axes are in units of the picture's width at reset: a 200 by 100 picture starts with its
    // centre at 99.5 / 200 = 0.4975 and 49.5 / 200 = 0.2475.
    float& centre(int axis, int l) { return axis == 0 ? at(l).centre.x : at(l).centre.y; }
    // Points are stored, not derived from the scale when read, so writing a new scale leaves a
    // level's point in the old units until it is rewritten too.
    float& scale(int l) { return at(l).scale; }
    // Unlike centre and scale, the light offset, aspect and shear are reached for the current
    // level only.
    float& lightX() { return state.current().lightOffset.x; }
    float& lightY() { return state.current().lightOffset.y; }
    float& aspect() { return state.current().aspect; }
    float& shear() { return state.current().shear; }
    float width() const { return settings.width; }
    float height() const { return settings.height; }
    template <class Fn>
    [[gnu::always_inline]] void forLanes(Fn fn) {
        // One pixel means one call. The view is a temporary, so fn must not take it by non-const
        // lvalue reference.
        fn(PixelPoint{state});
    }
};

}  // namespace

// Each routine is its form run for the pixel.
int opLightPosition(EngineState& s) {
    // A default-constructed EngineState has null settings, so they must be set before a geometry
    // routine runs.
    PixelFrame side{s.render, *s.settings};
    // A -1 makes runRecords skip the remaining records, yet evaluate still combines and encodes
    // what level 0 holds.
    return geometry_forms::lightPosition(side, s.current.params) ? -1 : 0;
}
int opCentre(EngineState& s) {
    PixelFrame side{s.render, *s.settings};
    return geometry_forms::centre(side, s.current.params) ? -1 : 0;
}
int opSetScale(EngineState& s) {
    PixelFrame side{s.render, *s.settings};
    return geometry_forms::setScale(side, s.current.params) ? -1 : 0;
}
int opScaleBy(EngineState& s) {
    PixelFrame side{s.render, *s.settings};
    return geometry_forms::scaleBy(side, s.current.params) ? -1 : 0;
}
int opAspect(EngineState& s) {
    PixelFrame side{s.render, *s.settings};
    return geometry_forms::aspect(side, s.current.params) ? -1 : 0;
}
int opAspectFromSize(EngineState& s) {
    PixelFrame side{s.render, *s.settings};
    return geometry_forms::aspectFromSize(side, s.current.params) ? -1 : 0;
}
int opShear(EngineState& s) {
    PixelFrame side{s.render, *s.settings};
    return geometry_forms::shear(side, s.current.params) ? -1 : 0;
}
int opMirrorX(EngineState& s) {
    PixelFrame side{s.render, *s.settings};
    return geometry_forms::mirror<0>(side, s.current.params) ? -1 : 0;
}
int opMirrorY(EngineState& s) {
    PixelFrame side{s.render, *s.settings};
    return geometry_forms::mirror<1>(side, s.current.params) ? -1 : 0;
}
int opRotate(EngineState& s) {
    PixelFrame side{s.render, *s.settings};
    return geometry_forms::rotate(side, s.current.params) ? -1 : 0;
}
int opFrame(EngineState& s) {
    PixelFrame side{s.render, *s.settings};
    return geometry_forms::frame(side, s.current.params) ? -1 : 0;
}
int opFrameX(EngineState& s) {
    PixelFrame side{s.render, *s.settings};
    return geometry_forms::frameAxis<0>(side, s.current.params) ? -1 : 0;
}
int opFrameY(EngineState& s) {
    PixelFrame side{s.render, *s.settings};
    return geometry_forms::frameAxis<1>(side, s.current.params) ? -1 : 0;
}

int opStoreAS(EngineState& s) {
    // A block opened later copies this value with its level; one stored inside a block stays on
    // that inner level.
    s.render.current().storedAS = s.current.params[0];
    return 0;
}

}  // namespace plovane
