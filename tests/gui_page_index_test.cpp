// The page index (gui/catalog/PageIndex) against what it describes: the built pages and their forms,
// the core's files and zetctl's command list, as zetctl's completion script gives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gui/catalog/BuiltPages.h"
#include "gui/catalog/PageIndex.h"
#include "support/GuiTestSupport.h"
#include "support/PtyPeer.h"

namespace zet {
namespace {

// zetctl's commands as its completion script lists them: each command path ("zetctl bios load") with
// its options, and the options that take a value.
struct ZetctlCommandList {
    // Keyed by the full path from the program name on. The key "zetctl" alone holds the global
    // options, and a command without options still has an entry, with an empty set.
    std::map<std::string, std::set<std::string>> options;
    // Each key joins the path that owns the option and the option itself with a bar, so the same
    // option may take a value in one command and none in another.
    std::set<std::string> optionsWithValue;  // "zetctl bios load|--via"
};

// Reads the script line by line. The latest "declare" line tells which table an entry belongs to,
// as both tables use the same ['key']= form. Lines that fit neither pattern are passed over.
ZetctlCommandList commandListOf(const std::string& completion) {
    ZetctlCommandList list;
    const std::regex optionsLine(R"(^\s*\['(zetctl[^']*)'\]='([^']*)'$)");
    // Here the key must contain a bar and the value is an unquoted number, the count of values the
    // option takes.
    const std::regex valueLine(R"(^\s*\['(zetctl[^'|]*\|[^']*)'\]=([0-9]+)$)");
    std::istringstream lines(completion);
    std::string line;
    std::string block;
    while (std::getline(lines, line)) {
        if (line.starts_with("declare ")) block = line;
        std::smatch m;
        if (block.find("_zetctl_options") != std::string::npos && std::regex_match(line, m, optionsLine)) {
            std::istringstream words(m[2].str());
            // Taking the reference creates the entry before a word is read, so a command with an
            // empty option string still counts as known when commandProblem looks up its path.
            std::set<std::string>& options = list.options[m[1].str()];
            for (std::string word; words >> word;) options.insert(word);
        } else if (block.find("_zetctl_value_count") != std::string::npos && std::regex_match(line, m, valueLine) &&
                   m[2].str() != "0") {
            // Reached for a count other than 0. An option with count 0 is a plain switch, and the
            // word after it is not its value.
            list.optionsWithValue.insert(m[1].str());
        }
    }
    return list;
}

// A placeholder such as FILE: capital letters and nothing else, so a word with a digit, a dash or
// a small letter is not one. The test for empty is needed because all_of is true for an empty
// range.
bool isArgumentWord(const std::string& word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
}

// What is wrong with one command of the index: empty when zetctl has it.
std::string commandProblem(const std::string& command, const ZetctlCommandList& list) {
    // Walks the words and lets `path` grow with each command word. For "bios load --via X" it
    // looks up "zetctl bios", then "zetctl bios load", then the option in that command or among
    // the global ones.
    std::istringstream words(command);
    std::string path = "zetctl";
    std::string word;
    bool optionsStarted = false;
    while (words >> word) {
        if (isArgumentWord(word)) continue;
        if (word.starts_with("-")) {
            optionsStarted = true;
            const auto own = list.options.find(path);
            const bool here = own != list.options.end() && own->second.contains(word);
            // at() throws when the list has no "zetctl" entry, so the script must have been read
            // with its global options before an option can be checked.
            const bool global = list.options.at("zetctl").contains(word);
            if (!here && !global) return "\"" + command + "\": " + path + " has no option " + word;
            const std::string owner = here ? path : "zetctl";
            // Swallows one word as the option's value. Otherwise a value in small letters would be
            // reported as a command word after the options. The command's own option goes before a
            // global one of the same name.
            if (list.optionsWithValue.contains(owner + "|" + word)) words >> word;
            continue;
        }
        if (optionsStarted) return "\"" + command + "\": a command word after the options: " + word;
        path += " " + word;
        // Each shorter path has to be listed too: "bios load" needs "zetctl bios" as well as
        // "zetctl bios load". substr(7) cuts off "zetctl " with its space.
        if (!list.options.contains(path)) return "\"" + command + "\": zetctl has no command " + path.substr(7);
    }
    return {};
}

std::vector<std::string> commandProblems(const std::vector<PageIndexRow>& rows, const ZetctlCommandList& list) {
    std::vector<std::string> problems;
    for (const PageIndexRow& row : rows)
        for (const std::string_view command : row.commands)
            if (std::string problem = commandProblem(std::string(command), list); !problem.empty())
                problems.push_back(std::string(row.form) + ": " + problem);
    return problems;
}

// The index against the built pages: each page once as itself, under its form's name, in the order of
// PageId, each part after a page of its own; no row for a page that is not built.
std::vector<std::string> formProblems(const std::vector<PageIndexRow>& rows, const std::vector<BuiltPage>& built) {
    std::vector<std::string> problems;
    std::map<PageId, std::string> forms;
    for (const BuiltPage& page : built) forms[page.id] = page.form;
    // Counts the rows with an empty part, which stand for the page itself. Rows that name a part
    // are not counted, but need such a row before them.
    std::map<PageId, int> ownRows;
    const PageIndexRow* previous = nullptr;
    for (const PageIndexRow& row : rows) {
        const std::string form(row.form);
        const auto it = forms.find(row.page);
        if (it == forms.end()) problems.push_back(form + ": no such page is built");
        else if (it->second != form) problems.push_back(form + ": the page is built as " + it->second);
        if (row.part.empty()) ++ownRows[row.page];
        else if (ownRows[row.page] == 0) problems.push_back(form + " (" + std::string(row.part) + "): not after its page's row");
        // Equal pages are allowed, since a page's own row and its parts share one PageId; a step
        // backwards is reported.
        if (previous && row.page < previous->page) problems.push_back(form + ": out of the order of PageId");
        previous = &row;
    }
    // Goes through the built pages, not the rows, so a page without a row is found as well:
    // operator[] gives it a count of 0.
    for (const auto& [id, form] : forms)
        if (ownRows[id] != 1)
            problems.push_back(form + ": " + std::to_string(ownRows[id]) + " rows of its own in the index, not 1");
    return problems;
}

ZetctlCommandList zetctlCommandList() {
    // Runs the built program itself, so the list follows its present commands. A failed run is
    // recorded by EXPECT_EQ and what was printed is still parsed, as a function with a return
    // value cannot use ASSERT_EQ.
    const test::ProgramRun run = test::runProgram({test::programPath("zetctl").string(), "completion", "bash"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return commandListOf(run.out);
}

class PageIndexTest : public test::GuiTest {};

TEST_F(PageIndexTest, NamesEveryBuiltPageOnceUnderItsFormAndNoOther) {
    // Comparing with an empty list, instead of testing empty(), prints each problem when the test
    // fails.
    EXPECT_EQ(formProblems(PageIndex(), BuiltPageList(ctx)), std::vector<std::string>{});
}

TEST_F(PageIndexTest, TheCoreFilesItNamesExist) {
    for (const PageIndexRow& row : PageIndex()) {
        EXPECT_FALSE(row.operations.empty()) << row.form;
        // The index names core files without their extension, relative to the source tree; the
        // header is the one looked for.
        for (const std::string_view file : row.operations)
            EXPECT_TRUE(std::filesystem::is_regular_file(test::sourceTreePath(std::string(file) + ".h")))
                << row.form << ": " << file;
    }
}

TEST_F(PageIndexTest, EveryZetctlCommandItNamesIsInZetctlsCommandList) {
    const ZetctlCommandList list = zetctlCommandList();
    // Stops here when the script was not understood. Otherwise each command of the index would be
    // reported as missing, which hides the real cause.
    ASSERT_TRUE(list.options.contains("zetctl bios load")) << "the completion script lists no commands";
    EXPECT_EQ(commandProblems(PageIndex(), list), std::vector<std::string>{});
}

// The checks find a wrong row: a form, a page, a command or an option that is not there.
TEST_F(PageIndexTest, AWrongRowIsFound) {
    const ZetctlCommandList list = zetctlCommandList();
    const std::vector<BuiltPage> built = BuiltPageList(ctx);
    struct Case {
        const char* what;
        PageIndexRow row;
        // The two flags say which check has to complain and also that the other one has to stay
        // silent.
        bool formProblem;
        bool commandProblem;
    };
    // The first two rows have no part, so they count as a second row of their page. The others
    // name a part, which the form check accepts, and leave the fault to the command check.
    const Case cases[] = {
        {"a form not built so", {PageId::BiosLoader, "TFBiosLoder", "", "x", {}, {"bios load"}}, true, false},
        {"a second row of a page", {PageId::BiosLoader, "TFBiosLoader", "", "x", {}, {"bios load"}}, true, false},
        {"a command zetctl lacks", {PageId::BiosLoader, "TFBiosLoader", "part", "x", {}, {"bios flash"}}, false, true},
        {"an option zetctl lacks", {PageId::BiosLoader, "TFBiosLoader", "part", "x", {}, {"bios load --fast"}}, false, true},
        {"a global option zetctl lacks", {PageId::ComPort, "TFComPort", "part", "x", {}, {"--speed"}}, false, true},
    };
    for (const Case& c : cases) {
        std::vector<PageIndexRow> rows = PageIndex();
        rows.push_back(c.row);
        // The sort must be stable: the added row then stays behind the page's existing rows, so a
        // part still follows its page's own row and no false form problem arises.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.page < b.page; });
        EXPECT_EQ(!formProblems(rows, built).empty(), c.formProblem) << c.what;
        EXPECT_EQ(!commandProblems(rows, list).empty(), c.commandProblem) << c.what;
    }
    std::vector<PageIndexRow> missing = PageIndex();
    // The first row has to be a page's own, as a part may not come before it. Without it that page
    // counts 0 rows.
    missing.erase(missing.begin());
    EXPECT_FALSE(formProblems(missing, built).empty()) << "a built page without a row";
}

}  // namespace
}  // namespace zet
