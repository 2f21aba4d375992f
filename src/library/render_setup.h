// Render set-up: the one call that gives every layer's state on this thread the values a fresh
// render starts from, and the release of what a render holds at its end.
#pragma once

#include <cstdint>

#include "base/console.h"
#include "bmp/buf_file.h"
#include "output/row_loop.h"

namespace plovane {

/// Where a render's console text and file bytes go, and what its row loops take from its caller.
struct RenderSetUp {
    ConsoleSink console{};  // no write routine: standard output
    OutputTarget output{};
    RowLoopControls rows{};
    const uint8_t* leadBytes = nullptr;  // the script's double-byte lead bytes; nullptr: none
};

/// Every layer's state on this thread as a fresh render has it, from the floor up: the console,
/// the run error and the fault (base); the settings and the list with its storage (program); the
/// tables (distribution, built once per process); the engine's state; the reader and the compiler
/// (script); the picture's header, the input and the output file (bmp); the output stage and the
/// row loops (output).
void setUpRender(const RenderSetUp& setUp);

/// Frees the list's storage and the error rows, ends the files, and gives the console back to
/// standard output. Safe after any way out of a render, and twice.
void tearDownRender();

/// setUpRender for the lifetime of a scope, tearDownRender at its end.
class RenderScope {
   public:
    explicit RenderScope(const RenderSetUp& setUp) { setUpRender(setUp); }
    ~RenderScope() { tearDownRender(); }
    RenderScope(const RenderScope&) = delete;
    RenderScope& operator=(const RenderScope&) = delete;
};

}  // namespace plovane
