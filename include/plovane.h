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
 *     plovane_request request = {0};
 *     request.script = text;
 *     request.script_size = strlen(text);
 *     plovane_result result;
 *     if (plovane_render(&request, &result) == 0) use(result.bmp, result.bmp_size);
 *     plovane_result_free(&result);
 */
#ifndef PLOVANE_H
#define PLOVANE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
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

typedef struct plovane_request {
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
    const volatile int* cancel;    /* optional: non-zero stops between rows, as ESC does */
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
} plovane_request;

typedef struct plovane_result {
    unsigned char* bmp; /* the file the program would write; NULL if none (or on_bytes set) */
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
} plovane_result;

/* Renders the request into the result (which it first clears) and returns its exit_code. */
int plovane_render(const plovane_request* request, plovane_result* result);

/* Frees what a render put into the result and clears it; a cleared result may be freed again. */
void plovane_result_free(plovane_result* result);

/* The version the banner prints: "Plovaner V1.93a". */
const char* plovane_version(void);

#ifdef __cplusplus
}
#endif

#endif /* PLOVANE_H */
