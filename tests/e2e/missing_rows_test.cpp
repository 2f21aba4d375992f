// End-to-end: a conversion whose input does not hold its last stored row in full ends with exit
// code 1, at every depth and thread count, as it does for any earlier row.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "bmp/bmp_info.h"
#include "support/bmp_fixtures.h"
#include "support/test_support.h"

namespace plovane {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

constexpr int kWidth = 3;
constexpr int kHeight = 2;
constexpr uint32_t kOutputRowBytes = 12;  // 3 pixels of 3 bytes, filled to 12

// A kWidth x kHeight picture at \a bits bits per pixel, 40-byte header, no compression.
BmpFileSpec pictureAt(uint16_t bits) {
    BmpFileSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.bitsPerPixel = bits;
    if (bits <= 8) {
        for (int i = 0; i < (1 << bits); ++i) {
            const auto v = static_cast<uint8_t>(i * 255 / ((1 << bits) - 1));
            spec.palette.push_back(PaletteEntry{v, uint8_t(255 - v), 40, 0});
        }
    }
    const uint64_t rowBytes = storedRowBytes(kWidth, bits);
    for (uint64_t i = 0; i < rowBytes * kHeight; ++i) {
        spec.pixelData.push_back(static_cast<uint8_t>(0x11 * (i % 7) + 1));
    }
    return spec;
}

struct MissingRowsCase {
    uint16_t bits;
    int threads;
    uint32_t headerSize = 40;  // 12: the OS/2 form, whose copy has 26 header bytes
    bool topDown = false;      // the last stored row is the bottom row
};

void PrintTo(const MissingRowsCase& c, std::ostream* os) {
    *os << c.bits << " bits, " << c.threads << " threads, header " << c.headerSize
        << (c.topDown ? ", top-down" : "");
}

class MissingLastRow : public testing::TestWithParam<MissingRowsCase> {
   protected:
    RunResult convert(const BmpFileSpec& spec) {
        dir_.write("in.bmp", readFileBytes(writeBmpFile(spec)));
        return runPlovane({"fi.txt", "in.bmp"}, dir_.path(),
                          {"PLOVANE_THREADS=" + std::to_string(GetParam().threads)}, 20);
    }
    void SetUp() override { dir_.write("fi.txt", "FI\n"); }
    TempDir dir_;
};

// The whole file converts with exit code 0; without its last stored row, or with that row one
// byte short, the rows read are written (the missing bytes read as 255) and the run ends with 1,
// without a prompt.
TEST_P(MissingLastRow, EndsWithOne) {
    BmpFileSpec spec = pictureAt(GetParam().bits);
    spec.headerSize = GetParam().headerSize;
    if (GetParam().topDown) spec.height = -kHeight;
    const uint32_t outputHeader = spec.headerSize == 12 ? 26 : 54;
    const uint32_t rowBytes = static_cast<uint32_t>(storedRowBytes(kWidth, spec.bitsPerPixel));
    const uint32_t start = headersEnd(spec);
    RunResult result = convert(spec);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    struct Cut {
        const char* what;
        uint32_t size;
    };
    for (const Cut cut : {Cut{"the last row missing", start + rowBytes},
                          Cut{"the last row one byte short", start + 2 * rowBytes - 1}}) {
        SCOPED_TRACE(cut.what);
        spec.truncateAt = cut.size;
        result = convert(spec);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.output, EndsWith("\rLeft    0 lines  "));
        EXPECT_THAT(result.output, Not(HasSubstr("<< Hit any key to quit >>")));
        EXPECT_EQ(readFileBytes(dir_.file("fi.bmp")).size(),
                  outputHeader + kHeight * kOutputRowBytes);
    }
}

std::vector<MissingRowsCase> allCases() {
    std::vector<MissingRowsCase> cases;
    for (const int bits : {1, 2, 4, 8, 16, 24, 32}) {
        for (const int threads : {1, 2, 4}) cases.push_back({static_cast<uint16_t>(bits), threads});
    }
    cases.push_back({24, 1, 12, false});
    cases.push_back({8, 2, 12, false});
    cases.push_back({24, 2, 40, true});
    cases.push_back({1, 4, 40, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(DepthsAndThreads, MissingLastRow, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<MissingRowsCase>& param) {
                             const MissingRowsCase& c = param.param;
                             return std::to_string(c.bits) + "Bits" + std::to_string(c.threads) +
                                    "Threads" + std::to_string(c.headerSize) +
                                    (c.topDown ? "TopDown" : "");
                         });

}  // namespace
}  // namespace plovane
