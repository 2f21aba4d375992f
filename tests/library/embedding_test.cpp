// The C interface as an embedding program uses it: the structures' sizes, the cancel flag set
// from another thread, pixels in and out, and a PNG file out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "codec/png_codec.h"
#include "plovane.h"
#include "support/test_support.h"

namespace plovane {
namespace {

using testing::HasSubstr;

struct Rendered {
    int code = -1;
    std::string file;
    bool hasFile = false;
    std::string console;
    std::string errorMessage;
    std::vector<uint8_t> pixels;  // RGB, top row first
    plovane_image image{};
    size_t structSize = 0;
};

Rendered render(const plovane_request& request) {
    plovane_result result;
    Rendered out;
    out.code = plovane_render(&request, &result);
    out.structSize = result.struct_size;
    out.hasFile = result.bmp != nullptr;
    if (result.bmp != nullptr) {
        out.file.assign(reinterpret_cast<char*>(result.bmp), result.bmp_size);
    }
    if (result.console != nullptr) out.console.assign(result.console, result.console_size);
    if (result.error_message != nullptr) out.errorMessage = result.error_message;
    out.image = result.pixels;
    if (result.pixels.data != nullptr) {
        const auto* rows = static_cast<const uint8_t*>(result.pixels.data);
        out.pixels.assign(rows, rows + result.pixels.stride * size_t(result.pixels.height));
    }
    plovane_result_free(&result);
    return out;
}

plovane_request scriptRequest(const std::string& script) {
    plovane_request request;
    plovane_request_init(&request);
    request.script = script.data();
    request.script_size = script.size();
    request.script_name = "s.txt";
    request.threads = 2;
    return request;
}

// The pixels of a bottom-up 24-bit BMP with a 40-byte header, RGB, top row first.
std::vector<uint8_t> pixelsOfBmp(const std::string& bmp, int width, int height) {
    const size_t rowBytes = (3 * size_t(width) + 3) / 4 * 4;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        const size_t row = 54 + size_t(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            for (size_t c : {2, 1, 0}) rgb.push_back(uint8_t(bmp[row + 3 * size_t(x) + c]));
        }
    }
    return rgb;
}

const std::string kGlow = "S 37,21\nBC 8,12,40\nLC 255,190,110\nD G2C,12%\n";

TEST(Embedding, RequestsAreReadAsFarAsTheirSize) {
    // Set up with {0}: refused, and it says why.
    plovane_request zero{};
    zero.script = kGlow.data();
    zero.script_size = kGlow.size();
    Rendered r = render(zero);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.errorMessage,
              "The request's struct_size is 0: set it up with plovane_request_init.");
    EXPECT_EQ(r.console, "\n" + r.errorMessage + "\n");
    EXPECT_FALSE(r.hasFile);
    EXPECT_EQ(r.structSize, sizeof(plovane_result));

    // A request from a header that ends before the pixels: what lies beyond is not read.
    const Rendered whole = render(scriptRequest(kGlow));
    plovane_request older = scriptRequest(kGlow);
    older.struct_size = offsetof(plovane_request, input_image);
    std::memset(&older.input_image, 0xa5, sizeof older - older.struct_size);
    r = render(older);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.file, whole.file);
    EXPECT_TRUE(r.pixels.empty());
    EXPECT_EQ(r.structSize, sizeof(plovane_result));
}

TEST(Embedding, PixelsOutAreTheBmpsPixelsWithOrWithoutIt) {
    const Rendered bmp = render(scriptRequest(kGlow));
    const std::vector<uint8_t> expected = pixelsOfBmp(bmp.file, 37, 21);
    for (int format : {PLOVANE_FILE_BMP, PLOVANE_FILE_NONE}) {
        SCOPED_TRACE(format);
        plovane_request request = scriptRequest(kGlow);
        request.want_pixels = 1;
        request.file_format = format;
        const Rendered r = render(request);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.image.format, PLOVANE_RGB8);
        EXPECT_EQ(r.image.width, 37);
        EXPECT_EQ(r.image.height, 21);
        EXPECT_EQ(r.image.stride, 37u * 3);
        EXPECT_EQ(r.pixels, expected);
        EXPECT_EQ(r.hasFile, format == PLOVANE_FILE_BMP);
        if (format == PLOVANE_FILE_BMP) {
            EXPECT_EQ(r.file, bmp.file);
        }
        EXPECT_EQ(r.console, bmp.console);
    }
    // A failed render has no pixels.
    const std::string brokenScript = "S 4,4\nLC 1,2\n";
    plovane_request broken = scriptRequest(brokenScript);
    broken.want_pixels = 1;
    EXPECT_TRUE(render(broken).pixels.empty());
}

// The PNG is the file the program writes, its console the program's, for a new picture and a
// conversion alike.
// Each file the library makes is the file the program writes with the same format and options,
// for a new picture and for conversions (a photo's profile and EXIF carried, turned upright).
TEST(Embedding, FilesOutAreTheProgramsFiles) {
    const std::string pictures = std::string(PLOVANE_SOURCE_DIR) + "/tests/fixtures/pictures/";
    const std::string sample =
        readFileBytes(std::string(PLOVANE_SOURCE_DIR) + "/examples/convert/sample.bmp");
    const std::string photo = readFileBytes(pictures + "orientation-6.jpg");
    const std::string tint = "FI\nCC 255,200,150\n";
    struct Case {
        const char* name;
        int format;
        int quality;
        bool lossless;
        std::vector<std::string> flags;  // the program's options for the same file
    };
    const Case cases[] = {
        {"PNG", PLOVANE_FILE_PNG, 0, false, {"-o", "s.png"}},
        {"JPEG", PLOVANE_FILE_JPEG, 0, false, {"-o", "s.jpg"}},
        {"JPEG at 70", PLOVANE_FILE_JPEG, 70, false, {"--quality", "70", "-o", "s.jpg"}},
        {"WebP", PLOVANE_FILE_WEBP, 0, false, {"-o", "s.webp"}},
        {"lossless WebP", PLOVANE_FILE_WEBP, 0, true, {"--lossless", "-o", "s.webp"}},
    };
    struct Input {
        const std::string* script;
        const std::string* picture;  // nullptr: a new picture
        const char* pictureName;
    };
    for (const Input& in : {Input{&kGlow, nullptr, ""}, Input{&tint, &sample, "p.bmp"},
                            Input{&tint, &photo, "p.jpg"}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " of " + (in.picture ? in.pictureName : "a script"));
            TempDir dir;
            dir.write("s.txt", *in.script);
            std::vector<std::string> args = {"s.txt"};
            if (in.picture != nullptr) {
                dir.write(in.pictureName, *in.picture);
                args.push_back(in.pictureName);
            }
            args.insert(args.end(), c.flags.begin(), c.flags.end());
            const RunResult program = runPlovane(args, dir.path());
            ASSERT_EQ(program.exitCode, 0) << program.output;
            plovane_request request = scriptRequest(*in.script);
            request.file_format = c.format;
            request.file_quality = c.quality;
            request.file_lossless = c.lossless ? 1 : 0;
            if (in.picture != nullptr) {
                request.input = reinterpret_cast<const unsigned char*>(in.picture->data());
                request.input_size = in.picture->size();
                request.input_name = in.pictureName;
            }
            const Rendered r = render(request);
            EXPECT_EQ(r.code, 0);
            EXPECT_EQ(r.file, readFileBytes(dir.file(c.flags.back())));
            EXPECT_EQ(r.console, program.output);
        }
    }
    plovane_request request = scriptRequest(kGlow);
    request.file_format = PLOVANE_FILE_JPEG;
    request.file_quality = 101;
    const Rendered r = render(request);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.errorMessage, "The request's file_quality is not from 1 to 100 (or 0 for 92).");
}

// A caller's pixels in each format convert as the program converts a PNG of the same pixels;
// the rows may lie further apart than their width.
TEST(Embedding, PixelsInAreSeenAsAPngOfThePixels) {
    const std::string fixtures = std::string(PLOVANE_SOURCE_DIR) + "/tests/fixtures/pictures/";
    const std::string script = "QL 256\nFI\nCC 255,200,150\n";
    struct Case {
        const char* name;
        int format;
        int channels;
        int bytes;
        const char* sizeLine;
    };
    for (const Case& c : {Case{"rgb-8", PLOVANE_RGB8, 3, 1, "size(13,9) 24-bit pixels \n"},
                          Case{"rgba-8", PLOVANE_RGBA8, 4, 1, "size(13,9) 32-bit pixels \n"},
                          Case{"rgb-16", PLOVANE_RGB16, 3, 2, "size(13,9) 48-bit pixels \n"},
                          Case{"rgba-16", PLOVANE_RGBA16, 4, 2, "size(13,9) 64-bit pixels \n"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("t.txt", script);
        dir.write("in.png", readFileBytes(fixtures + c.name + ".png"));
        const RunResult program = runPlovane({"t.txt", "in.png"}, dir.path());
        ASSERT_EQ(program.exitCode, 0) << program.output;

        // The fixture's raw RGBA (16-bit channels big-endian) in the requested format, each row
        // followed by 5 bytes that are no pixel.
        const std::string rgba = readFileBytes(fixtures + c.name + ".rgba");
        const size_t stride = 13 * size_t(c.channels * c.bytes) + 5;
        std::vector<uint8_t> data(stride * 9, 0x5a);
        for (size_t y = 0; y < 9; ++y) {
            for (size_t x = 0; x < 13; ++x) {
                for (size_t ch = 0; ch < size_t(c.channels); ++ch) {
                    uint8_t* to =
                        data.data() + y * stride + (x * size_t(c.channels) + ch) * size_t(c.bytes);
                    const size_t from = ((y * 13 + x) * 4 + ch) * size_t(c.bytes);
                    if (c.bytes == 1) {
                        *to = uint8_t(rgba[from]);
                    } else {
                        const uint16_t value =
                            uint16_t(uint8_t(rgba[from]) << 8 | uint8_t(rgba[from + 1]));
                        std::memcpy(to, &value, 2);
                    }
                }
            }
        }
        const plovane_image image{data.data(), 13, 9, stride, c.format};
        plovane_request request = scriptRequest(script);
        request.script_name = "t.txt";
        request.input_image = &image;
        request.input_name = "in.png";
        const Rendered r = render(request);
        EXPECT_EQ(r.code, 0) << r.console;
        EXPECT_EQ(r.file, readFileBytes(dir.file("t.bmp")));
        EXPECT_THAT(r.console, HasSubstr(std::string(c.sizeLine) + "OK.\n"));
    }
}

TEST(Embedding, PixelsThatAreNoPictureAreRefused) {
    const uint8_t data[16] = {};
    struct Case {
        plovane_image image;
        const char* reason;
    };
    for (const Case& c :
         {Case{{nullptr, 2, 2, 6, PLOVANE_RGB8}, "the pixels have no data"},
          Case{{data, 0, 2, 6, PLOVANE_RGB8}, "the pixels' size is below 1 x 1"},
          Case{{data, 2, -1, 6, PLOVANE_RGB8}, "the pixels' size is below 1 x 1"},
          Case{{data, 2, 2, 5, PLOVANE_RGB8}, "the pixels' stride is shorter than a row"},
          Case{{data, 2, 2, 8, 9}, "the pixels' format is unknown"},
          Case{{data, 70000, 70000, 8 * 70000, PLOVANE_RGBA16},
               "the decoded picture would take more than 1024 MiB"}}) {
        SCOPED_TRACE(c.reason);
        const std::string script = "FI\n";
        plovane_request request = scriptRequest(script);
        request.input_image = &c.image;
        const Rendered r = render(request);
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(r.console, HasSubstr(std::string("Cannot decode the picture : ") + c.reason));
        EXPECT_THAT(r.errorMessage, testing::StartsWith("ErrCode="));
        EXPECT_FALSE(r.hasFile);
    }
}

// The cancel flag set from another thread, and from a signal handler, while the render runs:
// it stops between rows with the rows so far, exit code 0.
struct Canceller {
    plovane_cancel* cancel = plovane_cancel_new();
    std::atomic<bool> firstRow{false};
    std::atomic<bool> set{false};
};

plovane_cancel* gSignalled = nullptr;  // the flag the signal handler sets

TEST(Embedding, CancelFromAnotherThreadOrASignalStopsBetweenRows) {
    const std::string script = "S 300,200\nBC 8,12,40\nLC 255,190,110\nD G2C,12%\n";
    const size_t wholeFile = 54 + 900 * 200;
    for (bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal);
        Canceller canceller;
        plovane_request request = scriptRequest(script);
        request.threads = 3;
        request.cancel = canceller.cancel;
        request.user = &canceller;
        std::thread other;
        if (!bySignal) {
            other = std::thread([&canceller] {
                while (!canceller.firstRow.load()) std::this_thread::yield();
                plovane_cancel_set(canceller.cancel);
                canceller.set.store(true);
            });
            request.on_row = [](void* user, int rowsDone, int) {
                auto* c = static_cast<Canceller*>(user);
                if (rowsDone != 1) return;
                c->firstRow.store(true);
                while (!c->set.load()) std::this_thread::yield();
            };
        } else {
            gSignalled = canceller.cancel;
            std::signal(SIGUSR1, [](int) { plovane_cancel_set(gSignalled); });
            request.on_row = [](void*, int rowsDone, int) {
                if (rowsDone == 1) std::raise(SIGUSR1);
            };
        }
        const Rendered r = render(request);
        if (other.joinable()) other.join();
        EXPECT_EQ(r.code, 0);
        EXPECT_GE(r.file.size(), 54u + 900);
        EXPECT_LT(r.file.size(), wholeFile);
        plovane_cancel_free(canceller.cancel);
    }
    std::signal(SIGUSR1, SIG_DFL);
    plovane_cancel_free(nullptr);
}

// A flag set from another thread once the picture's decode is under way stops the decode: the
// render fails with the decoder's code for a cancel instead of decoding 16 million pixels.
TEST(Embedding, CancelFromAnotherThreadStopsALargeDecode) {
    const int32_t side = 4096;
    const std::vector<uint8_t> black(3 * size_t(side) * size_t(side), 0);
    std::vector<uint8_t> png;
    ASSERT_EQ(encodePng(black.data(), side, side, 3 * size_t(side), "", png), 0);
    Canceller canceller;
    const std::string script = "FI\n";
    plovane_request request = scriptRequest(script);
    request.input = png.data();
    request.input_size = png.size();
    request.input_name = "large.png";
    request.cancel = canceller.cancel;
    request.user = &canceller;
    // The console's line before the decode lets the other thread set the flag, and the render
    // goes on only once it is set.
    request.on_console = [](void* user, const char* bytes, size_t size) {
        auto* c = static_cast<Canceller*>(user);
        if (std::string(bytes, size).find("Reading BMP Info.") == std::string::npos) return;
        c->firstRow.store(true);
        while (!c->set.load()) std::this_thread::yield();
    };
    std::thread other([&canceller] {
        while (!canceller.firstRow.load()) std::this_thread::yield();
        plovane_cancel_set(canceller.cancel);
        canceller.set.store(true);
    });
    const Rendered r = render(request);
    other.join();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.errorMessage, "ErrCode=55");
    EXPECT_FALSE(r.hasFile);
    plovane_cancel_free(canceller.cancel);
}

}  // namespace
}  // namespace plovane
