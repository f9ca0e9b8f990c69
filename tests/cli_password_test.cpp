// How zetctl password set reads the new password: one line from a pipe with --password-stdin, or typed
// twice on a terminal with its echo off and back on afterwards; what it refuses.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "cli/Dispatcher.h"
#include "cli/commands/Groups.h"

namespace zet::cli {
namespace {

// A pipe holding `input`, closed for writing: what a script hands to standard input.
int pipeWith(const std::string& input) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    if (write(fds[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return -1;
    close(fds[1]);
    return fds[0];
}

struct StdinCase {
    const char* input;
    const char* password;  // empty: refused
};

TEST(NewPassword, FromStandardInputTakesOneLineOfOneToEightDigits) {
    const StdinCase cases[] = {
        {"12345678\n", "12345678"}, {"7\n", "7"},   {"0042\r\n", "0042"}, {"1234", "1234"},
        {"4711\nmore\n", "4711"},   {"123456789\n", ""}, {"12a4\n", ""},  {"\n", ""},
        {"", ""},                   {" 1234\n", ""},  {"-1\n", ""},
    };
    for (const StdinCase& c : cases) {
        const int fd = pipeWith(c.input);
        ASSERT_GE(fd, 0);
        std::ostringstream prompt;
        std::string password = "stale";
        const std::string problem = readNewPassword(true, fd, prompt, password);
        close(fd);
        EXPECT_EQ(password, c.password) << c.input;
        EXPECT_EQ(problem.empty(), *c.password != '\0') << c.input << ": " << problem;
        EXPECT_EQ(prompt.str(), "") << "nothing is asked";
    }
}

TEST(NewPassword, WithoutATerminalItIsNotAskedFor) {
    const int fd = pipeWith("1234\n1234\n");
    std::ostringstream prompt;
    std::string password;
    const std::string problem = readNewPassword(false, fd, prompt, password);
    close(fd);
    EXPECT_NE(problem.find("--password-stdin"), std::string::npos) << problem;
    EXPECT_EQ(password, "");
}

struct TypedCase {
    const char* typed;
    const char* password;
    const char* problem;
};

TEST(NewPassword, OnATerminalItIsTypedTwiceUnseen) {
    const TypedCase cases[] = {
        {"2468\n2468\n", "2468", ""},
        {"2468\n2469\n", "", "differ"},
        {"123456789\n123456789\n", "", "1 to 8"},
        {"12x\n12x\n", "", "1 to 8"},
    };
    for (const TypedCase& c : cases) {
        int master = -1, slave = -1;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        std::ostringstream prompt;
        std::string password;
        std::string problem;
        std::thread reader([&] { problem = readNewPassword(false, slave, prompt, password); });
        // The digits are typed once the echo is off, as a person types after the prompt.
        termios modes{};
        for (int i = 0; i < 500; ++i) {
            tcgetattr(slave, &modes);
            if ((modes.c_lflag & ECHO) == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(modes.c_lflag & ECHO, 0u) << c.typed;
        const std::string typed = c.typed;
        ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
        reader.join();
        EXPECT_EQ(password, c.password) << c.typed;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.typed << ": " << problem;
        EXPECT_EQ(problem.empty(), *c.problem == '\0') << c.typed;
        EXPECT_EQ(prompt.str(), "New password (1 to 8 digits): Again: ");
        ASSERT_EQ(tcgetattr(slave, &modes), 0);
        EXPECT_NE(modes.c_lflag & ECHO, 0u) << c.typed << ": the echo is back";
        // What the terminal showed: the line ends, never a digit.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        std::string shown(256, '\0');
        const ssize_t n = read(master, shown.data(), shown.size());
        shown.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        EXPECT_EQ(shown.find_first_of("0123456789x"), std::string::npos) << c.typed << ": " << shown;
        close(master);
        close(slave);
    }
}

}  // namespace
}  // namespace zet::cli
