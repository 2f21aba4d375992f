// Render set-up: each layer's state reset in layer order, and released at the end.
#include "library/render_setup.h"

#include "base/terminate.h"
#include "distribution/math_tables.h"
#include "engine/pixel_engine.h"
#include "output/output_stage.h"
#include "program/image_settings.h"
#include "program/op_list.h"
#include "script/compiler.h"
#include "script/script_reader.h"

namespace plovane {

// Must run on the rendering thread, since the output tables, error rows and row controls it resets
// are thread-local. Error rows are allocated later, in writePicture, once the width is known.
void setUpRender(const RenderSetUp& setUp) {
    resetBaseState(setUp.console);
    resetProgramState();
    InitMathTables();
    PixelEngine::resetThreadState();
    resetScriptState(setUp.leadBytes);
    resetBmpState(setUp.output);
    resetOutputState(setUp.rows);
}

void tearDownRender() {
    gScriptReader.close();
    setCloseHook(nullptr);
    setSpanCollector(nullptr);
    gBufReader.close();
    gBufWriter = BufWriter{};
    releaseOpListMemory();
    // Nulls the pointers and zeroes the lengths after freeing, so a second call frees nothing and
    // the next prepareErrorRows allocates afresh.
    releaseErrorRows();
    // Drops the caller's cancel flag and onRow pointers, which need not outlive the render.
    setRowLoopControls(RowLoopControls{});
    setConsoleSink(ConsoleSink{});
}

}  // namespace plovane
