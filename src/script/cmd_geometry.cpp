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

ImageSettings& settings() { return gImageSettings; }

void setLevelScale(float value) { gCompiler.levelScale[gCompiler.level] = value; }

// The frame commands share their reading: optional parentheses around up to four coordinates,
// each echoed as read. Returns the count.
int readFrameValues(const char* echo, float* p) {
    consolePrintf("%s", echo);
    ScriptReader& reader = gScriptReader;
    reader.skipSeparators();
    if (reader.peek() == '(') reader.next();
    const int n = readCoordsQuiet(p, currentScale());
    reader.skipSeparators();
    if (reader.peek() == ')') reader.next();
    for (int i = 0; i < n; ++i) consolePrintf(",%g", p[i]);
    return n;
}

// AM, AMX, AMY: the scale that fits the input picture into the picture being made.
enum class FitAxis { Both, X, Y };

void compileFit(const char* echo, FitAxis axis) {
    consolePrintf("%s", echo);
    float number = 0.0f;
    if (readOptionalNumber(&number) != 0) number = 0.0f;
    const int32_t k = wholeNumberOf(number);
    if (k >= 1) {
        failWithoutLine("\nCannot Assign on-memory Image %d (AM%d).\n", static_cast<int>(k),
                        static_cast<int>(k));
    }
    if (k < 0 || !settings().inputImageLoaded) return;
    const float inputWidth = static_cast<float>(settings().inputWidth);
    const float inputHeight = static_cast<float>(settings().inputHeight);
    float ratio;
    if (axis == FitAxis::X) {
        ratio = settings().width / inputWidth / settings().resizeFactor;
    } else if (axis == FitAxis::Y) {
        ratio = settings().height / inputHeight / settings().resizeFactor;
    } else {
        const float rx = settings().width / inputWidth;
        const float ry = settings().height / inputHeight;
        ratio = (rx < ry ? rx : ry) / settings().resizeFactor;
    }
    float* p = gCompiler.params;
    p[0] = ratio;
    appendOp(opScaleBy, "", 1, p);
    updateLevelScale(ratio);
    consolePrintf("%g ", ratio);
}

// CFX [x0,x1] and CFY [y0,y1]: none gives the picture's extent on that axis (its width or
// height), one value an extent about the centre, both measured in picture widths. Equal ends end
// the run with zeroMessage.
void compileFrameAxis(const char* echo, float ImageSettings::*extentField, OpFn routine,
                      const char* zeroMessage) {
    float* p = gCompiler.params;
    int n = readFrameValues(echo, p);
    const float w = settings().width;
    const float extent = settings().*extentField;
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
    if (p[0] == p[1]) failWithoutLine("%s", zeroMessage);
    appendOp(routine, "", static_cast<int16_t>(n), p);
}

}  // namespace

// S w,h: the size of the picture to make; an input picture keeps its own size.
void compileSize() {
    consolePrintf(" ");
    float* p = gCompiler.params;
    requireParameters(readTwoNumbers(p));
    if (!settings().inputImageLoaded) {
        settings().width = p[0];
        settings().height = p[1];
        setLevelScale(p[0]);
    }
    consolePrintf("%g,%g ", p[0], p[1]);
}

// SF w,h: as S, also in conversion mode.
void compileSizeForced() {
    consolePrintf("F ");
    float* p = gCompiler.params;
    requireParameters(readTwoNumbers(p));
    settings().width = p[0];
    settings().height = p[1];
    setLevelScale(p[0]);
    consolePrintf("%g,%g ", p[0], p[1]);
}

// SE: with an input picture, width and height change places.
void compileSwapSize() {
    consolePrintf("E ");
    if (!settings().inputImageLoaded) return;
    const float width = settings().width;
    settings().width = settings().height;
    settings().height = width;
    setLevelScale(settings().width);
}

void compileSetScale() {
    consolePrintf("S ");
    float* p = gCompiler.params;
    requireParameters(readOneNumber(p));
    p[0] = p[0] * settings().resizeFactor;
    appendOp(opSetScale, "", 1, p);
    setLevelScale(p[0]);
    consolePrintf("%g ", p[0]);
}

void compileResize() {
    consolePrintf("S ");
    float* p = gCompiler.params;
    requireParameters(readFractionPair(p));
    settings().width *= p[0];
    settings().height *= p[1];
    settings().resizeFactor *= p[0];
    updateLevelScale(p[0]);
    consolePrintf("%g%%,%g%% ", p[0] * 100, p[1] * 100);
}

void compileCentre() {
    float* p = gCompiler.params;
    requireParameters(readPosition(p, currentScale()));
    appendOp(opCentre, "", 2, p);
    consolePrintf(" %g,%g ", p[0], p[1]);
}

void compileLightPosition() {
    consolePrintf("P ");
    float* p = gCompiler.params;
    requireParameters(readPosition(p, currentScale()));
    appendOp(opLightPosition, "", 2, p);
    consolePrintf("%g,%g ", p[0], p[1]);
}

void compileFrameX() {
    compileFrameAxis("FX ", &ImageSettings::width, opFrameX, "Frame Width Zero.\n");
}
void compileFrameY() {
    compileFrameAxis("FY ", &ImageSettings::height, opFrameY, "Frame Height Zero.\n");
}

// CF [x0,y0,x1,y1]: none gives the whole picture, one a square, two a width and a height.
void compileFrame() {
    float* p = gCompiler.params;
    const int n = readFrameValues("F ", p);
    const float w = settings().width;
    const float h = settings().height;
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
    if (p[2] == p[0]) failWithoutLine("Frame Width X Zero.\n");
    if (p[3] == p[1]) failWithoutLine("Frame Height Y Zero.\n");
    appendOp(opFrame, "", 4, p);
}

void compileScaleBy() {
    float* p = gCompiler.params;
    requireParameters(readFraction(p));
    appendOp(opScaleBy, "", 1, p);
    updateLevelScale(p[0]);
    consolePrintf("%g %% ", p[0] * 100);
}

void compileFitImage() { compileFit("M ", FitAxis::Both); }
void compileFitImageX() { compileFit("MX ", FitAxis::X); }
void compileFitImageY() { compileFit("MY ", FitAxis::Y); }

// R d: the angle in degrees, reduced to one turn, as its cosine and sine.
void compileRotate() {
    consolePrintf(" ");
    float degrees = 0.0f;
    requireParameters(readOneNumber(&degrees));
    ScriptReader& reader = gScriptReader;
    if (reader.peek() == 0xDF) reader.next();  // a degree mark of the single-byte code page
    reader.skipSeparators();
    if (reader.peek() == ')') reader.next();
    consolePrintf("%g ", degrees);
    float t = degrees / 360;
    t = t - std::trunc(t);
    const float a = float(t * 6.28318530718);
    float* p = gCompiler.params;
    p[0] = float(std::cos(double(a)));
    p[1] = float(std::sin(double(a)));
    appendOp(opRotate, "", 2, p);
}

void compileMirrorX() { compileBareOp("X ", opMirrorX); }
void compileMirrorY() { compileBareOp("Y ", opMirrorY); }

void compileAspectFromSize() { compileBareOp("A ", opAspectFromSize); }
void compileAspect() { compileFractionOp("R ", opAspect, Echo::Percent); }
void compileShear() { compileFractionOp("A ", opShear, Echo::Percent); }

void compileStoreAS() {
    float* p = gCompiler.params;
    p[0] = readNumberOrEnd("S ");
    appendOp(opStoreAS, "", 1, p);
    consolePrintf("%g ", p[0]);
}

}  // namespace plovane
