// Tests of the distribution blocks: every lane's weight is the scalar evaluator's, bit for bit, on
// each instruction set the machine has.
#include "distribution/dist_block.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "distribution/dist_eval.h"
#include "distribution/math_tables.h"

namespace plovane {
namespace {

using Params = std::array<float, 4>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr size_t kLanes = kBlockLanes;

struct Offset {
    float x, y;
};

struct Level {
    const char* name;
    BlockWeights weights;
    bool (*supported)();
};

const Level kLevels[] = {
    {"Sse2", distWeightsSse2, [] { return true; }},
    {"Avx2", distWeightsAvx2, [] { return __builtin_cpu_supports("avx2") != 0; }},
    {"Avx512", distWeightsAvx512,
     [] { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"); }},
};

// A record's parameters with the unit scale it is evaluated at ("Q" counts its steps with it;
// 0.5 keeps them at one or fewer).
struct ParamSet {
    Params p;
    float unitScale;
};

const ParamSet kParamSets[] = {
    {{0.15f, 0, 0, 0}, 640.0f},                 // one width
    {{1.0f, 0, 0, 0}, 640.0f},                  // the distance itself
    {{0.2f, 0.1f, 0.3f, 0.25f}, 640.0f},        // two widths, a period
    {{0.1f, 0.04f, 0.02f, 0}, 0.5f},            // narrow, few steps
    {{0, 0, 0, 0}, 640.0f},                     // all zero
    {{-0.2f, -0.1f, 0.05f, -0.3f}, 640.0f},     // negative widths and period
    {{kNaN, 0.1f, kNaN, 0.5f}, 640.0f},         // NaN
    {{kInf, kInf, -kInf, 0.2f}, 640.0f},        // infinite
    {{3e38f, 1e30f, 2e38f, 1e20f}, 640.0f},     // huge
    {{1e-40f, 1e-45f, 1e-38f, 1e-39f}, 1e30f},  // tiny and subnormal
    {{0.05f, 3e38f, 1e-45f, 0.125f}, 3e38f},    // mixed, an infinite step count
};

// Offsets where a float operation or a conversion has an edge: NaN, infinities, signed zeros,
// subnormals, the ends of the float and Q14 ranges, the bell's cutoff, period boundaries and the
// widths themselves (the edge of a mask, the crest of a ring, a sine's quarter turns), and at a
// width of 1 sine angles whose half rounds away in floats (16383.499 and 8388609 units) and
// exponents whose fraction rounds up to the next whole one (0.99997 and 1.99998).
const float kHostile[] = {
    kNaN,       -kNaN,       kInf,        -kInf,      0.0f,    -0.0f,      1e-45f,   -1e-45f,
    1e-38f,     -1e-38f,     1e38f,       -1e38f,     3.4e38f, 65504.0f,   32767.5f, -32768.5f,
    1e5f,       16777216.0f, 0x1p52f,     -0x1p52f,   0x1p63f, -0x1p63f,   0.5f,     -1.0f,
    0.474341f,  0.4743417f,  0.31622776f, 0.3162278f, 0.25f,   0.2499999f, -0.25f,   0.5000001f,
    0.0999999f, 0.15000001f, 0.0125f,     2.5e-3f,    0.1f,    0.15f,      0.2f,     0.3f,
    0.45f,      0.14999084f, 0.99996942f, 512.00006f, 100.0f,  0.99997f,   1.99998f};
const float kPartners[] = {0.0f, -0.0f, 0.03f, -0.2f, kNaN, kInf, 1e-45f};

// A fixed sequence of offsets from a small generator: the same on every machine.
class Offsets {
   public:
    explicit Offsets(uint32_t seed) : state_(seed) {}
    float next(float range) {
        state_ = state_ * 1664525u + 1013904223u;
        const float unit = static_cast<float>(state_ >> 8) / 16777216.0f;  // [0, 1)
        return (unit * 2 - 1) * range;
    }

   private:
    uint32_t state_;
};

std::vector<Offset> randomOffsets(uint32_t seed, int count, float range) {
    Offsets g(seed);
    std::vector<Offset> offsets;
    for (int i = 0; i < count; ++i) {
        const float x = g.next(range);
        offsets.push_back({x, g.next(range)});
    }
    return offsets;
}

std::vector<Offset> hostileOffsets() {
    std::vector<Offset> offsets;
    for (float h : kHostile) {
        for (float q : kPartners) {
            offsets.push_back({h, q});
            offsets.push_back({q, h});
        }
        offsets.push_back({h, h});
        offsets.push_back({-h, h});
    }
    // Blocks of far offsets with one near lane: the table work of one lane only.
    while (offsets.size() % kLanes != 0) offsets.push_back({0.0f, 0.0f});
    for (int lane = 0; lane < kBlockLanes; ++lane) {
        for (int i = 0; i < kBlockLanes; ++i) {
            offsets.push_back(i == lane ? Offset{0.05f, -0.02f} : Offset{0.9f, 0.7f});
        }
    }
    return offsets;
}

std::string hexOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    std::ostringstream s;
    s << v << " (0x" << std::hex << bits << ")";
    return s.str();
}

// The blocks over \a offsets (the last one filled up with its first offset) against EvaluateForm;
// the first lane that differs, or an empty text.
std::string firstMismatch(const Level& level, const std::string& designator, const ParamSet& set,
                          const std::vector<Offset>& offsets) {
    const DistForm form = CompileDistribution(designator.c_str(), 4, set.p.data());
    const BlockDist block = blockDistOf(form);
    const BlockTables tables = blockTables();
    for (size_t start = 0; start < offsets.size(); start += kBlockLanes) {
        alignas(64) float x[kBlockLanes];
        alignas(64) float y[kBlockLanes];
        alignas(64) float w[kBlockLanes];
        for (size_t i = 0; i < kLanes; ++i) {
            const Offset& o = offsets[start + i < offsets.size() ? start + i : start];
            x[i] = o.x;
            y[i] = o.y;
        }
        level.weights(block, x, y, set.unitScale, tables, w);
        for (int i = 0; i < kBlockLanes; ++i) {
            const float expected = EvaluateForm(form, x[i], y[i], set.unitScale);
            if (std::memcmp(&expected, &w[i], sizeof(float)) != 0) {
                std::ostringstream s;
                s << level.name << " " << designator << " with " << set.p[0] << ", " << set.p[1]
                  << ", " << set.p[2] << ", " << set.p[3] << " at unit scale " << set.unitScale
                  << ", offset (" << hexOf(x[i]) << ", " << hexOf(y[i]) << ") in lane " << i << ": "
                  << hexOf(w[i]) << " instead of " << hexOf(expected);
                return s.str();
            }
        }
    }
    return "";
}

class DistBlockTest : public testing::TestWithParam<Level> {
   protected:
    static void SetUpTestSuite() { InitMathTables(); }
    void SetUp() override {
        if (!GetParam().supported()) GTEST_SKIP() << GetParam().name << " is not on this CPU";
    }
};

// Every function letter (and one that names none) with steepnesses from the square root to
// values that wrap in 16 bits, on the directions of each kind, with and without the period.
TEST_P(DistBlockTest, EveryFormMatchesTheScalarWeights) {
    const char kLetters[] = "GEMHRFLIPQSCBX";
    const char* const steepnesses[] = {"0", "1", "2", "3", "6", "13", "200", "65535", "70000"};
    const char* const directions[] = {"C", "", "U", "T", "B", "L", "R", "H", "V", "S", "X"};
    std::vector<Offset> offsets = hostileOffsets();
    for (const Offset& o : randomOffsets(7, 96, 0.6f)) offsets.push_back(o);
    for (const char* letter = kLetters; *letter != '\0'; ++letter) {
        for (const char* n : steepnesses) {
            // Every direction with two steepnesses; one of each kind with the others.
            const bool allDirections = std::string(n) == "2" || std::string(n) == "3";
            for (const char* direction : directions) {
                const std::string d = direction;
                if (!allDirections && d != "C" && d != "S" && d != "U" && d != "H" && d != "X") {
                    continue;
                }
                for (const char* flag : {"", "P"}) {
                    if (d.empty() && flag[0] != '\0') continue;  // no flag without a direction
                    const std::string designator = std::string(1, *letter) + n + d + flag;
                    for (const ParamSet& set : kParamSets) {
                        const std::string mismatch =
                            firstMismatch(GetParam(), designator, set, offsets);
                        ASSERT_EQ(mismatch, "");
                    }
                }
            }
        }
    }
}

// The forms of most lights over many offsets around them, most of them beyond the bell's cutoff,
// some near the crest of a ring or at the edge of a period.
TEST_P(DistBlockTest, CommonFormsMatchOverManyOffsets) {
    const char* const designators[] = {"G2C", "G6C", "G1C", "E13C", "M2C",  "H4C",  "R2C",
                                       "B2H", "BC",  "B3C", "G2CP", "G2HP", "S1CP", "C2V",
                                       "F2C", "I1C", "I3S", "P0C",  "Q2C",  "L1C"};
    const ParamSet sets[] = {{{0.1f, 0, 0, 0}, 640.0f},
                             {{0.08f, 0.03f, 0.05f, 0}, 640.0f},
                             {{0.12f, 0.07f, 0.02f, 0.3f}, 640.0f}};
    const std::vector<Offset> offsets = randomOffsets(2024, 4096, 1.5f);
    for (const char* designator : designators) {
        for (const ParamSet& set : sets) {
            ASSERT_EQ(firstMismatch(GetParam(), designator, set, offsets), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, DistBlockTest, testing::ValuesIn(kLevels),
                         [](const testing::TestParamInfo<Level>& level) {
                             return std::string(level.param.name);
                         });

}  // namespace
}  // namespace plovane
