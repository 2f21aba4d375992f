// Tests of the block engine: lists of every operation with hostile parameters and hostile input
// colours, run sixteen pixels at a time at each vector level, must give each pixel the colour the
// pixel engine gives it alone, bit for bit, and leave the same state to the next pixel.
#include "engine/block_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/evaluation_fault.h"
#include "distribution/dist_eval.h"
#include "engine/op_table.h"
#include "engine/pixel_engine.h"
#include "engine/render_state.h"
#include "program/image_settings.h"
#include "support/float_bits.h"
#include "support/test_support.h"

namespace plovane {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Values that reach every side of the routines' tests: signed zeros, the clamps' bounds,
// subnormals, the edges of the float range, the Q14 saturations.
constexpr float kHostile[] = {0.0f,   -0.0f,  1.0f,    -1.0f,   0.5f,     255.0f,   254.99f,
                              128.0f, 1e-45f, 1e-38f,  -1e-40f, 1e30f,    -1e30f,   kInf,
                              -kInf,  kNaN,   3.4e38f, 0.1f,    0.01f,    16384.0f, 65536.0f,
                              2.5f,   1.8f,   0.7f,    -0.3f,   32767.5f, 1e9f,     0.05f};

// Designators of every function, direction and the periodic flag, with steepnesses that take
// each path of the powers; "Z" names no function.
constexpr const char* kDesignators[] = {
    "G2C",  "G2",    "G6C",     "G1S",  "G3H", "G2CP", "E2V", "M8C", "M2CP", "H2C",  "H4S",
    "R2C",  "R3CP",  "F2C",     "F1B",  "L1C", "L2U",  "I2C", "I1C", "I0C",  "P3C",  "P0L",
    "Q1C",  "Q4C",   "S2C",     "S1CP", "C3C", "C0R",  "B2H", "B2C", "B3C",  "B2VP", "G0C",
    "G13C", "G200C", "G70000C", "MXC",  "Z2C", "G2?",  "S2T", "HC",  "R2X"};

// The routines a list is drawn from: every one of the table but the block braces, which are
// drawn in pairs and alone to nest and to stop runs.
std::vector<OpFn> routines() {
    std::vector<OpFn> all;
    for (const OpInfo& info : allOps()) all.push_back(info.routine);
    return all;
}

float pick(std::mt19937& random) {
    if (random() % 3 == 0) {
        std::uniform_real_distribution<float> value(-300.0f, 300.0f);
        return value(random);
    }
    return kHostile[random() % std::size(kHostile)];
}

// A list of up to 24 records; realistic values most of the time, hostile ones often.
void appendRandomList(OpList& list, std::mt19937& random, const std::vector<OpFn>& all) {
    const int count = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < count; ++i) {
        const OpFn routine = all[random() % all.size()];
        float params[4];
        const bool plain = random() % 2 == 0;
        for (float& p : params) {
            std::uniform_real_distribution<float> value(0.02f, 0.3f);
            p = plain ? value(random) : pick(random);
        }
        if (routine == opLightColor || routine == opBackground) {
            for (int c = 0; c < 3 && plain; ++c) params[c] = 255.0f * params[c] * 3;
        }
        const int16_t given = static_cast<int16_t>(random() % 5);
        if (routine == opDistribution || routine == opDistributionInverse ||
            routine == opDistributionOver) {
            const char* designator = kDesignators[random() % std::size(kDesignators)];
            ASSERT_EQ(list.appendDistribution(routine, designator, given, params,
                                              CompileDistribution(designator, given, params)),
                      0);
        } else {
            ASSERT_EQ(list.append(routine, "", given, params), 0);
        }
    }
    list.append(nullptr, "", 0, nullptr);
}

std::vector<VectorLevel> levelsOfThisProcessor() {
    std::vector<VectorLevel> levels;
    for (VectorLevel level : {VectorLevel::Sse2, VectorLevel::Avx2, VectorLevel::Avx512}) {
        if (level <= processorVectorLevel()) levels.push_back(level);
    }
    return levels;
}

TEST(BlockEngine, EveryLaneEqualsThePixelAlone) {
    const std::vector<OpFn> all = routines();
    const std::vector<VectorLevel> levels = levelsOfThisProcessor();
    std::mt19937 random(20261220);
    constexpr int32_t kPixels = 37;  // two whole blocks and a part
    constexpr int kLists = 6000;
    int rendered = 0;
    for (int list = 0; list < kLists; ++list) {
        TestRender t;
        t.engine.fault.recordOnly = true;
        constexpr float kSizes[] = {64.0f, 3.0f, 1.0f, 640.0f, 17.0f};
        t.settings.width = kSizes[random() % std::size(kSizes)];
        t.settings.height = kSizes[random() % std::size(kSizes)];
        constexpr float kGammas[] = {1.8f, 1.0f, 2.2f, 0.45f, -1.0f, kNaN, 1e-30f, 40.0f};
        t.settings.outputGamma = kGammas[random() % std::size(kGammas)];
        constexpr float kLevels[] = {32.0f, 0.0f, 8.0f, 256.0f, 3.0f};
        constexpr float kSteps[] = {8.0f, 1.0f, 32.0f, 0.5f, 85.0f};
        for (int c = 0; c < 3; ++c) {
            t.settings.quantLevels[c] = kLevels[random() % std::size(kLevels)];
            t.settings.quantStep[c] = kSteps[random() % std::size(kSteps)];
            t.settings.quantDither[c] = random() % 4 == 0 ? 0.25f : 0.0f;
        }
        appendRandomList(t.ops, random, all);
        if (HasFatalFailure()) return;

        // Half the spans hold the channels of an 8-bit picture only, the others hostile ones too.
        std::vector<ColorF> input(kPixels);
        const bool bytesOnly = random() % 2 == 0;
        for (ColorF& colour : input) {
            if (bytesOnly || random() % 2 == 0) {
                colour =
                    ColorF{static_cast<float>(random() % 256), static_cast<float>(random() % 256),
                           static_cast<float>(random() % 256), 255.0f};
            } else {
                colour = ColorF{pick(random), pick(random), pick(random), pick(random)};
            }
        }
        const float y = static_cast<float>(random() % 50);

        // The pixel engine: the trial run, one whole pixel, then the span pixel after pixel.
        PixelEngine::runFirstRecord(t.engine);
        ColorF first{};
        PixelEngine::evaluate(t.engine, 0.0f, y, first);
        const CarriedState afterPixel = PixelEngine::carriedState(t.engine);
        std::vector<ColorF> expected = input;
        for (int32_t x = 0; x < kPixels; ++x) {
            PixelEngine::evaluate(t.engine, static_cast<float>(x + 1), y,
                                  expected[static_cast<size_t>(x)]);
        }
        const CarriedState afterSpan = PixelEngine::carriedState(t.engine);
        const EvaluationFault fault = t.engine.fault;

        BlockProgram program;
        ASSERT_EQ(program.prepare(t.ops), 0);
        for (const VectorLevel level : levels) {
            SCOPED_TRACE("list " + std::to_string(list) + " level " +
                         std::to_string(static_cast<int>(level)));
            PixelEngine::setCarriedState(t.engine, afterPixel);
            t.engine.fault = EvaluationFault{};
            t.engine.fault.recordOnly = true;
            std::vector<float> rgb(3 * kPixels);
            evaluateSpan(t.engine, program, blockKernelFor(level), y, 1, kPixels, input.data(),
                         ColorF{}, rgb.data(), rgb.data() + kPixels, rgb.data() + 2 * kPixels);
            for (int32_t x = 0; x < kPixels; ++x) {
                const ColorF& e = expected[static_cast<size_t>(x)];
                const float* got = rgb.data() + x;
                ASSERT_EQ(bitsOf(got[0]), bitsOf(e.r)) << "red of pixel " << x + 1;
                ASSERT_EQ(bitsOf(got[kPixels]), bitsOf(e.g)) << "green of pixel " << x + 1;
                ASSERT_EQ(bitsOf(got[2 * kPixels]), bitsOf(e.b)) << "blue of pixel " << x + 1;
            }
            const CarriedState left = PixelEngine::carriedState(t.engine);
            ASSERT_EQ(std::memcmp(left.current.params, afterSpan.current.params,
                                  sizeof left.current.params),
                      0);
            for (int c = 0; c < 3; ++c) {
                const float a = left.render.background[c];
                const float b = afterSpan.render.background[c];
                ASSERT_TRUE(bitsOf(a) == bitsOf(b) || (a != a && b != b)) << "background " << c;
            }
            ASSERT_EQ(t.engine.fault.raised, fault.raised);
        }
        ++rendered;
    }
    EXPECT_EQ(rendered, kLists);
}

// Blocks whose lanes all hold one value take the output curve once for a run of such blocks:
// runs of zeros, of a colour, of a colour broken by one NaN lane, of NaN alone, of -0 and of a
// value beyond the clamp, through exponents in and out of the curve's table, must give the bits
// that the pixel engine gives each pixel alone.
TEST(BlockEngine, BlocksOfEqualLanesEqualThePixelAlone) {
    constexpr float kBlockValues[] = {0.0f, 0.0f,  100.25f, kNaN, 100.25f,
                                      kNaN, -0.0f, 300.0f,  7.0f};
    constexpr int32_t kPixels = 16 * static_cast<int32_t>(std::size(kBlockValues)) - 5;
    std::vector<ColorF> input(kPixels);
    for (int32_t x = 0; x < kPixels; ++x) {
        const int block = x / 16;
        float v = kBlockValues[block];
        // The fourth block is the third's colour with one NaN lane.
        if (block == 3) v = x % 16 == 9 ? kNaN : 100.25f;
        input[static_cast<size_t>(x)] = ColorF{v, block == 2 ? 0.0f : v, 1.0f, 255.0f};
    }
    for (const float gamma : {1.8f, 1.0f, 0.45f, 0.1f, -1.0f}) {
        TestRender t;
        t.engine.fault.recordOnly = true;
        t.settings.outputGamma = gamma;
        ASSERT_EQ(t.ops.append(opInputLayer, "", 0, nullptr), 0);
        t.ops.append(nullptr, "", 0, nullptr);
        PixelEngine::runFirstRecord(t.engine);
        ColorF first{};
        PixelEngine::evaluate(t.engine, 0.0f, 0.0f, first);
        const CarriedState afterPixel = PixelEngine::carriedState(t.engine);
        std::vector<ColorF> expected = input;
        for (int32_t x = 0; x < kPixels; ++x) {
            PixelEngine::evaluate(t.engine, static_cast<float>(x + 1), 0.0f,
                                  expected[static_cast<size_t>(x)]);
        }
        BlockProgram program;
        ASSERT_EQ(program.prepare(t.ops), 0);
        for (const VectorLevel level : levelsOfThisProcessor()) {
            SCOPED_TRACE("gamma " + std::to_string(gamma) + " level " +
                         std::to_string(static_cast<int>(level)));
            PixelEngine::setCarriedState(t.engine, afterPixel);
            std::vector<float> rgb(3 * kPixels);
            evaluateSpan(t.engine, program, blockKernelFor(level), 0.0f, 1, kPixels, input.data(),
                         ColorF{}, rgb.data(), rgb.data() + kPixels, rgb.data() + 2 * kPixels);
            for (int32_t x = 0; x < kPixels; ++x) {
                const ColorF& e = expected[static_cast<size_t>(x)];
                const float* got = rgb.data() + x;
                ASSERT_EQ(bitsOf(got[0]), bitsOf(e.r)) << "red of pixel " << x + 1;
                ASSERT_EQ(bitsOf(got[kPixels]), bitsOf(e.g)) << "green of pixel " << x + 1;
                ASSERT_EQ(bitsOf(got[2 * kPixels]), bitsOf(e.b)) << "blue of pixel " << x + 1;
            }
        }
    }
}

}  // namespace
}  // namespace plovane
