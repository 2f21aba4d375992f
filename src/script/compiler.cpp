// Script compiler: one pass over the text with echo, comments, blocks, command recognition by
// tables of letters, the restart rule and the end-of-script record.
#include "script/compiler.h"

#include <cstdio>
#include <span>
#include <vector>

#include "base/console.h"
#include "program/op_list.h"
#include "script/commands.h"
#include "script/param_readers.h"
#include "script/script_reader.h"

namespace plovane {

namespace {

// A command word's first letter was just read: it starts one byte before the look-ahead.
void beginSpan(Compiler& c) {
    c.openSpan.offset = c.reader.offset() - 1;
    c.openSpan.line = c.reader.lineNumber();
}

// The command's letters end at the look-ahead; its parameters follow.
void endSpan(Compiler& c) {
    if (c.spans == nullptr) return;
    CommandSpan span = c.openSpan;
    span.length = c.reader.offset() - span.offset;
    c.spans->push_back(span);
}

struct CommandEntry {
    char second;
    char third;  // 0: a two-letter command
    void (*compile)(Compiler& c);
};

// One row per command of a first letter. A three-letter command follows its two-letter one.
// clang-format off
constexpr CommandEntry kFamilyA[] = {
    {'A', 0, compileAspectFromSize},     // AA
    {'C', 0, compileInitialColor},       // AC K
    {'F', 0, compileRefusedImage<'F'>},  // AF
    {'G', 0, compileCloseGamma},         // AG v
    {'L', 0, compileRefusedImage<'L'>},  // AL
    {'M', 0, compileFitImage},           // AM [n]
    {'M', 'X', compileFitImageX},        // AMX [n]
    {'M', 'Y', compileFitImageY},        // AMY [n]
    {'O', 0, compileUnusedNumber},       // AO v
    {'R', 0, compileAspect},             // AR v
    {'S', 0, compileStoreAS},            // AS v
};
constexpr CommandEntry kFamilyB[] = {
    {'C', 0, compileBackground},              // BC K
    {'L', 0, compileBaseColor},               // BL K
    {'P', 0, compileRefusedImageTwoNumbers},  // BP a,b
    {'U', 0, compileAddColor},                // BU K
};
constexpr CommandEntry kFamilyC[] = {
    {'C', 0, compileColorFilter},     // CC K
    {'D', 0, compileLayerDensity},    // CD v
    {'F', 0, compileFrame},           // CF [x0,y0,x1,y1]
    {'F', 'X', compileFrameX},        // CFX [x0,x1]
    {'F', 'Y', compileFrameY},        // CFY [y0,y1]
};
constexpr CommandEntry kFamilyE[] = {
    {'D', 0, compileKeyLayer},        // ED K,t  (EX is the special letter)
};
constexpr CommandEntry kFamilyF[] = {
    {'A', 0, compileFileAssign},      // FA [n] name
    {'B', 0, compileBaseFromInput},   // FB [n]
    {'C', 0, compileFileColor},       // FC [n] K
    {'E', 0, compileFileExtra},       // FE [n]
    {'G', 0, compileFileGamma},       // FG v
    {'I', 0, compileInputLayer},      // FI [n]
    {'L', 0, compileLimitToInput},    // FL [n]
    {'S', 0, compileStoreFS},         // FS v
    {'W', 0, compileStoreFW},         // FW a,b
};
constexpr CommandEntry kFamilyG[] = {
    {'M', 0, compileGeneratingMask},  // GM k
};
constexpr CommandEntry kFamilyI[] = {
    {'A', 0, compileShear},                // IA v
    {'D', 0, compileDistributionInverse},  // ID spec,...
    {'M', 0, compileStoreIM},              // IM v
};
constexpr CommandEntry kFamilyL[] = {
    {'B', 0, compileLimitLower},      // LB K
    {'C', 0, compileLightColor},      // LC K
    {'L', 0, compileLimitUpper},      // LL K
    {'P', 0, compileLightPosition},   // LP x,y
};
constexpr CommandEntry kFamilyM[] = {
    {'L', 0, compileRefusedImageLevel},  // ML v
    {'M', 0, compileMultiplyByLayer},    // MM
    {'R', 0, compileFileMix},            // MR v
};
constexpr CommandEntry kFamilyN[] = {
    {'M', 0, compileMaskByInverse},   // NM
};
constexpr CommandEntry kFamilyO[] = {
    {'G', 0, compileOutputGamma},        // OG v  (OS is the special letter)
    {'M', 0, compileValueOM},            // OM v
    {'W', 0, compileMaskByInverseKeep},  // OW
    {'D', 0, compileDistributionOver},   // OD spec,...
};
constexpr CommandEntry kFamilyP[] = {
    {'G', 0, compileGammaPG},                 // PG v
    {'L', 0, compileUnusedWholeNumber<'L'>},  // PL v
    {'M', 0, compileMaskByLayer},             // PM
    {'Q', 0, compileQuantize},                // PQ
    {'R', 0, compileUnusedWholeNumber<'R'>},  // PR v
};
constexpr CommandEntry kFamilyQ[] = {
    {'D', 0, compileQuantDither},     // QD v
    {'D', 'R', compileQuantDitherR},  // QDR v
    {'D', 'G', compileQuantDitherG},  // QDG v
    {'D', 'B', compileQuantDitherB},  // QDB v
    {'L', 0, compileQuantLevels},     // QL n
    {'L', 'R', compileQuantLevelsR},  // QLR n
    {'L', 'G', compileQuantLevelsG},  // QLG n
    {'L', 'B', compileQuantLevelsB},  // QLB n
};
constexpr CommandEntry kFamilyR[] = {
    {'I', 0, compileReferenceImage},  // RI v
    {'M', 0, compileMaskByInverse},   // RM
    {'D', 0, compileKeyLevel},        // RD K,t
    {'S', 0, compileResize},          // RS fx[,fy]
    {'X', 0, compileMirrorX},         // RX
    {'Y', 0, compileMirrorY},         // RY
};
constexpr CommandEntry kFamilyS[] = {
    {'E', 0, compileSwapSize},        // SE
    {'F', 0, compileSizeForced},      // SF w,h
    {'S', 0, compileSetScale},        // SS v
};
constexpr CommandEntry kFamilyT[] = {
    {'E', 0, compileTestImage},       // TE [n]  (TH is the special letter)
};
constexpr CommandEntry kFamilyU[] = {
    {'C', 0, compileUniColor},        // UC K
};
constexpr CommandEntry kFamilyW[] = {
    {'L', 0, compileWhiteLevel},      // WL K
};

struct CommandFamily {
    std::span<const CommandEntry> entries;
    void (*single)(Compiler& c);      // the one-letter command, run when no second letter matches
    char special;            // E, O, T: a second letter tested before lower case is skipped,
    void (*specialCompile)(Compiler& c);  // in either case
};

// Indexed by first letter - 'A'. Letters without a row (H, J, K, V, X, Y, Z) have no family.
constexpr CommandFamily kFamilies[26] = {
    {kFamilyA, nullptr, 0, nullptr},                              // A
    {kFamilyB, nullptr, 0, nullptr},                              // B
    {kFamilyC, compileCentre, 0, nullptr},                        // C
    {{}, compileDistribution, 0, nullptr},                        // D
    {kFamilyE, nullptr, 'X', compileExtractColor},                // E
    {kFamilyF, nullptr, 0, nullptr},                              // F
    {kFamilyG, compileGamma, 0, nullptr},                         // G
    {{}, nullptr, 0, nullptr},                                    // H
    {kFamilyI, nullptr, 0, nullptr},                              // I
    {{}, nullptr, 0, nullptr},                                    // J
    {{}, nullptr, 0, nullptr},                                    // K
    {kFamilyL, nullptr, 0, nullptr},                              // L
    {kFamilyM, compileScaleBy, 0, nullptr},                       // M
    {kFamilyN, nullptr, 0, nullptr},                              // N
    {kFamilyO, nullptr, 'S', compileRefusedImageOptionalNumber},  // O
    {kFamilyP, nullptr, 0, nullptr},                              // P
    {kFamilyQ, nullptr, 0, nullptr},                              // Q
    {kFamilyR, compileRotate, 0, nullptr},                        // R
    {kFamilyS, compileSize, 0, nullptr},                          // S
    {kFamilyT, nullptr, 'H', compileThreshold},                   // T
    {kFamilyU, nullptr, 0, nullptr},                              // U
    {{}, nullptr, 0, nullptr},                                    // V
    {kFamilyW, nullptr, 0, nullptr},                              // W
    {{}, nullptr, 0, nullptr},                                    // X
    {{}, nullptr, 0, nullptr},                                    // Y
    {{}, nullptr, 0, nullptr},                                    // Z
};
// clang-format on

const CommandFamily* familyOf(int c) {
    if (c < 'A' || c > 'Z') return nullptr;
    const CommandFamily& family = kFamilies[c - 'A'];
    if (family.entries.empty() && family.single == nullptr) return nullptr;
    return &family;
}

// Recognises, within the family of a first letter already read and echoed, the command that the
// following letters name, and runs it.
void runCommand(Compiler& c, const CommandFamily& family) {
    if (family.special != 0) {
        const int look = c.reader.peek();
        if (look == family.special || look == family.special - 'A' + 'a') {
            c.reader.next();
            c.reader.skipLowercase();
            endSpan(c);
            family.specialCompile(c);
            return;
        }
    }
    c.reader.skipLowercase();
    const int second = c.reader.peek();
    c.state.secondChar = second;
    const CommandEntry* match = nullptr;
    for (const CommandEntry& entry : family.entries) {
        if (entry.third == 0 && entry.second == second) {
            match = &entry;
            break;
        }
    }
    if (match == nullptr) {
        if (family.single == nullptr) failSyntax(c);
        endSpan(c);
        family.single(c);
        return;
    }
    c.reader.next();
    c.reader.skipLowercase();
    const int third = c.reader.peek();
    for (const CommandEntry& entry : family.entries) {
        if (entry.second == second && entry.third != 0 && entry.third == third) {
            c.reader.next();
            c.reader.skipLowercase();
            endSpan(c);
            entry.compile(c);
            return;
        }
    }
    endSpan(c);
    match->compile(c);
}

// Everything after the opening slash and asterisk, up to and including the closing pair. A
// double-byte character never takes part in the end test.
void skipBlockComment(Compiler& c) {
    int previous = '*';
    for (;;) {
        const int ch = c.reader.next();
        if (ch == kEndOfFile) return;
        if (c.reader.isLeadByte(ch)) {
            c.reader.next();
            previous = 0;
            continue;
        }
        if (previous == '*' && ch == '/') return;
        previous = ch;
    }
}

// A character of the syntax message: itself when printable, else (a control character, the end of
// the file) its code in hexadecimal.
void describeChar(int c, char (&text)[8]) {
    if (c < 0x20) {
        std::snprintf(text, sizeof(text), "%02Xh ", static_cast<unsigned>(c) & 0xFFFFu);
    } else {
        std::snprintf(text, sizeof(text), "%c", c);
    }
}

void resetForCompile(Compiler& c) {
    CompilerState& state = c.state;
    state.level = 0;
    for (float& scale : state.levelScale) scale = 0.0f;
    for (float& gamma : state.levelGamma) gamma = 0.0f;
    state.levelScale[0] = c.settings.referenceWidth;
    state.levelGamma[0] = 1.8f;
    state.restartState = 0;
    state.referenceFileNumber = 0;
    for (float& p : state.params) p = 0.0f;
    state.secondChar = ' ';
    state.restartRequested = false;
    c.settings.resizeFactor = 1.0f;
    c.settings.outputGamma = 0.0f;
    c.settings.gammaPG = 1.0f;
    c.settings.valueOM = 0.0f;
    c.settings.inputImageRequested = false;
    state.snapshot = c.settings;
}

// The main loop over the opened script.
void compileOpened(Compiler& c, const char* text, size_t size) {
    CompilerState& state = c.state;
    for (;;) {
        const int ch = c.reader.next();
        state.firstChar = ch;
        state.secondChar = ' ';
        if (ch == kEndOfFile) break;
        if (ch == '\'' || ch == '#') {
            c.reader.skipToLineEnd();
            continue;
        }
        if (ch == 0x1A) continue;
        consolePrintf(c.console, "%c", ch);
        if (ch == '\r' || ch == '\n' || ch == ' ' || ch == ';' || ch == '\t') continue;
        if (ch == 0x81 && c.reader.peek() == 0x40) {
            // The full-width space of the double-byte code page.
            c.reader.next();
            continue;
        }
        if (ch == '/') {
            state.secondChar = c.reader.peek();
            if (state.secondChar == '/') {
                c.reader.skipToLineEnd();
                continue;
            }
            if (state.secondChar == '*') {
                c.reader.next();
                skipBlockComment(c);
                continue;
            }
            failSyntax(c);
        }
        if (ch == '{' || ch == '}') {
            beginSpan(c);
            endSpan(c);
            if (ch == '{') {
                compileBlockOpen(c);
            } else {
                compileBlockClose(c);
            }
            continue;
        }
        const CommandFamily* family = familyOf(ch);
        if (family == nullptr) {
            if (ch == '+' || ch == '-' || ch == '.' || (ch >= '0' && ch <= '9')) {
                failAtLine(c.reader, "\nUnexpected Number Description.");
            }
            failSyntax(c);
        }
        beginSpan(c);
        runCommand(c, *family);
        if (state.restartRequested) {
            // Read the script again from its first character: colours read before the first G
            // are then converted with its gamma.
            state.restartRequested = false;
            c.reader.close();
            consolePrintf(c.console, "\nRestart Reading ...\n");
            c.ops.rewind();
            c.reader.open(text, size);
            if (c.spans != nullptr) c.spans->clear();
            state.level = 0;
            state.levelScale[0] = c.settings.referenceWidth;
            c.settings = state.snapshot;
        }
    }
    if (state.level >= 1) failAtLine(c.reader, "\nLevel nest remaining at EOF.");
    if (c.settings.outputGamma == 0.0f) c.settings.outputGamma = state.levelGamma[0];
    c.reader.close();
    consolePrintf(c.console, " \n(%d func.) ", static_cast<int>(c.ops.count()));
    appendOp(c, nullptr, "", 0, nullptr);
}

}  // namespace

namespace ScriptCompiler {

int compile(Compiler& c, const char* text, size_t size) {
    resetForCompile(c);
    c.reader.open(text, size);
    compileOpened(c, text, size);
    return 0;
}

}  // namespace ScriptCompiler

void appendOp(Compiler& c, OpFn routine, const char* name, int16_t paramCount,
              const float* params) {
    c.ops.append(routine, name, paramCount, params);
}

float currentScale(Compiler& c) { return c.state.levelScale[c.state.level]; }

float currentGamma(Compiler& c) { return c.state.levelGamma[c.state.level]; }

void updateLevelScale(Compiler& c, float factor) {
    CompilerState& state = c.state;
    if (state.level == 0) {
        state.levelScale[0] = state.levelScale[0] * factor;
    } else {
        state.levelScale[state.level] = state.levelScale[state.level - 1] * factor;
    }
}

void requestRestart(Compiler& c) { c.state.restartRequested = true; }

void failSyntax(Compiler& c) {
    char first[8];
    char second[8];
    describeChar(c.state.firstChar, first);
    describeChar(c.state.secondChar, second);
    failAtLine(c.reader, "\nSyntax: Unexpected Command or String : %s%s", first, second);
}

namespace {

void printValue(Compiler& c, Echo how, float v) {
    switch (how) {
        case Echo::Plain:
            consolePrintf(c.console, "%g ", v);
            break;
        case Echo::Spaced:
            consolePrintf(c.console, " %g ", v);
            break;
        case Echo::Percent:
            consolePrintf(c.console, "%g%% ", v * 100);
            break;
    }
}

}  // namespace

void compileFractionOp(Compiler& c, const char* echo, OpFn routine, Echo how) {
    consolePrintf(c.console, "%s", echo);
    float* p = c.state.params;
    requireParameters(c.reader, readFraction(c.reader, p));
    appendOp(c, routine, "", 1, p);
    printValue(c, how, p[0]);
}

void compileBareOp(Compiler& c, const char* echo, OpFn routine) {
    consolePrintf(c.console, "%s", echo);
    appendOp(c, routine, "", 0, c.state.params);
}

float readFractionOrEnd(Compiler& c, const char* echo) {
    consolePrintf(c.console, "%s", echo);
    float v = 0.0f;
    requireParameters(c.reader, readFraction(c.reader, &v));
    return v;
}

float readNumberOrEnd(Compiler& c, const char* echo) {
    consolePrintf(c.console, "%s", echo);
    float v = 0.0f;
    requireParameters(c.reader, readOneNumber(c.reader, &v));
    return v;
}

}  // namespace plovane
