// Parameter readers: numbers, colours, fractions, coordinates and file names of the commands.
#include "script/param_readers.h"

#include <cstdlib>

#include "base/console.h"
#include "base/numeric_cast.h"
#include "engine/render_state.h"
#include "script/script_reader.h"

namespace plovane {

namespace {

// Turns the text after a command word into numbers, colours, fractions, coordinates or a file
// name, consuming the script as it goes. Decimal values pass through readNumber, and small helpers
// then apply a percent sign, a divisor or the gamma conversion; hexadecimal colours are built
// digit by digit instead. The reader offers one character of look-ahead and no way back, so every
// choice rests on peek(), and what a failed read has consumed stays consumed. The reader is the
// only state shared between calls.
constexpr int kNumberLimit = 120;  // characters of one number, counted over the whole number

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// End of file also gives -1, since it lies outside all three ranges, so callers can pass peek()
// untested.
int hexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bracket is optional and frameEnd is not told whether one was seen, so "(1,2)", "(1,2" and
// "1,2" read alike. Line breaks count as separators, so a value may stand on a later line than its
// command.
void frameStart(ScriptReader& r) {
    r.skipSeparators();
    if (r.peek() == '(') r.next();
    r.skipSeparators();
}

void frameEnd(ScriptReader& r) {
    r.skipSeparators();
    if (r.peek() == ')') r.next();
}

// Consumes a "%" that follows the number (separators allowed between).
bool takePercent(ScriptReader& r) {
    // These separators stay consumed even when no "%" follows; the caller then stands on the next
    // value or bracket.
    r.skipSeparators();
    if (r.peek() != '%') return false;
    r.next();
    return true;
}

// A number with an optional "%" that makes it n x 2.55.
int readColorValue(ScriptReader& r, float* out) {
    if (readNumber(r, out) != 0) return -1;
    // 100% becomes 255 and 50% becomes 127.5, which puts percentages on the scale of plain colour
    // numbers before any gamma conversion.
    if (takePercent(r)) *out = float(*out * 2.55);
    return 0;
}

// Two hexadecimal digits of one component; \a first tells which message a missing first digit
// gets.
int readHexComponent(ScriptReader& r, float* out, bool first) {
    // Each digit is consumed only once it is recognised. "7F" gives 16 * 7 + 15 = 127.
    const int high = hexValue(r.peek());
    if (high < 0) {
        reportMissingValue(r, first ? "\nNo hex parameter found." : "\nHex parameter too short.");
        return -1;
    }
    r.next();
    const int low = hexValue(r.peek());
    if (low < 0) {
        reportMissingValue(r, "\nHex parameter too short.");
        return -1;
    }
    r.next();
    *out = float(16 * high + low);
    return 0;
}

// After the "#": three components, separators allowed around them.
int readHexColor(ScriptReader& r, float out[3]) {
    r.skipSeparators();
    // "FF8000" and "FF 80 00" give the same colour, but the two digits of one component must
    // touch.
    for (int i = 0; i < 3; ++i) {
        if (readHexComponent(r, &out[i], i == 0) != 0) return -1;
        r.skipSeparators();
    }
    return 0;
}

// The message of a missing value by its place in the list; -1 for the caller to return.
int reportMissing(ScriptReader& r, int index) {
    static const char* const kMissing[] = {"\nNo parameter found.", "\n2nd parameter not found.",
                                           "\n3rd parameter not found.",
                                           "\n4th parameter not found."};
    reportMissingValue(r, "%s", kMissing[index]);
    return -1;
}

// The n-th value of a list, with its message when it is missing.
int readListedColorValue(ScriptReader& r, float* out, int index) {
    r.skipSeparators();
    if (readColorValue(r, out) != 0) return reportMissing(r, index);
    return 0;
}

// A coordinate: n% is a fraction of the unit, a plain number is divided by the divisor.
void scaleCoordinate(ScriptReader& r, float* value, float divisor) {
    // With a divisor of 640, "320" and "50%" both give 0.5; the percent form ignores the divisor.
    if (takePercent(r)) {
        *value = float(*value * 0.01);
    } else {
        *value = *value / divisor;
    }
}

int readCoordsInto(ScriptReader& r, float out[4], float divisor) {
    int count = 0;
    for (; count < 4; ++count) {
        r.skipSeparators();
        // A missing value ends the list instead of failing it: "10,20" returns 2, and the loop
        // below sets the other two places to 0.
        if (readNumber(r, &out[count]) != 0) break;
        scaleCoordinate(r, &out[count], divisor);
    }
    for (int i = count; i < 4; ++i) out[i] = 0.0f;
    return count;
}

}  // namespace

float gammaConvert(float v, float gamma) { return signedPowerDouble(v, gamma); }

int readNumber(ScriptReader& r, float* out) {
    // The loops stop taking digits at 120 characters, but the point, the exponent letter and its
    // sign are taken without that test. The 8 spare bytes hold those three and the terminator.
    char text[kNumberLimit + 8];
    int length = 0;
    bool digits = false;
    auto take = [&]() { text[length++] = static_cast<char>(r.next()); };
    if (r.peek() == '+' || r.peek() == '-') take();
    while (isDigit(r.peek()) && length < kNumberLimit) {
        take();
        digits = true;
    }
    if (r.peek() == '.') {
        take();
        while (isDigit(r.peek()) && length < kNumberLimit) {
            take();
            digits = true;
        }
    }
    // An exponent needs a mantissa digit before it, so a lone "e" is left for the caller. An
    // exponent letter without digits is consumed too, and strtod then reads "2e" as 2.
    if (digits && (r.peek() == 'e' || r.peek() == 'E')) {
        take();
        if (r.peek() == '+' || r.peek() == '-') take();
        while (isDigit(r.peek()) && length < kNumberLimit) take();
    }
    text[length] = '\0';
    // A bare sign or point ends here with the output untouched, which readFractionPair relies on
    // for its preset 0.
    if (!digits) return -1;
    *out = float(std::strtod(text, nullptr));
    return 0;
}

int readListedNumber(ScriptReader& r, float* out, int index) {
    r.skipSeparators();
    if (readNumber(r, out) != 0) return reportMissing(r, index);
    return 0;
}

int readColor3(ScriptReader& r, float out[3], float gamma) {
    frameStart(r);
    if (r.peek() == '#') {
        r.next();
        if (readHexColor(r, out) != 0) return -1;
    } else {
        for (int i = 0; i < 3; ++i) {
            if (readListedColorValue(r, &out[i], i) != 0) return -1;
        }
    }
    frameEnd(r);
    // Conversion waits until the whole colour is read, so after a failure the output may hold some
    // unconverted values.
    for (int i = 0; i < 3; ++i) out[i] = gammaConvert(out[i], gamma);
    return 0;
}

// Decides between a colour and a count with a colour while reading, since the script cannot be
// read twice. A leading "#" or a "%" on the first number means a colour; a "(" or "#" after the
// first number means that number was a count. Otherwise the presence of a fourth number decides.
int readColorWithCount(ScriptReader& r, int32_t* count, float out[4], float gamma) {
    enum class Form { Undecided, Count, Colour };
    Form form = Form::Undecided;
    // Values are gathered in a copy, so a failed read leaves both the count and the colour as the
    // caller had them.
    float v[4] = {out[0], out[1], out[2], out[3]};
    frameStart(r);
    if (r.peek() == '#') {
        r.next();
        if (readHexColor(r, v) != 0) return -1;
        form = Form::Colour;
    } else {
        if (readNumber(r, &v[0]) != 0) return reportMissing(r, 0);
        if (takePercent(r)) {
            v[0] = float(v[0] * 2.55);
            form = Form::Colour;
        }
        r.skipSeparators();
        bool hexAfterCount = false;
        if (r.peek() == '(') {
            r.next();
            if (form != Form::Undecided) {
                reportAtLine(r, "\nParameter confliction.");
                return -1;
            }
            form = Form::Count;
        }
        if (r.peek() == '#') {
            r.next();
            if (form != Form::Undecided) {
                reportAtLine(r, "\nParameter confliction.");
                return -1;
            }
            form = Form::Count;
            r.skipSeparators();
            if (readHexColor(r, &v[1]) != 0) return -1;
            hexAfterCount = true;
        }
        if (!hexAfterCount) {
            if (readListedColorValue(r, &v[1], 1) != 0) return -1;
            if (readListedColorValue(r, &v[2], 2) != 0) return -1;
            r.skipSeparators();
            // Three values such as "255,128,0" end here as a colour, but after a bracket marked
            // the first as a count, the missing fourth is an error.
            if (readNumber(r, &v[3]) != 0) {
                if (form == Form::Count) return reportMissing(r, 3);
                form = Form::Colour;
            } else {
                // Four plain numbers are reported but reading goes on, and the undecided form is
                // then handled as a count: "1,255,0,0" gives count 1 and colour 255,0,0.
                if (form == Form::Undecided) {
                    reportAtLine(r, "\nCannot assure parameter number (3 or 4).");
                }
                if (takePercent(r)) v[3] = float(v[3] * 2.55);
            }
        }
    }
    frameEnd(r);
    if (form == Form::Colour) {
        *count = 0;
    } else {
        *count = wholeNumberOf(v[0]);
        // The colour was read one place late behind the count, so it moves down before the shared
        // gamma step.
        v[0] = v[1];
        v[1] = v[2];
        v[2] = v[3];
    }
    for (int i = 0; i < 3; ++i) out[i] = gammaConvert(v[i], gamma);
    out[3] = 0.0f;
    return 0;
}

int readLevelValue(ScriptReader& r, float* out, float gamma) {
    frameStart(r);
    if (r.peek() == '#') {
        r.next();
        r.skipSeparators();
        if (readHexComponent(r, out, true) != 0) return -1;
    } else if (readColorValue(r, out) != 0) {
        return reportMissing(r, 0);
    }
    frameEnd(r);
    *out = gammaConvert(*out, gamma);
    return 0;
}

int readPosition(ScriptReader& r, float out[2], float divisor) {
    frameStart(r);
    for (int i = 0; i < 2; ++i) {
        if (readListedNumber(r, &out[i], i) != 0) return -1;
        // Scaling has to happen inside the loop, because it also consumes the "%" that stands
        // before the next value.
        scaleCoordinate(r, &out[i], divisor);
    }
    frameEnd(r);
    return 0;
}

int readFraction(ScriptReader& r, float* out) {
    frameStart(r);
    if (readNumber(r, out) != 0) return reportMissing(r, 0);
    if (takePercent(r)) *out = float(*out * 0.01);
    frameEnd(r);
    return 0;
}

int readFractionPair(ScriptReader& r, float out[2]) {
    frameStart(r);
    if (readNumber(r, &out[0]) != 0) return reportMissing(r, 0);
    if (takePercent(r)) out[0] = float(out[0] * 0.01);
    out[1] = 0.0f;
    r.skipSeparators();
    if (readNumber(r, &out[1]) == 0 && takePercent(r)) out[1] = float(out[1] * 0.01);
    frameEnd(r);
    // An explicit 0 cannot be told from an absent value here: "50%" and "50%,0" both give 0.5
    // twice.
    if (out[1] == 0.0f) out[1] = out[0];
    return 0;
}

int readCoords(ScriptReader& r, float out[4], float divisor) {
    const int count = readCoordsInto(r, out, divisor);
    // Unlike the framed readers, this returns 0 rather than -1 when nothing was read, after
    // printing the message.
    if (count == 0) reportMissing(r, 0);
    return count;
}

int readCoordsQuiet(ScriptReader& r, float out[4], float divisor) {
    return readCoordsInto(r, out, divisor);
}

int readTwoNumbers(ScriptReader& r, float out[2]) {
    frameStart(r);
    for (int i = 0; i < 2; ++i) {
        if (readListedNumber(r, &out[i], i) != 0) return -1;
    }
    frameEnd(r);
    return 0;
}

int readOneNumber(ScriptReader& r, float* out) {
    frameStart(r);
    if (readNumber(r, out) != 0) return reportMissing(r, 0);
    frameEnd(r);
    return 0;
}

int readOptionalNumber(ScriptReader& r, float* out) {
    frameStart(r);
    if (readNumber(r, out) != 0) return -1;
    frameEnd(r);
    return 0;
}

// The character that ends the name is consumed and echoed but not stored; the end of the script
// also ends a name, quoted or not. A bare name stops at white space, ";" or a quote, while ",",
// "=" and ":" are skipped before it but kept inside it. An empty name returns 1.
int readFileName(ScriptReader& r, char* buffer, int size) {
    r.skipNameSeparators();
    bool quoted = false;
    if (r.peek() == '"') {
        r.next();
        quoted = true;
    }
    int stored = 0;
    bool secondHalf = false;
    while (r.peek() != kEndOfFile) {
        const int c = r.next();
        consolePrintf(*r.console, "%c", c);
        if (secondHalf) {
            // The byte after a lead byte is stored without any test, so it can neither end the
            // name nor be taken for another lead byte.
            secondHalf = false;
        } else if (r.isLeadByte(c)) {
            secondHalf = true;
        } else if (quoted ? c == '"'
                          : (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x1A ||
                             c == ';' || c == '"')) {
            break;
        }
        // One byte is kept for the terminator: with a size of 8, seven characters fit and the
        // result is 8, while an eighth returns -1 with the first seven stored.
        if (stored >= size - 1) {
            buffer[stored] = '\0';
            return -1;
        }
        buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = '\0';
    return stored + 1;
}

}  // namespace plovane
