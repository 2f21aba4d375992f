// Output stage: the output table, the level tables and the error diffusion.
#include "output/output_stage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bmp/bmp_info.h"
#include "engine/quantiser.h"
#include "program/image_settings.h"
#include "support/test_support.h"

namespace plovane {
namespace {

class OutputStageTest : public RenderTest {};

TEST_F(OutputStageTest, OutputTableFollowsGammaPG) {
    buildOutputTable(t.stage);
    for (int i : {0, 1, 128, 255}) EXPECT_EQ(t.stage.outputTable.entries[i], i);
    t.settings.gammaPG = 2.0f;
    // The table is not tied to the setting, so it has to be built again after the change. A gamma
    // of 2 acts as a square root: 255 x sqrt(128 / 255) is about 180.7, stored as 181, while both
    // ends stay where they are.
    buildOutputTable(t.stage);
    EXPECT_EQ(t.stage.outputTable.entries[0], 0);
    EXPECT_EQ(t.stage.outputTable.entries[128], 181);
    EXPECT_EQ(t.stage.outputTable.entries[255], 255);
}

// Runs a constant value through one channel's diffusion over a few rows; returns the levels.
std::map<int, int> diffuseConstant(OutputStage& stage, float value, int width, int rows) {
    prepareErrorRows(stage, width);
    prepareLevelTables(stage);
    // Both rows must start at zero, or the first row would pick up errors that belong to no pixel.
    clearErrorRow(stage, 0);
    clearErrorRow(stage, 1);
    const float factor = stage.settings->valueOM + 1;
    std::map<int, int> levels;
    // Rows run from the highest y down to 0. The parity of y picks the row being read, and the
    // other one collects the shares for y - 1.
    for (int y = rows - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            ++levels[static_cast<int>(
                diffuseError(stage.levelTables[0], stage.errorRows[0], value, x, y, factor))];
        }
        // The finished row collects the shares for y - 2 next, so whatever was pushed past its
        // last pixel must go first.
        clearErrorRow(stage, y);
    }
    return levels;
}

TEST_F(OutputStageTest, ConstantValueDithersBetweenNeighbouringLevels) {
    const std::map<int, int> levels = diffuseConstant(t.stage, 100.0f, 64, 16);
    // An ASSERT, because the at() calls below throw when a level is missing.
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels.begin()->first, 96);
    EXPECT_EQ(levels.rbegin()->first, 104);
    // The 1024 pixels are weighted by their level. Spreading the error keeps the mean near the
    // input, although no pixel can hold 100 itself.
    const double mean = (96.0 * levels.at(96) + 104.0 * levels.at(104)) / (64 * 16);
    EXPECT_NEAR(mean, 100.0, 0.5);
}

TEST_F(OutputStageTest, ValueOMOfMinusOneSwitchesTheSpreadingOff) {
    t.settings.valueOM = -1.0f;
    const std::map<int, int> levels = diffuseConstant(t.stage, 100.0f, 16, 4);
    // The factor is -1 + 1 = 0, so no pixel passes anything on. Each of the 16 x 4 pixels
    // quantises 100 alone: 12.5 steps of 8 go up to 13, which is 104.
    EXPECT_EQ(levels, (std::map<int, int>{{104, 64}}));
}

TEST_F(OutputStageTest, ErrorRowsFollowThePictureWidth) {
    // Wider than the 2048 entries a fixed row would hold: every column still dithers.
    const std::map<int, int> levels = diffuseConstant(t.stage, 100.0f, 3000, 2);
    EXPECT_EQ(levels.size(), 2u);
    // The last pixel, x = 2999, puts its right share into entry 3000, so a row needs at least 3001
    // entries.
    EXPECT_GE(t.stage.errorRows[0].length, 3001);
}

TEST_F(OutputStageTest, ShareGoesRightAndDown) {
    // With a width of 4, the pixel at x = 1 has a neighbour on each side, so all four shares land
    // inside the picture.
    prepareErrorRows(t.stage, 4);
    prepareLevelTables(t.stage);
    clearErrorRow(t.stage, 0);
    clearErrorRow(t.stage, 1);
    // 100 quantises to 104 (red): the error -4 is spread as -4 x 4 = -16 in 1/64 steps.
    EXPECT_EQ(diffuseError(t.stage.levelTables[0], t.stage.errorRows[0], 100.0f, 1, 1, 1.0f),
              104.0f);
    // The pixel was at y = 1, an odd row, so rows[1] is the current row and rows[0] the next. The
    // four shares add up to -256, which is the whole error of -4 in 1/64 steps.
    const int16_t* cur = t.stage.errorRows[0].rows[1];
    const int16_t* next = t.stage.errorRows[0].rows[0];
    EXPECT_EQ(cur[1], 0);
    EXPECT_EQ(cur[2], -112);  // floor(-16 x 7 + 0.5)
    EXPECT_EQ(next[0], -48);  // x 3
    EXPECT_EQ(next[1], -80);  // x 5
    EXPECT_EQ(next[2], -16);  // x 1
}

// The output stage looks levels up in a step table; it must agree with the quantiser for every
// value the clamp lets through, whatever the settings.
TEST_F(OutputStageTest, LevelTableAgreesWithTheQuantiser) {
    struct Settings {
        float levels;
        float step;
        float dither;
    };
    // Whole and fractional level counts, counts below 1 and above 256, and shifts of either sign
    // up to a huge one.
    const Settings cases[] = {
        {32.0f, 8.0f, 0.0f},        {64.0f, 4.0f, 0.0f},   {32.01f, 256 / 32.01f, 0.0f},
        {2.01f, 256 / 2.01f, 0.0f}, {0.01f, 1.0f, 0.0f},   {300.01f, 1.0f, 0.0f},
        {32.0f, 8.0f, 0.5f},        {64.0f, 4.0f, -3.25f}, {256.01f, 1.0f, 0.3f},
        {7.01f, 256 / 7.01f, 1e9f},
    };
    for (const Settings& c : cases) {
        SCOPED_TRACE(c.levels);
        t.settings.quantLevels[0] = c.levels;
        t.settings.quantStep[0] = c.step;
        t.settings.quantDither[0] = c.dither;
        LevelTable table;
        table.build(t.settings, Channel::R);
        // Mismatches are counted and checked once per case, so a wrong table gives one failure and
        // not thousands.
        int mismatches = 0;
        auto check = [&](float value) {
            // Some thresholds and their neighbours can lie outside the clamp. Such values never
            // reach the table, so a difference there does not count.
            if (value < static_cast<float>(-0.49) || value > static_cast<float>(255.49)) return;
            if (table.level(value) != QuantizeChannel(t.settings, Channel::R, value)) ++mismatches;
        };
        for (int slot = 0; slot < LevelTable::kSlots; ++slot) {
            // A step table can only change its answer at a threshold, so the threshold itself and
            // the nearest float on either side are the values most likely to differ.
            const float threshold = table.threshold[slot];
            check(threshold);
            check(std::nextafter(threshold, -1.0f));
            check(std::nextafter(threshold, 1000.0f));
        }
        // The even sweep, about 14,800 values, would show a step that the quantiser has and the
        // table lacks.
        for (float value = static_cast<float>(-0.49); value <= 255.49f; value += 0.0173f) {
            check(value);
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// The diffusion as its rules read, with the library floor: the output stage must match it entry
// for entry, for small and huge error factors alike.
TEST_F(OutputStageTest, DiffusionMatchesItsPlainFormula) {
    constexpr int kWidth = 37;
    constexpr int kRows = 6;
    // The factor is om + 1, so -1 gives no spreading and the last two give shares far beyond 16
    // bits.
    for (float om : {0.0f, 1.0f, -1.0f, 0.37f, 3e5f, -7e8f}) {
        SCOPED_TRACE(om);
        t.settings.valueOM = om;
        prepareErrorRows(t.stage, kWidth);
        prepareLevelTables(t.stage);
        clearErrorRow(t.stage, 0);
        clearErrorRow(t.stage, 1);
        // The right share of the last pixel goes to entry kWidth, so the rows must be longer than
        // the picture.
        int16_t reference[2][kWidth + 2] = {};
        // Entries wrap modulo 65536: a sum of 40000 is kept as -25536. The floor goes through 64
        // bits because a share at the largest factor does not fit in 32.
        auto add = [](int16_t& entry, double share) {
            entry = static_cast<int16_t>(
                static_cast<uint16_t>(entry) +
                static_cast<uint16_t>(static_cast<int64_t>(std::floor(share))));
        };
        uint32_t seed = 12345;
        int mismatches = 0;
        for (int y = kRows - 1; y >= 0; --y) {
            int16_t* cur = reference[y & 1];
            int16_t* next = reference[(y & 1) ^ 1];
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1103515245u + 12345u;
                // Sixteen bits of the generator give values from -0.3 to just under 255.7, so the
                // upper clamp is reached even without a carried error.
                const float v = static_cast<float>(seed >> 8 & 0xFFFF) / 256.0f - 0.3f;
                // Entries count 1/64 steps: -112 takes 1.75 off the value.
                float carried = v + float(cur[x]) / 64;
                if (carried < -0.49) carried = float(-0.49);
                if (carried > 255.49) carried = float(255.49);
                const int16_t q = QuantizeChannel(t.settings, Channel::R, carried);
                // The error is measured from the clamped value, so what the clamp cuts off is not
                // passed on.
                float e = carried - float(q);
                e = e * (om + 1) * 4;
                add(cur[x + 1], e * 7 + 0.5);
                // The first pixel has no neighbour below left, and its share of 3 is dropped.
                if (x > 0) add(next[x - 1], e * 3 + 0.5);
                add(next[x], e * 5 + 0.5);
                add(next[x + 1], e * 1 + 0.5);
                cur[x] = 0;
                if (diffuseError(t.stage.levelTables[0], t.stage.errorRows[0], v, x, y, om + 1) !=
                    float(q)) {
                    ++mismatches;
                }
            }
            // The next row is complete once the current one ends. Entry kWidth, beyond the last
            // pixel, is compared as well.
            for (int x = 0; x < kWidth + 1; ++x) {
                if (t.stage.errorRows[0].rows[(y & 1) ^ 1][x] != next[x]) ++mismatches;
            }
            clearErrorRow(t.stage, y);
            for (int x = 0; x < kWidth + 2; ++x) cur[x] = 0;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// The channels stored one after the other (one thread, in place) or each into a plane of its own
// (three threads) give the bytes of the pixel-by-pixel stage, row after row, whatever the
// settings: the error a channel carries stays within that channel.
TEST_F(OutputStageTest, ChannelsStoredApartGiveThePixelByPixelBytes) {
    constexpr int kWidth = 23;
    constexpr int kRows = 7;
    // Green gets a grid unlike the other two channels, so levels taken from the wrong channel
    // would change the bytes.
    t.settings.quantLevels[1] = 16.0f;
    t.settings.quantStep[1] = 17.0f;
    t.settings.gammaPG = 1.4f;
    t.settings.valueOM = 0.3f;
    std::vector<ColorF> rows(kWidth * kRows);
    uint32_t seed = 99;
    for (ColorF& colour : rows) {
        for (int c = 0; c < 3; ++c) {
            seed = seed * 1103515245u + 12345u;
            colour[c] = static_cast<float>(seed >> 8 & 0xFFFF) / 256.0f;
        }
    }
    auto storeAll = [&](int way) {
        // Preparing the stage inside the lambda starts each way afresh, so errors left by the
        // first cannot reach the second.
        prepareOutputStage(t.stage, kWidth);
        std::string bytes;
        for (int y = kRows - 1; y >= 0; --y) {
            const ColorF* colours = &rows[static_cast<size_t>(y) * kWidth];
            uint8_t row[3 * kWidth];
            if (way == 0) {
                for (int x = 0; x < kWidth; ++x) {
                    const float rgb[3] = {colours[x].r, colours[x].g, colours[x].b};
                    outputPixel(t.stage, rgb, x, y, row + 3 * x);
                }
                clearErrorRow(t.stage, y);
            } else {
                // Red starts at byte 2 and blue at byte 0, each moving on by 3, which gives the
                // blue, green, red order of a 24-bit BMP row.
                for (int c = 0; c < 3; ++c)
                    storeChannel(t.stage, colours, kWidth, y, c, row + 2 - c, 3);
            }
            bytes.append(reinterpret_cast<const char*>(row), sizeof(row));
        }
        return bytes;
    };
    const std::string pixelByPixel = storeAll(0);
    EXPECT_EQ(storeAll(1), pixelByPixel);
}

}  // namespace
}  // namespace plovane
