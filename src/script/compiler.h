// Script compiler: the main loop over the script text, blocks, command recognition and errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/render_state.h"
#include "program/image_settings.h"
#include "program/op_list.h"

namespace plovane {

/// Compile-time state, alive for one compile call; the command families read and write it.
struct CompilerState {
    int16_t level = 0;
    float levelScale[kLevelCount] = {};  // LevelScale: divisor of coordinates without "%"
    float levelGamma[kLevelCount] = {};  // LevelGamma: exponent of colour parameters
    uint8_t restartState = 0;            // RestartState: a set of bits
    int16_t referenceFileNumber = 0;     // ReferenceFileNumber, set by RI
    float params[4] = {};                // shared by all commands, not cleared between them
    int firstChar = ' ';
    int secondChar = ' ';           // shown in the syntax error message
    bool restartRequested = false;  // set by G and AG; the loop restarts after the command
    ImageSettings snapshot{};       // settings as the compile started, restored at a restart
};
static_assert(std::is_trivially_destructible_v<CompilerState>);

/// The compiler's state, on the thread that compiles.
extern thread_local constinit CompilerState gCompiler;

/// Where a command word starts in the script and how many bytes its letters take.
struct CommandSpan {
    size_t offset = 0;
    size_t length = 0;
    int32_t line = 0;
};

/// While \a spans is not null, the compiler on this thread appends every command word it reads
/// to it (a restart starts the list again).
void setSpanCollector(std::vector<CommandSpan>* spans);

/// The script layer's state of a fresh render on this thread: the reader closed, the compiler's
/// start state, the lead-byte table \a leadBytes, no span collector.
void resetScriptState(const uint8_t* leadBytes);

namespace ScriptCompiler {
/// Compiles the \a size bytes of \a text into gOpList: 0 when the whole script compiled. Every
/// error ends the run with its message.
int compile(const char* text, size_t size);
}  // namespace ScriptCompiler

/// Appends a record; records beyond the list's capacity are dropped, as the loop never tests it.
void appendOp(OpFn routine, const char* name, int16_t paramCount, const float* params);

/// The current level's LevelScale and LevelGamma.
float currentScale();
float currentGamma();

/// The scale update of M, AM, AMX, AMY and RS: the top level compounds, an inner level is taken
/// relative to the enclosing one.
void updateLevelScale(float factor);

/// Asks the loop to read the script again from its first character once this command is done.
void requestRestart();

/// "\nSyntax: Unexpected Command or String : " with the first and second characters.
[[noreturn]] void failSyntax();

// The shapes of command that several families share. Each first prints \a echo, the rest of the
// command's name as the script is echoed.

/// How a command prints the value it read.
enum class Echo { Plain, Spaced, Percent };

/// One fraction (n% is n / 100) and one operation that takes it.
void compileFractionOp(const char* echo, OpFn routine, Echo how);
/// No parameter and one operation.
void compileBareOp(const char* echo, OpFn routine);
/// One fraction, for a command that sets a value; the run ends when it is missing.
float readFractionOrEnd(const char* echo);
/// One number, for a command that sets a value; the run ends when it is missing.
float readNumberOrEnd(const char* echo);

}  // namespace plovane
