// Script test support: the compiled list by name and parameters, and the death test of a script
// the compiler refuses.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "program/op_list.h"
#include "script/compiler.h"
#include "support/test_support.h"

namespace plovane {

/// What every fatal end prints last.
inline constexpr const char* kPrompt = "\n<< Hit any key to quit >> ";

/// The records of \a list by name, without the terminating record.
inline std::vector<std::string> opNames(const OpList& list) {
    std::vector<std::string> names = compiledOpNames(list);
    if (!names.empty() && names.back() == "end") names.pop_back();
    return names;
}

/// The parameters of the record of \a list at \a index.
inline std::vector<float> paramsOf(const OpList& list, int index) {
    const OpRecord& op = list.records()[static_cast<size_t>(index)];
    return std::vector<float>(op.params, op.params + op.paramCount);
}

/// A fresh render to compile into, and what it compiled.
template <typename Base>
class ScriptTestOf : public RenderTestOf<Base> {
   protected:
    using RenderTestOf<Base>::t;
    std::vector<std::string> opNames() const { return plovane::opNames(t.ops); }
    std::vector<float> paramsOf(int index) const { return plovane::paramsOf(t.ops, index); }
};
using ScriptTest = ScriptTestOf<testing::Test>;

/// For death tests: compiles with the console on the error stream and exits 0 when it returns.
inline void compileIsolated(const std::string& script) {
    isolateConsole();
    TestRender render;
    asProgram([&] { ScriptCompiler::compile(render.compiler, script.data(), script.size()); });
}

/// A script the compiler refuses, and the whole console text it prints before the prompt.
struct ErrorCase {
    std::string script;
    std::string output;
};

inline void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.script);
}

/// The base of the error suites: each case compiles in a child process that must end with exit
/// code 1 after printing exactly its output and the prompt.
class CompileErrorTest : public testing::TestWithParam<ErrorCase> {
   protected:
    void expectFatal(const ErrorCase& c) {
        EXPECT_EXIT(compileIsolated(c.script), testing::ExitedWithCode(1),
                    testing::Eq(c.output + kPrompt));
    }
};

/// A command compiled alone, the one record it gives with its parameters, and the console text.
struct OpCase {
    const char* script;
    const char* op;
    std::vector<float> params;
    const char* console;
};

inline void PrintTo(const OpCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.script);
}

/// The base of the suites that check what one command compiles to.
class OpCompileTest : public ScriptTestOf<testing::TestWithParam<OpCase>> {
   protected:
    void expectOneOp(const OpCase& c) {
        EXPECT_EQ(compileText(c.script), c.console);
        ASSERT_THAT(opNames(), testing::ElementsAre(c.op));
        EXPECT_THAT(paramsOf(0), testing::ElementsAreArray(c.params));
        EXPECT_EQ(compiledOp(0).nameLength, 0);
    }
};

}  // namespace plovane
