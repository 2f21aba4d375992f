/* Renders that nest, interleave and move, through the C interface only: a render started from
 * inside each callback of another, two renders run as coroutines on one thread that switch from
 * their row callbacks, and a render suspended in its row callback and resumed on another thread.
 * Each must give the console and the file of the same render alone, and each callback must
 * receive its own request's user. Prints "reentrant: all good" and returns 0 when they do. */
#include <plovane.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <ucontext.h>

#if defined(__SANITIZE_THREAD__)
#define WITH_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define WITH_TSAN 1
#endif
#endif
#ifdef WITH_TSAN
#include <sanitizer/tsan_interface.h>
#endif

/* Five strips of rows, two lights and a rotated block: the row ring's workers, the block kernel
 * and the diffusion all take part. */
static const char kScript[] =
    "S 96,70\n"
    "BC 10,20,30\n"
    "LC 255,190,110  D G2C,12%\n"
    "{ R 30 LC 60,80,255  LP 0,17  D G2C,20% }\n";

enum { kNoNesting, kFromRow, kFromBytes, kFromConsole, kFromOpen };

/* What one render hands its callbacks: the console and the file as they come, and what went
 * wrong on the way. */
typedef struct Capture {
    char* console;
    size_t consoleSize;
    unsigned char* bytes;
    size_t bytesSize;
    int rows;
    int opens;
    int calls[5];       /* the callbacks of each kind so far */
    int wrongUser;      /* callbacks that received another request's user */
    int nestFrom;       /* the callback kind that starts a render of its own */
    int nestedFailures; /* that render's differences from the render alone */
    int yieldEvery;     /* coroutines: rows between two switches; 0: none */
    int switches;
    pthread_t lastRowThread;
} Capture;

static const Capture* gReference;
static Capture* gActive; /* the capture of the render that runs now on this program's side */
static int gFailures;

static void fail(const char* what) {
    printf("%s\n", what);
    ++gFailures;
}

static void* grow(void* data, size_t size) {
    void* more = realloc(data, size);
    if (more == NULL) {
        printf("out of memory\n");
        exit(2);
    }
    return more;
}

static void noteCall(Capture* capture, int kind, void* user) {
    if (user != gActive) ++capture->wrongUser;
    ++capture->calls[kind];
}

static int renderInto(Capture* capture);
static int sameAsAlone(const Capture* capture);
static void yieldFromRow(Capture* capture);

/* A render of its own from inside a callback; the render that called keeps going after it. */
static void nestOnce(Capture* capture, int kind, int atCall) {
    if (capture->nestFrom != kind || capture->calls[kind] != atCall) return;
    Capture inner;
    memset(&inner, 0, sizeof inner);
    if (renderInto(&inner) != 0 || !sameAsAlone(&inner)) ++capture->nestedFailures;
    free(inner.console);
    free(inner.bytes);
}

static void onConsole(void* user, const char* bytes, size_t size) {
    Capture* capture = (Capture*)user;
    noteCall(capture, kFromConsole, user);
    capture->console = (char*)grow(capture->console, capture->consoleSize + size + 1);
    memcpy(capture->console + capture->consoleSize, bytes, size);
    capture->consoleSize += size;
    nestOnce(capture, kFromConsole, 5);
}

static int onBytes(void* user, const unsigned char* bytes, size_t size) {
    Capture* capture = (Capture*)user;
    noteCall(capture, kFromBytes, user);
    capture->bytes = (unsigned char*)grow(capture->bytes, capture->bytesSize + size + 1);
    if (size > 0) memcpy(capture->bytes + capture->bytesSize, bytes, size);
    capture->bytesSize += size;
    nestOnce(capture, kFromBytes, 3);
    return 0;
}

static int onOpen(void* user) {
    Capture* capture = (Capture*)user;
    noteCall(capture, kFromOpen, user);
    ++capture->opens;
    nestOnce(capture, kFromOpen, 1);
    return 0;
}

static void onRow(void* user, int rowsDone, int rows) {
    Capture* capture = (Capture*)user;
    noteCall(capture, kFromRow, user);
    capture->rows = rows;
    capture->lastRowThread = pthread_self();
    nestOnce(capture, kFromRow, 10);
    if (capture->yieldEvery > 0 && rowsDone % capture->yieldEvery == 0 && rowsDone < rows) {
        yieldFromRow(capture);
    }
}

/* The script into \a capture, through every callback, on three threads. */
static int renderInto(Capture* capture) {
    plovane_request request;
    plovane_request_init(&request);
    request.script = kScript;
    request.script_size = strlen(kScript);
    request.script_name = "reentrant.txt";
    request.threads = 3;
    request.user = capture;
    request.on_console = onConsole;
    request.on_bytes = onBytes;
    request.on_open = onOpen;
    request.on_row = onRow;
    Capture* outer = gActive;
    gActive = capture;
    plovane_result result;
    const int code = plovane_render(&request, &result);
    gActive = outer;
    if (result.bmp != NULL || result.console != NULL || result.width != 96 || result.height != 70) {
        ++capture->nestedFailures;
    }
    plovane_result_free(&result);
    return code;
}

static int sameAsAlone(const Capture* capture) {
    const Capture* alone = gReference;
    return capture->consoleSize == alone->consoleSize &&
           memcmp(capture->console, alone->console, alone->consoleSize) == 0 &&
           capture->bytesSize == alone->bytesSize &&
           memcmp(capture->bytes, alone->bytes, alone->bytesSize) == 0 && capture->opens == 1 &&
           capture->rows == 70 && capture->wrongUser == 0 && capture->nestedFailures == 0;
}

/* Coroutines over ucontext. A thread's own context is a fiber too; ThreadSanitizer is told of
 * every switch. */
typedef struct Fiber {
    ucontext_t context;
#ifdef WITH_TSAN
    void* tsan;
#endif
} Fiber;

typedef struct Coroutine {
    Fiber fiber;
    Fiber* resumer; /* where the coroutine goes when it yields or ends */
    void* stack;
    Capture* capture;
    int code;
    int done;
} Coroutine;

static Coroutine gCoroutines[2];

static void threadFiber(Fiber* fiber) {
#ifdef WITH_TSAN
    fiber->tsan = __tsan_get_current_fiber();
#else
    (void)fiber;
#endif
}

static void switchFiber(Fiber* from, Fiber* to) {
#ifdef WITH_TSAN
    __tsan_switch_to_fiber(to->tsan, 0);
#endif
    if (swapcontext(&from->context, &to->context) != 0) {
        printf("swapcontext failed\n");
        exit(2);
    }
}

static void coroutineBody(int index) {
    Coroutine* co = &gCoroutines[index];
    co->code = renderInto(co->capture);
    co->done = 1;
    switchFiber(&co->fiber, co->resumer);
}

static void startCoroutine(int index, Capture* capture) {
    /* A thread's usual stack: a sanitized build's frames are many times a plain build's. */
    enum { kStackSize = 8 << 20 };
    Coroutine* co = &gCoroutines[index];
    memset(co, 0, sizeof *co);
    co->capture = capture;
    co->stack = malloc(kStackSize);
    if (co->stack == NULL || getcontext(&co->fiber.context) != 0) {
        printf("no coroutine\n");
        exit(2);
    }
    co->fiber.context.uc_stack.ss_sp = co->stack;
    co->fiber.context.uc_stack.ss_size = kStackSize;
    co->fiber.context.uc_link = NULL;
    makecontext(&co->fiber.context, (void (*)(void))coroutineBody, 1, index);
#ifdef WITH_TSAN
    co->fiber.tsan = __tsan_create_fiber(0);
#endif
}

static void endCoroutine(Coroutine* co) {
#ifdef WITH_TSAN
    __tsan_destroy_fiber(co->fiber.tsan);
#endif
    free(co->stack);
}

/* Runs the coroutine from \a from until it yields or ends. */
static void resume(Coroutine* co, Fiber* from) {
    co->resumer = from;
    Capture* outer = gActive;
    gActive = co->capture;
    switchFiber(from, &co->fiber);
    gActive = outer;
}

static void yieldFromRow(Capture* capture) {
    for (int i = 0; i < 2; ++i) {
        Coroutine* co = &gCoroutines[i];
        if (co->capture != capture) continue;
        ++capture->switches;
        switchFiber(&co->fiber, co->resumer);
        return;
    }
}

static void clearCapture(Capture* capture) {
    free(capture->console);
    free(capture->bytes);
    memset(capture, 0, sizeof *capture);
}

static void nestedFromEachCallback(void) {
    static const char* const kNames[] = {"", "on_row", "on_bytes", "on_console", "on_open"};
    for (int kind = kFromRow; kind <= kFromOpen; ++kind) {
        Capture outer;
        memset(&outer, 0, sizeof outer);
        outer.nestFrom = kind;
        if (renderInto(&outer) != 0 || !sameAsAlone(&outer) || outer.calls[kind] < 1) {
            printf("a render started from %s: ", kNames[kind]);
            fail(outer.nestedFailures != 0 ? "the inner render differs" : "the outer differs");
        }
        clearCapture(&outer);
    }
}

static void coroutinesOnOneThread(void) {
    Capture a;
    Capture b;
    memset(&a, 0, sizeof a);
    memset(&b, 0, sizeof b);
    a.yieldEvery = 7;
    b.yieldEvery = 5;
    Fiber self;
    threadFiber(&self);
    startCoroutine(0, &a);
    startCoroutine(1, &b);
    while (!gCoroutines[0].done || !gCoroutines[1].done) {
        for (int i = 0; i < 2; ++i) {
            if (!gCoroutines[i].done) resume(&gCoroutines[i], &self);
        }
    }
    if (gCoroutines[0].code != 0 || gCoroutines[1].code != 0 || !sameAsAlone(&a) ||
        !sameAsAlone(&b) || a.switches < 5 || b.switches < 5) {
        fail("two coroutines on one thread differ from their renders alone");
    }
    endCoroutine(&gCoroutines[0]);
    endCoroutine(&gCoroutines[1]);
    clearCapture(&a);
    clearCapture(&b);
}

static void* resumeOnThisThread(void* unused) {
    (void)unused;
    Fiber self;
    threadFiber(&self);
    while (!gCoroutines[0].done) resume(&gCoroutines[0], &self);
    return NULL;
}

static void resumedOnAnotherThread(void) {
    Capture moved;
    memset(&moved, 0, sizeof moved);
    moved.yieldEvery = 20;
    Fiber self;
    threadFiber(&self);
    startCoroutine(0, &moved);
    gCoroutines[1].capture = NULL;
    resume(&gCoroutines[0], &self); /* up to its row 20, on this thread */
    const pthread_t first = moved.lastRowThread;
    pthread_t other;
    if (gCoroutines[0].done || pthread_create(&other, NULL, resumeOnThisThread, NULL) != 0 ||
        pthread_join(other, NULL) != 0) {
        fail("the render was not resumed on another thread");
    } else if (gCoroutines[0].code != 0 || !sameAsAlone(&moved) ||
               pthread_equal(first, moved.lastRowThread)) {
        fail("a render resumed on another thread differs from the render alone");
    }
    endCoroutine(&gCoroutines[0]);
    clearCapture(&moved);
}

int main(void) {
    Capture alone;
    memset(&alone, 0, sizeof alone);
    if (renderInto(&alone) != 0 || alone.bytesSize < 54 || alone.rows != 70 ||
        alone.wrongUser != 0) {
        printf("the render alone failed\n");
        return 1;
    }
    gReference = &alone;
    nestedFromEachCallback();
    coroutinesOnOneThread();
    resumedOnAnotherThread();
    clearCapture(&alone);
    if (gFailures != 0) return 1;
    printf("reentrant: all good\n");
    return 0;
}
