// Parameter readers: numbers, colours, fractions, coordinates and file names of the commands.
#pragma once

#include <cstdint>

#include "script/script_reader.h"

namespace plovane {

/// A decimal number with optional sign, point and exponent (at most 120 characters); no frame and
/// no separator skipping. -1, output unchanged, when no digit was read.
int readNumber(ScriptReader& r, float* out);

/// Separators, then the value at place \a index (0..3) of a list: -1 with "\nNo parameter found."
/// or "\n2nd (3rd, 4th) parameter not found." when it is missing.
int readListedNumber(ScriptReader& r, float* out, int index);

// The framed readers below skip separators, take an optional "(", read their values with
// separators between them, and take an optional ")". Each prints its message and returns -1 on
// failure. Colour values are gamma-converted with \a gamma; coordinates without "%" are divided
// by \a divisor.
int readColor3(ScriptReader& r, float out[3], float gamma);
/// A colour, or an image number followed by a colour; out[3] is set to 0.
int readColorWithCount(ScriptReader& r, int32_t* count, float out[4], float gamma);
int readLevelValue(ScriptReader& r, float* out, float gamma);
int readPosition(ScriptReader& r, float out[2], float divisor);
int readFraction(ScriptReader& r, float* out);
/// The second value becomes the first when it is absent or 0.
int readFractionPair(ScriptReader& r, float out[2]);
/// Up to four coordinates, no frame; returns how many were read and clears the rest.
int readCoords(ScriptReader& r, float out[4], float divisor);
int readCoordsQuiet(ScriptReader& r, float out[4], float divisor);
int readTwoNumbers(ScriptReader& r, float out[2]);
int readOneNumber(ScriptReader& r, float* out);
/// -1 without a message when there is no number; the output is then unchanged.
int readOptionalNumber(ScriptReader& r, float* out);
/// A quoted or bare file name, echoed as read; the stored length plus one, or -1 when it does not
/// fit in \a size - 1 bytes.
int readFileName(ScriptReader& r, char* buffer, int size);

/// 255 x (v / 255)^gamma in double precision, keeping the sign of a negative v.
float gammaConvert(float v, float gamma);

}  // namespace plovane
