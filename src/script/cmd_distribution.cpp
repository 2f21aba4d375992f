// Distribution commands: a designator such as G6C and up to four coordinates.
#include "base/console.h"
#include "base/terminate.h"
#include "distribution/dist_eval.h"
#include "engine/op_table.h"
#include "program/op_list.h"
#include "script/commands.h"
#include "script/compiler.h"
#include "script/param_readers.h"
#include "script/script_reader.h"

namespace plovane {

namespace {

bool isCapital(int c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Function letter, one to three digits, a direction ("C" when none is written) and an optional
// flag; lower-case letters after the letters are skipped, so Gauss6Circle is stored as G6C.
void readDistSpec(char* spec) {
    ScriptReader& reader = gScriptReader;
    int length = 0;
    reader.skipSeparators();
    if (reader.peek() == '(') reader.next();
    reader.skipSeparators();
    const int function = reader.next();
    if (!isCapital(function)) failMissingValue("\nNo Function Type Assigned.");
    spec[length++] = static_cast<char>(function);
    reader.skipLowercase();
    reader.skipSeparators();
    const int digit = reader.next();
    if (!isDigit(digit)) failMissingValue("\nNo Function Number Assigned.");
    spec[length++] = static_cast<char>(digit);
    int digits = 1;
    while (isDigit(reader.peek())) {
        spec[length++] = static_cast<char>(reader.next());
        if (++digits == 4) failAtLine("\nToo Large Function Number.");
    }
    reader.skipSeparators();
    if (isCapital(reader.peek())) {
        spec[length++] = static_cast<char>(reader.next());
        reader.skipLowercase();
    } else {
        spec[length++] = 'C';
    }
    if (isCapital(reader.peek())) {
        spec[length++] = static_cast<char>(reader.next());
        reader.skipLowercase();
    }
    spec[length] = '\0';
}

void compileDistributionOp(const char* echo, OpFn routine) {
    consolePrintf("%s", echo);
    char spec[8];
    readDistSpec(spec);
    float* p = gCompiler.params;
    const int count = readCoords(p, currentScale());
    if (count == 0) terminateProgram(1);
    ScriptReader& reader = gScriptReader;
    reader.skipSeparators();
    if (reader.peek() == ')') reader.next();
    consolePrintf("%s", spec);
    for (int i = 0; i < count; ++i) consolePrintf(",%g", p[i]);
    consolePrintf(" ");
    // The designator is worked out here, once; its text stays the record's name.
    const int16_t paramCount = static_cast<int16_t>(count);
    gOpList.appendDistribution(routine, spec, paramCount, p,
                               CompileDistribution(spec, paramCount, p));
}

}  // namespace

void compileDistribution() { compileDistributionOp(" ", opDistribution); }
void compileDistributionInverse() { compileDistributionOp("D ", opDistributionInverse); }
void compileDistributionOver() { compileDistributionOp("D ", opDistributionOver); }

}  // namespace plovane
