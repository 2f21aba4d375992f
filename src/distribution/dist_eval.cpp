// Distribution function evaluator: the designator worked out once, then per pixel the forms of
// dist_forms.inc built for one lane.
#include "distribution/dist_eval.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/evaluation_fault.h"
#include "distribution/block_lanes.h"
#include "distribution/math_tables.h"

namespace plovane {

namespace {

// One pixel: every value a plain number, every select a choice between two of them.
struct OneLane {
    using F = float;
    using I = int32_t;
    using D = double;
    using M = bool;
    static float splat(float v) { return v; }
    static int32_t splatInt(int32_t v) { return v; }
    static float select(bool c, float a, float b) { return c ? a : b; }
    static int32_t selectInt(bool c, int32_t a, int32_t b) { return c ? a : b; }
    static bool both(bool a, bool b) { return a && b; }
    static int32_t oneIf(bool c) { return c ? 1 : 0; }
    static bool any(bool c) { return c; }
    static bool all(bool c) { return c; }
    static float abs(float v) { return std::fabs(v); }
    static float sqrt(float v) { return std::sqrt(v); }
    static double sqrt(double v) { return std::sqrt(v); }
    static double log(double v) { return std::log(v); }
    static int32_t toInt(float v) { return static_cast<int32_t>(v); }
    static int32_t toInt(double v) { return static_cast<int32_t>(v); }
    static float toFloat(int32_t v) { return static_cast<float>(v); }
    static float toFloat(double v) { return static_cast<float>(v); }
    static double toDouble(float v) { return v; }
    static double toDouble(int32_t v) { return v; }
    static int32_t bits(float v) { return __builtin_bit_cast(int32_t, v); }
    static float copySign(float v, float sign) { return std::copysign(v, sign); }
    static int32_t lookup(const int16_t* table, int32_t i) { return table[i]; }
};

#include "distribution/dist_forms.inc"

using Forms = DistForms<OneLane, DistForm>;

// Only "a" to "z" fold; every other byte stays as it is.
inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One function's weight, chosen per record so that no letter or flag is tested per pixel; the
// circle, the direction of nearly every light, is a form of its own.
template <DistFunction function, bool periodic, bool circle, int fixedN = -1>
float evaluateAs(const DistForm& f, float x, float y, float unitScale) {
    const BlockTables tables{SineTable.data(), ExpFractionTable.data(), ExpWholeTable.data()};
    return Forms::evaluate<function, periodic, circle, fixedN>(f, x, y, unitScale, tables);
}

float unknownFunction(const DistForm&, float, float, float) {
    return std::numeric_limits<float>::quiet_NaN();
}

// By the periodic flag, then by the circle.
template <DistFunction function>
constexpr DistFn kEvaluators[2][2] = {
    {evaluateAs<function, false, false>, evaluateAs<function, false, true>},
    {evaluateAs<function, true, false>, evaluateAs<function, true, true>}};

// The Gaussian bell proper, G2: the steepness of most lights.
constexpr DistFn kGaussSquare[2][2] = {{evaluateAs<DistFunction::kGauss, false, false, 2>,
                                        evaluateAs<DistFunction::kGauss, false, true, 2>},
                                       {evaluateAs<DistFunction::kGauss, true, false, 2>,
                                        evaluateAs<DistFunction::kGauss, true, true, 2>}};

DistFn evaluatorOf(DistFunction function, bool periodic, DistDirection direction, int16_t n) {
    const int p = periodic ? 1 : 0;
    const int c = direction == DistDirection::kCircle ? 1 : 0;
    switch (function) {
        case DistFunction::kGauss:
            return n == 2 ? kGaussSquare[p][c] : kEvaluators<DistFunction::kGauss>[p][c];
        case DistFunction::kMask:
            return kEvaluators<DistFunction::kMask>[p][c];
        case DistFunction::kHole:
            return kEvaluators<DistFunction::kHole>[p][c];
        case DistFunction::kRing:
            return kEvaluators<DistFunction::kRing>[p][c];
        case DistFunction::kRational:
            return kEvaluators<DistFunction::kRational>[p][c];
        case DistFunction::kLogarithmic:
            return kEvaluators<DistFunction::kLogarithmic>[p][c];
        case DistFunction::kRampDown:
            return kEvaluators<DistFunction::kRampDown>[p][c];
        case DistFunction::kRampUp:
            return kEvaluators<DistFunction::kRampUp>[p][c];
        case DistFunction::kStepped:
            return kEvaluators<DistFunction::kStepped>[p][c];
        case DistFunction::kSine:
            return kEvaluators<DistFunction::kSine>[p][c];
        case DistFunction::kCosine:
            return kEvaluators<DistFunction::kCosine>[p][c];
        case DistFunction::kBand:
            return kEvaluators<DistFunction::kBand>[p][c];
        case DistFunction::kRoundedBox:
            return evaluateAs<DistFunction::kRoundedBox, false, true>;
        case DistFunction::kUnknown:
            break;
    }
    return unknownFunction;
}

DistFunction functionOf(char letter, DistDirection direction) {
    switch (letter) {
        case 'G':
        case 'E':
            return DistFunction::kGauss;
        case 'M':
            return DistFunction::kMask;
        case 'H':
            return DistFunction::kHole;
        case 'R':
            return DistFunction::kRing;
        case 'F':
            return DistFunction::kRational;
        case 'L':
            return DistFunction::kLogarithmic;
        case 'I':
            return DistFunction::kRampDown;
        case 'P':
            return DistFunction::kRampUp;
        case 'Q':
            return DistFunction::kStepped;
        case 'S':
            return DistFunction::kSine;
        case 'C':
            return DistFunction::kCosine;
        case 'B':
            return direction == DistDirection::kCircle ? DistFunction::kRoundedBox
                                                       : DistFunction::kBand;
        default:
            return DistFunction::kUnknown;
    }
}

DistDirection directionOf(char direction) {
    switch (direction) {
        case 'U':
        case 'T':
            return DistDirection::kUp;
        case 'B':
            return DistDirection::kDown;
        case 'L':
            return DistDirection::kLeft;
        case 'R':
            return DistDirection::kRight;
        case 'H':
            return DistDirection::kHorizontal;
        case 'V':
            return DistDirection::kVertical;
        case 'S':
            return DistDirection::kSquare;
        case 'C':
        case '\0':
            return DistDirection::kCircle;
        default:
            return DistDirection::kOther;
    }
}

}  // namespace

DistForm CompileDistribution(const char* designator, int16_t paramCount, const float* params) {
    DistForm f;
    for (int i = 0; i < paramCount && i < 4; ++i) f.p[i] = params[i];
    // Letter, steepness digits, direction, flag. An empty text or one that ends after the digits
    // has no direction (a circle) and no flag.
    const char letter = upper(designator[0]);
    const char* rest = letter == '\0' ? designator : ParseDigits(designator + 1, &f.n);
    const char direction = upper(rest[0]);
    f.periodic = direction != '\0' && upper(rest[1]) == 'P';
    f.direction = directionOf(direction);
    f.function = functionOf(letter, f.direction);

    // The period is the last non-zero parameter of p3, p2, p1; it is taken out of the copy so
    // that the function sees only its own parameters. p0 is never the period.
    if (f.periodic) {
        for (int i = 3; i >= 1; --i) {
            if (f.p[i] != 0) {
                f.period = f.p[i];
                f.p[i] = 0;
                break;
            }
        }
    }
    f.twoWidth = f.p[1] > 0;
    // "L": a range of 0 stands for 2048 length units.
    const float range = f.p[1] == 0 ? 2048 : f.p[1];
    f.logScale = static_cast<float>(std::log(double{f.p[0]}));
    f.logRange = static_cast<float>(std::log(double{range + f.p[0]}) - f.logScale);
    f.boxWidth = f.p[0] > f.p[1] ? f.p[2] / f.p[0] : f.p[2] / f.p[1];
    f.evaluate = evaluatorOf(f.function, f.periodic, f.direction, f.n);
    return f;
}

float EvaluateDistribution(const char* designator, float x, float y, const float params[4],
                           float unitScale) {
    const DistForm form = CompileDistribution(designator, 4, params);
    if (form.function == DistFunction::kUnknown) {
        raiseUnknownFunction(designator);
        return 0.0f;
    }
    return EvaluateForm(form, x, y, unitScale);
}

}  // namespace plovane
