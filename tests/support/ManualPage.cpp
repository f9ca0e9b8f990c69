/*
 * Turns a program's --help text and the scdoc source of its manual page into names that a test can
 * compare. The help side cuts out one block by its heading and picks names by the indent of its
 * lines; the page side cuts out a section, splits it into entries and takes the bold words. Apart
 * from manualPageSource, which reads the page from the source tree, the functions work only on the
 * strings they are given.
 */
#include "support/ManualPage.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <regex>
#include <sstream>

namespace zet::test {

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of a --help block ("Options:", "Subcommands:") up to the blank line that ends it.
std::vector<std::string> helpBlock(const std::string& help, const std::string& heading) {
    std::vector<std::string> block;
    bool inside = false;
    for (const std::string& line : linesOf(help)) {
        if (line == heading) {
            inside = true;
        } else if (inside) {
            if (line.empty()) break;
            block.push_back(line);
        }
    }
    return block;
}

}  // namespace

// Group 1 of the pattern is the long name alone: "  -p,--port TEXT" gives "--port". An option with
// only a short form is left out.
std::set<std::string> helpOptions(const std::string& help) {
    // "  -h,--help   ..." or "  --port TEXT=COM1  ..."; a description's second line starts further in.
    static const std::regex option(R"(^  (?:-\w,)?(--[A-Za-z0-9_-]+).*)");
    std::set<std::string> options;
    std::smatch m;
    for (const std::string& line : helpBlock(help, "Options:"))
        if (std::regex_match(line, m, option) && m[1] != "--help") options.insert(m[1]);
    return options;
}

std::vector<std::string> helpSubcommands(const std::string& help) {
    // The name must end at a space or at the line's end: "  clock   Reads it" gives "clock". A
    // deeper indent or an upper-case first letter gives nothing.
    static const std::regex subcommand(R"(^  ([a-z][a-z0-9-]*)(?: .*)?)");
    std::vector<std::string> names;
    std::smatch m;
    for (const std::string& line : helpBlock(help, "Subcommands:"))
        if (std::regex_match(line, m, subcommand)) names.push_back(m[1]);
    return names;
}

std::string manualSection(const std::string& page, const std::string& name) {
    std::string section;
    bool inside = false;
    for (const std::string& line : linesOf(page)) {
        // A subsection line such as "## Files" has '#' where the space should be, so it stays in
        // the section's text.
        if (line.rfind("# ", 0) == 0) {
            if (inside) break;
            inside = line == "# " + name;
        } else if (inside) {
            section += line + "\n";
        }
    }
    return section;
}

std::set<std::string> boldOptions(const std::string& text) {
    static const std::regex bold(R"(\*(--[A-Za-z0-9_-]+)\*)");
    std::set<std::string> options;
    for (std::sregex_iterator it(text.begin(), text.end(), bold), end; it != end; ++it)
        if ((*it)[1] != "--help") options.insert((*it)[1]);
    return options;
}

std::vector<std::string> manualEntries(const std::string& section) {
    std::vector<std::string> entries;
    for (const std::string& line : linesOf(section)) {
        // Blank lines are dropped without ending the entry, and so is anything before the first
        // entry.
        if (line.rfind('*', 0) == 0) {
            entries.push_back(line + "\n");
        } else if (!entries.empty() && !line.empty() && (line[0] == '\t' || line[0] == ' ')) {
            entries.back() += line + "\n";
        }
    }
    return entries;
}

std::vector<std::string> entryCommands(const std::string& entry) {
    static const std::regex bold(R"(\*([a-z][a-z0-9 -]*)\*)");
    // Only the first line counts, so bold words in the description below it are not taken for
    // commands.
    const std::string first = entry.substr(0, entry.find('\n'));
    std::vector<std::string> commands;
    for (std::sregex_iterator it(first.begin(), first.end(), bold), end; it != end; ++it) commands.push_back((*it)[1]);
    return commands;
}

std::string manualPageSource(const std::string& program) {
    return readFileBytes(sourceTreePath(std::filesystem::path("man") / (program + ".1.scd")));
}

}  // namespace zet::test
