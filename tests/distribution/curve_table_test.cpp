// Output curve by table: at every vector level the processor runs, the curve through a table gives
// the bits of the scalar form with the library's pow over the channel range at a stride, around
// the edges of the buckets and binades, on the whole lowest binade of the table and on hostile
// values, exponents and tables; on a smooth gradient nearly every lane is proven by the table.
#include "distribution/curve_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "distribution/block_lanes.h"
#include "support/float_bits.h"

namespace plovane {
namespace {

struct TableSet {
    const char* name;
    OutputCurveTableLanes lanes;
    CurveTableApproximations approximations;
};

std::vector<TableSet> setsThisProcessorRuns() {
    std::vector<TableSet> sets = {
        {"sse2", outputCurveTableLanesSse2, curveTableApproximationsSse2}};
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        sets.push_back({"avx2", outputCurveTableLanesAvx2, curveTableApproximationsAvx2});
    }
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
        sets.push_back({"avx512", outputCurveTableLanesAvx512, curveTableApproximationsAvx512});
    }
    return sets;
}

// The scalar output curve, as the engine writes it.
float scalarCurve(float v, float e) {
    const float encoded = v < 0 ? float(-(255.0 * std::pow(-double(v) / 255.0, double(e))))
                                : float(255.0 * std::pow(double(v) / 255.0, double(e)));
    return encoded == encoded ? encoded : 0.0f;
}

// The exponents the table serves: closeGamma / gamma / outputGamma in float as the engine forms
// it, the defaults first, then plain powers up to the largest.
std::vector<float> tableExponents() {
    const float closeGamma = 1.8f, gamma = 1.8f;
    std::vector<float> exponents;
    for (float outputGamma : {1.8f, 2.2f, 2.4f}) {
        exponents.push_back(closeGamma / gamma / outputGamma);
    }
    for (float e : {1.0f, 0.45f, 2.2f, 3.0f, 0.5f, 4.0f}) exponents.push_back(e);
    return exponents;
}

struct Tally {
    uint64_t differences = 0;
    uint64_t missing = 0;  // lanes the table did not prove
    uint64_t lanes = 0;
};

// Runs every set on the floats of bit patterns first, first + stride, ... up to last, and counts
// the lanes that differ from the scalar form (the first few reported).
Tally curveOverBits(const std::vector<TableSet>& sets, const CurveTable& table, float e,
                    uint64_t first, uint64_t last, uint64_t stride) {
    Tally tally;
    float v[kBlockLanes], out[kBlockLanes], expected[kBlockLanes];
    uint64_t bits = first;
    while (bits <= last) {
        int filled = 0;
        for (; filled < kBlockLanes && bits <= last; bits += stride) {
            v[filled++] = floatOf(static_cast<uint32_t>(bits));
        }
        for (int i = filled; i < kBlockLanes; ++i) v[i] = v[0];
        for (int i = 0; i < kBlockLanes; ++i) expected[i] = scalarCurve(v[i], e);
        for (const TableSet& set : sets) {
            tally.missing += static_cast<uint64_t>(set.lanes(v, e, table, out));
            tally.lanes += kBlockLanes;
            for (int i = 0; i < kBlockLanes; ++i) {
                if (bitsOf(out[i]) == bitsOf(expected[i])) continue;
                if (tally.differences++ < 5) {
                    ADD_FAILURE() << set.name << ": v " << v[i] << " (bits " << bitsOf(v[i])
                                  << ") at e " << e << " gives " << out[i] << ", the scalar form "
                                  << expected[i];
                }
            }
        }
    }
    return tally;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr uint64_t kRangeStride = 8191;  // the sanitizers check the arithmetic, not the range
constexpr uint64_t kEdgeHalf = 4;
constexpr uint64_t kLowBinadeStride = 257;
constexpr uint32_t kApproximationStride = 32771;
#else
constexpr uint64_t kRangeStride = 1021;
constexpr uint64_t kEdgeHalf = 48;
constexpr uint64_t kLowBinadeStride = 1;
constexpr uint32_t kApproximationStride = 4099;
#endif

// The floats of [0, 255] at a stride; every float within kEdgeHalf of each bucket's edge (each
// binade's edge among them) from 2^-17 up to 256; and the lowest binade of the table, [2^-16,
// 2^-15], where x is smallest.
TEST(CurveTable, EqualsTheScalarFormOverTheChannelRange) {
    const std::vector<TableSet> sets = setsThisProcessorRuns();
    CurveTableBuilder builder;
    const uint64_t top = bitsOf(255.0f);
    for (float e : tableExponents()) {
        SCOPED_TRACE(e);
        ASSERT_EQ(builder.build(e), 0);
        const CurveTable table = builder.view();
        Tally tally = curveOverBits(sets, table, e, 0, top, kRangeStride);
        const uint64_t edgeStride = 1u << 16;  // the buckets' edges are the multiples of 2^16
        for (uint64_t edge = bitsOf(0x1p-17f); edge <= bitsOf(256.0f); edge += edgeStride) {
            const Tally t = curveOverBits(sets, table, e, edge - kEdgeHalf, edge + kEdgeHalf, 1);
            tally.differences += t.differences;
        }
        // Every float of it at the engine's default exponent, every third at the others.
        const uint64_t lowStride = kLowBinadeStride * (e == tableExponents()[0] ? 1 : 3);
        const Tally low =
            curveOverBits(sets, table, e, bitsOf(0x1p-16f), bitsOf(0x1p-15f), lowStride);
        EXPECT_EQ(tally.differences + low.differences, 0u);
        // A real fault of the fast form would hide behind its fallback: the lowest binade lies
        // in the table and is proven nearly everywhere.
        EXPECT_LT(double(low.missing), 1e-4 * double(low.lanes));
    }
}

// The bits of the output curve hide most faults of the approximation behind its bracket, so the
// approximation is held to the bound its lanes are proven with, 15 u of the exact power (taken in
// long double, within 2^-63 of it): over the table at a stride and about every bucket's edges,
// where |d| is largest.
TEST(CurveTable, ApproximationStaysWithinItsBound) {
    const std::vector<TableSet> sets = setsThisProcessorRuns();
    constexpr double kBound = 15.0 * 0x1p-53;
    CurveTableBuilder builder;
    std::vector<float> values;
    for (uint32_t bits = bitsOf(0x1p-16f); bits <= bitsOf(255.0f); bits += kApproximationStride) {
        values.push_back(floatOf(bits));
    }
    for (uint32_t edge = bitsOf(0x1p-16f); edge < bitsOf(255.0f); edge += 1u << 16) {
        for (uint32_t bits : {edge - 1, edge, edge + 0xFFFFu}) {
            if (floatOf(bits) >= 0x1p-16f) values.push_back(floatOf(bits));
        }
    }
    values.resize((values.size() + kBlockLanes - 1) / kBlockLanes * kBlockLanes, 1.0f);
    for (float e : tableExponents()) {
        SCOPED_TRACE(e);
        ASSERT_EQ(builder.build(e), 0);
        for (const TableSet& set : sets) {
            double worst = 0.0;
            for (size_t start = 0; start < values.size(); start += kBlockLanes) {
                double power[kBlockLanes];
                set.approximations(&values[start], builder.view(), power);
                for (int i = 0; i < kBlockLanes; ++i) {
                    const long double x = (long double)(double(values[start + i]) / 255.0);
                    const long double y = std::pow(x, (long double)e);
                    const double error = double(std::fabs(((long double)power[i] - y) / y));
                    worst = error > worst ? error : worst;
                }
            }
            EXPECT_LE(worst, kBound) << set.name;
        }
    }
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const float kTiny = std::numeric_limits<float>::denorm_min();

const float kHostileValues[] = {
    kNaN,    -kNaN,  kInf,       -kInf,   0.0f,          -0.0f,           kTiny,
    -kTiny,  1e-39f, 1.1e-38f,   1e-10f,  0x1p-16f,      0x1.fffffep-17f, 0x1.000002p-16f,
    0.5f,    1.0f,   254.99998f, 255.0f,  0x1.fe0002p7f, 256.0f,          -1.0f,
    -255.0f, 1e20f,  100.0f,     3.5e-6f, -7.25f,        128.0f,          127.99999f};
const float kHostileExponents[] = {1.0f / 1.8f, 1.0f,  2.0f, 3.0f,  4.0f,  0x1.000002p2f, 5.0f,
                                   1e-8f,       kTiny, 0.0f, -0.0f, -1.0f, kNaN,          kInf};

// Every hostile value at every hostile exponent, through the exponent's own table where it has
// one, through a table of another exponent and through an empty table: the lanes the tables
// cannot serve give the scalar form too.
TEST(CurveTable, EqualsTheScalarFormOnHostileValuesExponentsAndTables) {
    constexpr int kCount = sizeof(kHostileValues) / sizeof(kHostileValues[0]);
    CurveTableBuilder other;
    ASSERT_EQ(other.build(2.2f), 0);
    for (const TableSet& set : setsThisProcessorRuns()) {
        SCOPED_TRACE(set.name);
        for (float e : kHostileExponents) {
            SCOPED_TRACE(e);
            CurveTableBuilder own;
            const bool served = e > 0.0f && e <= kCurveTableLargestExponent;
            ASSERT_EQ(own.build(e), served ? 0 : -2);
            EXPECT_EQ(own.built(), served);
            const CurveTable tables[] = {own.view(), other.view(), CurveTable{}};
            for (const CurveTable& table : tables) {
                for (int start = 0; start < kCount; start += kBlockLanes) {
                    float v[kBlockLanes], out[kBlockLanes];
                    for (int i = 0; i < kBlockLanes; ++i)
                        v[i] = kHostileValues[(start + i) % kCount];
                    set.lanes(v, e, table, out);
                    for (int i = 0; i < kBlockLanes; ++i) {
                        EXPECT_EQ(bitsOf(out[i]), bitsOf(scalarCurve(v[i], e)))
                            << "v " << v[i] << " table of " << table.exponent;
                    }
                }
            }
        }
    }
}

// The gradient a glow's slope gives, 0 to 255 in 2^16 steps: the share of lanes the table does
// not prove, which the proof puts near 3e-7.
TEST(CurveTable, ProvesNearlyEveryLaneOfAGradient) {
    CurveTableBuilder builder;
    const float e = 1.8f / 1.8f / 1.8f;
    ASSERT_EQ(builder.build(e), 0);
    constexpr int kValues = 1 << 16;
    for (const TableSet& set : setsThisProcessorRuns()) {
        int missing = 0;
        float v[kBlockLanes], out[kBlockLanes];
        for (int start = 0; start < kValues; start += kBlockLanes) {
            for (int i = 0; i < kBlockLanes; ++i) v[i] = 255.0f * float(start + i) / float(kValues);
            missing += set.lanes(v, e, builder.view(), out);
            for (int i = 0; i < kBlockLanes; ++i)
                ASSERT_EQ(bitsOf(out[i]), bitsOf(scalarCurve(v[i], e)));
        }
        std::printf("%s: %d of %d lanes not proven by the table\n", set.name, missing, kValues);
        // Only the values below 2^-16 (the first lane of the gradient, 0, is exact) fall back.
        EXPECT_LE(missing, 4) << set.name;
    }
}

// Every float of [0, 255] at each exponent, at every level: some 1.1e9 values an exponent, about
// 25 s an exponent on four threads in a release build. Run with --gtest_also_run_disabled_tests.
TEST(CurveTable, DISABLED_EqualsTheScalarFormOnEveryChannelFloat) {
    const std::vector<TableSet> sets = setsThisProcessorRuns();
    const uint64_t top = bitsOf(255.0f);
    constexpr unsigned pieces = 4;  // the machine is shared
    const float exponents[] = {1.8f / 1.8f / 1.8f, 1.8f / 1.8f / 2.2f, 1.0f, 0.45f, 2.2f, 4.0f};
    for (float e : exponents) {
        CurveTableBuilder builder;
        ASSERT_EQ(builder.build(e), 0);
        const CurveTable table = builder.view();
        std::vector<Tally> tallies(pieces);
        std::vector<std::thread> threads;
        for (unsigned p = 0; p < pieces; ++p) {
            const uint64_t first = (top + 1) * p / pieces;
            const uint64_t last = (top + 1) * (p + 1) / pieces - 1;
            threads.emplace_back([&, p, first, last] {
                tallies[p] = curveOverBits(sets, table, e, first, last, 1);
            });
        }
        for (std::thread& thread : threads) thread.join();
        Tally total;
        for (const Tally& t : tallies) {
            total.differences += t.differences;
            total.missing += t.missing;
            total.lanes += t.lanes;
        }
        std::printf("e %.9g: %llu lanes, %llu differ, %llu not proven by the table (%.3g)\n",
                    double(e), static_cast<unsigned long long>(total.lanes),
                    static_cast<unsigned long long>(total.differences),
                    static_cast<unsigned long long>(total.missing),
                    double(total.missing) / double(total.lanes));
        std::fflush(stdout);
        EXPECT_EQ(total.differences, 0u) << e;
    }
}

}  // namespace
}  // namespace plovane
