// The shape of zetctl's sources: the command groups (cli/commands/) include the kit and the shared
// helpers of cli/, their own header and Groups.h, never another group; nothing in cli/ below the
// program itself includes a group, so no circle of includes runs between the kit and the groups.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace zet {
namespace {

namespace fs = std::filesystem;

// The project's own includes of `file` ("cli/Command.h"), in order.
std::vector<std::string> cliIncludesOf(const fs::path& file) {
    std::ifstream in(file);
    const std::regex include(R"(^\s*#\s*include\s*"(cli/[^"]+)\")");
    std::vector<std::string> found;
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, include)) found.push_back(m[1]);
    return found;
}

std::vector<fs::path> cliSourcesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && (entry.path().extension() == ".cpp" || entry.path().extension() == ".h"))
            files.push_back(entry.path());
    return files;
}

// What a file of cli/commands/ may include from cli/: why `include` breaks the rule, or empty.
std::string groupIncludeProblem(const std::string& stem, const std::string& include) {
    const std::string groups = "cli/commands/";
    if (!include.starts_with(groups)) return include.find('/', 4) == std::string::npos ? "" : "not a file of cli/";
    const std::string name = include.substr(groups.size());
    if (name == "Groups.h" || name == stem + ".h") return "";
    if (stem == "GroupTable" && name == "GroupTable.h") return "";
    return "another group's header";
}

TEST(CliIncludeRule, AGroupIncludesTheKitAndItsOwnHeaderNeverAnotherGroup) {
    const fs::path folder = test::sourceTreePath("cli/commands");
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    for (const fs::path& file : cliSourcesIn(folder))
        for (const std::string& include : cliIncludesOf(file)) {
            const std::string problem = groupIncludeProblem(file.stem().string(), include);
            EXPECT_EQ(problem, "") << file.filename() << " includes " << include;
        }
}

TEST(CliIncludeRule, TheKitIncludesNoGroupAndOnlyTheProgramIncludesTheTable) {
    // The program's top (the command line object and main) adds the groups through the table alone.
    const std::set<std::string> top = {"ZetctlApp.cpp", "main.cpp"};
    for (const fs::path& file : cliSourcesIn(test::sourceTreePath("cli")))
        for (const std::string& include : cliIncludesOf(file)) {
            if (!include.starts_with("cli/commands/")) continue;
            const bool table = include == "cli/commands/GroupTable.h";
            EXPECT_TRUE(table && top.contains(file.filename().string()))
                << file.filename() << " includes " << include;
        }
}

}  // namespace
}  // namespace zet
