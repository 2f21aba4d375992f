// Pixel engine: the per-pixel reset, the run of the list, and the final combine and output gamma.
#include "engine/pixel_engine.h"

#include "engine/power_memo.h"
#include "engine/render_state.h"
#include "program/image_settings.h"
#include "program/op_list.h"

namespace plovane {

namespace {

// A channel of the level-0 colour held to 0..255: first the upper bound, then the lower; a NaN
// becomes 0.
inline float clampChannel(float value) {
    if (value > 255.0f) value = 255.0f;
    if (value < 0.0f) value = 0.0f;
    return value == value ? value : 0.0f;
}

// The output curve in double, rounded once; a NaN out of the power becomes 0.
inline float outputCurve(float value, float exponent) {
    const float encoded = signedPowerDouble(value, exponent);
    return encoded == encoded ? encoded : 0.0f;
}

constexpr LevelState kLevelDefaults{};

// Neighbouring pixels often end with the same level-0 colour (a background, a plateau of light),
// so the curve's results are remembered per rendering thread; a glow's smooth slopes give many
// values, hence the larger memo. It caches a pure function (a result is reused only for the same
// value and exponent, bit for bit), so renders that share a thread may share it.
thread_local constinit PowerMemoOf<12> gOutputCurveMemo{};

inline float encodeChannel(float value, float exponent) {
    return gOutputCurveMemo.get(value, exponent, outputCurve);
}

// The list run: the records from the first, at most \a limit of them, each routine reading its
// record in place through the engine state's record, with the one copy routines rely on kept (the
// parameters, whose entries beyond a record's count keep what earlier records left). Ends at the
// terminating record, at the limit or when a routine returns non-zero.
inline void runRecords(EngineState& engine, int limit) {
    const OpRecord* record = engine.ops->records().data();
    const OpRecord* const end = record + limit;
    float* const params = engine.current.params;
    for (; record != end; ++record) {
        const OpFn routine = record->routine;
        if (routine == nullptr) return;
        takeParams(record->paramCount, record->params, params);
        engine.record = record;
        if (routine(engine) != 0) return;
    }
}

}  // namespace

namespace PixelEngine {

CarriedState carriedState(const EngineState& engine) {
    return CarriedState{engine.render, engine.current};
}

void setCarriedState(EngineState& engine, const CarriedState& state) {
    engine.render = state.render;
    engine.current = state.current;
}

int reset(EngineState& engine) {
    RenderState& state = engine.render;
    const float width = engine.settings->width;
    const float height = engine.settings->height;
    state.level = 0;
    state.pending = ColorF{};
    // The defaults of a level are those of LevelState; the picture sets the frame.
    LevelState& top = state.levels[0];
    top = kLevelDefaults;
    top.centre.x = float((width - 1) * 0.5 / width);
    top.centre.y = float((height - 1) * 0.5 / width);
    top.scale = width;
    top.point.x = state.pixelX / top.scale;
    top.point.y = state.pixelY / top.scale;
    return 0;
}

void runFirstRecord(EngineState& engine) {
    reset(engine);
    runRecords(engine, 1);
}

int evaluate(EngineState& engine, float x, float y, ColorF& color) {
    RenderState& state = engine.render;
    state.pixelX = x;
    state.pixelY = y;
    state.inputColor = color;
    reset(engine);
    runRecords(engine, kOpFetchLimit);

    // Blocks still open when a run stopped early are dropped: the output comes from level 0.
    LevelState& top = state.levels[0];
    top.accum.r += state.pending.r;
    top.accum.g += state.pending.g;
    top.accum.b += state.pending.b;
    state.pending.r = 0.0f;
    state.pending.g = 0.0f;
    state.pending.b = 0.0f;
    top.accum.r += state.background.r;
    top.accum.g += state.background.g;
    top.accum.b += state.background.b;
    top.accum.r = clampChannel(top.accum.r);
    top.accum.g = clampChannel(top.accum.g);
    top.accum.b = clampChannel(top.accum.b);

    // A closeGamma of 0 or less makes the exponent 0 or less, which would raise black to no finite
    // power: the output is white. (gamma and outputGamma are positive, so the exponent's sign is
    // that of closeGamma.)
    const float exponent = top.closeGamma / top.gamma / engine.settings->outputGamma;
    if (exponent <= 0.0f) {
        color.r = 255.0f;
        color.g = 255.0f;
        color.b = 255.0f;
        return 0;
    }
    color.r = encodeChannel(top.accum.r, exponent);
    color.g = encodeChannel(top.accum.g, exponent);
    color.b = encodeChannel(top.accum.b, exponent);
    return 0;
}

}  // namespace PixelEngine

}  // namespace plovane
