#pragma once
// Setting the four counter parameters: which command family a terminal takes, reading them for one
// terminal, checking the page's fields, and writing them to every terminal of the target list with
// one operation-log line per parameter and a report line per terminal.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/command/ZET.h"
#include "core/pages/common/OperationContext.h"
#include "core/shell/TextPair.h"
#include "core/shell/UiHooks.h"

namespace zet {

// The command family a terminal's firmware takes for its parameters.
enum class ParameterFamily {
    Extended,  // 230 reads all four, 233 writes those the mask names
    Basic,     // 121 reads parameters 1 and 2, 122 writes both
    None,      // nothing can be read
};

// How parameters are read: 230 for hardware 50 with software above 540 and for software 525..529
// (whatever the hardware), 121 for hardware 50 with software above 520, nothing otherwise.
ParameterFamily readFamily(std::uint16_t hardwareNumber, std::uint16_t softwareNumber);
// How parameters are written: 233 for hardware 50 with software above 540 or 525..529, 122 otherwise.
// (Hardware 40 with software 527 reads with 230 but writes with 122.)
ParameterFamily writeFamily(std::uint16_t hardwareNumber, std::uint16_t softwareNumber);

constexpr int kParameterCount = 4;
constexpr std::int32_t kKeepParameter = -1;
// The largest value of each parameter: 16 bits for 1 and 3, 8 bits for 2 and 4.
constexpr std::array<std::int32_t, kParameterCount> kParameterLimits = {65535, 255, 65535, 255};

// Parameters as read from a terminal, -1 where unknown.
using ParameterValues = std::array<std::int32_t, kParameterCount>;

// Reads the parameters of one terminal by its family, on the prepared command port (see
// ZET::PreparePort). Returns the open, identify or read result; `values` stays all -1 on failure,
// and parameters 3 and 4 stay -1 for the Basic family.
std::uint8_t readTerminalParameters(ZET& zet, std::uint8_t address, ParameterValues& values);

// What is wrong with a field's text, if anything: "Hatalı Giriş" for a text that is not a number,
// "Girilen Değer Büyük" for a number beyond the parameter's limit. An empty field is fine (keep).
std::optional<TextPair> fieldProblem(int parameterIndex, const std::string& text);
// The field as a value: -1 (keep) when empty or not a number.
std::int32_t fieldValue(const std::string& text);

// The four fields of the page, as typed.
using ParameterFields = std::array<std::string, kParameterCount>;

// Writes the fields to one terminal (the page's SetPrm): identifies it, picks the family, sends 233
// with the mask of the given fields or 122 with parameters 1 and 2, and logs "Set Parametre1".. lines.
// A 122 terminal without both parameters 1 and 2 gets 133 (incorrect input) and nothing is sent.
std::uint8_t writeTerminalParameters(ZET& zet, std::uint8_t address, const ParameterFields& fields);

// One report line: "ZET " + address + dashes cut to 10 characters, the result text ("Tamam"/"Ok" for 0)
// padded and cut to 20 characters, then CR LF.
std::string parameterReportLine(const ProjectGlobals& g, int address, std::uint8_t code);

// The first field whose text is wrong, with its message; nothing when all four may be sent.
std::optional<TextPair> fieldsProblem(const ParameterFields& fields);

// What writing one terminal of the list gave: its result and its report line (with CR LF).
struct TerminalReport {
    std::uint8_t code = 0;
    std::string line;
};

// One terminal of the list, on the prepared command port: the target address follows the list, the
// fields are written and a failure is logged as "Set Parametre". The fields must have passed
// fieldsProblem.
TerminalReport setParametersOnTerminal(ZET& zet, std::uint8_t address, const ParameterFields& fields);

// "Set Parameters" over the target list. Checks every field first: a field out of range or not a number
// stops the run before anything is sent and returns its message in `problem`. Otherwise writes each
// listed terminal in order and returns the report. Between two terminals the front end processes its
// input; Stop ends the list there, and so does a port whose device went away or cannot be opened again
// (the report then ends with that terminal's line).
std::string setParametersOnList(const OperationContext& ctx, const ParameterFields& fields,
                                std::optional<TextPair>& problem);

// What a value label of the page shows: the value in decimal, or "..." when it is unknown (-1).
std::string parameterValueText(std::int32_t value);

// The value a field hands to its dialog: the field's number, or 0 when it is empty, not a number or
// beyond the parameter's limit.
std::int32_t dialogStartValue(int parameterIndex, const std::string& text);

}  // namespace zet
