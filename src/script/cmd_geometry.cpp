// Geometry commands: picture size, positions, centres, frames, scales, aspect, shear, rotations.
#include <cmath>

#include "base/console.h"
#include "base/numeric_cast.h"
#include "engine/op_table.h"
#include "program/image_settings.h"
#include "script/commands.h"
#include "script/compiler.h"
#include "script/param_readers.h"
#include "script/script_reader.h"

namespace plovane {

namespace {

void setLevelScale(Compiler& c, float value) { c.state.levelScale[c.state.level] = value; }

// The frame commands share their reading: optional parentheses around up to four coordinates,
// each echoed as read. Returns the count.
int readFrameValues(Compiler& c, const char* echo, float* p) {
    consolePrintf(c.console, "%s", echo);
    ScriptReader& reader = c.reader;
    reader.skipSeparators();
    if (reader.peek() == '(') reader.next();
    const int n = readCoordsQuiet(c.reader, p, currentScale(c));
    reader.skipSeparators();
    if (reader.peek() == ')') reader.next();
    for (int i = 0; i < n; ++i) consolePrintf(c.console, ",%g", p[i]);
    return n;
}

// AM, AMX, AMY: the scale that fits the input picture into the picture being made.
enum class FitAxis { Both, X, Y };

void compileFit(Compiler& c, const char* echo, FitAxis axis) {
    consolePrintf(c.console, "%s", echo);
    float number = 0.0f;
    if (readOptionalNumber(c.reader, &number) != 0) number = 0.0f;
    const int32_t k = wholeNumberOf(number);
    if (k >= 1) {
        failWithoutLine(c.console, "\nCannot Assign on-memory Image %d (AM%d).\n",
                        static_cast<int>(k), static_cast<int>(k));
    }
    if (k < 0 || !c.settings.inputImageLoaded) return;
    const float inputWidth = static_cast<float>(c.settings.inputWidth);
    const float inputHeight = static_cast<float>(c.settings.inputHeight);
    float ratio;
    if (axis == FitAxis::X) {
        ratio = c.settings.width / inputWidth / c.settings.resizeFactor;
    } else if (axis == FitAxis::Y) {
        ratio = c.settings.height / inputHeight / c.settings.resizeFactor;
    } else {
        const float rx = c.settings.width / inputWidth;
        const float ry = c.settings.height / inputHeight;
        ratio = (rx < ry ? rx : ry) / c.settings.resizeFactor;
    }
    float* p = c.state.params;
    p[0] = ratio;
    appendOp(c, opScaleBy, "", 1, p);
    updateLevelScale(c, ratio);
    consolePrintf(c.console, "%g ", ratio);
}

// CFX [x0,x1] and CFY [y0,y1]: none gives the picture's extent on that axis (its width or
// height), one value an extent about the centre, both measured in picture widths. Equal ends end
// the run with zeroMessage.
void compileFrameAxis(Compiler& c, const char* echo, float ImageSettings::*extentField,
                      OpFn routine, const char* zeroMessage) {
    float* p = c.state.params;
    int n = readFrameValues(c, echo, p);
    const float w = c.settings.width;
    const float extent = c.settings.*extentField;
    if (n == 0) {
        p[0] = -(extent / 2) / w;
        p[1] = (extent / 2) / w;
        n = 2;
    } else if (n == 1) {
        const float given = p[0];
        p[0] = -given / 2;
        p[1] = given / 2;
        n = 2;
    }
    if (p[0] == p[1]) failWithoutLine(c.console, "%s", zeroMessage);
    appendOp(c, routine, "", static_cast<int16_t>(n), p);
}

}  // namespace

// S w,h: the size of the picture to make; an input picture keeps its own size.
void compileSize(Compiler& c) {
    consolePrintf(c.console, " ");
    float* p = c.state.params;
    requireParameters(c.reader, readTwoNumbers(c.reader, p));
    if (!c.settings.inputImageLoaded) {
        c.settings.width = p[0];
        c.settings.height = p[1];
        setLevelScale(c, p[0]);
    }
    consolePrintf(c.console, "%g,%g ", p[0], p[1]);
}

// SF w,h: as S, also in conversion mode.
void compileSizeForced(Compiler& c) {
    consolePrintf(c.console, "F ");
    float* p = c.state.params;
    requireParameters(c.reader, readTwoNumbers(c.reader, p));
    c.settings.width = p[0];
    c.settings.height = p[1];
    setLevelScale(c, p[0]);
    consolePrintf(c.console, "%g,%g ", p[0], p[1]);
}

// SE: with an input picture, width and height change places.
void compileSwapSize(Compiler& c) {
    consolePrintf(c.console, "E ");
    if (!c.settings.inputImageLoaded) return;
    const float width = c.settings.width;
    c.settings.width = c.settings.height;
    c.settings.height = width;
    setLevelScale(c, c.settings.width);
}

void compileSetScale(Compiler& c) {
    consolePrintf(c.console, "S ");
    float* p = c.state.params;
    requireParameters(c.reader, readOneNumber(c.reader, p));
    p[0] = p[0] * c.settings.resizeFactor;
    appendOp(c, opSetScale, "", 1, p);
    setLevelScale(c, p[0]);
    consolePrintf(c.console, "%g ", p[0]);
}

void compileResize(Compiler& c) {
    consolePrintf(c.console, "S ");
    float* p = c.state.params;
    requireParameters(c.reader, readFractionPair(c.reader, p));
    c.settings.width *= p[0];
    c.settings.height *= p[1];
    c.settings.resizeFactor *= p[0];
    updateLevelScale(c, p[0]);
    consolePrintf(c.console, "%g%%,%g%% ", p[0] * 100, p[1] * 100);
}

void compileCentre(Compiler& c) {
    float* p = c.state.params;
    requireParameters(c.reader, readPosition(c.reader, p, currentScale(c)));
    appendOp(c, opCentre, "", 2, p);
    consolePrintf(c.console, " %g,%g ", p[0], p[1]);
}

void compileLightPosition(Compiler& c) {
    consolePrintf(c.console, "P ");
    float* p = c.state.params;
    requireParameters(c.reader, readPosition(c.reader, p, currentScale(c)));
    appendOp(c, opLightPosition, "", 2, p);
    consolePrintf(c.console, "%g,%g ", p[0], p[1]);
}

void compileFrameX(Compiler& c) {
    compileFrameAxis(c, "FX ", &ImageSettings::width, opFrameX, "Frame Width Zero.\n");
}
void compileFrameY(Compiler& c) {
    compileFrameAxis(c, "FY ", &ImageSettings::height, opFrameY, "Frame Height Zero.\n");
}

// CF [x0,y0,x1,y1]: none gives the whole picture, one a square, two a width and a height.
void compileFrame(Compiler& c) {
    float* p = c.state.params;
    const int n = readFrameValues(c, "F ", p);
    const float w = c.settings.width;
    const float h = c.settings.height;
    if (n == 0) {
        p[0] = float(-0.5);
        p[1] = -(h / 2) / w;
        p[2] = float(0.5);
        p[3] = (h / 2) / w;
    } else if (n == 1) {
        const float side = p[0];
        p[0] = -side / 2;
        p[1] = -side / 2;
        p[2] = side / 2;
        p[3] = side / 2;
    } else if (n == 2) {
        const float width = p[0];
        const float height = p[1];
        p[0] = -width / 2;
        p[1] = -height / 2;
        p[2] = width / 2;
        p[3] = height / 2;
    } else if (n == 3) {
        p[3] = 0.0f;
    }
    if (p[2] == p[0]) failWithoutLine(c.console, "Frame Width X Zero.\n");
    if (p[3] == p[1]) failWithoutLine(c.console, "Frame Height Y Zero.\n");
    appendOp(c, opFrame, "", 4, p);
}

void compileScaleBy(Compiler& c) {
    float* p = c.state.params;
    requireParameters(c.reader, readFraction(c.reader, p));
    appendOp(c, opScaleBy, "", 1, p);
    updateLevelScale(c, p[0]);
    consolePrintf(c.console, "%g %% ", p[0] * 100);
}

void compileFitImage(Compiler& c) { compileFit(c, "M ", FitAxis::Both); }
void compileFitImageX(Compiler& c) { compileFit(c, "MX ", FitAxis::X); }
void compileFitImageY(Compiler& c) { compileFit(c, "MY ", FitAxis::Y); }

// R d: the angle in degrees, reduced to one turn, as its cosine and sine.
void compileRotate(Compiler& c) {
    consolePrintf(c.console, " ");
    float degrees = 0.0f;
    requireParameters(c.reader, readOneNumber(c.reader, &degrees));
    ScriptReader& reader = c.reader;
    if (reader.peek() == 0xDF) reader.next();  // a degree mark of the single-byte code page
    reader.skipSeparators();
    if (reader.peek() == ')') reader.next();
    consolePrintf(c.console, "%g ", degrees);
    float t = degrees / 360;
    t = t - std::trunc(t);
    const float a = float(t * 6.28318530718);
    float* p = c.state.params;
    p[0] = float(std::cos(double(a)));
    p[1] = float(std::sin(double(a)));
    appendOp(c, opRotate, "", 2, p);
}

void compileMirrorX(Compiler& c) { compileBareOp(c, "X ", opMirrorX); }
void compileMirrorY(Compiler& c) { compileBareOp(c, "Y ", opMirrorY); }

void compileAspectFromSize(Compiler& c) { compileBareOp(c, "A ", opAspectFromSize); }
void compileAspect(Compiler& c) { compileFractionOp(c, "R ", opAspect, Echo::Percent); }
void compileShear(Compiler& c) { compileFractionOp(c, "A ", opShear, Echo::Percent); }

void compileStoreAS(Compiler& c) {
    float* p = c.state.params;
    p[0] = readNumberOrEnd(c, "S ");
    appendOp(c, opStoreAS, "", 1, p);
    consolePrintf(c.console, "%g ", p[0]);
}

}  // namespace plovane
