// Distribution function evaluator: designator reading, directed distances and the profiles.
#include "distribution/dist_eval.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/evaluation_fault.h"
#include "base/numeric_cast.h"
#include "distribution/math_tables.h"

namespace plovane {

namespace {

// What the profiles read during one call. Lives on the stack for that call only.
struct Shape {
    float p[4];      // the caller's parameters, with the period parameter cleared
    int16_t n;       // steepness: the exponent of the normalised distance
    float steps;     // "Q": p1 times the unit scale
    float logScale;  // "L": ln(p0)
    float logRange;  // "L": ln(R + p0) - ln(p0), the log distance where the weight is 0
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
    return expWeight(-PowF(t / s.p[0], s.n), -24);
}

// "M": full strength out to p0, then an edge of width p1. Negative t stays inside the disc.
float maskAt(const Shape& s, float t) {
    if (t <= s.p[0]) return 1.0f;
    return expWeight(-PowF((t - s.p[0]) / s.p[1], s.n), -27);
}

// "H": the mask turned inside out, dark within p0.
float holeAt(const Shape& s, float t) {
    if (t >= s.p[0]) return 1.0f;
    return expWeight(-PowF((s.p[0] - t) / s.p[1], s.n), -27);
}

// "R": a crest at p0, width p1 inside it and p2 outside.
float ringAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    const float e =
        t < s.p[0] ? -PowF((s.p[0] - t) / s.p[1], s.n) : -PowF((t - s.p[0]) / s.p[2], s.n);
    return expWeight(e, -27);
}

// "F": 1 / (1 + (t/p0)^n), a half at p0.
float rationalAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    return 1 / (1 + PowF(t / s.p[0], s.n));
}

// "L": falls with the logarithm of the distance and reaches 0 at the range; not clamped beyond.
float logarithmicAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    const float a = static_cast<float>(std::log(double{t + s.p[0]}) - s.logScale);
    return PowF(1 - a / s.logRange, s.n);
}

// "I": a straight ramp from 1 at the centre down to 0 at p0.
float rampDownAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    float v = 1 - t / s.p[0];
    if (v < 0) v = 0;
    return rampPower(v, s.n);
}

// "P": a ramp from 0 at the centre up to 1 at p0.
float rampUpAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    float v = t / s.p[0];
    if (v >= 1) return 1.0f;
    if (v < 0) v = 0;
    return rampPower(v, s.n);
}

// "Q": 1 - (t/p0)^n cut into rings of equal height, the ceiling of each step.
float steppedAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    float v = t / s.p[0];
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
    return wrapAngle(t / s.p[0] * 16384 + 0.5);
}

float sineAt(const Shape& s, float t) { return Q14ToFloat(PowQ14(SinQ14(angleAt(s, t)), s.n)); }

float cosineAt(const Shape& s, float t) { return Q14ToFloat(PowQ14(CosQ14(angleAt(s, t)), s.n)); }

// "B" with a direction other than "C": a band whose crest lies at p0, width p1 relative to p0.
float bandAt(const Shape& s, float t) {
    if (t < 0) t = 0;
    const float v = std::fabs(1 - t / s.p[0]);
    return expWeight(-PowF(v / s.p[1], s.n), -27);
}

// "B" with direction "C": a box of half sides p0 and p1 with corners softened by p2. It works on
// the two axis distances, not on a directed distance, and has no periodic term.
float roundedBox(const Shape& s, float ax, float ay) {
    ax = ax / s.p[0];
    ay = ay / s.p[1];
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
    const float w = s.p[0] > s.p[1] ? s.p[2] / s.p[0] : s.p[2] / s.p[1];
    return zeroIfNaN(expWeight(-e / w, -27));
}

// The weight at d, plus with the periodic flag the mirrored copy that grows from the far end of
// each period. Each term that comes out NaN counts as 0, and so does their sum.
template <float (*profile)(const Shape&, float)>
float sumTerms(const Shape& shape, float d, bool periodic, float period) {
    float acc = 0.0f;
    if (periodic) {
        const float m = FloorMod(d, period);
        acc = zeroIfNaN(profile(shape, period - m));  // period - m is FloorModComplement
        d = m;
    }
    return zeroIfNaN(acc + zeroIfNaN(profile(shape, d)));
}

// The two widths of "G", "E", "F", "I", "P", "S" and "C": the vertical axis is rescaled from p1
// to p0, giving an ellipse for direction "C" and a rectangle for "S".
inline float twoWidthDistance(const Shape& s, float d, float ax, float ay, char direction) {
    if (!(s.p[1] > 0)) return d;
    d = ay * s.p[0] / s.p[1];
    if (direction == 'C') return euclidean(ax, d);
    if (direction == 'S') return std::max(d, ax);
    return d;
}

}  // namespace

float EvaluateDistribution(const char* designator, float x, float y, const float params[4],
                           float unitScale) {
    // Letter, steepness digits, direction, flag. An empty text or one that ends after the digits
    // has no direction (a circle) and no flag; nothing beyond the terminating NUL is read.
    const char letter = upper(designator[0]);
    Shape shape{{params[0], params[1], params[2], params[3]}, 0, 0.0f, 0.0f, 0.0f};
    const char* rest = letter == '\0' ? designator : ParseDigits(designator + 1, &shape.n);
    char direction = upper(rest[0]);
    const bool periodic = direction != '\0' && upper(rest[1]) == 'P';
    if (direction == '\0') direction = 'C';

    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    float d;
    switch (direction) {
        case 'U':
        case 'T':
            d = -y;
            break;
        case 'B':
            d = y;
            break;
        case 'L':
            d = -x;
            break;
        case 'R':
            d = x;
            break;
        case 'H':
            d = ax;
            break;
        case 'V':
            d = ay;
            break;
        case 'S':
            d = std::max(ax, ay);
            break;
        default:
            d = euclidean(x, y);
            break;
    }

    // The period is the last non-zero parameter of p3, p2, p1; it is taken out of the copy so
    // that the function sees only its own parameters. p0 is never the period.
    float period = 1.0f;
    if (periodic) {
        for (int i = 3; i >= 1; --i) {
            if (shape.p[i] != 0) {
                period = shape.p[i];
                shape.p[i] = 0;
                break;
            }
        }
    }

    switch (letter) {
        case 'G':
        case 'E':
            d = twoWidthDistance(shape, d, ax, ay, direction);
            return sumTerms<gaussAt>(shape, d, periodic, period);
        case 'M':
            return sumTerms<maskAt>(shape, d, periodic, period);
        case 'H':
            return sumTerms<holeAt>(shape, d, periodic, period);
        case 'R':
            return sumTerms<ringAt>(shape, d, periodic, period);
        case 'F':
            d = twoWidthDistance(shape, d, ax, ay, direction);
            return sumTerms<rationalAt>(shape, d, periodic, period);
        case 'L': {
            // A range of 0 stands for 2048 length units.
            const float range = shape.p[1] == 0 ? 2048 : shape.p[1];
            shape.logScale = static_cast<float>(std::log(double{shape.p[0]}));
            shape.logRange =
                static_cast<float>(std::log(double{range + shape.p[0]}) - shape.logScale);
            return sumTerms<logarithmicAt>(shape, d, periodic, period);
        }
        case 'I':
            d = twoWidthDistance(shape, d, ax, ay, direction);
            return sumTerms<rampDownAt>(shape, d, periodic, period);
        case 'P':
            d = twoWidthDistance(shape, d, ax, ay, direction);
            return sumTerms<rampUpAt>(shape, d, periodic, period);
        case 'Q':
            shape.steps = shape.p[1] * unitScale;
            return sumTerms<steppedAt>(shape, d, periodic, period);
        case 'S':
            d = twoWidthDistance(shape, d, ax, ay, direction);
            return sumTerms<sineAt>(shape, d, periodic, period);
        case 'C':
            d = twoWidthDistance(shape, d, ax, ay, direction);
            return sumTerms<cosineAt>(shape, d, periodic, period);
        case 'B':
            if (direction == 'C') return roundedBox(shape, ax, ay);
            return sumTerms<bandAt>(shape, d, periodic, period);
        default:
            raiseUnknownFunction(designator);
            return 0.0f;
    }
}

}  // namespace plovane
