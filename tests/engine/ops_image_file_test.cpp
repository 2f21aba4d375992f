// Tests of the image file operations: the input colour as base, layer and limit, and the stored
// values.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "engine/op_table.h"
#include "engine/pixel_engine.h"
#include "engine/render_state.h"
#include "support/engine_fixture.h"

namespace plovane {
namespace {

class ImageFileOpsTest : public EngineTest {
   protected:
    ImageFileOpsTest() : EngineTest(1.8f) {}
    void input(const ColorF& c) { t.engine.render.inputColor = c; }
    // The input channel made linear with a gamma, as the input operations do.
    float linear(float c, float gamma) {
        return float(255 * std::pow(double(c / 255), double(gamma)));
    }
};

// The input channel is divided by 255 in float before the power in double: for 1 that gives
// 0.0118786758 where a division in double gives 0.0118786739.
TEST_F(ImageFileOpsTest, BaseFromInputIsTheLinearInputColour) {
    input(ColorF{1, 128, 255, 255});
    top().accum = ColorF{5, 5, 5, 0.5f};
    pending() = ColorF{1, 1, 1, 1};
    EXPECT_EQ(runOp(opBaseFromInput, {3}), 0);
    expectColor(top().base, ColorF{0.0118786758f, linear(128, 1.8f), 255, 0});
    expectColor(top().accum, ColorF{5, 5, 5, 0.5f});
    expectColor(pending(), ColorF{1, 1, 1, 1});
}

TEST_F(ImageFileOpsTest, LinearInputKeepsTheSignOfANegativeChannel) {
    runOp(opFileGamma, {2});
    input(ColorF{-127.5f, 127.5f, 0, 0});
    runOp(opBaseFromInput);
    expectColor(top().base, ColorF{-63.75f, 63.75f, 0, 0});
}

TEST_F(ImageFileOpsTest, FileGammaOfOneTakesTheInputAsLinear) {
    runOp(opFileGamma, {1});
    for (int c = 0; c <= 255; ++c) {
        input(ColorF{float(c), 0, 0, 255});
        runOp(opBaseFromInput);
        EXPECT_FLOAT_EQ(top().base.r, float(c));
    }
}

// FB at the top level moves only the base; the output starts from the background.
TEST_F(ImageFileOpsTest, BaseFromInputAloneLeavesThePictureAsItWas) {
    append(opBackground, {64, 32, 16});
    const ColorF without = evaluateList(ColorF{200, 100, 50, 255});
    t.ops.rewind();
    append(opBackground, {64, 32, 16});
    append(opBaseFromInput);
    const ColorF with = evaluateList(ColorF{200, 100, 50, 255});
    expectColor(with, without);
}

TEST_F(ImageFileOpsTest, InputLayerIsALightOfTheInputColourWeightedByMixAndAlpha) {
    struct Case {
        const char* label;
        float mix;
        ColorF in;
        ColorF base;
        ColorF pending;
    };
    const float l100 = linear(100, 1.8f);
    for (const Case& c : {
             Case{"opaque", 1, {100, 100, 100, 255}, {}, {l100, l100, l100, 1}},
             Case{"half mix", 0.5f, {100, 0, 255, 255}, {}, {l100 * 0.5f, 0, 127.5f, 0.5f}},
             Case{"no alpha", 1, {100, 100, 100, 0}, {}, {0, 0, 0, 0}},
             Case{"from base",
                  1,
                  {255, 0, 100, 127.5f},
                  {55, 5, 0, 0},
                  {(255 - 55) * 1 * 0.5f, (0 - 5) * 1 * 0.5f, l100 * 0.5f, 0.5f}},
         }) {
        SCOPED_TRACE(c.label);
        PixelEngine::reset(t.engine);
        top().base = c.base;
        top().accum = ColorF{1, 2, 3, 0.25f};
        pending() = ColorF{10, 10, 10, 0.5f};
        runOp(opFileMix, {c.mix});
        input(c.in);
        EXPECT_EQ(runOp(opInputLayer, {1}), 0);
        expectColor(top().accum, ColorF{11, 12, 13, 0.75f});  // committed first
        expectColor(pending(), c.pending);
    }
}

// FI alone in conversion mode gives back every input pixel: linearised with 1.8, committed at the
// end, encoded with 1 / 1.8.
TEST_F(ImageFileOpsTest, InputLayerAloneReproducesTheInputPicture) {
    for (float c : {0.0f, 1.0f, 37.0f, 128.0f, 200.0f, 254.0f, 255.0f}) {
        SCOPED_TRACE(c);
        t.ops.rewind();
        append(opInputLayer, {1});
        const ColorF out = evaluateList(ColorF{c, 255 - c, c / 2, 255});
        EXPECT_NEAR(out.r, c, 1e-3);
        EXPECT_NEAR(out.g, 255 - c, 1e-3);
        EXPECT_NEAR(out.b, c / 2, 1e-3);
        EXPECT_EQ(out.a, 255.0f);
    }
}

TEST_F(ImageFileOpsTest, LimitToInputHoldsTheLevelNearTheInput) {
    struct Case {
        const char* label;
        ColorF base;
        ColorF accum;
        float alpha;
        ColorF expected;
    };
    runOp(opFileGamma, {1});  // L is the input channel itself
    for (const Case& c : {
             // base 0 and L 100: accum held to -100..100; the coverage to -a..a.
             Case{"base 0", {}, {150, -150, 50, 0.8f}, 127.5f, {100, -100, 50, 0.5f}},
             Case{"negative coverage", {}, {150, -150, 50, -0.8f}, 127.5f, {100, -100, 50, -0.5f}},
             Case{"no alpha", {}, {150, -150, 50, 0.8f}, 0, {100, -100, 50, 0}},
             // The reach is |(L - base) - base| = 60 around base 20: -40..80.
             Case{"base 20", {20, 20, 20, 0}, {150, -150, 50, 0.25f}, 255, {80, -40, 50, 0.25f}},
         }) {
        SCOPED_TRACE(c.label);
        top().base = c.base;
        top().accum = c.accum;
        input(ColorF{100, 100, 100, c.alpha});
        EXPECT_EQ(runOp(opLimitToInput, {1}), 0);
        expectColor(top().accum, c.expected);
    }
}

TEST_F(ImageFileOpsTest, LimitToInputCommitsFirst) {
    runOp(opFileGamma, {1});
    top().accum = ColorF{60, 0, 0, 0.5f};
    pending() = ColorF{60, 0, 0, 0.25f};
    input(ColorF{100, 100, 100, 255});
    runOp(opLimitToInput);
    expectColor(top().accum, ColorF{100, 0, 0, 0.75f});
    expectColor(pending(), ColorF{});
}

TEST_F(ImageFileOpsTest, StoredValuesKeepTheirNumbers) {
    struct Case {
        float p0;
        uint8_t im;
    };
    // IM keeps the whole number of p0 + 0.1 (the double 0.1) as 8 bits: the floats 0.9 and 1.9
    // lie below their decimals, so they stay 0 and 1.
    for (const Case& c : {Case{3.95f, 4}, Case{0.9f, 0}, Case{1.9f, 1}, Case{2, 2}, Case{300, 44},
                          Case{-0.5f, 0}}) {
        SCOPED_TRACE(c.p0);
        EXPECT_EQ(runOp(opStoreIM, {c.p0}), 0);
        EXPECT_EQ(top().storedIM, c.im);
    }
    runOp(opStoreFS, {2.5f});
    EXPECT_EQ(top().storedFS, 2.5f);
    runOp(opStoreFW, {0.25f, 0.75f});
    EXPECT_EQ(top().storedFW[0], 0.25f);
    EXPECT_EQ(top().storedFW[1], 0.75f);
}

}  // namespace
}  // namespace plovane
