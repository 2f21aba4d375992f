// Benchmarks of the distribution evaluator: one call per pixel of a 640 x 400 picture for one
// designator of each function family; and the block powers' output curve, by series and by table,
// against the library's.
#include <benchmark/benchmark.h>

#include <vector>

#include "distribution/block_lanes.h"
#include "distribution/block_power.h"
#include "distribution/curve_table.h"
#include "distribution/dist_eval.h"
#include "distribution/math_tables.h"
#include "engine/render_state.h"

namespace plovane {

namespace {

struct BenchShape {
    char designator[8];  // as an operation record holds it
    float params[4];     // lengths in picture widths
};

constexpr int kBenchWidth = 640;
constexpr int kBenchHeight = 400;

// Evaluates the shape at every pixel's offset from the picture's centre, in picture widths, the
// way a top-level distribution operation sees them: compiled once, as its record holds it.
void BM_EvaluateDistribution(benchmark::State& state, const BenchShape& shape) {
    InitMathTables();
    const DistForm form = CompileDistribution(shape.designator, 4, shape.params);
    const float unitScale = kBenchWidth;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int row = 0; row < kBenchHeight; ++row) {
            const float y = static_cast<float>(row - kBenchHeight / 2) / kBenchWidth;
            for (int col = 0; col < kBenchWidth; ++col) {
                const float x = static_cast<float>(col - kBenchWidth / 2) / kBenchWidth;
                sum += EvaluateForm(form, x, y, unitScale);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns/call"] = benchmark::Counter(
        static_cast<double>(kBenchWidth) * kBenchHeight,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

constexpr BenchShape kGauss = {"G2C", {0.1f, 0, 0, 0}};
constexpr BenchShape kGaussTwoWidth = {"G6C", {0.3f, 0.15f, 0, 0}};
constexpr BenchShape kMask = {"M6C", {0.2f, 0.05f, 0, 0}};
constexpr BenchShape kHole = {"H6C", {0.2f, 0.05f, 0, 0}};
constexpr BenchShape kRing = {"R2C", {0.25f, 0.05f, 0.1f, 0}};
constexpr BenchShape kRational = {"F2C", {0.2f, 0, 0, 0}};
constexpr BenchShape kLogarithmic = {"L1C", {0.05f, 0.6f, 0, 0}};
constexpr BenchShape kRampDown = {"I2C", {0.4f, 0, 0, 0}};
constexpr BenchShape kRampUp = {"P3C", {0.4f, 0, 0, 0}};
constexpr BenchShape kSteppedDisc = {"Q1C", {0.4f, 0.01f, 0, 0}};
constexpr BenchShape kSine = {"S2C", {0.1f, 0, 0, 0}};
constexpr BenchShape kCosine = {"C3C", {0.1f, 0, 0, 0}};
constexpr BenchShape kBox = {"B2C", {0.3f, 0.2f, 0.05f, 0}};
constexpr BenchShape kBand = {"B2H", {0.3f, 0.2f, 0, 0}};
constexpr BenchShape kPeriodic = {"G2CP", {0.05f, 0.1f, 0, 0}};

BENCHMARK_CAPTURE(BM_EvaluateDistribution, G2C, kGauss)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvaluateDistribution, G6C_two_width, kGaussTwoWidth)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvaluateDistribution, M6C, kMask)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvaluateDistribution, H6C, kHole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvaluateDistribution, R2C, kRing)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvaluateDistribution, F2C, kRational)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvaluateDistribution, L1C, kLogarithmic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvaluateDistribution, I2C, kRampDown)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvaluateDistribution, P3C, kRampUp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvaluateDistribution, Q1C, kSteppedDisc)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvaluateDistribution, S2C, kSine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvaluateDistribution, C3C, kCosine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvaluateDistribution, B2C_box, kBox)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvaluateDistribution, B2H_band, kBand)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvaluateDistribution, G2CP_periodic, kPeriodic)->Unit(benchmark::kMillisecond);

// The output curve of a gradient over the channel range at the default exponent, sixteen values
// at a time: the library's pow once per value, or the block powers of one instruction set (run
// only where the processor has it).
constexpr int kCurveValues = 1 << 16;

std::vector<float> curveGradient() {
    std::vector<float> v(kCurveValues);
    for (int i = 0; i < kCurveValues; ++i) v[i] = 255.0f * float(i) / float(kCurveValues);
    return v;
}

void BM_OutputCurveLibrary(benchmark::State& state) {
    const std::vector<float> v = curveGradient();
    std::vector<float> out(kCurveValues);
    const float e = 1.8f / 1.8f / 1.8f;
    for (auto _ : state) {
        for (int i = 0; i < kCurveValues; ++i) {
            const float encoded = signedPowerDouble(v[i], e);
            out[i] = encoded == encoded ? encoded : 0.0f;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns/16"] = benchmark::Counter(
        kCurveValues / kBlockLanes,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// level: 0 for SSE2, 1 for AVX2, 2 for AVX-512.
bool processorRuns(int level) {
    __builtin_cpu_init();
    if (level == 1) return __builtin_cpu_supports("avx2");
    if (level == 2) return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return true;
}

void BM_OutputCurveLanes(benchmark::State& state, OutputCurveLanes lanes, int level) {
    if (!processorRuns(level)) {
        state.SkipWithError("the processor lacks this instruction set");
        return;
    }
    const std::vector<float> v = curveGradient();
    std::vector<float> out(kCurveValues);
    const float e = 1.8f / 1.8f / 1.8f;
    for (auto _ : state) {
        for (int i = 0; i < kCurveValues; i += kBlockLanes) lanes(&v[i], e, &out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns/16"] = benchmark::Counter(
        kCurveValues / kBlockLanes,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same through the table of the exponent, built once.
void BM_OutputCurveTableLanes(benchmark::State& state, OutputCurveTableLanes lanes, int level) {
    if (!processorRuns(level)) {
        state.SkipWithError("the processor lacks this instruction set");
        return;
    }
    const std::vector<float> v = curveGradient();
    std::vector<float> out(kCurveValues);
    const float e = 1.8f / 1.8f / 1.8f;
    CurveTableBuilder builder;
    if (builder.build(e) != 0) {
        state.SkipWithError("no memory for the table");
        return;
    }
    const CurveTable table = builder.view();
    for (auto _ : state) {
        for (int i = 0; i < kCurveValues; i += kBlockLanes) lanes(&v[i], e, table, &out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns/16"] = benchmark::Counter(
        kCurveValues / kBlockLanes,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Building the table of one exponent, as the engine does when the exponent changes.
void BM_CurveTableBuild(benchmark::State& state) {
    CurveTableBuilder builder;
    float e = 1.8f / 1.8f / 1.8f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(builder.build(e));
        e = e == 0.5f ? 1.8f / 1.8f / 1.8f : 0.5f;
    }
}

BENCHMARK(BM_OutputCurveLibrary);
BENCHMARK_CAPTURE(BM_OutputCurveLanes, sse2, outputCurveLanesSse2, 0);
BENCHMARK_CAPTURE(BM_OutputCurveLanes, avx2, outputCurveLanesAvx2, 1);
BENCHMARK_CAPTURE(BM_OutputCurveLanes, avx512, outputCurveLanesAvx512, 2);
BENCHMARK_CAPTURE(BM_OutputCurveTableLanes, sse2, outputCurveTableLanesSse2, 0);
BENCHMARK_CAPTURE(BM_OutputCurveTableLanes, avx2, outputCurveTableLanesAvx2, 1);
BENCHMARK_CAPTURE(BM_OutputCurveTableLanes, avx512, outputCurveTableLanesAvx512, 2);
BENCHMARK(BM_CurveTableBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace plovane
