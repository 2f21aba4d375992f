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

class OutputStageTest : public testing::Test {
   protected:
    void SetUp() override { resetGlobals(); }
};

TEST_F(OutputStageTest, OutputTableFollowsGammaPG) {
    buildOutputTable();
    for (int i : {0, 1, 128, 255}) EXPECT_EQ(gOutputTable.entries[i], i);
    gImageSettings.gammaPG = 2.0f;
    buildOutputTable();
    EXPECT_EQ(gOutputTable.entries[0], 0);
    EXPECT_EQ(gOutputTable.entries[128], 181);
    EXPECT_EQ(gOutputTable.entries[255], 255);
}

// Runs a constant value through one channel's diffusion over a few rows; returns the levels.
std::map<int, int> diffuseConstant(float value, int width, int rows) {
    prepareErrorRows(width);
    prepareLevelTables();
    clearErrorRow(0);
    clearErrorRow(1);
    std::map<int, int> levels;
    for (int y = rows - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            ++levels[static_cast<int>(diffuseError(gLevelTables[0], gErrorRows[0], value, x, y))];
        }
        clearErrorRow(y);
    }
    return levels;
}

TEST_F(OutputStageTest, ConstantValueDithersBetweenNeighbouringLevels) {
    const std::map<int, int> levels = diffuseConstant(100.0f, 64, 16);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels.begin()->first, 96);
    EXPECT_EQ(levels.rbegin()->first, 104);
    const double mean = (96.0 * levels.at(96) + 104.0 * levels.at(104)) / (64 * 16);
    EXPECT_NEAR(mean, 100.0, 0.5);
}

TEST_F(OutputStageTest, ValueOMOfMinusOneSwitchesTheSpreadingOff) {
    gImageSettings.valueOM = -1.0f;
    const std::map<int, int> levels = diffuseConstant(100.0f, 16, 4);
    EXPECT_EQ(levels, (std::map<int, int>{{104, 64}}));
}

TEST_F(OutputStageTest, ErrorRowsFollowThePictureWidth) {
    // Wider than the 2048 entries a fixed row would hold: every column still dithers.
    const std::map<int, int> levels = diffuseConstant(100.0f, 3000, 2);
    EXPECT_EQ(levels.size(), 2u);
    EXPECT_GE(gErrorRows[0].length, 3001);
}

TEST_F(OutputStageTest, ShareGoesRightAndDown) {
    prepareErrorRows(4);
    prepareLevelTables();
    clearErrorRow(0);
    clearErrorRow(1);
    // 100 quantises to 104 (red): the error -4 is spread as -4 x 4 = -16 in 1/64 steps.
    EXPECT_EQ(diffuseError(gLevelTables[0], gErrorRows[0], 100.0f, 1, 1), 104.0f);
    const int16_t* cur = gErrorRows[0].rows[1];
    const int16_t* next = gErrorRows[0].rows[0];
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
    const Settings cases[] = {
        {32.0f, 8.0f, 0.0f},        {64.0f, 4.0f, 0.0f},   {32.01f, 256 / 32.01f, 0.0f},
        {2.01f, 256 / 2.01f, 0.0f}, {0.01f, 1.0f, 0.0f},   {300.01f, 1.0f, 0.0f},
        {32.0f, 8.0f, 0.5f},        {64.0f, 4.0f, -3.25f}, {256.01f, 1.0f, 0.3f},
        {7.01f, 256 / 7.01f, 1e9f},
    };
    for (const Settings& c : cases) {
        SCOPED_TRACE(c.levels);
        gImageSettings.quantLevels[0] = c.levels;
        gImageSettings.quantStep[0] = c.step;
        gImageSettings.quantDither[0] = c.dither;
        LevelTable table;
        table.build(QuantizeR);
        int mismatches = 0;
        auto check = [&](float t) {
            if (t < static_cast<float>(-0.49) || t > static_cast<float>(255.49)) return;
            if (table.level(t) != QuantizeR(t)) ++mismatches;
        };
        for (int slot = 0; slot < LevelTable::kSlots; ++slot) {
            const float threshold = table.threshold[slot];
            check(threshold);
            check(std::nextafter(threshold, -1.0f));
            check(std::nextafter(threshold, 1000.0f));
        }
        for (float t = static_cast<float>(-0.49); t <= 255.49f; t += 0.0173f) check(t);
        EXPECT_EQ(mismatches, 0);
    }
}

// The diffusion as its rules read, with the library floor: the output stage must match it entry
// for entry, for small and huge error factors alike.
TEST_F(OutputStageTest, DiffusionMatchesItsPlainFormula) {
    constexpr int kWidth = 37;
    constexpr int kRows = 6;
    for (float om : {0.0f, 1.0f, -1.0f, 0.37f, 3e5f, -7e8f}) {
        SCOPED_TRACE(om);
        gImageSettings.valueOM = om;
        prepareErrorRows(kWidth);
        prepareLevelTables();
        clearErrorRow(0);
        clearErrorRow(1);
        int16_t reference[2][kWidth + 2] = {};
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
                const float v = static_cast<float>(seed >> 8 & 0xFFFF) / 256.0f - 0.3f;
                float t = v + float(cur[x]) / 64;
                if (t < -0.49) t = float(-0.49);
                if (t > 255.49) t = float(255.49);
                const int16_t q = QuantizeR(t);
                float e = t - float(q);
                e = e * (om + 1) * 4;
                add(cur[x + 1], e * 7 + 0.5);
                if (x > 0) add(next[x - 1], e * 3 + 0.5);
                add(next[x], e * 5 + 0.5);
                add(next[x + 1], e * 1 + 0.5);
                cur[x] = 0;
                if (diffuseError(gLevelTables[0], gErrorRows[0], v, x, y) != float(q)) ++mismatches;
            }
            for (int x = 0; x < kWidth + 1; ++x) {
                if (gErrorRows[0].rows[(y & 1) ^ 1][x] != next[x]) ++mismatches;
            }
            clearErrorRow(y);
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
    gImageSettings.quantLevels[1] = 16.0f;
    gImageSettings.quantStep[1] = 17.0f;
    gImageSettings.gammaPG = 1.4f;
    gImageSettings.valueOM = 0.3f;
    std::vector<ColorF> rows(kWidth * kRows);
    uint32_t seed = 99;
    for (ColorF& colour : rows) {
        for (int c = 0; c < 3; ++c) {
            seed = seed * 1103515245u + 12345u;
            colour[c] = static_cast<float>(seed >> 8 & 0xFFFF) / 256.0f;
        }
    }
    auto storeAll = [&](int way) {
        prepareOutputStage(kWidth);
        std::string bytes;
        for (int y = kRows - 1; y >= 0; --y) {
            const ColorF* colours = &rows[static_cast<size_t>(y) * kWidth];
            uint8_t row[3 * kWidth];
            if (way == 0) {
                for (int x = 0; x < kWidth; ++x) {
                    const float rgb[3] = {colours[x].r, colours[x].g, colours[x].b};
                    outputPixel(rgb, x, y, row + 3 * x);
                }
                clearErrorRow(y);
            } else {
                for (int c = 0; c < 3; ++c) storeChannel(colours, kWidth, y, c, row + 2 - c, 3);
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
