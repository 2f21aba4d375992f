// Distribution function evaluator: the designator worked out once, then per pixel the directed
// distance and the profile.
#include "distribution/dist_eval.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/evaluation_fault.h"
#include "base/numeric_cast.h"
#include "distribution/math_tables.h"

namespace plovane {

namespace {

// Everything a profile reads: the record's form, the step count of "Q" (p1 times the unit
// scale, which may differ from pixel to pixel) and the steepness, a constant where the evaluator
// was chosen for it.
struct Shape {
    const DistForm& form;
    float steps;
    int16_t n;
};

// Only "a" to "z" fold; every other byte stays as it is.
inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline float zeroIfNaN(float w) { return w == w ? w : 0.0f; }

// Square root of a float taken in double and stored as a float.
inline float sqrtF(float v) { return static_cast<float>(std::sqrt(double{v})); }

inline float euclidean(float x, float y) { return sqrtF(x * x + y * y); }

// The exponential term of the bell, edge, ring and band forms. Below the cutoff the term is 0
// without a look at the tables (ExpNegQ14 gives 0 there as well); NaN also gives 0.
inline float expWeight(float e, float cutoff) {
    return e < cutoff ? 0.0f : Q14ToFloat(ExpNegQ14(e));
}

// The ramps keep n = 1 and n = 0 in float; other steepnesses go through the Q14 power.
inline float rampPower(float v, int16_t n) {
    if (n == 1) return v;
    if (n == 0) return sqrtF(v);
    return Q14ToFloat(PowQ14(FloatToQ14(v), n));
}

// "G" and "E": the bell exp(-(t/p0)^n).
float gaussAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    return expWeight(-PowF(t / s.form.p[0], s.n), -24);
}

// "M": full strength out to p0, then an edge of width p1. Negative t stays inside the disc.
float maskAt(const Shape& s, float t) {
    if (t <= s.form.p[0]) return 1.0f;
    return expWeight(-PowF((t - s.form.p[0]) / s.form.p[1], s.n), -27);
}

// "H": the mask turned inside out, dark within p0.
float holeAt(const Shape& s, float t) {
    if (t >= s.form.p[0]) return 1.0f;
    return expWeight(-PowF((s.form.p[0] - t) / s.form.p[1], s.n), -27);
}

// "R": a crest at p0, width p1 inside it and p2 outside.
float ringAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    const float e = t < s.form.p[0] ? -PowF((s.form.p[0] - t) / s.form.p[1], s.n)
                                    : -PowF((t - s.form.p[0]) / s.form.p[2], s.n);
    return expWeight(e, -27);
}

// "F": 1 / (1 + (t/p0)^n), a half at p0.
float rationalAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    return 1 / (1 + PowF(t / s.form.p[0], s.n));
}

// "L": falls with the logarithm of the distance and reaches 0 at the range; not clamped beyond.
float logarithmicAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    const float a = static_cast<float>(std::log(double{t + s.form.p[0]}) - s.form.logScale);
    return PowF(1 - a / s.form.logRange, s.n);
}

// "I": a straight ramp from 1 at the centre down to 0 at p0.
float rampDownAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    float v = 1 - t / s.form.p[0];
    if (v < 0) v = 0;
    return rampPower(v, s.n);
}

// "P": a ramp from 0 at the centre up to 1 at p0.
float rampUpAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    float v = t / s.form.p[0];
    if (v >= 1) return 1.0f;
    if (v < 0) v = 0;
    return rampPower(v, s.n);
}

// "Q": 1 - (t/p0)^n cut into rings of equal height, the ceiling of each step.
float steppedAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    float v = t / s.form.p[0];
    if (v > 1.01f) v = 1.01f;
    v = 1 - PowF(v, s.n);
    if (s.steps > 1) {
        v = static_cast<float>(ceilExact(double{v * s.steps}) / s.steps);
    } else {
        v = static_cast<float>(ceilExact(double{v}));
    }
    if (v > 1) v = 1;
    if (v < 0) v = 0;
    return v;
}

// The "S" and "C" angle: p0 is a quarter turn.
inline int16_t angleAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    return wrapAngle(t / s.form.p[0] * 16384 + 0.5);
}

float sineAt(const Shape& s, float t) { return Q14ToFloat(PowQ14(SinQ14(angleAt(s, t)), s.n)); }

float cosineAt(const Shape& s, float t) { return Q14ToFloat(PowQ14(CosQ14(angleAt(s, t)), s.n)); }

// "B" with a direction other than "C": a band whose crest lies at p0, width p1 relative to p0.
float bandAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    const float v = std::fabs(1 - t / s.form.p[0]);
    return expWeight(-PowF(v / s.form.p[1], s.n), -27);
}

// "B" with direction "C": a box of half sides p0 and p1 with corners softened by p2. It works on
// the two axis distances, not on a directed distance, and has no periodic term.
float roundedBox(const Shape& s, float ax, float ay) {
    ax = ax / s.form.p[0];
    ay = ay / s.form.p[1];
    // u and v are how far outside the box the point lies on each axis; the inner coordinates
    // stop at the edge.
    float u = ax - 1;
    if (u >= 0) {
        ax = 1;
    } else {
        u = 0;
    }
    float v = ay - 1;
    if (v >= 0) {
        ay = 1;
    } else {
        v = 0;
    }
    float e = std::fabs(PowF(std::fabs(1 - ax), s.n) + PowF(std::fabs(1 - ay), s.n) - 1);
    e = static_cast<float>(e + std::sqrt(double{u * u + v * v} + 0.09) - 0.3);
    const float q = (SquareF(ax + ay) - 1) / 3;
    if (q > 0) e = e + q;
    return zeroIfNaN(expWeight(-e / s.form.boxWidth, -27));
}

// The weight at d, plus with the periodic flag the mirrored copy that grows from the far end of
// each period. Each term that comes out NaN counts as 0, and so does their sum.
template <float (*profile)(const Shape&, float), bool periodic>
inline float sumTerms(const Shape& shape, float d) {
    float acc = 0.0f;
    if constexpr (periodic) {
        const float period = shape.form.period;
        const float m = FloorMod(d, period);
        acc = zeroIfNaN(profile(shape, period - m));  // period - m is FloorModComplement
        d = m;
    }
    return zeroIfNaN(acc + zeroIfNaN(profile(shape, d)));
}

// The distance along the designator's direction.
inline float directedDistance(DistDirection direction, float x, float y, float ax, float ay) {
    switch (direction) {
        case DistDirection::kUp:
            return -y;
        case DistDirection::kDown:
            return y;
        case DistDirection::kLeft:
            return -x;
        case DistDirection::kRight:
            return x;
        case DistDirection::kHorizontal:
            return ax;
        case DistDirection::kVertical:
            return ay;
        case DistDirection::kSquare:
            return std::max(ax, ay);
        case DistDirection::kCircle:
        case DistDirection::kOther:
            break;
    }
    return euclidean(x, y);
}

// The two widths of "G", "E", "F", "I", "P", "S" and "C" (twoWidth: p1 is above 0): the vertical
// axis is rescaled from p1 to p0, giving an ellipse for direction "C" and a rectangle for "S".
inline float twoWidthDistance(const DistForm& f, float ax, float ay) {
    const float d = ay * f.p[0] / f.p[1];
    if (f.direction == DistDirection::kCircle) return euclidean(ax, d);
    if (f.direction == DistDirection::kSquare) return std::max(d, ax);
    return d;
}

template <DistFunction function>
constexpr bool kHasTwoWidths =
    function == DistFunction::kGauss || function == DistFunction::kRational ||
    function == DistFunction::kRampDown || function == DistFunction::kRampUp ||
    function == DistFunction::kSine || function == DistFunction::kCosine;

template <DistFunction function>
constexpr auto kProfile = gaussAt;
template <>
constexpr auto kProfile<DistFunction::kMask> = maskAt;
template <>
constexpr auto kProfile<DistFunction::kHole> = holeAt;
template <>
constexpr auto kProfile<DistFunction::kRing> = ringAt;
template <>
constexpr auto kProfile<DistFunction::kRational> = rationalAt;
template <>
constexpr auto kProfile<DistFunction::kLogarithmic> = logarithmicAt;
template <>
constexpr auto kProfile<DistFunction::kRampDown> = rampDownAt;
template <>
constexpr auto kProfile<DistFunction::kRampUp> = rampUpAt;
template <>
constexpr auto kProfile<DistFunction::kStepped> = steppedAt;
template <>
constexpr auto kProfile<DistFunction::kSine> = sineAt;
template <>
constexpr auto kProfile<DistFunction::kCosine> = cosineAt;
template <>
constexpr auto kProfile<DistFunction::kBand> = bandAt;

// One function's weight, chosen per record so that no letter or flag is tested per pixel; the
// circle, the direction of nearly every light, is a form of its own.
template <DistFunction function, bool periodic, bool circle, int fixedN = -1>
float evaluateAs(const DistForm& f, float x, float y, float unitScale) {
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    const Shape shape{f, function == DistFunction::kStepped ? f.p[1] * unitScale : 0.0f,
                      fixedN >= 0 ? static_cast<int16_t>(fixedN) : f.n};
    // The box works on the two axis distances, not on a directed distance, and has no periodic
    // term.
    if constexpr (function == DistFunction::kRoundedBox) return roundedBox(shape, ax, ay);
    float d;
    if (kHasTwoWidths<function> && f.twoWidth) {
        d = twoWidthDistance(f, ax, ay);
    } else if constexpr (circle) {
        d = euclidean(x, y);
    } else {
        d = directedDistance(f.direction, x, y, ax, ay);
    }
    return sumTerms<kProfile<function>, periodic>(shape, d);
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
