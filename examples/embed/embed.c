/* A C program that uses Plovane as a library: it renders a script held in memory, then a script
 * with an error (the line and the message come back, the program goes on), then the first script
 * again, which gives the same bytes. Build it against an installed Plovane with the CMakeLists.txt
 * beside it: cmake -S . -B build -DCMAKE_PREFIX_PATH=<prefix> && cmake --build build (embed links
 * the static library, embed_shared the shared one). */
#include <plovane.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char kGlow[] =
    "' A warm glow in the middle of a night-blue sky.\n"
    "S 64,40\n"
    "BackColor 8,12,40\n"
    "LightColor 255,190,110\n"
    "Distribution Gauss2Circle, 12%\n";

static const char kBroken[] = "S 64,40\nBC 8,12,40\nLC 255,128 XY\n";

static int render(const char* script, plovane_result* result) {
    plovane_request request;
    plovane_request_init(&request); /* its size and every default */
    request.script = script;
    request.script_size = strlen(script);
    request.script_name = "glow.txt";
    request.threads = 2;
    return plovane_render(&request, result);
}

int main(void) {
    plovane_result first;
    plovane_result broken;
    plovane_result again;
    int failures = 0;

    printf("%s\n", plovane_version());
    if (render(kGlow, &first) != 0 || first.bmp == NULL || first.bmp_size < 54 ||
        first.bmp[0] != 'B' || first.bmp[1] != 'M' || first.width != 64 || first.height != 40) {
        printf("the glow did not render\n");
        ++failures;
    } else {
        printf("glow: %d x %d, %lu bytes\n", first.width, first.height,
               (unsigned long)first.bmp_size);
    }

    if (render(kBroken, &broken) != 1 || broken.bmp != NULL || broken.error_line != 3 ||
        broken.error_message == NULL) {
        printf("the broken script was not refused as it should be\n");
        ++failures;
    } else {
        printf("error on line %d: %s\n", broken.error_line, broken.error_message);
    }

    if (render(kGlow, &again) != 0 || again.bmp_size != first.bmp_size ||
        memcmp(again.bmp, first.bmp, first.bmp_size) != 0 ||
        again.console_size != first.console_size ||
        memcmp(again.console, first.console, first.console_size) != 0) {
        printf("the second render differs from the first\n");
        ++failures;
    } else {
        printf("the second render has the same bytes\n");
    }

    plovane_result_free(&first);
    plovane_result_free(&broken);
    plovane_result_free(&again);
    plovane_result_free(&again); /* a cleared result may be freed again */
    if (failures == 0) {
        printf("embed: all good\n");
    } else {
        printf("embed: %d failures\n", failures);
    }
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
