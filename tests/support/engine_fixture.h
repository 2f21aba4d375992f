// Engine test support: the fixture that operation routines run in, and running a routine or list.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "distribution/dist_eval.h"
#include "engine/op_table.h"
#include "engine/pixel_engine.h"
#include "engine/render_state.h"
#include "program/color.h"
#include "program/image_settings.h"
#include "program/op_list.h"
#include "support/test_support.h"

namespace plovane {

/// All four channels equal, to the bit.
inline void expectColor(const ColorF& actual, const ColorF& expected) {
    EXPECT_EQ(actual.r, expected.r);
    EXPECT_EQ(actual.g, expected.g);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.a, expected.a);
}

/// All four channels within 4 units in the last place, for values that pass through the
/// distribution evaluator's fixed-point steps.
inline void expectColorNear(const ColorF& actual, const ColorF& expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

/// Runs one routine as the engine runs a record: \a params go into gCurrentOp, then the routine
/// runs.
inline int runOp(OpFn routine, std::initializer_list<float> params = {}) {
    int i = 0;
    for (float p : params) gCurrentOp.params[i++] = p;
    return routine();
}

/// Appends a record to the list being built, with \a name compiled as its designator when it is
/// not empty (the distribution records); the test fails when the list refuses it.
inline void append(OpFn routine, std::initializer_list<float> params = {}, const char* name = "") {
    const int16_t count = static_cast<int16_t>(params.size());
    if (name[0] == '\0') {
        ASSERT_EQ(gOpList.append(routine, name, count, params.begin()), 0);
    } else {
        ASSERT_EQ(gOpList.appendDistribution(routine, name, count, params.begin(),
                                             CompileDistribution(name, count, params.begin())),
                  0);
    }
}

/// Runs the list built so far, closed by the terminating record, for the pixel (\a x, \a y) with
/// \a color as its input colour; returns the output colour.
inline ColorF evaluateList(ColorF color = ColorF{}, float x = 0, float y = 0) {
    gOpList.append(nullptr, "", 0, nullptr);
    PixelEngine::evaluate(x, y, color);
    return color;
}

/// Fresh globals and the engine reset for the pixel at the origin: the state in which a pixel's
/// first record runs. A fixture that renders passes the output gamma it needs (0 leaves it
/// unset, as a script without G does).
class EngineTest : public testing::Test {
   protected:
    explicit EngineTest(float outputGamma = 0) : outputGamma_(outputGamma) {}

    void SetUp() override {
        resetGlobals();
        if (outputGamma_ != 0) gImageSettings.outputGamma = outputGamma_;
        resetAt(0, 0);
    }

    /// Moves to the pixel (\a x, \a y) and resets the engine there.
    static void resetAt(float x, float y) {
        gRenderState.pixelX = x;
        gRenderState.pixelY = y;
        PixelEngine::reset();
    }

    static LevelState& top() { return gRenderState.levels[0]; }
    static LevelState& current() { return gRenderState.current(); }
    static ColorF& pending() { return gRenderState.pending; }

   private:
    float outputGamma_;
};

}  // namespace plovane
