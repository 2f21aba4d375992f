// Render set-up: each layer's state reset in layer order, and released at the end.
#include "library/render_setup.h"

#include "base/evaluation_fault.h"
#include "base/terminate.h"
#include "bmp/bmp_info.h"
#include "distribution/math_tables.h"
#include "engine/pixel_engine.h"
#include "output/output_stage.h"
#include "program/image_settings.h"
#include "program/op_list.h"
#include "script/compiler.h"
#include "script/script_reader.h"

namespace plovane {

void setUpRender(const RenderSetUp& setUp) {
    setConsoleSink(setUp.console);
    clearRunError();
    setCloseHook(nullptr);
    gEvaluationFault = EvaluationFault{};

    resetImageSettings();
    releaseOpListMemory();
    reserveOpListMemory();
    gOpList.rewind();

    InitMathTables();
    PixelEngine::resetThreadState();

    gScriptReader.close();
    gScriptReader = ScriptReader{};
    gCompiler = CompilerState{};
    setLeadByteTable(setUp.leadBytes);
    setSpanCollector(nullptr);

    gBmpInfo = BmpInfo{};
    gBmpPalette = BmpPalette{};
    gBufReader = BufReader{};
    gBufWriter = BufWriter{};
    gBufWriter.setTarget(setUp.output);

    releaseErrorRows();
    gOutputTable = OutputTable{};
    for (LevelTable& table : gLevelTables) table = LevelTable{};
    setRowLoopControls(setUp.rows);
}

void tearDownRender() {
    gScriptReader.close();
    setCloseHook(nullptr);
    setSpanCollector(nullptr);
    gBufReader.close();
    gBufWriter = BufWriter{};
    releaseOpListMemory();
    releaseErrorRows();
    setRowLoopControls(RowLoopControls{});
    setConsoleSink(ConsoleSink{});
}

}  // namespace plovane
