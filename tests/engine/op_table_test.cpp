// Tests of the op table: every routine once, named by its own name, in the file its family names.
#include "engine/op_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace plovane {
namespace {

TEST(OpTable, EveryRoutineOnceUnderItsOwnName) {
    std::set<OpFn> routines;
    std::set<std::string_view> names;
    for (const OpInfo& op : allOps()) {
        SCOPED_TRACE(op.name);
        EXPECT_TRUE(routines.insert(op.routine).second);
        EXPECT_TRUE(names.insert(op.name).second);
        EXPECT_EQ(opName(op.routine), op.name);
        EXPECT_FALSE(op.command.empty());
        EXPECT_FALSE(op.params.empty());
        EXPECT_FALSE(op.effect.empty());
    }
    EXPECT_EQ(opName(nullptr), "end");
}

// The routines each engine/ops_<family>.cpp defines are exactly those the table gives that family:
// a routine written without its line in the table, or listed under the wrong file, fails here.
TEST(OpTable, EachFamilyFileDefinesTheRoutinesListedForIt) {
    std::map<std::string, std::set<std::string>> listed;
    for (const OpInfo& op : allOps()) listed[std::string(op.family)].insert(std::string(op.name));
    EXPECT_THAT(listed, testing::SizeIs(7));
    const std::regex definition(R"(\nint (op\w+)\(EngineState& \w+\) \{)");
    const std::filesystem::path engine = std::filesystem::path(PLOVANE_SOURCE_DIR) / "src/engine";
    for (const auto& [family, routines] : listed) {
        SCOPED_TRACE(family);
        std::ifstream in(engine / ("ops_" + family + ".cpp"));
        ASSERT_TRUE(in.is_open());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        std::set<std::string> defined;
        for (std::sregex_iterator it(source.begin(), source.end(), definition), end; it != end;
             ++it) {
            defined.insert((*it)[1].str());
        }
        EXPECT_EQ(defined, routines);
    }
}

}  // namespace
}  // namespace plovane
