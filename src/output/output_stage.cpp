// Output stage: error diffusion onto the quantiser's levels, then the output table.
#include "output/output_stage.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/console.h"
#include "base/numeric_cast.h"
#include "base/terminate.h"
#include "program/image_settings.h"

namespace plovane {

namespace {

constexpr float kLowestLevelInput = static_cast<float>(-0.49);    // diffuseError's lower clamp
constexpr float kHighestLevelInput = static_cast<float>(255.49);  // and its upper one

// Floats in their numeric order as integers, so that a search can step over every float.
int32_t orderedKey(float v) {
    int32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return bits >= 0 ? bits : -(bits & 0x7FFFFFFF);
}

float fromOrderedKey(int32_t key) {
    const int32_t bits = key >= 0 ? key : (-key) | static_cast<int32_t>(0x80000000u);
    float v;
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}

// Adds a whole share to a 16-bit entry, wrapping as the 16-bit format does.
inline void addToEntry(int16_t& entry, int32_t whole) {
    entry = static_cast<int16_t>(
        static_cast<uint16_t>(static_cast<uint16_t>(entry) + static_cast<uint16_t>(whole)));
}

// floor(share) for any share: only a huge error factor (OM) needs this path.
inline int32_t floorOfShare(double share) { return truncToInt16Wrapped(floorExact(share)); }

// Every error a quantiser leaves (at most a step, 256) is far below this bound.
constexpr float kSmallError = 16384.0f;
constexpr double kFloorOffset = 1048576.0;  // 2^20

// floor(share) for a share of a small error: |share| < 2^19, and share is a float plus 0.5. Moved
// up by 2^20 the share stays exact unless it lies within 2^-33 below a whole number, which a float
// plus 0.5 of this size never does; truncating the positive sum is then the floor.
inline int32_t floorOfSmallShare(double share) {
    return static_cast<int32_t>(share + kFloorOffset) - static_cast<int32_t>(kFloorOffset);
}

}  // namespace

OutputStage::~OutputStage() { releaseErrorRows(*this); }

void releaseErrorRows(OutputStage& stage) {
    for (ErrorRows& channel : stage.errorRows) {
        std::free(channel.rows[0]);
        std::free(channel.rows[1]);
        channel = ErrorRows{};
    }
}

void prepareErrorRows(OutputStage& stage, int32_t width) {
    // Column x + 1 of the last pixel is written too.
    const int32_t length = (width > 0 ? width : 0) + 2;
    for (ErrorRows& channel : stage.errorRows) {
        if (channel.length >= length) continue;
        for (int16_t*& row : channel.rows) {
            std::free(row);
            row = static_cast<int16_t*>(std::calloc(static_cast<size_t>(length), sizeof(int16_t)));
            if (row == nullptr) {
                consolePrintf(*stage.console, "\nMemory getting failed.\n");
                noteRunError(*stage.console, 0, "Memory getting failed.");
                terminateProgram(*stage.console, 1);
            }
        }
        channel.length = length;
    }
}

void clearErrorRow(OutputStage& stage, int32_t y) {
    const size_t parity = static_cast<size_t>(y & 1);
    for (ErrorRows& channel : stage.errorRows) {
        if (channel.rows[parity] != nullptr) {
            std::memset(channel.rows[parity], 0,
                        static_cast<size_t>(channel.length) * sizeof(int16_t));
        }
    }
}

void clearErrorRow(OutputStage& stage, int channel, int32_t y) {
    ErrorRows& rows = stage.errorRows[channel];
    int16_t* row = rows.rows[y & 1];
    if (row != nullptr) std::memset(row, 0, static_cast<size_t>(rows.length) * sizeof(int16_t));
}

void buildOutputTable(OutputStage& stage) {
    OutputTable& table = stage.outputTable;
    const float gamma = stage.settings->gammaPG;
    if (gamma == 1.0f) {
        for (int i = 0; i < 256; ++i) table.entries[i] = static_cast<int16_t>(i);
        return;
    }
    const float k = 1 / gamma;
    for (int i = 0; i < 256; ++i) {
        const double value = 255.0 * std::pow(double(i) / 255.0, double(k)) + 0.5;
        table.entries[i] = truncToInt16Wrapped(value);
    }
}

void LevelTable::build(const ImageSettings& quantSettings, Channel forChannel) {
    settings = &quantSettings;
    channel = forChannel;
    for (int slot = 0; slot < kSlots; ++slot) {
        const float first = slot == 0 ? kLowestLevelInput : static_cast<float>(slot - 1);
        const float end = slot == 0 ? 0.0f : static_cast<float>(slot);
        const int32_t firstKey = orderedKey(first);
        const int32_t lastKey = orderedKey(end) - 1;
        const int16_t low = quantiser(first);
        const int16_t high = quantiser(fromOrderedKey(lastKey));
        below[slot] = low;
        above[slot] = high;
        direct[slot] = false;
        if (low == high) {
            threshold[slot] = end;
            continue;
        }
        // The first float of the interval whose level is no longer the lowest one.
        int32_t lo = firstKey;
        int32_t hi = lastKey;
        while (lo + 1 < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (quantiser(fromOrderedKey(mid)) == low) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        threshold[slot] = fromOrderedKey(hi);
        // More than two levels in one interval cannot be told by one threshold.
        if (quantiser(threshold[slot]) != high) direct[slot] = true;
    }
}

void prepareLevelTables(OutputStage& stage) {
    for (int c = 0; c < 3; ++c) {
        stage.levelTables[c].build(*stage.settings, static_cast<Channel>(c));
    }
}

void prepareOutputStage(OutputStage& stage, int32_t width) {
    prepareErrorRows(stage, width);
    buildOutputTable(stage);
    prepareLevelTables(stage);
    clearErrorRow(stage, 0);
    clearErrorRow(stage, 1);
}

namespace {

// The steps of diffuseError after the quantiser: the remainder, scaled, spread to the right and
// to the next row, each share floored.
// The four shares of f = e x (OM + 1), each floored: 7, 3, 5 and 1 sixteenths of f x 4 x 16. The
// scaling by 4 is exact, so (f x 4) x 7 rounds as f x 28 does, which keeps one product off the
// chain from pixel to pixel.
template <int32_t (*floorOf)(double)>
inline void spreadShares(int16_t* cur, int16_t* next, float f, int32_t x) {
    addToEntry(cur[x + 1], floorOf(f * 28 + 0.5));
    if (x > 0) addToEntry(next[x - 1], floorOf(f * 12 + 0.5));
    addToEntry(next[x], floorOf(f * 20 + 0.5));
    addToEntry(next[x + 1], floorOf(f * 4 + 0.5));
}

// \a factor is OM + 1.
inline void spreadError(int16_t* cur, int16_t* next, float t, int16_t q, int32_t x, float factor) {
    const float e = t - float(q);
    const float f = e * factor;
    if (std::fabs(f) < kSmallError) {
        spreadShares<floorOfSmallShare>(cur, next, f, x);
    } else {
        spreadShares<floorOfShare>(cur, next, f, x);
    }
    cur[x] = 0;
}

// The value that reaches the quantiser: the pixel plus the error carried to it, clamped.
inline float carriedValue(const int16_t* cur, float v, int32_t x) {
    float t = v + float(cur[x]) / 64;
    if (t < -0.49) t = kLowestLevelInput;
    if (t > 255.49) t = kHighestLevelInput;
    return t;
}

// One channel of one pixel: the value with the error carried to it, onto the table's level; the
// remainder is spread to the neighbours. \a cur and \a next are the error rows of this row and
// of the next one, \a factor is OM + 1.
inline int16_t diffusePixel(const LevelTable& table, int16_t* cur, int16_t* next, float v,
                            int32_t x, float factor) {
    const float t = carriedValue(cur, v, x);
    const int16_t q = table.level(t);
    spreadError(cur, next, t, q, x, factor);
    return q;
}

inline int16_t diffuseChannel(const LevelTable& table, ErrorRows& rows, float v, int32_t x,
                              int32_t y, float factor) {
    return diffusePixel(table, rows.rows[y & 1], rows.rows[(y & 1) ^ 1], v, x, factor);
}

}  // namespace

float diffuseError(const LevelTable& table, ErrorRows& rows, float v, int32_t x, int32_t y,
                   float factor) {
    return float(diffuseChannel(table, rows, v, x, y, factor));
}

void outputPixel(OutputStage& stage, const float rgb[3], int32_t x, int32_t y, uint8_t bgr[3]) {
    const float factor = stage.settings->valueOM + 1;
    for (int c = 0; c < 3; ++c) {
        const int16_t q =
            diffuseChannel(stage.levelTables[c], stage.errorRows[c], rgb[c], x, y, factor);
        // The clamp keeps the level within 0..255; the low byte indexes the table all the same.
        const int16_t entry = stage.outputTable.entries[static_cast<uint8_t>(q & 0xFF)];
        bgr[2 - c] = static_cast<uint8_t>(entry & 0xFF);
    }
}

void storeChannel(OutputStage& stage, const ColorF* colours, int32_t width, int32_t y, int channel,
                  uint8_t* plane, size_t stride) {
    float ColorF::*const value = channel == 0 ? &ColorF::r : channel == 1 ? &ColorF::g : &ColorF::b;
    const LevelTable& table = stage.levelTables[channel];
    ErrorRows& rows = stage.errorRows[channel];
    int16_t* const cur = rows.rows[y & 1];
    int16_t* const next = rows.rows[(y & 1) ^ 1];
    // Held for the row: the settings do not change while a picture is stored.
    const float factor = stage.settings->valueOM + 1;
    const int16_t* const output = stage.outputTable.entries;
    for (int32_t x = 0; x < width; ++x) {
        const int16_t q = diffusePixel(table, cur, next, colours[x].*value, x, factor);
        plane[stride * static_cast<size_t>(x)] =
            static_cast<uint8_t>(output[static_cast<uint8_t>(q & 0xFF)] & 0xFF);
    }
    std::memset(cur, 0, static_cast<size_t>(rows.length) * sizeof(int16_t));
}

}  // namespace plovane
