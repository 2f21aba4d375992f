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
void readDistSpec(Compiler& c, char* spec) {
    ScriptReader& reader = c.reader;
    int length = 0;
    reader.skipSeparators();
    if (reader.peek() == '(') reader.next();
    reader.skipSeparators();
    const int function = reader.next();
    if (!isCapital(function)) failMissingValue(c.reader, "\nNo Function Type Assigned.");
    spec[length++] = static_cast<char>(function);
    reader.skipLowercase();
    reader.skipSeparators();
    const int digit = reader.next();
    if (!isDigit(digit)) failMissingValue(c.reader, "\nNo Function Number Assigned.");
    spec[length++] = static_cast<char>(digit);
    int digits = 1;
    while (isDigit(reader.peek())) {
        spec[length++] = static_cast<char>(reader.next());
        if (++digits == 4) failAtLine(c.reader, "\nToo Large Function Number.");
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

void compileDistributionOp(Compiler& c, const char* echo, OpFn routine) {
    consolePrintf(c.console, "%s", echo);
    char spec[8];
    readDistSpec(c, spec);
    float* p = c.state.params;
    const int count = readCoords(c.reader, p, currentScale(c));
    if (count == 0) terminateProgram(c.console, 1);
    ScriptReader& reader = c.reader;
    reader.skipSeparators();
    if (reader.peek() == ')') reader.next();
    consolePrintf(c.console, "%s", spec);
    for (int i = 0; i < count; ++i) consolePrintf(c.console, ",%g", p[i]);
    consolePrintf(c.console, " ");
    // The designator is worked out here, once; its text stays the record's name.
    const int16_t paramCount = static_cast<int16_t>(count);
    c.ops.appendDistribution(routine, spec, paramCount, p,
                             CompileDistribution(spec, paramCount, p));
}

}  // namespace

void compileDistribution(Compiler& c) { compileDistributionOp(c, " ", opDistribution); }
void compileDistributionInverse(Compiler& c) {
    compileDistributionOp(c, "D ", opDistributionInverse);
}
void compileDistributionOver(Compiler& c) { compileDistributionOp(c, "D ", opDistributionOver); }

}  // namespace plovane
