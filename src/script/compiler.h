// Script compiler: the main loop over the script text, blocks, command recognition and errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "base/console.h"
#include "engine/render_state.h"
#include "program/image_settings.h"
#include "program/op_list.h"
#include "script/script_reader.h"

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

/// Where a command word starts in the script and how many bytes its letters take.
struct CommandSpan {
    size_t offset = 0;
    size_t length = 0;
    int32_t line = 0;
};

/// The compiler of one render: its state, and the parts of the render it reads and writes (the
/// console it echoes on, the reader of the script, the list it fills, the settings the commands
/// set). Every command handler is handed it.
struct Compiler {
    Console& console;
    ScriptReader& reader;
    OpList& ops;
    ImageSettings& settings;
    CompilerState state{};
    /// While not null, every command word read is appended to it (a restart starts it again).
    std::vector<CommandSpan>* spans = nullptr;
    CommandSpan openSpan{};

    Compiler(Console& renderConsole, ScriptReader& scriptReader, OpList& list,
             ImageSettings& imageSettings)
        : console(renderConsole), reader(scriptReader), ops(list), settings(imageSettings) {
        reader.console = &console;
    }
    Compiler(const Compiler&) = delete;
    Compiler& operator=(const Compiler&) = delete;
};

namespace ScriptCompiler {
/// Compiles the \a size bytes of \a text into the compiler's list: 0 when the whole script
/// compiled. Every error ends the run with its message.
int compile(Compiler& c, const char* text, size_t size);
}  // namespace ScriptCompiler

/// Appends a record; records beyond the list's capacity are dropped, as the loop never tests it.
void appendOp(Compiler& c, OpFn routine, const char* name, int16_t paramCount, const float* params);

/// The current level's LevelScale and LevelGamma.
float currentScale(Compiler& c);
float currentGamma(Compiler& c);

/// The scale update of M, AM, AMX, AMY and RS: the top level compounds, an inner level is taken
/// relative to the enclosing one.
void updateLevelScale(Compiler& c, float factor);

/// Asks the loop to read the script again from its first character once this command is done.
void requestRestart(Compiler& c);

/// "\nSyntax: Unexpected Command or String : " with the first and second characters.
[[noreturn]] void failSyntax(Compiler& c);

// The shapes of command that several families share. Each first prints \a echo, the rest of the
// command's name as the script is echoed.

/// How a command prints the value it read.
enum class Echo { Plain, Spaced, Percent };

/// One fraction (n% is n / 100) and one operation that takes it.
void compileFractionOp(Compiler& c, const char* echo, OpFn routine, Echo how);
/// No parameter and one operation.
void compileBareOp(Compiler& c, const char* echo, OpFn routine);
/// One fraction, for a command that sets a value; the run ends when it is missing.
float readFractionOrEnd(Compiler& c, const char* echo);
/// One number, for a command that sets a value; the run ends when it is missing.
float readNumberOrEnd(Compiler& c, const char* echo);

}  // namespace plovane
