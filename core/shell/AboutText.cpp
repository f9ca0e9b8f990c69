#include "core/shell/AboutText.h"

#include <algorithm>

namespace zet {

namespace {
constexpr int kDotsOfAFourNumberVersion = 3;
}

std::string AboutVersionText(const std::optional<std::string>& fileVersion) {
    if (!fileVersion) return ": -";
    const std::string& v = *fileVersion;
    // The dots between the second and the second-to-last character: a version cannot start or end
    // with the dot that separates its build number.
    const auto inner = v.size() >= 3 ? std::count(v.begin() + 1, v.end() - 1, '.') : 0;
    if (inner != kDotsOfAFourNumberVersion) return ": V" + v;
    const std::size_t lastDot = v.rfind('.');
    return ": V" + v.substr(0, lastDot) + "  (Build " + v.substr(lastDot + 1) + ")";
}

}  // namespace zet
