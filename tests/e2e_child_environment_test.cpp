// The programs a test starts get the environment the test gives them, not the one of whoever runs the
// tests: ZETTOOLS_HOME=/tmp/x ./test must test the same as ./test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"

namespace zet::test {
namespace {

// Sets a variable of this test program's own environment for the life of the object.
class InheritedVariable {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the callers pass
    // string literals. The old value is copied before setenv, which may invalidate what getenv
    // returned.
    InheritedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~InheritedVariable() {
        // A variable that was set to an empty text is restored as empty, and one that was not set
        // is removed again.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly while the first object is still in
    // use.
    InheritedVariable(const InheritedVariable&) = delete;
    InheritedVariable& operator=(const InheritedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& start) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    // A match counts only at the start of a line, so "HOME=" does not also find "ZETTOOLS_HOME=".
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) == 0) found.push_back(line);
    return found;
}

TEST(ChildEnvironment, IsTheTestsWhateverTheCallersEnvironmentHolds) {
    TempDir callers, mine;
    const InheritedVariable home("ZETTOOLS_HOME", callers.path().string());
    const InheritedVariable ports("ZETTOOLS_PORTS", "COM1=/dev/ttyS0");
    const InheritedVariable config("XDG_CONFIG_HOME", callers.path().string());

    const ProgramRun env = runProgram({"/usr/bin/env"}, {"ZETTOOLS_HOME=" + mine.path().string()});
    ASSERT_EQ(env.exitCode, 0) << env.err;
    // Comparing whole lists also catches a variable passed twice, once from the caller and once
    // from the test.
    EXPECT_EQ(linesStartingWith(env.out, "ZETTOOLS_HOME="),
              std::vector<std::string>{"ZETTOOLS_HOME=" + mine.path().string()})
        << env.out;
    EXPECT_EQ(linesStartingWith(env.out, "ZETTOOLS_PORTS="), std::vector<std::string>{}) << env.out;
    EXPECT_EQ(linesStartingWith(env.out, "XDG_"), std::vector<std::string>{}) << env.out;
    // HOME was not given to the program, yet it must point to the test's own folder.
    EXPECT_EQ(linesStartingWith(env.out, "HOME="), std::vector<std::string>{"HOME=" + mine.path().string()}) << env.out;
}

TEST(ChildEnvironment, ZetctlReadsTheConfigOfTheTestsHomeNotTheCallers) {
    TempDir callers, mine;
    // The caller's config holds a language that zetctl rejects, so reading the wrong file would
    // show in the error text.
    writeFileBytes(callers.path() / "zettools.conf", "lang = xx\n");
    writeFileBytes(mine.path() / "zettools.conf", "lang = en\n");
    const InheritedVariable home("ZETTOOLS_HOME", callers.path().string());
    const ProgramRun run = runProgram({programPath("zetctl").string(), "--port", "/dev/zet-test-missing", "identify", "5"},
                                      {"ZETTOOLS_HOME=" + mine.path().string(), "ZETTOOLS_PORTS="});
    // The missing device accounts for this exit code; the next check tells which config was read.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.find("lang must be"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace zet::test
