#include "core/pages/common/ListReport.h"

#include "core/shell/CodePage1254.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr std::size_t kSummaryHeadWidth = 10;
constexpr std::size_t kReportResultWidth = 20;

}  // namespace

std::string addressListLabel(const std::vector<std::uint8_t>& addresses, std::size_t perLine) {
    std::string text;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        text += std::to_string(addresses[i]) + "-";
        if (perLine != 0 && (i + 1) % perLine == 0) text += "\r\n";
    }
    if (!text.empty()) text.pop_back();
    return text;
}

std::string listSummaryHead(int address) {
    return ("ZET " + std::to_string(address) + "-----------").substr(0, kSummaryHeadWidth);
}

std::string listReportTextLine(int address, const std::string& text) {
    return listSummaryHead(address) + utf8Left(text + std::string(kReportResultWidth, ' '), kReportResultWidth) + "\r\n";
}

std::string listResultText(const ProjectGlobals& g, std::uint8_t code) {
    return code == 0 ? std::string(g.text(UDil::sTamam)) : ResultText(g, code);
}

std::string listReportLine(const ProjectGlobals& g, int address, std::uint8_t code) {
    return listReportTextLine(address, listResultText(g, code));
}

}  // namespace zet
