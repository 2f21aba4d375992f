// Engine test support: the fixture that operation routines run in, and running a routine or list.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "distribution/dist_eval.h"
#include "distribution/math_tables.h"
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

/// Runs one routine as the engine runs a record: \a params go into the parameters of \a engine,
/// then the routine runs.
inline int runOp(EngineState& engine, OpFn routine, std::initializer_list<float> params = {}) {
    int i = 0;
    for (float p : params) engine.current.params[i++] = p;
    return routine(engine);
}

/// Appends a record to \a list, with \a name compiled as its designator when it is not empty
/// (the distribution records); the test fails when the list refuses it.
inline void append(OpList& list, OpFn routine, std::initializer_list<float> params = {},
                   const char* name = "") {
    const int16_t count = static_cast<int16_t>(params.size());
    if (name[0] == '\0') {
        ASSERT_EQ(list.append(routine, name, count, params.begin()), 0);
    } else {
        ASSERT_EQ(list.appendDistribution(routine, name, count, params.begin(),
                                          CompileDistribution(name, count, params.begin())),
                  0);
    }
}

/// A fresh render and its engine reset for the pixel at the origin: the state in which a pixel's
/// first record runs. A fixture that renders passes the output gamma it needs (0 leaves it
/// unset, as a script without G does).
template <typename Base>
class EngineTestOf : public RenderTestOf<Base> {
   protected:
    using RenderTestOf<Base>::t;
    explicit EngineTestOf(float outputGamma = 0) : outputGamma_(outputGamma) {}

    void SetUp() override {
        InitMathTables();
        if (outputGamma_ != 0) t.settings.outputGamma = outputGamma_;
        resetAt(0, 0);
    }

    int runOp(OpFn routine, std::initializer_list<float> params = {}) {
        return plovane::runOp(t.engine, routine, params);
    }
    void append(OpFn routine, std::initializer_list<float> params = {}, const char* name = "") {
        plovane::append(t.ops, routine, params, name);
    }

    /// Runs the list built so far, closed by the terminating record, for the pixel (\a x, \a y)
    /// with \a color as its input colour; returns the output colour.
    ColorF evaluateList(ColorF color = ColorF{}, float x = 0, float y = 0) {
        t.ops.append(nullptr, "", 0, nullptr);
        PixelEngine::evaluate(t.engine, x, y, color);
        return color;
    }

    /// Moves to the pixel (\a x, \a y) and resets the engine there.
    void resetAt(float x, float y) {
        t.engine.render.pixelX = x;
        t.engine.render.pixelY = y;
        PixelEngine::reset(t.engine);
    }

    LevelState& top() { return t.engine.render.levels[0]; }
    LevelState& current() { return t.engine.render.current(); }
    ColorF& pending() { return t.engine.render.pending; }

   private:
    float outputGamma_;
};
using EngineTest = EngineTestOf<testing::Test>;

}  // namespace plovane
