// Block engine: the records worked out for the block kernel, and the kernel's view of a row.
#include "engine/block_engine.h"

#include <cstring>
#include <new>

#include "base/evaluation_fault.h"
#include "distribution/curve_table.h"
#include "distribution/dist_block.h"
#include "engine/op_id.h"
#include "engine/op_table.h"
#include "engine/render_state.h"
#include "program/image_settings.h"
#include "program/op_list.h"

namespace plovane {

// The kernel reads each input colour as four floats in a row.
static_assert(sizeof(ColorF) == 4 * sizeof(float));

namespace {

OpId opIdOf(OpFn routine) {
    const auto ops = allOps();
    for (size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].routine == routine) return static_cast<OpId>(i);
    }
    return OpId::kCount;
}

// The designator of a record whose function letter names nothing, raised as the pixel engine
// raises it.
void raiseUnknown(void* fault, const void* record) {
    const OpRecord& r = *static_cast<const OpRecord*>(record);
    char designator[kOpNameLength + 1];
    for (int i = 0; i < r.nameLength; ++i) designator[i] = r.name[i];
    designator[r.nameLength] = '\0';
    raiseUnknownFunction(*static_cast<EvaluationFault*>(fault), designator);
}

// The linear input values of the channels 0 to 255, per rendering thread, for the last few file
// gammas: a conversion reads them for every pixel, and a picture has few gammas. A cache of a
// pure function (each table is the power of its exponent, whoever asks), so renders that share a
// thread may share it.
struct LinearTables {
    static constexpr int kTables = 4;
    uint32_t exponentBits[kTables] = {};
    bool built[kTables] = {};
    float values[kTables][256] = {};
    int next = 0;
};
thread_local constinit LinearTables gLinearTables{};

const float* linearTable(float exponent) {
    LinearTables& tables = gLinearTables;
    uint32_t bits;
    std::memcpy(&bits, &exponent, sizeof bits);
    for (int t = 0; t < LinearTables::kTables; ++t) {
        if (tables.built[t] && tables.exponentBits[t] == bits) return tables.values[t];
    }
    const int t = tables.next;
    tables.next = (t + 1) % LinearTables::kTables;
    for (int k = 0; k < 256; ++k) {
        tables.values[t][k] = float(signedPowerScaled(static_cast<float>(k), exponent));
    }
    tables.exponentBits[t] = bits;
    tables.built[t] = true;
    return tables.values[t];
}

// The output curve's table, per rendering thread, of the last exponent asked for: a picture has
// one exponent, or very few. The view is kept where the kernel can point at it. A cache of a pure
// function, as the linear tables are: the kernel reads it only while one span is evaluated.
struct CurveTables {
    CurveTableBuilder builder;
    CurveTable view{};
    uint32_t exponentBits = 0;
    bool asked = false;
    bool held = false;  // the last exponent asked for has a table
};
thread_local constinit CurveTables gCurveTables{};

const CurveTable* curveTable(float exponent) {
    CurveTables& tables = gCurveTables;
    uint32_t bits;
    std::memcpy(&bits, &exponent, sizeof bits);
    if (!tables.asked || tables.exponentBits != bits) {
        // A failed build is not tried again until the exponent changes.
        tables.held = tables.builder.build(exponent) == 0;
        tables.view = tables.builder.view();
        tables.exponentBits = bits;
        tables.asked = true;
    }
    return tables.held ? &tables.view : nullptr;
}

}  // namespace

int BlockProgram::prepare(const OpList& list) {
    const auto records = list.records();
    int32_t count = 0;
    while (count < kOpFetchLimit && static_cast<size_t>(count) < records.size() &&
           records[static_cast<size_t>(count)].routine != nullptr) {
        ++count;
    }
    steps_.reset(new (std::nothrow) BlockStep[static_cast<size_t>(count > 0 ? count : 1)]);
    if (!steps_) return -1;
    for (int32_t i = 0; i < count; ++i) {
        const OpRecord& record = records[static_cast<size_t>(i)];
        BlockStep& step = steps_[static_cast<size_t>(i)];
        step.op = static_cast<uint8_t>(opIdOf(record.routine));
        // A count beyond 4 gives no entry, as the record loop takes it.
        step.taken = static_cast<uint8_t>(
            record.paramCount >= 0 && record.paramCount <= 4 ? record.paramCount : 0);
        for (int e = 0; e < 4; ++e) step.params[e] = record.params[e];
        step.dist = blockDistOf(record.dist);
        step.record = &record;
    }
    count_ = count;
    return 0;
}

BlockRowFn blockKernelFor(VectorLevel level) {
    switch (level) {
        case VectorLevel::Sse2:
            return blockRowSse2;
        case VectorLevel::Avx2:
            return blockRowAvx2;
        case VectorLevel::Avx512:
            return blockRowAvx512;
        case VectorLevel::Scalar:
            break;
    }
    return nullptr;
}

bool evaluateSpan(EngineState& engine, const BlockProgram& program, BlockRowFn kernel, float y,
                  int32_t x0, int32_t count, const ColorF* input, const ColorF& constant,
                  float* red, float* green, float* blue) {
    const ImageSettings& settings = *engine.settings;
    BlockRow row;
    row.steps = program.steps();
    row.stepCount = program.count();
    row.width = settings.width;
    row.height = settings.height;
    row.outputGamma = settings.outputGamma;
    for (int c = 0; c < 3; ++c) {
        row.quantLevels[c] = settings.quantLevels[c];
        row.quantStep[c] = settings.quantStep[c];
        row.quantDither[c] = settings.quantDither[c];
    }
    row.tables = blockTables();
    row.raiseUnknown = raiseUnknown;
    row.fault = &engine.fault;
    row.linearTable = linearTable;
    row.curveTable = curveTable;
    row.y = y;
    row.x0 = x0;
    row.count = count;
    row.input = input;
    row.constant[0] = constant.r;
    row.constant[1] = constant.g;
    row.constant[2] = constant.b;
    row.constant[3] = constant.a;
    row.red = red;
    row.green = green;
    row.blue = blue;
    RenderState& state = engine.render;
    float background[3] = {state.background.r, state.background.g, state.background.b};
    row.params = engine.current.params;
    row.background = background;
    const bool nan = kernel(row);
    state.background.r = background[0];
    state.background.g = background[1];
    state.background.b = background[2];
    return nan;
}

}  // namespace plovane
