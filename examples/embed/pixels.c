/* Pixels in and out of Plovane, built with pkg-config alone against the shared library:
 *
 *     cc pixels.c $(pkg-config --cflags --libs plovane) -o pixels && ./pixels
 *
 * It renders a glow into pixels (no file), then tints a gradient made here, handed over as
 * pixels, into a PNG file's bytes, and writes that file as tinted.png. */
#include <plovane.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char kGlow[] = "S 64,40\nBC 8,12,40\nLC 255,190,110\nD G2C,12%\n";
static const char kTint[] = "FI\nCC 255,200,150\n";

int main(void) {
    plovane_request request;
    plovane_result result;
    int failures = 0;

    /* A new picture as RGB rows, top row first. */
    plovane_request_init(&request);
    request.script = kGlow;
    request.script_size = strlen(kGlow);
    request.want_pixels = 1;
    request.file_format = PLOVANE_FILE_NONE;
    if (plovane_render(&request, &result) != 0 || result.pixels.data == NULL) {
        printf("the glow did not render: %s\n", result.error_message ? result.error_message : "");
        ++failures;
    } else {
        const unsigned char* rows = result.pixels.data;
        const unsigned char* centre = rows +
                                      (size_t)(result.pixels.height / 2) * result.pixels.stride +
                                      (size_t)(result.pixels.width / 2) * 3;
        printf("glow: %d x %d, centre %d,%d,%d\n", result.pixels.width, result.pixels.height,
               centre[0], centre[1], centre[2]);
    }
    plovane_result_free(&result);

    /* A gradient of 16-bit channels converted into a PNG file. */
    enum { kWidth = 48, kHeight = 32 };
    static unsigned short gradient[kHeight][kWidth][3];
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            gradient[y][x][0] = (unsigned short)(x * 65535 / (kWidth - 1));
            gradient[y][x][1] = (unsigned short)(y * 65535 / (kHeight - 1));
            gradient[y][x][2] = 32768;
        }
    }
    const plovane_image input = {gradient, kWidth, kHeight, sizeof gradient[0], PLOVANE_RGB16};
    plovane_request_init(&request);
    request.script = kTint;
    request.script_size = strlen(kTint);
    request.script_name = "tint.txt";
    request.input_image = &input;
    request.file_format = PLOVANE_FILE_PNG;
    if (plovane_render(&request, &result) != 0 || result.bmp == NULL ||
        memcmp(result.bmp, "\x89PNG", 4) != 0) {
        printf("the gradient did not convert: %s\n",
               result.error_message ? result.error_message : "");
        ++failures;
    } else {
        FILE* file = fopen("tinted.png", "wb");
        if (file == NULL || fwrite(result.bmp, 1, result.bmp_size, file) != result.bmp_size) {
            printf("tinted.png could not be written\n");
            ++failures;
        } else {
            printf("tinted.png: %d x %d, %lu bytes\n", result.width, result.height,
                   (unsigned long)result.bmp_size);
        }
        if (file != NULL) fclose(file);
    }
    plovane_result_free(&result);

    if (failures == 0) {
        printf("pixels: all good\n");
    } else {
        printf("pixels: %d failures\n", failures);
    }
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
