// Parameter readers: numbers, colours, fractions, coordinates and file names of the commands.
#include "script/param_readers.h"

#include <cstdlib>

#include "base/console.h"
#include "base/numeric_cast.h"
#include "engine/render_state.h"
#include "script/script_reader.h"

namespace plovane {

namespace {

// Turns script characters into floats, colours, coordinates and file names for the command
// routines. The values come from the thread's shared gScriptReader, which has one character of
// look-ahead and cannot step back, so whatever a reader consumes stays consumed even when it
// fails. Most public readers open an optional frame, call readNumber for each value, apply a
// percent or divisor, and close the frame. A missing value passes through reportMissing, which
// prints the message and supplies the -1, while gamma conversion comes last, once the whole colour
// has been read.
constexpr int kNumberLimit = 120;  // characters of one number, counted over the whole number

ScriptReader& reader() { return gScriptReader; }

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Returns -1 for anything that is not a hexadecimal digit, including kEndOfFile, so callers need
// no separate test for the end of the script.
int hexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bracket is optional, and whether one was taken is not remembered. Line breaks count as
// separators, so a value may stand on a later line than its command.
void frameStart() {
    reader().skipSeparators();
    if (reader().peek() == '(') reader().next();
    reader().skipSeparators();
}

// Takes a ")" even when frameStart found no "(", since the two are not matched. The failure paths
// of the readers return before reaching this call.
void frameEnd() {
    reader().skipSeparators();
    if (reader().peek() == ')') reader().next();
}

// Consumes a "%" that follows the number (separators allowed between).
bool takePercent() {
    // These separators stay consumed when no "%" follows, so a later skipSeparators call may find
    // nothing left to skip.
    reader().skipSeparators();
    if (reader().peek() != '%') return false;
    reader().next();
    return true;
}

// A number with an optional "%" that makes it n x 2.55.
int readColorValue(float* out) {
    if (readNumber(out) != 0) return -1;
    // 100% becomes 255 and 50% becomes 127.5, which puts percentages on the same scale as plain
    // and hexadecimal components.
    if (takePercent()) *out = float(*out * 2.55);
    return 0;
}

// Two hexadecimal digits of one component; \a first tells which message a missing first digit
// gets.
int readHexComponent(float* out, bool first) {
    // Both digits are required: "8F" gives 16 * 8 + 15 = 143, while "8" followed by a separator
    // fails as too short.
    const int high = hexValue(reader().peek());
    if (high < 0) {
        reportMissingValue(first ? "\nNo hex parameter found." : "\nHex parameter too short.");
        return -1;
    }
    reader().next();
    const int low = hexValue(reader().peek());
    if (low < 0) {
        reportMissingValue("\nHex parameter too short.");
        return -1;
    }
    reader().next();
    *out = float(16 * high + low);
    return 0;
}

// After the "#": three components, separators allowed around them.
int readHexColor(float out[3]) {
    reader().skipSeparators();
    // Separators are skipped between components but not inside one, so "FF 80 00" reads as 255,
    // 128, 0 and "F F8000" fails on its first component.
    for (int i = 0; i < 3; ++i) {
        if (readHexComponent(&out[i], i == 0) != 0) return -1;
        reader().skipSeparators();
    }
    return 0;
}

// The message of a missing value by its place in the list; -1 for the caller to return.
int reportMissing(int index) {
    // Indexed directly by the place in the list, so callers must pass 0 to 3.
    static const char* const kMissing[] = {"\nNo parameter found.", "\n2nd parameter not found.",
                                           "\n3rd parameter not found.",
                                           "\n4th parameter not found."};
    reportMissingValue("%s", kMissing[index]);
    return -1;
}

// The n-th value of a list, with its message when it is missing.
int readListedColorValue(float* out, int index) {
    reader().skipSeparators();
    if (readColorValue(out) != 0) return reportMissing(index);
    return 0;
}

// A coordinate: n% is a fraction of the unit, a plain number is divided by the divisor.
void scaleCoordinate(float* value, float divisor) {
    if (takePercent()) {
        *value = float(*value * 0.01);
    } else {
        *value = *value / divisor;
    }
}

// Stops at the first place without a number and reports nothing, leaving the message to
// readCoords. With a divisor of 200, "10,50%" gives 0.05, 0.5, 0, 0 and returns 2.
int readCoordsInto(float out[4], float divisor) {
    int count = 0;
    for (; count < 4; ++count) {
        reader().skipSeparators();
        if (readNumber(&out[count]) != 0) break;
        scaleCoordinate(&out[count], divisor);
    }
    for (int i = count; i < 4; ++i) out[i] = 0.0f;
    return count;
}

}  // namespace

float gammaConvert(float v, float gamma) { return signedPowerDouble(v, gamma); }

int readNumber(float* out) {
    // The digit loops stop at the limit, but a point, an "e" and an exponent sign can each still
    // be added after it. The 8 spare bytes hold those three and the terminator.
    char text[kNumberLimit + 8];
    int length = 0;
    bool digits = false;
    auto take = [&]() { text[length++] = static_cast<char>(reader().next()); };
    // A sign or point is consumed before it is known whether a digit follows. A lone "-" therefore
    // returns -1 with the output unchanged but the reader moved on.
    if (reader().peek() == '+' || reader().peek() == '-') take();
    while (isDigit(reader().peek()) && length < kNumberLimit) {
        take();
        digits = true;
    }
    if (reader().peek() == '.') {
        take();
        while (isDigit(reader().peek()) && length < kNumberLimit) {
            take();
            digits = true;
        }
    }
    // An exponent is looked for only after a digit, so a word starting with "e" is not taken for a
    // number. Once the "e" is taken it is gone: "5e" yields 5, because strtod ignores an
    // incomplete exponent.
    if (digits && (reader().peek() == 'e' || reader().peek() == 'E')) {
        take();
        if (reader().peek() == '+' || reader().peek() == '-') take();
        while (isDigit(reader().peek()) && length < kNumberLimit) take();
    }
    text[length] = '\0';
    if (!digits) return -1;
    *out = float(std::strtod(text, nullptr));
    return 0;
}

int readListedNumber(float* out, int index) {
    reader().skipSeparators();
    if (readNumber(out) != 0) return reportMissing(index);
    return 0;
}

// Components are written straight into the output, so a failure at the second or third value
// leaves the earlier ones there, not yet gamma-converted.
int readColor3(float out[3], float gamma) {
    frameStart();
    if (reader().peek() == '#') {
        reader().next();
        if (readHexColor(out) != 0) return -1;
    } else {
        for (int i = 0; i < 3; ++i) {
            if (readListedColorValue(&out[i], i) != 0) return -1;
        }
    }
    frameEnd();
    for (int i = 0; i < 3; ++i) out[i] = gammaConvert(out[i], gamma);
    return 0;
}

// Tells a colour from a number plus a colour while reading, since there is no way back.
// "2(255,0,0)" and "2#FF0000" give count 2 and red; "255,0,0" gives count 0 and red.
int readColorWithCount(int32_t* count, float out[4], float gamma) {
    enum class Form { Undecided, Count, Colour };
    Form form = Form::Undecided;
    // Working on a copy keeps the caller's colour and count untouched on every failure path.
    float v[4] = {out[0], out[1], out[2], out[3]};
    frameStart();
    if (reader().peek() == '#') {
        reader().next();
        if (readHexColor(v) != 0) return -1;
        form = Form::Colour;
    } else {
        if (readNumber(&v[0]) != 0) return reportMissing(0);
        // A percentage cannot be an image number, so it settles the form as a colour; a "(" or "#"
        // after it is then a conflict.
        if (takePercent()) {
            v[0] = float(v[0] * 2.55);
            form = Form::Colour;
        }
        reader().skipSeparators();
        bool hexAfterCount = false;
        if (reader().peek() == '(') {
            reader().next();
            if (form != Form::Undecided) {
                reportAtLine("\nParameter confliction.");
                return -1;
            }
            form = Form::Count;
        }
        // After "2(" the form is already Count, so a "#" inside that bracket is reported as a
        // conflict too.
        if (reader().peek() == '#') {
            reader().next();
            if (form != Form::Undecided) {
                reportAtLine("\nParameter confliction.");
                return -1;
            }
            form = Form::Count;
            reader().skipSeparators();
            if (readHexColor(&v[1]) != 0) return -1;
            hexAfterCount = true;
        }
        if (!hexAfterCount) {
            if (readListedColorValue(&v[1], 1) != 0) return -1;
            if (readListedColorValue(&v[2], 2) != 0) return -1;
            reader().skipSeparators();
            // A missing fourth value is an error only when a count was recognised; otherwise three
            // values are a complete colour. Hence readNumber is called directly, without the
            // message of readListedColorValue.
            if (readNumber(&v[3]) != 0) {
                if (form == Form::Count) return reportMissing(3);
                form = Form::Colour;
            } else {
                // Four plain values such as "1,255,0,0" only draw this message. Reading goes on
                // and they are taken as count 1 followed by the colour 255, 0, 0.
                if (form == Form::Undecided) {
                    reportAtLine("\nCannot assure parameter number (3 or 4).");
                }
                if (takePercent()) v[3] = float(v[3] * 2.55);
            }
        }
    }
    frameEnd();
    if (form == Form::Colour) {
        *count = 0;
    } else {
        *count = wholeNumberOf(v[0]);
        // The count occupied v[0], so the colour moves down one place to let both forms share the
        // conversion below.
        v[0] = v[1];
        v[1] = v[2];
        v[2] = v[3];
    }
    for (int i = 0; i < 3; ++i) out[i] = gammaConvert(v[i], gamma);
    out[3] = 0.0f;
    return 0;
}

// A single component instead of three: "#80" gives 128 and "50%" gives 127.5, before gamma.
int readLevelValue(float* out, float gamma) {
    frameStart();
    if (reader().peek() == '#') {
        reader().next();
        reader().skipSeparators();
        if (readHexComponent(out, true) != 0) return -1;
    } else if (readColorValue(out) != 0) {
        return reportMissing(0);
    }
    frameEnd();
    *out = gammaConvert(*out, gamma);
    return 0;
}

int readPosition(float out[2], float divisor) {
    frameStart();
    for (int i = 0; i < 2; ++i) {
        if (readListedNumber(&out[i], i) != 0) return -1;
        scaleCoordinate(&out[i], divisor);
    }
    frameEnd();
    return 0;
}

int readFraction(float* out) {
    frameStart();
    if (readNumber(out) != 0) return reportMissing(0);
    if (takePercent()) *out = float(*out * 0.01);
    frameEnd();
    return 0;
}

// "(50%)" gives 0.5 twice, and "50%,20%" gives 0.5 and 0.2. An explicit second 0 cannot be told
// from an absent one.
int readFractionPair(float out[2]) {
    frameStart();
    if (readNumber(&out[0]) != 0) return reportMissing(0);
    if (takePercent()) out[0] = float(out[0] * 0.01);
    out[1] = 0.0f;
    reader().skipSeparators();
    if (readNumber(&out[1]) == 0 && takePercent()) out[1] = float(out[1] * 0.01);
    frameEnd();
    if (out[1] == 0.0f) out[1] = out[0];
    return 0;
}

int readCoords(float out[4], float divisor) {
    const int count = readCoordsInto(out, divisor);
    if (count == 0) reportMissing(0);
    return count;
}

int readCoordsQuiet(float out[4], float divisor) { return readCoordsInto(out, divisor); }

int readTwoNumbers(float out[2]) {
    frameStart();
    for (int i = 0; i < 2; ++i) {
        if (readListedNumber(&out[i], i) != 0) return -1;
    }
    frameEnd();
    return 0;
}

int readOneNumber(float* out) {
    frameStart();
    if (readNumber(out) != 0) return reportMissing(0);
    frameEnd();
    return 0;
}

// Only the number is left unchanged on failure; separators and an opening bracket have already
// been consumed.
int readOptionalNumber(float* out) {
    frameStart();
    if (readNumber(out) != 0) return -1;
    frameEnd();
    return 0;
}

// Needs a size of at least 1 for the terminator. With size 4, "abc" returns 4, while "abcd"
// returns -1 with "abc" stored. An empty name returns 1, so the result alone shows success, not a
// non-empty name.
int readFileName(char* buffer, int size) {
    reader().skipNameSeparators();
    bool quoted = false;
    if (reader().peek() == '"') {
        reader().next();
        quoted = true;
    }
    int stored = 0;
    bool secondHalf = false;
    while (reader().peek() != kEndOfFile) {
        const int c = reader().next();
        consolePrintf("%c", c);
        // The byte after a lead byte is stored untested, so it can neither end the name nor be
        // taken for another lead byte.
        if (secondHalf) {
            secondHalf = false;
        } else if (isLeadByte(c)) {
            secondHalf = true;
        } else if (quoted ? c == '"'
                          : (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x1A ||
                             c == ';' || c == '"')) {
            // The ending character has been consumed and echoed by now, but is not stored.
            break;
        }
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
