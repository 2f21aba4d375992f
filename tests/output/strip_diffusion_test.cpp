// Strip diffusion: the lanes' level formula equals the level table on every float it may see, and
// the lanes give the levels and carried errors of the row-by-row path on hostile values, at every
// vector level.
#include "output/strip_diffusion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "output/output_stage.h"
#include "program/image_settings.h"
#include "support/float_bits.h"
#include "support/test_support.h"

namespace plovane {
namespace {

struct KernelSet {
    VectorLevel level;
    LaneLevels levels;
    const char* name;
};
const KernelSet kSets[] = {
    {VectorLevel::Sse2, laneLevelsSse2, "sse2"},
    {VectorLevel::Avx2, laneLevelsAvx2, "avx2"},
    {VectorLevel::Avx512, laneLevelsAvx512, "avx512"},
};

std::vector<KernelSet> setsThisProcessorRuns() {
    std::vector<KernelSet> sets;
    for (const KernelSet& set : kSets) {
        if (set.level <= processorVectorLevel()) sets.push_back(set);
    }
    return sets;
}

// Compares the lanes' levels with the table on the floats of bit patterns [first, last], all of
// one sign. Returns the number of floats that differ (and reports the first).
uint64_t differencesInRange(const LevelTable& table, const std::vector<KernelSet>& sets,
                            int32_t step, uint32_t first, uint32_t last) {
    constexpr uint32_t kBatch = 4096;
    std::vector<float> values(kBatch);
    std::vector<uint8_t> levels(kBatch);
    std::vector<uint8_t> expected(kBatch);
    uint64_t differences = 0;
    for (uint64_t start = first; start <= last; start += kBatch) {
        const uint32_t count =
            static_cast<uint32_t>(last - start + 1 < kBatch ? last - start + 1 : kBatch);
        for (uint32_t i = 0; i < kBatch; ++i) {
            // The tail of the last batch repeats its last value.
            values[i] = floatOf(static_cast<uint32_t>(start + (i < count ? i : count - 1)));
            expected[i] = static_cast<uint8_t>(table.level(values[i]));
        }
        for (const KernelSet& set : sets) {
            set.levels(values.data(), kBatch, step, levels.data());
            if (std::memcmp(levels.data(), expected.data(), count) == 0) continue;
            for (uint32_t i = 0; i < count; ++i) {
                if (levels[i] == expected[i]) continue;
                if (differences++ == 0) {
                    ADD_FAILURE() << set.name << ", step " << step << ": " << values[i] << " gives "
                                  << int(levels[i]) << ", the table " << int(expected[i]);
                }
            }
        }
    }
    return differences;
}

// Every float from the lowest clamped value to the highest, split among threads.
uint64_t differencesOverTheClampedRange(const LevelTable& table, int32_t step) {
    const std::vector<KernelSet> sets = setsThisProcessorRuns();
    struct Range {
        uint32_t first, last;
    };
    // -0.49 to -0 and +0 to 255.49, as bit patterns.
    const Range ranges[] = {{bitsOf(-0.0f), bitsOf(static_cast<float>(-0.49))},
                            {bitsOf(0.0f), bitsOf(static_cast<float>(255.49))}};
    const unsigned pieces = std::max(4u, std::thread::hardware_concurrency());
    std::vector<uint64_t> found(2 * pieces, 0);
    std::vector<std::thread> threads;
    for (size_t r = 0; r < 2; ++r) {
        const uint64_t length = uint64_t{ranges[r].last} - ranges[r].first + 1;
        for (unsigned p = 0; p < pieces; ++p) {
            const uint32_t first = static_cast<uint32_t>(ranges[r].first + length * p / pieces);
            const uint32_t last =
                static_cast<uint32_t>(ranges[r].first + length * (p + 1) / pieces - 1);
            threads.emplace_back([&, r, p, first, last] {
                found[r * pieces + p] = differencesInRange(table, sets, step, first, last);
            });
        }
    }
    for (std::thread& thread : threads) thread.join();
    uint64_t total = 0;
    for (uint64_t n : found) total += n;
    return total;
}

// The formula replaces the table only on these grids: every power-of-two step without a shift,
// and quantisation off. Each is proven here over every float the clamp lets through.
TEST(StripDiffusion, LevelFormulaEqualsTheTableOnEveryClampedFloat) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Arithmetic only, 2 x 10^10 values: the plain build proves it.
    GTEST_SKIP() << "not under the sanitizers";
#endif
    TestRender t;
    for (int32_t step = 0; step <= 256; step = step == 0 ? 1 : 2 * step) {
        SCOPED_TRACE(step);
        t.settings.quantLevels[0] = step == 0 ? 0.01f : 256.0f / static_cast<float>(step);
        t.settings.quantStep[0] = step == 0 ? 1.0f : static_cast<float>(step);
        t.settings.quantDither[0] = 0.0f;
        ASSERT_EQ(laneGrid(t.settings, 0), step);
        LevelTable table;
        table.build(t.settings, Channel::R);
        EXPECT_EQ(differencesOverTheClampedRange(table, step), 0u);
    }
}

TEST(StripDiffusion, GridsThatKeepTheTable) {
    TestRender t;
    struct Case {
        float levels, step, dither;
    };
    const Case cases[] = {{32, 8, 0.5f}, {24, 256.0f / 24, 0}, {3, 256.0f / 3, 0}, {64, 4, -0.25f}};
    for (const Case& c : cases) {
        t.settings.quantLevels[1] = c.levels;
        t.settings.quantStep[1] = c.step;
        t.settings.quantDither[1] = c.dither;
        EXPECT_EQ(laneGrid(t.settings, 1), -1) << c.levels << " " << c.step << " " << c.dither;
    }
}

// Values that test the clamp, the thresholds and the shares: infinities, huge and tiny values,
// signed zeros, values on and one float beside the levels and the half steps.
float hostileValue(std::mt19937& random) {
    static const float kSpecial[] = {std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::max(),
                                     -std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::denorm_min(),
                                     -std::numeric_limits<float>::denorm_min(),
                                     0.0f,
                                     -0.0f,
                                     static_cast<float>(-0.49),
                                     static_cast<float>(255.49),
                                     255.5f,
                                     256.0f,
                                     -1.0f,
                                     1e30f};
    const uint32_t kind = random() % 4;
    if (kind == 0) return kSpecial[random() % std::size(kSpecial)];
    if (kind == 1) {
        // On or beside a level or a half step of the grids used below.
        const float base = static_cast<float>(random() % 520) * 0.5f;
        switch (random() % 3) {
            case 0:
                return base;
            case 1:
                return std::nextafter(base, -1000.0f);
            default:
                return std::nextafter(base, 1000.0f);
        }
    }
    return std::uniform_real_distribution<float>(-20.0f, 275.0f)(random);
}

struct Picture {
    int32_t width;
    int32_t rows;
};

// Diffuses the strips of a picture of random hostile values at \a level: the levels of every
// pixel, then the error rows left at the end.
std::vector<uint8_t> diffusePicture(OutputStage& stage, VectorLevel level, const Picture& picture,
                                    uint32_t seed, bool withNaN) {
    stage.vectorLevel = level;
    prepareOutputStage(stage, picture.width);
    std::mt19937 random(seed);
    const size_t plane = kStripRows * stripColumns(picture.width);
    std::vector<float> skewed(3 * plane, 0.0f);
    std::vector<uint8_t> levels(3 * plane, 0);
    StripPlanes planes;
    for (size_t c = 0; c < 3; ++c) {
        planes.skewed[c] = skewed.data() + c * plane;
        planes.levels[c] = levels.data() + c * plane;
    }
    std::vector<uint8_t> result;
    for (int32_t first = 0; first < picture.rows; first += kStripRows) {
        const int32_t rows = std::min(kStripRows, picture.rows - first);
        for (int c = 0; c < 3; ++c) {
            for (int32_t r = 0; r < rows; ++r) {
                for (int32_t x = 0; x < picture.width; ++x) {
                    planes.skewed[c][skewedIndex(r, x)] = hostileValue(random);
                }
            }
        }
        if (withNaN) planes.skewed[1][skewedIndex(rows - 1, 0)] = std::nanf("");
        const int32_t firstY = picture.rows - 1 - first;
        diffuseStrip(stage, planes, picture.width, rows, firstY, false, withNaN);
        for (int c = 0; c < 3; ++c) {
            for (int32_t r = 0; r < rows; ++r) {
                for (int32_t x = 0; x < picture.width; ++x) {
                    result.push_back(planes.levels[c][skewedIndex(r, x)]);
                }
            }
        }
    }
    // A partial last strip leaves the carry for a row that never comes.
    if (picture.rows % kStripRows != 0) return result;
    for (const ErrorRows& channel : stage.errorRows) {
        for (int16_t* row : channel.rows) {
            for (int32_t x = 0; x < picture.width; ++x) {
                result.push_back(static_cast<uint8_t>(row[x] & 0xFF));
                result.push_back(static_cast<uint8_t>((row[x] >> 8) & 0xFF));
            }
        }
    }
    return result;
}

// The lanes against the rows, on grids of both kinds in one picture (red 8, green off or
// dithered, blue 1) and error factors up to the lanes' limit.
TEST(StripDiffusion, LanesGiveTheLevelsAndErrorsOfTheRows) {
    const Picture pictures[] = {{1, 1}, {2, 17}, {5, 3}, {33, 40}, {70, 32}, {19, 16}};
    const float factors[] = {-1.0f, 0.0f, 0.5f, 1.0f, 2.5f, 63.5f, -63.5f, 64.0f, 1000.0f};
    uint32_t seed = 1;
    for (bool dithered : {false, true}) {
        for (float om : factors) {
            for (const Picture& picture : pictures) {
                for (bool withNaN : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "width " << picture.width << ", rows " << picture.rows
                                 << ", OM " << om << (dithered ? ", dithered" : "")
                                 << (withNaN ? ", NaN" : ""));
                    TestRender t;
                    t.settings.quantLevels[1] = dithered ? 64.0f : 0.01f;
                    t.settings.quantDither[1] = dithered ? 0.5f : 0.0f;
                    t.settings.quantLevels[2] = 256.0f;
                    t.settings.quantStep[2] = 1.0f;
                    t.settings.valueOM = om - 1;
                    prepareLevelTables(t.stage);
                    ++seed;
                    const std::vector<uint8_t> rows =
                        diffusePicture(t.stage, VectorLevel::Scalar, picture, seed, withNaN);
                    for (const KernelSet& set : setsThisProcessorRuns()) {
                        SCOPED_TRACE(set.name);
                        EXPECT_TRUE(diffusePicture(t.stage, set.level, picture, seed, withNaN) ==
                                    rows);
                    }
                }
            }
        }
    }
}

TEST(StripDiffusion, ALevelTheProcessorLacksFallsToTheHighestItRuns) {
    EXPECT_EQ(usableVectorLevel(VectorLevel::Scalar), VectorLevel::Scalar);
    EXPECT_EQ(usableVectorLevel(VectorLevel::Avx512), processorVectorLevel());
    EXPECT_LE(usableVectorLevel(VectorLevel::Avx2), VectorLevel::Avx2);
}

}  // namespace
}  // namespace plovane
