#pragma once
// Small fixtures shared by the tests.

#include <filesystem>
#include <string>
#include <vector>

namespace zet::test {

// A fresh folder under the system temp folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Whole file as bytes; empty when it cannot be read.
std::string readFileBytes(const std::filesystem::path& file);
void writeFileBytes(const std::filesystem::path& file, const std::string& bytes);
// The lines of a program log (code page 1254, CR LF) in UTF-8, without their time stamps.
std::vector<std::string> logLinesOf(const std::filesystem::path& log);

// Path of a program built by this project (zetctl, zetsim, ...).
std::filesystem::path programPath(const std::string& name);
// Path of a file of the project's source tree (README.md, man/zetctl.1.scd, ...).
std::filesystem::path sourceTreePath(const std::filesystem::path& relative);

}  // namespace zet::test
