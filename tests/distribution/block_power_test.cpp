// Block powers: at every vector level the processor runs, each of the three forms gives the bits of
// the scalar form with the library's pow on dense and strided floats of the channel range, on
// hostile values and exponents, on 8- and 16-bit picture channels and on block closes; the vector
// approximation stays within the error bound that its lanes are proven with.
#include "distribution/block_power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "distribution/block_lanes.h"
#include "engine/render_state.h"
#include "support/float_bits.h"

namespace plovane {
namespace {

struct PowerSet {
    const char* name;
    OutputCurveLanes outputCurve;
    LinearInputLanes linearInput;
    CloseLanes close;
    PowerApproximations approximations;
};

std::vector<PowerSet> setsThisProcessorRuns() {
    std::vector<PowerSet> sets = {{"sse2", outputCurveLanesSse2, linearInputLanesSse2,
                                   closeLanesSse2, powerApproximationsSse2}};
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        sets.push_back({"avx2", outputCurveLanesAvx2, linearInputLanesAvx2, closeLanesAvx2,
                        powerApproximationsAvx2});
    }
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
        sets.push_back({"avx512", outputCurveLanesAvx512, linearInputLanesAvx512, closeLanesAvx512,
                        powerApproximationsAvx512});
    }
    return sets;
}

// The scalar forms, as the engine writes them.
float outputCurveOf(float v, float e) {
    const float encoded = signedPowerDouble(v, e);
    return encoded == encoded ? encoded : 0.0f;
}
float linearInputOf(float v, float e) { return float(signedPowerScaled(v, e)); }
float closeOf(float p, float a, float e) { return float(p + signedPowerScaled(a, e)); }

// The block close's results compare bit for bit, but a NaN as a NaN: of a sum of two NaNs, the
// processor keeps the first operand's, and the compiler may put the operands of a sum in either
// order, in the scalar form as in the lanes.
bool sameClose(float got, float expected) {
    return bitsOf(got) == bitsOf(expected) || (std::isnan(got) && std::isnan(expected));
}

// The exponents of the output curve: closeGamma / gamma / outputGamma in float, the defaults
// 1.8 / 1.8 / 1.8 first, then the common gammas and plain powers.
std::vector<float> outputExponents() {
    const float closeGamma = 1.8f, gamma = 1.8f;
    std::vector<float> exponents;
    for (float outputGamma : {1.8f, 2.2f, 2.4f, 1.5f}) {
        exponents.push_back(closeGamma / gamma / outputGamma);
    }
    for (float e : {1.0f, 1.8f, 2.2f, 0.45f, 3.0f, 0.5f, 2.0f}) exponents.push_back(e);
    return exponents;
}

// Runs the output curve of every set on the floats of bit patterns first, first + stride, ... up
// to last (each also negated when \a negatives), and counts the lanes that differ from the scalar
// form (the first few reported) and those the library gave.
struct Tally {
    uint64_t differences = 0;
    uint64_t library = 0;
    uint64_t lanes = 0;
};

Tally outputCurveOverBits(const std::vector<PowerSet>& sets, float e, uint64_t first, uint64_t last,
                          uint64_t stride, bool negatives) {
    Tally tally;
    float v[kBlockLanes], out[kBlockLanes];
    uint64_t bits = first;
    while (bits <= last) {
        int filled = 0;
        for (; filled < kBlockLanes && bits <= last; bits += stride) {
            v[filled++] = floatOf(static_cast<uint32_t>(bits));
            if (negatives && filled < kBlockLanes)
                v[filled++] = -floatOf(static_cast<uint32_t>(bits));
        }
        for (int i = filled; i < kBlockLanes; ++i) v[i] = v[0];
        float expected[kBlockLanes];
        for (int i = 0; i < kBlockLanes; ++i) expected[i] = outputCurveOf(v[i], e);
        for (const PowerSet& set : sets) {
            tally.library += static_cast<uint64_t>(set.outputCurve(v, e, out));
            tally.lanes += kBlockLanes;
            for (int i = 0; i < kBlockLanes; ++i) {
                if (bitsOf(out[i]) == bitsOf(expected[i])) continue;
                if (tally.differences++ < 5) {
                    ADD_FAILURE() << set.name << ": v " << v[i] << " at e " << e << " gives "
                                  << out[i] << ", the scalar form " << expected[i];
                }
            }
        }
    }
    return tally;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr uint64_t kRangeStride = 8191;  // the sanitizers check the arithmetic, not the range
constexpr uint64_t kWindow = 1 << 12;
#else
constexpr uint64_t kRangeStride = 1021;
constexpr uint64_t kWindow = 1 << 16;
#endif

// The floats of [0, 255] at a stride, both signs, and every float of windows where the power
// changes character: the subnormals, about 1/255, 1 and 255 (x = 1), at every exponent.
TEST(BlockPower, OutputCurveEqualsTheScalarFormOverTheChannelRange) {
    const std::vector<PowerSet> sets = setsThisProcessorRuns();
    const uint64_t top = bitsOf(255.0f);
    const uint64_t windows[] = {0, bitsOf(1.0f / 255) - kWindow / 2, bitsOf(1.0f) - kWindow / 2,
                                bitsOf(127.5f) - kWindow / 2, top - kWindow + 1};
    for (float e : outputExponents()) {
        SCOPED_TRACE(e);
        uint64_t differences = outputCurveOverBits(sets, e, 0, top, kRangeStride, true).differences;
        for (uint64_t start : windows) {
            differences +=
                outputCurveOverBits(sets, e, start, start + kWindow - 1, 1, false).differences;
        }
        EXPECT_EQ(differences, 0u);
    }
}

// Every float of [0, 255] at each exponent, at every level: some 1.1e9 values, about 20 s an
// exponent on four threads in a release build. Run with --gtest_also_run_disabled_tests.
TEST(BlockPower, DISABLED_OutputCurveEqualsTheScalarFormOnEveryChannelFloat) {
    const std::vector<PowerSet> sets = setsThisProcessorRuns();
    const uint64_t top = bitsOf(255.0f);
    constexpr unsigned pieces = 4;  // the machine is shared
    for (float e : outputExponents()) {
        std::vector<Tally> tallies(pieces);
        std::vector<std::thread> threads;
        for (unsigned p = 0; p < pieces; ++p) {
            const uint64_t first = (top + 1) * p / pieces;
            const uint64_t last = (top + 1) * (p + 1) / pieces - 1;
            threads.emplace_back([&, p, first, last] {
                tallies[p] = outputCurveOverBits(sets, e, first, last, 1, false);
            });
        }
        for (std::thread& thread : threads) thread.join();
        Tally total;
        for (const Tally& t : tallies) {
            total.differences += t.differences;
            total.library += t.library;
            total.lanes += t.lanes;
        }
        std::printf("e %.9g: %llu lanes, %llu differ, %llu by the library (%.3g)\n", double(e),
                    static_cast<unsigned long long>(total.lanes),
                    static_cast<unsigned long long>(total.differences),
                    static_cast<unsigned long long>(total.library),
                    double(total.library) / double(total.lanes));
        std::fflush(stdout);
        EXPECT_EQ(total.differences, 0u) << e;
    }
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const float kMax = std::numeric_limits<float>::max();
const float kTiny = std::numeric_limits<float>::denorm_min();

const float kHostileValues[] = {kNaN,       -kNaN,  kInf,     -kInf,  0.0f,    -0.0f,       kTiny,
                                -kTiny,     1e-39f, 1.1e-38f, 1e-30f, -1e-30f, 0.5f,        1.0f,
                                254.99998f, 255.0f, 256.0f,   -1.0f,  -255.0f, -254.99998f, 1e20f,
                                -1e20f,     kMax,   -kMax,    100.0f, 3.5e-6f, -7.25f,      1e-10f};
const float kHostileExponents[] = {kNaN,  kInf,   -kInf, 0.0f,   -0.0f, -1.0f, 1e-8f, 1e8f,
                                   kTiny, 1e-40f, kMax,  1.0f,   2.0f,  0.5f,  3.0f,  1.0f / 1.8f,
                                   1.8f,  2.2f,   -2.0f, 1e-30f, 40.0f, 700.0f};

// Each form on every hostile value (and pairs of them for the close) at every hostile exponent.
TEST(BlockPower, FormsEqualTheScalarFormsOnHostileValuesAndExponents) {
    constexpr int kCount = sizeof(kHostileValues) / sizeof(kHostileValues[0]);
    for (const PowerSet& set : setsThisProcessorRuns()) {
        SCOPED_TRACE(set.name);
        for (float e : kHostileExponents) {
            SCOPED_TRACE(e);
            for (int start = 0; start < kCount; start += kBlockLanes) {
                float v[kBlockLanes], out[kBlockLanes];
                for (int i = 0; i < kBlockLanes; ++i) v[i] = kHostileValues[(start + i) % kCount];
                set.outputCurve(v, e, out);
                for (int i = 0; i < kBlockLanes; ++i) {
                    EXPECT_EQ(bitsOf(out[i]), bitsOf(outputCurveOf(v[i], e))) << v[i];
                }
                set.linearInput(v, e, out);
                for (int i = 0; i < kBlockLanes; ++i) {
                    EXPECT_EQ(bitsOf(out[i]), bitsOf(linearInputOf(v[i], e))) << v[i];
                }
            }
            for (float p : kHostileValues) {
                for (int start = 0; start < kCount; start += kBlockLanes) {
                    float pl[kBlockLanes], a[kBlockLanes], out[kBlockLanes];
                    for (int i = 0; i < kBlockLanes; ++i) {
                        pl[i] = i % 2 == 0 ? p : -p;
                        a[i] = kHostileValues[(start + i) % kCount];
                    }
                    set.close(pl, a, e, out);
                    for (int i = 0; i < kBlockLanes; ++i) {
                        EXPECT_TRUE(sameClose(out[i], closeOf(pl[i], a[i], e)))
                            << pl[i] << " + " << a[i] << ": " << out[i];
                    }
                }
            }
        }
    }
}

// The exponents of a linear input or a block close: fileGamma / gamma or closeGamma / gamma.
const float kRatioExponents[] = {1.8f / 2.2f, 2.2f / 1.8f, 1.0f / 1.8f, 1.8f,     1.0f,
                                 2.4f / 1.8f, 0.45f,       3.0f,        1.0f / 3, 2.0f};

// Every 8-bit channel value and every 16-bit one (k / 257), of both signs.
TEST(BlockPower, LinearInputEqualsTheScalarFormOnPictureChannels) {
    std::vector<float> values;
    for (int k = 0; k < 256; ++k) values.push_back(static_cast<float>(k));
    for (int k = 0; k < 65536; ++k) values.push_back(static_cast<float>(k) / 257.0f);
    const size_t positives = values.size();
    for (size_t i = 0; i < positives; i += 7) values.push_back(-values[i]);
    while (values.size() % kBlockLanes != 0) values.push_back(0.0f);
    for (const PowerSet& set : setsThisProcessorRuns()) {
        SCOPED_TRACE(set.name);
        for (float e : kRatioExponents) {
            uint64_t differences = 0;
            for (size_t start = 0; start < values.size(); start += kBlockLanes) {
                float out[kBlockLanes];
                set.linearInput(&values[start], e, out);
                for (int i = 0; i < kBlockLanes; ++i) {
                    const float v = values[start + static_cast<size_t>(i)];
                    if (bitsOf(out[i]) != bitsOf(linearInputOf(v, e)) && differences++ < 5) {
                        ADD_FAILURE() << v << " at " << e << ": " << out[i];
                    }
                }
            }
            EXPECT_EQ(differences, 0u) << e;
        }
    }
}

// Random pending values and accumulations: of a picture's range, of both signs, and of sizes
// where the power is lost in the sum or the sum cancels.
TEST(BlockPower, CloseEqualsTheScalarFormOnRandomBlocks) {
    std::mt19937 random(20261220);
    std::uniform_real_distribution<float> channel(0.0f, 255.0f);
    std::uniform_real_distribution<float> pending(-300.0f, 600.0f);
    std::uniform_real_distribution<float> power(-40.0f, 40.0f);
    for (const PowerSet& set : setsThisProcessorRuns()) {
        SCOPED_TRACE(set.name);
        for (float e : kRatioExponents) {
            uint64_t differences = 0;
            for (int block = 0; block < 4000; ++block) {
                float p[kBlockLanes], a[kBlockLanes], out[kBlockLanes];
                for (int i = 0; i < kBlockLanes; ++i) {
                    a[i] = channel(random);
                    switch (block % 4) {
                        case 0:
                            p[i] = pending(random);
                            break;
                        case 1:
                            p[i] = std::ldexp(pending(random), 20);
                            break;
                        case 2:
                            p[i] = -linearInputOf(a[i], e);
                            break;  // near cancellation
                        default:
                            a[i] = -a[i];
                            p[i] = std::ldexp(pending(random), static_cast<int>(power(random)));
                    }
                }
                set.close(p, a, e, out);
                for (int i = 0; i < kBlockLanes; ++i) {
                    const float expected = closeOf(p[i], a[i], e);
                    if (!sameClose(out[i], expected) && differences++ < 5) {
                        ADD_FAILURE() << p[i] << " + " << a[i] << " at " << e << ": " << out[i]
                                      << ", the scalar form " << expected;
                    }
                }
            }
            EXPECT_EQ(differences, 0u) << e;
        }
    }
}

// The approximation before its bracket is within the bound its lanes are proven with,
// (6.301 |t| + 35) 2^-53 relative, t = e ln x, against the power in long double; and every lane
// of a positive normal x with |t| well inside 700 is taken.
TEST(BlockPower, ApproximationStaysWithinItsErrorBound) {
    std::mt19937_64 random(1220);
    std::uniform_real_distribution<double> logX(-1000.0, 1000.0);
    std::uniform_real_distribution<double> logE(-30.0, 8.0);
    std::uniform_real_distribution<double> nearOne(-1e-6, 1e-6);
    const long double u = std::ldexp(1.0L, -53);
    for (const PowerSet& set : setsThisProcessorRuns()) {
        SCOPED_TRACE(set.name);
        double worst = 0.0;
        for (int block = 0; block < 20000; ++block) {
            const double e = double(static_cast<float>(std::exp2(logE(random))));
            double x[kBlockLanes], power[kBlockLanes];
            double proven[kBlockLanes];
            for (int i = 0; i < kBlockLanes; ++i) {
                x[i] = i % 4 == 0 ? 1.0 + nearOne(random) : std::exp2(logX(random) / (1 + i % 3));
            }
            set.approximations(x, e, power, proven);
            for (int i = 0; i < kBlockLanes; ++i) {
                const long double t =
                    static_cast<long double>(e) * std::log(static_cast<long double>(x[i]));
                if (std::fabs(t) < 699.0L) {
                    EXPECT_NE(proven[i], 0.0) << x[i] << "^" << e;
                }
                if (proven[i] == 0.0) continue;
                const long double exact = std::pow(static_cast<long double>(x[i]), e);
                const long double error = std::fabs(power[i] - exact) / exact;
                const long double bound =
                    (6.301L * std::fabs(t) + 35.0L) * u + std::ldexp(1.0L, -60);
                EXPECT_LE(error, bound) << x[i] << "^" << e << ", t " << static_cast<double>(t);
                worst = std::max(worst, static_cast<double>(error / u));
            }
        }
        std::printf("%s: worst error %.3g u\n", set.name, worst);
    }
}

// Smooth data: a gradient of the channel range through the output curve at the default exponent
// and the linear input; the library gives well under 0.1% of the lanes.
TEST(BlockPower, FewLanesOfSmoothDataNeedTheLibrary) {
    const float e = outputExponents()[0];
    constexpr int kSteps = 1 << 20;
    for (const PowerSet& set : setsThisProcessorRuns()) {
        uint64_t curve = 0, linear = 0;
        for (int start = 0; start < kSteps; start += kBlockLanes) {
            float v[kBlockLanes], out[kBlockLanes];
            for (int i = 0; i < kBlockLanes; ++i) {
                v[i] = 255.0f * static_cast<float>(start + i) / static_cast<float>(kSteps);
            }
            curve += static_cast<uint64_t>(set.outputCurve(v, e, out));
            linear += static_cast<uint64_t>(set.linearInput(v, 1.8f / 2.2f, out));
        }
        std::printf(
            "%s: the library gives %.3g of the output curve's lanes, %.3g of the linear "
            "input's\n",
            set.name, double(curve) / kSteps, double(linear) / kSteps);
        EXPECT_LT(curve, kSteps / 1000u);
        EXPECT_LT(linear, kSteps / 1000u);
    }
}

}  // namespace
}  // namespace plovane
