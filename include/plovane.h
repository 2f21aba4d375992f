/* Plovane as a library: a script held in memory, and optionally an input picture file held in
 * memory, rendered into the picture file and the console text that the program would write.
 *
 * A render never exits the process, never touches the terminal, installs no signal handler and
 * reads or writes no file: errors come back as values. Renders may run at the same time on
 * different threads; each owns its state from start to end.
 *
 * Every callback runs on the thread that runs the render, the one that called plovane_render
 * (the render's own worker threads never call one), and receives its own request's user. Inside a
 * callback the caller may start another render, on this thread or another; it may suspend the
 * render (switch to another coroutine, as a greenlet or a fiber does) and resume it later on this
 * thread or on another one, as long as one thread at a time runs it and the request, its script and
 * its input stay as they are until plovane_render returns. A render's worker threads wait while it
 * is suspended. A callback must not free the request or end the render by unwinding through it
 * (longjmp, a C++ exception): it asks to stop through its return value or the cancel flag.
 *
 *     plovane_request request;
 *     plovane_request_init(&request);
 *     request.script = text;
 *     request.script_size = strlen(text);
 *     plovane_result result;
 *     if (plovane_render(&request, &result) == 0) use(result.bmp, result.bmp_size);
 *     plovane_result_free(&result);
 *
 * The structures grow at their ends, so a program built against an older header keeps working
 * with a newer library: each begins with its size (struct_size). plovane_request_init gives the
 * request the size and the defaults of the header the program was built with; the library reads
 * only the fields that size covers (the others keep their defaults) and writes into the result
 * only the fields the header of that request size has, setting the result's struct_size to what
 * it wrote. A request whose struct_size is 0 (say one set up with {0} and never passed through
 * plovane_request_init) is refused: exit code 1, with an error_message that says so.
 *
 * Link with pkg-config (cc app.c $(pkg-config --cflags --libs plovane)) for the shared library,
 * or with CMake: find_package(Plovane), then Plovane::plovane (static) or
 * Plovane::plovane_shared.
 */
#ifndef PLOVANE_H
#define PLOVANE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The functions the shared library exports; everything else in it stays hidden. */
#if defined(__GNUC__)
#define PLOVANE_API __attribute__((visibility("default")))
#else
#define PLOVANE_API
#endif

/* Vector levels for plovane_request.simd. Every level gives the same bytes. */
enum {
    PLOVANE_SIMD_AUTO = 0, /* the best level the processor has */
    PLOVANE_SIMD_OFF = 1,  /* the portable scalar path */
    PLOVANE_SIMD_SSE2 = 2,
    PLOVANE_SIMD_AVX2 = 3,
    PLOVANE_SIMD_AVX512 = 4
};

/* Where a command word starts in the script and how many bytes its letters take (the command's
 * own letters and the lower-case letters after them), as the compiler read it. */
typedef struct plovane_span {
    size_t offset;
    size_t length;
    int line; /* 1-based */
} plovane_span;

/* The formats of plovane_image: 8 or 16 bits a channel, red first; 16-bit channels in the
 * machine's byte order. */
enum {
    PLOVANE_RGB8 = 1,  /* 3 bytes a pixel */
    PLOVANE_RGBA8 = 2, /* 4 bytes a pixel */
    PLOVANE_RGB16 = 3, /* 6 bytes a pixel */
    PLOVANE_RGBA16 = 4 /* 8 bytes a pixel */
};

/* Pixels in memory: height rows, top row first, each stride bytes after the one before (at
 * least width times the bytes of a pixel). */
typedef struct plovane_image {
    const void* data;
    int width, height;
    size_t stride;
    int format; /* PLOVANE_RGB8, PLOVANE_RGBA8, PLOVANE_RGB16 or PLOVANE_RGBA16 */
} plovane_image;

/* The file a render hands back in plovane_result.bmp (plovane_request.file_format). */
enum {
    PLOVANE_FILE_BMP = 0,  /* the BMP file the program writes */
    PLOVANE_FILE_PNG = 1,  /* the PNG file the program writes with -o name.png, the script in
                              its text chunk */
    PLOVANE_FILE_NONE = 2, /* no file: with want_pixels, the pixels alone */
    PLOVANE_FILE_JPEG = 3, /* the JPEG file the program writes with -o name.jpg (file_quality) */
    PLOVANE_FILE_WEBP = 4  /* the WebP file the program writes with -o name.webp (file_quality,
                              file_lossless) */
};

/* A flag that stops a render between rows and before a picture's decode, as ESC does. It may be
 * set from any thread, also from a signal handler, while renders look at it; one flag may stop
 * several renders. Once set it stays set. */
typedef struct plovane_cancel plovane_cancel;

/* A new flag, not set; NULL when its memory could not be had. */
PLOVANE_API plovane_cancel* plovane_cancel_new(void);

/* Sets the flag: async-signal-safe, from any thread. */
PLOVANE_API void plovane_cancel_set(plovane_cancel* cancel);

/* Frees the flag, once no render looks at it any more. NULL is ignored. */
PLOVANE_API void plovane_cancel_free(plovane_cancel* cancel);

typedef struct plovane_request {
    size_t struct_size; /* sizeof(plovane_request), set by plovane_request_init */
    const char* script; /* the script's bytes; NULL: the script could not be read, and the
                           render fails as the program does for a script it cannot open */
    size_t script_size;
    const char* script_name;    /* the name the echo shows; NULL: "plovane.txt" */
    const unsigned char* input; /* an input picture file's bytes, or NULL */
    size_t input_size;
    const char* input_name; /* the name the console shows; NULL: "input.bmp". With input NULL and
                               input_name set, that picture could not be read (conversion fails
                               as the program does for a file it cannot open) */
    int threads;            /* 0: as many as the cores the process may run on */
    plovane_cancel* cancel; /* optional: once set, stops between rows, as ESC does */
    unsigned long long max_pixels; /* 0: no limit; a larger picture is refused before any row */
    void* user;                    /* handed to every callback */
    /* The console bytes as they are made; NULL: they are kept in result.console. Called with
     * size 0 where the program flushes its output (after each progress line, before a key
     * prompt). */
    void (*on_console)(void* user, const char* bytes, size_t size);
    /* The file's bytes as they are made, on the calling thread between rows: the headers, then
     * each stored row (bottom row first) with its fill; then once with size 0 when the file is
     * complete (flush it). Returns 0 to go on, 27 to stop as ESC does, -1 to stop as a failed
     * write does. NULL: the file is kept in result.bmp. */
    int (*on_bytes)(void* user, const unsigned char* bytes, size_t size);

    /* Optional beyond the basics; zero keeps the defaults. */
    const char* output_name; /* the name "=> " shows; NULL: made from script_name (or for a
                                conversion without a script name, from input_name) as the
                                program makes it */
    /* Called once when the output file is to be made, after the compile and before its first
     * byte: 0 to go on, -1 when it cannot be made ("Cannot open WR file"), -2 when the caller
     * refuses it with a message of its own (the render ends with the key prompt, exit code 1). */
    int (*on_open)(void* user);
    /* After each stored row: the rows done and the rows of the picture. */
    void (*on_row)(void* user, int rows_done, int rows);
    int simd;                        /* PLOVANE_SIMD_*: a level the processor lacks falls back */
    int skip_banner;                 /* non-zero: the caller printed the banner line itself */
    const unsigned char* lead_bytes; /* double-byte lead-byte ranges as pairs (low, high) ended
                                        by (0, 0); NULL: a character set without them */
    int want_spans;                  /* non-zero: result.spans lists the command words */
    const char* max_pixels_advice;   /* printed on a line of its own after the refusal of a
                                        picture above max_pixels; NULL: nothing */

    /* A conversion's input picture as pixels instead of a file's bytes (input is then ignored):
     * the render sees them as it sees a PNG of the same pixels, and the console shows them as
     * "size(W,H) B-bit pixels". The pixels are read during the render only. NULL: none. */
    const plovane_image* input_image;
    int want_pixels;   /* non-zero: result.pixels holds the picture's pixels */
    int file_format;   /* PLOVANE_FILE_*: the file in result.bmp. With PLOVANE_FILE_PNG the picture
                          is limited as the program limits a PNG; on_bytes, when set, still takes
                          the BMP's bytes */
    int file_quality;  /* PLOVANE_FILE_JPEG and a lossy PLOVANE_FILE_WEBP: 1 to 100; 0: 92 */
    int file_lossless; /* non-zero: PLOVANE_FILE_WEBP is lossless, its pixels exactly the BMP's */
} plovane_request;

/* Gives the request its struct_size and every default: no script, no input, every option off. */
PLOVANE_API void plovane_request_init(plovane_request* request);

typedef struct plovane_result {
    size_t struct_size; /* the size the render wrote: sizeof(plovane_result) of the request's
                           header */
    unsigned char* bmp; /* the file the program would write (the file_format's: a PNG's bytes
                           with PLOVANE_FILE_PNG); NULL if none (or on_bytes set for a BMP) */
    size_t bmp_size;
    int width, height; /* of that picture; 0 before its size is known */
    char* console;     /* what the program would print on standard output (NULL with
                          on_console set) */
    size_t console_size;
    int exit_code;       /* what the program would return */
    int error_line;      /* the line of the first error; 0 if it has none */
    char* error_message; /* that error's text without its line and its line breaks; NULL if
                            none */
    int key_prompt;      /* non-zero: the program would now wait for a key (on a terminal) */
    plovane_span* spans; /* with want_spans: the command words in script order */
    size_t span_count;
    /* With want_pixels: the picture's pixels, PLOVANE_RGB8 rows top row first (the BMP's pixels
     * with its padding and row order undone), freed with the result; data NULL if none. */
    plovane_image pixels;
} plovane_result;

/* Renders the request into the result (which it first clears) and returns its exit_code. */
PLOVANE_API int plovane_render(const plovane_request* request, plovane_result* result);

/* Frees what a render put into the result and clears it; a cleared result may be freed again. */
PLOVANE_API void plovane_result_free(plovane_result* result);

/* The version the banner prints: "Plovaner V1.93a". */
PLOVANE_API const char* plovane_version(void);

#ifdef __cplusplus
}
#endif

#endif /* PLOVANE_H */
