/*
 * Reads and writes a terminal's four parameters, choosing the command from the hardware and
 * software numbers the terminal reports. For a list, the typed fields are checked once up front,
 * then each terminal reached goes through port preparation, identification, writing and logging,
 * and adds a line to the report. The value -1 stands for "unknown" when reading and "keep" when
 * writing, and an empty field turns into it. Result codes are passed up unchanged, with 0 as
 * success.
 */
#include "core/pages/parameters/SetParametre.h"

#include <charconv>

#include "core/pages/common/ListReport.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr std::uint16_t kHardware50 = 50;

bool isExtendedFirmware(std::uint16_t sw) { return sw > 540 || (sw >= 525 && sw <= 529); }

// A whole number from a field that takes digits only; nullopt for anything else.
std::optional<long long> numberOf(const std::string& text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12 " and "+5" are refused. "-5" does parse, which is
    // why fieldProblem also tests for values below 0.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

ParameterFamily readFamily(std::uint16_t hw, std::uint16_t sw) {
    // Tested before the Basic case because hardware 50 with software 545 satisfies both
    // conditions.
    if ((hw == kHardware50 && sw > 540) || (sw >= 525 && sw <= 529)) return ParameterFamily::Extended;
    if (hw == kHardware50 && sw > 520) return ParameterFamily::Basic;
    return ParameterFamily::None;
}

// Unlike reading, there is no None here: a terminal whose parameters cannot be read is still
// written with the Basic command.
ParameterFamily writeFamily(std::uint16_t hw, std::uint16_t sw) {
    return (hw == kHardware50 && isExtendedFirmware(sw)) ? ParameterFamily::Extended : ParameterFamily::Basic;
}

std::uint8_t readTerminalParameters(ZET& zet, std::uint8_t address, ParameterValues& values) {
    // Filled before anything can fail, so every early return leaves all four unknown.
    values.fill(kKeepParameter);
    if (const std::uint8_t opened = zet.PreparePort(); opened != 0) return opened;
    std::uint16_t hw = 0, sw = 0;
    const std::uint8_t identified = zet.ReadVersionNumbers(address, hw, sw);
    if (identified != kResultOk) return identified;
    // A reference, not a copy: the fields are picked up after the read command below has run.
    const zetResultType& r = zet.globals().result;
    switch (readFamily(hw, sw)) {
    case ParameterFamily::Extended: {
        const std::uint8_t code = zet.ReadParametersExt(address);
        if (code == kResultOk) values = {r.parameter1, r.parameter2, r.parameter3, r.parameter4};
        return code;
    }
    case ParameterFamily::Basic: {
        const std::uint8_t code = zet.ReadParameters(address);
        if (code == kResultOk) values = {r.parameter1, r.parameter2, kKeepParameter, kKeepParameter};
        return code;
    }
    // Still ends in kResultOk, so success alone does not mean that the values are known.
    case ParameterFamily::None: break;
    }
    return kResultOk;
}

std::optional<TextPair> fieldProblem(int parameterIndex, const std::string& text) {
    if (text.empty()) return std::nullopt;
    const auto value = numberOf(text);
    if (!value) return UDil::sInvalidInput;
    // Parameter 2 accepts "255" and refuses "256", while parameter 1 goes up to 65535.
    // `parameterIndex` must be 0..3, as it indexes the limits.
    if (*value < 0 || *value > kParameterLimits[static_cast<std::size_t>(parameterIndex)]) return UDil::sValueOutOfRange;
    return std::nullopt;
}

// Bad text looks the same as an empty field here, so callers that must tell them apart run
// fieldProblem first. Text that passed it fits in 32 bits.
std::int32_t fieldValue(const std::string& text) {
    const auto value = numberOf(text);
    return value ? static_cast<std::int32_t>(*value) : kKeepParameter;
}

std::uint8_t writeTerminalParameters(ZET& zet, std::uint8_t address, const ParameterFields& fields) {
    std::uint16_t hw = 0, sw = 0;
    const std::uint8_t identified = zet.ReadVersionNumbers(address, hw, sw);
    if (identified != kResultOk) return identified;

    ParameterValues v;
    for (int i = 0; i < kParameterCount; ++i) v[static_cast<std::size_t>(i)] = fieldValue(fields[static_cast<std::size_t>(i)]);
    int logged = kParameterCount;
    std::uint8_t code = kResultOk;
    if (writeFamily(hw, sw) == ParameterFamily::Extended) {
        code = zet.WriteParametersExt(address, v[0], v[1], v[2], v[3]);
    } else {
        // Command 122 has no way to keep a value: both must be given.
        if (v[0] == kKeepParameter || v[1] == kKeepParameter) return kResultIncorrectInput;
        // With checked fields and -1 ruled out above, neither narrowing cast loses bits.
        code = zet.WriteParameters(address, static_cast<std::uint16_t>(v[0]), static_cast<std::uint8_t>(v[1]));
        // Parameters 3 and 4 are not sent on this path, so whatever was typed for them is not
        // logged either.
        logged = 2;
    }
    ProjectGlobals& g = zet.globals();
    // After an extended write all four get a line, a kept one showing as "Parametre 3:-1". The
    // early return above skips this loop, leaving that failure to the caller's log line.
    for (int i = 0; i < logged; ++i) {
        const std::string n = std::to_string(i + 1);
        LogOperation(g, "Set Parametre" + n, address, code, "Parametre " + n + ":" + std::to_string(v[static_cast<std::size_t>(i)]));
    }
    return code;
}

std::string parameterReportLine(const ProjectGlobals& g, int address, std::uint8_t code) {
    return listReportLine(g, address, code);
}

std::optional<TextPair> fieldsProblem(const ParameterFields& fields) {
    for (int i = 0; i < kParameterCount; ++i)
        if (auto problem = fieldProblem(i, fields[static_cast<std::size_t>(i)])) return problem;
    return std::nullopt;
}

TerminalReport setParametersOnTerminal(ZET& zet, std::uint8_t address, const ParameterFields& fields) {
    ProjectGlobals& g = zet.globals();
    g.targetAddress = address;
    std::uint8_t code = zet.PreparePort();
    // A port that fails to open skips the write, and its code goes into the log and the report
    // line.
    if (code == kResultOk) code = writeTerminalParameters(zet, address, fields);
    if (code != kResultOk) LogOperation(g, "Set Parametre", address, code, "");
    return {code, parameterReportLine(g, address, code)};
}

std::string setParametersOnList(const OperationContext& ctx, const ParameterFields& fields,
                                std::optional<TextPair>& problem) {
    ZET& zet = ctx.zet;
    UiHooks& ui = ctx.ui;
    problem = fieldsProblem(fields);
    if (problem) return {};
    std::string report;
    for (std::uint8_t address : zet.globals().targetList.addresses) {
        // Added before the checks below, so the terminal at which the run ends is still reported.
        report += setParametersOnTerminal(zet, address, fields).line;
        // The port's device went away (or cannot be opened again): no later terminal can be reached.
        if (zet.lineLost() || !zet.isOpen()) break;
        ui.processEvents();
        // Asked after the events are processed, so a stop request raised by them takes effect
        // before the next terminal is touched.
        if (ui.stopRequested()) break;
    }
    return report;
}

std::string parameterValueText(std::int32_t value) { return value < 0 ? "..." : std::to_string(value); }

std::int32_t dialogStartValue(int parameterIndex, const std::string& text) {
    // Empty text needs its own test: fieldProblem accepts it, and fieldValue would then hand the
    // dialog -1.
    if (text.empty() || fieldProblem(parameterIndex, text)) return 0;
    return fieldValue(text);
}

}  // namespace zet
