#pragma once
// The state every page shares, owned by the application and passed by reference, and the shell's
// services over it: the settings list, the operation log, result texts and the file reader.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "core/protocol/zetResultType.h"
#include "core/serial/Clock.h"
#include "core/serial/PortMap.h"
#include "core/shell/Config.h"
#include "core/shell/DataHome.h"
#include "core/shell/TextPair.h"

namespace zet {

// Addresses to work on, in working order (at most 255).
struct TargetList {
    static constexpr std::size_t kMaxCount = 255;
    std::vector<std::uint8_t> addresses;
};

// Receive modes of the command interface.
constexpr std::uint8_t kReceiveFixedWait = 0;  // wait the whole answer time, then read what came
constexpr std::uint8_t kReceiveFramed = 1;     // read as bytes come and end with the answer

// byte 0 non-zero once a scan ran; byte n = 1 when address n answered.
using ScanResult = std::array<std::uint8_t, 256>;

struct ProjectGlobals {
    ProjectGlobals(DataHome home, Clock& clock) : home(std::move(home)), clock(clock) {}

    DataHome home;
    Clock& clock;
    PortMap portMap;

    std::uint8_t languageIndex = 0;   // 0 Turkish, 1 English; set once at start-up
    int baudIndex = 4;                // index into the baud table; 115200
    int comPortNumber = 1;            // 1..9
    int targetAddress = 1;            // 0..255
    TargetList targetList;
    ScanResult scanResult{};
    std::uint16_t waitBase = 0;       // base answer wait in ms, set by each operation before its exchange
    std::uint8_t receiveMode = 0;     // 1 framed reading with a deadline, 0 fixed wait and one bulk read
    std::uint8_t packetLogging = 0;   // 1 dumps every request and answer to the operation log
    std::int32_t sentCount = 0;
    std::int32_t answeredCount = 0;
    std::uint8_t autoRetry = 0;
    std::uint8_t abortFlag = 0;
    std::int64_t osdTestCounter = 0;  // the OSD test screen's counter: it goes on where the last test left it
    std::string TerminalModeText;     // run-mode word of the last valid answer
    std::uint32_t lineErrorFlags = 0; // one bit per kind of line fault the channel saw; never cleared by it
    std::uint8_t lastStatus = 0;      // low 4 bits of the status byte of the channel's last valid answer
    // The eight digits that open a terminal's parameter screen (config file); never logged or shown.
    std::string remoteAccessCode = kDefaultRemoteAccessCode;
    // The password the production tests write into a new terminal (config file); never logged or shown.
    std::string defaultTerminalPassword = kDefaultTerminalPassword;
    zetResultType result;
    std::vector<std::string> SettingsList;  // six lines, UTF-8

    // Called once, on the first log line in a run that could not be written, with a text saying so.
    std::function<void(const std::string&)> onFirstLogFailure;
    bool logFailureReported = false;

    // The text of a pair in the current language.
    const char* text(const TextPair& pair) const { return pair[languageIndex]; }
};

// Settings list indexes.
enum SettingsLine : int {
    kSettingsHeader = 0,
    kSettingsBiosFile = 1,
    kSettingsItFile = 2,
    kSettingsQcFile = 3,
    kSettingsRecordFile = 4,
    kSettingsOsdBiosFile = 5,
};
constexpr int kSettingsLineCount = 6;

// Fills SettingsList from the settings file: six lines, line 0 forced to "ZETTools"; a missing file or
// one of any other length gives "ZETTools" and five empty lines. Writes nothing.
void LoadSettings(ProjectGlobals& g);
// Settings line `line` (1..5), or empty when the list does not hold it.
std::string settingsLine(const ProjectGlobals& g, SettingsLine line);
// Replaces settings line `line` and saves the list at once, as every page that changes a line does.
// A path with a line break cannot be one line of the file: it is refused (false) and nothing changes.
bool setSettingsLine(ProjectGlobals& g, SettingsLine line, const std::string& value);

// Writes SettingsList to the settings file (code page 1254, CR LF) so that a crash leaves the old
// or the new file. A failure leaves the change in memory only, silently.
void SaveSettings(ProjectGlobals& g);

// Size of the buffer ReadFileToBuffer fills, and the most it reads of a file.
constexpr std::size_t kFileBufferSize = 0x20001;
constexpr std::size_t kFileReadLimit = 0x1E000;
// What ReadFileToBuffer did. Failed is "true", as the routine has always answered, but by name, so
// that no caller reads a success into it.
enum class FileRead : bool { Done = false, Failed = true };

// Zero-fills the first kFileBufferSize bytes of `buffer` and reads at most kFileReadLimit bytes of the file
// into it. Failed when the file cannot be opened or is no regular file; then buffer and count are untouched.
FileRead ReadFileToBuffer(const std::filesystem::path& path, std::span<std::uint8_t> buffer, int& count);

// The text of a result code in the current language; code 0 is prefixed with the run-mode word
// ("OnSM - Tamam") once an answer set one.
std::string ResultText(const ProjectGlobals& g, std::uint8_t code);
// The result text without the run-mode prefix.
const TextPair& ResultTextPair(std::uint8_t code);

// Appends "<local date-time> -> <text>" and CR LF to the operation log, in code page 1254, control
// characters of the text escaped.
// Never fails visibly; see onFirstLogFailure.
void AppendLog(ProjectGlobals& g, const std::string& text);
// How a log's bytes are written: the logs the Windows version wrote (the operation log, the channel
// log) in code page 1254; the program's own (the test reports) in UTF-8.
enum class LogEncoding : std::uint8_t { Cp1254, Utf8 };
// The same for any of the program's logs (`logName` names it in the failure report): the stamped line,
// then each of `moreLines`, every line ended by CR LF, all in one write. Control characters in the
// texts are written escaped (escapeControls), so no text can add or break a line. False when the lines
// could not be written.
bool AppendLogLines(ProjectGlobals& g, const std::filesystem::path& log, const std::string& logName,
                    const std::string& text, const std::vector<std::string>& moreLines = {},
                    LogEncoding encoding = LogEncoding::Cp1254);
// One fixed-column line for the outcome of an operation on a terminal:
// operation (20 characters), "Adres:", address (3), " Sonuç:", result text (30), detail.
void LogOperation(ProjectGlobals& g, const std::string& operation, int address, std::uint8_t code,
                  const std::string& detail);
// The same line for an operation the user cancelled: "İşlem İptal Edildi" in the result column.
void LogOperationCancelled(ProjectGlobals& g, const std::string& operation, int address, const std::string& detail);
// The line LogOperation writes, without the time stamp.
std::string OperationLogLine(const ProjectGlobals& g, const std::string& operation, int address,
                             std::uint8_t code, const std::string& detail);
// The same with the result column's text given.
std::string OperationLogLine(const std::string& operation, int address, const std::string& resultText,
                             const std::string& detail);

}  // namespace zet
