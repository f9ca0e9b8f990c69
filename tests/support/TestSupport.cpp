#include "support/TestSupport.h"

#include "core/shell/CodePage1254.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zet::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zettest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> logLinesOf(const std::filesystem::path& log) {
    std::vector<std::string> lines;
    const std::string text = utf8FromCp1254(readFileBytes(log));
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        const std::string whole = text.substr(at, end - at);
        const std::size_t arrow = whole.find(" -> ");
        lines.push_back(arrow == std::string::npos ? whole : whole.substr(arrow + 4));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return lines;
}

std::string readFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::filesystem::path programPath(const std::string& name) { return std::filesystem::path(ZET_BIN_DIR) / name; }

std::filesystem::path sourceTreePath(const std::filesystem::path& relative) {
    return std::filesystem::path(ZET_SOURCE_DIR) / relative;
}

}  // namespace zet::test
