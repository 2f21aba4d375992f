// The floor for the three-glow scene: the same picture's work written by hand for this machine
// (built with -O3 -march=native): three Gaussian bells of linear colour added per pixel, clamped,
// raised to 1 / 1.8, diffused onto 32, 64 and 32 levels with the same shares, and written as a
// 24-bit BMP row by row. It is no interpreter: it shows how fast the scene can be on one thread.
//
// Usage: three_glows_floor WIDTH HEIGHT OUTPUT.bmp
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Light {
    float r, g, b;  // linear: 255 x (c / 255)^1.8
    float dx, dy;   // from the centre, in pixels at 640 wide
};

float linear(float c) { return static_cast<float>(255.0 * std::pow(c / 255.0, 1.8)); }

void put32(std::FILE* out, uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, out);
}

void put16(std::FILE* out, uint16_t v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT OUTPUT.bmp\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const float scale = static_cast<float>(width) / 640.0f;
    const Light lights[3] = {{linear(255), linear(40), linear(40), -80, -40},
                             {linear(40), linear(255), linear(40), 80, -40},
                             {linear(60), linear(80), linear(255), 0, 70}};
    const float sigma = 0.1f * static_cast<float>(width);  // 10% of the width
    const float inverseSigma2 = 1.0f / (sigma * sigma);
    const float cx = (static_cast<float>(width) - 1) * 0.5f;
    const float cy = (static_cast<float>(height) - 1) * 0.5f;
    const float steps[3] = {8, 4, 8};

    // A bell of a circle is a bell across times a bell down: one table a light for the columns,
    // one value a light for each row. The output curve is a table of 4097 points, interpolated.
    std::vector<float> across[3];
    for (int k = 0; k < 3; ++k) {
        across[k].resize(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x) {
            const float ex = static_cast<float>(x) - cx - lights[k].dx * scale;
            across[k][static_cast<size_t>(x)] = std::exp(-ex * ex * inverseSigma2);
        }
    }
    constexpr int kCurvePoints = 4096;
    std::vector<float> curve(kCurvePoints + 2);
    for (int i = 0; i <= kCurvePoints + 1; ++i) {
        curve[static_cast<size_t>(i)] = static_cast<float>(
            255.0 * std::pow(std::fmin(i, kCurvePoints) / double(kCurvePoints), 1 / 1.8));
    }
    const int rowBytes = (3 * width + 3) / 4 * 4;
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr) return 1;
    std::fputc('B', out);
    std::fputc('M', out);
    put32(out, static_cast<uint32_t>(rowBytes * height + 54));
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, 24);
    for (int i = 0; i < 6; ++i) put32(out, 0);

    std::vector<float> values(3 * static_cast<size_t>(width));
    std::vector<int32_t> errors[3][2];
    for (auto& channel : errors) {
        for (auto& row : channel) row.assign(static_cast<size_t>(width) + 2, 0);
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(rowBytes), 0);
    for (int y = height - 1; y >= 0; --y) {
        const float py = static_cast<float>(y) - cy;
        float down[3];
        for (int k = 0; k < 3; ++k) {
            const float ey = py - lights[k].dy * scale;
            down[k] = std::exp(-ey * ey * inverseSigma2);
        }
        float* r = values.data();
        float* g = r + width;
        float* b = g + width;
        const float toCurve = kCurvePoints / 255.0f;
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(x);
            const float w0 = across[0][at] * down[0];
            const float w1 = across[1][at] * down[1];
            const float w2 = across[2][at] * down[2];
            const float sum[3] = {lights[0].r * w0 + lights[1].r * w1 + lights[2].r * w2,
                                  lights[0].g * w0 + lights[1].g * w1 + lights[2].g * w2,
                                  lights[0].b * w0 + lights[1].b * w1 + lights[2].b * w2};
            float* outs[3] = {r, g, b};
            for (int c = 0; c < 3; ++c) {
                const float u = std::fmin(sum[c], 255.0f) * toCurve;
                const int i = static_cast<int>(u);
                const float f = u - static_cast<float>(i);
                outs[c][x] =
                    curve[static_cast<size_t>(i)] +
                    f * (curve[static_cast<size_t>(i) + 1] - curve[static_cast<size_t>(i)]);
            }
        }
        // The three channels' chains side by side, so that one's latency hides the others'.
        int32_t* cur[3];
        int32_t* next[3];
        for (int c = 0; c < 3; ++c) {
            cur[c] = errors[c][y & 1].data();
            next[c] = errors[c][(y & 1) ^ 1].data();
        }
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const float step = steps[c];
                const float v = values[static_cast<size_t>(c) * static_cast<size_t>(width) +
                                       static_cast<size_t>(x)];
                float t = v + static_cast<float>(cur[c][x]) / 64;
                t = std::fmin(std::fmax(t, -0.49f), 255.49f);
                int q = static_cast<int>(t / step + 0.5f) * static_cast<int>(step);
                q = q <= step ? 0 : (q > 255 ? 255 : q);
                const float f = (t - static_cast<float>(q)) * 4;
                cur[c][x + 1] += static_cast<int32_t>(std::floor(f * 7 + 0.5f));
                if (x > 0) next[c][x - 1] += static_cast<int32_t>(std::floor(f * 3 + 0.5f));
                next[c][x] += static_cast<int32_t>(std::floor(f * 5 + 0.5f));
                next[c][x + 1] += static_cast<int32_t>(std::floor(f + 0.5f));
                cur[c][x] = 0;
                bytes[3 * static_cast<size_t>(x) + 2 - static_cast<size_t>(c)] =
                    static_cast<uint8_t>(q);
            }
        }
        for (int c = 0; c < 3; ++c) {
            cur[c][width] = 0;
            cur[c][width + 1] = 0;
        }
        std::fwrite(bytes.data(), 1, bytes.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
