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

thread_local constinit CompilerState gCompiler{};

namespace {

thread_local constinit std::vector<CommandSpan>* gSpans = nullptr;
thread_local constinit CommandSpan gOpenSpan{};

ScriptReader& reader() { return gScriptReader; }

// A command word's first letter was just read: it starts one byte before the look-ahead.
void beginSpan() {
    gOpenSpan.offset = reader().offset() - 1;
    gOpenSpan.line = reader().lineNumber();
}

// The command's letters end at the look-ahead; its parameters follow.
void endSpan() {
    if (gSpans == nullptr) return;
    CommandSpan span = gOpenSpan;
    span.length = reader().offset() - span.offset;
    gSpans->push_back(span);
}

struct CommandEntry {
    char second;
    char third;  // 0: a two-letter command
    void (*compile)();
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
    void (*single)();        // the one-letter command, run when no second letter matches
    char special;            // E, O, T: a second letter tested before lower case is skipped,
    void (*specialCompile)();  // in either case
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
void runCommand(const CommandFamily& family) {
    if (family.special != 0) {
        const int look = reader().peek();
        if (look == family.special || look == family.special - 'A' + 'a') {
            reader().next();
            reader().skipLowercase();
            endSpan();
            family.specialCompile();
            return;
        }
    }
    reader().skipLowercase();
    const int second = reader().peek();
    gCompiler.secondChar = second;
    const CommandEntry* match = nullptr;
    for (const CommandEntry& entry : family.entries) {
        if (entry.third == 0 && entry.second == second) {
            match = &entry;
            break;
        }
    }
    if (match == nullptr) {
        if (family.single == nullptr) failSyntax();
        endSpan();
        family.single();
        return;
    }
    reader().next();
    reader().skipLowercase();
    const int third = reader().peek();
    for (const CommandEntry& entry : family.entries) {
        if (entry.second == second && entry.third != 0 && entry.third == third) {
            reader().next();
            reader().skipLowercase();
            endSpan();
            entry.compile();
            return;
        }
    }
    endSpan();
    match->compile();
}

// Everything after the opening slash and asterisk, up to and including the closing pair. A
// double-byte character never takes part in the end test.
void skipBlockComment() {
    int previous = '*';
    for (;;) {
        const int c = reader().next();
        if (c == kEndOfFile) return;
        if (isLeadByte(c)) {
            reader().next();
            previous = 0;
            continue;
        }
        if (previous == '*' && c == '/') return;
        previous = c;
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

void resetForCompile() {
    CompilerState& state = gCompiler;
    state.level = 0;
    for (float& scale : state.levelScale) scale = 0.0f;
    for (float& gamma : state.levelGamma) gamma = 0.0f;
    state.levelScale[0] = gImageSettings.referenceWidth;
    state.levelGamma[0] = 1.8f;
    state.restartState = 0;
    state.referenceFileNumber = 0;
    for (float& p : state.params) p = 0.0f;
    state.secondChar = ' ';
    state.restartRequested = false;
    gImageSettings.resizeFactor = 1.0f;
    gImageSettings.outputGamma = 0.0f;
    gImageSettings.gammaPG = 1.0f;
    gImageSettings.valueOM = 0.0f;
    gImageSettings.inputImageRequested = false;
    state.snapshot = gImageSettings;
}

// The main loop over the opened script.
void compileOpened(const char* text, size_t size) {
    CompilerState& state = gCompiler;
    for (;;) {
        const int c = reader().next();
        state.firstChar = c;
        state.secondChar = ' ';
        if (c == kEndOfFile) break;
        if (c == '\'' || c == '#') {
            reader().skipToLineEnd();
            continue;
        }
        if (c == 0x1A) continue;
        consolePrintf("%c", c);
        if (c == '\r' || c == '\n' || c == ' ' || c == ';' || c == '\t') continue;
        if (c == 0x81 && reader().peek() == 0x40) {
            // The full-width space of the double-byte code page.
            reader().next();
            continue;
        }
        if (c == '/') {
            state.secondChar = reader().peek();
            if (state.secondChar == '/') {
                reader().skipToLineEnd();
                continue;
            }
            if (state.secondChar == '*') {
                reader().next();
                skipBlockComment();
                continue;
            }
            failSyntax();
        }
        if (c == '{' || c == '}') {
            beginSpan();
            endSpan();
            if (c == '{') {
                compileBlockOpen();
            } else {
                compileBlockClose();
            }
            continue;
        }
        const CommandFamily* family = familyOf(c);
        if (family == nullptr) {
            if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) {
                failAtLine("\nUnexpected Number Description.");
            }
            failSyntax();
        }
        beginSpan();
        runCommand(*family);
        if (state.restartRequested) {
            // Read the script again from its first character: colours read before the first G
            // are then converted with its gamma.
            state.restartRequested = false;
            reader().close();
            consolePrintf("\nRestart Reading ...\n");
            gOpList.rewind();
            reader().open(text, size);
            if (gSpans != nullptr) gSpans->clear();
            state.level = 0;
            state.levelScale[0] = gImageSettings.referenceWidth;
            gImageSettings = state.snapshot;
        }
    }
    if (state.level >= 1) failAtLine("\nLevel nest remaining at EOF.");
    if (gImageSettings.outputGamma == 0.0f) gImageSettings.outputGamma = state.levelGamma[0];
    reader().close();
    consolePrintf(" \n(%d func.) ", static_cast<int>(gOpList.count()));
    appendOp(nullptr, "", 0, nullptr);
}

}  // namespace

namespace ScriptCompiler {

int compile(const char* text, size_t size) {
    resetForCompile();
    reader().open(text, size);
    compileOpened(text, size);
    return 0;
}

}  // namespace ScriptCompiler

void setSpanCollector(std::vector<CommandSpan>* spans) { gSpans = spans; }

void resetScriptState(const uint8_t* leadBytes) {
    gScriptReader.close();
    gScriptReader = ScriptReader{};
    gCompiler = CompilerState{};
    setLeadByteTable(leadBytes);
    setSpanCollector(nullptr);
}

void appendOp(OpFn routine, const char* name, int16_t paramCount, const float* params) {
    gOpList.append(routine, name, paramCount, params);
}

float currentScale() { return gCompiler.levelScale[gCompiler.level]; }

float currentGamma() { return gCompiler.levelGamma[gCompiler.level]; }

void updateLevelScale(float factor) {
    CompilerState& state = gCompiler;
    if (state.level == 0) {
        state.levelScale[0] = state.levelScale[0] * factor;
    } else {
        state.levelScale[state.level] = state.levelScale[state.level - 1] * factor;
    }
}

void requestRestart() { gCompiler.restartRequested = true; }

void failSyntax() {
    char first[8];
    char second[8];
    describeChar(gCompiler.firstChar, first);
    describeChar(gCompiler.secondChar, second);
    failAtLine("\nSyntax: Unexpected Command or String : %s%s", first, second);
}

namespace {

void printValue(Echo how, float v) {
    switch (how) {
        case Echo::Plain:
            consolePrintf("%g ", v);
            break;
        case Echo::Spaced:
            consolePrintf(" %g ", v);
            break;
        case Echo::Percent:
            consolePrintf("%g%% ", v * 100);
            break;
    }
}

}  // namespace

void compileFractionOp(const char* echo, OpFn routine, Echo how) {
    consolePrintf("%s", echo);
    float* p = gCompiler.params;
    requireParameters(readFraction(p));
    appendOp(routine, "", 1, p);
    printValue(how, p[0]);
}

void compileBareOp(const char* echo, OpFn routine) {
    consolePrintf("%s", echo);
    appendOp(routine, "", 0, gCompiler.params);
}

float readFractionOrEnd(const char* echo) {
    consolePrintf("%s", echo);
    float v = 0.0f;
    requireParameters(readFraction(&v));
    return v;
}

float readNumberOrEnd(const char* echo) {
    consolePrintf("%s", echo);
    float v = 0.0f;
    requireParameters(readOneNumber(&v));
    return v;
}

}  // namespace plovane
