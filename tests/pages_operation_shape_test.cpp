// Every operation has one shape: its outcome extends OperationOutcome (one word, `stopped`, for a
// user's stop) and it takes the OperationContext first. Held against the operations' headers, so a new
// operation written in another shape fails here.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace zet {
namespace {

struct OperationHeader {
    std::string path;  // from the source tree's root
    std::string text;  // without its comments
};

// The text without // comments, so that what a comment says never counts as code.
std::string withoutComments(const std::string& text) {
    static const std::regex comment("//[^\n]*");
    return std::regex_replace(text, comment, "");
}

std::vector<OperationHeader> operationHeaders() {
    std::vector<OperationHeader> headers;
    const std::filesystem::path root = test::sourceTreePath("");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "core" / "pages")) {
        if (entry.path().extension() != ".h") continue;
        headers.push_back({std::filesystem::relative(entry.path(), root).string(),
                           withoutComments(test::readFileBytes(entry.path()))});
    }
    return headers;
}

// The name before the parenthesis that opens the parameter list around `at`, and that list's first
// parameter; empty when `at` is not inside one (a member, a template argument).
struct EnclosingCall {
    std::string name;
    std::string firstParameter;
};
EnclosingCall enclosingCall(const std::string& text, std::size_t at) {
    int depth = 0;
    for (std::size_t i = at; i-- > 0;) {
        const char c = text[i];
        if (c == ')') ++depth;
        else if (c == '(' && depth > 0) --depth;
        else if (c == '(') {
            std::size_t end = i;
            while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
            std::size_t start = end;
            while (start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_')) --start;
            const std::size_t close = text.find_first_of(",)", i + 1);
            std::string first = text.substr(i + 1, close - i - 1);
            first.erase(0, first.find_first_not_of(" \n"));
            return {text.substr(start, end - start), first};
        } else if ((c == ';' || c == '{' || c == '}' || c == '<') && depth == 0) {
            return {};
        }
    }
    return {};
}

TEST(OperationShape, EveryOutcomeExtendsTheOutcomeBase) {
    static const std::regex outcome(R"(struct\s+(\w+(?:Outcome|Line|Result))\b([^{;]*)\{)");
    std::size_t seen = 0;
    for (const OperationHeader& h : operationHeaders()) {
        for (std::sregex_iterator m(h.text.begin(), h.text.end(), outcome), end; m != end; ++m) {
            const std::string name = (*m)[1];
            if (name == "OperationOutcome") continue;
            ++seen;
            EXPECT_NE((*m)[2].str().find("OperationOutcome"), std::string::npos)
                << h.path << ": " << name << " does not extend OperationOutcome";
        }
    }
    EXPECT_GT(seen, 15u) << "the headers were found";
}

TEST(OperationShape, AUsersStopIsCalledStopped) {
    static const std::regex otherWord(R"(\bbool\s+cancelled\b|\bcancelled\s*\(|\bcancelled_\b)");
    for (const OperationHeader& h : operationHeaders())
        EXPECT_FALSE(std::regex_search(h.text, otherWord)) << h.path << " names a user's stop 'cancelled'";
}

TEST(OperationShape, EveryOperationTakesTheContextFirst) {
    // What takes a runner without being an operation: the runners that wrap one, the helpers a list
    // or a port check shares with its own callers, a question the caller answers, the page sessions
    // that keep their line between ticks, and the context itself.
    const std::set<std::string> notOperations = {"BlockLoadUi", "walkTargetList", "portReady", "bool",
                                                 "runPass", "send", "withUi"};
    std::size_t operations = 0;
    for (const OperationHeader& h : operationHeaders()) {
        for (std::size_t at = h.text.find("UiHooks&"); at != std::string::npos; at = h.text.find("UiHooks&", at + 1)) {
            const EnclosingCall call = enclosingCall(h.text, at);
            if (call.name.empty() || notOperations.count(call.name) != 0) continue;
            ADD_FAILURE() << h.path << ": " << call.name << " takes the runner, not the OperationContext, first ("
                          << call.firstParameter << ")";
        }
        for (std::size_t at = h.text.find("const OperationContext& ctx"); at != std::string::npos;
             at = h.text.find("const OperationContext& ctx", at + 1)) {
            const EnclosingCall call = enclosingCall(h.text, at + 1);
            ++operations;
            EXPECT_EQ(call.firstParameter.rfind("const OperationContext&", 0), 0u)
                << h.path << ": " << call.name << " takes the context after " << call.firstParameter;
        }
    }
    EXPECT_GT(operations, 30u) << "the operations were found";
}

}  // namespace
}  // namespace zet
